// Cursors over PostgreSQL rows that hold only a small window of rows around the current one,
// whatever the number of rows:
// - PgTableCursor, a keyset cursor over a table or view: the rows in the order of a unique
//   key, each move an index seek (WHERE (key) > (...) ORDER BY key LIMIT n, and the
//   reverse); writes are optimistic, checked against the row version read;
// - PgQueryCursor, over the result of one read-only SELECT, kept by the server in a
//   scrollable cursor and fetched a window at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/db/DataSetCursor.h"
#include "vcl/db/KeysetWindow.h"
#include "vcl/db/PgConnection.h"
#include "vcl/db/RowWindow.h"

namespace vcl::db {

struct PgColumn {
  std::string sqlName;   // as SQL names it (UTF-8)
  String label;          // the field name
  std::string typeName;  // for casting bound values, without modifiers
  unsigned typeOid = 0;
  bool notNull = false;
  bool hasDefault = false;
  bool readOnly = false;  // generated, or an identity column the server always fills
  int size = 0;           // characters of a varchar(n) or char(n) column; 0: no limit
};

// A table or view, as the catalog describes it to the connected role.
struct PgSource {
  std::string schema, name;  // UTF-8
  bool isView = false;
  std::vector<PgColumn> columns;
  std::vector<int> primaryKey;  // column indices, in key order
  bool canInsert = false, canUpdate = false, canDelete = false;
  // "ledger", or "sales.ledger" outside the search path: the name messages use.
  String DisplayName() const;
};

// Looks a table or view up in the schemas of the search path ("schema.name" names the
// schema) as SQL names it: an unquoted name folds its ASCII letters to lower case, a quoted
// one ("Name") is exact; a name that is no identifier is taken as written. When none has
// that name, the one table whose name differs only in the case of ASCII letters is taken;
// two such are an error, as is a name holding a NUL. Raises PgError naming the table (and
// the database when there is none).
PgSource DescribePgSource(PgConnection& c, const String& name);

// What the data sets ask of a cursor.
class PgCursor : public DataSetCursor {
 public:
  // The current row's values, one per field (extra values the cursor keeps may follow).
  virtual const PgRow& Current() const = 0;
  // The data set's value of `column` of a row this cursor read: deferred when the value
  // was left on the server.
  virtual TFieldValue FieldValue(const PgRow& row, int column) const { return row[column]; }

  // Rows fetched per round trip; the window holds at most three fetches.
  static constexpr int kFetch = RowWindow<PgRow>::kFetch;
};

// Reported for an optimistic write that found the row changed or gone.
class PgConflict : public std::runtime_error {
 public:
  PgConflict(const std::string& message, bool deleted)
      : std::runtime_error(message), deleted_(deleted) {}
  // The row is gone (else it was changed).
  bool Deleted() const { return deleted_; }

 private:
  bool deleted_;
};

class PgTableCursor : public PgCursor, private KeysetSource<PgRow> {
 public:
  // Orders the rows by `orderColumns` (field names; empty for the primary key), made unique
  // with the primary key, or for a table without one with its row address. A view needs
  // order columns, which are taken to be unique.
  PgTableCursor(std::shared_ptr<PgConnection> c, PgSource source,
                const std::vector<String>& orderColumns);

  const PgSource& Source() const { return FSource; }
  // True when writes can find the row they change and check its version.
  bool Writable() const { return FVersionIndex >= 0; }

  bool First() override { return FRows.First(); }
  bool Last() override { return FRows.Last(); }
  bool Next() override { return FRows.Next(); }
  bool Prior() override { return FRows.Prior(); }
  // Positions on the row with `key`, or the nearest after it, or else the nearest before.
  bool Seek(const PgRow& key) { return FRows.Seek(key); }
  bool HasRow() const override { return FRows.HasRow(); }
  const PgRow& Current() const override { return FRows.Current(); }
  PgRow CurrentKey() const { return FRows.CurrentKey(); }
  int64_t RecNo() override { return FRows.RecNo(); }
  int64_t RecordCount() override { return FRows.RecordCount(); }
  bool Refresh() override { return FRows.Refresh(); }
  // A search is one query through the table's indexes; the neighbours of the row found are
  // read when moved to.
  bool Locate(const SearchTerms& terms) override;
  bool Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
              std::vector<TFieldValue>& result) override;
  int64_t MoveBy(int64_t distance) override { return FRows.MoveBy(distance); }
  bool RefreshRow() override { return FRows.RefreshCurrent(); }

  // Leaves the text and bytea values of more than `largeValueSize` bytes on the server: a
  // fetch reads their size only (octet_length, which the server answers from the stored
  // value's header), and LoadValue reads one when asked, by the row's identity. Applies to
  // the columns of a table that are no part of the key; a view's are read with their row.
  // Lookup reads the values it returns, up to `maxBytes` (0: no bound; a larger one is
  // returned deferred). Called before the first move.
  void DeferLargeValues(int64_t largeValueSize, int64_t maxBytes);
  TFieldValue FieldValue(const PgRow& row, int column) const override;
  TFieldValue LoadValue(int column, int64_t maxBytes) override;

  // Writes, each in its own transaction. `values` pairs column indices with the values to
  // store. Update and Delete change the row only if it still has the version that was read;
  // otherwise they raise PgConflict ("Record changed by another user", "Record deleted by
  // another user"). Raise PgError and change nothing on other failures.
  using Assignment = std::vector<std::pair<int, TFieldValue>>;
  void Insert(const Assignment& values);
  void Update(const Assignment& values);
  void Delete();

 private:
  // A WHERE condition and its values, numbered from $(base + 1).
  struct Condition {
    std::string sql;
    std::vector<TFieldValue> params;
    size_t base = 0;
  };

  std::string Param(Condition& c, const TFieldValue& v, int part) const;
  Condition Compare(const PgRow& key, bool after, bool inclusive) const;
  // The row's identity (primary key or address), its values numbered after `base` others.
  Condition SameRow(const PgRow& row, size_t base = 0) const;
  PgConnection::Statement FetchStatement(const Condition* where, bool descending, int limit,
                                         int64_t offset = 0) const;
  std::vector<PgRow> Fetch(const Condition* where, bool descending, int limit,
                           int64_t offset = 0);
  Condition Search(const SearchTerms& terms) const;
  std::vector<PgRow> FetchFirst(int limit) override;
  std::vector<PgRow> FetchLast(int limit) override;
  std::vector<PgRow> FetchAfter(const PgRow& key, int limit, bool inclusive) override;
  std::vector<PgRow> FetchBefore(const PgRow& key, int limit) override;
  void FetchAround(const PgRow& key, int limit, std::vector<PgRow>& after,
                   std::vector<PgRow>& before) override;
  int64_t CountAll() override;
  int64_t CountBefore(const PgRow& key) override;
  std::vector<PgRow> FetchSame(const PgRow& row) override;
  std::vector<PgRow> FetchAt(const PgRow& key, int64_t distance) override;
  int64_t CountAfter(const PgRow& key) override;
  // Whether the row is there, read with a write: in the same round trip, after it.
  PgConnection::Statement Exists(const Condition& sameRow) const;
  // A write found no row of the version read: `exists` tells whether it was changed or
  // deleted.
  [[noreturn]] static void Conflict(const PgResult& exists);
  TFieldValue LoadFrom(const PgRow& row, int column, int64_t maxBytes);

  std::shared_ptr<PgConnection> FConnection;
  PgSource FSource;
  std::string FFrom, FSelectList, FOrderAsc, FOrderDesc, FReturning;
  std::vector<std::string> FKeyExprs, FKeyTypes;
  std::vector<bool> FKeyNullable;
  std::vector<int> FIdentity;  // the key parts that find a row: the primary key or ctid
  int FVersionIndex = -1;      // where the row version (xmin) sits in a row
  bool FByAddress = false;     // the row is found by its address (ctid), selected last
  // For each column whose large values stay on the server: where a row holds NULL (the
  // value is in the row) or the size of the value left out; -1 for the others.
  std::vector<int> FMarkerOf;
  int64_t FMaxValueBytes = 0;
  KeysetWindow<PgRow> FRows{*this};
};

class PgQueryCursor : public PgCursor {
 public:
  // Runs `sql` (one SELECT; parameters $1, $2 ... bound to `params`) in a read-only
  // transaction and keeps its result on the server: at most maxRows + 1 rows of it (0: all),
  // and a result with more is refused. A statement that writes anything (a function it
  // calls that creates a large object, say) is refused and rolled back.
  PgQueryCursor(std::shared_ptr<PgConnection> c, std::string sql, std::vector<TFieldValue> params,
                int64_t maxRows = 0);
  ~PgQueryCursor() override;

  struct Column {
    String label;
    unsigned typeOid;
  };
  const std::vector<Column>& Columns() const { return FColumns; }

  bool First() override;
  bool Last() override;
  bool Next() override;
  bool Prior() override;
  bool HasRow() const override { return FRows.HasRow(); }
  const PgRow& Current() const override { return FRows.Current(); }
  int64_t RecNo() override { return HasRow() ? FRecNo : 0; }
  int64_t RecordCount() override;
  bool Refresh() override;
  // The result has no index: a search reads it a batch at a time from the server's cursor
  // and compares here. MoveBy is one jump of the server's cursor.
  bool Locate(const SearchTerms& terms) override;
  bool Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
              std::vector<TFieldValue>& result) override;
  int64_t MoveBy(int64_t distance) override;
  // The result is the statement's at the last Open or Refresh: the row stays as it is.
  bool RefreshRow() override { return HasRow(); }

 private:
  void Declare();
  // The number of the first row that matches, 0 when none does.
  int64_t Find(const SearchTerms& terms, PgRow* found);
  std::vector<PgRow> FetchAt(int64_t first, int count);
  // Holds `rows`, the first of them row number `first`, on row number `recNo` (or the last
  // held when there are fewer).
  void Show(std::vector<PgRow> rows, int64_t first, int64_t recNo);
  template <class F>
  auto Retrying(F&& f) -> decltype(f());

  std::shared_ptr<PgConnection> FConnection;
  std::string FSql, FCursorName;
  int64_t FMaxRows = 0;
  uint64_t FSession = 0;  // the connection's session the cursor lives in
  std::vector<TFieldValue> FParams;
  std::vector<Column> FColumns;
  RowWindow<PgRow> FRows;
  int64_t FRecNo = 1;  // the current row's number
  int64_t FCount = -1;
};

}  // namespace vcl::db
