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
// Published: Active, BusyTimeout, DatabaseName, SQL and the data-set events.
class TSQLiteQuery : public TQueryDataSet<TSQLiteDataSet> {
  VCL_DECLARE_CLASS(TSQLiteQuery);

 public:
  using inherited = TQueryDataSet<TSQLiteDataSet>;

  explicit TSQLiteQuery(TComponent* AOwner);
  ~TSQLiteQuery() override;

  // What opening the query (or refreshing it) may cost; a query that would exceed a limit
  // fails to open with EDatabaseError naming the limit, and nothing of it is kept. Not
  // published: a form file cannot raise them. 0 turns a limit off. A new query takes
  // DefaultLimits(), which an application may change for all queries created after.
  struct TLimits {
    Int64 MaxRows = 1000000;         // rows copied from the result
    Int64 MaxMilliseconds = 10000;   // time spent running the statement and copying
    Int64 MaxTempBytes = Int64{512} << 20;  // growth of the temporary copy on disk
  };
  const TLimits& Limits() const { return FLimits; }
  void SetLimits(const TLimits& Value) { FLimits = Value; }
  static TLimits& DefaultLimits();

 protected:
  void OpenCursor() override;

 private:
  TLimits FLimits = DefaultLimits();
};

}  // namespace vcl
