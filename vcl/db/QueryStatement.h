// The statement of a query data set and the parameter values the application set for it,
// whatever the database that runs it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/db/DB.h"

namespace vcl {

class TQueryStatement {
 public:
  using TParams = std::vector<std::pair<String, TFieldValue>>;

  // Changing the statement closes `dataSet`.
  explicit TQueryStatement(TDataSet* dataSet);
  TQueryStatement(const TQueryStatement&) = delete;
  TQueryStatement& operator=(const TQueryStatement&) = delete;

  // The statement, as lines.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* value) { FSQL->Assign(value); }

  // Sets the parameter `name`, replacing a value set before under the same name.
  void SetParam(const String& name, const TFieldValue& value);
  void ClearParams() { FParams.clear(); }
  // The parameters in the order they were first set.
  const TParams& Params() const { return FParams; }

 private:
  void SQLChanged(TObject* Sender);

  TDataSet* FDataSet;
  std::unique_ptr<TStringList> FSQL;
  TParams FParams;
};

}  // namespace vcl
