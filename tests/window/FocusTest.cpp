// Focus: the order of DoExit/DoEnter on Tab and on a click, Focused() during DoExit, the
// tab order, nested containers, and losing the focus when a control goes away.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace fixtures {
// Publishes the probe's properties, which lets form files set them, and then pins down in what
// order the focus changes and the exit, enter and key events run. All tests but the one on nested
// containers start from three probes on a shown form with A focused, and share one log among the
// probes. That log still holds the entry for A from showing the form, so a test that reads it
// after its own steps clears it first.
VCL_PUBLISHED(TProbe, TCustomControl) {
  for (const char* n : {"Align", "Color", "Enabled", "Font", "ParentFont", "PopupMenu", "ShowHint",
                        "TabOrder", "Visible", "OnEnter", "OnExit", "OnClick"})
    PublishControlProperty(p, n);
  // Has to agree with SetTabStop(true) in the constructor: a value equal to the default is not
  // written, and the reader then leaves what the constructor set.
  PublishControlProperty(p, "TabStop").Default(true);
}

VCL_PUBLISHED(TTestButton, TCustomControl) {}

}  // namespace fixtures

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

struct FocusForm {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm();
  TProbe* a = Place<TProbe>(form, "A", 10, 10, 60, 20);
  TProbe* b = Place<TProbe>(form, "B", 10, 40, 60, 20);
  TProbe* c = Place<TProbe>(form, "C", 10, 70, 60, 20);
  FocusForm() {
    for (TProbe* p : {a, b, c}) p->Log = &log;
    form->Show();
    drv.Process();
  }
};

TEST(Focus, AShownFormsWindowTitleFollowsItsCaption) {
  FocusForm f;
  f.form->SetCaption("Before");
  auto* surface = f.drv.Backend().Surface(f.drv.Backend().ActiveSurface());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Params.Caption, "Before");
  f.form->SetCaption("After *");
  EXPECT_EQ(surface->Params.Caption, "After *");
}

TEST(Focus, ShowingAFormFocusesItsFirstTabStop) {
  FocusForm f;
  EXPECT_TRUE(f.a->Focused());
  EXPECT_EQ(Screen->ActiveForm(), f.form);
  EXPECT_EQ(f.form->ActiveControl(), f.a);
  EXPECT_EQ(f.log, EventLog({"enter A"}));
}

TEST(Focus, TabMovesOnExitBeforeEnterWithTheNewControlAlreadyFocused) {
  FocusForm f;
  // Both flags start with the value the test rejects, so a DuringExit that never runs fails it
  // too.
  bool bFocusedDuringExit = false;
  bool aFocusedDuringExit = true;
  f.a->DuringExit = [&] {
    bFocusedDuringExit = f.b->Focused();
    aFocusedDuringExit = f.a->Focused();
  };
  f.log.clear();
  f.drv.KeyPress(VK_TAB);
  // Moving on Tab uses up the key press, so no keydown is logged; the release goes to B, which has
  // the focus by then. 9 is VK_TAB.
  EXPECT_EQ(f.log, EventLog({"exit A", "enter B", "keyup B 9"}));
  EXPECT_TRUE(bFocusedDuringExit);
  EXPECT_FALSE(aFocusedDuringExit);
  EXPECT_EQ(FindControl(GetFocus()), f.b);
  EXPECT_EQ(Screen->ActiveControl(), f.b);
}

TEST(Focus, ShiftTabGoesBackAndTheOrderWraps) {
  FocusForm f;
  f.log.clear();
  f.drv.KeyPress(VK_TAB, {ssShift});
  EXPECT_TRUE(f.c->Focused());
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.a->Focused());
  EXPECT_EQ(f.log, EventLog({"exit A", "enter C", "keyup C 9", "exit C", "enter A", "keyup A 9"}));
}

TEST(Focus, TabSkipsControlsThatCannotTakeTheFocus) {
  FocusForm f;
  f.b->SetTabStop(false);
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.c->Focused());
  // Put back first, so that being disabled is the only reason to skip B in the next step; hiding
  // is tested the same way.
  f.b->SetTabStop(true);
  f.b->SetEnabled(false);
  f.drv.KeyPress(VK_TAB, {ssShift});
  EXPECT_TRUE(f.a->Focused());
  f.b->SetEnabled(true);
  f.b->SetVisible(false);
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.c->Focused());
}

TEST(Focus, TabOrderDecidesTheSequenceNotTheZOrder) {
  FocusForm f;
  f.c->SetTabOrder(0);  // C, A, B
  EXPECT_EQ(f.c->TabOrder(), 0);
  EXPECT_EQ(f.a->TabOrder(), 1);
  EXPECT_EQ(f.b->TabOrder(), 2);
  // The focus is still on A, now second, so Tab goes to B and then wraps to C.
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.b->Focused());
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.c->Focused());
}

TEST(Focus, ClickFocusesATabStopControlAndRunsExitThenEnterBeforeMouseDown) {
  FocusForm f;
  f.log.clear();
  bool cFocusedDuringExit = false;
  f.a->DuringExit = [&] { cFocusedDuringExit = f.c->Focused(); };
  f.drv.Click(f.c, 5, 6);
  EXPECT_TRUE(f.c->Focused());
  EXPECT_TRUE(cFocusedDuringExit);
  EXPECT_EQ(f.log, EventLog({"exit A", "enter C", "mousedown C 5,6", "click C", "mouseup C 5,6"}));
}

TEST(Focus, ClickOnAControlWithoutTabStopLeavesTheFocus) {
  FocusForm f;
  f.b->SetTabStop(false);
  f.log.clear();
  // A click without a position hits the middle, 30,10 in a control of 60 by 20.
  f.drv.Click(f.b);
  EXPECT_TRUE(f.a->Focused());
  EXPECT_EQ(f.log, EventLog({"mousedown B 30,10", "click B", "mouseup B 30,10"}));
}

TEST(Focus, EnterAndExitWalkTheParentChains) {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm();
  auto* p1 = Place<TProbe>(form, "P1", 0, 0, 140, 100);
  auto* p2 = Place<TProbe>(form, "P2", 150, 0, 140, 100);
  auto* e1 = Place<TProbe>(p1, "E1", 10, 10, 60, 20, form);
  auto* e2 = Place<TProbe>(p2, "E2", 10, 10, 60, 20, form);
  for (TProbe* p : {p1, p2, e1, e2}) p->Log = &log;
  p1->SetTabStop(false);
  p2->SetTabStop(false);
  form->Show();
  EXPECT_EQ(log, EventLog({"enter P1", "enter E1"}));
  log.clear();
  e2->SetFocus();
  // Left from the inside out, entered from the outside in; the form holds both chains and so takes
  // no part.
  EXPECT_EQ(log, EventLog({"exit E1", "exit P1", "enter P2", "enter E2"}));
  log.clear();
  drv.KeyPress(VK_TAB);  // wraps to E1
  EXPECT_EQ(log, EventLog({"exit E2", "exit P2", "enter P1", "enter E1", "keyup E1 9"}));
}

TEST(Focus, HidingOrDisablingOrDeletingTheFocusedControlMovesTheFocusToTheForm) {
  FocusForm f;
  f.log.clear();
  // A hidden or disabled control still exists, so its exit runs. The focus goes to the form
  // itself, not to the next tab stop, and no control stays active.
  f.a->SetVisible(false);
  EXPECT_EQ(FindControl(GetFocus()), f.form);
  EXPECT_EQ(f.form->ActiveControl(), nullptr);
  EXPECT_EQ(f.log, EventLog({"exit A"}));

  f.b->SetFocus();
  f.log.clear();
  f.b->SetEnabled(false);
  EXPECT_EQ(FindControl(GetFocus()), f.form);
  EXPECT_EQ(f.log, EventLog({"exit B"}));

  f.c->SetFocus();
  f.log.clear();
  delete f.c;  // gone: no DoExit for a control being destroyed, no dangling focus
  EXPECT_EQ(FindControl(GetFocus()), f.form);
  EXPECT_EQ(f.log, EventLog({}));
  f.drv.KeyPress(VK_TAB);  // nothing left that can take the focus: no crash
  EXPECT_EQ(f.form->ActiveControl(), nullptr);
}

TEST(Focus, SetFocusOnAHiddenControlRaises) {
  FocusForm f;
  f.b->SetVisible(false);
  EXPECT_THROW(f.b->SetFocus(), EInvalidOperation);
  EXPECT_FALSE(f.b->CanFocus());
  EXPECT_TRUE(f.a->Focused());
}

TEST(Focus, ExitHandlerThatMovesTheFocusWins) {
  FocusForm f;
  // Validation in OnExit: going from A to B is turned back to A.
  bool once = true;
  f.a->DuringExit = [&] {
    if (once) {
      // Cleared before SetFocus, so that another exit of A caused by the call does not start the
      // handler's move again.
      once = false;
      f.a->SetFocus();
    }
  };
  f.drv.KeyPress(VK_TAB);
  EXPECT_TRUE(f.a->Focused());
  EXPECT_EQ(f.form->ActiveControl(), f.a);
}

TEST(Focus, SecondFormTakesTheFocusAndGivesItBackWhenHidden) {
  FocusForm f;
  TForm* other = NewForm(100, 100, "Other");
  auto* x = Place<TProbe>(other, "X", 0, 0, 50, 20);
  x->Log = &f.log;
  f.log.clear();
  other->Show();
  EXPECT_EQ(Screen->ActiveForm(), other);
  EXPECT_TRUE(x->Focused());
  other->Hide();
  EXPECT_EQ(Screen->ActiveForm(), f.form);
  EXPECT_TRUE(f.a->Focused());
  // Switching windows does not run OnExit/OnEnter of the controls.
  EXPECT_EQ(f.log, EventLog({"enter X"}));
}

}  // namespace
