// The auto-completing combo box driven through key and mouse input on the headless backend.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "runtime/QomboBox.h"
#include "vcl/backend/TestDriver.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace {

using namespace vcl;
using ombrix::TOnComplete;
using ombrix::TQomboBox;

struct CompleteCall {
  Word Key;
  String CompleteWith;
};

class QomboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    first = new TEdit(form);
    first->SetParent(form);
    first->SetBounds(10, 10, 120, 21);
    combo = new TQomboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 50, 150, 21);
    for (const char* s : {"Apple", "apricot", "Banana"}) combo->Items()->Add(s);
    combo->OnChange = TNotifyEvent::FromFunction([this](TObject*) { ++changes; });
    combo->OnComplete = TOnComplete::FromFunction(
        [this](TObject* sender, Word key, String& completeWith, bool& doComplete) {
          EXPECT_EQ(sender, combo);
          EXPECT_TRUE(doComplete);
          calls.push_back({key, completeWith});
          if (handler) handler(completeWith, doComplete);
        });
    form->Show();
    first->SetFocus();
  }

  // Moves the focus from the edit into the combo box with Tab, as a user does.
  void Enter() {
    drv.KeyPress(VK_TAB);
    ASSERT_TRUE(combo->Focused());
  }

  void ExpectEdit(const String& text, int selStart, int selLength) {
    EXPECT_EQ(combo->Text(), text);
    EXPECT_EQ(combo->SelStart(), selStart);
    EXPECT_EQ(combo->SelLength(), selLength);
  }

  backend::TestDriver drv;
  TForm* form = nullptr;
  TEdit* first = nullptr;
  TQomboBox* combo = nullptr;
  int changes = 0;
  std::vector<CompleteCall> calls;
  std::function<void(String&, bool&)> handler;
};

TEST_F(QomboBoxTest, TypingCompletesWithTheFirstMatchAndSelectsTheUntypedRest) {
  Enter();
  drv.TypeText("ap");
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Apple", 2, 3);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Key, 65);  // 'a' proposed Apple already
  EXPECT_EQ(calls[1].Key, 80);
  EXPECT_EQ(calls[1].CompleteWith, "Apple");
  EXPECT_GE(changes, 2);
}

struct TypingCase {
  const char* Typed;
  int ItemIndex;
  const char* Text;
  int SelStart;
  int SelLength;
};

class QomboBoxTypingTest : public QomboBoxTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(QomboBoxTypingTest, ShowsTheCompletion) {
  const TypingCase& c = GetParam();
  Enter();
  drv.TypeText(c.Typed);
  EXPECT_EQ(combo->ItemIndex(), c.ItemIndex);
  ExpectEdit(c.Text, c.SelStart, c.SelLength);
}

INSTANTIATE_TEST_SUITE_P(Walk, QomboBoxTypingTest,
                         ::testing::Values(TypingCase{"apr", 1, "apricot", 3, 4},
                                           // the typed part takes the item's capitals
                                           TypingCase{"AP", 0, "Apple", 2, 3},
                                           TypingCase{"aPR", 1, "apricot", 3, 4},
                                           TypingCase{"b", 2, "Banana", 1, 5},
                                           // a whole item typed leaves the caret at its end
                                           TypingCase{"banana", 2, "Banana", 6, 0},
                                           // no item begins so: nothing selected, the text as typed
                                           TypingCase{"Cherry", -1, "Cherry", 6, 0},
                                           TypingCase{"apx", 0, "Apx", 3, 0}));

TEST_F(QomboBoxTest, BackspaceAndDeleteOnlyMoveTheListSelection) {
  for (Word key : {VK_BACK, VK_DELETE}) {
    SCOPED_TRACE(key);
    combo->SetText("");
    Enter();
    drv.TypeText("ap");
    ASSERT_EQ(combo->Text(), "Apple");
    calls.clear();
    drv.KeyPress(key);  // removes the selected proposal 'ple'
    EXPECT_EQ(combo->ItemIndex(), 0);
    ExpectEdit("Ap", 2, 0);
    EXPECT_TRUE(calls.empty());
    first->SetFocus();
  }
}

TEST_F(QomboBoxTest, BackspaceThatEmptiesTheTextSelectsTheFirstItem) {
  Enter();
  drv.TypeText("a");
  ASSERT_EQ(combo->Text(), "Apple");
  drv.KeyPress(VK_BACK);
  ExpectEdit("A", 1, 0);  // the capital the completion brought stays
  drv.KeyPress(VK_BACK);
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("", 0, 0);
}

TEST_F(QomboBoxTest, MinLengthCompleteCountsTheWholeText) {
  combo->SetMinLength(3);
  Enter();
  drv.TypeText("ap");
  EXPECT_EQ(combo->ItemIndex(), -1);
  ExpectEdit("ap", 2, 0);
  EXPECT_TRUE(calls.empty());
  drv.TypeText("p");
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Apple", 3, 2);
}

TEST_F(QomboBoxTest, HandlerMayChangeTheCompletion) {
  handler = [](String& completeWith, bool&) { completeWith = "Apple tree"; };
  Enter();
  drv.TypeText("ap");
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Apple tree", 2, 8);
}

TEST_F(QomboBoxTest, HandlerMayRefuseTheCompletion) {
  Enter();
  drv.TypeText("a");
  handler = [](String& completeWith, bool& doComplete) {
    completeWith = "Apple tree";
    doComplete = false;
  };
  drv.TypeText("p");
  ASSERT_EQ(calls.size(), 2u);
  // The match stays selected in the list, and the edit field keeps what was typed, neither
  // the handler's text nor the whole item: selecting the item used to leave all of 'Apple'
  // selected in the field, so that the next character replaced it.
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Ap", 2, 0);
}

// With every completion refused, the user types on as in a plain combo box.
TEST_F(QomboBoxTest, TypingGoesOnAfterARefusal) {
  handler = [](String&, bool& doComplete) { doComplete = false; };
  Enter();
  struct Step {
    const char* Typed;
    const char* Text;
    int Item;
  };
  for (const Step& s : {Step{"b", "b", 2}, Step{"a", "ba", 2}, Step{"x", "bax", 2}}) {
    SCOPED_TRACE(s.Text);
    drv.TypeText(s.Typed);
    EXPECT_EQ(combo->ItemIndex(), s.Item);
    ExpectEdit(s.Text, static_cast<int>(strlen(s.Text)), 0);
  }
  EXPECT_EQ(calls.size(), 2u) << "'bax' matches nothing";
}

TEST_F(QomboBoxTest, TheKeyIsTheOneOnKeyDownLeft) {
  combo->OnKeyDown = TKeyEvent::FromFunction([](TObject*, Word& Key, TShiftState) {
    if (Key == 'P') Key = VK_F9;
  });
  Enter();
  drv.TypeText("ap");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Key, VK_F9);
  ExpectEdit("Apple", 2, 3);
}

// Opening the list may change the text; a key puts back the text it found.
TEST_F(QomboBoxTest, AKeyThatOpensTheListKeepsTheText) {
  combo->OnDropDown = TNotifyEvent::FromFunction([this](TObject*) { combo->SetText("Dropped"); });
  combo->SetText("Pear");
  Enter();
  EXPECT_EQ(combo->Text(), "Pear");
  drv.KeyPress(VK_ESCAPE);
  ASSERT_FALSE(combo->DroppedDown());
  drv.KeyPress(VK_RIGHT);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "Pear");
}

TEST_F(QomboBoxTest, CompleteOffRaisesOnlyOnChange) {
  combo->SetComplete(false);
  Enter();
  drv.TypeText("ap");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(combo->ItemIndex(), -1);
  ExpectEdit("ap", 2, 0);
}

TEST_F(QomboBoxTest, CuttingTheWholeTextCompletesTheEmptyText) {
  Enter();
  drv.TypeText("ap");
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_END, {ssShift});
  ASSERT_EQ(combo->SelLength(), 5);
  calls.clear();
  drv.KeyPress('X', {ssCtrl});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, 'X');
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Apple", 0, 5);
}

TEST_F(QomboBoxTest, EscapeRestoresTheTextFromFocusEntry) {
  combo->SetText("Pear");
  Enter();
  drv.TypeText("ap");
  ASSERT_EQ(combo->Text(), "Apple");
  drv.KeyPress(VK_ESCAPE);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_FALSE(combo->DroppedDown());
  ExpectEdit("Pear", 4, 0);
}

TEST_F(QomboBoxTest, EnterClosesTheListAndCompletesWithKey13) {
  Enter();
  combo->SetText("apple");
  const int before = changes;
  drv.KeyPress(VK_RETURN);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_GT(changes, before);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().Key, VK_RETURN);
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("Apple", 5, 0);
}

TEST_F(QomboBoxTest, TheListDropsOnEntryAndAtKeysOtherThanTabEnterAndEscape) {
  Enter();
  EXPECT_TRUE(combo->DroppedDown());
  drv.KeyPress(VK_ESCAPE);
  ASSERT_FALSE(combo->DroppedDown());
  drv.KeyPress(VK_RIGHT);
  EXPECT_TRUE(combo->DroppedDown());
  drv.KeyPress(VK_RETURN);
  ASSERT_FALSE(combo->DroppedDown());
  drv.KeyPress(VK_SHIFT);
  EXPECT_TRUE(combo->DroppedDown());
  drv.KeyPress(VK_ESCAPE);
  drv.TypeText("b");
  EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(QomboBoxTest, FocusEntryReplacesWhatOnEnterWrote) {
  combo->SetText("Pear");
  combo->OnEnter = TNotifyEvent::FromFunction([this](TObject*) { combo->SetText("Plum"); });
  Enter();
  EXPECT_EQ(combo->Text(), "Pear");
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(combo->DroppedDown());
}

TEST_F(QomboBoxTest, LettersOutsideAToZMatchOnlyThemselves) {
  combo->Items()->Clear();
  combo->Items()->Add(
      "\xC9"
      "cole");  // École
  combo->Items()->Add("Apple");
  Enter();
  drv.TypeText("\xE9");  // é
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "\xE9");
  // A character that no key types leaves the last key as it was; select the text with
  // keys so that the next character is judged by a key other than Backspace.
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_END, {ssShift});
  drv.TypeText("\xC9");
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit(
      "\xC9"
      "cole",
      1, 4);
}

// The list's highlight follows a letter by the code page's case (\xE9 to the \xC9 item), but
// the completion takes the first item that begins with the letter itself.
TEST_F(QomboBoxTest, CompletionIsNotTheHighlightsCaselessMatch) {
  combo->Items()->Clear();
  for (const char* s : {"\xC9t\xE9", "\xE9t\xE9", "Apple"}) combo->Items()->Add(s);
  Enter();
  drv.KeyPress(VK_END);  // a last key other than Tab
  drv.TypeText("\xE9");
  EXPECT_EQ(combo->ItemIndex(), 1);
  ExpectEdit("\xE9t\xE9", 1, 2);
  combo->SetText("");
  drv.KeyPress(VK_END);
  drv.TypeText("\xC9");  // matches itself first, at item 0
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit("\xC9t\xE9", 1, 2);
}

// After Tab or Escape a pick with the mouse is not completed until another key goes down.
class QomboBoxMousePickTest : public QomboBoxTest {
 protected:
  // Opens the list with its button unless a key opened it, and clicks item Index.
  void PickWithMouse(int Index) {
    if (!combo->DroppedDown()) {
      const TRect button = combo->ButtonRect();
      drv.Click(combo, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
    }
    ASSERT_TRUE(combo->DroppedDown());
    TComboListBox* list = combo->ListBox();
    const TRect row = list->ItemRect(Index);
    drv.Click(list, row.Left + 5, (row.Top + row.Bottom) / 2);
    ASSERT_FALSE(combo->DroppedDown());
  }
};

TEST_F(QomboBoxMousePickTest, EscapeSuppressesCompletionOfALaterPick) {
  Enter();
  drv.KeyPress(VK_ESCAPE);
  handler = [](String& completeWith, bool&) { completeWith += " (completed)"; };
  calls.clear();
  PickWithMouse(1);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "apricot");
  EXPECT_TRUE(calls.empty());

  // Once a key went down, a pick is completed again.
  drv.KeyPress(VK_RIGHT);
  PickWithMouse(2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, VK_RIGHT);
  EXPECT_EQ(combo->Text(), "Banana (completed)");
}

// Tab reaches the control with Ctrl held; without it the form moves the focus on.
TEST_F(QomboBoxMousePickTest, TabSuppressesCompletionOfALaterPick) {
  Enter();
  drv.TypeText("b");
  ASSERT_EQ(combo->Text(), "Banana");
  drv.KeyPress(VK_TAB, {ssCtrl});
  EXPECT_TRUE(combo->Focused());
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "Banana");
  handler = [](String& completeWith, bool&) { completeWith += " (completed)"; };
  calls.clear();
  PickWithMouse(0);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Apple");
  EXPECT_TRUE(calls.empty());
}

TEST_F(QomboBoxMousePickTest, APickAfterALetterIsCompleted) {
  Enter();
  drv.TypeText("b");
  drv.KeyPress(VK_ESCAPE);
  drv.TypeText("x");
  handler = [](String& completeWith, bool&) { completeWith += " (completed)"; };
  calls.clear();
  PickWithMouse(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, 'X');
  EXPECT_EQ(combo->Text(), "apricot (completed)");
}

// The press that brings the focus opens the list once and leaves it open, on the arrow as on
// the edit field. The focus entry used to drop the list down and the same press on the arrow
// closed it again at once: one OnDropDown, one OnCloseUp, no list.
TEST_F(QomboBoxTest, ClickingAnUnfocusedComboBoxLeavesItsListOpen) {
  std::vector<String> events;
  combo->OnDropDown = TNotifyEvent::FromFunction([&](TObject*) { events.push_back("dropdown"); });
  combo->OnCloseUp = TNotifyEvent::FromFunction([&](TObject*) { events.push_back("closeup"); });
  const TRect button = combo->ButtonRect();
  const TPoint arrow{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
  for (const bool onArrow : {true, false}) {
    SCOPED_TRACE(onArrow ? "arrow" : "edit field");
    events.clear();
    first->SetFocus();
    drv.Process();
    ASSERT_FALSE(combo->DroppedDown());
    events.clear();
    if (onArrow)
      drv.Click(combo, arrow.X, arrow.Y);
    else
      drv.Click(combo, 10, combo->Height() / 2);
    EXPECT_TRUE(combo->Focused());
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->ListBox()->Visible());
    EXPECT_EQ(events, std::vector<String>{"dropdown"});
  }
  // Once focused, the arrow opens and closes the list as ever.
  events.clear();
  drv.Click(combo, arrow.X, arrow.Y);
  EXPECT_FALSE(combo->DroppedDown());
  drv.Click(combo, arrow.X, arrow.Y);
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(events, (std::vector<String>{"closeup", "dropdown"}));
}

class TQomboDropDownList : public TQomboBox {
 public:
  explicit TQomboDropDownList(TComponent* AOwner) : TQomboBox(AOwner) { SetStyle(csDropDownList); }
};

TEST_F(QomboBoxTest, ADropDownListNeverCompletes) {
  auto* list = new TQomboDropDownList(form);
  list->SetParent(form);
  list->SetBounds(10, 100, 150, 21);
  for (const char* s : {"Apple", "apricot", "Banana"}) list->Items()->Add(s);
  int completions = 0;
  list->OnComplete =
      TOnComplete::FromFunction([&completions](TObject*, Word, String& completeWith, bool&) {
        completeWith = "changed";
        ++completions;
      });
  list->SetFocus();
  drv.KeyPress(VK_DOWN);
  drv.TypeText("b");
  EXPECT_EQ(completions, 0);
  EXPECT_NE(list->Text(), "changed");
}

TEST(QomboBoxLargeList, ItemsBeyond65536AreSearchedToo) {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 200);
  auto* combo = new TQomboBox(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 150, 21);
  combo->Items()->BeginUpdate();
  for (int i = 0; i < 70001; ++i) combo->Items()->Add(Format("k%.6d", i));
  combo->Items()->EndUpdate();
  form->Show();
  combo->SetFocus();
  drv.TypeText("k0700");
  EXPECT_EQ(combo->ItemIndex(), 70000);
  EXPECT_EQ(combo->Text(), "k070000");
  EXPECT_EQ(combo->SelStart(), 5);
  EXPECT_EQ(combo->SelLength(), 2);
}

TEST(QomboBoxDefaults, AfterConstruction) {
  backend::TestDriver drv;
  TQomboBox combo(nullptr);
  EXPECT_TRUE(combo.Complete());
  EXPECT_EQ(combo.MinLengthComplete(), 0);
  EXPECT_EQ(combo.About(), nullptr);
  EXPECT_FALSE(combo.OnComplete.Assigned());
  EXPECT_EQ(combo.Style(), csDropDown);
}

}  // namespace
