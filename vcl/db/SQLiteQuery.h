// A read-only data set over one SELECT statement on SQLite.
#pragma once

#include "vcl/db/SQLiteTable.h"

namespace vcl {

// The rows of one SELECT statement, read-only. The result is copied once when the query
// opens (and again on Refresh), into a temporary table of the connection that lives on disk,
// so that moving through it costs an index seek and the memory held stays small. Values
// come in only through parameters (":name" in the statement), never spliced into it.
//
// Published: Active, BusyTimeout, DatabaseName, SQL and the data-set events.
class TSQLiteQuery : public TSQLiteDataSet {
  VCL_DECLARE_CLASS(TSQLiteQuery);

 public:
  using inherited = TSQLiteDataSet;

  explicit TSQLiteQuery(TComponent* AOwner);
  ~TSQLiteQuery() override;

  // The statement, as lines. Changing it closes an open query.
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* value);

  // Sets the parameter `name` (":name", "@name", "$name" or the bare name) for the next
  // Open or Refresh.
  void SetParam(const String& name, const TFieldValue& value);
  void ClearParams();

 protected:
  void OpenCursor() override;
  bool CursorCanModify() const override { return false; }

 private:
  void SQLChanged(TObject* Sender);

  std::unique_ptr<TStringList> FSQL;
  std::vector<std::pair<String, TFieldValue>> FParams;
};

}  // namespace vcl
