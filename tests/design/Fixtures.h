// Shared helpers of the design-time tests: a designed form and editors made the way the
// designer makes them (through the registry).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "design/OmbrixReg.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Forms.h"
#include "vcl/core/TypInfo.h"
#include "vcl/testing/TestDriver.h"

namespace designtest {

using namespace vcl;

// SetName through the component interface (controls redeclare it).
inline void Rename(TComponent* Component, const String& Name) {
  Component->SetName(Name);
}

template <class T>
T* Add(TComponent* Owner, const String& Name, TWinControl* Parent = nullptr) {
  auto* c = new T(Owner);
  Rename(c, Name);
  if constexpr (std::is_base_of_v<TControl, T>) {
    if (Parent) c->SetParent(Parent);
  }
  return c;
}

// The package's Register runs once for the whole test program, as the designer runs it
// once per load; the registrations it adds are remembered for the tests that look at them.
struct PackageRegistration {
  size_t EditorsBefore = 0;
  std::vector<TPropertyEditorRegistration> Added;

  static const PackageRegistration& Get() {
    static const PackageRegistration r = [] {
      PackageRegistration p;
      p.EditorsBefore = PropertyEditorRegistrations().size();
      ombrix::Register();
      auto all = PropertyEditorRegistrations();
      p.Added.assign(all.begin() + static_cast<std::ptrdiff_t>(p.EditorsBefore), all.end());
      return p;
    }();
    return r;
  }
};

// A form being designed, owned by the application, with a designer on it.
class DesignedForm : public ::testing::Test {
 protected:
  void SetUp() override {
    PackageRegistration::Get();
    form = new TForm(Application);
    Rename(form, "OrderForm");
    form->SetBounds(0, 0, 400, 300);
    designer = std::make_unique<TRootDesigner>(form);
    designer->OnModified = [this] { ++modified; };
  }
  void TearDown() override { designer.reset(); }

  // The editor the designer lists for the property of these components.
  std::unique_ptr<TPropertyEditor> EditorFor(std::vector<TPersistent*> objects,
                                             const char* property) {
    return CreatePropertyEditor(designer.get(), objects, GetPropInfo(objects[0], property));
  }

  static std::vector<String> Values(TPropertyEditor& editor) {
    std::vector<String> values;
    editor.GetValues(TGetStrProc::FromFunction([&](const String& s) { values.push_back(s); }));
    return values;
  }

  // The value list as the designer shows it: sorted when the editor asks for it.
  static std::vector<String> ShownValues(TPropertyEditor& editor) {
    std::vector<String> values = Values(editor);
    if (editor.GetAttributes().Contains(paSortList))
      std::sort(values.begin(), values.end(),
                [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
    return values;
  }

  backend::TestDriver drv;
  TForm* form = nullptr;
  std::unique_ptr<TRootDesigner> designer;
  int modified = 0;
};

}  // namespace designtest
