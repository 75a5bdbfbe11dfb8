// Timers on the virtual clock, hints after the hint pause, and modal forms.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

// Records which timer fired and at what virtual time. The handlers keep a pointer to this object,
// so it has to outlive the timers that use them; the tests declare it before the timers for that
// reason.
struct TimerLog {
  TestDriver* drv;
  std::vector<std::pair<std::string, uint64_t>> fired;
  // Only the pointer to the name is captured, so the text must live as long as the handler; the
  // tests pass literals.
  TNotifyEvent Handler(const char* name) {
    return TNotifyEvent::FromFunction(
        [this, name](TObject*) { fired.emplace_back(name, drv->Now()); });
  }
  // Keeps the firing order and returns an empty list for a name that never fired.
  std::vector<uint64_t> TimesOf(const std::string& name) const {
    std::vector<uint64_t> t;
    for (auto& [n, at] : fired)
      if (n == name) t.push_back(at);
    return t;
  }
};

TEST(Timer, DefaultsAndNoFiringWithoutAHandler) {
  TestDriver drv;
  TTimer timer(nullptr);
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(timer.Enabled());
  // Enabled alone does not start a timer; it also needs a handler. The 5000 ms that follow would
  // otherwise hold five intervals.
  EXPECT_FALSE(timer.Running());
  drv.AdvanceClock(5000);
  EXPECT_FALSE(timer.Running());
}

TEST(Timer, FiresEveryIntervalOfVirtualTime) {
  TestDriver drv;
  TimerLog log{&drv, {}};
  TTimer timer(nullptr);
  timer.SetInterval(400);
  timer.SetOnTimer(log.Handler("t"));
  EXPECT_TRUE(timer.Running());
  drv.AdvanceClock(399);
  EXPECT_TRUE(log.fired.empty());
  // One advance to 1400 delivers several ticks, each stamped with its own due time and not with
  // the end of the advance. The next would be due at 1600.
  drv.AdvanceClock(1001);
  EXPECT_EQ(log.TimesOf("t"), (std::vector<uint64_t>{400, 800, 1200}));
}

TEST(Timer, ChangingIntervalOrEnabledRestartsTheCount) {
  TestDriver drv;
  TimerLog log{&drv, {}};
  TTimer timer(nullptr);
  timer.SetInterval(400);
  timer.SetOnTimer(log.Handler("t"));
  drv.AdvanceClock(300);
  // The 300 ms already counted are dropped and a full new interval starts.
  timer.SetInterval(100);  // at 300: next at 400, 500 ...
  drv.AdvanceClock(250);
  // The tick due at 600 is cancelled.
  timer.SetEnabled(false);  // at 550
  drv.AdvanceClock(1000);
  timer.SetEnabled(true);  // at 1550
  // Ends at 1650, a full interval after enabling. Had the 50 ms left at 550 been kept, the tick
  // would have come at 1600.
  drv.AdvanceClock(100);
  EXPECT_EQ(log.TimesOf("t"), (std::vector<uint64_t>{400, 500, 1650}));
}

TEST(Timer, IntervalChangedInTheHandlerTakesEffectFromThatTick) {
  // The auto-repeat pattern: a first delay, then a shorter period.
  TestDriver drv;
  TimerLog log{&drv, {}};
  TTimer timer(nullptr);
  timer.SetInterval(400);
  timer.SetOnTimer(TNotifyEvent::FromFunction([&](TObject*) {
    log.fired.emplace_back("t", drv.Now());
    // The new interval counts from the tick being handled: after 400 comes 500, within the same
    // advance. Setting 100 again on later ticks keeps that period.
    timer.SetInterval(100);
  }));
  drv.AdvanceClock(700);
  EXPECT_EQ(log.TimesOf("t"), (std::vector<uint64_t>{400, 500, 600, 700}));
}

TEST(Timer, TimersFireInTheOrderOfTheirDueTimes) {
  TestDriver drv;
  TimerLog log{&drv, {}};
  TTimer a(nullptr), b(nullptr);
  a.SetInterval(300);
  b.SetInterval(500);
  a.SetOnTimer(log.Handler("a"));
  b.SetOnTimer(log.Handler("b"));
  drv.AdvanceClock(1000);
  // The two series are merged by due time, and a tick due exactly at the end of the advance, b at
  // 1000, still fires.
  std::vector<std::pair<std::string, uint64_t>> expected = {
      {"a", 300}, {"b", 500}, {"a", 600}, {"a", 900}, {"b", 1000}};
  EXPECT_EQ(log.fired, expected);
}

TEST(Timer, WindowTimersDeliverWmTimerAndDieWithTheWindow) {
  struct TTicker : TProbe {
    using TProbe::TProbe;
    std::vector<uintptr_t> ids;
    // Replaces the inherited handling, so a tick leaves nothing but its ID.
    void WMTimer(TWMTimer& m) override { ids.push_back(m.TimerID); }
  };
  TestDriver drv;
  TForm* form = NewForm();
  auto* t = Place<TTicker>(form, "T", 0, 0, 10, 10);
  SetTimer(t->Handle(), 7, 50);
  // Ticks fall at 50 and 100; the next would be due at 150.
  drv.AdvanceClock(120);
  EXPECT_EQ(t->ids, (std::vector<uintptr_t>{7, 7}));
  EXPECT_TRUE(KillTimer(t->Handle(), 7));
  // Due at 170, well within the last advance, so this timer is certainly pending when its window
  // is deleted.
  SetTimer(t->Handle(), 8, 50);
  delete t;
  drv.AdvanceClock(200);  // nothing left to deliver to
}

TEST(Hint, AppearsAfterTheHintPauseOverAControlWithShowHint) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TProbe>(form, "P", 10, 10, 50, 20);
  // Only the part before the bar is shown in the hint window.
  p->SetHint("Save the record|Long help");
  p->SetShowHint(true);
  form->Show();
  drv.MouseMove(p, 5, 5);
  // Stops one millisecond short of the 500 ms pause, which pins down the exact moment the hint
  // appears.
  drv.AdvanceClock(499);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  drv.AdvanceClock(1);
  // ASSERT rather than EXPECT, as the next line dereferences the window.
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_EQ(Application->HintWindow()->Caption(), "Save the record");
  EXPECT_EQ(Application->HintControl(), p);
  drv.MouseDown(p, 5, 5);  // a click hides it
  EXPECT_EQ(Application->HintWindow(), nullptr);
}

TEST(Hint, NoHintWithoutShowHint) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TProbe>(form, "P", 10, 10, 50, 20);
  p->SetHint("Nothing");
  form->Show();
  drv.MouseMove(p, 5, 5);
  drv.AdvanceClock(1000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  // ParentShowHint: the form's ShowHint reaches the child.
  form->SetShowHint(true);
  EXPECT_TRUE(p->ShowHint());
  // The mouse leaves the control and enters it again, so that a new hint pause begins under the
  // changed setting.
  drv.MouseMove(20, 100);
  drv.MouseMove(p, 6, 6);
  drv.AdvanceClock(500);
  EXPECT_NE(Application->HintWindow(), nullptr);
}

// A control that answers CanShowHint itself.
class TQuietProbe : public TProbe {
 public:
  using TProbe::TProbe;
  bool Quiet = true;

 protected:
  // Quiet can only withhold a hint; when it is false, the inherited answer, and with it ShowHint,
  // still counts.
  bool CanShowHint() const override { return !Quiet && TProbe::CanShowHint(); }
};

TEST(Hint, CanShowHintDecidesOverShowHint) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TQuietProbe>(form, "P", 10, 10, 50, 20);
  p->SetHint("Save the record");
  p->SetShowHint(true);
  form->Show();
  // ShowHint is on and twice the pause goes by, so only the override can be holding the hint back.
  drv.MouseMove(p, 5, 5);
  drv.AdvanceClock(1000);
  EXPECT_EQ(Application->HintWindow(), nullptr);
  p->Quiet = false;
  drv.MouseMove(20, 100);
  drv.MouseMove(p, 6, 6);
  drv.AdvanceClock(500);
  EXPECT_NE(Application->HintWindow(), nullptr);
}

// Holds plain pointers and deletes nothing, so the form outlives this struct. Each button has a
// ModalResult that its click hands to ShowModal; Default and Cancel let Return and Escape make the
// same clicks.
struct Dialog {
  TForm* form;
  TTestButton* ok;
  TTestButton* cancel;
  TProbe* field;
  explicit Dialog(const char* name = "Dlg") {
    form = NewForm(200, 100, name);
    field = Place<TProbe>(form, "Field", 10, 10, 80, 20);
    ok = Place<TTestButton>(form, "OK", 10, 60, 75, 25);
    cancel = Place<TTestButton>(form, "Cancel", 100, 60, 75, 25);
    ok->ModalResult = mrOk;
    ok->Default = true;
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
  }
};

TEST(Modal, ShowModalReturnsTheResultOfTheClickedButton) {
  TestDriver drv;
  EventLog log;
  TForm* main = NewForm(300, 200, "Main");
  auto* probe = Place<TProbe>(main, "MainProbe", 10, 10, 50, 20);
  probe->Log = &log;
  main->Show();
  log.clear();
  Dialog d;
  bool wasModal = false;
  // Must be registered before ShowModal, which does not return until the dialog closes; the
  // callback runs from inside the modal loop.
  drv.WhenModal([&](TCustomForm* f) {
    wasModal = f == d.form && f->FormState().Contains(fsModal);
    // The point is the corner of MainProbe, so a click that got through would show up in the log.
    drv.Click(10, 10, mbLeft, {}, main);  // the main form takes no input meanwhile
    drv.Click(d.ok);
  });
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  EXPECT_TRUE(wasModal);
  // The dialog is hidden, not deleted, and can still be examined.
  EXPECT_FALSE(d.form->Visible());
  EXPECT_FALSE(d.form->FormState().Contains(fsModal));
  EXPECT_EQ(Screen->ActiveForm(), main);
  EXPECT_TRUE(probe->Focused());
  EXPECT_EQ(log, EventLog({}));  // neither the click nor a focus change reached it
}

TEST(Modal, TheModalFormIsADialogOfItsOwnerAndAClickOnTheOwnerBringsItToTheFront) {
  TestDriver drv;
  TForm* main = NewForm(300, 200, "Main");
  Place<TProbe>(main, "MainProbe", 10, 10, 50, 20);
  main->Show();
  Dialog d;
  vcl::backend::HeadlessBackend& backend = drv.Backend();
  drv.WhenModal([&](TCustomForm*) {
    const auto* shown = backend.Surface(drv.SurfaceOf(d.form));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Modal);
    EXPECT_EQ(shown->Owner, drv.SurfaceOf(main)) << "a dialog of the window it came from";
    // The window manager brings the owner up when it is clicked; the click itself then
    // brings the dialog back in front of it.
    backend.ActivateSurface(drv.SurfaceOf(main));
    const int beeps = backend.BeepCount();
    drv.Click(10, 10, mbLeft, {}, main);
    EXPECT_EQ(backend.ActiveSurface(), drv.SurfaceOf(d.form));
    EXPECT_EQ(backend.BeepCount(), beeps + 1);
    EXPECT_EQ(Screen->ActiveForm(), d.form);
    drv.Click(d.ok);
  });
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  // The main form is no dialog.
  EXPECT_FALSE(backend.Surface(drv.SurfaceOf(main))->Modal);
}

TEST(Modal, EscapeReturnsAndOnCloseQueryMayRefuse) {
  TestDriver drv;
  Dialog d;
  int asked = 0;
  d.form->OnCloseQuery = TCloseQueryEvent::FromFunction([&](TObject*, bool& can) {
    // The first call compares 1 > 1 and refuses, the second 2 > 1 and agrees.
    can = ++asked > 1;  // refuses the first time
  });
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_ESCAPE); });
  // The refused Escape leaves the loop running, so a second callback is needed to end it.
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_ESCAPE); });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
}

TEST(Modal, ShowModalFromAClickHandlerNests) {
  TestDriver drv;
  TForm* main = NewForm(300, 200, "Main");
  auto* open = Place<TTestButton>(main, "Open", 10, 10, 75, 25);
  Dialog d;
  // Starts at a value other than mrOk, so the check fails if the handler never ran.
  TModalResult result = -1;
  open->OnClick = TNotifyEvent::FromFunction([&](TObject*) { result = d.form->ShowModal(); });
  main->Show();
  // Queued before the click because Click itself returns only after the nested dialog has closed.
  // Return then presses OK, the default button.
  drv.WhenModal([&](TCustomForm*) { drv.KeyPress(VK_RETURN); });
  drv.Click(open);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(d.ok->Clicks, 1);
}

TEST(Modal, AHeadlessModalLoopWithNothingToDoRaisesInsteadOfHanging) {
  TestDriver drv;
  Dialog d;
  // No callback is queued, so nothing could ever end the loop. The exception must also undo the
  // modal state, which the next two checks confirm.
  EXPECT_THROW(d.form->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(d.form->Visible());
  EXPECT_FALSE(d.form->FormState().Contains(fsModal));
  d.form->Show();
  EXPECT_THROW(d.form->ShowModal(), EInvalidOperation);  // already visible
}

TEST(Modal, ClosingTheMainFormTerminatesTheApplication) {
  TestDriver drv;
  TForm* main = nullptr;
  // Fills in the pointer and, as this is the first form created this way, makes it the main form.
  Application->CreateForm(main);
  ASSERT_EQ(Application->MainForm(), main);
  main->Show();
  drv.CloseRequest(main);
  EXPECT_TRUE(Application->Terminated());
  // Without the termination above, this call would have a message loop to run.
  Application->Run();  // returns at once
}

}  // namespace
