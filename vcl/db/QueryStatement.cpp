/*
 * Hooks the string list's change event to the data set's Close, and keeps parameter values in a
 * list searched by exact name, which leaves the data set open.
 */
#include "vcl/db/QueryStatement.h"

namespace vcl {

TQueryStatement::TQueryStatement(TDataSet* dataSet)
    : FDataSet(dataSet), FSQL(std::make_unique<TStringList>()) {
  FSQL->SetOnChange(TNotifyEvent(this, &TQueryStatement::SQLChanged));
}

void TQueryStatement::SQLChanged(TObject*) {
  FDataSet->Close();
}

void TQueryStatement::SetParam(const String& name, const TFieldValue& value) {
  for (auto& p : FParams) {
    if (p.first == name) {
      p.second = value;
      return;
    }
  }
  FParams.emplace_back(name, value);
}

}  // namespace vcl
