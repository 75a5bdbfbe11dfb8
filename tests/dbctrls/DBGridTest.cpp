// The grid over a real table, driven by keys and mouse, on SQLite and on PostgreSQL: what it
// shows, how it moves, edits in place, inserts and deletes, how its columns are sized and
// stored, and that it reads only the rows it shows.
#include <gmock/gmock.h>

#include <functional>

#include "DBFixture.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/window/WindowManager.h"

namespace dbtest {
namespace {

class DBGridTest : public DBFormTest {
 protected:
  void SetUp() override {
    DBFormTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    RegisterDBGridsUnit();
    Application->ClearMessageBoxLog();
  }
  // A grid over `rows` customers, focused.
  TDBGrid* MakeGrid(int rows) {
    Fill(rows);
    OpenSource();
    grid = Make<TDBGrid>(8, 8, 460, 200);
    grid->SetDataSource(source);
    ShowForm();
    grid->SetFocus();
    drv.Process();
    return grid;
  }
  // The name shown in each row, the current one starred.
  std::string Names() {
    std::string out;
    const int nameCol = 1;
    for (int r = 0; r < grid->RowCount(); ++r) {
      if (r) out += ",";
      if (r == grid->CurrentRow()) out += "*";
      out += grid->CellText(r, nameCol).substr(5);  // "name k" -> "k"
    }
    return out;
  }
  TPoint CellMiddle(int column, int row) {
    TRect r = grid->CellRect(column, row);
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void ClickCell(int column, int row) {
    TPoint p = CellMiddle(column, row);
    drv.Click(grid, p.X, p.Y);
  }
  String Stored(const std::string& column, int id) {
    return Scalar("SELECT " + column + " FROM " + table + " WHERE id = " + std::to_string(id));
  }

  TDBGrid* grid = nullptr;
};

TEST_P(DBGridTest, ShowsTheFieldsAsColumnsAndTheFirstRows) {
  MakeGrid(30);
  ASSERT_EQ(grid->ColumnCount(), 7);
  EXPECT_EQ(grid->ColumnAt(0)->FieldName(), "id");
  EXPECT_EQ(grid->ColumnAt(1)->TitleText(), "name");
  EXPECT_EQ(grid->ColumnAt(2)->Alignment(), taRightJustify);  // a number
  EXPECT_EQ(grid->RowCount(), grid->VisibleRowCount());
  EXPECT_EQ(grid->CellText(0, 1), "name 1");
  EXPECT_EQ(grid->CellText(2, 2), "3");
  EXPECT_EQ(grid->CurrentRow(), 0);
  // The current cell is drawn selected while the grid has the focus.
  TPoint p = CellMiddle(0, 0);
  EXPECT_EQ(ColorToRGB(drv.PixelAt(grid, grid->CellRect(0, 0).Left + 1, p.Y)),
            ColorToRGB(clHighlight));
  // Others are not; a right-aligned number leaves the left of its cell empty.
  EXPECT_EQ(ColorToRGB(drv.PixelAt(grid, grid->CellRect(2, 1).Left + 2, grid->CellRect(2, 1).Top + 2)),
            ColorToRGB(clWindow));
  // The indicator marks the current row.
  bool marked = false;
  for (int x = 0; x < grid->CellRect(0, 0).Left; ++x)
    marked = marked || ColorToRGB(drv.PixelAt(grid, x, p.Y)) == ColorToRGB(clBtnText);
  EXPECT_TRUE(marked);
}

struct MoveCase {
  const char* keys;
  std::vector<std::pair<Word, TShiftState>> press;
  int recNo;
  int row;  // the current record's screen row; -1: the last one
};

TEST_P(DBGridTest, KeysMoveThroughTheRecords) {
  MakeGrid(100);
  const int page = grid->VisibleRowCount();
  const MoveCase cases[] = {
      {"Down Down", {{VK_DOWN, {}}, {VK_DOWN, {}}}, 3, 2},
      {"Up", {{VK_UP, {}}}, 2, 1},
      {"PgDn", {{VK_NEXT, {}}}, 2 + page, -1},
      {"PgUp", {{VK_PRIOR, {}}}, 2, 0},
      {"Ctrl+End", {{VK_END, {ssCtrl}}}, 100, -1},
      {"Up at the end", {{VK_UP, {}}}, 99, -2},
      {"Ctrl+Home", {{VK_HOME, {ssCtrl}}}, 1, 0},
      {"Up at the start", {{VK_UP, {}}}, 1, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.keys);
    for (auto [key, shift] : c.press) drv.KeyPress(key, shift);
    EXPECT_EQ(data->RecNo(), c.recNo);
    const int row = c.row < 0 ? page + c.row : c.row;
    EXPECT_EQ(grid->CurrentRow(), row);
    EXPECT_EQ(grid->CellText(grid->CurrentRow(), 0), IntToStr(c.recNo));
    TScrollInfo si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(grid->Handle(), SB_VERT, si));
    EXPECT_EQ(si.nPos, c.recNo);
    EXPECT_EQ(si.nMax, 100);
  }
}

TEST_P(DBGridTest, TabMovesBetweenCellsAndOnToTheNextRecord) {
  MakeGrid(5);
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  drv.KeyPress(VK_END);
  EXPECT_EQ(grid->SelectedIndex(), 6);
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(data->RecNo(), 2);
  drv.KeyPress(VK_TAB, {ssShift});
  EXPECT_EQ(grid->SelectedIndex(), 6);
  EXPECT_EQ(data->RecNo(), 1);
  drv.KeyPress(VK_LEFT);
  EXPECT_EQ(grid->SelectedField()->FieldName(), "twice");
}

TEST_P(DBGridTest, EditsACellInPlaceAndPostsOnEnter) {
  MakeGrid(5);
  drv.KeyPress(VK_TAB);  // name
  drv.KeyPress(VK_F2);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "name 1");
  drv.KeyPress(VK_END);
  drv.TypeText("!");
  EXPECT_EQ(data->State(), dsEdit);
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Stored("name", 1), "name 1!");
  EXPECT_EQ(grid->CellText(0, 1), "name 1!");
  // Typing replaces the cell's text; moving to another record posts it.
  drv.TypeText("Zed");
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "Zed");
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(Stored("name", 1), "Zed");
  EXPECT_EQ(data->RecNo(), 2);
}

TEST_P(DBGridTest, EscapeCancelsTheEdit) {
  MakeGrid(5);
  drv.KeyPress(VK_TAB);
  drv.TypeText("Gone");
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(data->FieldByName("name")->AsString(), "Gone");
  drv.KeyPress(VK_ESCAPE);
  EXPECT_EQ(data->State(), dsBrowse);
  EXPECT_EQ(grid->CellText(0, 1), "name 1");
  EXPECT_EQ(Stored("name", 1), "name 1");
}

TEST_P(DBGridTest, ARefusedValueKeepsTheEditorAndWritesNothing) {
  MakeGrid(5);
  drv.KeyPress(VK_TAB);
  drv.KeyPress(VK_TAB);  // qty
  drv.TypeText("many");
  try {
    drv.KeyDown(VK_RETURN);
    ADD_FAILURE() << "posted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Customers: 'many' is not a valid integer value for field 'qty'");
  }
  drv.KeyUp(VK_RETURN);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Text(), "many");
  EXPECT_EQ(data->State(), dsEdit);
  EXPECT_EQ(Stored("qty", 1), "1");
  // Mended, it posts.
  drv.KeyPress(VK_HOME);
  drv.KeyPress(VK_END, {ssShift});
  drv.TypeText("12");
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(Stored("qty", 1), "12");
}

TEST_P(DBGridTest, ReadOnlyCellsAndGridsRefuseEditing) {
  MakeGrid(5);
  drv.KeyPress(VK_END);
  drv.KeyPress(VK_LEFT);  // twice, generated
  drv.KeyPress(VK_F2);
  EXPECT_FALSE(grid->EditorMode());
  drv.TypeText("9");
  EXPECT_EQ(data->State(), dsBrowse);
  grid->SetReadOnly(true);
  drv.KeyPress(VK_HOME);
  drv.TypeText("9");
  EXPECT_FALSE(grid->EditorMode());
  drv.KeyPress(VK_INSERT);
  EXPECT_EQ(data->State(), dsBrowse);
}

TEST_P(DBGridTest, InsertAppendsAndCtrlDeleteAsksFirst) {
  MakeGrid(3);
  drv.KeyPress(VK_INSERT);
  EXPECT_EQ(data->State(), dsInsert);
  EXPECT_EQ(grid->CellText(grid->CurrentRow(), 1), "");
  drv.TypeText("4");  // id
  drv.KeyPress(VK_TAB);
  drv.TypeText("fourth");
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(Stored("name", 4), "fourth");
  drv.KeyPress(VK_HOME, {ssCtrl});
  drv.AnswerMessageBoxes({IDCANCEL});
  drv.KeyPress(VK_DELETE, {ssCtrl});
  ASSERT_EQ(Application->MessageBoxLog().size(), 1u);
  EXPECT_EQ(Application->MessageBoxLog()[0].Text, "Delete record?");
  EXPECT_EQ(Stored("name", 1), "name 1");
  drv.AnswerMessageBoxes({IDOK});
  drv.KeyPress(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Stored("name", 1), "<none>");
  EXPECT_EQ(grid->CellText(0, 1), "name 2");
}

TEST_P(DBGridTest, TheMouseSelectsResizesAndScrolls) {
  MakeGrid(50);
  ClickCell(2, 3);
  EXPECT_EQ(data->RecNo(), 4);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(grid->CurrentRow(), 3);
  // A second click on the selected cell edits it.
  ClickCell(2, 3);
  EXPECT_TRUE(grid->EditorMode());
  drv.KeyPress(VK_ESCAPE);
  // Dragging the border of the name column's title makes it wider.
  const TRect title = grid->CellRect(1, -1);
  const int before = grid->ColumnAt(1)->Width();
  drv.MouseDown(grid, title.Right, title.Top + 3);
  drv.MouseMove(grid, title.Right + 40, title.Top + 3, {ssLeft});
  drv.MouseUp(grid, title.Right + 40, title.Top + 3);
  EXPECT_EQ(grid->ColumnAt(1)->Width(), before + 40);
  EXPECT_EQ(grid->Columns()->Count(), 7);  // the sized columns are the grid's own now
  EXPECT_EQ(grid->CellRect(2, 0).Left, title.Right + 40 + 1);
  // The wheel moves through the records.
  TPoint p = CellMiddle(1, 1);
  drv.Wheel(p.X, p.Y, -120, {}, form);
  drv.Wheel(p.X, p.Y, -120, {}, form);
  EXPECT_EQ(data->RecNo(), 6);
  drv.Wheel(p.X, p.Y, 120, {}, form);
  EXPECT_EQ(data->RecNo(), 5);
}

// The ids of the selected records, in order.
std::string SelectedIds(TDBGrid* grid) {
  std::string out;
  TBookmarkList* selected = grid->SelectedRows();
  for (int i = 0; i < selected->Count(); ++i) {
    if (i) out += ",";
    out += std::to_string(selected->Items(i).front().AsInt64());
  }
  return out;
}

TEST_P(DBGridTest, MultiSelectTakesCtrlAndShiftWithClicksAndKeys) {
  MakeGrid(60);
  grid->SetOptions(grid->Options() + dgMultiSelect);
  const int page = grid->VisibleRowCount();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string selected;
  } steps[] = {
      {"a click selects the record alone", [&] { ClickCell(1, 1); }, "2"},
      {"Ctrl+click adds one", [&] { drv.Click(grid, CellMiddle(1, 3).X, CellMiddle(1, 3).Y, mbLeft, {ssCtrl}); },
       "2,4"},
      {"Shift+click extends from the last clicked",
       [&] { drv.Click(grid, CellMiddle(1, 6).X, CellMiddle(1, 6).Y, mbLeft, {ssShift}); }, "2,4,5,6,7"},
      {"Shift+click nearer shrinks the extension",
       [&] { drv.Click(grid, CellMiddle(1, 4).X, CellMiddle(1, 4).Y, mbLeft, {ssShift}); }, "2,4,5"},
      {"Ctrl+click on a selected one takes it out",
       [&] { drv.Click(grid, CellMiddle(1, 1).X, CellMiddle(1, 1).Y, mbLeft, {ssCtrl}); }, "4,5"},
      {"a move without Shift clears", [&] { drv.KeyPress(VK_DOWN); }, ""},
      {"Shift+Down twice", [&] {
         drv.KeyPress(VK_DOWN, {ssShift});
         drv.KeyPress(VK_DOWN, {ssShift});
       }, "3,4,5"},
      {"Shift+Up goes back", [&] { drv.KeyPress(VK_UP, {ssShift}); }, "3,4"},
      {"Shift+PgDn extends a page",
       [&] { drv.KeyPress(VK_NEXT, {ssShift}); }, [&] {
         std::string ids;
         for (int id = 3; id <= 4 + page; ++id) ids += (id > 3 ? "," : "") + std::to_string(id);
         return ids;
       }()},
      {"Ctrl+Home clears", [&] { drv.KeyPress(VK_HOME, {ssCtrl}); }, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(SelectedIds(grid), step.selected);
  }
  // The data set's current record, through the list.
  EXPECT_FALSE(grid->SelectedRows()->CurrentRowSelected());
  grid->SelectedRows()->SetCurrentRowSelected(true);
  EXPECT_EQ(SelectedIds(grid), "1");
  EXPECT_TRUE(grid->SelectedRows()->CurrentRowSelected());
  // Closing the data set drops the selection.
  data->Close();
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
}

TEST_P(DBGridTest, SelectedRecordsAreDrawnSelectedAndComeBackByBookmark) {
  MakeGrid(30);
  const auto cellColour = [&](int column, int row) {
    const TRect r = grid->CellRect(column, row);
    return ColorToRGB(drv.PixelAt(grid, r.Left + 1, r.Top + 2));
  };
  // Without the option a Ctrl+click selects nothing.
  drv.Click(grid, CellMiddle(1, 2).X, CellMiddle(1, 2).Y, mbLeft, {ssCtrl});
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
  EXPECT_EQ(cellColour(3, 2), ColorToRGB(clWindow));
  grid->SetOptions(grid->Options() + dgMultiSelect);
  ClickCell(1, 2);
  drv.Click(grid, CellMiddle(1, 5).X, CellMiddle(1, 5).Y, mbLeft, {ssCtrl});
  ASSERT_EQ(SelectedIds(grid), "3,6");
  // Every cell of a selected row, current or not; the rows between are not.
  for (int column : {0, 3, 6}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(cellColour(column, 2), ColorToRGB(clHighlight));
    EXPECT_EQ(cellColour(column, 5), ColorToRGB(clHighlight));
    EXPECT_EQ(cellColour(column, 3), ColorToRGB(clWindow));
  }
  // The selection stays with the records while the grid scrolls.
  TPoint p = CellMiddle(1, 1);
  drv.Wheel(p.X, p.Y, 120, {}, form);
  drv.Wheel(p.X, p.Y, 120, {}, form);
  EXPECT_EQ(SelectedIds(grid), "3,6");
  EXPECT_EQ(cellColour(3, 5), ColorToRGB(clHighlight));
  // A bookmark brings the data set back to its record.
  const TBookmark third = grid->SelectedRows()->Items(0);
  ASSERT_TRUE(data->GotoBookmark(third));
  EXPECT_EQ(data->FieldByName("id")->AsInteger(), 3);
  EXPECT_TRUE(grid->SelectedRows()->CurrentRowSelected());
  Sql("DELETE FROM " + table + " WHERE id = 6");
  EXPECT_FALSE(data->GotoBookmark(grid->SelectedRows()->Items(1)));
  EXPECT_EQ(data->FieldByName("id")->AsInteger(), 3);
}

TEST_P(DBGridTest, SelectedRecordsAreDeletedTogetherOrOneByOne) {
  MakeGrid(8);
  grid->SetOptions(grid->Options() + dgMultiSelect);
  ClickCell(1, 1);
  for (int row : {3, 4}) drv.Click(grid, CellMiddle(1, row).X, CellMiddle(1, row).Y, mbLeft, {ssCtrl});
  ASSERT_EQ(SelectedIds(grid), "2,4,5");
  // Ctrl+Delete deletes the current record and takes it out of the selection.
  drv.AnswerMessageBoxes({IDOK});
  drv.KeyPress(VK_DELETE, {ssCtrl});
  EXPECT_EQ(Stored("name", 5), "<none>");
  EXPECT_EQ(SelectedIds(grid), "2,4");
  // The list deletes the rest; one another user deleted first is passed over.
  Sql("DELETE FROM " + table + " WHERE id = 4");
  grid->SelectedRows()->Delete();
  EXPECT_EQ(grid->SelectedRows()->Count(), 0);
  std::string left;
  for (int id = 1; id <= 8; ++id)
    if (Stored("name", id) != "<none>") left += (left.empty() ? "" : ",") + std::to_string(id);
  EXPECT_EQ(left, "1,3,6,7,8");
}

TEST_P(DBGridTest, TheHorizontalScrollBarMovesTheColumnsAndFollowsTheSelectedCell) {
  MakeGrid(10);
  grid->SetBounds(8, 8, 300, 200);  // seven columns of 64 do not fit
  drv.Process();
  ASSERT_TRUE(grid->ScrollBar(SB_HORZ).Shown);
  const auto bar = [&] { return GetScrollBarGeometry(grid, SB_HORZ); };
  // A point of the bar, in the form's coordinates, and its colour on the screen.
  const auto onForm = [&](TPoint p) { return TPoint{grid->Left() + p.X, grid->Top() + p.Y}; };
  const auto middle = [](const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
  const auto colourAt = [&](TPoint p) { return ColorToRGB(drv.PixelAt(form, onForm(p).X, onForm(p).Y)); };
  const auto scrollPos = [&] {
    TScrollInfo si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(grid->Handle(), SB_HORZ, si));
    return si;
  };
  TScrollInfo si = scrollPos();
  EXPECT_EQ(si.nMax, 6);
  const int maxLeft = si.nMax - static_cast<int>(si.nPage) + 1;
  ASSERT_GT(maxLeft, 0);
  // Drawn: the thumb (its lit left edge) at the left of the track, which shows past it.
  const TPoint thumbAtLeft{bar().Thumb.Left, middle(bar().Thumb).Y};
  const TPoint trackAtRight{bar().Arrow2.Left - 2, thumbAtLeft.Y};
  EXPECT_NE(colourAt(thumbAtLeft), colourAt(trackAtRight));
  const auto click = [&](TPoint p) { drv.Click(onForm(p).X, onForm(p).Y, mbLeft, {}, form); };
  struct Step {
    const char* what;
    std::function<void()> act;
    int leftCol;
  } steps[] = {
      {"the right arrow", [&] { click(middle(bar().Arrow2)); }, 1},
      {"the left arrow", [&] { click(middle(bar().Arrow1)); }, 0},
      {"the track right of the thumb", [&] { click(trackAtRight); }, std::min(maxLeft, 4)},
      {"the thumb dragged to the left end",
       [&] {
         const TPoint from = onForm(middle(bar().Thumb));
         drv.Drag(from.X, from.Y, onForm(bar().Arrow1.TopLeft()).X + 1, from.Y, form);
       },
       0},
      {"End selects the last column and brings it in", [&] { drv.KeyPress(VK_END); }, maxLeft},
      {"Home the first", [&] { drv.KeyPress(VK_HOME); }, 0},
      {"Right arrows to a column off the screen",
       [&] {
         for (int i = 0; i < 5; ++i) drv.KeyPress(VK_RIGHT);
       },
       2},  // the sixth column's right edge within the 280 pixels of the client area
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    drv.Process();
    EXPECT_EQ(grid->LeftCol(), step.leftCol);
    EXPECT_EQ(scrollPos().nPos, step.leftCol);
    // The first column shown stands next to the indicator.
    EXPECT_EQ(grid->CellRect(grid->LeftCol(), 0).Left, 12);
  }
  // The selected cell is in view and a click there selects its column.
  EXPECT_LE(grid->CellRect(5, 0).Right, grid->ClientWidth());
  ClickCell(grid->LeftCol(), 1);
  EXPECT_EQ(grid->SelectedIndex(), grid->LeftCol());
  // The thumb has moved off the left end.
  EXPECT_EQ(colourAt(thumbAtLeft), colourAt(trackAtRight));
  // Wide enough for every column: the bar goes and the first column shows again.
  grid->SetBounds(8, 8, 560, 200);
  drv.Process();
  EXPECT_FALSE(grid->ScrollBar(SB_HORZ).Shown);
  EXPECT_EQ(grid->LeftCol(), 0);
}

TEST_P(DBGridTest, AnotherUsersChangeShowsAfterRefresh) {
  MakeGrid(3);
  Sql("UPDATE " + table + " SET name = 'name 20' WHERE id = 2");
  EXPECT_EQ(Names(), "*1,2,3");
  data->Refresh();
  EXPECT_EQ(Names(), "*1,20,3");
}

TEST_P(DBGridTest, ColumnsAreStoredAsACollection) {
  Fill(2);
  RegisterStdCtrlsUnit();
  RegisterDataSourceUnit();
  const String text =
      "object GridForm: TForm\n"
      "  object Source: TDataSource\n"
      "  end\n"
      "  object Grid: TDBGrid\n"
      "    Left = 0\n"
      "    Top = 0\n"
      "    Width = 300\n"
      "    Height = 100\n"
      "    Columns = <\n"
      "      item\n"
      "        FieldName = 'name'\n"
      "        Title.Caption = 'Customer'\n"
      "        Width = 120\n"
      "      end\n"
      "      item\n"
      "        Alignment = taRightJustify\n"
      "        FieldName = 'qty'\n"
      "        ReadOnly = True\n"
      "      end>\n"
      "    DataSource = Source\n"
      "    Options = [dgTitles, dgIndicator, dgColLines, dgRowLines]\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TComponent> root(ReadRootFromText(text, nullptr));
  auto* g = dynamic_cast<TDBGrid*>(root->FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Columns()->Count(), 2);
  EXPECT_EQ(g->ColumnAt(0)->TitleText(), "Customer");
  EXPECT_EQ(g->ColumnAt(0)->Width(), 120);
  EXPECT_EQ(g->ColumnAt(1)->TitleText(), "qty");
  EXPECT_TRUE(g->ColumnAt(1)->ReadOnly());
  EXPECT_EQ(g->Options(), (TDBGridOptions{dgTitles, dgIndicator, dgColLines, dgRowLines}));
  const String written = WriteComponentToText(root.get());
  const String columns = text.substr(text.find("    Columns = <"),
                                     text.find("    DataSource") - text.find("    Columns = <"));
  EXPECT_NE(written.find(columns), String::npos) << written;
  EXPECT_NE(written.find("    Options = [dgTitles, dgIndicator, dgColLines, dgRowLines]\n"),
            String::npos);
  // The defined columns are what the grid shows.
  auto* src = dynamic_cast<TDataSource*>(root->FindComponent("Source"));
  TDataSet* ds = MakeTable();
  ds->Open();
  src->SetDataSet(ds);
  EXPECT_EQ(g->CellText(1, 0), "name 2");
  EXPECT_EQ(g->CellText(1, 1), "2");
  src->SetDataSet(nullptr);
}

TEST_P(DBGridTest, ReadsOnlyTheRowsItShows) {
  if (GetParam() == Db::Pg) {
    Sql("INSERT INTO " + table + " (id, name, qty) SELECT g, 'name ' || g, g FROM generate_series(1, 200000) g");
  } else {
    Sql("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 200000) "
        "INSERT INTO " + table + " (id, name, qty) SELECT k, 'name ' || k, k FROM n");
  }
  OpenSource();
  grid = Make<TDBGrid>(8, 8, 460, 200);
  grid->SetDataSource(source);
  ShowForm();
  grid->SetFocus();
  const int64_t opened = grid->RowsRead();
  const int page = grid->VisibleRowCount();
  EXPECT_LE(opened, 4 * page);
  drv.KeyPress(VK_END, {ssCtrl});
  EXPECT_EQ(data->RecNo(), 200000);
  EXPECT_EQ(grid->CellText(page - 1, 1), "name 200000");
  EXPECT_EQ(grid->CellText(0, 1), "name " + IntToStr(200000 - page + 1));
  EXPECT_LE(grid->RowsRead() - opened, 4 * page);
  drv.KeyPress(VK_HOME, {ssCtrl});
  EXPECT_EQ(grid->CellText(0, 1), "name 1");
}

INSTANTIATE_TEST_SUITE_P(Databases, DBGridTest, ::testing::Values(Db::SQLite, Db::Pg), DbName);

}  // namespace
}  // namespace dbtest

namespace dbtest {
namespace {

TEST(DBGridColumnsText, LinesGiveAndTakeTheColumns) {
  TDBGridColumns columns(nullptr);
  columns.SetLines({"name;Customer;120", "  ", "qty", "city;;80"});
  ASSERT_EQ(columns.Count(), 3);
  EXPECT_EQ(columns.Column(0)->Title()->Caption(), "Customer");
  EXPECT_EQ(columns.Column(0)->Width(), 120);
  EXPECT_EQ(columns.Column(1)->Width(), TColumn::kDefaultWidth);
  EXPECT_EQ(columns.Column(2)->TitleText(), "city");
  EXPECT_EQ(columns.Lines(), (std::vector<String>{"name;Customer;120", "qty;", "city;;80"}));
  // A column of the same field keeps what the lines do not say.
  columns.Column(1)->SetReadOnly(true);
  columns.Column(1)->SetAlignment(taCenter);
  columns.SetLines({"qty;Quantity", "name"});
  EXPECT_TRUE(columns.Column(0)->ReadOnly());
  EXPECT_EQ(columns.Column(0)->Alignment(), taCenter);
  EXPECT_FALSE(columns.Column(1)->ReadOnly());
  // A bad width changes nothing.
  for (const char* bad : {"name;;wide", "name;;-1", "name;;20000"}) {
    SCOPED_TRACE(bad);
    try {
      columns.SetLines({"qty", bad});
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find("Line 2: "), String::npos) << e.Message();
    }
    EXPECT_EQ(columns.Lines(), (std::vector<String>{"qty;Quantity", "name;"}));
  }
}

}  // namespace
}  // namespace dbtest
