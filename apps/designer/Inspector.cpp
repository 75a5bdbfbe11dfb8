#include "apps/designer/Inspector.h"

#include "apps/designer/DesignDocument.h"

#include <algorithm>

#include "vcl/controls/Dialogs.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Windows.h"

namespace designer {

using namespace vcl;

// --- TInspectorModel ----------------------------------------------------------------------------

TInspectorModel::~TInspectorModel() = default;

void TInspectorModel::SetSelection(IFormDesigner* Designer,
                                   const std::vector<TPersistent*>& Selection) {
  FDesigner = Designer;
  FSelection = Selection;
  // This frees the old editors while FVisible and FRows still point to them. Nothing may read the
  // rows until Rebuild has refilled both.
  FNodes.clear();
  if (!Selection.empty()) {
    for (auto& editor : GetPropertyEditors(Selection, Designer)) {
      auto node = std::make_unique<TNode>();
      node->Editor = std::move(editor);
      FNodes.push_back(std::move(node));
    }
  }
  // Only the top level is sorted; children keep the order in which their editor hands them out.
  std::stable_sort(FNodes.begin(), FNodes.end(), [](const auto& a, const auto& b) {
    return AnsiCompareText(a->Editor->GetName(), b->Editor->GetName()) < 0;
  });
  Rebuild();
}

// The nodes stay, so expanded properties are still expanded when the user comes back to a page.
void TInspectorModel::SetPage(TPage Value) {
  if (FPage == Value) return;
  FPage = Value;
  Rebuild();
}

// Frees all editors. Call it before the inspected objects or the code of their editors go away.
void TInspectorModel::Clear() {
  SetSelection(nullptr, {});
}

// Puts each parent directly before its children, to any depth. Find and the grid's indentation
// rely on this order.
void TInspectorModel::Flatten(const std::vector<std::unique_ptr<TNode>>& Nodes) {
  for (const auto& n : Nodes) {
    FVisible.push_back(n.get());
    if (n->Expanded) Flatten(n->Children);
  }
}

void TInspectorModel::Rebuild() {
  FVisible.clear();
  if (FPage == TPage::All) {
    Flatten(FNodes);
  } else {
    // Flatten takes a list of owning pointers, so the nodes of the page are lent to a temporary
    // one. The pointers in FVisible stay good, because moving a unique_ptr does not move its node.
    std::vector<std::unique_ptr<TNode>> page;
    for (auto& n : FNodes) {
      const TTypeInfo* type = n->Editor->GetPropType();
      const bool event = type && type->Kind == tkMethod;
      // A property without type information counts as a non-event. With events at places 1 and 3
      // of four nodes, the Events page takes these two and leaves null there; the loop below fills
      // the nulls in the same order, so each returns to its own place.
      if (event == (FPage == TPage::Events)) page.push_back(std::move(n));
    }
    Flatten(page);
    // Back where they belong, in their order.
    auto from = page.begin();
    for (auto& n : FNodes)
      if (!n) n = std::move(*from++);
  }
  Refresh();
}

void TInspectorModel::Refresh() {
  FRows.clear();
  for (TNode* n : FVisible) {
    TRow row;
    row.Editor = n->Editor.get();
    row.Level = n->Level;
    row.Expanded = n->Expanded;
    try {
      row.Name = n->Editor->GetName();
      row.Attributes = n->Editor->GetAttributes();
      if (n->Level == 0 && RenamesInherited(row.Name)) row.Attributes.Include(paReadOnly);
      row.Expandable = row.Attributes.Contains(paSubProperties);
      row.Value = n->Editor->AllEqual() ? n->Editor->GetValue() : String();
      if (row.Value.empty()) row.Value = KeptValueOf(*n);
    } catch (const std::exception&) {
      row.Value = "(error)";
    }
    FRows.push_back(std::move(row));
  }
  if (OnChanged) OnChanged();
}

// Every access by row number comes through here; a number outside the visible rows throws
// EListError.
TInspectorModel::TNode& TInspectorModel::NodeAt(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FVisible.size()))
    throw EListError(Format("List index out of bounds (%d)", Row));
  return *FVisible[static_cast<size_t>(Row)];
}

void TInspectorModel::MakeChildren(TNode& Node) {
  if (Node.ChildrenMade) return;
  // Set before the editor is asked, so an editor that yields no children is not asked again.
  // Collapsing keeps the children for the next Expand.
  Node.ChildrenMade = true;
  const int level = Node.Level + 1;
  Node.Editor->GetProperties(TGetPropEditProc::FromFunction([&](TPropertyEditor* e) {
    auto child = std::make_unique<TNode>();
    // The node takes ownership of the raw pointer handed to the callback.
    child->Editor.reset(e);
    child->Level = level;
    Node.Children.push_back(std::move(child));
  }));
}

String TInspectorModel::KeptValueOf(const TNode& Node) const {
  if (!KeptValue || Node.Level != 0 || Node.Editor->PropCount() != 1) return {};
  const String kept = KeptValue(Node.Editor->GetComponent(0), Node.Editor->GetName());
  return kept.empty() ? kept : Format(Tr("%s (not open)"), kept);
}

// Reports a top-level property once for each selected object. The handler must not replace the
// selection, because that would free the node this loop is reading.
void TInspectorModel::ValueSet(const TNode& Node) {
  if (!OnValueSet || Node.Level != 0) return;
  for (int i = 0; i < Node.Editor->PropCount(); ++i)
    OnValueSet(Node.Editor->GetComponent(i), Node.Editor->GetName());
}

void TInspectorModel::Expand(int Row) {
  TNode& node = NodeAt(Row);
  if (!node.Editor->GetAttributes().Contains(paSubProperties) || node.Expanded) return;
  MakeChildren(node);
  node.Expanded = true;
  Rebuild();
}

void TInspectorModel::Collapse(int Row) {
  TNode& node = NodeAt(Row);
  if (!node.Expanded) return;
  // The children keep their own Expanded flags, so a later Expand shows the branch as it was.
  node.Expanded = false;
  Rebuild();
}

// Finds a row by a dotted path and expands the parents on the way. For "Font.Size" it finds Font
// at level 0, expands it, then looks for Size at level 1 below it. Names match without regard to
// case, and only on the current page. The result is -1 if a part is not found; parents already
// expanded stay so.
int TInspectorModel::Find(const String& Path) {
  size_t start = 0;
  int row = -1;
  int level = 0;
  while (start <= Path.size()) {
    const size_t dot = Path.find('.', start);
    const String part = Path.substr(start, dot == String::npos ? String::npos : dot - start);
    int found = -1;
    for (int i = row + 1; i < static_cast<int>(FRows.size()); ++i) {
      // A row of a lower level ends the parent's block. This also handles a parent that cannot
      // expand: the next row is already of a lower level than the one sought.
      if (FRows[static_cast<size_t>(i)].Level < level) break;
      if (FRows[static_cast<size_t>(i)].Level == level &&
          SameText(FRows[static_cast<size_t>(i)].Name, part)) {
        found = i;
        break;
      }
    }
    if (found < 0) return -1;
    row = found;
    if (dot == String::npos) return row;
    Expand(row);
    ++level;
    start = dot + 1;
  }
  return row;
}

bool TInspectorModel::RenamesInherited(const String& Property) const {
  if (!SameText(Property, "Name")) return false;
  auto* designer = dynamic_cast<const TDocumentDesigner*>(FDesigner);
  if (designer == nullptr) return false;
  return std::any_of(FSelection.begin(), FSelection.end(), [&](TPersistent* p) {
    auto* c = dynamic_cast<TComponent*>(p);
    return c && designer->IsInherited(c);
  });
}

void TInspectorModel::SetValue(int Row, const String& Value) {
  TNode& node = NodeAt(Row);
  if (node.Editor->GetAttributes().Contains(paReadOnly))
    throw EPropertyError(Format(Tr("Property %s is read-only"), node.Editor->GetName()));
  if (node.Level == 0 && RenamesInherited(node.Editor->GetName()))
    throw EPropertyError(Tr("An inherited component cannot be renamed"));
  node.Editor->SetValue(Value);
  ValueSet(node);
  Refresh();
}

void TInspectorModel::Edit(int Row) {
  TNode& node = NodeAt(Row);
  node.Editor->Edit();
  ValueSet(node);
  Refresh();
}

std::vector<String> TInspectorModel::ValueList(int Row) {
  TNode& node = NodeAt(Row);
  std::vector<String> values;
  // An empty result also stands for a property that offers no list.
  if (!node.Editor->GetAttributes().Contains(paValueList)) return values;
  node.Editor->GetValues(
      TGetStrProc::FromFunction([&values](const String& S) { values.push_back(S); }));
  if (node.Editor->GetAttributes().Contains(paSortList))
    std::stable_sort(values.begin(), values.end(),
                     [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  return values;
}

// --- TInspectorGrid -----------------------------------------------------------------------------

TInspectorGrid::TInspectorGrid(TComponent* AOwner, TInspectorModel& Model)
    : TCustomControl(AOwner), FModel(Model) {
  // The child controls are owned by the grid and freed with it. They start hidden;
  // PlaceInPlaceControls shows the ones the selected row needs.
  SetColor(clWindow);
  SetParentColor(false);
  FEdit = new TEdit(this);
  FEdit->SetParent(this);
  FEdit->SetVisible(false);
  FEdit->OnKeyDown = TKeyEvent(this, &TInspectorGrid::EditKeyDown);
  FEdit->OnChange = TNotifyEvent(this, &TInspectorGrid::EditChange);
  FEdit->OnKeyUp = TKeyEvent(this, &TInspectorGrid::EditKeyUp);
  FListButton = new TSpeedButton(this);
  FListButton->SetParent(this);
  FListButton->SetCaption("v");
  FListButton->SetVisible(false);
  FListButton->OnClick = TNotifyEvent(this, &TInspectorGrid::ListButtonClick);
  FDialogButton = new TSpeedButton(this);
  FDialogButton->SetParent(this);
  FDialogButton->SetCaption("...");
  FDialogButton->SetVisible(false);
  FDialogButton->OnClick = TNotifyEvent(this, &TInspectorGrid::DialogButtonClick);
  FList = new TListBox(this);
  FList->SetParent(this);
  FList->SetVisible(false);
  FList->OnClick = TNotifyEvent(this, &TInspectorGrid::ListClick);
  FList->OnKeyDown = TKeyEvent(this, &TInspectorGrid::ListKeyDown);
}

TInspectorGrid::~TInspectorGrid() = default;

void TInspectorGrid::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_VSCROLL;
}

int TInspectorGrid::VisibleRows() const {
  // Counts whole rows only, and at least one, so that paging moves even in a very low window.
  return std::max(ClientHeight() / RowHeight, 1);
}

void TInspectorGrid::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  TScrollInfo si;
  // SIF_DISABLENOSCROLL greys the bar when all rows fit instead of hiding it, so the width of the
  // value column does not jump.
  si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // The range includes its last value. With 30 rows and 10 visible, nMax is 29 and the thumb stops
  // at 29 - 10 + 1 = 20, the same limit SetTopRow uses.
  si.nMax = std::max(static_cast<int>(FModel.Rows().size()) - 1, 0);
  si.nPage = static_cast<UINT>(VisibleRows());
  si.nPos = FTopRow;
  SetScrollInfo(Handle(), SB_VERT, si, true);
}

void TInspectorGrid::WMVScroll(TWMVScroll& Message) {
  const int page = VisibleRows();
  switch (Message.ScrollCode) {
    case SB_LINEUP:
      SetTopRow(FTopRow - 1);
      break;
    case SB_LINEDOWN:
      SetTopRow(FTopRow + 1);
      break;
    case SB_PAGEUP:
      SetTopRow(FTopRow - page);
      break;
    case SB_PAGEDOWN:
      SetTopRow(FTopRow + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetTopRow(static_cast<int16_t>(Message.Pos));
      break;
    case SB_TOP:
      SetTopRow(0);
      break;
    case SB_BOTTOM:
      // One past the last row; SetTopRow clamps it to the last full page.
      SetTopRow(static_cast<int>(FModel.Rows().size()));
      break;
    default:
      break;
  }
  Message.Result = 0;
}

void TInspectorGrid::StepRow(int Delta) {
  const int rows = static_cast<int>(FModel.Rows().size());
  if (rows == 0) return;
  // Written while FSelected still names the row being edited.
  CommitEdit();
  // With nothing selected, any step goes to the first row. Home and End pass the row count as the
  // step: from row 12 of 30, -30 clamps to 0 and +30 to 29.
  SelectRow(std::clamp(FSelected < 0 ? 0 : FSelected + Delta, 0, rows - 1));
}

void TInspectorGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const int page = VisibleRows();
  const int rows = static_cast<int>(FModel.Rows().size());
  switch (Key) {
    case VK_UP:
      StepRow(-1);
      break;
    case VK_DOWN:
      StepRow(1);
      break;
    case VK_PRIOR:
      StepRow(-page);
      break;
    case VK_NEXT:
      StepRow(page);
      break;
    case VK_HOME:
      StepRow(-rows);
      break;
    case VK_END:
      StepRow(rows);
      break;
    case VK_RETURN:
      // Plain Return goes on unhandled. Ctrl+Return only sets a flag here, and KeyUp opens the
      // dialog.
      if (!Shift.Contains(ssCtrl)) return;
      FDialogOnKeyUp = true;
      break;
    default:
      return;
  }
  Key = 0;
}

TRect TInspectorGrid::NameRect(int Row) const {
  const int top = (Row - FTopRow) * RowHeight;
  return Rect(0, top, FNameWidth, top + RowHeight);
}

TRect TInspectorGrid::ValueRect(int Row) const {
  const int top = (Row - FTopRow) * RowHeight;
  // One pixel right of the name column, which leaves room for the dividing line that Paint draws.
  return Rect(FNameWidth + 1, top, ClientWidth(), top + RowHeight);
}

// Keeps exceptions from property editors inside the event handler and shows their text to the
// user.
void TInspectorGrid::Guarded(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK}, 0);
  }
}

void TInspectorGrid::ModelChanged() {
  const int rows = static_cast<int>(FModel.Rows().size());
  // The selection is kept by number, not by name. With no rows left it becomes -1, which means
  // none.
  if (FSelected >= rows) FSelected = rows - 1;
  FTopRow = std::clamp(FTopRow, 0, std::max(rows - VisibleRows(), 0));
  UpdateScrollBar();
  PlaceInPlaceControls();
  Invalidate();
}

void TInspectorGrid::SelectRow(int Row) {
  const int rows = static_cast<int>(FModel.Rows().size());
  // A row out of range clears the selection.
  if (Row < 0 || Row >= rows) Row = -1;
  CloseList();
  FSelected = Row;
  const int visible = VisibleRows();
  if (Row >= 0 && Row < FTopRow) FTopRow = Row;
  // Scrolls just far enough: with 10 visible rows from 0, selecting row 15 makes 6 the top row.
  if (Row >= FTopRow + visible) FTopRow = Row - visible + 1;
  UpdateScrollBar();
  PlaceInPlaceControls();
  Invalidate();
}

void TInspectorGrid::PlaceInPlaceControls() {
  const auto& rows = FModel.Rows();
  if (FSelected < 0 || FSelected >= static_cast<int>(rows.size())) {
    FEdit->SetVisible(false);
    FListButton->SetVisible(false);
    FDialogButton->SetVisible(false);
    return;
  }
  const auto& row = rows[static_cast<size_t>(FSelected)];
  TRect r = ValueRect(FSelected);
  if (r.Bottom <= 0 || r.Top >= ClientHeight()) {
    // Scrolled out of sight; the keys and the wheel stay with the grid.
    if (FEdit->Focused() && CanFocus()) SetFocus();
    FEdit->SetVisible(false);
    FListButton->SetVisible(false);
    FDialogButton->SetVisible(false);
    return;
  }
  const bool list = row.Attributes.Contains(paValueList);
  const bool dialog = row.Attributes.Contains(paDialog);
  // The buttons take squares from the right, the dialog button outermost, and the edit gets what
  // remains.
  int right = r.Right;
  if (dialog) {
    right -= RowHeight;
    FDialogButton->SetBounds(right, r.Top, RowHeight, RowHeight);
  }
  FDialogButton->SetVisible(dialog);
  if (list) {
    right -= RowHeight;
    FListButton->SetBounds(right, r.Top, RowHeight, RowHeight);
  }
  FListButton->SetVisible(list);
  // Keeps EditChange from taking this text for the user's typing and writing it to the property.
  FUpdating = true;
  FEdit->SetText(row.Value);
  FUpdating = false;
  FEdit->SetReadOnly(row.Attributes.Contains(paReadOnly));
  FEdit->SetBounds(r.Left, r.Top, std::max(right - r.Left, 1), RowHeight);
  FEdit->SetVisible(true);
  if (Focused() && FEdit->CanFocus()) FEdit->SetFocus();
}

void TInspectorGrid::CommitEdit() {
  if (FSelected < 0 || FEdit->ReadOnly()) return;
  const int row = FSelected;
  const String text = FEdit->Text();
  // Unchanged text is not written, so the blank of differing values, "(error)" or a "(not open)"
  // text does not end up in the property.
  if (text == FModel.Rows()[static_cast<size_t>(row)].Value) return;
  Guarded([&] { FModel.SetValue(row, text); });
  // Refills the edit from the model, which also replaces a text the property refused.
  PlaceInPlaceControls();
}

void TInspectorGrid::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    // On the key's release: the character it types is gone by then, and cannot land in
    // the dialog.
    FDialogOnKeyUp = true;
    Key = 0;
  } else if (Key == VK_RETURN) {
    CommitEdit();
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    // Refills the edit from the row, which drops text not yet written.
    PlaceInPlaceControls();
    Key = 0;
  } else if (Key == VK_UP || Key == VK_DOWN) {
    StepRow(Key == VK_UP ? -1 : 1);
    Key = 0;
  } else if (Key == VK_PRIOR || Key == VK_NEXT) {
    StepRow(Key == VK_PRIOR ? -VisibleRows() : VisibleRows());
    Key = 0;
  }
}

void TInspectorGrid::EditChange(TObject*) {
  if (FUpdating || FSelected < 0) return;
  const auto& row = FModel.Rows()[static_cast<size_t>(FSelected)];
  // Only paAutoUpdate properties are written at each keystroke; the others wait for CommitEdit.
  if (!row.Attributes.Contains(paAutoUpdate) || FEdit->ReadOnly()) return;
  const int selected = FSelected;
  const String text = FEdit->Text();
  Guarded([&] { FModel.SetValue(selected, text); });
}

void TInspectorGrid::DropDown() {
  if (FSelected < 0) return;
  std::vector<String> values;
  const int row = FSelected;
  // If the editor throws, values stays empty and the list opens without entries.
  Guarded([&] { values = FModel.ValueList(row); });
  FList->Items()->Clear();
  for (const String& v : values) FList->Items()->Add(v);
  const String current = FModel.Rows()[static_cast<size_t>(row)].Value;
  for (size_t i = 0; i < values.size(); ++i)
    if (SameText(values[i], current)) FList->SetItemIndex(static_cast<int>(i));
  const TRect r = ValueRect(row);
  const int height =
      std::min<int>(static_cast<int>(std::max<size_t>(values.size(), 1)), 8) * 16 + 4;
  FList->SetBounds(r.Left, r.Bottom, r.Width(), height);
  FList->SetVisible(true);
  FList->BringToFront();
  FList->SetFocus();
}

void TInspectorGrid::CloseList() {
  if (FList->Visible()) FList->SetVisible(false);
}

void TInspectorGrid::ListButtonClick(TObject*) {
  if (FList->Visible())
    CloseList();
  else
    DropDown();
}

void TInspectorGrid::ListClick(TObject*) {
  const int index = FList->ItemIndex();
  if (index < 0 || FSelected < 0) return;
  // Value and row are copied before the list closes and the model refills its rows.
  const String value = FList->Items()->Strings(index);
  const int row = FSelected;
  CloseList();
  Guarded([&] { FModel.SetValue(row, value); });
  PlaceInPlaceControls();
}

void TInspectorGrid::ListKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) {
    ListClick(FList);
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    CloseList();
    Key = 0;
  }
}

void TInspectorGrid::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // Shares the edit's handler, so the dialog opens whether the release of Return reaches the grid
  // or the edit.
  EditKeyUp(this, Key, Shift);
}

void TInspectorGrid::EditKeyUp(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN || !FDialogOnKeyUp) return;
  // Reset before the dialog opens, so that another release of Return does not open it a second
  // time.
  FDialogOnKeyUp = false;
  Key = 0;
  OpenDialog();
}

void TInspectorGrid::OpenDialog() {
  if (FSelected < 0) return;
  if (FModel.Rows()[static_cast<size_t>(FSelected)].Attributes.Contains(paDialog))
    DialogButtonClick(FDialogButton);
}

void TInspectorGrid::DialogButtonClick(TObject*) {
  if (FSelected < 0) return;
  const int row = FSelected;
  Guarded([&] { FModel.Edit(row); });
  PlaceInPlaceControls();
}

void TInspectorGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Commits to the old row first; the rows are read only afterwards, because a commit refills
  // them.
  CommitEdit();
  const int row = FTopRow + Y / RowHeight;
  if (row >= static_cast<int>(FModel.Rows().size())) return;
  const auto& r = FModel.Rows()[static_cast<size_t>(row)];
  const int glyphLeft = 2 + r.Level * 10;
  // The hit area is the 10 pixels in which Paint draws the sign: for level 2 it is X from 22 to
  // 31.
  if (r.Expandable && X >= glyphLeft && X < glyphLeft + 10) {
    // r is read before the call, which refills the rows. The row number stays right, since
    // children appear only below their parent.
    Guarded([&] { r.Expanded ? FModel.Collapse(row) : FModel.Expand(row); });
  }
  SelectRow(row);
  // The keys go to the value: typing edits it, the arrows go from row to row.
  if (FEdit->Visible() && FEdit->CanFocus()) FEdit->SetFocus();
}

void TInspectorGrid::DblClick() {
  TCustomControl::DblClick();
  if (FSelected < 0) return;
  const auto& r = FModel.Rows()[static_cast<size_t>(FSelected)];
  const int row = FSelected;
  // A row with a dialog or a value list goes to its editor even if it could also expand.
  if (r.Attributes.Contains(paDialog) || r.Attributes.Contains(paValueList))
    Guarded([&] { FModel.Edit(row); });
  else if (r.Expandable)
    Guarded([&] { r.Expanded ? FModel.Collapse(row) : FModel.Expand(row); });
}

void TInspectorGrid::SetTopRow(int Row) {
  const int rows = static_cast<int>(FModel.Rows().size());
  // With 30 rows and 10 visible the top row lies between 0 and 20; with fewer rows than fit it is
  // 0.
  Row = std::clamp(Row, 0, std::max(rows - VisibleRows(), 0));
  if (Row == FTopRow) return;
  CloseList();
  FTopRow = Row;
  UpdateScrollBar();
  PlaceInPlaceControls();
  Invalidate();
}

bool TInspectorGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Three rows a notch, when not every row shows.
  if (static_cast<int>(FModel.Rows().size()) <= VisibleRows() && FTopRow == 0) return false;
  SetTopRow(FTopRow - WheelDelta / WHEEL_DELTA * 3);
  return true;
}

void TInspectorGrid::Resize() {
  TCustomControl::Resize();
  // A new height changes the page size, and a new width moves the buttons and the edit.
  UpdateScrollBar();
  PlaceInPlaceControls();
}

void TInspectorGrid::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(clWindow);
  c->FillRect(client);
  const auto& rows = FModel.Rows();
  for (int i = FTopRow; i < static_cast<int>(rows.size()); ++i) {
    const TRect name = NameRect(i);
    // Stops at the first row wholly below the window; a partly visible last row is still drawn.
    if (name.Top >= client.Bottom) break;
    const auto& row = rows[static_cast<size_t>(i)];
    const bool selected = i == FSelected;
    c->Brush()->SetColor(selected ? clHighlight : clBtnFace);
    c->FillRect(name);
    c->Font()->SetColor(selected ? clHighlightText : clWindowText);
    int x = 2 + row.Level * 10;
    if (row.Expandable) c->TextOut(x, name.Top + 2, row.Expanded ? "-" : "+");
    // Names are indented past the sign even where there is none, so names of one level line up.
    x += 10;
    c->Brush()->SetStyle(bsClear);
    c->TextRect(name, x, name.Top + 2, row.Name);
    const TRect value = ValueRect(i);
    c->Brush()->SetColor(clWindow);
    c->FillRect(value);
    c->Font()->SetColor(row.Attributes.Contains(paReadOnly) ? clGrayText : clWindowText);
    c->Brush()->SetStyle(bsClear);
    c->TextRect(value, value.Left + 2, value.Top + 2, row.Value);
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(0, name.Bottom - 1);
    c->LineTo(client.Right, name.Bottom - 1);
    c->MoveTo(FNameWidth, name.Top);
    c->LineTo(FNameWidth, name.Bottom);
  }
}

}  // namespace designer
