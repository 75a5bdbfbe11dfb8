#include "vcl/dbctrls/DBGrids.h"
#include "vcl/dbctrls/DBGridLink.h"

#include <algorithm>

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Publish.h"

namespace vcl {

namespace {

constexpr int kIndicatorWidth = 11;
constexpr int kSizingMargin = 3;  // pixels either side of a title border that start a resize


}  // namespace

// --- TDBGrid -------------------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* AOwner)
    : TCustomControl(AOwner),
      FDataLink(std::make_unique<TGridDataLink>(this)),
      FColumns(std::make_unique<TDBGridColumns>(this)),
      FDefaultColumns(std::make_unique<TDBGridColumns>(this)),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {
  TControlStyle style = ControlStyle();
  style.Include(csOpaque).Include(csCaptureMouse).Include(csClickEvents).Include(csDoubleClicks);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 320, 120);
  SetParentColor(false);
  SetColor(clWindow);
  SetTabStop(true);
}

TDBGrid::~TDBGrid() {
  // The link goes first: what the data set reports must not reach a grid being taken apart.
  FDataLink->SetDataSource(nullptr);
}

TDataSource* TDBGrid::DataSource() const {
  return FDataLink->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  if (DataSource() != nullptr) DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr) {
    if (AComponent == DataSource()) SetDataSource(nullptr);
    if (AComponent == FEditor) FEditor = nullptr;
  }
}

void TDBGrid::SetColumns(TDBGridColumns* Value) {
  FColumns->Assign(Value);
}

void TDBGrid::SetOptions(TDBGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  LayoutChanged();
}

void TDBGrid::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TDBGrid::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TDBGrid::Loaded() {
  inherited::Loaded();
  LayoutChanged();
}

// --- Geometry ------------------------------------------------------------------------------------

int TDBGrid::DefaultRowHeight() const {
  return std::max(8, static_cast<int>(Canvas()->TextHeight("Wg")) + 4);
}

int TDBGrid::TitleHeight() const {
  return FOptions.Contains(dgTitles) ? DefaultRowHeight() : 0;
}

int TDBGrid::IndicatorWidth() const {
  return FOptions.Contains(dgIndicator) ? kIndicatorWidth : 0;
}

int TDBGrid::VisibleRowCount() const {
  return std::max(1, (ClientHeight() - TitleHeight()) / DefaultRowHeight());
}

void TDBGrid::DefaultColumns() const {
  if (FDefaultColumnsValid) return;
  FDefaultColumnsValid = true;
  FDefaultColumns->RebuildColumns();
}

int TDBGrid::ColumnCount() const {
  if (FColumns->Count() > 0) return FColumns->Count();
  DefaultColumns();
  return FDefaultColumns->Count();
}

TColumn* TDBGrid::ColumnAt(int Index) const {
  if (FColumns->Count() > 0) return FColumns->Column(Index);
  DefaultColumns();
  return FDefaultColumns->Column(Index);
}

int TDBGrid::ColumnLeft(int Column) const {
  if (Column < FLeftCol) return -1;
  const int line = FOptions.Contains(dgColLines) ? 1 : 0;
  int x = IndicatorWidth() + (IndicatorWidth() ? line : 0);
  for (int c = FLeftCol; c < Column; ++c)
    if (ColumnAt(c)->Visible()) x += ColumnAt(c)->Width() + line;
  return x;
}

TRect TDBGrid::CellRect(int Column, int Row) const {
  const int x = ColumnLeft(Column);
  if (x < 0 || Column >= ColumnCount() || !ColumnAt(Column)->Visible()) return TRect{};
  const int h = DefaultRowHeight();
  const int y = Row < 0 ? 0 : TitleHeight() + Row * h;
  const int line = FOptions.Contains(dgRowLines) ? 1 : 0;
  return TRect{x, y, x + ColumnAt(Column)->Width(), y + (Row < 0 ? TitleHeight() : h) - line};
}

bool TDBGrid::HitCell(int X, int Y, int& Column, int& Row) const {
  if (Y < TitleHeight()) {
    Row = -1;
  } else {
    Row = (Y - TitleHeight()) / DefaultRowHeight();
  }
  const int line = FOptions.Contains(dgColLines) ? 1 : 0;
  for (int c = FLeftCol; c < ColumnCount(); ++c) {
    if (!ColumnAt(c)->Visible()) continue;
    const int left = ColumnLeft(c);
    if (X >= left && X < left + ColumnAt(c)->Width() + line) {
      Column = c;
      return true;
    }
  }
  return false;
}

int TDBGrid::ResizeColumnAt(int X, int Y) const {
  if (!FOptions.Contains(dgColumnResize) || !FOptions.Contains(dgTitles) || Y >= TitleHeight())
    return -1;
  for (int c = FLeftCol; c < ColumnCount(); ++c) {
    if (!ColumnAt(c)->Visible()) continue;
    const int right = ColumnLeft(c) + ColumnAt(c)->Width();
    if (X >= right - kSizingMargin && X <= right + kSizingMargin) return c;
  }
  return -1;
}

// --- What the data link reports ------------------------------------------------------------------

void TDBGrid::LinkActive() {
  ClearSelection();
  FDefaultColumnsValid = false;
  FRow = 0;
  FLeftCol = 0;
  ForgetPosition();
  if (!FDataLink->Active()) SetEditorMode(false);
  FCol = std::clamp(FCol, 0, std::max(0, ColumnCount() - 1));
  RowsChanged();
}

void TDBGrid::DataChanged() {
  // The rows may have come or gone: number and count are asked again when next shown, and
  // a Shift-extension starts afresh.
  ForgetPosition();
  FHasAnchor = false;
  RowsChanged();
}

void TDBGrid::ForgetPosition() {
  FPosition = 0;
  FCount = -1;
}

int64_t TDBGrid::Position() {
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active() || ds->State() == dsInsert) return FPosition;
  if (FPosition <= 0) FPosition = ds->RecNo();
  return FPosition;
}

int64_t TDBGrid::Count() {
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active()) return 0;
  if (FCount < 0) FCount = ds->RecordCount();
  return FCount;
}

void TDBGrid::Scrolled() {
  // The grid's own moves know where they went (MoveBy, First, Last); for another's, the
  // current row follows the change of the record number within the screen.
  if (!FOwnMove) {
    FHasAnchor = false;
    const int64_t before = FPosition;
    FPosition = 0;
    const int64_t now = Position();
    if (before > 0 && now > 0) FRow += static_cast<int>(std::clamp<int64_t>(now - before, -100000, 100000));
    FRow = std::clamp(FRow, 0, VisibleRowCount() - 1);
  }
  RowsChanged();
}

void TDBGrid::RowsChanged() {
  FRowsStale = true;
  Invalidate();
}

void TDBGrid::EnsureRows() const {
  if (FRowsStale) const_cast<TDBGrid*>(this)->ReadRows();
}

void TDBGrid::RecordChanged(TField*) {
  RowsChanged();
  if (EditorMode() && !FEditorModified) {
    // The field changed under the editor (Cancel, a handler): show its value.
    FEditor->FShowing = true;
    TField* field = SelectedField();
    FEditor->SetText(field ? field->AsString() : String());
    FEditor->FShowing = false;
  }
}

void TDBGrid::EditingChanged() {
  if (!FDataLink->Editing() && EditorMode() && !FOptions.Contains(dgAlwaysShowEditor))
    SetEditorMode(false);
  RowsChanged();
}

void TDBGrid::UpdateData() {
  if (!EditorMode() || !FEditorModified) return;
  TField* field = SelectedField();
  if (field == nullptr) return;
  field->SetAsString(FEditor->Text());
  FEditorModified = false;
}

void TDBGrid::LayoutChanged() {
  if (FEditor != nullptr && FEditor->Visible()) PlaceEditor();
  RowsChanged();
}

void TDBGrid::ReadRows() {
  if (FInReadRows) return;
  FInReadRows = true;
  ScopeExit done([&] { FInReadRows = false; });
  FRowsStale = false;
  FRows.clear();
  TDataSet* ds = FDataLink->DataSet();
  const int visible = VisibleRowCount();
  FRow = std::clamp(FRow, 0, visible - 1);
  if (ds != nullptr && FDataLink->Active()) {
    int current = ds->ReadRecords(FRow, visible - 1 - FRow, FRows);
    if (current < 0) {
      FRow = 0;
    } else {
      const int below = static_cast<int>(FRows.size()) - 1 - current;
      // Near the end: the rows above fill the screen.
      if (current == FRow && static_cast<int>(FRows.size()) < visible) {
        const int before = visible - 1 - below;
        if (before > current) current = ds->ReadRecords(before, below, FRows);
      }
      FRow = current;
    }
    FRowsRead += static_cast<int64_t>(FRows.size());
  } else {
    FRow = 0;
  }
  FCol = std::clamp(FCol, 0, std::max(0, ColumnCount() - 1));
  UpdateScrollBar();
  if (EditorMode()) PlaceEditor();
}

void TDBGrid::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  TDataSet* ds = FDataLink->DataSet();
  if (ds != nullptr && FDataLink->Active() && !ds->IsEmpty()) {
    const int64_t count = Count();
    si.nMin = 1;
    si.nMax = static_cast<int32_t>(std::clamp<int64_t>(count, 1, INT32_MAX));
    si.nPage = 1;
    si.nPos = static_cast<int32_t>(std::clamp<int64_t>(Position(), 1, si.nMax));
  } else {
    si.nMin = 0;
    si.nMax = 0;
  }
  SetScrollInfo(Handle(), SB_VERT, si, true);
  UpdateHorzScrollBar();
}

int TDBGrid::MaxLeftCol() const {
  const int line = FOptions.Contains(dgColLines) ? 1 : 0;
  const int room = ClientWidth() - IndicatorWidth() - (IndicatorWidth() ? line : 0);
  int width = 0;
  int left = ColumnCount();
  for (int c = ColumnCount() - 1; c >= 0; --c) {
    if (!ColumnAt(c)->Visible()) continue;
    width += ColumnAt(c)->Width() + line;
    // The last column shows from the left even when it alone is wider than the grid.
    if (width - line > room && left < ColumnCount()) break;
    left = c;
  }
  return left < ColumnCount() ? left : 0;
}

int TDBGrid::FullyVisibleColumns() const {
  int shown = 0;
  for (int c = FLeftCol; c < ColumnCount(); ++c) {
    if (!ColumnAt(c)->Visible()) continue;
    if (ColumnLeft(c) + ColumnAt(c)->Width() > ClientWidth()) break;
    ++shown;
  }
  return std::max(1, shown);
}

void TDBGrid::UpdateHorzScrollBar() {
  // Whole columns: the range is the columns, the page those that show when scrolled to the
  // right end, so that the bar goes when every column fits.
  const int count = ColumnCount();
  const int maxLeft = MaxLeftCol();
  FLeftCol = std::clamp(FLeftCol, 0, maxLeft);
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, count - 1);
  si.nPage = static_cast<UINT>(std::max(1, count - maxLeft));
  si.nPos = FLeftCol;
  if (HandleAllocated()) SetScrollInfo(Handle(), SB_HORZ, si, true);
}

void TDBGrid::SetLeftCol(int Value) {
  Value = std::clamp(Value, 0, MaxLeftCol());
  if (Value == FLeftCol) return;
  FLeftCol = Value;
  if (HandleAllocated()) UpdateHorzScrollBar();
  LayoutChanged();
}

// --- Text of the cells ---------------------------------------------------------------------------

String TDBGrid::CellValueText(const std::vector<TFieldValue>& Row, TColumn* Column) const {
  TField* field = Column->Field();
  if (field == nullptr || field->Index() >= static_cast<int>(Row.size())) return {};
  const TFieldValue& v = Row[field->Index()];
  switch (v.ValueKind()) {
    case TFieldValue::vkNull:
      return {};
    case TFieldValue::vkInteger:
      if (field->DataType() == ftBoolean) return v.AsInt64() ? "True" : "False";
      return IntToStr(v.AsInt64());
    case TFieldValue::vkFloat:
      return FloatToStr(v.AsDouble());
    default:
      return v.Bytes();
  }
}

String TDBGrid::CellText(int Row, int Column) const {
  EnsureRows();
  if (Row < 0 || Row >= RowCount() || Column < 0 || Column >= ColumnCount()) return {};
  return CellValueText(FRows[Row], ColumnAt(Column));
}

TField* TDBGrid::SelectedField() const {
  if (FCol < 0 || FCol >= ColumnCount()) return nullptr;
  return ColumnAt(FCol)->Field();
}

void TDBGrid::SetSelectedIndex(int Value) {
  MoveCol(Value);
}

// --- Moving --------------------------------------------------------------------------------------

void TDBGrid::MoveBy(int Distance) {
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active() || Distance == 0) return;
  // Moving off the record posts what the editor holds (the data set asks for it). The
  // number of the record reached follows from how far the move went: no counting.
  const int64_t before = FPosition;
  int moved = 0;
  {
    FOwnMove = true;
    ScopeExit done([&] { FOwnMove = false; });
    moved = ds->MoveBy(Distance);
  }
  FRow = std::clamp(FRow + moved, 0, VisibleRowCount() - 1);
  FAnchorOffset -= moved;
  // A post on the way forgets the number (DataChanged); otherwise it moved as far.
  if (before > 0 && FPosition == before) FPosition = before + moved;
  RowsChanged();
}

void TDBGrid::MoveToEnd(bool Last) {
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active()) return;
  {
    FOwnMove = true;
    ScopeExit done([&] { FOwnMove = false; });
    Last ? ds->Last() : ds->First();
  }
  FHasAnchor = false;
  // The data set keeps its count over the jump while nobody changed the rows, so asking
  // it again costs no count, and shows rows others added.
  ForgetPosition();
  FRow = Last ? VisibleRowCount() - 1 : 0;
  if (!Last) FPosition = ds->IsEmpty() ? 0 : 1;
  RowsChanged();
}

void TDBGrid::MoveCol(int Column) {
  const int count = ColumnCount();
  if (count == 0) return;
  Column = std::clamp(Column, 0, count - 1);
  // Skip hidden columns in the direction of the move.
  const int step = Column >= FCol ? 1 : -1;
  while (Column >= 0 && Column < count && !ColumnAt(Column)->Visible()) Column += step;
  if (Column < 0 || Column >= count) return;
  if (Column == FCol) return;
  const bool editing = EditorMode();
  if (editing) CommitEditor();
  if (OnColExit.Assigned()) OnColExit(this);
  FCol = Column;
  // Keep the column in view.
  if (FCol < FLeftCol) FLeftCol = FCol;
  while (FLeftCol < FCol && ColumnLeft(FCol) + ColumnAt(FCol)->Width() > ClientWidth()) ++FLeftCol;
  if (HandleAllocated()) UpdateHorzScrollBar();
  if (editing && FOptions.Contains(dgAlwaysShowEditor)) ShowEditor(nullptr);
  if (OnColEnter.Assigned()) OnColEnter(this);
  Invalidate();
}

// --- Publishing ----------------------------------------------------------------------------------

VCL_PUBLISHED(TColumnTitle, vcl::TPersistent) {
  p.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment)
      .Default(taLeftJustify);
  p.Property("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption);
}

VCL_PUBLISHED(TColumn, vcl::TPersistent) {
  p.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Default(taLeftJustify);
  p.Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
  p.Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(false);
  p.Property("Title", &TColumn::Title, [](TColumn&, TColumnTitle*) {});
  p.Property("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
  p.Property("Width", &TColumn::Width, &TColumn::SetWidth).Default(TColumn::kDefaultWidth);
}

VCL_PUBLISHED(TDBGridColumns, vcl::TCollection) {}

VCL_PUBLISHED(TInplaceEdit, vcl::TCustomEdit) {}

VCL_PUBLISHED(TDBGrid, vcl::TCustomControl) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BorderStyle(p);
  publish::Color(p, clWindow);
  p.Property("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns);
  publish::Ctl3D(p);
  p.Property("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("Options", &TDBGrid::Options, &TDBGrid::SetOptions).Default(kDefaultDBGridOptions);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly).Default(false);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  p.Event("OnColEnter", &TDBGrid::OnColEnter);
  p.Event("OnColExit", &TDBGrid::OnColExit);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

void RegisterDBGridsUnit() {
  RegisterDataSourceUnit();
  ClassInfoOf<TColumnTitle>();
  ClassInfoOf<TColumn>();
  ClassInfoOf<TDBGridColumns>();
  ClassInfoOf<TInplaceEdit>();
  ClassInfoOf<TDBGrid>();
}

}  // namespace vcl
