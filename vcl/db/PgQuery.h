// A read-only data set over one SELECT statement on a PostgreSQL server.
#pragma once

#include "vcl/db/PgTable.h"
#include "vcl/db/QueryDataSet.h"

namespace vcl {

// The rows of one SELECT statement, read-only. The statement runs when the query opens (and
// again on Refresh) in a read-only transaction; the server keeps its result and the query
// fetches a small window of rows at a time. Values come in only through parameters
// (":name" or $1 in the statement), never spliced into it. SetParam names one as ":name" or
// the bare name, or by position as "$1" or "1"; a parameter the statement names but that
// is not set is NULL.
//
// Published: Active, ConnectTimeout, Database, DatabaseName, SQL, StatementTimeout and the
// data-set events. On a database in a transaction it cannot be opened or refreshed.
class TPgQuery : public TQueryDataSet<TPgDataSet> {
  VCL_DECLARE_CLASS(TPgQuery);

 public:
  using inherited = TQueryDataSet<TPgDataSet>;

  explicit TPgQuery(TComponent* AOwner);
  ~TPgQuery() override;

 protected:
  void OpenCursor() override;
  String ObjectName() const override { return "query"; }
};

namespace db {
// The statement with its ":name" parameters numbered $1, $2 ... in order of first use
// (their names, without the colon, in `names`); quoted text, quoted names, comments,
// dollar-quoted text and "::" casts are left alone.
std::string NumberNamedParameters(const std::string& sql, std::vector<std::string>& names);
// The first function the statement names that acts outside the transaction, where rolling
// back undoes nothing (lo_export writes a file on the server, pg_terminate_backend ends a
// session, set_config changes the session, dblink reaches another server ...), or a name
// that cannot be checked (a Unicode-escaped identifier); "" when it names none. Names
// are compared as the server folds them; quoted text and comments are not names.
std::string FunctionActingOutside(const std::string& sql);
}  // namespace db

}  // namespace vcl
