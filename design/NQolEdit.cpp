#include "design/NQolEdit.h"

#include <algorithm>
#include <memory>

#include "design/PackageResources.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Windows.h"

namespace ombrix {

using namespace vcl;

// --- TEditColumnInfoDlg -------------------------------------------------------------------------

VCL_PUBLISHED(TEditColumnInfoDlg, TForm) {
  // Each string ties a field to a control of the form data, so renaming a control there means
  // changing its string here too.
  p.ComponentField("OkBtn", &TEditColumnInfoDlg::OkBtn);
  p.ComponentField("CancelBtn", &TEditColumnInfoDlg::CancelBtn);
  p.ComponentField("Panel1", &TEditColumnInfoDlg::Panel1);
  p.ComponentField("Label1", &TEditColumnInfoDlg::Label1);
  p.ComponentField("Label2", &TEditColumnInfoDlg::Label2);
  p.ComponentField("Label3", &TEditColumnInfoDlg::Label3);
  p.ComponentField("GroupBox1", &TEditColumnInfoDlg::GroupBox1);
  p.ComponentField("Memo1", &TEditColumnInfoDlg::Memo1);
  p.ComponentField("ColumnText", &TEditColumnInfoDlg::ColumnText);
  p.ComponentField("Edit1", &TEditColumnInfoDlg::Edit1);
}

// The explicit size copies the whole resource without relying on a terminating zero. A missing
// resource raises here, so the dialog's constructor fails instead of yielding an empty form.
String EditColumnInfoDlgFormData() {
  size_t size = 0;
  const unsigned char* data = PackageResource("TEDITCOLUMNINFODLG", &size);
  if (data == nullptr) throw EInvalidOperation("Resource TEDITCOLUMNINFODLG not found");
  return String(reinterpret_cast<const char*>(data), size);
}

TEditColumnInfoDlg::TEditColumnInfoDlg(TComponent* AOwner) : TForm(AOwner) {
  // The classes the form data names must be known to the reader.
  RegisterStdCtrlsUnit();
  RegisterButtonsUnit();
  RegisterExtCtrlsPanels();
  LoadFromText(EditColumnInfoDlgFormData(), "EditColumnInfoDlg.dfm");
  // The form data holds the English texts; the user reads them in their language.
  SetCaption(Tr("Column Definitions"));
  GroupBox1->SetCaption(Tr("Columns"));
  Label2->SetCaption(Tr("Format: width, justification, gap"));
  Label1->SetCaption(Tr("Examples:"));
  ColumnText->SetHint(Tr(
      "Enter the definitions for the columns (one column per line) in the form: WIDTH JUST GAP"));
  CancelBtn->SetCaption(Tr("Cancel"));
  // A caption longer than the English one widens both buttons, each away from the other.
  int need = 0;
  for (TBitBtn* b : {OkBtn, CancelBtn}) {
    const int glyph = b->Glyph()->Empty() ? 0 : b->Glyph()->Width() / b->NumGlyphs();
    need = std::max(need, AccelTextWidth(Canvas(), b->Caption()) + glyph + 12);
  }
  if (const int grow = need - OkBtn->Width(); grow > 0) {
    OkBtn->SetBounds(OkBtn->Left() - grow, OkBtn->Top(), need, OkBtn->Height());
    CancelBtn->SetBounds(CancelBtn->Left(), CancelBtn->Top(), need, CancelBtn->Height());
  }
}

// The memo receives its own copy of the lines, so a cancelled dialog has nothing to undo.
void TEditColumnInfoDlg::GetColumnInfo(TColumnInfo* aColumnInfo) {
  ColumnText->Lines()->Clear();
  ColumnText->Lines()->Assign(aColumnInfo->ColDefs());
}

// Refills the existing list instead of replacing the object, which lets TNColumnProperty::Edit
// write back the same pointer afterwards.
void TEditColumnInfoDlg::PutColumnInfo(TColumnInfo* aColumnInfo) {
  aColumnInfo->ColDefs()->Clear();
  aColumnInfo->ColDefs()->Assign(ColumnText->Lines());
}

namespace {

// Runs the dialog on aColumnInfo; True when the user left it with OK, and only then are
// the definitions replaced.
bool EditColumnInfo(TColumnInfo* aColumnInfo, const String& aCaptionPrefix) {
  // The unique_ptr destroys the dialog on every way out, an exception included, although
  // Application is its owner.
  std::unique_ptr<TEditColumnInfoDlg> dlg(new TEditColumnInfoDlg(Application));
  dlg->SetCaption(aCaptionPrefix + dlg->Caption());
  dlg->GetColumnInfo(aColumnInfo);
  const bool result = dlg->ShowModal() == mrOk;
  if (result) dlg->PutColumnInfo(aColumnInfo);
  return result;
}

}  // namespace

// --- TNColumnProperty ---------------------------------------------------------------------------

VCL_PUBLISHED(TNColumnProperty, TPropertyEditor) {}

void TNColumnProperty::Edit() {
  // The ordinal holds an object address. It is read as a TObject* but written below from a
  // TColumnInfo*, so both must share one address; a zero value or another class ends the edit.
  auto* columns =
      dynamic_cast<TColumnInfo*>(reinterpret_cast<TObject*>(static_cast<intptr_t>(GetOrdValue())));
  if (columns == nullptr) return;
  // Only the first selected component names the caption: Combo1 on Form1 gives
  // "Form1.Combo1.Columns - ". Without a component both names stay empty, giving "..Columns - ".
  auto* component = dynamic_cast<TComponent*>(GetComponent(0));
  const String ownerName = component && component->Owner() ? component->Owner()->Name() : String();
  const String componentName = component ? component->Name() : String();
  const String prefix = Format("%s.%s.%s - ", ownerName, componentName, GetName());
  if (EditColumnInfo(columns, prefix))
    SetOrdValue(static_cast<Int64>(reinterpret_cast<intptr_t>(columns)));
}

TPropertyAttributes TNColumnProperty::GetAttributes() {
  return {paDialog};
}

String TNColumnProperty::GetValue() {
  const TTypeInfo* type = GetPropType();
  return Format("(%s)", type ? type->Name : String("TColumnInfo"));
}

// --- About entries ------------------------------------------------------------------------------

VCL_PUBLISHED(TAboutProperty, TPropertyEditor) {}

void TAboutProperty::Edit() {
  // The credits' lines are kept apart by \n in the source and the catalogues; the box shows
  // them broken at carriage returns, as the component always has.
  String text = Tr(AboutText());
  std::replace(text.begin(), text.end(), '\n', '\r');
  Application->MessageBox(text, Tr(AboutCaption()), MB_OK | MB_ICONINFORMATION);
}

TPropertyAttributes TAboutProperty::GetAttributes() {
  return {paDialog, paReadOnly};
}

String TAboutProperty::GetValue() {
  return Tr("(About)");
}

const char* const NQolComboBoxAboutCaption = N_("TNQolumnComboBox version 1.0.0");
const char* const NQolComboBoxAboutText =
    N_("A combo box whose drop-down list shows its items in columns.\n"
       "Completes typed text from the reference column of the items.\n"
       "Part of the Ombrix components.");

VCL_PUBLISHED(TNQolComboBoxAboutProperty, TAboutProperty) {}

const char* TNQolComboBoxAboutProperty::AboutCaption() const {
  return NQolComboBoxAboutCaption;
}

const char* TNQolComboBoxAboutProperty::AboutText() const {
  return NQolComboBoxAboutText;
}

const char* const QomboBoxAboutCaption = N_("TQomboBox version 1.0.0");
const char* const QomboBoxAboutText =
    N_("TQomboBox: a combo box that completes what you type.\n"
       "Once MinLengthComplete characters are typed, the first item\n"
       "that begins with them is proposed, the untyped rest selected.\n"
       "OnComplete may change or refuse each proposal.\n"
       "Backspace and Delete never complete; Escape restores the text.\n"
       "Part of the Ombrix component library.");

VCL_PUBLISHED(TQomboBoxAboutProperty, TAboutProperty) {}

const char* TQomboBoxAboutProperty::AboutCaption() const {
  return QomboBoxAboutCaption;
}

const char* TQomboBoxAboutProperty::AboutText() const {
  return QomboBoxAboutText;
}

// The returned class infos are dropped, as only the effect of asking for them counts. The
// package's Initialize calls this last, behind a flag that skips repeated calls.
void RegisterNQolEditUnit() {
  RegisterDsgnIntfUnit();
  ClassInfoOf<TEditColumnInfoDlg>();
  ClassInfoOf<TNColumnProperty>();
  ClassInfoOf<TNQolComboBoxAboutProperty>();
  ClassInfoOf<TQomboBoxAboutProperty>();
}

}  // namespace ombrix
