// Data-aware controls: each shows one field of the current record of its data source's data
// set and writes the user's edits back into it.
//
// Typing puts the data set into edit mode (when the source's AutoEdit allows; otherwise the
// key is refused). The text goes into the field when the control is left and before the
// record is posted; Escape shows the field's value again. A field or data set that cannot be
// modified makes the control read-only. A value the field cannot take is an error: the
// control keeps its text and the focus, and nothing is written.
#pragma once

#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DataSource.h"

namespace vcl {

// The link of a one-field control, holding its data source as a component reference.
class TDBFieldLink : public TFieldDataLink {
 public:
  explicit TDBFieldLink(TComponent* Control) : FControl(Control) {}
  void SetSource(TDataSource* Value);
  // From the control's Notification: drops a data source being destroyed.
  void Removed(TComponent* AComponent);
  // Writes the control's pending edit. A refused value leaves the control's text, takes the
  // focus back to the control, and the error passes on (ending what moved the focus).
  void UpdateOnExit(TWinControl* Control);

 private:
  TComponent* FControl;
};

// A control of class Base showing one field through its own link: the data source and field
// it shows, and the source dropped when it is destroyed.
template <class Base>
class TDBFieldControl : public Base {
 public:
  explicit TDBFieldControl(TComponent* AOwner) : Base(AOwner) {}

  TDataSource* DataSource() const { return FDataLink.DataSource(); }
  void SetDataSource(TDataSource* Value) { FDataLink.SetSource(Value); }
  const String& DataField() const { return FDataLink.FieldName(); }
  void SetDataField(const String& Value) { FDataLink.SetFieldName(Value); }
  TField* Field() const { return FDataLink.Field(); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove) FDataLink.Removed(AComponent);
  }

  TDBFieldLink FDataLink{this};
};

// A field control the user edits: its own refusal of edits, and the edit written when it is
// left.
template <class Base>
class TDBEditableControl : public TDBFieldControl<Base> {
 public:
  explicit TDBEditableControl(TComponent* AOwner) : TDBFieldControl<Base>(AOwner) {}

  // The control's own refusal of edits; the field's and the data set's come on top of it.
  bool ReadOnly() const { return this->FDataLink.ReadOnly(); }
  void SetReadOnly(bool Value) { this->FDataLink.SetReadOnly(Value); }

 protected:
  void CMExit(TCMExit& Message) override {
    this->FDataLink.UpdateOnExit(this);
    Base::CMExit(Message);
  }
};

// An edit of a field's text (one line, or several when MultiLine): the text is the field's,
// read-only while the field cannot be modified.
template <class Base, bool MultiLine>
class TDBTextControl : public TDBEditableControl<Base> {
 public:
  explicit TDBTextControl(TComponent* AOwner);

  void SetReadOnly(bool Value);

 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  void DataChange();
  void UpdateReadOnly();

  bool FShowing = false;
};

// A one-line edit field of a field's text.
class TDBEdit : public TDBTextControl<TCustomEdit, false> {
  VCL_DECLARE_CLASS(TDBEdit);

 public:
  using inherited = TCustomEdit;
  explicit TDBEdit(TComponent* AOwner) : TDBTextControl(AOwner) {}
};

// A field's text as a label: shown, never edited.
class TDBText : public TDBFieldControl<TCustomLabel> {
  VCL_DECLARE_CLASS(TDBText);

 public:
  using inherited = TCustomLabel;
  explicit TDBText(TComponent* AOwner);

 private:
  void DataChange();
};

// A multi-line edit of a text or memo field.
class TDBMemo : public TDBTextControl<TCustomMemo, true> {
  VCL_DECLARE_CLASS(TDBMemo);

 public:
  using inherited = TCustomMemo;
  explicit TDBMemo(TComponent* AOwner) : TDBTextControl(AOwner) {}
};

// A check box of a Boolean field, or of a text field holding ValueChecked / ValueUnchecked.
// NULL shows grayed when AllowGrayed, else unchecked.
class TDBCheckBox : public TDBEditableControl<TCheckBox> {
  VCL_DECLARE_CLASS(TDBCheckBox);

 public:
  using inherited = TCheckBox;
  explicit TDBCheckBox(TComponent* AOwner);

  // What a text field holds when checked / unchecked (without regard to case when read).
  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  // Toggles, when the field can be edited.
  void Click() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void DataChange();
  void UpdateData();

  String FValueChecked = "True";
  String FValueUnchecked = "False";
};

// A combo box of a field's text; its list (Items) offers values.
class TDBComboBox : public TDBEditableControl<TCustomComboBox> {
  VCL_DECLARE_CLASS(TDBComboBox);

 public:
  using inherited = TCustomComboBox;
  explicit TDBComboBox(TComponent* AOwner);


 protected:
  void Change() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

 private:
  void DataChange();

  bool FShowing = false;
};

// Registers this unit's classes for form files and the designer.
void RegisterDBCtrlsUnit();

}  // namespace vcl
