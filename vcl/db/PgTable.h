// Data sets on a PostgreSQL server: a table (or view) in the order of a key, and a read-only
// query, with the same behaviour as the SQLite ones, so that a form file moves from one to
// the other by its data sets' class and DatabaseName alone. Both hold a small window of rows
// whatever the size of the table; writes are optimistic (a row another user changed since it
// was read is not overwritten) and each runs in a transaction of its own.
#pragma once

#include <memory>
#include <vector>

#include "vcl/db/CursorDataSet.h"
#include "vcl/db/TableDataSet.h"

namespace vcl {

class TPgDatabase;

namespace db {
class PgConnection;
class PgCursor;
class PgTableCursor;
}  // namespace db

// A failure reported by the server or the connection to it; SqlState() is the server's
// SQLSTATE ("23505" for a unique violation ...), empty when the failure is the client's.
class EPgError : public EDatabaseError {
 public:
  EPgError(String message, String sqlState, TDBErrorKind kind = ekOther)
      : EDatabaseError(std::move(message), kind, std::move(sqlState)) {}
};

// The kind of a failure of the PostgreSQL client (db::PgError, db::PgConflict): by the
// client's own kind, else by the server's SQLSTATE.
TDBErrorKind PgErrorKind(const std::exception& e);

// What the table and the query share: the connection and the cursor. Each data set has a
// connection of its own, made on Open; after the server went away the next operation
// connects anew.
class TPgDataSet : public TCursorDataSet {
  VCL_DECLARE_CLASS(TPgDataSet);

 public:
  using inherited = TCursorDataSet;

  explicit TPgDataSet(TComponent* AOwner);
  ~TPgDataSet() override;

  // A libpq connection string ("host=db1 dbname=orders user=clerk") or URI
  // ("postgresql://clerk@db1/orders"). A password given in it is used for connecting but
  // never kept in the property's value, so that it reaches no form file, log or message:
  // DatabaseName reads back without it. Give passwords through ~/.pgpass (PGPASSFILE), a
  // service file (PGSERVICEFILE) or the environment instead.
  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& value);
  // Seconds to wait for the server when connecting; 0 takes the default, 10 (applies from
  // the next Open). A connect_timeout in DatabaseName may shorten the wait, not lengthen it.
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int seconds);
  // Milliseconds a statement may run (waiting for a lock included) before the server
  // cancels it; 0 leaves only the limit of Limits() (applies from the next Open).
  int StatementTimeout() const { return FStatementTimeout; }
  void SetStatementTimeout(int milliseconds);
  // The database component whose connection the data set uses (shared with its other data
  // sets, and joining its transactions); null for a connection of the data set's own, made
  // from DatabaseName. Changed only while closed.
  TPgDatabase* Database() const { return FDatabase; }
  void SetDatabase(TPgDatabase* value);

  // What one data set may cost the server and the program, whoever opens it. Not
  // published: a form file cannot raise them; StatementTimeout may only shorten the time.
  // 0 turns a limit off. A new data set takes DefaultLimits(), which an application may
  // change for all created after.
  struct TLimits {
    // Rows a query's result may hold: the server keeps at most one more, and a query
    // with more fails to open, naming the limit.
    Int64 MaxRows = 1000000;
    // Milliseconds one statement may run on the server (its statement_timeout).
    Int64 MaxMilliseconds = 10000;
    // Milliseconds the client waits for any answer of the server (a stopped or
    // unreachable server) before it closes the connection and reports it; the next
    // operation connects anew.
    Int64 MaxWaitMilliseconds = 15000;
    // The most bytes one value is read with (a larger one is refused when a field asks for
    // it, naming the field and the size; the rest of the row stays usable).
    Int64 MaxValueBytes = Int64{256} << 20;
  };
  const TLimits& Limits() const { return FLimits; }
  void SetLimits(const TLimits& Value) { FLimits = Value; }
  static TLimits& DefaultLimits();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Sets up FCursor and the field definitions on the open connection.
  virtual void OpenCursor() = 0;
  // How messages name what the data set reads ("table \"ledger\"").
  virtual String ObjectName() const = 0;

  db::DataSetCursor* Cursor() const override;
  Int64 MaxValueBytes() const override { return FLimits.MaxValueBytes; }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalReadRecord(std::vector<TFieldValue>& values) override;
  void InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                    const std::vector<bool>& changed) override;
  void InternalDelete() override;

  // Raises EPgError with the server's message and SQLSTATE; `writing` says that the
  // failure means the change was not saved (or, when the connection broke in the commit,
  // that whether it was is not known).
  [[noreturn]] void RaiseError(const std::exception& e, bool writing) const override;

  std::shared_ptr<db::PgConnection> FConnection;
  std::unique_ptr<db::PgCursor> FCursor;

 private:
  String FDatabaseName;  // without a password
  String FConnInfo;      // as given
  int FConnectTimeout = 10;
  int FStatementTimeout = 0;
  TLimits FLimits = DefaultLimits();
  TPgDatabase* FDatabase = nullptr;
};

// A table or view on the server, in the order of IndexFieldNames (empty: the primary key),
// made unique with the primary key (or, for a table without one, the row's address). Each
// move is an index seek when an index on the order's columns (followed by the primary key)
// exists. TableName is matched exactly or else without regard to case; "schema.name" names
// a table outside the search path. Insert+Post inserts, Edit+Post updates and Delete deletes
// the current row, each in a transaction; Post and Delete of a row another user changed or
// deleted since it was read fail with "Record changed by another user" / "Record deleted by
// another user", the edit kept. CanModify is false when ReadOnly is set, for a view, and
// when the role may not change the table or the session is read-only.
//
// Published: Active, ConnectTimeout, Database, DatabaseName, IndexFieldNames,
// LargeValueSize, ReadOnly, StatementTimeout, TableName and the data-set events.
class TPgTable : public TTableDataSet<TPgDataSet> {
  VCL_DECLARE_CLASS(TPgTable);

 public:
  using inherited = TTableDataSet<TPgDataSet>;

  explicit TPgTable(TComponent* AOwner);
  ~TPgTable() override;

 protected:
  void OpenCursor() override;
  String ObjectName() const override;
};

// Registers the PostgreSQL components (TPgDatabase, TPgTable, TPgQuery) for form files and
// the designer.
void RegisterPgUnit();

}  // namespace vcl
