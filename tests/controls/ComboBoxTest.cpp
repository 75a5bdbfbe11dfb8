// The combo box: the change rule, the drop-down list, keys and the edit-selection messages.
#include "Fixtures.h"

using namespace vcl;
using namespace stdtest;

namespace {

// Records the order of the combo box's own notifications. Each override logs before it calls the
// inherited method, so an entry made by an event handler, such as "click", follows the
// notification that raised it. "change" also stores the text as it stood at that moment.
class TLoggingCombo : public TComboBox {
 public:
  using TComboBox::TComboBox;
  std::vector<String> Log;
  // Kept apart from Log, so that key presses do not get into the expected event sequences.
  std::vector<Word> Keys;

 protected:
  void Change() override {
    Log.push_back("change " + Text());
    TComboBox::Change();
  }
  void DropDown() override {
    Log.push_back("dropdown");
    TComboBox::DropDown();
  }
  void CloseUp() override {
    Log.push_back("closeup");
    TComboBox::CloseUp();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    Keys.push_back(Key);
    TComboBox::KeyDown(Key, Shift);
  }
};

class ComboBoxTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    combo = Make<TLoggingCombo>(10, 10, 150, 21);
    // "Apple" and "apricot" share their first two letters in different case, which the tests use
    // to check caseless matching and the choice of the first match.
    for (const char* s : {"Apple", "apricot", "Banana", "Cherry"}) combo->Items()->Add(s);
    combo->OnClick =
        TNotifyEvent::FromFunction([this](TObject*) { combo->Log.push_back("click"); });
    combo->SetFocus();
    drv.Process();
    // Whatever creating and focusing the control has logged is dropped, so each test sees only its
    // own events.
    combo->Log.clear();
  }
  TLoggingCombo* combo = nullptr;
};

TEST_F(ComboBoxTest, ProgrammaticTextAndItemIndexRaiseNoChange) {
  combo->SetText("Hello");
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->SelLength(), 6);  // the item's text is selected
  combo->SetItemIndex(-1);
  EXPECT_EQ(combo->Text(), "");
  // Neither "change" nor "click" may appear: both belong to the user's actions.
  EXPECT_TRUE(combo->Log.empty());
}

TEST_F(ComboBoxTest, UserEditsRaiseChange) {
  drv.TypeText("ap");
  drv.KeyPress(VK_BACK);
  EXPECT_EQ(combo->Text(), "a");
  EXPECT_EQ(combo->Log, (std::vector<String>{"change a", "change ap", "change a"}));
  EXPECT_EQ(combo->ItemIndex(), -1);  // typing does not select
}

TEST_F(ComboBoxTest, ArrowKeysPickAnItem) {
  drv.KeyPress(VK_DOWN);
  // From no selection (-1) the first Down goes to item 0.
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Apple");
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(combo->Text(), "apricot");
  drv.KeyPress(VK_UP);
  // Each arrow key gives "click" first and then "change", and the new item's text is already in
  // place when "change" is logged.
  EXPECT_EQ(combo->Log, (std::vector<String>{"click", "change Apple", "click", "change apricot",
                                             "click", "change Apple"}));
  // KeyDown sees each key before the combo box acts on it.
  EXPECT_EQ(combo->Keys, (std::vector<Word>{VK_DOWN, VK_DOWN, VK_UP}));
}

TEST_F(ComboBoxTest, DropDownAndPickByClick) {
  drv.KeyPress(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  TComboListBox* list = combo->ListBox();
  EXPECT_TRUE(list->Visible());
  // The list is a child of the form, not of the combo box, so it can extend beyond the combo box's
  // bounds. Its Top is thus in the same coordinates as the combo box's.
  EXPECT_EQ(list->Parent(), form);
  EXPECT_EQ(list->Top(), combo->Top() + combo->Height());
  EXPECT_EQ(list->Width(), combo->Width());
  EXPECT_EQ(list->ClientHeight(), 4 * list->ItemHeight());
  EXPECT_EQ(combo->Log, (std::vector<String>{"dropdown"}));
  // A click on the third row picks it and closes the list; the focus stays.
  drv.Click(list, 10, 2 * list->ItemHeight() + 2);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_TRUE(combo->Focused());
  // The list closes before the pick is announced, so handlers of the click and the change find it
  // already closed.
  EXPECT_EQ(combo->Log, (std::vector<String>{"dropdown", "closeup", "click", "change Banana"}));
}

TEST_F(ComboBoxTest, DroppedListHighlightFollowsTypingAndItemChanges) {
  drv.KeyPress(VK_F4);
  ASSERT_TRUE(combo->DroppedDown());
  TComboListBox* list = combo->ListBox();
  drv.TypeText("a");
  EXPECT_EQ(list->ItemIndex(), 0);  // Apple: the first caseless match
  drv.TypeText("p");
  EXPECT_EQ(list->ItemIndex(), 0);
  drv.TypeText("r");
  // "apr" no longer fits Apple, so the highlight moves on to index 1.
  EXPECT_EQ(list->ItemIndex(), 1);  // apricot
  // An item inserted before the last match is found by the next keystroke.
  combo->Items()->Insert(0, "APRIL");
  drv.TypeText("i");
  // The insertion has pushed apricot to index 2. For "apri" the new item at 0 must win, so the
  // search may not simply continue from the earlier match.
  EXPECT_EQ(list->ItemIndex(), 0);
  // Going back to a shorter text searches from the top again.
  drv.KeyPress(VK_BACK);
  drv.KeyPress(VK_BACK);
  drv.KeyPress(VK_BACK);
  // Three backspaces have cut "apri" down to "a", so this letter makes "ab", which no item begins
  // with.
  drv.TypeText("b");
  EXPECT_EQ(combo->Text(), "ab");
  drv.KeyPress(VK_BACK);
  drv.KeyPress(VK_BACK);
  drv.TypeText("c");
  // Cherry was item 3 until APRIL was inserted in front.
  EXPECT_EQ(list->ItemIndex(), 4);  // Cherry
}

TEST_F(ComboBoxTest, ButtonClickTogglesAndEscapeClosesWithoutPick) {
  TRect b = combo->ButtonRect();
  drv.Click(combo, b.Left + 3, b.Top + 3);
  EXPECT_TRUE(combo->DroppedDown());
  drv.KeyPress(VK_DOWN);  // the highlight and the text follow while dropped down
  EXPECT_EQ(combo->ListBox()->ItemIndex(), 0);
  drv.KeyPress(VK_ESCAPE);
  EXPECT_FALSE(combo->DroppedDown());
  drv.KeyPress(VK_DOWN, {ssAlt});
  EXPECT_TRUE(combo->DroppedDown());
  // Escape closed the list but kept Apple as the current item, so a single Down from there reaches
  // apricot.
  drv.KeyPress(VK_DOWN);
  drv.KeyPress(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "apricot");
  // Leaving the control closes the list.
  drv.KeyPress(VK_F4);
  auto* other = Make<TEdit>(200, 10, 80, 21);
  other->SetFocus();
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(ComboBoxTest, EditSelectionMessages) {
  combo->SetText("Apple tree");
  // Low word the start, high word the end.
  SendMessage(combo->Handle(), CB_SETEDITSEL, 0, MakeLParam(2, 10));
  // Start 2 and end 10 give a length of 10 - 2 = 8; the end position itself is not included.
  EXPECT_EQ(combo->SelStart(), 2);
  EXPECT_EQ(combo->SelLength(), 8);
  EXPECT_EQ(combo->SelText(), "ple tree");
  SendMessage(combo->Handle(), CB_SETEDITSEL, 0, MakeLParam(5, 5));
  EXPECT_EQ(combo->SelLength(), 0);
  EXPECT_EQ(combo->SelStart(), 5);
  LRESULT r = SendMessage(combo->Handle(), CB_GETEDITSEL);
  EXPECT_EQ(r, MakeLong(5, 5));
  // Typing shows where the caret really is: after the fifth character, with nothing selected that
  // the X would replace.
  drv.TypeText("X");
  EXPECT_EQ(combo->Text(), "AppleX tree");
  EXPECT_EQ(SendMessage(combo->Handle(), CB_GETDROPPEDSTATE), 0);
  SendMessage(combo->Handle(), CB_SHOWDROPDOWN, 1);
  EXPECT_EQ(SendMessage(combo->Handle(), CB_GETDROPPEDSTATE), 1);
  // A start index of -1 searches from the first item. The match is by prefix and ignores case, so
  // "ban" finds Banana at 2.
  EXPECT_EQ(SendMessage(combo->Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("ban")),
            2);
}

TEST_F(ComboBoxTest, DropDownListStyleSelectsByTypingAndText) {
  combo->SetStyle(csDropDownList);
  combo->SetText("cherry");
  EXPECT_EQ(combo->ItemIndex(), 3);
  // The text takes the item's own spelling, not the one passed in. A text that matches no item
  // clears the selection.
  EXPECT_EQ(combo->Text(), "Cherry");
  combo->SetText("nothing");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->Log.clear();
  // With no edit field in this style, a letter picks an item that begins with it and counts as a
  // user's choice, with both events.
  drv.TypeText("b");
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_EQ(combo->Log, (std::vector<String>{"click", "change Banana"}));
}

TEST_F(ComboBoxTest, ListOpensAboveWhenThereIsNoRoomBelow) {
  // This leaves 5 pixels under the combo box, too few for the list.
  combo->SetTop(form->ClientHeight() - combo->Height() - 5);
  drv.KeyPress(VK_F4);
  TComboListBox* list = combo->ListBox();
  EXPECT_EQ(list->Top() + list->Height(), combo->Top());
}

}  // namespace

namespace {

// The open list hangs on the form while the combo box also refers to it, so either may be
// destroyed first. The test has to get through both orders without touching a deleted list.
TEST(ComboBoxLifetime, FormOrComboGoesFirstWhileDroppedDown) {
  backend::TestDriver drv;
  for (bool formFirst : {true, false}) {
    auto* form = new TForm(Application);
    form->SetBounds(0, 0, 300, 200);
    form->Show();
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->Items()->Add("a");
    combo->SetFocus();
    combo->SetDroppedDown(true);
    drv.Process();
    ASSERT_TRUE(combo->ListBox()->Visible());
    if (formFirst) {
      delete form;  // deletes the list with the other children, then the combo box
    } else {
      delete combo;  // takes its list along
      // Lets pending events run while the form still exists without its combo box and list.
      drv.Process();
      delete form;
    }
  }
}

TEST(ComboBoxLifetime, SimpleStyleShowsItsListBelowTheEdit) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(csSimple);
  combo->SetBounds(10, 10, 120, 100);
  for (const char* s : {"one", "two", "three"}) combo->Items()->Add(s);
  drv.Process();
  TComboListBox* list = combo->ListBox();
  // In this style the list is a permanent part of the combo box and so its child, unlike the
  // drop-down list, whose parent is the form.
  EXPECT_EQ(list->Parent(), combo);
  EXPECT_TRUE(list->Visible());
  EXPECT_EQ(list->Top(), combo->EditRect().Bottom + 2);
  int changes = 0;
  combo->OnChange = TNotifyEvent::FromFunction([&](TObject*) { ++changes; });
  // One row height plus 2 pixels falls in the second row, "two".
  drv.Click(list, 5, list->ItemHeight() + 2);
  EXPECT_EQ(combo->Text(), "two");
  EXPECT_EQ(changes, 1);
  // The list stays visible, yet it never counts as dropped down in this style.
  EXPECT_FALSE(combo->DroppedDown());
  delete form;
}

}  // namespace

// The edit part is an edit field inside the combo box; the combo box keeps the focus, the
// clicks and the tab stop.
TEST_F(ComboBoxTest, TheEditPartIsAChildEditThatLeavesFocusAndClicksToTheComboBox) {
  TComboEdit* part = combo->EditPart();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Parent(), combo);
  EXPECT_TRUE(part->Visible());
  EXPECT_FALSE(part->CanFocus());
  auto* next = Make<TEdit>(10, 60, 100, 21);
  drv.TypeText("Pear tree");
  EXPECT_EQ(part->Text(), "Pear tree");
  EXPECT_TRUE(part->Focused());  // shows the caret while the combo box has the focus
  // A click in the edit part places the caret and leaves the focus with the combo box.
  next->SetFocus();
  drv.Process();
  EXPECT_FALSE(part->Focused());
  const TPoint inPart = part->ClientToScreen(part->PointFromPos(4));
  const TPoint at = combo->ScreenToClient(inPart);
  drv.Click(combo, at.X, at.Y + 2);
  EXPECT_EQ(GetFocus(), combo->Handle());
  EXPECT_EQ(combo->SelStart(), 4);
  EXPECT_EQ(combo->SelLength(), 0);
  // Tab goes on past the combo box, not into its part.
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(GetFocus(), next->Handle());
  // A list-only combo box shows no edit part.
  combo->SetStyle(csDropDownList);
  EXPECT_FALSE(part->Visible());
}
