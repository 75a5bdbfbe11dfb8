// Controls that say they paint all of their client (csOpaque) do, the library's and the
// components alike: the painting skips what such a control covers, so a pixel it left alone
// would show what was there before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Fixtures.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/testing/FormImage.h"

namespace stdtest {
namespace {

using vcl::backend::RenderForm;

// A control that fills its client with one colour.
class TFill : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  TColor Fill = clRed;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

// The pixels of the control's bounds that differ between two pictures of the form.
int DifferingPixels(TBitmap* a, TBitmap* b, TControl* c) {
  int n = 0;
  for (int y = c->Top(); y < c->Top() + c->Height(); ++y)
    for (int x = c->Left(); x < c->Left() + c->Width(); ++x)
      if ((a->ScanLine(y)[x] & 0xFFFFFF) != (b->ScanLine(y)[x] & 0xFFFFFF)) ++n;
  return n;
}

TEST(OpaqueControls, PaintEveryPixelOfTheirBounds) {
  struct Case {
    const char* name;
    std::function<TWinControl*(TForm*)> make;
  };
  const auto place = [](TWinControl* c, TForm* form, int height) {
    c->SetParent(form);
    c->SetBounds(30, 30, 150, height);
    return c;
  };
  const std::vector<Case> cases = {
      {"edit", [&](TForm* f) { return place(new TEdit(f), f, 21); }},
      {"memo",
       [&](TForm* f) {
         auto* m = new TMemo(f);
         m->Lines()->Add("one");
         m->SetScrollBars(ssBoth);
         return place(m, f, 90);
       }},
      {"button", [&](TForm* f) { return place(new TButton(f), f, 25); }},
      {"list box",
       [&](TForm* f) {
         auto* l = new TListBox(f);
         for (int i = 0; i < 30; ++i) l->Items()->Add("item");
         return place(l, f, 90);
       }},
      {"combo box", [&](TForm* f) { return place(new TComboBox(f), f, 21); }},
      {"list-only combo box",
       [&](TForm* f) {
         auto* c = new TComboBox(f);
         c->SetStyle(csDropDownList);
         return place(c, f, 21);
       }},
      {"simple combo box",
       [&](TForm* f) {
         auto* c = new TComboBox(f);
         c->SetStyle(csSimple);
         c->Items()->Add("item");
         return place(c, f, 90);
       }},
      {"panel", [&](TForm* f) { return place(new TPanel(f), f, 90); }},
      {"auto-completing combo box",
       [&](TForm* f) { return place(new ombrix::TQomboBox(f), f, 21); }},
      {"multi-column combo box",
       [&](TForm* f) { return place(new ombrix::TNQolumnComboBox(f), f, 25); }},
      {"multi-column combo box's list",
       [&](TForm* f) {
         auto* c = new ombrix::TNQolumnComboBox(f);
         place(c, f, 25)->SetBounds(30, 10, 150, 25);
         c->Columns()->ColDefs()->Add("6 R 2");
         c->Columns()->ColDefs()->Add("12 L 2");
         for (int i = 0; i < 20; ++i) c->GetItems()->Add("1\tBern\tBE");
         c->SetDroppedDown(true);
         return static_cast<TWinControl*>(c->ListBox());
       }},
      {"navigator", [&](TForm* f) { return place(new ombrix::TQNavigator(f), f, 25); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend::TestDriver drv;
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    auto* below = new TFill(form);
    below->SetParent(form);
    below->SetBounds(10, 10, 250, 150);
    TWinControl* control = c.make(form);
    form->Show();
    drv.Process();
    ASSERT_TRUE(control->ControlStyle().Contains(csOpaque));
    ASSERT_TRUE(control->Visible());
    RenderForm(form);
    // What lies below changes unseen; only the control is painted again: it must cover it.
    below->Fill = clLime;
    control->Invalidate();
    const std::unique_ptr<TBitmap> again = RenderForm(form);
    const std::unique_ptr<TBitmap> full = RenderForm(form, true);
    EXPECT_EQ(DifferingPixels(again.get(), full.get(), control), 0);
    delete form;
  }
}

}  // namespace
}  // namespace stdtest
