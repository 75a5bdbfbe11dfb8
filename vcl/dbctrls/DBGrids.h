// A grid of the records of a data source's data set: one row per record, one column per
// field (or per column defined in Columns). It reads only the records it shows, around the
// current one (TDataSet::ReadRecords), so that a table of any size opens, scrolls and jumps
// to either end at the same cost; its vertical scroll bar shows RecNo of RecordCount.
//
//   auto* grid = new TDBGrid(form);
//   grid->SetParent(form);
//   grid->SetDataSource(source);          // columns from the fields unless Columns has some
//
// Keys: arrows, PgUp/PgDn, Ctrl+Home/Ctrl+End (first and last record), Home/End (first and
// last column), Tab/Shift+Tab between cells, F2 or typing edits the cell in place, Escape
// cancels the record's edit, Enter posts it, Insert appends a record, Ctrl+Delete deletes the
// current one after "Delete record?". Mouse: a click selects a cell, dragging the border
// of a column's title resizes the column, the wheel moves through the records.
#pragma once

#include <memory>
#include <vector>

#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DataSource.h"

namespace vcl {

class TColumn;
class TDBGrid;

// The title of a column: its caption (the field's name when empty) and alignment.
class TColumnTitle : public TPersistent {
  VCL_DECLARE_CLASS(TColumnTitle);

 public:
  using inherited = TPersistent;
  explicit TColumnTitle(TColumn* Column) : FColumn(Column) {}

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TPersistent* GetOwner() const override;

 private:
  TColumn* FColumn;
  String FCaption;
  TAlignment FAlignment = taLeftJustify;
};

// One column of the grid: the field it shows and how.
class TColumn : public TPersistent {
  VCL_DECLARE_CLASS(TColumn);

 public:
  using inherited = TPersistent;
  explicit TColumn(TDBGrid* Grid);

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  TColumnTitle* Title() const { return FTitle.get(); }
  // Pixels.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The field of that name in the open data set, or null.
  TField* Field() const;
  // The title as shown: the caption, else the field name.
  String TitleText() const;
  TDBGrid* Grid() const { return FGrid; }
  TPersistent* GetOwner() const override;

  static constexpr int kDefaultWidth = 64;

 private:
  friend class TDBGridColumns;
  void Changed();

  TDBGrid* FGrid;
  String FFieldName;
  std::unique_ptr<TColumnTitle> FTitle;
  int FWidth = kDefaultWidth;
  TAlignment FAlignment = taLeftJustify;
  bool FReadOnly = false;
  bool FVisible = true;
};

// The columns a grid defines (Columns in the form file: < item FieldName = ... end >).
class TDBGridColumns : public TCollection {
  VCL_DECLARE_CLASS(TDBGridColumns);

 public:
  using inherited = TCollection;
  explicit TDBGridColumns(TDBGrid* Grid) : FGrid(Grid) {}

  int Count() const override { return static_cast<int>(FItems.size()); }
  TPersistent* Items(int Index) const override { return Column(Index); }
  TPersistent* AddItem() override { return Add(); }
  void Clear() override;
  TColumn* Column(int Index) const;
  TColumn* Add();
  void Delete(int Index);
  // Replaces the columns by one per field of the open data set.
  void RebuildColumns();
  // The columns as text, one line each, "FieldName;Title;Width": the title left empty when
  // the field's name is shown, the width left out when it is the default. The designer's
  // editor of Columns shows and takes these lines.
  std::vector<String> Lines() const;
  // Replaces the columns by those of `lines` (blank lines left out); a column of the same
  // field keeps its other properties (alignment, ReadOnly, Visible). Raises EConvertError
  // naming the line for a width that is not a number from 0 to 10000, and then nothing
  // changes.
  void SetLines(const std::vector<String>& lines);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

 private:
  TDBGrid* FGrid;
  std::vector<std::unique_ptr<TColumn>> FItems;
};

enum TDBGridOption : uint8_t {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect
};
VCL_ENUM_INFO(TDBGridOption, "dgEditing", "dgAlwaysShowEditor", "dgTitles", "dgIndicator",
              "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs", "dgRowSelect",
              "dgAlwaysShowSelection", "dgConfirmDelete", "dgCancelOnExit", "dgMultiSelect");
using TDBGridOptions = Set<TDBGridOption, uint16_t>;
inline constexpr TDBGridOptions kDefaultDBGridOptions{
    dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines,
    dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit};

class TDBGrid;

// The records selected in a grid with dgMultiSelect, as the data set's bookmarks, in the
// order of their values.
class TBookmarkList {
 public:
  explicit TBookmarkList(TDBGrid* Grid) : FGrid(Grid) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  const TBookmark& Items(int Index) const { return FItems.at(Index); }
  // Whether the data set's current record is among them; setting it adds or removes it.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool Value);
  bool Contains(const TBookmark& Bookmark) const;
  // Adds or removes one record's bookmark (an empty one changes nothing).
  void Select(const TBookmark& Bookmark, bool Value);
  void Clear();
  // Deletes the selected records from the data set (each found by its bookmark; one gone
  // already is passed over) and empties the list. The data set then stands where the last
  // delete left it.
  void Delete();

 private:
  friend class TDBGrid;
  void Assign(std::vector<TBookmark> Items);

  TDBGrid* FGrid;
  std::vector<TBookmark> FItems;  // sorted, no two equal
};

// The cell editor: an edit field over the selected cell while it is edited.
class TInplaceEdit : public TCustomEdit {
  VCL_DECLARE_CLASS(TInplaceEdit);

 public:
  using inherited = TCustomEdit;
  explicit TInplaceEdit(TComponent* AOwner);
  TDBGrid* Grid() const { return FGrid; }

 protected:
  friend class TDBGrid;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Change() override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;

  TDBGrid* FGrid = nullptr;
  bool FShowing = false;
};

class TDBGrid : public TCustomControl {
  VCL_DECLARE_CLASS(TDBGrid);

 public:
  using inherited = TCustomControl;
  explicit TDBGrid(TComponent* AOwner);
  ~TDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDBGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDBGridColumns* Value);
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  int DefaultRowHeight() const;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // The columns shown: Columns, or one per field of the open data set when it has none.
  int ColumnCount() const;
  TColumn* ColumnAt(int Index) const;
  // The first column shown at the left. The horizontal scroll bar, shown while the columns
  // are wider than the grid, moves it a column at a time; selecting a cell off the screen
  // brings its column in.
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int Value);
  // The selected column (an index among the columns shown).
  int SelectedIndex() const { return FCol; }
  void SetSelectedIndex(int Value);
  TField* SelectedField() const;
  // The screen row of the current record (0 is the first row under the titles).
  int CurrentRow() const {
    EnsureRows();
    return FRow;
  }
  // How many records the rows on the screen hold, and their text.
  int RowCount() const {
    EnsureRows();
    return static_cast<int>(FRows.size());
  }
  String CellText(int Row, int Column) const;
  // Rows that fit under the titles.
  int VisibleRowCount() const;
  // The in-place editor is shown.
  bool EditorMode() const { return FEditor != nullptr && FEditor->Visible(); }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FEditor; }
  // Cell rectangles in client coordinates; the title row is -1.
  TRect CellRect(int Column, int Row) const;
  // The records read so far since the grid was created (reading rows for the screen).
  int64_t RowsRead() const { return FRowsRead; }
  // The records selected with dgMultiSelect: Ctrl+click adds or removes a record, a click
  // selects only the one clicked, Shift with a click or the up and down keys extends the
  // selection from where it began; a move without Shift clears it.
  TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }

  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;

 protected:
  friend class TInplaceEdit;
  friend class TBookmarkList;
  friend class TColumn;
  friend class TColumnTitle;
  friend class TDBGridColumns;

  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void WMVScroll(TWMVScroll& Message) override;
  void WMHScroll(TWMHScroll& Message) override;
  void WMSize(TWMSize& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  void WMKillFocus(TWMKillFocus& Message) override;
  void CMExit(TCMExit& Message) override;
  void CMFontChanged(TMessage& Message) override;

  // A key of the grid's own (also from the in-place editor); true when handled.
  bool GridKey(Word Key, TShiftState Shift);

 private:
  class TGridDataLink;

  // From the data link.
  void LinkActive();
  void DataChanged();
  void Scrolled();
  void RecordChanged(TField* Field);
  void EditingChanged();
  void UpdateData();
  // The columns changed (Columns, a column's width ...).
  void LayoutChanged();

  // Reads the rows around the current record for the screen, keeping the current record on
  // row FRow when there are records enough above it.
  void ReadRows();
  // The rows are to be read again before they are next shown or asked for; many changes
  // in a row cost one reading.
  void RowsChanged();
  void EnsureRows() const;
  void UpdateScrollBar();
  void UpdateHorzScrollBar();
  // The largest LeftCol that still fills the grid: every column from it on fits.
  int MaxLeftCol() const;
  // How many columns from LeftCol show whole (at least one).
  int FullyVisibleColumns() const;
  // Moves by `Distance` records (MoveBy); the current row follows within the screen.
  void MoveBy(int Distance);
  // To the first or the last record.
  void MoveToEnd(bool Last);
  void ForgetPosition();
  int64_t Position();
  int64_t Count();
  void MoveCol(int Column);
  // Writes the in-place editor's text into the field (when it changed) and hides it.
  void CommitEditor();
  void ShowEditor(const String* Replacement);
  void PlaceEditor();
  bool CanEditCell() const;
  int IndicatorWidth() const;
  int TitleHeight() const;
  int ColumnLeft(int Column) const;  // client x of a column, -1 when scrolled off
  // The column whose title's right border lies at X (within a few pixels), or -1.
  int ResizeColumnAt(int X, int Y) const;
  bool HitCell(int X, int Y, int& Column, int& Row) const;
  String CellValueText(const std::vector<TFieldValue>& Row, TColumn* Column) const;
  void DefaultColumns() const;
  void DrawIndicator(TCanvas* Canvas, const TRect& R, bool Current) const;
  // dgMultiSelect: where the next Shift-extension starts, and the selection then.
  void SetSelectionAnchor();
  void ClearSelection();
  // Selects from the anchor to the current record, besides what was selected before.
  void ExtendSelection();
  bool MultiSelect() const;
  // The rows on the screen changed selection.
  void SelectionChanged() { Invalidate(); }

  std::unique_ptr<TGridDataLink> FDataLink;
  std::unique_ptr<TDBGridColumns> FColumns;
  mutable std::unique_ptr<TDBGridColumns> FDefaultColumns;  // from the fields
  mutable bool FDefaultColumnsValid = false;
  std::unique_ptr<TBookmarkList> FSelectedRows;
  std::vector<TBookmark> FSelectionBase;  // selected when the anchor was set
  bool FHasAnchor = false;
  int64_t FAnchorOffset = 0;  // the anchor's distance from the current record
  TDBGridOptions FOptions = kDefaultDBGridOptions;
  TBorderStyle FBorderStyle = bsSingle;
  bool FReadOnly = false;
  std::vector<std::vector<TFieldValue>> FRows;
  int FRow = 0;       // the current record's screen row
  int FCol = 0;       // the selected column
  int FLeftCol = 0;   // the first column shown
  // The current record's number and the record count as the grid last learnt them (0 and
  // -1: not known); asked of the data set only when not known, since counting a large
  // table costs as much as the table is long.
  int64_t FPosition = 0;
  int64_t FCount = -1;
  bool FOwnMove = false;  // a move of the grid's own is under way
  int64_t FRowsRead = 0;
  TInplaceEdit* FEditor = nullptr;
  bool FEditorModified = false;
  int FSizingColumn = -1;  // the column whose width the mouse drags
  int FSizingStart = 0;
  int FSizingWidth = 0;
  bool FInReadRows = false;
  bool FRowsStale = true;
};

// Registers the grid's classes for form files and the designer.
void RegisterDBGridsUnit();

}  // namespace vcl
