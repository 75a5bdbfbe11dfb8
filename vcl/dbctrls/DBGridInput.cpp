// The grid's keys and mouse, and the in-place cell editor.
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/dbctrls/DBGridLink.h"

#include <algorithm>

#include "vcl/controls/Dialogs.h"
#include "vcl/controls/StdCtrlsInput.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Forms.h"

namespace vcl {

namespace {
constexpr int kMinColumnWidth = 4;  // what dragging a title border leaves at least
}  // namespace

// --- TInplaceEdit --------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  SetTabStop(false);
}

void TInplaceEdit::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_INSERT:
      if (FGrid && FGrid->GridKey(Key, Shift)) Key = 0;
      break;
    case VK_HOME:
    case VK_END:
      if (Shift.Contains(ssCtrl) && FGrid && FGrid->GridKey(Key, Shift)) Key = 0;
      break;
    case VK_DELETE:
      if (FGrid && !FGrid->FDataLink->Edit()) Key = 0;
      break;
    default:
      break;
  }
}

void TInplaceEdit::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  if (Key == '\r' || Key == '\t' || Key == 27) {
    Key = 0;
    return;
  }
  if (Key != 0 && FGrid && !FGrid->FDataLink->Edit()) {
    MessageBeep(0);
    Key = 0;
  }
}

void TInplaceEdit::Change() {
  if (!FShowing && FGrid) FGrid->FEditorModified = true;
  inherited::Change();
}

// --- The cell editor -----------------------------------------------------------------------------

bool TDBGrid::CanEditCell() const {
  if (!FOptions.Contains(dgEditing) || FOptions.Contains(dgRowSelect) || FReadOnly) return false;
  if (!FDataLink->Active() || FCol >= ColumnCount()) return false;
  TColumn* column = ColumnAt(FCol);
  TField* field = column->Field();
  TDataSet* ds = FDataLink->DataSet();
  return !column->ReadOnly() && field != nullptr && !field->ReadOnly() && ds->CanModify();
}

void TDBGrid::PlaceEditor() {
  if (FEditor == nullptr) return;
  EnsureRows();
  TRect r = CellRect(FCol, FRow);
  if (r.IsEmpty()) {
    FEditor->Hide();
    return;
  }
  FEditor->SetBounds(r.Left + 1, r.Top + 1, std::max(1, r.Width() - 1), std::max(1, r.Height() - 1));
}

void TDBGrid::ShowEditor(const String* Replacement) {
  if (!CanEditCell()) return;
  if (FEditor == nullptr) {
    FEditor = new TInplaceEdit(this);
    FEditor->FGrid = this;
    FEditor->SetParent(this);
    FEditor->SetFont(Font());
  }
  FEditor->FShowing = true;
  TField* field = SelectedField();
  FEditor->SetText(Replacement ? *Replacement : (field ? field->AsString() : String()));
  FEditor->FShowing = false;
  FEditorModified = Replacement != nullptr;
  PlaceEditor();
  FEditor->Show();
  if (Focused() || (Showing() && CanFocus())) FEditor->SetFocus();
  if (Replacement) {
    FEditor->SetSelStart(static_cast<int32_t>(Replacement->size()));
  } else {
    FEditor->SelectAll();
  }
}

void TDBGrid::SetEditorMode(bool Value) {
  if (Value) {
    ShowEditor(nullptr);
    return;
  }
  if (FEditor == nullptr || !FEditor->Visible()) return;
  const bool hadFocus = FEditor->Focused();
  FEditor->Hide();
  FEditorModified = false;
  if (hadFocus && CanFocus()) SetFocus();
}

void TDBGrid::CommitEditor() {
  if (!EditorMode()) return;
  if (FEditorModified) UpdateData();
  SetEditorMode(false);
}

// --- Keys and mouse ------------------------------------------------------------------------------

void TDBGrid::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(dgTabs)) Message.Result |= DLGC_WANTTAB;
}

bool TDBGrid::GridKey(Word Key, TShiftState Shift) {
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active()) return false;
  const bool ctrl = Shift.Contains(ssCtrl);
  // With dgMultiSelect, Shift and a move up or down extends the selection from where it
  // began; the move alone clears it.
  const auto moveRows = [&](int distance) {
    if (!MultiSelect()) {
      MoveBy(distance);
      return;
    }
    if (!Shift.Contains(ssShift)) {
      ClearSelection();
      MoveBy(distance);
      return;
    }
    if (!FHasAnchor) SetSelectionAnchor();
    MoveBy(distance);
    ExtendSelection();
  };
  switch (Key) {
    case VK_UP:
      moveRows(-1);
      return true;
    case VK_DOWN:
      moveRows(1);
      return true;
    case VK_PRIOR:
      moveRows(-VisibleRowCount());
      return true;
    case VK_NEXT:
      moveRows(VisibleRowCount());
      return true;
    case VK_HOME:
      if (ctrl) {
        if (MultiSelect()) ClearSelection();
        MoveToEnd(false);
      } else {
        MoveCol(0);
      }
      return true;
    case VK_END:
      if (ctrl) {
        if (MultiSelect()) ClearSelection();
        MoveToEnd(true);
      } else {
        MoveCol(ColumnCount() - 1);
      }
      return true;
    case VK_LEFT:
      MoveCol(FCol - 1);
      return true;
    case VK_RIGHT:
      MoveCol(FCol + 1);
      return true;
    case VK_TAB:
      if (!FOptions.Contains(dgTabs)) return false;
      if (Shift.Contains(ssShift)) {
        if (FCol > 0) {
          MoveCol(FCol - 1);
        } else if (!ds->Bof()) {
          MoveCol(ColumnCount() - 1);
          MoveBy(-1);
        }
      } else if (FCol < ColumnCount() - 1) {
        MoveCol(FCol + 1);
      } else {
        CommitEditor();
        MoveBy(1);
        MoveCol(0);
      }
      return true;
    case VK_F2:
      if (EditorMode()) {
        CommitEditor();
      } else {
        ShowEditor(nullptr);
      }
      return true;
    case VK_RETURN:
      if (EditorMode()) CommitEditor();
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Post();
      return true;
    case VK_ESCAPE:
      SetEditorMode(false);
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
      return true;
    case VK_INSERT:
      if (Shift.Contains(ssShift) || ctrl || FReadOnly || !FOptions.Contains(dgEditing) ||
          !ds->CanModify())
        return false;
      SetEditorMode(false);
      ds->Append();
      return true;
    case VK_DELETE:
      if (!ctrl) return false;
      if (FReadOnly || !ds->CanModify() || ds->IsEmpty()) return true;
      if (FOptions.Contains(dgConfirmDelete) &&
          MessageDlg(Tr("Delete record?"), mtConfirmation, mbOKCancel, 0) == mrCancel)
        return true;
      SetEditorMode(false);
      {
        const TBookmark deleted = ds->GetBookmark();
        ds->Delete();
        FSelectedRows->Select(deleted, false);
      }
      return true;
    default:
      return false;
  }
}

void TDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (Key != 0 && GridKey(Key, Shift)) Key = 0;
}

void TDBGrid::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  if (Key == 0 || static_cast<unsigned char>(Key) < 32) return;
  // Typing starts editing the cell with what was typed.
  if (CanEditCell() && FDataLink->Edit()) {
    const String typed(1, Key);
    ShowEditor(&typed);
  } else {
    MessageBeep(0);
  }
  Key = 0;
}

void TDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Focused() && CanFocus() && !(FEditor != nullptr && FEditor->Focused())) SetFocus();
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int sizing = ResizeColumnAt(X, Y);
  if (sizing >= 0) {
    FSizingColumn = sizing;
    FSizingStart = X;
    FSizingWidth = ColumnAt(sizing)->Width();
    return;
  }
  int column = 0, row = 0;
  EnsureRows();
  if (!HitCell(X, Y, column, row) || row < 0 || !FDataLink->Active()) return;
  if (row >= RowCount()) return;
  const bool sameCell = row == FRow && column == FCol;
  if (MultiSelect() && Shift.Contains(ssShift)) {
    if (!FHasAnchor) SetSelectionAnchor();
    if (row != FRow) MoveBy(row - FRow);
    MoveCol(column);
    ExtendSelection();
    return;
  }
  if (row != FRow) MoveBy(row - FRow);
  MoveCol(column);
  if (MultiSelect()) {
    // Ctrl+click adds the record or takes it out; a click selects it alone.
    if (Shift.Contains(ssCtrl)) {
      FSelectedRows->SetCurrentRowSelected(!FSelectedRows->CurrentRowSelected());
    } else {
      FSelectedRows->Clear();
      FSelectedRows->SetCurrentRowSelected(true);
    }
    SetSelectionAnchor();
    if (Shift.Contains(ssCtrl)) return;
  }
  if (sameCell && !EditorMode()) ShowEditor(nullptr);
}

void TDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FSizingColumn < 0 || FSizingColumn >= ColumnCount()) return;
  TColumn* column = ColumnAt(FSizingColumn);
  // A default column becomes a defined one once the user sizes it.
  if (FColumns->Count() == 0) {
    FColumns->Assign(FDefaultColumns.get());
    column = FColumns->Column(FSizingColumn);
  }
  column->SetWidth(std::max(kMinColumnWidth, FSizingWidth + X - FSizingStart));
}

void TDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FSizingColumn >= 0) {
    MouseMove(Shift, X, Y);
    FSizingColumn = -1;
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

void TDBGrid::DblClick() {
  inherited::DblClick();
  if (!EditorMode()) ShowEditor(nullptr);
}

bool TDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FDataLink->Active()) return false;
  MoveBy(WheelDelta > 0 ? -1 : 1);
  return true;
}

void TDBGrid::WMVScroll(TWMVScroll& Message) {
  Message.Result = 0;
  TDataSet* ds = FDataLink->DataSet();
  if (ds == nullptr || !FDataLink->Active()) return;
  switch (Message.ScrollCode) {
    case SB_LINEUP:
      MoveBy(-1);
      break;
    case SB_LINEDOWN:
      MoveBy(1);
      break;
    case SB_PAGEUP:
      MoveBy(-VisibleRowCount());
      break;
    case SB_PAGEDOWN:
      MoveBy(VisibleRowCount());
      break;
    case SB_TOP:
      MoveToEnd(false);
      break;
    case SB_BOTTOM:
      MoveToEnd(true);
      break;
    case SB_THUMBPOSITION: {
      const int pos = static_cast<int16_t>(Message.Pos);
      if (pos <= 1) {
        MoveToEnd(false);
      } else if (pos >= Count()) {
        MoveToEnd(true);
      } else {
        MoveBy(static_cast<int>(pos - Position()));
      }
      break;
    }
    default:
      break;
  }
}

void TDBGrid::WMHScroll(TWMHScroll& Message) {
  Message.Result = 0;
  const std::optional<int> target =
      ScrollCodeTarget(static_cast<int>(Message.ScrollCode), FLeftCol, 1, FullyVisibleColumns(),
                       static_cast<int16_t>(Message.Pos), MaxLeftCol());
  if (target) SetLeftCol(*target);
}

void TDBGrid::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  RowsChanged();
}

void TDBGrid::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  Invalidate();
}

void TDBGrid::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  Invalidate();
}

void TDBGrid::CMExit(TCMExit& Message) {
  TCustomForm* form = vcl::GetParentForm(this);
  const bool closing = ComponentState().Contains(csDestroying) ||
                       (form != nullptr && form->ComponentState().Contains(csDestroying));
  if (!closing && EditorMode() && FEditorModified) {
    try {
      UpdateData();
    } catch (...) {
      // The editor keeps the text and takes the focus back.
      TControlRef self(this);
      if (self && FEditor != nullptr && FEditor->CanFocus()) FEditor->SetFocus();
      throw;
    }
  }
  inherited::CMExit(Message);
}

void TDBGrid::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  if (FEditor != nullptr) FEditor->SetFont(Font());
  LayoutChanged();
}

}  // namespace vcl
