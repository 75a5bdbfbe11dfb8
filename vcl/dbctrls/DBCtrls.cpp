#include "vcl/dbctrls/DBCtrls.h"

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Publish.h"

namespace vcl {

namespace {

// Keys that change an edit field's text besides typed characters.
bool IsEditingKey(Word Key, TShiftState Shift) {
  if (Key == VK_DELETE) return true;
  if (Key == VK_INSERT) return Shift.Contains(ssShift);  // paste
  if (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X')) return true;
  return false;
}

bool IsTypedChar(char Key) {
  return static_cast<unsigned char>(Key) >= 32 || Key == '\b';
}

}  // namespace

// --- TDBFieldLink --------------------------------------------------------------------------------

void TDBFieldLink::SetSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  if (DataSource() != nullptr) DataSource()->RemoveFreeNotification(FControl);
  SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(FControl);
}

void TDBFieldLink::Removed(TComponent* AComponent) {
  if (AComponent != nullptr && AComponent == DataSource()) SetDataSource(nullptr);
}

void TDBFieldLink::UpdateOnExit(TWinControl* Control) {
  // A form going away writes nothing.
  TCustomForm* form = GetParentForm(Control);
  if (Control->ComponentState().Contains(csDestroying) ||
      (form != nullptr && form->ComponentState().Contains(csDestroying)))
    return;
  try {
    UpdateRecord();
  } catch (...) {
    // The text stays for the user to mend and the focus goes back to it; the error ends
    // what moved the focus (the click on another control) and is shown where the
    // application shows errors.
    TControlRef self(Control);
    if (self && Control->CanFocus()) {
      Control->SetFocus();
      if (self) Control->Perform(EM_SETSEL, 0, -1);
    }
    throw;
  }
}

// --- TDBTextControl ------------------------------------------------------------------------------

template <class Base, bool MultiLine>
TDBTextControl<Base, MultiLine>::TDBTextControl(TComponent* AOwner)
    : TDBEditableControl<Base>(AOwner) {
  this->FDataLink.OnDataChange = [this] { DataChange(); };
  this->FDataLink.OnEditingChange = [this] { UpdateReadOnly(); };
  this->FDataLink.OnActiveChange = [this] { UpdateReadOnly(); };
  this->FDataLink.OnUpdateData = [this] { this->FDataLink.Field()->SetAsString(this->Text()); };
  Base::SetReadOnly(true);
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::SetReadOnly(bool Value) {
  this->FDataLink.SetReadOnly(Value);
  UpdateReadOnly();
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::UpdateReadOnly() {
  Base::SetReadOnly(!this->FDataLink.CanModify());
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::DataChange() {
  FShowing = true;
  TField* field = this->FDataLink.Field();
  this->SetText(field != nullptr ? field->AsString() : String());
  FShowing = false;
  UpdateReadOnly();
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::Change() {
  if (!FShowing) {
    // Text put in by other means than typing (the clipboard, a handler) edits as well.
    if (this->FDataLink.Edit()) this->FDataLink.Modified(true);
  }
  Base::Change();
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::KeyDown(Word& Key, TShiftState Shift) {
  Base::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && this->FDataLink.Modified()) {
    this->FDataLink.Reset();
    if constexpr (!MultiLine) this->SelectAll();
    Key = 0;
    return;
  }
  if (IsEditingKey(Key, Shift) && !this->FDataLink.Edit()) Key = 0;
}

template <class Base, bool MultiLine>
void TDBTextControl<Base, MultiLine>::KeyPress(char& Key) {
  Base::KeyPress(Key);
  // Enter is typed text in a multi-line edit.
  const bool typed = IsTypedChar(Key) || (MultiLine && Key == '\r');
  if (Key != 0 && typed && !this->FDataLink.Edit()) {
    MessageBeep(0);
    Key = 0;
  }
}

template class TDBTextControl<TCustomEdit, false>;
template class TDBTextControl<TCustomMemo, true>;

// --- TDBText -------------------------------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TDBFieldControl(AOwner) {
  FDataLink.OnDataChange = [this] { DataChange(); };
  SetShowAccelChar(false);
}

void TDBText::DataChange() {
  TField* field = FDataLink.Field();
  SetCaption(field != nullptr ? field->AsString() : String());
}

// --- TDBCheckBox ---------------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TDBEditableControl(AOwner) {
  FDataLink.OnDataChange = [this] { DataChange(); };
  FDataLink.OnUpdateData = [this] { UpdateData(); };
}

void TDBCheckBox::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  DataChange();
}

void TDBCheckBox::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  DataChange();
}

void TDBCheckBox::DataChange() {
  TField* field = FDataLink.Field();
  TCheckBoxState state = cbUnchecked;
  if (field != nullptr && field->IsNull()) {
    state = AllowGrayed() ? cbGrayed : cbUnchecked;
  } else if (field != nullptr && field->DataType() == ftBoolean) {
    state = field->AsBoolean() ? cbChecked : cbUnchecked;
  } else if (field != nullptr) {
    const String text = field->AsString();
    if (SameText(text, FValueChecked)) {
      state = cbChecked;
    } else if (!SameText(text, FValueUnchecked) && AllowGrayed()) {
      state = cbGrayed;
    }
  }
  // Showing the field is no click of the user's.
  FState = state;
  Invalidate();
}

void TDBCheckBox::UpdateData() {
  TField* field = FDataLink.Field();
  if (State() == cbGrayed) {
    field->Clear();
  } else if (field->DataType() == ftBoolean) {
    field->SetAsBoolean(Checked());
  } else {
    field->SetAsString(Checked() ? FValueChecked : FValueUnchecked);
  }
}

void TDBCheckBox::Click() {
  if (!FDataLink.Edit()) return;
  inherited::Click();
  FDataLink.Modified(true);
}

void TDBCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && FDataLink.Modified()) {
    FDataLink.Reset();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

// --- TDBComboBox ---------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* AOwner) : TDBEditableControl(AOwner) {
  FDataLink.OnDataChange = [this] { DataChange(); };
  FDataLink.OnUpdateData = [this] { FDataLink.Field()->SetAsString(Text()); };
}

void TDBComboBox::DataChange() {
  FShowing = true;
  TField* field = FDataLink.Field();
  const String text = field != nullptr ? field->AsString() : String();
  const int index = Items()->IndexOf(text);
  if (index >= 0) {
    SetItemIndex(index);
  } else {
    SetItemIndex(-1);
    if (HasEdit()) SetText(text);
  }
  FShowing = false;
}

void TDBComboBox::Change() {
  if (!FShowing) {
    if (FDataLink.Edit()) {
      FDataLink.Modified(true);
    } else {
      // A pick from the list of a field that cannot change shows the field again.
      FDataLink.Reset();
      return;
    }
  }
  inherited::Change();
}

void TDBComboBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (Key == VK_ESCAPE && FDataLink.Modified() && !DroppedDown()) {
    FDataLink.Reset();
    SelectAll();
    Key = 0;
    return;
  }
  if (IsEditingKey(Key, Shift) && !FDataLink.Edit()) Key = 0;
}

void TDBComboBox::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  if (Key != 0 && IsTypedChar(Key) && !FDataLink.Edit()) {
    MessageBeep(0);
    Key = 0;
  }
}

// --- Publishing ----------------------------------------------------------------------------------

namespace {

template <class T>
void DataLinkProperties(TClassBuilder<T>& p) {
  p.Property("DataField", &T::DataField, &T::SetDataField);
  p.Property("DataSource", &T::DataSource, &T::SetDataSource);
}

}  // namespace

VCL_PUBLISHED(TDBEdit, vcl::TCustomEdit) {
  publish::Anchors(p);
  p.Property("AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect).Default(true);
  p.Property("AutoSize", &TDBEdit::AutoSize, &TDBEdit::SetAutoSize).Default(true);
  publish::BorderStyle(p);
  p.Property("CharCase", &TDBEdit::CharCase, &TDBEdit::SetCharCase).Default(ecNormal);
  publish::Color(p, clWindow);
  publish::Ctl3D(p);
  DataLinkProperties(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("HideSelection", &TDBEdit::HideSelection, &TDBEdit::SetHideSelection).Default(true);
  p.Property("MaxLength", &TDBEdit::MaxLength, &TDBEdit::SetMaxLength).Default(0);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  p.Property("PasswordChar", &TDBEdit::PasswordChar, &TDBEdit::SetPasswordChar).Default('\0');
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly).Default(false);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  p.Event("OnChange", &TDBEdit::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TDBText, vcl::TCustomLabel) {
  publish::Align(p);
  p.Property("Alignment", &TDBText::Alignment, &TDBText::SetAlignment).Default(taLeftJustify);
  publish::Anchors(p);
  p.Property("AutoSize", &TDBText::AutoSize, &TDBText::SetAutoSize).Default(true);
  publish::Color(p);
  DataLinkProperties(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  publish::ParentColor(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Transparent", &TDBText::Transparent, &TDBText::SetTransparent).Default(false);
  publish::Visible(p);
  p.Property("WordWrap", &TDBText::WordWrap, &TDBText::SetWordWrap).Default(false);
  publish::MouseEvents(p);
}

VCL_PUBLISHED(TDBMemo, vcl::TCustomMemo) {
  publish::Align(p);
  p.Property("Alignment", &TDBMemo::Alignment, &TDBMemo::SetAlignment).Default(taLeftJustify);
  publish::Anchors(p);
  publish::BorderStyle(p);
  publish::Color(p, clWindow);
  publish::Ctl3D(p);
  DataLinkProperties(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("HideSelection", &TDBMemo::HideSelection, &TDBMemo::SetHideSelection).Default(true);
  p.Property("MaxLength", &TDBMemo::MaxLength, &TDBMemo::SetMaxLength).Default(0);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TDBMemo::ReadOnly, &TDBMemo::SetReadOnly).Default(false);
  p.Property("ScrollBars", &TDBMemo::ScrollBars, &TDBMemo::SetScrollBars).Default(ssNone);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  p.Property("WordWrap", &TDBMemo::WordWrap, &TDBMemo::SetWordWrap).Default(true);
  p.Event("OnChange", &TDBMemo::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

VCL_PUBLISHED(TDBCheckBox, vcl::TCheckBox) {
  DataLinkProperties(p);
  p.Property("ReadOnly", &TDBCheckBox::ReadOnly, &TDBCheckBox::SetReadOnly).Default(false);
  p.Property("ValueChecked", &TDBCheckBox::ValueChecked, &TDBCheckBox::SetValueChecked)
      .Stored([](TDBCheckBox& c) { return c.ValueChecked() != "True"; });
  p.Property("ValueUnchecked", &TDBCheckBox::ValueUnchecked, &TDBCheckBox::SetValueUnchecked)
      .Stored([](TDBCheckBox& c) { return c.ValueUnchecked() != "False"; });
}

VCL_PUBLISHED(TDBComboBox, vcl::TCustomComboBox) {
  publish::Anchors(p);
  publish::Color(p, clWindow);
  publish::Ctl3D(p);
  DataLinkProperties(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  p.Property("DropDownCount", &TDBComboBox::DropDownCount, &TDBComboBox::SetDropDownCount)
      .Default(8);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("ItemHeight", &TDBComboBox::ItemHeight, &TDBComboBox::SetItemHeight).Default(16);
  p.Property("Items", &TDBComboBox::Items, &TDBComboBox::SetItems);
  p.Property("MaxLength", &TDBComboBox::MaxLength, &TDBComboBox::SetMaxLength).Default(0);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ReadOnly", &TDBComboBox::ReadOnly, &TDBComboBox::SetReadOnly).Default(false);
  publish::ShowHint(p);
  p.Property("Sorted", &TDBComboBox::Sorted, &TDBComboBox::SetSorted).Default(false);
  p.Property("Style", &TDBComboBox::Style, &TDBComboBox::SetStyle).Default(csDropDown);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  p.Event("OnChange", &TDBComboBox::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

void RegisterDBCtrlsUnit() {
  RegisterDataSourceUnit();
  ClassInfoOf<TDBEdit>();
  ClassInfoOf<TDBText>();
  ClassInfoOf<TDBMemo>();
  ClassInfoOf<TDBCheckBox>();
  ClassInfoOf<TDBComboBox>();
}

}  // namespace vcl
