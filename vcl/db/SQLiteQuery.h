// A read-only data set over one SELECT statement on SQLite.
#pragma once

#include "vcl/db/QueryDataSet.h"
#include "vcl/db/SQLiteTable.h"

namespace vcl {

// The rows of one SELECT statement, read-only. The result is copied once when the query
// opens (and again on Refresh), into a temporary table of the connection that lives on disk,
// so that moving through it costs an index seek and the memory held stays small. Values
// come in only through parameters (":name" in the statement), never spliced into it;
// SetParam names one as ":name", "@name", "$name" or the bare name.
//
// Published: Active, BusyTimeout, Database, DatabaseName, LargeValueSize, SQL and the
// data-set events.
class TSQLiteQuery : public TQueryDataSet<TSQLiteDataSet> {
  VCL_DECLARE_CLASS(TSQLiteQuery);

 public:
  using inherited = TQueryDataSet<TSQLiteDataSet>;

  explicit TSQLiteQuery(TComponent* AOwner);
  ~TSQLiteQuery() override;

 protected:
  void OpenCursor() override;
};

}  // namespace vcl
