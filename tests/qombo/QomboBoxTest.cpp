// The auto-completing combo box driven through key and mouse input on the headless backend.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "runtime/QomboBox.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/Windows.h"
#include "vcl/backend/TestDriver.h"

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
  ExpectEdit("a", 1, 0);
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
  handler = [](String&, bool& doComplete) { doComplete = false; };
  drv.TypeText("p");
  ASSERT_EQ(calls.size(), 2u);
  // The match stays selected in the list and the edit field shows what selecting it put
  // there; the typed 'Ap' was not put back and no selection was made after the handler.
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Apple");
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
  drv.KeyPress(VK_BACK);
  drv.TypeText("\xC9");
  EXPECT_EQ(combo->ItemIndex(), 0);
  ExpectEdit(
      "\xC9"
      "cole",
      1, 4);
}

// After Tab or Escape a pick with the mouse is not completed until another key goes down.
TEST_F(QomboBoxTest, EscapeSuppressesCompletionOfALaterMousePick) {
  handler = [](String& completeWith, bool&) { completeWith += " (completed)"; };
  Enter();
  drv.KeyPress(VK_ESCAPE);
  calls.clear();
  combo->SetDroppedDown(true);
  TComboListBox* list = combo->ListBox();
  const TRect row = list->ItemRect(1);
  drv.Click(list, row.Left + 5, (row.Top + row.Bottom) / 2);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "apricot");
  EXPECT_TRUE(calls.empty());

  // Once a key went down, a pick is completed again.
  drv.KeyPress(VK_RIGHT);
  const TRect row2 = list->ItemRect(2);
  drv.Click(list, row2.Left + 5, (row2.Top + row2.Bottom) / 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Key, VK_RIGHT);
  EXPECT_EQ(combo->Text(), "Banana (completed)");
}

TEST_F(QomboBoxTest, TabSuppressesCompletionOfALaterMousePick) {
  handler = [](String& completeWith, bool&) { completeWith += " (completed)"; };
  Enter();
  drv.TypeText("b");
  ASSERT_EQ(combo->Text(), "Banana");
  drv.KeyPress(VK_TAB);  // closes the list, keeps the text, moves on
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->Text(), "Banana");
  calls.clear();
  combo->SetDroppedDown(true);
  TComboListBox* list = combo->ListBox();
  const TRect row = list->ItemRect(0);
  drv.Click(list, row.Left + 5, (row.Top + row.Bottom) / 2);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), "Apple");
  EXPECT_TRUE(calls.empty());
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
