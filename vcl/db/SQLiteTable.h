// Data sets on SQLite: a table (or view) in the order of a key, and a read-only query.
// Both move through a keyset cursor: opening and moving cost an index seek, and the memory
// they hold does not grow with the number of rows.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "vcl/db/DB.h"

namespace vcl {

namespace db {
class SQLiteDatabase;
class KeysetCursor;
class QueryResult;
}  // namespace db

// A failure reported by SQLite; ErrorCode() is SQLite's extended result code
// (SQLITE_CONSTRAINT_UNIQUE, SQLITE_BUSY, SQLITE_READONLY ...), 0 when the failure is the
// data set's own.
class ESQLiteError : public EDatabaseError {
 public:
  ESQLiteError(String message, int errorCode)
      : EDatabaseError(std::move(message)), FErrorCode(errorCode) {}
  int ErrorCode() const { return FErrorCode; }

 private:
  int FErrorCode;
};

// What the table and the query share: the database file and the cursor.
class TSQLiteDataSet : public TDataSet {
  VCL_DECLARE_CLASS(TSQLiteDataSet);

 public:
  using inherited = TDataSet;

  explicit TSQLiteDataSet(TComponent* AOwner);
  ~TSQLiteDataSet() override;

  // The database file, ":memory:" for the process's shared in-memory database, or a
  // "file:" URI. Data sets naming the same file share one connection.
  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& value);

  // How long a write waits for another connection's lock before it fails with "database is
  // locked" (milliseconds; applies from the next Open).
  int BusyTimeout() const { return FBusyTimeout; }
  void SetBusyTimeout(int milliseconds);

 protected:
  // Opens the connection and sets up FCursor (and the field definitions).
  virtual void OpenCursor() = 0;
  virtual bool CursorCanModify() const = 0;

  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  bool InternalPrior() override;
  void InternalReadRecord(std::vector<TFieldValue>& values) override;
  bool InternalHasRecord() override;
  void InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                    const std::vector<bool>& changed) override;
  void InternalDelete() override;
  void InternalRefresh() override;
  int InternalRecordCount() override;
  int InternalRecNo() override;
  bool InternalCanModify() const override;

  // Describes the cursor's columns as fields.
  void DefineFieldsFromCursor();
  // Raises "Cannot perform this operation on an open dataset" while open.
  void CheckInactive() const;
  // Runs `f`, turning SQLite's failures into ESQLiteError.
  template <class F>
  auto Guard(F&& f) const -> decltype(f()) {
    try {
      return f();
    } catch (const Exception&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      Fail(e);
    }
  }
  [[noreturn]] void Fail(const std::exception& e) const;

  std::shared_ptr<db::SQLiteDatabase> FDatabase;
  // A copy of the rows the cursor reads instead of the source (a query's result, a view
  // without key).
  std::unique_ptr<db::QueryResult> FResult;
  std::unique_ptr<db::KeysetCursor> FCursor;
  std::vector<bool> FRepair;  // fields of the current row read from invalid UTF-8

 private:
  String FDatabaseName;
  int FBusyTimeout = 2000;
};

// A table or view of a SQLite database, in the order of IndexFieldNames (empty: the
// primary key, or the rowid), made unique with the primary key or the rowid. Insert+Post
// inserts, Edit+Post updates and Delete deletes the current row by its key, each in a
// transaction. CanModify is false when ReadOnly is set, when the database file is read-only,
// and for a view without a key or without INSTEAD OF triggers.
//
// Published: Active, BusyTimeout, DatabaseName, IndexFieldNames, ReadOnly, TableName and the
// data-set events.
class TSQLiteTable : public TSQLiteDataSet {
  VCL_DECLARE_CLASS(TSQLiteTable);

 public:
  using inherited = TSQLiteDataSet;

  explicit TSQLiteTable(TComponent* AOwner);
  ~TSQLiteTable() override;

  const String& TableName() const { return FTableName; }
  void SetTableName(const String& value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Field names separated by ';' giving the order. Ordering by a column that has no index
  // costs a scan for every move; give the table an index on it.
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& value);

 protected:
  void OpenCursor() override;
  bool CursorCanModify() const override { return FCanModify; }

 private:
  String FTableName;
  String FIndexFieldNames;
  bool FReadOnly = false;
  bool FCanModify = false;
};

// Registers the SQLite data sets (TSQLiteTable, TSQLiteQuery) for form files and the
// designer, so that a form file naming them can be read without code that names them.
void RegisterSQLiteUnit();

// Publishes the data-set events of T, in the platform's order.
template <class T>
void PublishDataSetEvents(TClassBuilder<T>& p) {
  p.Event("BeforeOpen", &T::BeforeOpen);
  p.Event("AfterOpen", &T::AfterOpen);
  p.Event("BeforeClose", &T::BeforeClose);
  p.Event("AfterClose", &T::AfterClose);
  p.Event("BeforeInsert", &T::BeforeInsert);
  p.Event("AfterInsert", &T::AfterInsert);
  p.Event("BeforeEdit", &T::BeforeEdit);
  p.Event("AfterEdit", &T::AfterEdit);
  p.Event("BeforePost", &T::BeforePost);
  p.Event("AfterPost", &T::AfterPost);
  p.Event("BeforeCancel", &T::BeforeCancel);
  p.Event("AfterCancel", &T::AfterCancel);
  p.Event("BeforeDelete", &T::BeforeDelete);
  p.Event("AfterDelete", &T::AfterDelete);
  p.Event("BeforeScroll", &T::BeforeScroll);
  p.Event("AfterScroll", &T::AfterScroll);
  p.Event("BeforeRefresh", &T::BeforeRefresh);
  p.Event("AfterRefresh", &T::AfterRefresh);
  p.Event("OnNewRecord", &T::OnNewRecord);
}

}  // namespace vcl
