// Cursors over PostgreSQL rows that hold only a small window of rows around the current one,
// whatever the number of rows:
// - PgTableCursor, a keyset cursor over a table or view: the rows in the order of a unique
//   key, each move an index seek (WHERE (key) > (...) ORDER BY key LIMIT n, and the
//   reverse); writes are optimistic, checked against the row version read;
// - PgQueryCursor, over the result of one read-only SELECT, kept by the server in a
//   scrollable cursor and fetched a window at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "vcl/db/PgConnection.h"

namespace vcl::db {

struct PgColumn {
  std::string sqlName;   // as SQL names it (UTF-8)
  String label;          // the field name
  std::string typeName;  // for casting bound values, without modifiers
  unsigned typeOid = 0;
  bool notNull = false;
  bool hasDefault = false;
  bool readOnly = false;  // generated, or an identity column the server always fills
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

// Looks a table or view up: an exact name first, else one that differs only in case, in the
// schemas of the search path ("schema.name" names the schema). Raises PgError naming the
// table and the database when there is none.
PgSource DescribePgSource(PgConnection& c, const String& name);

// What the data sets ask of a cursor.
class PgCursor {
 public:
  virtual ~PgCursor() = default;
  virtual bool First() = 0;
  virtual bool Last() = 0;
  virtual bool Next() = 0;
  virtual bool Prior() = 0;
  bool HasRow() const { return !window_.empty(); }
  // The current row's values, one per field (extra values the cursor keeps may follow).
  const PgRow& Current() const { return window_[pos_]; }
  virtual int64_t RecNo() = 0;
  virtual int64_t RecordCount() = 0;
  // Reads the rows anew, staying on the current row (or its nearest neighbour).
  virtual void Refresh() = 0;

  // Rows fetched per round trip; the window holds at most three fetches.
  static constexpr int kFetch = 32;

 protected:
  // Drop rows far from the current one; TrimFront returns how many it dropped.
  size_t TrimFront();
  void TrimBack();
  std::deque<PgRow> window_;
  size_t pos_ = 0;
};

// Reported for an optimistic write that found the row changed or gone.
class PgConflict : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PgTableCursor : public PgCursor {
 public:
  // Orders the rows by `orderColumns` (field names; empty for the primary key), made unique
  // with the primary key, or for a table without one with its row address. A view needs
  // order columns, which are taken to be unique.
  PgTableCursor(std::shared_ptr<PgConnection> c, PgSource source,
                const std::vector<String>& orderColumns);

  const PgSource& Source() const { return source_; }
  // True when writes can find the row they change and check its version.
  bool Writable() const { return versionIndex_ >= 0; }

  bool First() override;
  bool Last() override;
  bool Next() override;
  bool Prior() override;
  // Positions on the row with `key`, or the nearest after it, or else the nearest before.
  bool Seek(const PgRow& key);
  PgRow CurrentKey() const;
  int64_t RecNo() override;
  int64_t RecordCount() override;
  void Refresh() override;

  // Writes, each in its own transaction. `values` pairs column indices with the values to
  // store. Update and Delete change the row only if it still has the version that was read;
  // otherwise they raise PgConflict ("Record changed by another user", "Record deleted by
  // another user"). Raise PgError and change nothing on other failures.
  using Assignment = std::vector<std::pair<int, TFieldValue>>;
  void Insert(const Assignment& values);
  void Update(const Assignment& values);
  void Delete();

 private:
  enum class Anchor { Unknown, FromStart, FromEnd };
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
  std::vector<PgRow> Fetch(const Condition* where, bool descending, int limit);
  PgRow KeyOf(const PgRow& row) const;
  bool Reposition(const PgRow& key);
  [[noreturn]] void Conflict(const Condition& sameRow);

  std::shared_ptr<PgConnection> c_;
  PgSource source_;
  std::string from_, selectList_, orderAsc_, orderDesc_, returning_;
  std::vector<std::string> keyExprs_, keyTypes_;
  std::vector<int> keyIndex_;  // where each key part sits in a row
  std::vector<bool> keyNullable_;
  std::vector<int> identity_;  // the key parts that find a row: the primary key or ctid
  int versionIndex_ = -1;      // where the row version (xmin) sits in a row
  Anchor anchor_ = Anchor::Unknown;
  int64_t offset_ = 0;
  int64_t count_ = -1;
};

class PgQueryCursor : public PgCursor {
 public:
  // Runs `sql` (one SELECT; parameters $1, $2 ... bound to `params`) in a read-only
  // transaction and keeps its result on the server.
  PgQueryCursor(std::shared_ptr<PgConnection> c, std::string sql, std::vector<TFieldValue> params);
  ~PgQueryCursor() override;

  struct Column {
    String label;
    unsigned typeOid;
  };
  const std::vector<Column>& Columns() const { return columns_; }

  bool First() override;
  bool Last() override;
  bool Next() override;
  bool Prior() override;
  int64_t RecNo() override { return HasRow() ? start_ + static_cast<int64_t>(pos_) : 0; }
  int64_t RecordCount() override;
  void Refresh() override;

 private:
  void Declare();
  std::vector<PgRow> FetchAt(int64_t first, int count);
  template <class F>
  auto Retrying(F&& f) -> decltype(f());

  std::shared_ptr<PgConnection> c_;
  std::string sql_, name_;
  uint64_t session_ = 0;  // the connection's session the cursor lives in
  std::vector<TFieldValue> params_;
  std::vector<Column> columns_;
  int64_t start_ = 1;  // the row number of window_.front()
  int64_t count_ = -1;
};

}  // namespace vcl::db
