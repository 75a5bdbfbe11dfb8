// A SQLite database file as a component, shared by the tables and queries whose Database
// names it.
#pragma once

#include "vcl/db/ConnectedDatabase.h"

namespace vcl {

namespace db {
class SQLiteDatabase;
}  // namespace db

// One connection for many data sets, and the application's transactions on it (see
// TCustomDatabase). DatabaseName is that of the data sets (a file, ":memory:" or a "file:"
// URI; a missing file is an error, not a new database). Data sets naming the same file
// share one connection in the process anyway, so a transaction on it takes in their writes
// too. A data set whose Database is set ignores its own DatabaseName.
//
// Published: Connected, DatabaseName, AfterConnect, AfterDisconnect, BeforeConnect,
// BeforeDisconnect.
class TSQLiteDatabase : public TConnectedDatabase<db::SQLiteDatabase> {
  VCL_DECLARE_CLASS(TSQLiteDatabase);

 public:
  using inherited = TCustomDatabase;

  explicit TSQLiteDatabase(TComponent* AOwner);
  ~TSQLiteDatabase() override;

  void SetDatabaseName(const String& value);

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  void DoStartTransaction() override;
  void DoCommit() override;
  void DoRollback() override;
  bool DoInTransaction() const override;
  void Guarded(const std::function<void()>& f) override;
};

}  // namespace vcl
