// The key path: down / char / up to the focused control, the special keys a control may
// claim (CM_WANTSPECIALKEY, WM_GETDLGCODE), dialog keys of the form (Tab, Return, Escape)
// and the form's key preview.
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

// Members initialise in declaration order, so the driver exists before the form and the form
// before the controls placed on it. The tests rely on A having the focus once the constructor is
// done.
struct KeyForm {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm();
  TProbe* a = Place<TProbe>(form, "A", 10, 10, 60, 20);
  TProbe* b = Place<TProbe>(form, "B", 10, 40, 60, 20);
  TTestButton* ok = Place<TTestButton>(form, "OK", 100, 150, 75, 25);
  TTestButton* cancel = Place<TTestButton>(form, "Cancel", 200, 150, 75, 25);
  KeyForm() {
    // One log serves both probes, so events of A and B can be compared in the order they happened.
    a->Log = b->Log = &log;
    ok->Default = true;
    cancel->Cancel = true;
    // With both buttons out of the tab order, Tab from A leads to B. The buttons can then be
    // reached only through Default and Cancel.
    ok->SetTabStop(false);
    cancel->SetTabStop(false);
    form->Show();
    // Focus events from showing the form are dropped here, so a test's expected log starts with
    // its own first key.
    log.clear();
  }
};

TEST(Keys, APlainKeyGoesDownCharUpToTheFocusedControl) {
  KeyForm f;
  f.drv.KeyPress('A', {ssShift});
  EXPECT_EQ(f.log, EventLog({"keydown A 65", "keypress A 65", "keyup A 65"}));
  f.log.clear();
  // KeyDown and KeyUp carry the key, KeyPress the character: an unshifted b is key 66 but
  // character 98, while 1 is 49 as both.
  f.drv.TypeText("b1");
  EXPECT_EQ(f.log, EventLog({"keydown A 66", "keypress A 98", "keyup A 66", "keydown A 49",
                             "keypress A 49", "keyup A 49"}));
}

TEST(Keys, ZeroingTheKeyInKeyDownKeepsItsCharacter) {
  KeyForm f;
  // The probe logs 88 before the key is zeroed. The character 120 (x) and the release still
  // arrive, so zeroing here does not swallow the key.
  f.a->ZeroKeyDown = true;
  f.drv.KeyPress('X');
  EXPECT_EQ(f.log, EventLog({"keydown A 88", "keypress A 120", "keyup A 88"}));
}

TEST(Keys, ShiftStateAndKeyStateFollowTheInput) {
  KeyForm f;
  TShiftState seen;
  bool shiftDown = false;
  // The key state has to be read inside the handler: Shift is down only while KeyPress runs, and
  // by the time it returns it is up again.
  f.a->OnKeyDown = TKeyEvent::FromFunction([&](TObject*, Word&, TShiftState s) {
    seen = s;
    // GetKeyState sets the high bit of a signed 16-bit value for a key that is down, hence the
    // test for a negative number.
    shiftDown = GetKeyState(VK_SHIFT) < 0;
  });
  f.drv.KeyPress(VK_F2, {ssShift, ssCtrl});
  EXPECT_EQ(seen, TShiftState({ssShift, ssCtrl}));
  EXPECT_TRUE(shiftDown);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // released with the key
}

// A control keeps Tab when it asks for it in either of the two ways; otherwise Tab moves
// the focus to the next tab stop and never reaches the control's KeyDown.
struct TabCase {
  const char* Name;
  // What the probe answers to WM_GETDLGCODE; WantSpecial is the other way to claim the key,
  // through CM_WANTSPECIALKEY.
  LRESULT DlgCode;
  bool WantSpecial;
  bool Keeps;
};

class TabClaim : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabClaim, TabReachesKeyDownOnlyWhenClaimed) {
  const TabCase& tc = GetParam();
  KeyForm f;
  f.a->DlgCode = tc.DlgCode;
  f.a->WantTabSpecial = tc.WantSpecial;
  f.drv.KeyPress(VK_TAB);
  if (tc.Keeps) {
    EXPECT_TRUE(f.a->Focused());
    // A claimed Tab is an ordinary key and also produces its character, 9.
    EXPECT_EQ(f.log, EventLog({"keydown A 9", "keypress A 9", "keyup A 9"}));
  } else {
    EXPECT_TRUE(f.b->Focused());
    // The focus moves on the key's way down, so the release goes to B, the control focused by
    // then.
    EXPECT_EQ(f.log, EventLog({"exit A", "enter B", "keyup B 9"}));
  }
}

// Either claim is enough alone. DLGC_WANTALLKEYS does not cover Tab, though it does keep Return in
// a later test. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Keys, TabClaim,
                         ::testing::Values(TabCase{"Nothing", 0, false, false},
                                           TabCase{"DlgcWantTab", DLGC_WANTTAB, false, true},
                                           TabCase{"WantSpecialKey", 0, true, true},
                                           TabCase{"ArrowsOnly", DLGC_WANTARROWS, false, false},
                                           TabCase{"AllKeysIsNotTab", DLGC_WANTALLKEYS, false,
                                                   false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Keys, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
  KeyForm f;
  f.drv.KeyPress(VK_RETURN);
  EXPECT_EQ(f.ok->Clicks, 1);
  EXPECT_EQ(f.cancel->Clicks, 0);
  f.drv.KeyPress(VK_ESCAPE);
  // Still 1: Escape went to the Cancel button alone.
  EXPECT_EQ(f.ok->Clicks, 1);
  EXPECT_EQ(f.cancel->Clicks, 1);
  // The dialog keys were the form's: the focused control saw neither the key nor its
  // character, only the release.
  EXPECT_EQ(f.log, EventLog({"keyup A 13", "keyup A 27"}));
  // The buttons were clicked without taking the focus.
  EXPECT_TRUE(f.a->Focused());
}

TEST(Keys, AControlThatWantsReturnKeepsItFromTheDefaultButton) {
  KeyForm f;
  f.a->DlgCode = DLGC_WANTALLKEYS;
  f.drv.KeyPress(VK_RETURN);
  EXPECT_EQ(f.ok->Clicks, 0);
  EXPECT_EQ(f.log, EventLog({"keydown A 13", "keypress A 13", "keyup A 13"}));
}

TEST(Keys, DialogKeysNeedAnEnabledButtonAndNoModifier) {
  KeyForm f;
  // A disabled default button does not answer, so the form leaves Return unhandled.
  f.ok->SetEnabled(false);
  f.drv.KeyPress(VK_RETURN);
  EXPECT_EQ(f.ok->Clicks, 0);
  // Nobody took Return: it goes to the focused control after all.
  EXPECT_EQ(f.log, EventLog({"keydown A 13", "keypress A 13", "keyup A 13"}));
  // Escape with Shift is not a dialog key, even though the Cancel button is enabled.
  f.drv.KeyPress(VK_ESCAPE, {ssShift});
  EXPECT_EQ(f.cancel->Clicks, 0);
}

TEST(Keys, ArrowKeysMoveAmongSiblingsUnlessWanted) {
  KeyForm f;
  f.drv.KeyPress(VK_DOWN);
  EXPECT_TRUE(f.b->Focused());
  // Set only now, so that the first arrow could still move the focus from A to B.
  f.b->DlgCode = DLGC_WANTARROWS;
  f.log.clear();
  f.drv.KeyPress(VK_UP);
  EXPECT_TRUE(f.b->Focused());
  // An arrow key has no character, so there is no keypress between down and up.
  EXPECT_EQ(f.log, EventLog({"keydown B 38", "keyup B 38"}));
}

TEST(Keys, KeyPreviewSeesKeysFirstAndMayTakeThem) {
  KeyForm f;
  f.form->SetKeyPreview(true);
  EventLog formLog;
  // The key comes by reference: setting it to 0 takes it from the focused control, which then sees
  // only the release, as with F5 (116).
  f.form->OnKeyDown = TKeyEvent::FromFunction([&](TObject*, Word& key, TShiftState) {
    formLog.push_back("form keydown " + std::to_string(key));
    if (key == VK_F5) key = 0;
  });
  f.form->OnKeyPress = TKeyPressEvent::FromFunction([&](TObject*, char& c) {
    formLog.push_back("form keypress " + std::to_string(static_cast<unsigned char>(c)));
  });
  f.drv.KeyPress('Q');
  f.drv.KeyPress(VK_F5);
  // The form previews Tab before it acts as a dialog key. Since A does not claim it, no character
  // follows and the focus moves to B.
  f.drv.KeyPress(VK_TAB);
  EXPECT_EQ(formLog, EventLog({"form keydown 81", "form keypress 113", "form keydown 116",
                               "form keydown 9"}));
  EXPECT_EQ(f.log, EventLog({"keydown A 81", "keypress A 113", "keyup A 81", "keyup A 116",
                             "exit A", "enter B", "keyup B 9"}));
}

// Taking a key in the preview is not handling it before the window: its character still
// comes (and the preview may take that too); a dialog key's does not.
TEST(Keys, AKeyThePreviewTakesStillTypesItsCharacter) {
  KeyForm f;
  f.form->SetKeyPreview(true);
  f.form->OnKeyDown = TKeyEvent::FromFunction([](TObject*, Word& key, TShiftState) {
    if (key == 'Q' || key == 'W') key = 0;
  });
  f.form->OnKeyPress =
      TKeyPressEvent::FromFunction([](TObject*, char& c) { c = c == 'w' ? '\0' : c; });
  f.drv.KeyPress('Q');
  EXPECT_EQ(f.log, EventLog({"keypress A 113", "keyup A 81"}));
  f.log.clear();
  f.drv.KeyPress('W');
  EXPECT_EQ(f.log, EventLog({"keyup A 87"}));
  f.log.clear();
  f.drv.KeyPress(VK_RETURN);
  EXPECT_EQ(f.ok->Clicks, 1);
  EXPECT_EQ(f.log, EventLog({"keyup A 13"}));
}

TEST(Keys, AltWithALetterIsOfferedAsAnAccelerator) {
  KeyForm f;
  Word dialogChar = 0;
  f.form->OnKeyDown = nullptr;
  struct TAccel : TTestButton {
    using TTestButton::TTestButton;
    Word* Seen = nullptr;
    void CMDialogChar(TCMDialogChar& m) override {
      *Seen = m.CharCode;
      Click();
      // A nonzero result marks the accelerator as taken.
      m.Result = 1;
    }
  };
  auto* acc = Place<TAccel>(f.form, "Acc", 0, 100, 40, 20);
  // Must be set before the key is sent, because CMDialogChar writes through this pointer.
  acc->Seen = &dialogChar;
  f.drv.KeyPress('O', {ssAlt});
  // The character is offered, not the key: without Shift, O arrives as a lower-case o.
  EXPECT_EQ(dialogChar, 'o');
  EXPECT_EQ(acc->Clicks, 1);
}

TEST(Keys, MessageBoxesAreAnsweredByTheHookOrByTheDefaultButton) {
  TestDriver drv;
  // A single answer is queued and the first box uses it up. The later boxes fall back to their
  // default button: No through MB_DEFBUTTON2, then OK as the first button.
  drv.AnswerMessageBoxes({IDNO});
  EXPECT_EQ(Application->MessageBox("Delete?", "Confirm", MB_YESNO), IDNO);
  EXPECT_EQ(Application->MessageBox("Again?", "Confirm", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(Application->MessageBox("Ok?", "Confirm", MB_OKCANCEL), IDOK);
  // Boxes answered by their default button are logged as well.
  ASSERT_EQ(Application->MessageBoxLog().size(), 3u);
  EXPECT_EQ(Application->MessageBoxLog()[0].Text, "Delete?");
  EXPECT_EQ(Application->MessageBoxLog()[0].Answer, IDNO);
  EXPECT_EQ(vcl::MessageBox(nullptr, "Retry?", "X", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

}  // namespace
