// Data sets on SQLite: a table (or view) in the order of a key, and a read-only query.
// Both move through a keyset cursor: opening and moving cost an index seek, and the memory
// they hold does not grow with the number of rows.
#pragma once

#include <memory>
#include <vector>

#include "vcl/db/CursorDataSet.h"
#include "vcl/db/TableDataSet.h"

namespace vcl {

namespace db {
class SQLiteDatabase;
class KeysetCursor;
class QueryResult;
struct QueryLimits;
}  // namespace db

// A failure reported by SQLite; ErrorCode() is SQLite's extended result code
// (SQLITE_CONSTRAINT_UNIQUE, SQLITE_BUSY, SQLITE_READONLY ...), 0 when the failure is the
// data set's own.
class ESQLiteError : public EDatabaseError {
 public:
  ESQLiteError(String message, int errorCode)
      : EDatabaseError(std::move(message), KindOf(errorCode)), FErrorCode(errorCode) {}
  int ErrorCode() const { return FErrorCode; }
  // The kind of a failure with SQLite's (extended) result code `errorCode`.
  static TDBErrorKind KindOf(int errorCode);

 private:
  int FErrorCode;
};

// What the table and the query share: the database file and the cursor.
class TSQLiteDatabase;

class TSQLiteDataSet : public TCursorDataSet {
  VCL_DECLARE_CLASS(TSQLiteDataSet);

 public:
  using inherited = TCursorDataSet;

  explicit TSQLiteDataSet(TComponent* AOwner);
  ~TSQLiteDataSet() override;

  // The database file, ":memory:" for the process's shared in-memory database, or a
  // "file:" URI. Data sets naming the same file share one connection.
  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& value) { SetWhileClosed(FDatabaseName, value); }

  // How long a write waits for another connection's lock before it fails with "database is
  // locked" (milliseconds; applies from the next Open).
  int BusyTimeout() const { return FBusyTimeout; }
  void SetBusyTimeout(int milliseconds) { FBusyTimeout = milliseconds; }

  // What reading may cost, for a query and a table alike. Opening (or refreshing) a query,
  // or a table or view that has no key and is read as a copy, fails with EDatabaseError
  // naming the limit when the copy would pass one, and nothing of it is kept; each
  // statement that moves through a table or view (a fetch, a count) is stopped at the time
  // limit. Not published: a form file cannot raise them. 0 turns a limit off. A new data
  // set takes DefaultLimits(), which an application may change for all created after.
  struct TLimits {
    Int64 MaxRows = 1000000;                // rows copied from the result
    Int64 MaxMilliseconds = 10000;          // time spent running one statement (and copying)
    Int64 MaxTempBytes = Int64{512} << 20;  // growth of the temporary copy on disk
    // The most bytes one value is read with (a larger one is refused when a field asks for
    // it, naming the field and the size; the rest of the row stays usable).
    Int64 MaxValueBytes = Int64{256} << 20;
  };
  const TLimits& Limits() const { return FLimits; }
  void SetLimits(const TLimits& Value) { FLimits = Value; }
  static TLimits& DefaultLimits();

  // The database component whose connection the data set uses (and whose transactions its
  // writes join); null for the connection of DatabaseName. Changed only while closed.
  TSQLiteDatabase* Database() const { return FDatabaseComponent; }
  void SetDatabase(TSQLiteDatabase* value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Opens the connection and sets up FCursor (and the field definitions).
  virtual void OpenCursor() = 0;

  db::DataSetCursor* Cursor() const override;
  Int64 MaxValueBytes() const override { return FLimits.MaxValueBytes; }
  void InternalOpen() override;
  void InternalClose() override;
  void InternalReadRecord(std::vector<TFieldValue>& values) override;
  void InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                    const std::vector<bool>& changed) override;
  void InternalDelete() override;
  bool InternalRefresh() override;

  // Describes the cursor's columns as fields.
  void DefineFieldsFromCursor();
  db::QueryLimits CursorLimits() const;
  // Raises ESQLiteError with SQLite's message and code.
  [[noreturn]] void RaiseError(const std::exception& e, bool writing) const override;

  std::shared_ptr<db::SQLiteDatabase> FDatabase;
  // A copy of the rows the cursor reads instead of the source (a query's result, a view
  // without key).
  std::unique_ptr<db::QueryResult> FResult;
  std::unique_ptr<db::KeysetCursor> FCursor;

 private:
  String FDatabaseName;
  int FBusyTimeout = 2000;
  TLimits FLimits = DefaultLimits();
  TSQLiteDatabase* FDatabaseComponent = nullptr;
};

// A table or view of a SQLite database, in the order of IndexFieldNames (empty: the
// primary key, or the rowid), made unique with the primary key or the rowid. Ordering by a
// column that has no index costs a scan for every move; give the table an index on it.
// Insert+Post inserts, Edit+Post updates and Delete deletes the current row by its key,
// each in a transaction. CanModify is false when ReadOnly is set, when the database file is
// read-only, and for a view without a key or without INSTEAD OF triggers.
//
// Published: Active, BusyTimeout, Database, DatabaseName, IndexFieldNames, LargeValueSize,
// ReadOnly, TableName and the data-set events.
class TSQLiteTable : public TTableDataSet<TSQLiteDataSet> {
  VCL_DECLARE_CLASS(TSQLiteTable);

 public:
  using inherited = TTableDataSet<TSQLiteDataSet>;

  explicit TSQLiteTable(TComponent* AOwner);
  ~TSQLiteTable() override;

 protected:
  void OpenCursor() override;
};

// Registers the SQLite components (TSQLiteDatabase, TSQLiteTable, TSQLiteQuery) for form
// files and the designer, so that a form file naming them can be read without code that names them.
void RegisterSQLiteUnit();

}  // namespace vcl
