// The navigator's buttons: auto-repeat on the virtual clock and the focus rectangle.
#include "NavFixture.h"

namespace navtest {
namespace {

class RepeatTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    MakeParts(dbFile, 40);
    table = MakeTable(form, "Table1");
    nav->SetDataSet(table);
    // Stamp every click with the time since the press.
    nav->OnClick = TQNavBtnClick::FromFunction([this](TObject*, TQNavBtn b) {
      clicks.push_back({b, static_cast<int>(drv.Now() - pressedAt)});
    });
  }
  void Press(TQNavBtn b) {
    pressedAt = drv.Now();
    drv.MouseDown(Btn(b), 5, 5);
  }
  void Release(TQNavBtn b) { drv.MouseUp(Btn(b), 5, 5); }
  std::vector<int> Times() const {
    std::vector<int> t;
    for (auto& c : clicks) t.push_back(c.second);
    return t;
  }

  TSQLiteTable* table = nullptr;
  uint64_t pressedAt = 0;
  std::vector<std::pair<TQNavBtn, int>> clicks;
};

TEST_F(RepeatTest, HeldNextRepeatsAfter400msThenEvery100ms) {
  Press(nbNext);
  drv.AdvanceClock(399);
  EXPECT_TRUE(clicks.empty());
  drv.AdvanceClock(601);  // held for one second
  EXPECT_EQ(Times(), (std::vector<int>{400, 500, 600, 700, 800, 900, 1000}));
  Release(nbNext);  // over the button: one more click
  EXPECT_EQ(clicks.size(), 8u);
  EXPECT_EQ(clicks.back().second, 1000);
  EXPECT_EQ(table->RecNo(), 9);
  drv.AdvanceClock(1000);
  EXPECT_EQ(clicks.size(), 8u);
  ASSERT_NE(Btn(nbNext)->RepeatTimer(), nullptr);
  EXPECT_FALSE(Btn(nbNext)->RepeatTimer()->Enabled());
  EXPECT_EQ(Btn(nbNext)->RepeatTimer()->Interval(), 100u);
}

TEST_F(RepeatTest, ReleaseBefore400msClicksOnceAndNextPressWaits400msAgain) {
  Press(nbNext);
  drv.AdvanceClock(300);
  Release(nbNext);
  EXPECT_EQ(Times(), (std::vector<int>{300}));
  drv.AdvanceClock(1000);
  EXPECT_EQ(clicks.size(), 1u);

  // The interval left at 100 by an earlier repeat starts again at 400.
  Press(nbNext);
  drv.AdvanceClock(550);
  Release(nbNext);
  clicks.clear();
  Press(nbNext);
  drv.AdvanceClock(399);
  EXPECT_TRUE(clicks.empty());
  drv.AdvanceClock(1);
  EXPECT_EQ(Times(), (std::vector<int>{400}));
  Release(nbNext);
}

TEST_F(RepeatTest, OnlyPriorAndNextRepeat) {
  for (int k = 0; k < QNavButtonCount; ++k) {
    const auto b = static_cast<TQNavBtn>(k);
    EXPECT_EQ(Btn(b)->NavStyle().Contains(nsAllowTimer), b == nbPrior || b == nbNext)
        << kButtonNames[k];
  }
  for (TQNavBtn b : {nbFirst, nbLast, nbRefresh, nbUser1, nbUser2}) {
    table->First();
    table->Next();  // every one of these buttons enabled
    nav->ActiveChanged();
    clicks.clear();
    Press(b);
    drv.AdvanceClock(1000);
    EXPECT_TRUE(clicks.empty()) << kButtonNames[b];
    Release(b);
    EXPECT_EQ(clicks.size(), 1u) << kButtonNames[b];
    EXPECT_EQ(Btn(b)->RepeatTimer(), nullptr) << kButtonNames[b];
  }
}

TEST_F(RepeatTest, NoClickWhileTheMouseIsOffTheHeldButton) {
  table->Last();
  nav->ActiveChanged();
  Press(nbPrior);
  drv.AdvanceClock(400);
  EXPECT_EQ(clicks.size(), 1u);
  // Off the button: it no longer shows pressed, expiries do nothing.
  drv.MouseMove(Btn(nbPrior), 5, 60, {ssLeft});
  ASSERT_NE(Btn(nbPrior)->State(), bsDown);
  drv.AdvanceClock(500);
  EXPECT_EQ(clicks.size(), 1u);
  // Back over it: repeating again, every 100 ms.
  drv.MouseMove(Btn(nbPrior), 5, 5, {ssLeft});
  drv.AdvanceClock(200);
  EXPECT_EQ(Times(), (std::vector<int>{400, 1000, 1100}));
  drv.MouseUp(Btn(nbPrior), 5, 60);  // released off the button: no click
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(RepeatTest, FailingActionStopsTheTimerBeforeTheExceptionPropagates) {
  int scrolls = 0;
  table->BeforeScroll = TDataSetNotifyEvent::FromFunction([&](TDataSet*) {
    if (++scrolls == 2) throw EDatabaseError("scroll refused");
  });
  Press(nbNext);
  drv.AdvanceClock(400);
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_THROW(drv.AdvanceClock(100), EDatabaseError);
  ASSERT_NE(Btn(nbNext)->RepeatTimer(), nullptr);
  EXPECT_FALSE(Btn(nbNext)->RepeatTimer()->Enabled());
  drv.AdvanceClock(1000);
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(clicks.size(), 1u);  // OnClick is not raised after a failed action
  table->BeforeScroll = nullptr;
  Release(nbNext);
}

// A dialog shown from the navigator's events while Prior or Next repeats takes the mouse
// capture: the button is released, drawn up again, and its timer stops, so that nothing
// repeats behind the dialog or after it and the release after it does not click. The button
// used to stay pressed with its timer running until the next mouse-up on it.
TEST_F(RepeatTest, ADialogDuringTheRepeatReleasesTheButton) {
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "OnBeforeAction" : "OnClick");
    table->First();
    table->MoveBy(20);
    nav->ActiveChanged();
    const auto up = Pixels(Btn(nbNext));
    clicks.clear();
    int dialogs = 0;
    const TQNavBtnClick showDialog = TQNavBtnClick::FromFunction([&](TObject*, TQNavBtn b) {
      if (!before) clicks.push_back({b, static_cast<int>(drv.Now() - pressedAt)});
      if (clicks.size() == 2 || (before && dialogs == 0 && drv.Now() - pressedAt >= 500)) {
        ++dialogs;
        MessageDlg("Stock is low", mtWarning, {mbOK}, 0);
      }
    });
    const TQNavBtnClick stamp = nav->OnClick;
    if (before)
      nav->OnBeforeAction = showDialog;
    else
      nav->OnClick = showDialog;
    drv.WhenModal([&](TCustomForm* dialog) {
      EXPECT_NE(Btn(nbNext)->State(), bsDown) << "released as the dialog opens";
      drv.AdvanceClock(1000);  // nothing repeats behind the dialog
      dialog->SetModalResult(mrOk);
    });
    Press(nbNext);
    drv.AdvanceClock(500);
    EXPECT_EQ(dialogs, 1);
    const size_t afterDialog = clicks.size();
    EXPECT_EQ(afterDialog, 2u);
    EXPECT_NE(Btn(nbNext)->State(), bsDown);
    ASSERT_NE(Btn(nbNext)->RepeatTimer(), nullptr);
    EXPECT_FALSE(Btn(nbNext)->RepeatTimer()->Enabled());
    EXPECT_EQ(Pixels(Btn(nbNext)), up) << "drawn released";
    drv.AdvanceClock(1000);
    Release(nbNext);  // the mouse-up after the dialog is no click
    EXPECT_EQ(clicks.size(), afterDialog);
    EXPECT_EQ(table->RecNo(), 23);
    nav->OnBeforeAction = nullptr;
    nav->OnClick = stamp;
  }
}

// ---- Focus rectangle ----

class FocusRectTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 100, 100, 21);
    other->SetFocus();
    drv.Process();
    ASSERT_EQ(Btn(nbLast)->Width(), 20);
    ASSERT_EQ(Btn(nbLast)->Height(), 25);
  }
  // The pixels of `now` that differ from `before` lie exactly on the one-pixel frame of r,
  // and every side of the frame has some.
  void ExpectFrameDiff(const std::vector<TColor>& before, const std::vector<TColor>& now, TRect r) {
    const int w = Btn(nbLast)->Width();
    bool left = false, right = false, top = false, bottom = false;
    int differing = 0;
    for (size_t i = 0; i < now.size(); ++i) {
      if (now[i] == before[i]) continue;
      ++differing;
      const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
      const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      const bool onFrame = x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1;
      EXPECT_TRUE(inside && onFrame) << "pixel " << x << "," << y;
      left |= x == r.Left;
      right |= x == r.Right - 1;
      top |= y == r.Top;
      bottom |= y == r.Bottom - 1;
    }
    EXPECT_GT(differing, 0);
    EXPECT_TRUE(left && right && top && bottom);
  }
  TEdit* other = nullptr;
};

TEST_F(FocusRectTest, TabStopPressTakesTheFocusAndFramesThePressedButton) {
  nav->SetTabStop(true);
  const auto plain = Pixels(Btn(nbLast));
  drv.Click(Btn(nbLast));
  EXPECT_TRUE(nav->Focused());
  EXPECT_EQ(nav->FocusedButton(), nbLast);
  ExpectFrameDiff(plain, Pixels(Btn(nbLast)), Rect(3, 3, 17, 22));
  // Another window takes the focus: the rectangle goes.
  other->SetFocus();
  EXPECT_EQ(Pixels(Btn(nbLast)), plain);
}

TEST_F(FocusRectTest, WithoutTabStopAPressMovesTheFocusedButtonOnly) {
  const auto plain = Pixels(Btn(nbLast));
  drv.Click(Btn(nbLast));
  EXPECT_EQ(nav->FocusedButton(), nbLast);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Pixels(Btn(nbLast)), plain);
}

TEST_F(FocusRectTest, PressedButtonShiftsTheRectangleByOnePixel) {
  // Pressed without the focus, then pressed with it.
  drv.MouseDown(Btn(nbLast), 10, 10);
  const auto pressed = Pixels(Btn(nbLast));
  drv.MouseUp(Btn(nbLast), 10, 10);
  nav->SetTabStop(true);
  nav->SetFocus();
  drv.MouseDown(Btn(nbLast), 10, 10);
  ASSERT_EQ(Btn(nbLast)->State(), bsDown);
  ASSERT_EQ(nav->FocusedButton(), nbLast);
  ExpectFrameDiff(pressed, Pixels(Btn(nbLast)), Rect(4, 4, 18, 23));
  drv.MouseUp(Btn(nbLast), 10, 10);
}

TEST_F(FocusRectTest, OnlyTheFocusedButtonIsFramed) {
  const auto plainFirst = Pixels(Btn(nbFirst));
  const auto plainLast = Pixels(Btn(nbLast));
  nav->SetTabStop(true);
  nav->SetFocus();
  EXPECT_EQ(nav->FocusedButton(), nbFirst);
  ExpectFrameDiff(plainFirst, Pixels(Btn(nbFirst)), Rect(3, 3, 17, 22));
  EXPECT_EQ(Pixels(Btn(nbLast)), plainLast);
}

}  // namespace
}  // namespace navtest
