// Completion, the edit field's keys, the text saved on entry and the reference column of the
// multi-column combo box, driven through key input on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/NQolCBox.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/window/Windows.h"
#include "vcl/testing/TestDriver.h"

namespace ombrix {
namespace {

using vcl::TObject;
using vcl::TShiftState;

// Drives a multi-column combo box, placed between two plain edit fields on one form, and checks
// what keystrokes, clicks and item changes leave in its text, selection, item index and focus. A
// test fills the items, calls Enter to focus the field and empty the log, then sends input through
// the driver. The box's change and completion events go into the shared log, and the completion
// event is passed on to a hook that a test may set before typing. Tests that run several cases
// move the focus away between them, so that each case begins with a real entry into the field.
// Later tests cover sorting, comparing and building items by the reference column.
class CompletionTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(vcl::Application);
    form->SetBounds(0, 0, 500, 400);
    before = new vcl::TEdit(form);
    before->SetParent(form);
    before->SetBounds(300, 20, 100, 25);
    combo = new TNQolumnComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(20, 20, 145, 25);
    after = new vcl::TEdit(form);
    after->SetParent(form);
    after->SetBounds(300, 60, 100, 25);
    // The tab order is before, combo, after, so Tab from the combo box reaches after and Shift+Tab
    // reaches before; the Tab tests depend on it.
    combo->SetTabOrder(1);
    after->SetTabOrder(2);
    before->SetTabOrder(0);
    form->Show();
    drv.Process();
    // A test that assigns its own OnChange replaces this handler, and changes are then no longer
    // logged.
    combo->OnChange = vcl::TNotifyEvent::FromFunction(
        [this](TObject*) { log.push_back("change " + combo->Text()); });
    combo->SetOnComplete(TCompleteEvent::FromFunction(
        [this](TObject* sender, Word key, String& with, bool& doComplete) {
          EXPECT_EQ(sender, combo);
          // Logged before the hook runs, so the log holds the text the box proposed and not what
          // the hook made of it.
          log.push_back("complete " + std::to_string(key) + " " + with);
          // Most tests leave the hook empty, and calling an empty std::function throws.
          if (onComplete) onComplete(with, doComplete);
        }));
  }

  void SetItems(std::initializer_list<const char*> items) {
    combo->GetItems()->Clear();
    for (const char* s : items) combo->GetItems()->Add(Tabs(s));
  }
  // Writes tab-separated items readably: "1>Berlin>DE" becomes the three columns 1, Berlin and DE.
  // The argument is taken by value, so the caller's string stays as it was.
  static String Tabs(String s) {
    for (char& c : s)
      if (c == '>') c = '\t';
    return s;
  }
  // The log is cleared only after the pending messages have run, so it holds nothing from filling
  // the items or from the focus change itself.
  void Enter() {
    combo->SetFocus();
    drv.Process();
    log.clear();
  }
  String Selected() const { return combo->SelText(); }
  // Without leaving the field, the next Enter would set the focus where it already is and would
  // not count as a new entry.
  void FocusElsewhere() {
    after->SetFocus();
    drv.Process();
  }

  vcl::backend::TestDriver drv;
  // The form is owned by the application and the controls by the form, so the fixture keeps plain
  // pointers and deletes none of them.
  vcl::TForm* form = nullptr;
  vcl::TEdit* before = nullptr;
  TNQolumnComboBox* combo = nullptr;
  vcl::TEdit* after = nullptr;
  std::vector<std::string> log;
  // Receives the proposed text and the flag that permits the completion, both by reference, so a
  // test can rewrite the one or clear the other.
  std::function<void(String&, bool&)> onComplete;
};

TEST_F(CompletionTest, TypingWalksBerlinBernBonn) {
  SetItems({"Berlin", "Bern", "Bonn"});
  Enter();
  drv.TypeText("b");
  EXPECT_EQ(combo->Text(), "Berlin");
  EXPECT_EQ(Selected(), "erlin");
  EXPECT_EQ(combo->GetItemIndex(), 0);
  // The completion's own Text write nests one more change and completion.
  EXPECT_EQ(log, (std::vector<std::string>{"change b", "complete 66 Berlin", "change Berlin",
                                           "complete 66 Berlin"}));
  // The typed e replaces the selected "erlin", which makes "Be"; that still begins Berlin, so the
  // same item is completed with one letter less selected.
  drv.TypeText("e");
  EXPECT_EQ(combo->Text(), "Berlin");
  EXPECT_EQ(Selected(), "rlin");
  // After r the text is Berlin with "lin" selected; n replaces that and gives "Bern". Berlin no
  // longer matches, item 1 does, and nothing is left to select.
  drv.TypeText("rn");
  EXPECT_EQ(combo->Text(), "Bern");
  EXPECT_EQ(combo->SelStart(), 4);
  EXPECT_EQ(combo->SelLength(), 0);
  EXPECT_EQ(combo->GetItemIndex(), 1);
}

TEST_F(CompletionTest, BackspaceSelectsWithoutCompleting) {
  SetItems({"Berlin", "Bern", "Bonn"});
  Enter();
  drv.TypeText("be");
  ASSERT_EQ(Selected(), "rlin");
  log.clear();
  drv.KeyPress(vcl::VK_BACK);  // deletes the selected "rlin" of the completed text
  // The capital B comes from the item: the completion had replaced the typed "be" with the item's
  // own spelling.
  EXPECT_EQ(combo->Text(), "Be");
  EXPECT_EQ(combo->SelStart(), 2);
  EXPECT_EQ(combo->SelLength(), 0);
  EXPECT_EQ(combo->GetItemIndex(), 0);
  // One change and no completion entry: completing here would put the deleted letters straight
  // back.
  EXPECT_EQ(log, (std::vector<std::string>{"change Be"}));
}

// A change of the items, and what typing b then completes to: the text and item index.
struct ItemsChange {
  const char* name;
  std::function<void(vcl::TStrings*)> change;
  // In the table of changes between keystrokes, an empty string stands for no match, where the
  // typed b is expected to remain.
  const char* text;
  int index;
};

TEST_F(CompletionTest, ItemsChangedByHandlersDuringTheCompletionAreSearchedAnew) {
  // The change that the completion's own text raises must see items that OnChange or
  // OnComplete changed in between.
  const std::vector<ItemsChange> cases = {
      {"insert before", [](vcl::TStrings* s) { s->Insert(0, "Berlin (new)"); }, "Berlin (new)", 0},
      {"replace", [](vcl::TStrings* s) { s->SetStrings(1, "Bonn"); }, "Berlin", 1},
      {"exchange", [](vcl::TStrings* s) { s->Exchange(0, 1); }, "Berlin", 0},
      {"bracket",
       [](vcl::TStrings* s) {
         // Both old items are replaced by one inside a single update bracket, so index 1, where
         // Berlin was found, no longer exists when the search runs again.
         s->BeginUpdate();
         s->Clear();
         s->Add("Berlin!");
         s->EndUpdate();
       },
       "Berlin!", 0},
  };
  for (const ItemsChange& c : cases) {
    // Each change is made from both places: in OnComplete, before the completed text is written,
    // and in OnChange, once that text is in the field.
    for (bool inOnComplete : {false, true}) {
      combo->OnChange = vcl::TNotifyEvent();
      SetItems({"Aachen", "Berlin"});
      combo->SetText("");
      // The handlers run again for the nested change, so the items must be changed once only. A
      // second Exchange(0, 1), for example, would put Berlin back at index 1 where 0 is expected.
      bool done = false;
      auto change = [&] {
        if (done) return;
        done = true;
        c.change(combo->GetItems());
      };
      combo->OnChange = vcl::TNotifyEvent::FromFunction([&](TObject*) {
        // The first change arrives with the text "b"; waiting for "Berlin" places the item change
        // after the completion has written its text.
        if (!inOnComplete && combo->Text() == "Berlin") change();
      });
      onComplete = [&](String&, bool&) {
        if (inOnComplete) change();
      };
      Enter();
      drv.TypeText("b");
      EXPECT_EQ(combo->Text(), c.text) << c.name << (inOnComplete ? " in OnComplete" : "");
      EXPECT_EQ(combo->GetItemIndex(), c.index) << c.name << (inOnComplete ? " in OnComplete" : "");
      FocusElsewhere();
      combo->OnChange = vcl::TNotifyEvent();  // the handlers refer to this iteration's state
      onComplete = nullptr;
    }
  }
}

TEST_F(CompletionTest, EveryChangeOfTheItemsOrTheColumnIsSeenByTheNextKeystroke) {
  // Typing b finds Bern, the second item, in the reference column 1 before each change; the
  // same keystroke after it must find what a search of the changed items finds.
  const std::vector<ItemsChange> cases = {
      {"insert in front", [](vcl::TStrings* s) { s->Insert(0, Tabs("0>Brig>VS")); }, "Brig", 0},
      {"replace", [](vcl::TStrings* s) { s->SetStrings(0, Tabs("1>bonn")); }, "bonn", 0},
      {"delete", [](vcl::TStrings* s) { s->Delete(1); }, "Basel", 1},
      {"exchange", [](vcl::TStrings* s) { s->Exchange(1, 2); }, "Basel", 1},
      {"move", [](vcl::TStrings* s) { s->Move(2, 0); }, "Basel", 0},
      {"append", [](vcl::TStrings* s) {
         // Removes Bern and then Basel, which has moved up to index 1. Zurich alone remains, so
         // the added Biel becomes item 1.
         s->Delete(1);
         s->Delete(1);
         s->Add(Tabs("4>Biel>BE"));
       }, "Biel", 1},
      {"reference column 2", [this](vcl::TStrings*) { combo->SetReferenceCol(2); }, "BS", 0},
      {"reference column 0", [this](vcl::TStrings*) { combo->SetReferenceCol(0); }, "", -1},
      {"sorted", [this](vcl::TStrings*) { combo->SetSorted(true); }, "Basel", 0},
      {"new items", [this](vcl::TStrings*) {
         // This list is destroyed when the lambda returns, before the next keystroke, so the case
         // also requires SetItems to have taken over the contents and not the pointer.
         vcl::TStringList other;
         other.Add(Tabs("7>Aarau"));
         other.Add(Tabs("8>Brugg"));
         combo->SetItems(&other);
       }, "Brugg", 1},
  };
  for (const ItemsChange& c : cases) {
    // The case before may have left sorting on, or the reference column at 0 or 2.
    combo->SetSorted(false);
    combo->SetReferenceCol(1);
    SetItems({"1>Zurich>BS", "2>Bern>BE", "3>Basel>ZH"});
    Enter();
    drv.TypeText("b");
    // This first search runs over the old items, so a result kept from it would show up as a wrong
    // answer after the change.
    ASSERT_EQ(combo->GetItemIndex(), 1) << c.name;
    FocusElsewhere();
    c.change(combo->GetItems());
    combo->SetText("");
    Enter();
    // Clears the row found by the first search, so an index seen afterwards comes from the second
    // one. The case that expects -1 relies on this.
    combo->SetItemIndex(-1);
    drv.TypeText("b");
    EXPECT_EQ(combo->Text(), *c.text ? String(c.text) : String("b")) << c.name;
    EXPECT_EQ(combo->GetItemIndex(), c.index) << c.name;
    FocusElsewhere();
  }
}

TEST_F(CompletionTest, MinLengthCompleteWaitsForEnoughCharacters) {
  SetItems({"Berlin", "Bern", "Bonn"});
  combo->SetMinLength(2);
  Enter();
  drv.TypeText("b");
  EXPECT_EQ(combo->Text(), "b");
  // Below the minimum length the item is not even looked up, although b begins all three items.
  EXPECT_EQ(combo->GetItemIndex(), -1);
  drv.TypeText("e");
  EXPECT_EQ(combo->Text(), "Berlin");
  EXPECT_EQ(Selected(), "rlin");
}

TEST_F(CompletionTest, HandlerCanRefuseTheCompletion) {
  SetItems({"Berlin", "Bern", "Bonn"});
  onComplete = [](String&, bool& doComplete) { doComplete = false; };
  Enter();
  drv.TypeText("bo");
  EXPECT_EQ(combo->Text(), "bo");
  // Refusing stops only the writing of the text; the matching row, Bonn, is still made current.
  EXPECT_EQ(combo->GetItemIndex(), 2);
}

TEST_F(CompletionTest, HandlerCanRewriteTheCompletion) {
  SetItems({"Berlin", "Bern", "Bonn"});
  onComplete = [](String& with, bool&) {
    if (with == "Berlin") with = "Berlin (DE)";
  };
  Enter();
  drv.TypeText("be");
  EXPECT_EQ(combo->Text(), "Berlin (DE)");
  // The selection runs from the end of the typed part to the end of the rewritten text: two of its
  // 11 characters were typed, so nine are selected.
  EXPECT_EQ(Selected(), "rlin (DE)");
}

TEST_F(CompletionTest, OnlyAsciiLettersFoldCase) {
  // The two bytes are the capital and the small é of the Windows Latin code page. They must not
  // count as equal, nor may é match the plain e of "etage".
  SetItems({"\xc9tienne", "etage"});
  Enter();
  drv.Char('\xe9');  // é
  EXPECT_EQ(combo->Text(), "\xe9");
  EXPECT_EQ(combo->GetItemIndex(), -1);
}

TEST_F(CompletionTest, ReferenceColumnOneCompletesFromTheSecondColumn) {
  SetItems({"1>Berlin>DE", "2>Bern>CH"});
  combo->SetReferenceCol(1);
  Enter();
  drv.TypeText("ber");
  EXPECT_EQ(combo->Text(), "Berlin");
  // The edit field shows only the reference column; the other columns are read from the row the
  // completion made current, here item 0.
  EXPECT_EQ(combo->GetSelectedColumnStr(0), "1");
  EXPECT_EQ(combo->GetSelectedColumnStr(2), "DE");
}

TEST_F(CompletionTest, FirstOfEqualReferencesIsTaken) {
  SetItems({"Bern>first", "Bern>second"});
  Enter();
  drv.TypeText("bern");
  EXPECT_EQ(combo->GetItemIndex(), 0);
}

TEST_F(CompletionTest, NoCompletionWhenOffOrEmptyOrNoMatch) {
  SetItems({"Berlin"});
  combo->SetComplete(false);
  Enter();
  drv.TypeText("b");
  EXPECT_EQ(combo->Text(), "b");
  combo->SetComplete(true);
  drv.TypeText("x");
  EXPECT_EQ(combo->Text(), "bx");
  EXPECT_EQ(combo->GetItemIndex(), -1);
  // Backspace removes the x and e then makes "be", which would have become Berlin had the list not
  // been emptied.
  combo->GetItems()->Clear();
  drv.KeyPress(vcl::VK_BACK);
  drv.TypeText("e");
  EXPECT_EQ(combo->Text(), "be");
}

TEST_F(CompletionTest, EscapeRestoresTheTextSavedOnEntry) {
  SetItems({"Berlin", "Rome"});
  combo->SetText("Rome");
  Enter();
  EXPECT_EQ(combo->EnterText(), "Rome");
  // Entering the field keeps its text, so everything is selected for the typed letters to replace
  // Rome and not to be inserted into it.
  combo->SelectAll();
  drv.TypeText("be");
  ASSERT_EQ(combo->Text(), "Berlin");
  drv.KeyPress(vcl::VK_ESCAPE);
  EXPECT_EQ(combo->Text(), "Rome");
  EXPECT_EQ(combo->SelStart(), 4);
  EXPECT_EQ(combo->SelLength(), 0);
  // Rome is item 1, yet putting the saved text back makes no row current. The list stays open and
  // the saved text is kept for another Escape.
  EXPECT_EQ(combo->GetItemIndex(), -1);
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(combo->EnterText(), "Rome");
}

TEST_F(CompletionTest, EscapeAfterLeavingAndComingBackStillRestores) {
  SetItems({"Berlin", "Rome"});
  combo->SetText("Rome");
  Enter();
  combo->SelectAll();
  drv.TypeText("be");
  drv.Click(after);  // leaving by a click keeps the saved text
  EXPECT_FALSE(combo->GetDroppedDown());
  // Coming back finds Berlin in the field but must not save it over Rome. Leaving by Tab differs:
  // it empties the saved text.
  drv.Click(combo);
  EXPECT_EQ(combo->EnterText(), "Rome");
  drv.KeyPress(vcl::VK_ESCAPE);
  EXPECT_EQ(combo->Text(), "Rome");
}

TEST_F(CompletionTest, TabClearsTheSavedTextAndMovesOn) {
  SetItems({"Berlin"});
  combo->SetText("Rome");
  Enter();
  drv.KeyPress(vcl::VK_TAB);
  EXPECT_TRUE(after->Focused());
  // The tab character must not be typed into the field that receives the focus.
  EXPECT_EQ(after->Text(), "");
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(combo->EnterText(), "");
  EXPECT_EQ(combo->Text(), "Rome");  // no completion on Tab

  combo->SetFocus();
  drv.Process();
  drv.KeyPress(vcl::VK_TAB, {vcl::ssShift});
  EXPECT_TRUE(before->Focused());
  combo->SetFocus();
  drv.Process();
  // Ctrl+Tab goes backwards like Shift+Tab. The combo box was focused again in between, so the
  // focus on before is the result of this key.
  drv.KeyPress(vcl::VK_TAB, {vcl::ssCtrl});
  EXPECT_TRUE(before->Focused());
}

TEST_F(CompletionTest, DownMovesIntoTheListAndItsReleaseWritesTheItem) {
  SetItems({"Berlin", "Bern", "Bonn"});
  combo->SetText("Rome");
  Enter();
  // Right after entering no item is current: the release writes empty text, which the
  // completion turns into the first item, all of it selected.
  drv.KeyPress(vcl::VK_DOWN);
  EXPECT_TRUE(combo->ListBox()->Focused());
  EXPECT_EQ(combo->Text(), "Berlin");
  EXPECT_EQ(combo->SelText(), "Berlin");
  EXPECT_EQ(combo->GetItemIndex(), 0);
  drv.KeyPress(vcl::VK_DOWN);  // the list box moves its selection, the release writes it
  EXPECT_EQ(combo->GetItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "Bern");
  EXPECT_EQ(combo->LastKey(), vcl::VK_DOWN);  // keys in the list leave it alone
  drv.KeyPress(vcl::VK_RETURN);
  // Return gives the focus back to the edit field and keeps the text, but leaves the list open.
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(combo->Text(), "Bern");
  EXPECT_TRUE(combo->GetDroppedDown());
}

TEST_F(CompletionTest, EscapeInTheListPutsBackTheSavedText) {
  SetItems({"Berlin", "Bern"});
  combo->SetText("Rome");
  Enter();
  drv.KeyPress(vcl::VK_DOWN);
  drv.KeyPress(vcl::VK_DOWN);
  ASSERT_EQ(combo->Text(), "Bern");
  drv.KeyPress(vcl::VK_ESCAPE);
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(combo->Text(), "Rome");
  EXPECT_EQ(combo->GetItemIndex(), 1);  // the list keeps its selection; Rome matches nothing
}

TEST_F(CompletionTest, TabInTheListIsHandedToTheEditField) {
  SetItems({"Berlin", "Bern"});
  Enter();
  drv.KeyPress(vcl::VK_DOWN);
  drv.KeyPress(vcl::VK_TAB);
  EXPECT_TRUE(after->Focused());
  EXPECT_FALSE(combo->GetDroppedDown());
  // Keys handled by the list leave LastKey alone, so finding Tab here shows that the key went
  // through the edit field's own handling.
  EXPECT_EQ(combo->LastKey(), vcl::VK_TAB);
}

TEST_F(CompletionTest, ArrowWhileTheListIsClosedOpensItFirst) {
  SetItems({"Berlin", "Bern"});
  Enter();
  // Closed by hand after entering, so that a single arrow key has to open the list and then move
  // the focus into it.
  combo->SetDroppedDown(false);
  drv.KeyPress(vcl::VK_DOWN);
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_TRUE(combo->ListBox()->Focused());
}

TEST_F(CompletionTest, ArrowWithAListThatCannotTakeTheFocusLeavesTheFocus) {
  SetItems({"Berlin", "Bern"});
  // Focusing a disabled control raises an exception in the VCL, so the arrow key must not attempt
  // it. The focus then stays put and no item is written over Rome.
  combo->ListBox()->SetEnabled(false);
  Enter();
  combo->SetText("Rome");
  EXPECT_NO_THROW(drv.KeyPress(vcl::VK_DOWN));
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(combo->Text(), "Rome");
}

TEST_F(CompletionTest, ClickInTheListTakesTheItem) {
  SetItems({"Berlin", "Bern", "Bonn"});
  Enter();
  TCBList* list = combo->ListBox();
  // Rows count from 0, so row 2 is Bonn; five pixels below its top edge lies inside the row.
  drv.Click(list, 10, list->ItemRect(2).Top + 5);
  EXPECT_EQ(combo->Text(), "Bonn");
  EXPECT_TRUE(combo->Focused());
  EXPECT_TRUE(combo->GetDroppedDown());
}

// A pick in the list ends on the picked item, also when an earlier item begins with its
// reference ("Bernburg" before "Bern") or has the same one: the edit field, ItemIndex and
// the other columns are those of the row the user took. The pick used to be completed like
// typed text, which landed on the first item beginning with it.
TEST_F(CompletionTest, APickEndsOnThePickedItem) {
  struct Case {
    const char* How;
    const char* Entered;  // the text when the field was entered
    // The strings' backing array lives as long as the cases array that is initialized with it. A
    // Case copied out of the test would be left with a dangling list.
    std::initializer_list<const char*> Items;
    // Counted from 0, and also the number of further Down presses once the list has the focus on
    // row 0.
    int Pick;
    const char* Text;
    const char* Other;  // column 1 of the picked item
  };
  const Case cases[] = {
      {"click", "", {"Bernburg>DE", "Bern>CH", "Bonn>DE"}, 1, "Bern", "CH"},
      {"click", "Rome", {"Bernburg>DE", "Bern>CH", "Bonn>DE"}, 1, "Bern", "CH"},
      {"click", "", {"Bern>first", "Bern>second"}, 1, "Bern", "second"},
      {"arrow", "", {"Bernburg>DE", "Bern>CH", "Bonn>DE"}, 1, "Bern", "CH"},
      {"arrow", "Rome", {"Bern>first", "Bern>second", "Bonn>DE"}, 1, "Bern", "second"},
      {"return", "", {"Bernburg>DE", "Bern>CH", "Bonn>DE"}, 1, "Bern", "CH"},
      {"return", "Rome", {"Bern>first", "Bern>second"}, 1, "Bern", "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.How) + " " + c.Entered + " " + c.Other);
    combo->GetItems()->Clear();
    for (const char* s : c.Items) combo->GetItems()->Add(Tabs(s));
    combo->SetText(c.Entered);
    Enter();
    TCBList* list = combo->ListBox();
    // A std::string, so that the comparisons below look at the characters and not at pointers.
    const std::string how = c.How;
    if (how == "click") {
      drv.Click(list, 10, list->ItemRect(c.Pick).Top + 5);
    } else {
      // Down into the list (its release takes the first item), then to the picked row.
      drv.KeyPress(vcl::VK_DOWN);
      for (int i = 0; i < c.Pick; ++i) drv.KeyPress(vcl::VK_DOWN);
      if (how == "return") drv.KeyPress(vcl::VK_RETURN);
    }
    EXPECT_EQ(combo->Text(), c.Text);
    EXPECT_EQ(combo->GetItemIndex(), c.Pick);
    EXPECT_EQ(combo->GetSelectedColumnStr(1), c.Other);
    if (how == "arrow") {
      // The next arrow goes on from the picked row.
      drv.KeyPress(vcl::VK_DOWN);
      // Needs a row below the picked one, which is why the arrow cases have three items while
      // others make do with two.
      EXPECT_EQ(combo->GetItemIndex(), c.Pick + 1);
    }
    FocusElsewhere();
  }
}

// Typing the same text still takes the first item that begins with it.
TEST_F(CompletionTest, TypingAfterAPickSearchesFromTheFirstItemAgain) {
  SetItems({"Bernburg", "Bern"});
  Enter();
  TCBList* list = combo->ListBox();
  drv.Click(list, 10, list->ItemRect(1).Top + 5);
  ASSERT_EQ(combo->GetItemIndex(), 1);
  combo->SelectAll();
  // Each letter replaces the selected rest. After n the text equals item 1 completely, yet item 0
  // also begins with it and comes first.
  drv.TypeText("bern");
  EXPECT_EQ(combo->Text(), "Bernburg");
  EXPECT_EQ(combo->GetItemIndex(), 0);
  EXPECT_EQ(Selected(), "burg");
}

TEST_F(CompletionTest, ListsOfMoreThan65535ItemsAreSearchedToTheEnd) {
  vcl::TStrings* items = combo->GetItems();
  items->BeginUpdate();
  // These take the indexes 0 to 69999, which puts zebra at 70000. An index cut to 16 bits would
  // come out as 4464.
  for (int i = 0; i < 70000; ++i) items->Add("a" + std::to_string(i));
  items->Add("zebra");
  items->EndUpdate();
  Enter();
  drv.TypeText("z");
  EXPECT_EQ(combo->Text(), "zebra");
  EXPECT_EQ(combo->GetItemIndex(), 70000);
}

// --- Reference column, sorting and new items -------------------------------------------------

TEST_F(CompletionTest, SortingFollowsTheReferenceColumn) {
  SetItems({"3>bern", "1>Zurich", "2>Aarau"});
  EXPECT_EQ(combo->GetItems()->Strings(0), Tabs("3>bern")) << "added items are not sorted";
  // Changing the column sorts the items at once and ignores case: by character code Zurich would
  // come before bern.
  combo->SetReferenceCol(1);
  EXPECT_EQ(combo->GetItems()->ToVector(),
            (std::vector<String>{Tabs("2>Aarau"), Tabs("3>bern"), Tabs("1>Zurich")}));
  combo->SetReferenceCol(1);  // unchanged: no new sort
  combo->GetItems()->Add(Tabs("0>Basel"));
  combo->SetReferenceCol(1);
  // Basel is still last, where Add put it; a new sort would have moved it to index 1, between
  // Aarau and bern.
  EXPECT_EQ(combo->GetItems()->Strings(3), Tabs("0>Basel"));
  combo->SetReferenceCol(0);
  EXPECT_EQ(combo->GetItems()->Strings(0), Tabs("0>Basel"));
  combo->SetSorted(false);  // whole strings, case-sensitively
  EXPECT_EQ(combo->GetItems()->ToVector(), (std::vector<String>{Tabs("0>Basel"), Tabs("1>Zurich"),
                                                                Tabs("2>Aarau"), Tabs("3>bern")}));
}

TEST_F(CompletionTest, CompareRefColIgnoresCase) {
  combo->SetReferenceCol(1);
  // A value no comparison here should give, so a call that leaves the result unset fails the test.
  Integer result = 99;
  combo->CompareRefCol(nullptr, Tabs("x>bern"), Tabs("y>BERN"), result);
  EXPECT_EQ(result, 0);
  // By character code B (66) comes before a (97), so a negative result shows that case is ignored
  // here too.
  combo->CompareRefCol(nullptr, Tabs("x>a"), Tabs("y>B"), result);
  EXPECT_LT(result, 0);
}

TEST_F(CompletionTest, SortingByTheReferenceColumnOrdersAsCompareRefCol) {
  // References that agree in their first letters, in case only, or not at all; equal ones
  // come out in reverse order, as the list's binary insertion places them.
  combo->SetSorted(false);
  combo->SetReferenceCol(1);
  SetItems({"1>Abcdefghijk", "2>abcdefghijj", "3>ABCDEFGHIJK", "4>abcdefghij", "5>b",
            "6>Abcdefghijl", "7>", "8>abcdefghijk", "9>a b"});
  // Taken while sorting is off, so the position in this vector is the order in which the items
  // were added.
  std::vector<String> expected = combo->GetItems()->ToVector();
  std::vector<size_t> order(expected.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    Integer result = 0;
    combo->CompareRefCol(nullptr, String(expected[a]), String(expected[b]), result);
    // Equal references put the later item first: items 1, 3 and 8 differ in case only and come out
    // as 8, 3, 1. The index also leaves no ties, so the unstable std::sort gives one definite
    // order.
    return result != 0 ? result < 0 : a > b;
  });
  std::vector<String> sorted;
  for (size_t i : order) sorted.push_back(expected[i]);
  combo->SetSorted(true);
  EXPECT_EQ(combo->GetItems()->ToVector(), sorted);
}

TEST_F(CompletionTest, MembershipNeedsTheWholeColumn) {
  SetItems({"Bern>CH", "Rome>IT"});
  EXPECT_TRUE(combo->IsRefColMember("bern"));
  EXPECT_TRUE(combo->IsRefColMember("ROME"));
  // A beginning is enough for completing but not for membership.
  EXPECT_FALSE(combo->IsRefColMember("ber"));
  // CH stands in column 1, while the reference column is 0.
  EXPECT_FALSE(combo->IsRefColMember("CH"));
}

TEST_F(CompletionTest, CreateNewItemPutsTheTextInTheReferenceColumn) {
  struct Case {
    int definitions;
    int reference;
    const char* expected;
  };
  combo->SetText("Paris");
  // The text follows as many tabs as the reference column's number, and tabs are added behind it
  // until every defined column exists. With 3 definitions and column 1 that is one tab on each
  // side; with 2 definitions and column 3 the three leading tabs already exceed the defined
  // columns.
  for (const Case& c : {Case{2, 0, "Paris>"}, Case{2, 3, ">>>Paris"}, Case{3, 1, ">Paris>"},
                        Case{0, 0, "Paris"}, Case{0, 2, ">>Paris"}}) {
    combo->Columns()->ColDefs()->Clear();
    for (int i = 0; i < c.definitions; ++i) combo->Columns()->ColDefs()->Add("10 L 0");
    combo->SetReferenceCol(static_cast<TColumnRange>(c.reference));
    // The old content must be replaced, not extended.
    String item = "old";
    combo->CreateNewItem(item);
    EXPECT_EQ(item, Tabs(c.expected)) << c.definitions << " " << c.reference;
  }
}

}  // namespace
}  // namespace ombrix
