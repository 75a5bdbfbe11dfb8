// A read-only data set over one SELECT statement on a PostgreSQL server.
#pragma once

#include "vcl/db/PgTable.h"
#include "vcl/db/QueryStatement.h"

namespace vcl {

// The rows of one SELECT statement, read-only. The statement runs when the query opens (and
// again on Refresh) in a read-only transaction; the server keeps its result and the query
// fetches a small window of rows at a time. Values come in only through parameters
// (":name" or $1 in the statement), never spliced into it.
//
// Published: Active, ConnectTimeout, DatabaseName, SQL, StatementTimeout and the data-set
// events.
class TPgQuery : public TPgDataSet {
  VCL_DECLARE_CLASS(TPgQuery);

 public:
  using inherited = TPgDataSet;

  explicit TPgQuery(TComponent* AOwner);
  ~TPgQuery() override;

  // The statement, as lines. Changing it closes an open query.
  TStrings* SQL() const { return FStatement.SQL(); }
  void SetSQL(TStrings* value) { FStatement.SetSQL(value); }

  // Sets the parameter `name` (":name" or the bare name; "$1" or "1" by position) for the
  // next Open or Refresh. A parameter the statement names but that is not set is NULL.
  void SetParam(const String& name, const TFieldValue& value) { FStatement.SetParam(name, value); }
  void ClearParams() { FStatement.ClearParams(); }

 protected:
  void OpenCursor() override;
  bool CursorCanModify() const override { return false; }
  String ObjectName() const override { return "query"; }

 private:
  TQueryStatement FStatement{this};
};

namespace db {
// The statement with its ":name" parameters numbered $1, $2 ... in order of first use
// (their names, without the colon, in `names`); quoted text, quoted names, comments,
// dollar-quoted text and "::" casts are left alone.
std::string NumberNamedParameters(const std::string& sql, std::vector<std::string>& names);
}  // namespace db

}  // namespace vcl
