// The mouse wheel: it scrolls whatever lies under the mouse, focused or not, three rows a
// notch; a control with nothing to scroll passes it to its parent, whose answer comes back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"

using namespace vcl;
using namespace stdtest;

namespace {

class WheelTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The focus is somewhere else than under the mouse in every case.
    elsewhere = Make<TEdit>(300, 250, 80, 21);
    elsewhere->SetFocus();
  }
  template <class TStringsLike>
  static void Fill(TStringsLike* items, int count) {
    for (int i = 0; i < count; ++i) items->Add("Row " + std::to_string(100 + i));
  }
  // Logs each OnMouseWheel of a windowed control; handled says what the handler answers.
  void Listen(TWinControl* control, const std::string& name, bool handled) {
    control->OnMouseWheel = TMouseWheelEvent::FromFunction(
        [this, name, handled](TObject*, TShiftState, int delta, TPoint, bool& Handled) {
          log.push_back(name + " " + std::to_string(delta));
          Handled = handled;
        });
  }
  TEdit* elsewhere = nullptr;
  std::vector<std::string> log;
};

TEST_F(WheelTest, EachScrollingControlTakesThreeRowsANotchWithoutTheFocus) {
  struct Case {
    const char* what;
    // Makes the control; returns it and sets `over` to what the mouse is over and `top` to
    // how the first row shown reads.
    std::function<TControl*(TControl*& over, std::function<int()>& top)> make;
  };
  const Case cases[] = {
      {"list box",
       [&](TControl*& over, std::function<int()>& top) -> TControl* {
         auto* list = Make<TListBox>(10, 10, 150, 100);
         Fill(list->Items(), 50);
         over = list;
         top = [list] { return list->TopIndex(); };
         return list;
       }},
      {"memo",
       [&](TControl*& over, std::function<int()>& top) -> TControl* {
         auto* memo = Make<TMemo>(10, 10, 150, 100);
         Fill(memo->Lines(), 50);
         over = memo;
         top = [memo] { return static_cast<int>(memo->TopRow()); };
         return memo;
       }},
      {"drop-down list of a combo box",
       [&](TControl*& over, std::function<int()>& top) -> TControl* {
         auto* combo = Make<TComboBox>(10, 10, 150, 21);
         Fill(combo->Items(), 50);
         combo->SetDroppedDown(true);
         over = combo->ListBox();
         top = [combo] { return combo->ListBox()->TopIndex(); };
         return combo;
       }},
      {"drop-down list of the auto-completing combo box",
       [&](TControl*& over, std::function<int()>& top) -> TControl* {
         auto* qombo = Make<ombrix::TQomboBox>(10, 10, 150, 21);
         Fill(qombo->Items(), 50);
         qombo->SetDroppedDown(true);
         over = qombo->ListBox();
         top = [qombo] { return qombo->ListBox()->TopIndex(); };
         return qombo;
       }},
      {"list of the multi-column combo box, its field focused",
       [&](TControl*& over, std::function<int()>& top) -> TControl* {
         auto* ncol = Make<ombrix::TNQolumnComboBox>(10, 10, 150, 21);
         Fill(ncol->GetItems(), 50);
         drv.Click(ncol);  // the list opens with the focus in the field
         over = ncol->ListBox();
         top = [ncol] { return ncol->ListBox()->TopIndex(); };
         return ncol;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TControl* over = nullptr;
    std::function<int()> top;
    std::unique_ptr<TControl> made(c.make(over, top));
    drv.Process();
    TWinControl* focused = form->ActiveControl();
    ASSERT_NE(focused, over);
    ASSERT_EQ(top(), 0);
    drv.Wheel(over, -120);
    EXPECT_EQ(top(), 3) << "a notch towards the user scrolls three rows down";
    drv.Wheel(over, -240);
    EXPECT_EQ(top(), 9);
    drv.Wheel(over, 120);
    EXPECT_EQ(top(), 6);
    EXPECT_EQ(form->ActiveControl(), focused) << "the wheel moves no focus";
    elsewhere->SetFocus();
  }
}

TEST_F(WheelTest, OverTheScrollBarTheWheelScrollsTheList) {
  auto* list = Make<TListBox>(10, 10, 150, 100);
  Fill(list->Items(), 50);
  drv.Process();
  const TPoint bar = drv.ToWindow(list, {list->ClientWidth() + 4, 50}, nullptr);
  drv.Wheel(bar.X, bar.Y, -120);
  EXPECT_EQ(list->TopIndex(), 3);
}

TEST_F(WheelTest, WhatDoesNotScrollPassesTheWheelUpAndTheParentsAnswerComesBack) {
  auto* panel = Make<TPanel>(10, 10, 200, 150);
  auto* button = new TButton(form);
  button->SetParent(panel);
  button->SetBounds(10, 10, 80, 25);
  auto* shortList = new TListBox(form);  // every row shows: nothing to scroll
  shortList->SetParent(panel);
  shortList->SetBounds(10, 40, 150, 100);
  Fill(shortList->Items(), 3);
  auto* label = new TLabel(form);  // not even a window
  label->SetParent(panel);
  label->SetBounds(100, 10, 80, 20);
  label->SetCaption("Label");
  drv.Process();
  struct Case {
    const char* what;
    TControl* over;
    bool panelTakes;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a button, the panel takes it", button, true, {"button -120", "panel -120"}},
      {"a button, the panel leaves it", button, false,
       {"button -120", "panel -120", "form -120"}},
      {"a list whose rows all show", shortList, true, {"list -120", "panel -120"}},
      {"a label", label, true, {"panel -120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    Listen(button, "button", false);
    Listen(shortList, "list", false);
    Listen(panel, "panel", c.panelTakes);
    Listen(form, "form", false);
    drv.Wheel(c.over, -120);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(shortList->TopIndex(), 0);
  }
  // The answer comes back to the sender as the message's result.
  Listen(panel, "panel", true);
  EXPECT_EQ(button->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<Word>(-120)), 0), 1);
  Listen(panel, "panel", false);
  EXPECT_EQ(button->Perform(WM_MOUSEWHEEL, MakeWParam(0, static_cast<Word>(-120)), 0), 0);
}

TEST_F(WheelTest, AHandlerThatTakesTheWheelKeepsTheListWhereItIs) {
  auto* list = Make<TListBox>(10, 10, 150, 100);
  Fill(list->Items(), 50);
  Listen(list, "list", true);
  Listen(form, "form", false);
  drv.Process();
  drv.Wheel(list, -120);
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"list -120"}));
}

}  // namespace
