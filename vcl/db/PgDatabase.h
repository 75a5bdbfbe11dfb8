// A connection to a PostgreSQL server as a component, shared by the tables and queries whose
// Database names it.
#pragma once

#include "vcl/db/ConnectedDatabase.h"

namespace vcl {

namespace db {
class PgConnection;
}  // namespace db

// One connection for many data sets, and the application's transactions on it (see
// TCustomDatabase). DatabaseName, ConnectTimeout and StatementTimeout are those of the data
// sets (vcl/db/PgTable.h): a password given in DatabaseName is used but never kept in the
// property's value. The connection keeps the data sets' default limits
// (TPgDataSet::DefaultLimits(): statement time, the client's wait for an answer). A data set whose Database is set uses this connection and ignores its
// own DatabaseName. A query cannot be opened or refreshed while a transaction is active.
//
// Published: ConnectTimeout, Connected, DatabaseName, StatementTimeout, AfterConnect,
// AfterDisconnect, BeforeConnect, BeforeDisconnect.
class TPgDatabase : public TConnectedDatabase<db::PgConnection> {
  VCL_DECLARE_CLASS(TPgDatabase);

 public:
  using inherited = TCustomDatabase;

  explicit TPgDatabase(TComponent* AOwner);
  ~TPgDatabase() override;

  void SetDatabaseName(const String& value);
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int seconds) { FConnectTimeout = seconds < 0 ? 0 : seconds; }
  int StatementTimeout() const { return FStatementTimeout; }
  void SetStatementTimeout(int milliseconds) {
    FStatementTimeout = milliseconds < 0 ? 0 : milliseconds;
  }

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  void DoStartTransaction() override;
  void DoCommit() override;
  void DoRollback() override;
  bool DoInTransaction() const override;
  void Guarded(const std::function<void()>& f) override;

 private:
  String FConnInfo;  // as given; DatabaseName is it without a password
  int FConnectTimeout = 10;
  int FStatementTimeout = 0;
};

}  // namespace vcl
