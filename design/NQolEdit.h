// Design-time unit of the combo boxes: the column definitions dialog of the multi-column
// combo box, the editor of its Columns property that opens it, and the editors of the About
// entries of both combo boxes.
#pragma once

#include "runtime/NQolCBox.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Forms.h"

namespace ombrix {

// The modal dialog in which the column definitions are edited as text, one per line. Its
// layout comes from its form data (resource "TEDITCOLUMNINFODLG"), read when it is
// created; the fields follow the controls of that name.
class TEditColumnInfoDlg : public vcl::TForm {
  VCL_DECLARE_CLASS(TEditColumnInfoDlg);

 public:
  using inherited = vcl::TForm;
  explicit TEditColumnInfoDlg(vcl::TComponent* AOwner);

  // Fills ColumnText with the definitions, one line per column, each text unchanged.
  void GetColumnInfo(TColumnInfo* aColumnInfo);
  // Replaces the definitions by the lines of ColumnText, an empty line included; raises no
  // OnChange.
  void PutColumnInfo(TColumnInfo* aColumnInfo);

  vcl::TBitBtn* OkBtn = nullptr;  // "OKBtn" in the form data
  vcl::TBitBtn* CancelBtn = nullptr;
  vcl::TPanel* Panel1 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  vcl::TLabel* Label3 = nullptr;  // hidden, as is Edit1
  vcl::TGroupBox* GroupBox1 = nullptr;
  vcl::TMemo* Memo1 = nullptr;
  vcl::TMemo* ColumnText = nullptr;
  vcl::TEdit* Edit1 = nullptr;
};

// The form data of the dialog, as a form file's text.
vcl::String EditColumnInfoDlgFormData();

// The editor of TNQolumnComboBox.Columns: shows "(TColumnInfo)" and opens the dialog.
class TNColumnProperty : public vcl::TPropertyEditor {
  VCL_DECLARE_CLASS(TNColumnProperty);

 public:
  using inherited = vcl::TPropertyEditor;
  using inherited::inherited;

  // Runs the dialog on the property's TColumnInfo; on OK writes the same object back,
  // which raises its OnChange once and tells the designer that the form changed.
  void Edit() override;
  vcl::TPropertyAttributes GetAttributes() override;
  vcl::String GetValue() override;
};

// A component's About entry in the designer: "(About)", cannot be typed into, and its
// ellipsis button shows the component's name, version and credits (AboutCaption, AboutText:
// English texts marked for translation, the credits' lines ending in \n), in the user's language.
class TAboutProperty : public vcl::TPropertyEditor {
  VCL_DECLARE_CLASS(TAboutProperty);

 public:
  using inherited = vcl::TPropertyEditor;
  using inherited::inherited;

  void Edit() override;
  vcl::TPropertyAttributes GetAttributes() override;
  vcl::String GetValue() override;

 protected:
  virtual const char* AboutCaption() const { return ""; }
  virtual const char* AboutText() const { return ""; }
};

// The designer's About entry of TNQolumnComboBox.
class TNQolComboBoxAboutProperty : public TAboutProperty {
  VCL_DECLARE_CLASS(TNQolComboBoxAboutProperty);

 public:
  using inherited = TAboutProperty;
  using inherited::inherited;

 protected:
  const char* AboutCaption() const override;
  const char* AboutText() const override;
};

extern const char* const NQolComboBoxAboutCaption;
extern const char* const NQolComboBoxAboutText;

// The designer's About entry of TQomboBox.
class TQomboBoxAboutProperty : public TAboutProperty {
  VCL_DECLARE_CLASS(TQomboBoxAboutProperty);

 public:
  using inherited = TAboutProperty;
  using inherited::inherited;

 protected:
  const char* AboutCaption() const override;
  const char* AboutText() const override;
};

extern const char* const QomboBoxAboutCaption;
extern const char* const QomboBoxAboutText;

// Class registrations of this unit.
void RegisterNQolEditUnit();

}  // namespace ombrix
