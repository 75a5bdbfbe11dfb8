#include "design/OmbrixReg.h"

#include "design/NQolEdit.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"
#include "vcl/db/DB.h"
#include "vcl/design/DsgnIntf.h"

namespace ombrix {

using namespace vcl;

namespace {

// The editor of TQNavigator.DataSet: the designer's data sets in a sorted drop-down list.
class TNDataSetProperty : public TComponentProperty {
  VCL_DECLARE_CLASS(TNDataSetProperty);

 public:
  using inherited = TComponentProperty;
  using inherited::inherited;

  TPropertyAttributes GetAttributes() override {
    TPropertyAttributes attrs = inherited::GetAttributes();
    attrs.Include(paValueList);
    attrs.Include(paSortList);
    return attrs;
  }

  // Every data set the base reports, in its order; none is held back, not even one that
  // another navigator uses. The designer sorts the list.
  void GetValues(TGetStrProc Proc) override {
    inherited::GetValues(TGetStrProc::FromFunction([&Proc](const String& S) { Proc(S); }));
  }

  // A name that no component bears (an empty one included) leaves no data set; a
  // component that is not a data set is refused and the property keeps its value.
  void SetValue(const String& Value) override {
    TComponent* component = Designer() ? Designer()->GetComponent(Value) : nullptr;
    if (component == nullptr) {
      SetOrdValue(0);
      return;
    }
    auto* dataSet = dynamic_cast<TDataSet*>(component);
    if (dataSet == nullptr) throw EPropertyError(Tr("Invalid property value"));
    SetOrdValue(static_cast<Int64>(reinterpret_cast<intptr_t>(dataSet)));
  }
};

VCL_PUBLISHED(TNDataSetProperty, TComponentProperty) {}

}  // namespace

void Register() {
  RegisterComponents("Ombrix", {ClassInfoOf<TQNavigator>()});
  RegisterPropertyEditor(TypeInfo<TDataSet*>(), ClassInfoOf<TQNavigator>(), "DataSet",
                         PropertyEditorClassOf<TNDataSetProperty>());
  RegisterComponents("Ombrix", {ClassInfoOf<TQomboBox>()});
  RegisterPropertyEditor(TypeInfo<TObject*>(), ClassInfoOf<TQomboBox>(), "ABOUT",
                         PropertyEditorClassOf<TQomboBoxAboutProperty>());
  RegisterComponents("Ombrix", {ClassInfoOf<TNQolumnComboBox>()});
  RegisterPropertyEditor(TypeInfo<TObject*>(), ClassInfoOf<TNQolumnComboBox>(), "ABOUT",
                         PropertyEditorClassOf<TNQolComboBoxAboutProperty>());
  RegisterPropertyEditor(TypeInfo<TColumnInfo*>(), ClassInfoOf<TNQolumnComboBox>(), "Columns",
                         PropertyEditorClassOf<TNColumnProperty>());
}

}  // namespace ombrix
