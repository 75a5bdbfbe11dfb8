// A designer with one form open and shown, driven through the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../Fixtures.h"
#include "apps/designer/Designer.h"
#include "vcl/window/Windows.h"

namespace designtest {

using designer::TDesigner;
using designer::TDesignSurface;
using designer::TRootKind;

inline String ReadTestFile(const String& Name) {
  std::ifstream in(String(OMBRIX_DESIGN_TEST_DATA) + "/" + Name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PackageRegistration::Get();
    d = std::make_unique<TDesigner>();
    surface = &d->NewDocument(TRootKind::Form, "Form1");
    surface->SetSnapToGrid(false);  // placed where clicked; the grid has tests of its own
    form = surface->Document().Form();
    form->SetBounds(0, 0, 480, 360);
    form->Show();
    drv.Process();
  }
  void TearDown() override { d.reset(); }

  // Places with the mouse: picks the class as the palette does, then clicks (or drags).
  TComponent* ClickPlace(TClass Class, int X, int Y) {
    surface->SetTool(Class);
    drv.Click(X, Y, mbLeft, {}, form);
    return surface->Selection().back();
  }
  TComponent* DragPlace(TClass Class, int X1, int Y1, int X2, int Y2) {
    surface->SetTool(Class);
    drv.Drag(X1, Y1, X2, Y2, form);
    return surface->Selection().back();
  }
  template <class T>
  T* Placed(int X, int Y) {
    return dynamic_cast<T*>(ClickPlace(ClassInfoOf<T>(), X, Y));
  }
  std::vector<TComponent*> Selected() const { return surface->Selection(); }
  // The inspector's row of an entry, -1 when it lists none.
  int Row(const String& Path) { return d->Inspector().Find(Path); }
  std::vector<String> RowNames() {
    std::vector<String> names;
    for (const auto& r : d->Inspector().Rows()) names.push_back(r.Name);
    return names;
  }

  backend::TestDriver drv;  // outlives the designer: the application owns the roots
  std::unique_ptr<TDesigner> d;
  TDesignSurface* surface = nullptr;
  TCustomForm* form = nullptr;
};

}  // namespace designtest
