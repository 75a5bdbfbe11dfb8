// The multi-column combo box as a control: defaults, ownership of its list, geometry of the
// drop-down, focus and events, items, property setters, messages and form files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/NQolCBox.h"
#include "vcl/backend/TestDriver.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace ombrix {
namespace {

using vcl::TComponent;
using vcl::TObject;

// Records the removal notices of the components it watches.
class TWatcher : public TComponent {
 public:
  // Having no owner, a watcher belongs to the test that declares it on the stack.
  TWatcher() : TComponent(nullptr) {}
  // Registers the watcher with the component, which then reports its own destruction through
  // Notification.
  void Watch(TComponent* c) { c->FreeNotification(this); }
  std::vector<TComponent*> Removed;

 protected:
  void Notification(TComponent* AComponent, vcl::TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Notification also carries other operations, so the filter keeps insertions out of the list.
    // A component that reported its removal twice would appear twice here, which lets the tests
    // check for a single deletion.
    if (Operation == vcl::opRemove) Removed.push_back(AComponent);
  }
};

// Fixture with one form that holds a combo box and, well away from it, an edit field that serves
// as the place for the focus to go. The form belongs to the application object and the combo box
// to the form, so a test that deletes one of them itself must not use that pointer afterwards.
class ComboTest : public testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(vcl::Application);
    form->SetName("OrderForm");
    form->SetBounds(0, 0, 500, 400);
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(300, 300, 100, 25);
    // Owner and parent are both the form, so the drop-down list is hosted by the form as well and
    // shares its coordinates with the combo box.
    combo = New(form, form);
    form->Show();
    // Handles the messages that showing the form has queued, so that a test starts from a settled
    // window.
    drv.Process();
  }
  // Owner and parent are separate arguments because they decide different things: the parent
  // places the edit field, while the owner, if it is a windowed control, hosts the drop-down list.
  TNQolumnComboBox* New(TComponent* owner, vcl::TWinControl* parent) {
    auto* c = new TNQolumnComboBox(owner);
    c->SetAutoSize(false);  // keep the height the tests set
    c->SetParent(parent);
    c->SetBounds(20, 20, 145, 25);
    return c;
  }
  void Add(int n) {
    for (int i = 0; i < n; ++i) combo->GetItems()->Add("item" + std::to_string(i));
  }
  // Opening a list that is already open does nothing, so it is closed first. That way the list is
  // sized and placed again for the current items and settings.
  void Reopen() {
    combo->SetDroppedDown(false);
    combo->SetDroppedDown(true);
  }
  // Routes the events of the combo box into one log, so that a test can check their order across
  // handlers. Key events record the virtual key code, which for a letter is its upper-case
  // character: typing x gives keydown 88 but keypress x. Call it after the focus is set if the
  // enter and dropdown entries are not wanted.
  void LogEvents() {
    auto note = [this](const char* what) {
      return vcl::TNotifyEvent::FromFunction([this, what](TObject*) { log.push_back(what); });
    };
    combo->OnEnter = note("enter");
    combo->OnExit = note("exit");
    combo->SetOnDropDown(note("dropdown"));
    combo->OnChange = note("change");
    combo->OnKeyDown = vcl::TKeyEvent::FromFunction([this](TObject*, Word& key, vcl::TShiftState) {
      log.push_back("keydown " + std::to_string(key));
    });
    combo->OnKeyUp = vcl::TKeyEvent::FromFunction([this](TObject*, Word& key, vcl::TShiftState) {
      log.push_back("keyup " + std::to_string(key));
    });
    combo->OnKeyPress = vcl::TKeyPressEvent::FromFunction(
        [this](TObject*, char& key) { log.push_back(std::string("keypress ") + key); });
    // Records the completed text that the event passes along and leaves that text and the flag
    // unchanged, so logging does not affect the completion.
    combo->SetOnComplete(TCompleteEvent::FromFunction(
        [this](TObject*, Word, String& with, bool&) { log.push_back("complete " + with); }));
  }

  // Declared ahead of the other members, so it exists before SetUp builds the form and processes
  // its messages.
  vcl::backend::TestDriver drv;
  vcl::TForm* form = nullptr;
  vcl::TEdit* other = nullptr;
  TNQolumnComboBox* combo = nullptr;
  std::vector<std::string> log;
};

// --- Construction ---------------------------------------------------------------------------

TEST_F(ComboTest, NewComboBoxHasTheDocumentedDefaults) {
  auto* fresh = new TNQolumnComboBox(form);
  EXPECT_EQ(fresh->Width(), 145);
  EXPECT_EQ(fresh->Height(), 25);
  TCBList* list = fresh->ListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Owner(), fresh);
  // The new combo box has no parent yet, so the host of the list can come only from the owner.
  EXPECT_EQ(list->Parent(), form);
  EXPECT_EQ(list->Combo(), fresh);
  EXPECT_EQ(list->Width(), 145);
  // ListWidth agrees with the width of the list window itself, as the later width tests rely on.
  EXPECT_EQ(fresh->GetListWidth(), 145);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(list->Style(), vcl::lbOwnerDrawFixed);
  EXPECT_TRUE(list->IntegralHeight());
  EXPECT_FALSE(list->Sorted());
  EXPECT_FALSE(list->MultiSelect());
  EXPECT_EQ(list->BorderStyle(), vcl::bsSingle);
  EXPECT_EQ(list->ItemHeight(), 16);
  EXPECT_EQ(fresh->Style(), psColumnStyle);
  EXPECT_TRUE(fresh->Sorted());
  EXPECT_TRUE(fresh->Complete());
  EXPECT_EQ(fresh->MinLengthComplete(), 0);
  EXPECT_EQ(fresh->DropDownCount(), 8);
  EXPECT_FALSE(fresh->ListOnTop());
  EXPECT_FALSE(fresh->Preview());
  EXPECT_FALSE(fresh->GetHorzScrollBar());
  EXPECT_EQ(fresh->ReferenceColumn(), 0);
  EXPECT_EQ(fresh->ReferenceColumnColor(), 0);
  EXPECT_EQ(fresh->Columns()->GetNumColumns(), 0);
  EXPECT_EQ(fresh->About(), nullptr);
  EXPECT_TRUE(fresh->TabStop());
  EXPECT_FALSE(fresh->ParentColor());
  EXPECT_EQ(fresh->Color(), vcl::clWindow);
  EXPECT_EQ(fresh->GetItemIndex(), -1);
  EXPECT_FALSE(fresh->GetDroppedDown());
  EXPECT_EQ(fresh->EnterText(), "");
  EXPECT_EQ(fresh->LastKey(), 0);
  const vcl::TControlStyle style = fresh->ControlStyle();
  EXPECT_FALSE(style.Contains(vcl::csAcceptsControls));
  for (auto s : {vcl::csCaptureMouse, vcl::csFramed, vcl::csSetCaption, vcl::csDoubleClicks,
                 vcl::csFixedHeight})
    EXPECT_TRUE(style.Contains(s)) << s;
}

// Sorted is on by default, yet adding an item does not sort: b followed by a stays in that order.
TEST_F(ComboTest, ItemsAddedKeepTheirOrder) {
  combo->GetItems()->Add("b");
  combo->GetItems()->Add("a");
  EXPECT_EQ(combo->GetItems()->ToVector(), (std::vector<String>{"b", "a"}));
}

// --- Ownership ------------------------------------------------------------------------------

TEST_F(ComboTest, DeletingTheComboBoxDeletesItsListOnce) {
  TWatcher watcher;
  TCBList* list = combo->ListBox();
  watcher.Watch(list);
  delete combo;
  // Comparing with a one-element vector covers both sides: no notice would mean a leaked list, two
  // would mean a double deletion.
  EXPECT_EQ(watcher.Removed, std::vector<TComponent*>{list});
  // After the deletion the list pointer serves just as an address to compare. It must not be
  // dereferenced.
  for (int i = 0; i < form->ControlCount(); ++i) EXPECT_NE(form->Controls(i), list);
}

TEST_F(ComboTest, ParentDestroyingTheListFirstLeavesTheComboBoxWorking) {
  auto* panel = new vcl::TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 100, 200, 200);
  TNQolumnComboBox* c = New(panel, form);  // owned by the panel, so the panel hosts the list
  ASSERT_EQ(c->ListBox()->Parent(), panel);
  c->GetItems()->Add("Berlin");
  // The panel is the parent of the list but merely the owner of the combo box, whose parent is the
  // form. Destroying the panel's children therefore takes the list and leaves the combo box alive.
  panel->DestroyChildren();
  // The combo box has to drop its pointer when the list goes. The calls below depend on that null
  // to skip their work on the list.
  EXPECT_EQ(c->ListBox(), nullptr);
  c->SetFocus();
  drv.Process();
  drv.TypeText("be");
  drv.KeyPress(vcl::VK_DOWN);  // nothing to move into: the focus stays
  EXPECT_TRUE(c->Focused());
  // Berlin would complete the typed text, but with the list gone the text stays as typed.
  EXPECT_EQ(c->Text(), "be");
  c->SetDroppedDown(true);
  EXPECT_FALSE(c->GetDroppedDown());
  // Berlin was added as row 0, yet its column text is empty once the list is destroyed.
  EXPECT_EQ(c->GetColumnStr(0, 0), "");
  // Both setters would normally move the list, so they show that placement copes with there being
  // none.
  c->SetListOnTop(true);
  c->SetBounds(1, 2, 3, 4);
  delete panel;  // deletes the combo box, which has no list left to delete
}

TEST_F(ComboTest, FormDestroyedWithComboBoxAndListInIt) {
  TWatcher watcher;
  watcher.Watch(combo);
  watcher.Watch(combo->ListBox());
  // Focusing the combo box opens its list, so the form is destroyed with the list showing and the
  // focus inside it.
  combo->SetFocus();
  drv.Process();
  delete form;
  // The fixture pointer is cleared because the form is gone, and the combo box and the edit field
  // went with it.
  form = nullptr;
  // Two notices for two watched components: the form and the combo box both have a claim on the
  // list, and it must still be removed once.
  EXPECT_EQ(watcher.Removed.size(), 2u);
}

TEST_F(ComboTest, ComboBoxWithoutWindowedOwnerHostsItsListInItsForm) {
  auto* panel = new vcl::TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(50, 100, 300, 200);
  // A plain component has no window that could host the list, so the combo box has to fall back on
  // the form it sits in.
  TComponent plainOwner(nullptr);
  TNQolumnComboBox* c = New(&plainOwner, panel);
  c->SetBounds(10, 10, 145, 25);
  c->GetItems()->Add("Berlin");
  ASSERT_EQ(c->ListBox()->Parent(), form);
  c->SetFocus();
  drv.Process();
  // Receiving the focus is enough to open the list; no click or key is needed.
  EXPECT_TRUE(c->GetDroppedDown());
  // Right below the edit field, in the form's coordinates.
  EXPECT_EQ(c->ListBox()->Left(), 60);
  // The panel's position is added to that of the field: 50 + 10 gives the left edge 60, and 100 +
  // 10 + 25 gives the top 135.
  EXPECT_EQ(c->ListBox()->Top(), 135);
  other->SetFocus();
  drv.Process();
  EXPECT_FALSE(c->GetDroppedDown());
  // Deleted before plainOwner leaves the scope, while the panel and the form still exist.
  delete c;
}

// --- Geometry -------------------------------------------------------------------------------

TEST_F(ComboTest, HeightFollowsTheItemsUpToDropDownCount) {
  struct Case {
    int items;
    int dropDownCount;
    int rows;
  };
  // The list's frame takes four times the border metric in height; each row adds the item height
  // of 16.
  const int frame = 4 * vcl::GetSystemMetrics(vcl::SM_CYBORDER);
  for (const Case& c : {Case{0, 8, 1}, Case{3, 8, 3}, Case{20, 8, 8}, Case{8, 8, 8}, Case{5, 0, 1},
                        Case{5, -3, 1}, Case{5, 2, 2}}) {
    combo->GetItems()->Clear();
    Add(c.items);
    combo->SetDropDownCount(c.dropDownCount);
    Reopen();
    EXPECT_EQ(combo->ListBox()->Height(), frame + 16 * c.rows)
        << c.items << " items, " << c.dropDownCount << " rows";
  }
  combo->SetDropDownCount(8);
  // The last case left five items behind, so there are now 25. The cap of eight rows applies: 4 +
  // 8 * 16 = 132.
  Add(20);
  Reopen();
  EXPECT_EQ(combo->ListBox()->Height(), 132) << "with a one-pixel border metric";
}

TEST_F(ComboTest, DesignerShowsTheListOnlyWithPreview) {
  combo->SetDesigning(true);
  Add(2);
  // The value must differ from the default of 8, because setting an equal count is ignored. This
  // makes both this call and the later return to 8 real changes that resize the list.
  combo->SetDropDownCount(7);
  EXPECT_EQ(combo->ListBox()->Height(), 0);
  combo->SetPreview(true);
  combo->SetDropDownCount(8);
  // Two items would need 4 + 2 * 16 = 36 pixels at run time. The designer reserves the full eight
  // rows instead, 4 + 8 * 16 = 132.
  EXPECT_EQ(combo->ListBox()->Height(), 132) << "DropDownCount rows, whatever the items";
  const int top = combo->ListBox()->Top();
  combo->SetPreview(false);
  EXPECT_EQ(combo->ListBox()->Height(), 0);
  EXPECT_EQ(combo->ListBox()->Top(), top) << "Preview changes the height, not the top";
}

TEST_F(ComboTest, ListGoesBelowOrAboveTheEditField) {
  Add(20);
  combo->SetBounds(20, 200, 145, 25);
  Reopen();
  // The bottom of the field is at 200 + 25 = 225.
  EXPECT_EQ(combo->ListBox()->Top(), 225);
  combo->SetListOnTop(true);
  // Twenty items fill eight rows, so the list is 132 high and starts at 200 - 132 = 68. The list
  // is already open here: the setter moves it without a new drop-down.
  EXPECT_EQ(combo->ListBox()->Top(), 68);
  EXPECT_EQ(combo->ListBox()->Top() + combo->ListBox()->Height(), combo->Top());
}

TEST_F(ComboTest, MovingTheComboBoxMovesOnlyTheListsLeftAndTop) {
  combo->SetBounds(40, 30, 300, 25);
  EXPECT_EQ(combo->ListBox()->Left(), 40);
  EXPECT_EQ(combo->ListBox()->Top(), 55);
  // The combo box grew from 145 to 300, but the list keeps its own width, which is a separate
  // setting.
  EXPECT_EQ(combo->GetListWidth(), 145);
  combo->SetListWidth(0);
  // A width of zero is taken literally and does not stand for the width of the combo box.
  EXPECT_EQ(combo->ListBox()->Width(), 0);
}

// The list lives on the form while the combo box may sit in a panel or a group box: it opens
// right below the edit field (above it with ListOnTop) wherever the field is, and a click just
// below the field picks the first row there. A combo box used to place its list with its own
// Left and Top on the form, so that inside a container the list covered other controls, or
// its own field, and the click below the field missed it.
TEST_F(ComboTest, ListOpensAtTheEditFieldInsidePanelsAndGroupBoxes) {
  struct Case {
    const char* Where;
    bool GroupBox;  // else a panel
    bool Nested;    // a panel inside the container
    bool ListOnTop;
  };
  const Case cases[] = {{"panel", false, false, false},
                        {"group box", true, false, false},
                        {"panel in a group box", true, true, false},
                        {"group box, list on top", true, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Where);
    vcl::TWinControl* box = k.GroupBox ? static_cast<vcl::TWinControl*>(new vcl::TGroupBox(form))
                                       : new vcl::TPanel(form);
    box->SetParent(form);
    box->SetBounds(60, 150, 400, 200);
    vcl::TWinControl* holder = box;
    if (k.Nested) {
      holder = new vcl::TPanel(form);
      holder->SetParent(box);
      holder->SetBounds(30, 40, 300, 120);
    }
    // The form is the owner in each case, so the list is hosted by the form however deep the combo
    // box sits.
    TNQolumnComboBox* c = New(form, holder);
    c->SetBounds(10, 50, 145, 25);
    c->SetListOnTop(k.ListOnTop);
    for (const char* s : {"Berlin", "Bern", "Bonn"}) c->GetItems()->Add(s);
    drv.Click(c);
    TCBList* list = c->ListBox();
    ASSERT_TRUE(c->GetDroppedDown());
    ASSERT_EQ(list->Parent(), form);
    // The combo box and its list have different parents, so their Left and Top cannot be compared
    // directly. Converting both to screen coordinates takes in the offsets of all containers
    // between them.
    const vcl::TPoint expected = holder->ClientToScreen(
        {c->Left(), k.ListOnTop ? c->Top() - list->Height() : c->Top() + c->Height()});
    EXPECT_EQ(form->ClientToScreen({list->Left(), list->Top()}), expected);
    // What the user sees next to the field is the list, and a click there picks its row.
    const int rowY = k.ListOnTop ? -list->Height() + 8 : c->Height() + 8;
    drv.Click(c, 10, rowY);
    EXPECT_EQ(c->Text(), "Berlin");
    EXPECT_TRUE(c->Focused());

    // Moving the combo box in its container moves the list along.
    c->SetBounds(40, 60, 145, 25);
    // The new bottom of the field is 60 + 25 = 85 in the holder's coordinates; with the list on
    // top its upper edge is 60 minus its height.
    EXPECT_EQ(form->ClientToScreen({list->Left(), list->Top()}),
              holder->ClientToScreen({40, k.ListOnTop ? 60 - list->Height() : 85}));
    // Moves the focus out of the container and closes the list before the container is deleted, so
    // the next case starts from a closed state.
    other->SetFocus();
    drv.Process();
    // Destroys the controls inside the container too. The combo box takes its list off the form as
    // it goes.
    delete box;
  }
}

// Moving the container does not reach the combo box; the next drop-down finds the field again.
TEST_F(ComboTest, DroppingDownAfterTheContainerMovedFindsTheField) {
  auto* box = new vcl::TGroupBox(form);
  box->SetParent(form);
  box->SetBounds(60, 150, 400, 200);
  TNQolumnComboBox* c = New(form, box);
  c->SetBounds(10, 50, 145, 25);
  // The combo box keeps its Left and Top of 10 and 50, so nothing tells it that its place on the
  // form has changed.
  box->SetBounds(100, 20, 400, 200);
  drv.Click(c);
  ASSERT_TRUE(c->GetDroppedDown());
  EXPECT_EQ(form->ClientToScreen({c->ListBox()->Left(), c->ListBox()->Top()}),
            box->ClientToScreen({10, 75}));
}

// A combo box directly on its form places the list with its own Left and Top, as ever.
TEST_F(ComboTest, OnTheFormTheListTakesTheComboBoxsOwnCoordinates) {
  combo->SetBounds(40, 30, 145, 25);
  drv.Click(combo);
  EXPECT_EQ(combo->ListBox()->Left(), 40);
  EXPECT_EQ(combo->ListBox()->Top(), 55);
}

// The extent is the sum of the column widths, counted in average characters, plus the sum of the
// spacings in pixels. Definitions may separate their parts with blanks or with commas.
TEST_F(ComboTest, HorizontalExtentComesFromTheColumnDefinitions) {
  TCBList* list = combo->ListBox();
  vcl::TTextMetric tm;
  // The canvas must carry the list's font before it is measured, or the average width would belong
  // to another font.
  list->Canvas()->SetFont(list->Font());
  vcl::GetTextMetrics(list->Canvas()->Handle(), tm);
  const int A = tm.tmAveCharWidth;
  combo->SetHorzScrollBar(true);
  combo->Columns()->ColDefs()->Add("100 L 5");
  combo->Columns()->ColDefs()->Add("50, R, 7");
  Reopen();
  combo->SetHorzScrollBar(false);
  combo->SetHorzScrollBar(true);  // hands the extent to the window
  // Widths 100 + 50 and spacings 5 + 7 give 150 * A + 12.
  EXPECT_EQ(list->HorizontalExtent(), 150 * A + 12);
  EXPECT_TRUE(list->ScrollBar(vcl::SB_HORZ).Shown);

  // 16-bit arithmetic: the sum wraps.
  combo->Columns()->ColDefs()->Clear();
  combo->Columns()->ColDefs()->Add("30000 L 0");
  combo->Columns()->ColDefs()->Add("0 L 3");
  // Recalculating does not by itself update the window, so the scroll bar is switched off and on
  // again before the extent is read.
  list->CalcHorzExtent();
  combo->SetHorzScrollBar(false);
  combo->SetHorzScrollBar(true);
  // With an average width of 7, for example, 210003 would be reduced by 3 * 65536 to 13395.
  EXPECT_EQ(list->HorizontalExtent(), static_cast<int>((30000u * A + 3) & 0xFFFF));

  // No definitions: the previous extent stays.
  combo->Columns()->ColDefs()->Clear();
  list->CalcHorzExtent();
  combo->SetHorzScrollBar(false);
  // Switching the scroll bar off sets the window's extent to 1, but the calculated value is kept
  // for the next time it is switched on.
  EXPECT_EQ(list->HorizontalExtent(), 1);
  combo->SetHorzScrollBar(true);
  EXPECT_EQ(list->HorizontalExtent(), static_cast<int>((30000u * A + 3) & 0xFFFF));
}

// --- Focus and events -----------------------------------------------------------------------

TEST_F(ComboTest, EnteringOpensTheListAfterOnEnterAndLeavingClosesItAfterOnExit) {
  LogEvents();
  combo->SetFocus();
  drv.Process();
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "dropdown"}));
  EXPECT_TRUE(combo->GetDroppedDown());
  log.clear();
  combo->SetDroppedDown(true);  // already open: nothing
  // Focus moving into the list counts as leaving the edit field, hence the exit entry, but not as
  // leaving the combo box as a whole, so the list stays open.
  combo->ListBox()->SetFocus();
  drv.Process();
  EXPECT_TRUE(combo->GetDroppedDown());
  combo->SetFocus();
  drv.Process();
  EXPECT_EQ(log, (std::vector<std::string>{"exit", "enter"})) << "no second drop-down";
  log.clear();
  drv.Click(other);
  EXPECT_EQ(log, (std::vector<std::string>{"exit"}));
  EXPECT_FALSE(combo->GetDroppedDown());
}

// Here the focus leaves from the list and not from the edit field, so the list itself has to
// notice that the drop-down is over.
TEST_F(ComboTest, LeavingTheListForAnotherControlClosesIt) {
  combo->SetFocus();
  drv.Process();
  combo->ListBox()->SetFocus();
  drv.Process();
  drv.Click(other);
  EXPECT_FALSE(combo->GetDroppedDown());
}

TEST_F(ComboTest, TypingRaisesItsEventsInOrder) {
  combo->GetItems()->Add("Berlin");
  combo->SetFocus();
  drv.Process();
  // Attached after the focus has settled, so that the log starts with the first key.
  LogEvents();
  drv.TypeText("x");
  // No item begins with x, so there is one change and no completion.
  EXPECT_EQ(log, (std::vector<std::string>{"keydown 88", "keypress x", "change", "keyup 88"}));
  log.clear();
  combo->SetText("");
  // Setting the text from code may raise events of its own; they are dropped to keep them out of
  // the expected sequence.
  log.clear();
  drv.KeyPress(vcl::VK_BACK);
  log.clear();
  drv.TypeText("b");
  // The first change comes from the typed b and leads to the completion. A second change and a
  // second completion follow, all before the key is released. A handler therefore has to expect
  // two calls for one key.
  EXPECT_EQ(log, (std::vector<std::string>{"keydown 66", "keypress b", "change", "complete Berlin",
                                           "change", "complete Berlin", "keyup 66"}));
}

TEST_F(ComboTest, EmptyTextOnEntrySavesTheTextOfTheNextEntry) {
  combo->GetItems()->Add("Berlin");
  combo->SetFocus();
  drv.Process();
  EXPECT_EQ(combo->EnterText(), "");
  // The focus has to leave the edit field, since setting it again on a focused control would not
  // count as an entry.
  combo->ListBox()->SetFocus();
  drv.Process();
  combo->SetText("Rome");
  combo->SetItemIndex(0);
  combo->SetFocus();
  drv.Process();
  EXPECT_EQ(combo->EnterText(), "Rome");
  // Rome is not among the items, and after the entry the index of 0 set above is back to -1.
  EXPECT_EQ(combo->GetItemIndex(), -1);
}

// --- Items and accessors --------------------------------------------------------------------

TEST_F(ComboTest, AssigningItemsCopiesTheStringsOnly) {
  vcl::TStringList source;
  TWatcher tag;
  source.AddObject("b\tx", &tag);
  source.AddObject("a\ty", &tag);
  combo->SetItems(&source);
  EXPECT_EQ(combo->GetItems()->ToVector(), source.ToVector());
  // The objects attached to the source lines are left behind; the copied items carry null.
  EXPECT_EQ(combo->GetItems()->Objects(0), nullptr);
  // Assigning the list to itself must not clear it before it is read, which would leave no items.
  combo->SetItems(combo->GetItems());
  EXPECT_EQ(combo->GetItems()->Count(), 2);
  Reopen();
  // Two rows of 16 pixels plus the frame of 4, so the assigned items count towards the height like
  // added ones.
  EXPECT_EQ(combo->ListBox()->Height(), 4 + 32);
}

TEST_F(ComboTest, ClearEmptiesTextAndItems) {
  combo->GetItems()->Add("Berlin");
  combo->SetText("Rome");
  combo->Clear();
  EXPECT_EQ(combo->Text(), "");
  EXPECT_EQ(combo->GetItems()->Count(), 0);
}

// An item is one string whose columns are separated by tabs. The accessors take a column and a
// row, both counted from zero, and answer an index outside the range with empty text, so callers
// need no check of their own.
TEST_F(ComboTest, ColumnAccessorsGiveEmptyTextOutsideTheItems) {
  combo->GetItems()->Add("a\tb\tc");
  combo->SetReferenceCol(2);
  EXPECT_EQ(combo->GetColumnStr(1, 0), "b");
  EXPECT_EQ(combo->GetColumnStr(5, 0), "");
  EXPECT_EQ(combo->GetColumnStr(0, -1), "");
  EXPECT_EQ(combo->GetColumnStr(0, 1), "");
  EXPECT_EQ(combo->GetReferencedColStr(0), "c");
  EXPECT_EQ(combo->GetReferencedColStr(-1), "");
  // Nothing is selected yet: the index is -1, which is treated like any other row outside the
  // items.
  EXPECT_EQ(combo->GetSelectedColumnStr(0), "");
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->GetSelectedColumnStr(0), "a");
  EXPECT_EQ(combo->Text(), "") << "ItemIndex does not change the text";
}

// --- Setters --------------------------------------------------------------------------------

TEST_F(ComboTest, SettersThatCompareRepaintOnlyOnAChange) {
  Add(3);
  // The list must be open, as a hidden list would paint no rows and the counter would show
  // nothing.
  combo->SetFocus();
  drv.Process();
  TCBList* list = combo->ListBox();
  struct Case {
    const char* name;
    std::function<void()> same;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"Style", [&] { combo->SetStyle(psColumnStyle); }, [&] { combo->SetStyle(psStandard); }},
      {"ReferenceColumnColor", [&] { combo->SetRefColColor(0); },
       [&] { combo->SetRefColColor(vcl::clRed); }},
      {"ListOnTop", [&] { combo->SetListOnTop(false); }, [&] { combo->SetListOnTop(true); }},
      {"DropDownCount", [&] { combo->SetDropDownCount(8); }, [&] { combo->SetDropDownCount(2); }},
      {"HorizScrollBar", [&] { combo->SetHorzScrollBar(false); },
       [&] { combo->SetHorzScrollBar(true); }},
      {"ReferenceColumn", [&] { combo->SetReferenceCol(0); }, [&] { combo->SetReferenceCol(1); }},
      {"Sorted", [&] { combo->SetSorted(true); }, [&] { combo->SetSorted(false); }},
  };
  for (const Case& c : cases) {
    // Outstanding paint work is finished before the counter is read, or it would be charged to the
    // action under test.
    drv.Process();
    uint64_t painted = list->RowsPainted();
    c.same();
    drv.Process();
    EXPECT_EQ(list->RowsPainted(), painted) << c.name << " unchanged";
    c.change();
    drv.Process();
    EXPECT_GT(list->RowsPainted(), painted) << c.name << " changed";
  }
}

TEST_F(ComboTest, DropDownCountAndPreviewCompareButListWidthDoesNot) {
  Add(10);
  combo->SetDropDownCount(8);
  Reopen();
  combo->SetDropDownCount(8);
  EXPECT_EQ(combo->ListBox()->Height(), 132);
  // Sets a height that no setter here would calculate for ten items, so a resize becomes visible
  // as a return to 132.
  combo->ListBox()->SetHeight(52);
  combo->SetDropDownCount(8);  // equal: does not resize
  EXPECT_EQ(combo->ListBox()->Height(), 52);
  combo->SetPreview(false);
  EXPECT_EQ(combo->ListBox()->Height(), 52);
  combo->SetPreview(true);
  EXPECT_EQ(combo->ListBox()->Height(), 132);
  combo->ListBox()->SetWidth(10);
  // The width was 145 before the list was narrowed directly. Setting the same number again still
  // reaches the window.
  combo->SetListWidth(145);
  EXPECT_EQ(combo->ListBox()->Width(), 145);
}

TEST_F(ComboTest, ColumnsAreCopiedAndNotifyTheirOwnHandler) {
  TColumnInfo source;
  source.ColDefs()->Add("100, C, 0");
  int changes = 0;
  combo->Columns()->SetOnChange(
      vcl::TNotifyEvent::FromFunction([&changes](TObject*) { ++changes; }));
  combo->SetColumns(&source);
  combo->SetColumns(&source);
  // The second assignment brings identical columns and notifies again, so the handler cannot take
  // a call as proof of a difference. It also shows that assigning does not replace the handler.
  EXPECT_EQ(changes, 2);
  EXPECT_NE(combo->Columns(), &source);
  EXPECT_EQ(combo->Columns()->ColDefs()->ToVector(), source.ColDefs()->ToVector());
}

// --- Messages -------------------------------------------------------------------------------

TEST_F(ComboTest, TheListTakesTheComboBoxFont) {
  combo->Font()->SetHeight(-20);
  EXPECT_EQ(combo->ListBox()->Font()->Height(), -20);
  combo->Font()->SetName("DejaVu Sans Mono");
  EXPECT_EQ(combo->ListBox()->Font()->Name(), "DejaVu Sans Mono");
}

// Both questions have to be answered with yes, or the form would use Tab to move the focus and the
// control would not receive the key.
TEST_F(ComboTest, TabIsWantedByTheEditFieldAndTheList) {
  EXPECT_TRUE(combo->Perform(vcl::WM_GETDLGCODE) & vcl::DLGC_WANTTAB);
  EXPECT_EQ(combo->Perform(vcl::CM_WANTSPECIALKEY, vcl::VK_TAB), 1);
  EXPECT_TRUE(combo->ListBox()->Perform(vcl::WM_GETDLGCODE) & vcl::DLGC_WANTTAB);
  EXPECT_EQ(combo->ListBox()->Perform(vcl::CM_WANTSPECIALKEY, vcl::VK_TAB), 1);
}

// --- Form files -----------------------------------------------------------------------------

class TOrderForm : public vcl::TForm {
  VCL_DECLARE_CLASS(TOrderForm);

 public:
  using vcl::TForm::TForm;
  std::vector<std::string> completions;
  void CitiesComplete(TObject*, Word, String& with, bool&) { completions.push_back(with); }
};

// Publishes the method under its name: writing turns the handler into that name, and reading looks
// the name up on the form being loaded.
VCL_PUBLISHED(TOrderForm, vcl::TForm) {
  p.Method("CitiesComplete", &TOrderForm::CitiesComplete);
}

TEST(ComboFormFileTest, ConfiguredComboBoxIsWrittenAndReadBackEqual) {
  vcl::backend::TestDriver drv;
  vcl::RegisterStdCtrlsUnit();
  RegisterNQolCBoxUnit();
  auto* form = new TOrderForm(vcl::Application);
  form->SetName("OrderForm");
  // With an edit field created on either side of the combo box, the final text comparison also
  // covers the order of the form's children.
  auto* before = new vcl::TEdit(form);
  before->SetName("Before");
  before->SetParent(form);
  auto* c = new TNQolumnComboBox(form);
  c->SetName("Cities");
  c->SetParent(form);
  c->SetBounds(8, 16, 200, 25);
  c->Columns()->ColDefs()->Add("100, C, 0");
  c->Columns()->ColDefs()->Add("50 L 0");
  c->GetItems()->Add("Berlin\tDE");
  c->GetItems()->Add("Bern\tCH");
  c->SetDropDownCount(5);
  c->SetHorzScrollBar(true);
  c->SetListOnTop(true);
  c->SetListWidth(300);
  c->SetMinLength(2);
  c->SetPreview(true);
  c->SetRefColColor(vcl::clRed);
  c->SetStyle(psBoldStyle);
  c->SetComplete(false);
  c->SetText("Bern");
  c->SetOnComplete(TCompleteEvent(form, &TOrderForm::CitiesComplete));
  auto* after = new vcl::TEdit(form);
  after->SetName("After");
  after->SetParent(form);
  const String text = vcl::WriteComponentToText(form);
  for (const char* expected :
       {"Columns.ColumnDefs = (", "'100, C, 0'", "Items.Strings = (", "'Berlin'#9'DE'",
        "DropDownCount = 5", "ListWidth = 300", "MinLengthComplete = 2", "Complete = False",
        "Style = psBoldStyle", "ReferenceColumnColor = clRed", "OnComplete = CitiesComplete",
        "Text = 'Bern'"})
    EXPECT_NE(text.find(expected), String::npos) << expected << "\n" << text;
  // Properties still at their default are left out of the file. The first pattern includes the
  // equals sign because ReferenceColumnColor, which is written, begins with the same word.
  for (const char* absent : {"ReferenceColumn =", "Sorted", "About"})
    EXPECT_EQ(text.find(absent), String::npos) << absent << "\n" << text;

  // Copied out as plain vectors because deleting the form takes the combo box and its items with
  // it.
  const std::vector<String> items = c->GetItems()->ToVector();
  const std::vector<String> defs = c->Columns()->ColDefs()->ToVector();
  delete form;

  auto* copy = new TOrderForm(vcl::Application);
  copy->LoadFromText(text);
  auto* read = dynamic_cast<TNQolumnComboBox*>(copy->FindComponent("Cities"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Text(), "Bern");
  EXPECT_EQ(read->GetItems()->ToVector(), items);
  EXPECT_EQ(read->Columns()->ColDefs()->ToVector(), defs);
  EXPECT_EQ(read->GetListWidth(), 300);
  EXPECT_TRUE(read->GetHorzScrollBar());
  // The handler must be bound to the loaded form, not merely to the same method: the form it was
  // first set on no longer exists.
  EXPECT_TRUE(read->OnComplete() == TCompleteEvent(copy, &TOrderForm::CitiesComplete));
  EXPECT_EQ(read->ListBox()->Parent(), copy);
  // Writing the loaded form again has to give the same text, which also covers the properties that
  // are not compared one by one above.
  EXPECT_EQ(vcl::WriteComponentToText(copy), text);
}

// The items stand before ReferenceColumn and Sorted in the file, so they are already loaded when
// those properties are read.
TEST(ComboFormFileTest, StoredReferenceColumnSortsTheReadItems) {
  vcl::backend::TestDriver drv;
  const String file =
      "object OrderForm: TOrderForm\n"
      "  object Cities: TNQolumnComboBox\n"
      "    Items.Strings = (\n"
      "      '3'#9'Zurich'\n"
      "      '1'#9'Aarau'\n"
      "      '2'#9'Bern')\n"
      "    ReferenceColumn = 1\n"
      "  end\n"
      "  object Plain: TNQolumnComboBox\n"
      "    Items.Strings = (\n"
      "      'b'\n"
      "      'a')\n"
      "  end\n"
      "  object Unsorted: TNQolumnComboBox\n"
      "    Items.Strings = (\n"
      "      'b'\n"
      "      'B'\n"
      "      'a')\n"
      "    Sorted = False\n"
      "  end\n"
      "end\n";
  auto* form = new TOrderForm(vcl::Application);
  form->LoadFromText(file);
  auto items = [&](const char* name) {
    // The result of the cast is used unchecked, so the name must be that of a combo box in the
    // text above.
    return dynamic_cast<TNQolumnComboBox*>(form->FindComponent(name))->GetItems()->ToVector();
  };
  EXPECT_EQ(items("Cities"), (std::vector<String>{"1\tAarau", "2\tBern", "3\tZurich"}));
  // No property that triggers sorting is stored here, so the items keep their file order although
  // Sorted is on by default.
  EXPECT_EQ(items("Plain"), (std::vector<String>{"b", "a"}));
  // Reading a value that differs from the default sorts the items even when that value is False.
  // Case does not separate b from B, and the two keep the order they had in the file.
  EXPECT_EQ(items("Unsorted"), (std::vector<String>{"a", "b", "B"}));
}

// Complete is on by default and Berlin is loaded before the text, so typing Be would complete it.
// Text from a form file must come back exactly as stored, with no item selected.
TEST(ComboFormFileTest, StoredTextIsNotCompletedWhileReading) {
  vcl::backend::TestDriver drv;
  auto* form = new TOrderForm(vcl::Application);
  form->LoadFromText(
      "object OrderForm: TOrderForm\n"
      "  object Cities: TNQolumnComboBox\n"
      "    Items.Strings = (\n"
      "      'Berlin')\n"
      "    Text = 'Be'\n"
      "  end\n"
      "end\n");
  auto* c = dynamic_cast<TNQolumnComboBox*>(form->FindComponent("Cities"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Text(), "Be");
  EXPECT_EQ(c->GetItemIndex(), -1);
}

}  // namespace
}  // namespace ombrix
