// The navigator as a control: its size and button layout, the button set, Flat, Glyphs,
// Hints, the focus and keys, and its published properties.
#include "NavFixture.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/graphics/ImgList.h"

namespace navtest {
namespace {

// The positions come out in button order, nbFirst to nbUser2, whatever order the set was written
// in, so back() is the button with the highest index. An empty set gives an empty vector, on which
// back() must not be called.
std::vector<int> Lefts(TQNavigator* nav, TQNavBtnSet which) {
  std::vector<int> v;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (which.Contains(static_cast<TQNavBtn>(k)))
      v.push_back(nav->Buttons(static_cast<TQNavBtn>(k))->Left());
  return v;
}
// Entry i belongs to the same button as entry i of Lefts for the same set, so in a row without
// gaps Lefts[i] + Widths[i] equals Lefts[i + 1].
std::vector<int> Widths(TQNavigator* nav, TQNavBtnSet which) {
  std::vector<int> v;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (which.Contains(static_cast<TQNavBtn>(k)))
      v.push_back(nav->Buttons(static_cast<TQNavBtn>(k))->Width());
  return v;
}

// Twelve buttons of 20 pixels give the width of 240, and button k starts at 20 * k.
TEST_F(NavTest, NewNavigatorIsTwelveButtonsOf20x25) {
  EXPECT_EQ(nav->Width(), 240);
  EXPECT_EQ(nav->Height(), 25);
  EXPECT_EQ(nav->VisibleButtons(), QNavAllButtons);
  EXPECT_TRUE(nav->ConfirmDelete);
  EXPECT_FALSE(nav->Flat());
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  EXPECT_EQ(nav->Glyphs(), nullptr);
  EXPECT_EQ(nav->FocusedButton(), nbFirst);
  EXPECT_EQ(nav->BevelOuter(), bvNone);
  EXPECT_EQ(nav->BevelInner(), bvNone);
  EXPECT_FALSE(nav->ControlStyle().Contains(csAcceptsControls));
  EXPECT_FALSE(nav->ControlStyle().Contains(csSetCaption));
  EXPECT_TRUE(nav->ControlStyle().Contains(csOpaque));
  // The fixture has shown the form, so the bounds checked below are those of a navigator that
  // already has its window.
  ASSERT_TRUE(nav->HandleAllocated());
  for (int k = 0; k < QNavButtonCount; ++k) {
    TQNavButton* b = nav->Buttons(static_cast<TQNavBtn>(k));
    EXPECT_EQ(b->Index(), k);
    EXPECT_EQ(b->Parent(), nav);
    EXPECT_EQ(b->Owner(), nav);
    EXPECT_EQ(b->BoundsRect(), Bounds(20 * k, 0, 20, 25)) << kButtonNames[k];
  }
  // The fixture has named the control QNavigator1. With csSetCaption left out of its style, the
  // name does not turn up as the caption.
  EXPECT_EQ(nav->Caption(), "");
}

// A navigator that is not aligned, before its window exists (SetBounds corrects) and after
// (WM_SIZE corrects).
struct SizeCase {
  int width, height;
  // The size after correction: a width that is a multiple of twelve, with no button under 20
  // pixels wide and no height under 18.
  int wantWidth, wantHeight;
};

class SizeTest : public NavTest, public ::testing::WithParamInterface<SizeCase> {};

// Each case runs through both paths with the same numbers. For a width of 263, 263 / 12 gives 21
// pixels a button, so the navigator ends at 12 * 21 = 252 and keeps its height of 30.
TEST_P(SizeTest, FreeNavigatorShrinksToAWholeNumberOfButtons) {
  const SizeCase& c = GetParam();
  // It has an owner but no parent, which keeps it without a window; the form frees it.
  auto* fresh = new TQNavigator(form);  // no window yet
  ASSERT_FALSE(fresh->HandleAllocated());
  fresh->SetBounds(0, 50, c.width, c.height);
  EXPECT_EQ(fresh->Width(), c.wantWidth);
  EXPECT_EQ(fresh->Height(), c.wantHeight);

  ASSERT_TRUE(nav->HandleAllocated());
  nav->SetBounds(0, 50, c.width, c.height);
  drv.Process();
  EXPECT_EQ(nav->Width(), c.wantWidth);
  EXPECT_EQ(nav->Height(), c.wantHeight);
  // The right edge of the last button must meet the navigator's own edge, so the buttons were laid
  // out again for the corrected width and not just the outer size changed.
  EXPECT_EQ(Lefts(nav, QNavAllButtons).back() + Btn(nbUser2)->Width(), nav->Width());
  EXPECT_EQ(Btn(nbFirst)->Height(), nav->Height());
}

// In order: 5 spare pixels dropped, a width below the minimum, a height below the minimum, a
// button width above 20, and nothing asked for at all.
INSTANTIATE_TEST_SUITE_P(Cases, SizeTest,
                         ::testing::Values(SizeCase{245, 25, 240, 25}, SizeCase{100, 25, 240, 25},
                                           SizeCase{240, 10, 240, 18}, SizeCase{263, 30, 252, 30},
                                           SizeCase{0, 0, 240, 18}));

// Puts the navigator at the top of a panel, which then dictates its width. An aligned navigator
// cannot drop spare pixels as a free one does, so they have to be shared out among the buttons.
class AlignedTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    holder = new TPanel(form);
    holder->SetParent(form);
    // Without a bevel the panel's whole width is left to the navigator, so the 243 set below is
    // also the width expected of it.
    holder->SetBevelOuter(bvNone);
    holder->SetBounds(0, 60, 243, 80);
    nav->SetParent(holder);
    nav->SetAlign(alTop);
    drv.Process();
  }
  TPanel* holder = nullptr;
};

// 243 is 10 * 24 with 3 pixels over. The list can be worked out with a counter that starts at 10 /
// 2 = 5 and loses 3 at each button; when it falls below zero, that button gets an extra pixel and
// the counter gains 10. It runs 2, -1, 6, 3, 0, -3 and so on, which widens the buttons at indexes
// 1, 5 and 8.
TEST_F(AlignedTest, TenButtonsSpreadTheRemainderOver243Pixels) {
  nav->SetVisible(QNavDataButtons);
  drv.Process();
  EXPECT_EQ(nav->Width(), 243);
  EXPECT_EQ(nav->ButtonWidth(), 24);
  EXPECT_EQ(Lefts(nav, QNavDataButtons),
            (std::vector<int>{0, 24, 49, 73, 97, 121, 146, 170, 194, 219}));
  EXPECT_EQ(Widths(nav, QNavDataButtons),
            (std::vector<int>{24, 25, 24, 24, 24, 25, 24, 24, 25, 24}));
  for (TQNavBtn b : {nbUser1, nbUser2}) {
    EXPECT_FALSE(Btn(b)->Visible());
    // Hidden buttons are parked one pixel past the right edge, at 243 + 1.
    EXPECT_EQ(Btn(b)->Left(), 244);
  }
}

// Here 5 pixels are left over from 12 * 20. The same counter, starting at 6 and losing 5 a button,
// widens indexes 1, 3, 6, 8 and 10.
TEST_F(AlignedTest, TwelveButtonsAt245) {
  holder->SetWidth(245);
  drv.Process();
  EXPECT_EQ(nav->Width(), 245);
  EXPECT_EQ(Widths(nav, QNavAllButtons),
            (std::vector<int>{20, 21, 20, 21, 20, 20, 21, 20, 21, 20, 21, 20}));
}

// At 100 pixels the minimum of 12 * 20 wins and the navigator is wider than its panel. That must
// not stick: once the panel has room, the width follows it again, and 300 / 12 gives 25 a button.
TEST_F(AlignedTest, ParentNarrowerThanTheButtonsRaisesTheWidthOnce) {
  holder->SetWidth(100);
  drv.Process();
  EXPECT_EQ(nav->Width(), 240);
  EXPECT_EQ(nav->ButtonWidth(), 20);
  holder->SetWidth(300);
  drv.Process();
  EXPECT_EQ(nav->Width(), 300);
  EXPECT_EQ(nav->ButtonWidth(), 25);
}

// No button is left to divide the width by, so this covers the zero count. The size falls back to
// that of a single smallest button, 20 by 18, and the buttons are parked at 21.
TEST_F(NavTest, EmptyButtonSetKeepsAMinimumSizeAndParksEveryButton) {
  nav->SetVisible({});
  nav->SetBounds(10, 10, 5, 5);
  drv.Process();
  EXPECT_EQ(nav->Width(), 20);
  EXPECT_EQ(nav->Height(), 18);
  for (int k = 0; k < QNavButtonCount; ++k) {
    EXPECT_FALSE(Btn(static_cast<TQNavBtn>(k))->Visible());
    EXPECT_EQ(Btn(static_cast<TQNavBtn>(k))->Left(), nav->Width() + 1);
  }
}

TEST_F(NavTest, VisibleButtonsShowsTheSetAndRelaysOut) {
  const TQNavBtnSet some{nbFirst, nbNext, nbPost};
  nav->SetVisible(some);
  drv.Process();
  EXPECT_EQ(nav->VisibleButtons(), some);
  EXPECT_EQ(nav->Width(), 240);  // three buttons of 80
  EXPECT_EQ(Lefts(nav, some), (std::vector<int>{0, 80, 160}));
  // Goes through the hidden buttons too, so one left visible by mistake would fail here although
  // Lefts above does not look at it.
  for (int k = 0; k < QNavButtonCount; ++k)
    EXPECT_EQ(Btn(static_cast<TQNavBtn>(k))->Visible(), some.Contains(static_cast<TQNavBtn>(k)));
}

TEST_F(NavTest, FlatReachesEveryButton) {
  nav->SetFlat(true);
  for (int k = 0; k < QNavButtonCount; ++k) EXPECT_TRUE(Btn(static_cast<TQNavBtn>(k))->Flat());
  nav->SetFlat(false);
  for (int k = 0; k < QNavButtonCount; ++k) EXPECT_FALSE(Btn(static_cast<TQNavBtn>(k))->Flat());
}

TEST_F(NavTest, GlyphsRebuildTheButtonsWithTheirPicturesAndEnabled) {
  auto* table = MakeTable(form);
  nav->SetDataSet(table);
  // Some buttons must be disabled at this point, or finding them all enabled after the rebuild
  // would prove nothing.
  ASSERT_NE(EnabledButtons(nav), QNavAllButtons);
  nav->SetFlat(true);
  // The tag marks the present buttons. A new button starts with 0, which tells a replaced button
  // from one that merely got a new picture.
  for (int k = 0; k < QNavButtonCount; ++k) Btn(static_cast<TQNavBtn>(k))->SetTag(1);

  auto* list = new TImageList(form);
  ASSERT_TRUE(list->ResourceLoad("navigator-glyphs"));
  // Picture k goes to button k, so the list needs one for each button.
  ASSERT_EQ(list->Count(), QNavButtonCount);
  nav->SetImageList(list);
  EXPECT_EQ(nav->Glyphs(), list);
  EXPECT_EQ(EnabledButtons(nav), QNavAllButtons);  // until the next refresh
  // The navigator owns its buttons, so old ones that had not been freed would raise this count
  // above twelve.
  EXPECT_EQ(nav->ComponentCount(), QNavButtonCount);
  for (int k = 0; k < QNavButtonCount; ++k) {
    TQNavButton* b = Btn(static_cast<TQNavBtn>(k));
    EXPECT_EQ(b->Tag(), 0) << "a new button";
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->NumGlyphs(), 1);
    TBitmap want;
    list->GetBitmap(k, &want);
    ASSERT_EQ(b->Glyph()->Width(), 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(b->Glyph()->ScanLine(y)[x], want.ScanLine(y)[x]) << k << " " << x << "," << y;
  }
  // The rebuild has to restore the style of each kind of button as well; this one lets nbNext
  // repeat while it is held down.
  EXPECT_TRUE(Btn(nbNext)->NavStyle().Contains(nsAllowTimer));
  EXPECT_EQ(Btn(nbFirst)->BoundsRect(), Bounds(0, 0, 20, 25));
  // Computes the enabled state afresh. The table stands on the first of five records and is not
  // being edited, so moving back, posting and cancelling are off.
  nav->ActiveChanged();
  EXPECT_EQ(EnabledButtons(nav), AllBut({nbFirst, nbPrior, nbPost, nbCancel}));
}

TEST_F(NavTest, GlyphsShowOnTheButtonsOnTheirTransparentBackground) {
  auto* list = new TImageList(form);
  ASSERT_TRUE(list->ResourceLoad("navigator-glyphs"));
  // Taken before the list is set, as the reference for the background pixel checked at the end.
  const TColor face = PixelAt(Btn(nbInsert), 10, 12);
  nav->SetImageList(list);
  int ink = 0;
  // These are pixels the form painted, not those of the glyph's bitmap, so the test covers the
  // drawing and its transparency.
  for (TColor c : Pixels(Btn(nbInsert))) {
    EXPECT_NE(c, clOlive) << "the strip's background is transparent";
    if (c == clBlack) ++ink;
  }
  EXPECT_GT(ink, 20);  // the plus sign
  EXPECT_EQ(PixelAt(Btn(nbInsert), 4, 4), face);
}

// A blank line and a missing line both leave the button's hint alone: nbPrior has the blank second
// line, nbLast has no line, and both keep "old".
TEST_F(NavTest, HintsGoToTheButtonsOfTheirLines) {
  for (int k = 0; k < QNavButtonCount; ++k) Btn(static_cast<TQNavBtn>(k))->SetHint("old");
  TStringList lines;
  lines.Add("Go to the first");
  lines.Add("");
  lines.Add("Go to the next");
  nav->SetHints(&lines);
  EXPECT_EQ(nav->Hints()->Count(), 3);
  EXPECT_EQ(Btn(nbFirst)->Hint(), "Go to the first");
  EXPECT_EQ(Btn(nbPrior)->Hint(), "old");
  EXPECT_EQ(Btn(nbNext)->Hint(), "Go to the next");
  EXPECT_EQ(Btn(nbLast)->Hint(), "old");

  // Editing the list applies it at once; lines past the twelfth are ignored.
  nav->Hints()->Clear();
  // The lines run from h0 to h13. Button 11, nbUser2, takes h11, and h12 and h13 have no button to
  // go to.
  for (int k = 0; k < 14; ++k) nav->Hints()->Add("h" + std::to_string(k));
  EXPECT_EQ(Btn(nbUser2)->Hint(), "h11");
  EXPECT_FALSE(Btn(nbUser2)->ShowHint());
}

// SetImageList is the call that replaces buttons, so hints must come from the navigator's own list
// and not from the buttons that go.
TEST_F(NavTest, RebuiltButtonsKeepTheHints) {
  nav->Hints()->Add("First");
  nav->SetImageList(nullptr);
  EXPECT_EQ(Btn(nbFirst)->Hint(), "First");
  EXPECT_EQ(Btn(nbPrior)->Hint(), "");
}

// ---- Focus and keys ----

class KeysTest : public NavTest {
 protected:
  // The log is attached last, so it starts out without events from the setup. A failed ASSERT here
  // keeps the test body from running without the focus.
  void SetUp() override {
    NavTest::SetUp();
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 100, 100, 21);
    nav->SetTabStop(true);
    nav->SetFocus();
    drv.Process();
    ASSERT_TRUE(nav->Focused());
    LogEvents();
  }
  // Presses the key `times` times and returns the focused button.
  TQNavBtn Press(Word key, int times = 1) {
    // The focus carries over from one call to the next, so each expectation in a test starts from
    // the button the previous one ended on.
    for (int i = 0; i < times; ++i) drv.KeyPress(key);
    return nav->FocusedButton();
  }
  TEdit* other = nullptr;
};

// By index the focus goes 0, 2, 3, then stops at 11 despite 20 presses, and three steps back give
// 8, nbCancel. The empty log shows that moving the focus clicks nothing.
TEST_F(KeysTest, ArrowsMoveTheFocusedButtonAndStayInTheNavigator) {
  EXPECT_EQ(Press(VK_LEFT), nbFirst);
  EXPECT_EQ(Press(VK_RIGHT, 2), nbNext);
  EXPECT_EQ(Press(VK_RIGHT), nbLast);
  EXPECT_EQ(Press(VK_RIGHT, 20), nbUser2);
  EXPECT_EQ(Press(VK_LEFT, 3), nbCancel);
  EXPECT_TRUE(nav->Focused());
  EXPECT_TRUE(log.empty());
}

// With indexes 3 and 4 hidden, one press goes from 2 straight to 5, and one press comes back.
TEST_F(KeysTest, ArrowsSkipHiddenButtons) {
  nav->SetVisible(AllBut({nbLast, nbInsert}));
  Press(VK_RIGHT, 2);
  ASSERT_EQ(nav->FocusedButton(), nbNext);
  EXPECT_EQ(Press(VK_RIGHT), nbDelete);
  EXPECT_EQ(Press(VK_LEFT), nbNext);
}

TEST_F(KeysTest, WithNoShownButtonBeyondTheFocusStays) {
  // Hiding the focused nbFirst moves the focus to the first shown button (it used to stay on
  // the hidden one, which showed no rectangle and which Space clicked).
  nav->SetVisible(TQNavBtnSet{nbPrior, nbNext, nbLast});
  ASSERT_EQ(nav->FocusedButton(), nbPrior);
  EXPECT_EQ(Press(VK_LEFT), nbPrior);     // nbFirst is hidden
  EXPECT_EQ(Press(VK_RIGHT, 5), nbLast);  // nothing shown past nbLast
  // Space acts on the shown button that has the focus.
  drv.KeyPress(VK_SPACE);
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbLast", "click:nbLast"}));
}

// VisibleButtons that leave out the focused button (nbFirst on a new navigator): tabbing in
// focuses the first shown button, frames it, and Space acts on it. The focus used to stay on
// the hidden nbFirst: no rectangle anywhere, and Space jumped to the first record.
class HiddenFocusTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 100, 100, 21);
    // With the edit at 0 and the navigator at 1, a single Tab from the edit enters the navigator.
    other->SetTabOrder(0);
    nav->SetTabOrder(1);
    nav->SetTabStop(true);
    table = MakeTable(form);
    nav->SetDataSet(table);
    table->MoveBy(2);  // the third of five records: every move is possible
    nav->ActiveChanged();
    other->SetFocus();
    drv.Process();
    LogEvents();
  }
  TEdit* other = nullptr;
  TSQLiteTable* table = nullptr;
};

TEST_F(HiddenFocusTest, TabbingInFocusesAndFramesTheFirstShownButton) {
  struct Case {
    const char* Name;
    TQNavBtnSet Shown;
    TQNavBtn Focused;
    // Counted from record 3, where each round starts: prior gives 2, next 4 and last 5.
    int RecNoAfterSpace;
  };
  const Case cases[] = {
      {"prior, next, last", TQNavBtnSet{nbPrior, nbNext, nbLast}, nbPrior, 2},
      {"next, last", TQNavBtnSet{nbNext, nbLast}, nbNext, 4},
      {"last only", TQNavBtnSet{nbLast}, nbLast, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Space moved the table in the round before, so each round goes back to record 3 and refreshes
    // the buttons before it changes the set.
    table->First();
    table->MoveBy(2);
    nav->ActiveChanged();
    nav->SetVisible(c.Shown);
    other->SetFocus();
    drv.Process();
    // Sampled after SetVisible, since the width of the button depends on how many are shown, and
    // while the edit has the focus. The focus rectangle is then what differs after Tab.
    const auto plain = Pixels(Btn(c.Focused));
    log.clear();
    drv.KeyPress(VK_TAB);
    ASSERT_TRUE(nav->Focused());
    EXPECT_EQ(nav->FocusedButton(), c.Focused);
    EXPECT_NE(Pixels(Btn(c.Focused)), plain) << "the focus rectangle shows on the button";
    drv.KeyPress(VK_SPACE);
    const std::string name = kButtonNames[c.Focused];
    EXPECT_EQ(log, (std::vector<std::string>{"before:" + name, "click:" + name}));
    EXPECT_EQ(table->RecNo(), c.RecNoAfterSpace);
  }
}

// Hiding the focused button while the navigator has the focus moves the focus too.
TEST_F(HiddenFocusTest, HidingTheFocusedButtonMovesTheFocusToAShownOne) {
  drv.KeyPress(VK_TAB);
  ASSERT_EQ(nav->FocusedButton(), nbFirst);
  drv.KeyPress(VK_RIGHT);
  drv.KeyPress(VK_RIGHT);
  ASSERT_EQ(nav->FocusedButton(), nbNext);
  nav->SetVisible(AllBut({nbFirst, nbPrior, nbNext}));
  EXPECT_EQ(nav->FocusedButton(), nbLast);
  drv.KeyPress(VK_SPACE);
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbLast", "click:nbLast"}));
}

// With nothing shown there is no button for the keys to act on.
TEST_F(HiddenFocusTest, NoKeyActsWhenNoButtonIsShown) {
  nav->SetVisible({});
  drv.KeyPress(VK_TAB);
  ASSERT_TRUE(nav->Focused());
  for (Word key : {VK_SPACE, VK_RIGHT, VK_SPACE, VK_LEFT, VK_SPACE}) drv.KeyPress(key);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(table->RecNo(), 3);
}

// A disabled button must not raise even OnBeforeAction, so the log stays empty the second time.
TEST_F(KeysTest, SpaceClicksTheFocusedButtonWhenEnabled) {
  Press(VK_RIGHT, 2);
  drv.KeyPress(VK_SPACE);
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbNext", "click:nbNext"}));
  log.clear();
  Btn(nbNext)->SetEnabled(false);
  drv.KeyPress(VK_SPACE);
  EXPECT_TRUE(log.empty());
}

// The mouse and the keys share one focused button: after a click on index 9 the right arrow
// continues to 10.
TEST_F(KeysTest, ThePressedButtonBecomesTheFocusedOne) {
  drv.Click(Btn(nbRefresh));
  EXPECT_EQ(nav->FocusedButton(), nbRefresh);
  EXPECT_EQ(Press(VK_RIGHT), nbUser1);
}

// Tab is not used to step through the buttons; it goes to the next control, here the edit.
TEST_F(KeysTest, TabLeavesTheNavigator) {
  drv.KeyPress(VK_TAB);
  EXPECT_TRUE(other->Focused());
}

// ---- Published properties ----

TEST(NavigatorTypeInfo, PublishesItsPropertiesInDeclarationOrder) {
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(ClassInfoOf<TQNavigator>())) names.push_back(p->Name);
  const std::vector<std::string> want = {
      "Name",           "Tag",           "Left",       "Top",         "Width",
      "Height",         "Cursor",        "Hint",       "HelpContext", "Align",
      "ConfirmDelete",  "Ctl3D",         "DataSet",    "DragCursor",  "DragMode",
      "Enabled",        "Flat",          "FollowDataSet",
      "Glyphs",         "Hints",         "OnBeforeAction",
      "OnClick",        "OnDblClick",    "OnDragDrop", "OnDragOver",  "OnEndDrag",
      "OnEnter",        "OnExit",        "OnResize",   "OnStartDrag", "ParentCtl3D",
      "ParentShowHint", "PopupMenu",     "ShowHint",   "TabOrder",    "TabStop",
      "Visible",        "VisibleButtons"};
  EXPECT_EQ(names, want);
  const TPropInfo* vb = GetPropInfo(ClassInfoOf<TQNavigator>(), "VisibleButtons");
  ASSERT_NE(vb, nullptr);
  EXPECT_EQ(vb->PropType->Kind, tkSet);
  EXPECT_EQ(vb->PropType->Size, 2);
  EXPECT_EQ(vb->Default, 4095);
  const TPropInfo* ds = GetPropInfo(ClassInfoOf<TQNavigator>(), "DataSet");
  ASSERT_NE(ds, nullptr);
  EXPECT_TRUE(ds->PropType->IsComponent);
  EXPECT_EQ(GetPropInfo(ClassInfoOf<TQNavigator>(), "OnClick")->PropType->MethodId,
            &typeid(TQNavBtnClick));
}

}  // namespace
}  // namespace navtest
