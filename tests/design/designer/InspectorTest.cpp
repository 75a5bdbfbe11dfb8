// The inspector: driven only by the registered editors, in its model and in its window.
#include "DesignerFixture.h"
#include "apps/designer/MainWindow.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

using designer::TInspectorGrid;
using designer::TInspectorWindow;
using ombrix::TNQolumnComboBox;
using ombrix::TQNavigator;
using ombrix::TQomboBox;

// Adds a navigator, two tables, a query and two combo boxes to the designer's form. Tests select
// some of them, find an entry's row by name and read or set it through the inspector model; the
// window tests further down build on the same components.
class Inspector : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    nav = Placed<TQNavigator>(10, 10);
    ClickPlace(ClassInfoOf<TSQLiteTable>(), 300, 10);
    ClickPlace(ClassInfoOf<TSQLiteQuery>(), 340, 10);
    // Renaming frees the name SQLiteTable1, so the second table gets it again and can be found the
    // same way. Table2 is also created before Table1, which makes creation order differ from
    // sorted order.
    Rename(form->FindComponent("SQLiteTable1"), "Table2");
    Rename(form->FindComponent("SQLiteQuery1"), "Query1");
    ClickPlace(ClassInfoOf<TSQLiteTable>(), 380, 10);
    Rename(form->FindComponent("SQLiteTable1"), "Table1");
    cities = Placed<TNQolumnComboBox>(10, 60);
    qombo = Placed<TQomboBox>(10, 100);
  }
  TQNavigator* nav = nullptr;
  TNQolumnComboBox* cities = nullptr;
  TQomboBox* qombo = nullptr;
};

TEST_F(Inspector, TheDataSetEntryOffersTheDataSetsSorted) {
  surface->Select(nav);
  const int row = Row("DataSet");
  ASSERT_GE(row, 0);
  // The choice of editor decides what the entry offers; the model itself knows nothing of data
  // sets.
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(row)].Editor->ClassName(),
            "TNDataSetProperty");
  EXPECT_EQ(d->Inspector().ValueList(row), (std::vector<String>{"Query1", "Table1", "Table2"}));
  // The typed name is turned into the component it names.
  d->Inspector().SetValue(row, "Table1");
  EXPECT_EQ(nav->GetDataSet(), form->FindComponent("Table1"));
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(row)].Value, "Table1");
  // Sorted only when the editor asks for it.
  EXPECT_EQ(d->Inspector().ValueList(Row("Cursor")).front(), "crAppStart");
  surface->Select(cities);
  EXPECT_EQ(d->Inspector().ValueList(Row("Color")).front(), "clBlack");
}

TEST_F(Inspector, ReadOnlyEntriesCannotBeTypedInto) {
  surface->Select(qombo);
  const int about = Row("About");
  ASSERT_GE(about, 0);
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(about)].Value, "(About)");
  // The entry is refused by an exception, and the check below shows that the property was not
  // touched.
  EXPECT_THROW(d->Inspector().SetValue(about, "x"), EPropertyError);
  EXPECT_EQ(qombo->About(), nullptr);
}

TEST_F(Inspector, EntriesWithoutMultiSelectAreHiddenForSeveralComponents) {
  auto* towns = Placed<TNQolumnComboBox>(10, 140);
  surface->SelectMany({cities, towns});
  const auto names = RowNames();
  // Name must be unique for each component, so it makes no sense for two; the other two entries
  // are left out in the same way.
  for (const char* hidden : {"About", "Columns", "Name"})
    EXPECT_EQ(std::count(names.begin(), names.end(), hidden), 0) << hidden;
  ASSERT_GE(Row("Sorted"), 0);
  // Setting a value with several components selected writes it to every one of them.
  d->Inspector().SetValue(Row("Sorted"), "False");
  EXPECT_FALSE(cities->Sorted());
  EXPECT_FALSE(towns->Sorted());
  // Values that differ show empty.
  cities->SetDropDownCount(3);
  d->Inspector().Refresh();
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(Row("DropDownCount"))].Value, "");
}

TEST_F(Inspector, SubPropertiesUnfold) {
  surface->Select(cities);
  // Asking for a dotted path unfolds the entries above it. Font is level 0, Style 1 and fsBold 2.
  const int bold = Row("Font.Style.fsBold");
  ASSERT_GE(bold, 0);
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(bold)].Level, 2);
  d->Inspector().SetValue(bold, "True");
  EXPECT_TRUE(cities->Font()->Style().Contains(fsBold));
  // The row is looked up again rather than remembered, and the parent entry shows the whole set
  // after a change to one element.
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(Row("Font.Style"))].Value, "[fsBold]");
  d->Inspector().Collapse(Row("Font"));
  EXPECT_EQ(Row("Font.Style") >= 0, true);  // Find unfolds again
}

// Puts a real inspector window over the model, so that entries are reached by mouse and keyboard.
class InspectorWindowTest : public Inspector {
 protected:
  void SetUp() override {
    Inspector::SetUp();
    window = new TInspectorWindow(Application, *d);
    // The window does not hook itself to the selection; without this line it would keep showing
    // the old component.
    d->OnSelectionChanged = [this] { window->SelectionChanged(); };
    window->Show();
    grid = window->Grid();
  }
  void TearDown() override {
    // The callbacks go first, since the one set above uses window; then the window, and last the
    // designer it was built on.
    d->OnSelectionChanged = nullptr;
    d->Inspector().OnChanged = nullptr;
    delete window;
    Inspector::TearDown();
  }
  // Scrolls the row into sight as a user would, then clicks its name.
  void ClickRow(int Row) {
    grid->SetTopRow(Row);
    drv.Click(grid, 20, (Row - grid->TopRow()) * TInspectorGrid::RowHeight + 5);
    ASSERT_EQ(grid->SelectedRow(), Row);
  }
  TInspectorWindow* window = nullptr;
  TInspectorGrid* grid = nullptr;
};

TEST_F(InspectorWindowTest, TheEllipsisButtonCallsTheEditorsEdit) {
  surface->Select(qombo);
  const int about = Row("About");
  ClickRow(about);
  EXPECT_EQ(grid->SelectedRow(), about);
  // This entry has a dialog and no list, so one button shows and the other does not.
  ASSERT_TRUE(grid->DialogButton()->Visible());
  EXPECT_FALSE(grid->ListButton()->Visible());
  EXPECT_TRUE(grid->ValueEdit()->ReadOnly());
  Application->ClearMessageBoxLog();
  // The answer must be waiting before the click, because the message box opens and closes within
  // it.
  drv.AnswerMessageBoxes({IDOK});
  drv.Click(grid->DialogButton());
  ASSERT_EQ(Application->MessageBoxLog().size(), 1u);
  EXPECT_EQ(Application->MessageBoxLog()[0].Caption, "TQomboBox version 1.0.0");
}

TEST_F(InspectorWindowTest, CtrlReturnRunsTheEllipsisButtonsEditor) {
  surface->Select(qombo);
  ClickRow(Row("About"));
  drv.AnswerMessageBoxes({IDOK});
  Application->ClearMessageBoxLog();
  drv.KeyPress(VK_RETURN, {ssCtrl});
  ASSERT_EQ(Application->MessageBoxLog().size(), 1u);
  EXPECT_EQ(Application->MessageBoxLog()[0].Caption, "TQomboBox version 1.0.0");
  // An entry without a dialog: nothing.
  ClickRow(Row("MinLengthComplete"));
  drv.KeyPress(VK_RETURN, {ssCtrl});
  // Still the one box from before: the key did nothing on this entry.
  EXPECT_EQ(Application->MessageBoxLog().size(), 1u);
}

TEST_F(InspectorWindowTest, TheDropDownShowsTheSortedListAndTakesThePick) {
  surface->Select(nav);
  const int row = Row("DataSet");
  ClickRow(row);
  ASSERT_TRUE(grid->ListButton()->Visible());
  drv.Click(grid->ListButton());
  TListBox* list = grid->ValueListBox();
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->Items()->ToVector(), (std::vector<String>{"Query1", "Table1", "Table2"}));
  // Items are 16 pixels high, so 16 + 8 is the middle of the second one, Table1.
  drv.Click(list, 10, 16 + 8);  // the second item
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(nav->GetDataSet(), form->FindComponent("Table1"));
  EXPECT_EQ(grid->ValueEdit()->Text(), "Table1");
}

TEST_F(InspectorWindowTest, TypingAValueAndReturnSetsIt) {
  surface->Select(cities);
  const int row = Row("DropDownCount");
  ClickRow(row);
  drv.Click(grid->ValueEdit());
  // Typing replaces the selected text; without this the digits would be added to the old value.
  grid->ValueEdit()->SelectAll();
  drv.TypeText("12");
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(cities->DropDownCount(), 12);
  // A bad value is refused with a message and changes nothing.
  drv.AnswerMessageBoxes({IDOK});
  grid->ValueEdit()->SelectAll();
  drv.TypeText("lots");
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(cities->DropDownCount(), 12);
}

TEST_F(InspectorWindowTest, TheComponentListFollowsAndChangesTheSelection) {
  surface->Select(nav);
  auto* list = window->ComponentList();
  EXPECT_EQ(list->Items()->Strings(list->ItemIndex()), "QNavigator1: TQNavigator");
  list->SetItemIndex(0);
  // Setting the index from code does not raise OnChange, so the test calls it as a user's pick
  // would.
  list->OnChange(list);
  // The first entry is the form itself.
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{form}));
}

// Ignores case and accepts equal neighbours; an empty list counts as sorted.
bool Alphabetical(const std::vector<String>& Names) {
  return std::is_sorted(Names.begin(), Names.end(),
                        [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
}

TEST_F(Inspector, PropertiesAndEventsArePagesOfTheirOwnInAlphabeticalOrder) {
  surface->Select(qombo);
  using TPage = designer::TInspectorModel::TPage;
  auto& model = d->Inspector();
  // Searching backwards from position 0 can match only at the very start, so this tests for the
  // prefix On.
  auto isEvent = [](const String& n) { return n.rfind("On", 0) == 0; };
  const auto all = RowNames();
  EXPECT_TRUE(Alphabetical(all));
  model.SetPage(TPage::Properties);
  const auto properties = RowNames();
  model.SetPage(TPage::Events);
  const auto events = RowNames();
  // The page is state of the model, and RowNames reads whichever is set; going back to All lets
  // the last check compare with the first list.
  model.SetPage(TPage::All);
  EXPECT_TRUE(Alphabetical(properties));
  EXPECT_TRUE(Alphabetical(events));
  // The sums agree only if no entry is lost or shown on both pages.
  EXPECT_EQ(properties.size() + events.size(), all.size());
  EXPECT_TRUE(std::none_of(properties.begin(), properties.end(), isEvent));
  EXPECT_TRUE(std::all_of(events.begin(), events.end(), isEvent));
  for (const char* name : {"About", "Items", "MinLengthComplete", "Name"})
    EXPECT_EQ(std::count(properties.begin(), properties.end(), name), 1) << name;
  for (const char* name : {"OnChange", "OnComplete", "OnEnter"})
    EXPECT_EQ(std::count(events.begin(), events.end(), name), 1) << name;
  EXPECT_EQ(model.Rows().size(), all.size());
}

TEST_F(InspectorWindowTest, ThePageButtonsSwitchBetweenPropertiesAndEvents) {
  surface->Select(qombo);
  // With the window the inspector opens on the properties page, whereas the bare model shows
  // everything.
  EXPECT_GE(Row("About"), 0);
  EXPECT_LT(Row("OnChange"), 0);
  drv.Click(window->PageButton(designer::TInspectorModel::TPage::Events));
  EXPECT_GE(Row("OnChange"), 0);
  EXPECT_LT(Row("About"), 0);
  // Switching pages puts the selection back on the first row.
  EXPECT_EQ(grid->SelectedRow(), 0);
  // A handler is chosen on the events page as on any other.
  ClickRow(Row("OnChange"));
  grid->ValueEdit()->SelectAll();
  drv.TypeText("QomboChange");
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(surface->Document().HandlerName(qombo, "OnChange"), "QomboChange");
  drv.Click(window->PageButton(designer::TInspectorModel::TPage::Properties));
  EXPECT_GE(Row("About"), 0);
}

TEST_F(InspectorWindowTest, TheGridScrollsByBarWheelAndKeys) {
  // A low window, so that there are more rows than fit.
  window->SetClientHeight(300);
  surface->Select(nav);
  const int rows = static_cast<int>(d->Inspector().Rows().size());
  const int visible = grid->VisibleRows();
  // The margin of three lets one wheel notch move its full distance without meeting the end.
  ASSERT_GT(rows, visible + 3) << "the window shows every row: nothing to scroll";
  const auto& bar = grid->ScrollBar(SB_VERT);
  EXPECT_TRUE(bar.Shown);
  // The range counts from 0 and includes its end, so the last position is rows - 1; the page size
  // is the number of visible rows.
  EXPECT_EQ(bar.Info.nMax, rows - 1);
  EXPECT_EQ(static_cast<int>(bar.Info.nPage), visible);
  // The bar's lower arrow, then the track below the thumb.
  drv.Click(grid, grid->ClientWidth() + 4, grid->ClientHeight() - 4);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_EQ(grid->ScrollBar(SB_VERT).Info.nPos, 1);
  drv.Click(grid, grid->ClientWidth() + 4, grid->ClientHeight() - 30);
  // A click in the track moves a page, but never past the last full page. With 30 rows and 12
  // visible, the top goes from 1 to 13; with 20 rows it stops at 8.
  EXPECT_EQ(grid->TopRow(), std::min(1 + visible, rows - visible));
  // The wheel over the grid (here over the focused value field): three rows a notch.
  ClickRow(0);
  // One notch is 120; negative turns towards the user and scrolls down.
  drv.Wheel(grid->Left() + 40, grid->Top() + 40, -120, {}, window);
  EXPECT_EQ(grid->TopRow(), 3);
  drv.Wheel(grid->Left() + 40, grid->Top() + 40, 120, {}, window);
  EXPECT_EQ(grid->TopRow(), 0);
  // The keys go from row to row, and the rows follow the selection into sight.
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(grid->SelectedRow(), 1);
  drv.KeyPress(VK_UP);
  // The second press finds the first row selected and stays there.
  drv.KeyPress(VK_UP);
  EXPECT_EQ(grid->SelectedRow(), 0);
  // Row 0 to row visible - 1 fit, so the last press goes one row beyond and the grid scrolls by
  // one.
  for (int i = 0; i < visible; ++i) drv.KeyPress(VK_DOWN);
  EXPECT_EQ(grid->SelectedRow(), visible);
  EXPECT_EQ(grid->TopRow(), 1);
  drv.KeyPress(VK_NEXT);
  EXPECT_EQ(grid->SelectedRow(), std::min(2 * visible, rows - 1));
  // Page down moves by a full page, and the new row becomes the bottom one in sight. With 10
  // visible of 40 rows, the selection goes from 10 to 20 and the top to 11.
  EXPECT_EQ(grid->TopRow(), grid->SelectedRow() - visible + 1);
  EXPECT_EQ(grid->ValueEdit()->Text(),
            d->Inspector().Rows()[static_cast<size_t>(grid->SelectedRow())].Value);
}

TEST_F(InspectorWindowTest, TheWheelScrollsTheGridWhileTheFocusIsInTheDesignWindow) {
  window->SetClientHeight(300);
  surface->Select(nav);
  ASSERT_GT(static_cast<int>(d->Inspector().Rows().size()), grid->VisibleRows() + 6);
  // The user works in the design window, then turns the wheel over the inspector.
  drv.Click(nav);
  drv.Process();
  ASSERT_EQ(Screen->ActiveForm(), form);
  ASSERT_EQ(grid->TopRow(), 0);
  drv.Wheel(grid, -120);
  EXPECT_EQ(grid->TopRow(), 3);
  drv.Wheel(grid, -120);
  EXPECT_EQ(grid->TopRow(), 6);
  drv.Wheel(grid, 240);
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(Screen->ActiveForm(), form) << "the wheel activates no window";
}

}  // namespace
}  // namespace designtest
