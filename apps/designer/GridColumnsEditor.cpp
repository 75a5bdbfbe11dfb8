#include "apps/designer/GridColumnsEditor.h"

#include <algorithm>
#include <memory>

#include "vcl/controls/Dialogs.h"
#include "vcl/core/Translation.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/design/DsgnIntf.h"
#include "vcl/window/Forms.h"

namespace designer {

using namespace vcl;

namespace {

// The editor of a grid's Columns: a dialog with the columns one per line,
// "FieldName;Title;Width", and a button that adds a line for each field of the grid's
// data set when it is open.
class TDBGridColumnsProperty : public TClassProperty {
  VCL_DECLARE_CLASS(TDBGridColumnsProperty);

 public:
  using TClassProperty::TClassProperty;

  TPropertyAttributes GetAttributes() override { return {paDialog, paReadOnly}; }
  String GetValue() override { return "(TDBGridColumns)"; }

  void Edit() override {
    auto* columns = dynamic_cast<TDBGridColumns*>(GetObjValue());
    if (columns == nullptr) return;
    auto* grid = dynamic_cast<TDBGrid*>(GetComponent(0));
    std::unique_ptr<TForm> dlg(new TForm(Application));
    dlg->SetCaption(Tr("Columns Editor"));
    dlg->SetBorderStyle(bsDialog);
    dlg->SetPosition(poScreenCenter);
    dlg->SetClientWidth(380);
    dlg->SetClientHeight(280);
    auto* hint = new TLabel(dlg.get());
    hint->SetParent(dlg.get());
    hint->SetBounds(8, 8, 364, 13);
    hint->SetCaption(Tr("One column per line: field name; title; width"));
    auto* memo = new TMemo(dlg.get());
    memo->SetParent(dlg.get());
    memo->SetBounds(8, 26, 364, 212);
    memo->SetScrollBars(ssBoth);
    for (const String& line : columns->Lines()) memo->Lines()->Add(line);
    auto* add = new TButton(dlg.get());
    add->SetParent(dlg.get());
    add->SetCaption(Tr("Add fields"));
    // Wider when the caption in the user's language needs it.
    add->SetBounds(8, 246, std::max(90, AccelTextWidth(dlg->Canvas(), add->Caption()) + 16), 25);
    add->OnClick = TNotifyEvent::FromFunction([grid, memo](TObject*) {
      TDataSet* ds = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
      if (ds == nullptr || !ds->Active()) {
        MessageDlg(Tr("The grid's data set is not open: set its Active to True to add its fields."),
                   mtInformation, {mbOK}, 0);
        return;
      }
      for (int i = 0; i < ds->FieldCount(); ++i) memo->Lines()->Add(ds->Fields()[i]->FieldName());
    });
    auto* ok = new TButton(dlg.get());
    ok->SetParent(dlg.get());
    ok->SetCaption(Tr("OK"));
    ok->SetModalResult(mrOk);
    ok->SetBounds(216, 246, 75, 25);
    auto* cancel = new TButton(dlg.get());
    cancel->SetParent(dlg.get());
    cancel->SetCaption(Tr("Cancel"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(297, 246, 75, 25);
    dlg->SetActiveControl(memo);
    if (dlg->ShowModal() != mrOk) return;
    std::vector<String> lines;
    for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(memo->Lines()->Strings(i));
    // Through the writer, from a copy; a refused line leaves the columns as they were.
    TDBGridColumns copy(nullptr);
    copy.Assign(columns);
    copy.SetLines(lines);
    SetObjValue(&copy);
  }
};

VCL_PUBLISHED(TDBGridColumnsProperty, vcl::TClassProperty) {}

}  // namespace

void RegisterGridColumnsEditor() {
  RegisterPropertyEditor(TypeInfo<TDBGridColumns*>(), ClassInfoOf<TDBGrid>(), "Columns",
                         PropertyEditorClassOf<TDBGridColumnsProperty>());
}

}  // namespace designer
