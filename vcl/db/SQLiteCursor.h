// A keyset cursor over one SQLite table or view: the rows in the order of a unique key,
// reached by key comparisons through the key's index, so that moving to the first, last,
// next or previous row costs one index seek and the cursor holds only a small window of rows
// around the current one, whatever the size of the table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/db/DataSetCursor.h"
#include "vcl/db/KeysetWindow.h"
#include "vcl/db/SQLiteDatabase.h"

struct sqlite3_blob;

namespace vcl::db {

struct ColumnDef {
  std::string name;   // the column's name in the source (as SQL refers to it)
  std::string label;  // the name shown to users (the field name); usually `name`
  std::string declType;
  bool notNull = false;
  int pkIndex = 0;  // 1-based position in the primary key; 0 when not part of it
  bool generated = false;
  bool virtualGenerated = false;  // generated and not stored: absent from the record
};

// What a cursor reads: a table or view of one schema, and its columns.
struct SourceInfo {
  std::string schema;  // "main", "temp" or an attached schema
  std::string name;
  bool isView = false;
  bool isVirtual = false;  // a virtual table (FTS, R-tree ...)
  bool withoutRowid = false;
  std::string rowidName;  // a name that reaches the rowid; empty when none does
  std::vector<ColumnDef> columns;
};

// Looks a table or view up by name (without regard to the case of ASCII letters, as SQLite
// does; a quoted name is the name inside the quotes), searching the temporary schema first,
// then main, then attached ones. Raises SQLiteError when missing or when the name holds a
// NUL.
SourceInfo DescribeSource(SQLiteDatabase& db, const std::string& name);

// A SELECT's result copied into a temporary table of the connection, where a keyset cursor
// can move through it by rowid; the copy is dropped with this object. The statement must be
// one read-only statement that returns rows. `params` binds named parameters (":name",
// "@name", "$name", or the bare name).
// What copying one query's result may cost; 0 leaves a limit off. Exceeding one raises
// SQLiteError and leaves nothing copied.
struct QueryLimits {
  int64_t maxRows = 0;          // rows copied
  int64_t maxMilliseconds = 0;  // wall-clock time of running the statement and copying
  int64_t maxTempBytes = 0;     // growth of the temporary database that holds the copy
};

class QueryResult {
 public:
  using Params = std::vector<std::pair<std::string, Value>>;
  QueryResult(std::shared_ptr<SQLiteDatabase> db, const std::string& sql, const Params& params,
              const QueryLimits& limits = {});
  ~QueryResult();
  QueryResult(const QueryResult&) = delete;
  QueryResult& operator=(const QueryResult&) = delete;
  // The temporary table, its columns labelled and typed as the statement's result columns.
  const SourceInfo& Source() const { return FSource; }

 private:
  std::shared_ptr<SQLiteDatabase> FDb;
  SourceInfo FSource;
};

class KeysetCursor : public DataSetCursor, private KeysetSource<Row> {
 public:
  // Orders the rows by `orderColumns` (names of source columns; empty for the primary key
  // or the rowid), made unique with the primary key or the rowid. For a view the order
  // columns must be given and are taken to be unique; a view without them has no key.
  KeysetCursor(std::shared_ptr<SQLiteDatabase> db, SourceInfo source,
               const std::vector<std::string>& orderColumns);

  // True when the rows have a key the cursor can order and find them by.
  static bool HasKey(const SourceInfo& source, const std::vector<std::string>& orderColumns);

  const SourceInfo& Source() const { return FSource; }
  SQLiteDatabase& Database() const { return *FDb; }
  // Indices of the columns that make the key, in order.
  const std::vector<std::string>& KeyExpressions() const { return FKeyExprs; }

  // Moves; each returns false (and stays) when there is no such row.
  bool First() override;
  bool Last() override;
  bool Next() override;
  bool Prior() override;
  // Positions on the row with `key`, or the nearest after it, or else the nearest before.
  // False when the table is empty.
  bool Seek(const Row& key);

  bool HasRow() const override { return FRows.HasRow(); }
  // The current row's values, one per column of Source().columns.
  const Row& Current() const { return FRows.Current(); }
  // The current row's key values.
  Row CurrentKey() const { return FRows.CurrentKey(); }

  // The 1-based position of the current row, 0 when there is none.
  int64_t RecNo() override;
  int64_t RecordCount() override;

  // Reads the rows anew, staying on the current row wherever it sorts now (false when it is
  // gone and the cursor stands on its nearest neighbour).
  bool Refresh() override;
  // A search is one query through the table's indexes; the neighbours of the row found are
  // read when moved to. Text compares without regard to case as SQLite's NOCASE does (the
  // ASCII letters).
  bool Locate(const SearchTerms& terms) override;
  bool Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
              std::vector<TFieldValue>& result) override;
  int64_t MoveBy(int64_t distance) override;
  bool RefreshRow() override;
  // The primary key (or, for a view, the order), unless it is the hidden rowid.
  std::vector<int> KeyFields() const override;

  // Writes, each in its own transaction (or a savepoint inside the application's). `values`
  // pairs column indices with the values to store. Insert and Update then position on the
  // written row. Raises SQLiteError and changes nothing on failure.
  using Assignment = std::vector<std::pair<int, Value>>;
  void Insert(const Assignment& values);
  void Update(const Assignment& values);
  // Deletes the current row and moves to the row after it, or to the new last row.
  void Delete();

  // Rows fetched per round trip; the window holds at most three fetches.
  static constexpr int kFetch = KeysetWindow<Row>::kFetch;

  // Stops each statement the cursor runs (a fetch, a count) once it has run this long, with
  // SQLiteError naming the limit (milliseconds; 0: no limit): ordering an endless view,
  // for one, never returns otherwise.
  void SetTimeLimit(int64_t milliseconds) { FMaxMilliseconds = milliseconds; }

  // Leaves the text and bytes values of more than `largeValueSize` bytes in the database:
  // a fetch reads their size only (from the record's header, without the pages that hold
  // the value), and LoadValue reads one when asked. Rows without such a value are read whole
  // by one plain statement, as without lazy columns. Applies to the columns of an ordinary
  // rowid table (a query's copy is one; no virtual table) that are no part of the key, not
  // generated and before any generated column that is not stored, text only in a database
  // in UTF-8; the others are read with their row. Lookup reads the values it returns, up to `maxBytes`
  // (0: no bound; a larger one is returned deferred). Called before the first move.
  void DeferLargeValues(int64_t largeValueSize, int64_t maxBytes);
  // The data set's value of `column` of a row this cursor read: deferred when it was left
  // in the database.
  TFieldValue FieldValue(const Row& row, int column) const;
  // Reads the current row's value of `column` from the database, one copy from its pages
  // into the value; deferred again (with its size now) when it has more than `maxBytes`.
  TFieldValue LoadValue(int column, int64_t maxBytes) override;

 private:
  // A column whose large values stay in the database; `marker` is where a fetched row
  // holds NULL (the value is in the row) or the size of the value left out.
  struct LazyColumn {
    int column = 0;
    int marker = 0;
  };
  // Completes a row just fetched (its statement still running, in the same read
  // transaction): the text values of the lazy columns come through `blobs` (one handle a
  // column, moved from row to row), the small ones read, the large ones only sized.
  void ReadLazyValues(Row& row, std::vector<sqlite3_blob*>& blobs);
  sqlite3_blob* OpenBlob(const LazyColumn& lazy, int64_t rowid) const;
  TFieldValue LoadFrom(const Row& row, int column, int64_t maxBytes);

  std::string Select(const std::string& where, bool descending) const;
  std::string KeyCondition(bool after, bool inclusive) const;
  std::string KeyEquals(int firstParam) const;
  std::string Returning() const;
  std::vector<Row> Fetch(const std::string& sql, const Row* key, int limit);
  bool FetchWhole(const std::string& sql, const Row* key, int limit, std::vector<Row>& rows);
  std::vector<Row> FetchLazy(const std::string& sql, const Row* key, int limit, size_t offset);
  std::vector<Row> FetchFirst(int limit) override;
  std::vector<Row> FetchLast(int limit) override;
  std::vector<Row> FetchAfter(const Row& key, int limit, bool inclusive) override;
  std::vector<Row> FetchBefore(const Row& key, int limit) override;
  int64_t CountAll() override;
  int64_t CountBefore(const Row& key) override;
  std::vector<Row> FetchSame(const Row& row) override;
  std::vector<Row> FetchAt(const Row& key, int64_t distance) override;
  int64_t CountAfter(const Row& key) override;
  // Changes with every commit of another connection to the source's database and every
  // change made through this one.
  std::optional<uint64_t> ChangeStamp() override;
  // The first row that matches, in key order.
  std::vector<Row> Search(const SearchTerms& terms);
  void CatchUp();

  std::shared_ptr<SQLiteDatabase> FDb;
  SourceInfo FSource;
  std::string FFrom;                   // quoted "schema"."name"
  std::string FColumnList;             // the selected columns, quoted
  std::string FWholeColumnList;        // with lazy columns: the columns as plainly selected
  std::vector<std::string> FKeyExprs;  // quoted key columns, in order
  std::vector<bool> FKeyNullable;
  std::vector<size_t> FIdentity;  // the key parts that tell a row from all others
  std::string FOrderAsc, FOrderDesc;

  KeysetWindow<Row> FRows{*this};
  uint64_t FGeneration;  // the connection's write generation the window reflects
  int64_t FMaxMilliseconds = 0;
  int FRowidIndex = -1;  // where the rowid sits in a row; -1 without one
  bool FRowidSelected = false;  // the rowid is selected after the columns
  std::vector<LazyColumn> FLazy;
  std::vector<int> FMarkerOf;  // for each column, its marker's place in a row, or -1
  int64_t FLargeValueSize = -1;
  int64_t FMaxValueBytes = 0;
};

}  // namespace vcl::db
