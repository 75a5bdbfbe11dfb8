// What a query data set adds to the data set of its database (TSQLiteDataSet, TPgDataSet):
// one read-only statement and the parameter values the application set for it. Changing the
// statement closes the data set.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/db/CursorDataSet.h"

namespace vcl {

template <class Base>
class TQueryDataSet : public Base {
 public:
  using inherited = Base;
  using TParams = std::vector<std::pair<String, TFieldValue>>;

  explicit TQueryDataSet(TComponent* AOwner) : Base(AOwner), FSQL(std::make_unique<TStringList>()) {
    FSQL->SetOnChange(TNotifyEvent(this, &TQueryDataSet::SQLChanged));
  }

  // The statement, as lines.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* value) { FSQL->Assign(value); }

  // Sets the parameter `name` for the next Open or Refresh, replacing a value set before
  // under the same name.
  void SetParam(const String& name, const TFieldValue& value) {
    for (auto& p : FParams) {
      if (p.first == name) {
        p.second = value;
        return;
      }
    }
    FParams.emplace_back(name, value);
  }
  void ClearParams() { FParams.clear(); }

 protected:
  bool CursorCanModify() const override { return false; }
  // The parameters in the order they were first set.
  const TParams& Params() const { return FParams; }

 private:
  void SQLChanged(TObject*) { this->Close(); }

  std::unique_ptr<TStringList> FSQL;
  TParams FParams;
};

}  // namespace vcl
