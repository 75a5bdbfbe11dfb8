// What the standard controls tell a screen reader: labels, group boxes, panels, buttons,
// check boxes, speed buttons, edits, memos, list boxes and combo boxes.
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"

namespace vcl {

namespace {

// The caption as it reads: without the accelerator marks when they are shown as such.
String ReadableCaption(const String& Caption, bool Accel = true) {
  return Accel ? StripAccelChars(Caption) : Caption;
}

void TextOf(const TEditText& Edit, const String& Shown, TAccessibleText& Text) {
  Text.Text = Shown;
  Text.Caret = Edit.Caret();
  Text.SelStart = Edit.SelStart();
  Text.SelLength = Edit.SelLength();
}

// Clamps [Start, End) to a text of Length characters, Start <= End.
void ClampRange(int32_t Length, int32_t& Start, int32_t& End) {
  if (End < 0 || End > Length) End = Length;
  Start = std::clamp(Start, 0, Length);
  if (Start > End) std::swap(Start, End);
}

}  // namespace

// --- Labels, group boxes, panels ----------------------------------------------------------------

void TCustomLabel::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::Label;
  Info.Name = ReadableCaption(GetText(), FShowAccelChar);
  Info.LabelFor = FFocusControl;
}

void TCustomGroupBox::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::Panel;
  Info.Name = ReadableCaption(GetText());
}

void TCustomPanel::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::Panel;
  Info.Name = GetText();
}

// --- Buttons ------------------------------------------------------------------------------------

void TButtonControl::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::PushButton;
  Info.Name = ReadableCaption(GetText());
  Info.Features << afAction;
  Info.Actions = {"click"};
  if (FPressed) Info.States << asPressed;
}

bool TButtonControl::DoAccessibleAction(int32_t Part, int Index) {
  if (Part != 0 || Index != 0 || !IsEnabledInTree()) return false;
  Click();
  return true;
}

void TButton::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part == 0 && FDefault) Info.States << asIsDefault;
}

void TCheckBox::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::CheckBox;
  Info.Actions = {"toggle"};
  Info.States << asCheckable;
  if (FState == cbChecked) Info.States << asChecked;
  if (FState == cbGrayed) Info.States << asIndeterminate;
}

void TSpeedButton::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::PushButton;
  Info.Name = ReadableCaption(GetText());
  Info.Features << afAction;
  Info.Actions = {"click"};
  if (FDown || FState == bsDown) Info.States << asPressed;
}

bool TSpeedButton::DoAccessibleAction(int32_t Part, int Index) {
  if (Part != 0 || Index != 0 || !IsEnabledInTree()) return false;
  Click();
  return true;
}

// --- Edits and memos ----------------------------------------------------------------------------

void TCustomEdit::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  // The text part has the whole control's states and bounds.
  const bool textPart = Part == AccessibleFocusPart();
  if (Part == 0 || textPart) inherited::GetAccessibleInfo(0, Info);
  if (!textPart) return;
  if (Part != 0) {
    Info.Description.clear();
    auto* self = const_cast<TCustomEdit*>(this);
    if (self->HandleAllocated() && self->Focused()) Info.States << asFocused;
  }
  Info.Role = FPasswordChar ? TAccessibleRole::PasswordText : TAccessibleRole::Text;
  Info.Features << afText;
  Info.States << asSingleLine << asSelectableText << asFocusable;
  if (FReadOnly) {
    Info.States << asReadOnly;
  } else {
    Info.States << asEditable;
    Info.Features << afEditableText;
  }
}

bool TCustomEdit::GetAccessibleText(int32_t Part, TAccessibleText& Text) const {
  if (Part != AccessibleFocusPart()) return false;
  TextOf(FEdit, DisplayText(), Text);
  return true;
}

bool TCustomEdit::EditAccessibleText(int32_t Part, int32_t Start, int32_t End,
                                     const String& Insert) {
  if (Part != AccessibleFocusPart() || FReadOnly || !IsEnabledInTree()) return false;
  ClampRange(static_cast<int32_t>(FEdit.Text().size()), Start, End);
  FEdit.SetSelStart(Start);
  FEdit.SetSelLength(End - Start);
  if (FEdit.ReplaceSel(ApplyCharCase(Insert)))
    TextEdited();
  else
    SelectionMoved();
  return true;
}

bool TCustomEdit::SetAccessibleSelection(int32_t Part, int32_t Start, int32_t End) {
  if (Part != AccessibleFocusPart()) return false;
  ClampRange(static_cast<int32_t>(FEdit.Text().size()), Start, End);
  FEdit.SetSelStart(Start);
  FEdit.SetSelLength(End - Start);
  SelectionMoved();
  return true;
}

void TCustomMemo::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != AccessibleFocusPart()) return;
  Info.States >> asSingleLine << asMultiLine;
}

// --- List boxes ---------------------------------------------------------------------------------

void TCustomListBox::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  if (Part == 0) {
    inherited::GetAccessibleInfo(Part, Info);
    Info.Role = TAccessibleRole::List;
    Info.Features << afSelection;
    Info.States << asFocusable << asManagesDescendants;
    if (FMultiSelect) Info.States << asMultiSelectable;
    return;
  }
  const int index = Part - 1;
  if (index < 0 || index >= Count()) return;
  Info.Role = TAccessibleRole::ListItem;
  Info.Name = AccessibleItemName(index);
  Info.States << asSelectable << asTransient << asVisible;
  if (IsEnabledInTree()) Info.States << asEnabled << asSensitive;
  if (Selected(index)) Info.States << asSelected;
  const TRect r = ItemRect(index);
  if (Showing() && r.Bottom > 0 && r.Top < ClientHeight()) Info.States << asShowing;
  if (index == (FMultiSelect ? FCaretIndex : ItemIndex())) {
    auto* self = const_cast<TCustomListBox*>(this);
    if (self->HandleAllocated() && self->Focused()) Info.States << asFocused;
  }
  const TPoint origin = ClientOrigin();
  Info.Bounds = Bounds(origin.X + r.Left, origin.Y + r.Top, r.Width(), r.Height());
}

void TCustomListBox::GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const {
  if (Part != 0) return;
  auto* self = const_cast<TCustomListBox*>(this);
  List.reserve(List.size() + static_cast<size_t>(Count()));
  for (int i = 0; i < Count(); ++i) List.push_back({self, i + 1});
}

bool TCustomListBox::SelectAccessibleChild(int32_t Part, int Index) {
  if (Part != 0 || Index < 0 || Index >= Count() || !IsEnabledInTree()) return false;
  if (FMultiSelect)
    SetSelected(Index, true);
  else
    SetItemIndex(Index);
  return true;
}

String TCustomListBox::AccessibleItemName(int Index) const {
  const String& text = ItemText(Index);
  String name;
  size_t start = 0;
  for (;;) {
    const size_t tab = text.find('\t', start);
    const String column = text.substr(start, tab == String::npos ? String::npos : tab - start);
    if (!column.empty()) {
      if (!name.empty()) name += ", ";
      name += column;
    }
    if (tab == String::npos) break;
    start = tab + 1;
  }
  return name;
}

// --- Combo boxes --------------------------------------------------------------------------------

TAccessiblePart TComboListBox::AccessibleParent(int32_t Part) const {
  if (Part == 0 && FCombo && !FIsStore) return {FCombo, 0};
  return inherited::AccessibleParent(Part);
}

void TComboEdit::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Description.clear();
  Info.States << asFocusable;
}

void TCustomComboBox::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::ComboBox;
  Info.Features << afAction;
  Info.Actions = {"press"};
  Info.States << asExpandable << asHasPopup << asFocusable
              << (FDroppedDown ? asExpanded : asCollapsed);
}

void TCustomComboBox::GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const {
  if (Part != 0) return;
  auto* self = const_cast<TCustomComboBox*>(this);
  if (HasEdit()) List.push_back({FEditPart, 0});
  if (FStyle != csSimple || FList) List.push_back({self->ListBox(), 0});
}

TAccessiblePart TCustomComboBox::AccessibleFocus() const {
  if (HasEdit() && FEditPart) return {FEditPart, 0};
  return inherited::AccessibleFocus();
}

bool TCustomComboBox::DoAccessibleAction(int32_t Part, int Index) {
  if (Part != 0 || Index != 0 || !IsEnabledInTree()) return false;
  SetDroppedDown(!FDroppedDown);
  return true;
}

}  // namespace vcl
