#include "vcl/db/SQLiteCursor.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "vcl/db/SQLiteValues.h"

namespace vcl::db {

namespace {

// SQLite's own comparison folds case for ASCII letters only, as it does for identifiers: "ID"
// equals "id", but accented letters must match exactly.
bool SameName(const std::string& a, const std::string& b) {
  return sqlite3_stricmp(a.c_str(), b.c_str()) == 0;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // For " INTEGER ", b is 1 and the last kept character is at 7, so 7 characters are copied.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Numbered placeholders let a statement repeat one bound value, which KeyCondition relies on.
std::string Param(size_t i) {
  return "?" + std::to_string(i);
}

}  // namespace

SourceInfo DescribeSource(SQLiteDatabase& db, const std::string& given) {
  if (given.find('\0') != std::string::npos) {
    std::string shown;
    for (char ch : given) shown += ch ? std::string(1, ch) : std::string("\\0");
    throw SQLiteError(Format(AnsiToUtf8(Tr("Table name \"%s\" holds a NUL character")), shown),
                      SQLITE_ERROR);
  }
  // A quoted name ("x", [x] or `x`) is the name inside the quotes, as in SQL; SQLite matches
  // names without regard to the case of ASCII letters either way.
  std::string name = given;
  if (name.size() >= 2) {
    char open = name.front(), close = name.back();
    if ((open == '"' && close == '"') || (open == '`' && close == '`') ||
        (open == '[' && close == ']')) {
      std::string inner;
      for (size_t i = 1; i + 1 < name.size(); ++i) {
        inner += name[i];
        if (open != '[' && name[i] == open && i + 2 < name.size() && name[i + 1] == open) ++i;
      }
      name = inner;
    }
  }
  SourceInfo info;
  {
    Query q(db,
            "SELECT schema, name, type, wr FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE "
            "ORDER BY CASE schema WHEN 'temp' THEN 0 WHEN 'main' THEN 1 ELSE 2 END LIMIT 1");
    q.Bind(1, name);
    if (!q.Step()) throw SQLiteError("no such table: " + name, SQLITE_ERROR);
    info.schema = q.ColumnText(0);
    info.name = q.ColumnText(1);
    info.isView = q.ColumnText(2) == "view";
    info.isVirtual = q.ColumnText(2) == "virtual";
    info.withoutRowid = q.ColumnInteger(3) != 0;
  }
  {
    Query q(db,
            "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?1, ?2) "
            "ORDER BY cid");
    q.Bind(1, info.name).Bind(2, info.schema);
    while (q.Step()) {
      int64_t hidden = q.ColumnInteger(4);
      if (hidden == 1) continue;  // hidden columns of virtual tables
      ColumnDef c;
      c.name = c.label = q.ColumnText(0);
      c.declType = q.ColumnText(1);
      c.notNull = q.ColumnInteger(2) != 0;
      c.pkIndex = static_cast<int>(q.ColumnInteger(3));
      c.generated = hidden == 2 || hidden == 3;
      c.virtualGenerated = hidden == 2;
      info.columns.push_back(std::move(c));
    }
  }
  if (!info.isView && !info.withoutRowid) {
    for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
      bool taken = std::any_of(info.columns.begin(), info.columns.end(),
                               [&](const ColumnDef& c) { return SameName(c.name, candidate); });
      if (!taken) {
        info.rowidName = candidate;
        break;
      }
    }
  }
  return info;
}

namespace {

// The rowid alias of a rowid table: its one primary-key column declared exactly INTEGER.
int IntegerPrimaryKey(const SourceInfo& s) {
  if (s.isView || s.withoutRowid) return -1;
  int found = -1, pkColumns = 0;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (s.columns[i].pkIndex == 0) continue;
    ++pkColumns;
    if (SameName(Trimmed(s.columns[i].declType), "INTEGER")) found = static_cast<int>(i);
  }
  // SQLite makes a column the rowid only when it is the whole primary key: with PRIMARY KEY (a,
  // b), pkColumns is 2 and the answer is -1 even if both are INTEGER.
  return pkColumns == 1 ? found : -1;
}

int ColumnIndex(const SourceInfo& s, const std::string& name) {
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (SameName(s.columns[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

// The key parts as column indices; kRowid stands for the rowid.
constexpr int kRowid = -1;

// Puts the requested order columns first, then adds what makes the key unique. For a rowid table
// with columns a and b, no primary key and order b, the result is {1, kRowid}.
std::vector<int> KeyParts(const SourceInfo& s, const std::vector<std::string>& orderColumns) {
  std::vector<int> parts;
  for (const std::string& name : orderColumns) {
    int i = ColumnIndex(s, name);
    // Throwing here also keeps ColumnIndex's -1 from being taken for kRowid, which has the same
    // value.
    if (i < 0) throw SQLiteError("no such column: " + name + " in " + s.name, SQLITE_ERROR);
    if (std::find(parts.begin(), parts.end(), i) == parts.end()) parts.push_back(i);
  }
  // A view has no key of its own to add, so two of its rows can be told apart only if the order
  // columns differ.
  if (s.isView) return parts;
  std::vector<int> pk;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (s.columns[i].pkIndex > 0) pk.push_back(static_cast<int>(i));
  }
  // Follows the declared key order, not the table's: PRIMARY KEY (b, a) over columns a, b gives
  // {1, 0}.
  std::sort(pk.begin(), pk.end(),
            [&](int a, int b) { return s.columns[a].pkIndex < s.columns[b].pkIndex; });
  if (s.withoutRowid) {
    for (int i : pk) {
      if (std::find(parts.begin(), parts.end(), i) == parts.end()) parts.push_back(i);
    }
    return parts;
  }
  int ipk = IntegerPrimaryKey(s);
  if (ipk >= 0) {
    // The integer key is unique by itself, so no rowid is needed behind it.
    if (std::find(parts.begin(), parts.end(), ipk) == parts.end()) parts.push_back(ipk);
    return parts;
  }
  // In a rowid table, primary-key columns other than the rowid alias may hold NULL, even in
  // several rows. The rowid therefore ends the key as a tie-breaker, and HasKey has ensured that
  // it has a usable name.
  if (parts.empty()) parts = pk;
  parts.push_back(kRowid);
  return parts;
}

}  // namespace

// Covers the same cases as KeyParts and must change with it; the constructor relies on it to rule
// out an empty key or an unnamed rowid.
bool KeysetCursor::HasKey(const SourceInfo& source, const std::vector<std::string>& orderColumns) {
  if (source.isView) return !orderColumns.empty();
  return source.withoutRowid || IntegerPrimaryKey(source) >= 0 || !source.rowidName.empty();
}

KeysetCursor::KeysetCursor(std::shared_ptr<SQLiteDatabase> db, SourceInfo source,
                           const std::vector<std::string>& orderColumns)
    : FDb(std::move(db)), FSource(std::move(source)), FGeneration(FDb->WriteGeneration()) {
  if (!HasKey(FSource, orderColumns)) {
    throw SQLiteError(FSource.name + " has no key to order its rows by", SQLITE_ERROR);
  }
  FFrom = SQLiteDatabase::QuoteIdentifier(FSource.schema) + "." +
          SQLiteDatabase::QuoteIdentifier(FSource.name);
  for (size_t i = 0; i < FSource.columns.size(); ++i) {
    if (i) FColumnList += ", ";
    FColumnList += SQLiteDatabase::QuoteIdentifier(FSource.columns[i].name);
  }
  int extra = static_cast<int>(FSource.columns.size());
  std::vector<int> keyIndex;  // where each key part sits in a fetched row
  for (int part : KeyParts(FSource, orderColumns)) {
    if (part == kRowid) {
      std::string rowid = SQLiteDatabase::QuoteIdentifier(FSource.rowidName);
      FKeyExprs.push_back(rowid);
      FRowidIndex = extra;
      FRowidSelected = true;
      keyIndex.push_back(extra++);
      FKeyNullable.push_back(false);
      FColumnList += (FColumnList.empty() ? "" : ", ") + rowid;
      FIdentity.push_back(FKeyExprs.size() - 1);
    } else {
      const ColumnDef& c = FSource.columns[part];
      FKeyExprs.push_back(SQLiteDatabase::QuoteIdentifier(c.name));
      keyIndex.push_back(part);
      bool neverNull = c.notNull || (FSource.withoutRowid && c.pkIndex > 0) ||
                       part == IntegerPrimaryKey(FSource);
      FKeyNullable.push_back(!neverNull);
      if (part == IntegerPrimaryKey(FSource) || (FSource.withoutRowid && c.pkIndex > 0)) {
        FIdentity.push_back(FKeyExprs.size() - 1);
      }
    }
  }
  if (IntegerPrimaryKey(FSource) >= 0) FRowidIndex = IntegerPrimaryKey(FSource);
  if (FIdentity.empty()) {
    // A view: its key is all that tells its rows apart.
    for (size_t i = 0; i < FKeyExprs.size(); ++i) FIdentity.push_back(i);
  }
  FRows.SetKeyIndex(std::move(keyIndex));
  for (size_t i = 0; i < FKeyExprs.size(); ++i) {
    if (i) {
      FOrderAsc += ", ";
      FOrderDesc += ", ";
    }
    FOrderAsc += FKeyExprs[i];
    FOrderDesc += FKeyExprs[i] + " DESC";
  }
}

// --- Large values -------------------------------------------------------------------------------

// A lazy column is selected as NULL when its value is text (whose size SQLite 3.40 tells only
// by reading it: the blob handle reads it from the record's header instead) or bytes of more
// than the large-value size (length() of bytes reads the header alone); its marker says
// which: NULL (in the row), -1 (text: ask the handle) or the size of the bytes left out.
void KeysetCursor::DeferLargeValues(int64_t largeValueSize, int64_t maxBytes) {
  FLazy.clear();
  FMarkerOf.assign(FSource.columns.size(), -1);
  FLargeValueSize = largeValueSize;
  FMaxValueBytes = maxBytes;
  if (FRowidIndex < 0 || FSource.isView || FSource.withoutRowid) return;
  // A blob handle finds a column by its place among the table's columns, which is its
  // place in the stored record only up to the first column left out of it (generated, not
  // stored).
  size_t inRecord = 0;
  while (inRecord < FSource.columns.size() && !FSource.columns[inRecord].virtualGenerated)
    ++inRecord;
  // A blob handle opens only an ordinary table (no virtual one), and gives the bytes as
  // stored: text is taken from it only in UTF-8.
  if (FSource.isVirtual) return;
  {
    Query q(*FDb, "PRAGMA " + SQLiteDatabase::QuoteIdentifier(FSource.schema) + ".encoding");
    if (!q.Step() || q.ColumnText(0) != "UTF-8") return;
  }
  const std::string big = std::to_string(largeValueSize);
  std::string list;
  int marker = static_cast<int>(FSource.columns.size()) + (FRowidSelected ? 1 : 0);
  std::string markers;
  for (size_t i = 0; i < FSource.columns.size(); ++i) {
    const ColumnDef& c = FSource.columns[i];
    const std::string q = SQLiteDatabase::QuoteIdentifier(c.name);
    const auto& key = FRows.KeyIndex();
    const bool lazy = i < inRecord && !c.generated && static_cast<int>(i) != FRowidIndex &&
                      std::find(key.begin(), key.end(), static_cast<int>(i)) == key.end();
    if (i) list += ", ";
    if (!lazy) {
      list += q;
      continue;
    }
    list.append("CASE WHEN typeof(").append(q).append(") = 'text' OR (typeof(").append(q);
    list.append(") = 'blob' AND length(").append(q).append(") > ").append(big);
    list.append(") THEN NULL ELSE ").append(q).append(" END");
    markers.append(", CASE typeof(").append(q).append(") WHEN 'text' THEN -1 WHEN 'blob' THEN ");
    markers.append("CASE WHEN length(").append(q).append(") > ").append(big);
    markers.append(" THEN length(").append(q).append(") END END");
    FLazy.push_back({static_cast<int>(i), marker});
    FMarkerOf[i] = marker++;
  }
  if (FLazy.empty()) return;
  if (FRowidSelected) list += ", " + SQLiteDatabase::QuoteIdentifier(FSource.rowidName);
  FWholeColumnList = FColumnList;
  FColumnList = list + markers;
}

sqlite3_blob* KeysetCursor::OpenBlob(const LazyColumn& lazy, int64_t rowid) const {
  sqlite3_blob* blob = nullptr;
  int rc = sqlite3_blob_open(FDb->Handle(), FSource.schema.c_str(), FSource.name.c_str(),
                             FSource.columns[lazy.column].name.c_str(), rowid, 0, &blob);
  if (rc != SQLITE_OK) {
    sqlite3_blob_close(blob);
    FDb->Fail(rc);
  }
  return blob;
}

void KeysetCursor::ReadLazyValues(Row& row, std::vector<sqlite3_blob*>& blobs) {
  blobs.resize(FLazy.size(), nullptr);
  for (size_t k = 0; k < FLazy.size(); ++k) {
    const LazyColumn& lazy = FLazy[k];
    Value& marker = row[lazy.marker];
    if (marker.IsNull()) continue;
    if (marker.AsInteger() >= 0) {
      row[lazy.column] = Value::FromBlob({});
      continue;
    }
    const int64_t rowid = row[FRowidIndex].AsInteger();
    if (!blobs[k]) {
      blobs[k] = OpenBlob(lazy, rowid);
    } else if (int rc = sqlite3_blob_reopen(blobs[k], rowid); rc != SQLITE_OK) {
      FDb->Fail(rc);
    }
    const int size = sqlite3_blob_bytes(blobs[k]);
    if (size > FLargeValueSize) {
      row[lazy.column] = Value::FromText({});
      marker = Value::FromInteger(size);
      continue;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (int rc = sqlite3_blob_read(blobs[k], bytes.data(), size, 0); rc != SQLITE_OK)
      FDb->Fail(rc);
    row[lazy.column] = Value::FromText(std::move(bytes));
    marker = Value();
  }
}

TFieldValue KeysetCursor::FieldValue(const Row& row, int column) const {
  const int marker = column < static_cast<int>(FMarkerOf.size()) ? FMarkerOf[column] : -1;
  if (marker >= 0 && !row[marker].IsNull()) {
    const bool text = row[column].GetKind() == Value::Text;
    return TFieldValue::Deferred(text ? TFieldValue::vkString : TFieldValue::vkBlob,
                                 row[marker].AsInteger());
  }
  return FromValue(row[column]);
}

TFieldValue KeysetCursor::LoadValue(int column, int64_t maxBytes) {
  if (!HasRow()) throw SQLiteError(Tr("No current record"), SQLITE_MISUSE);
  return LoadFrom(Current(), column, maxBytes);
}

TFieldValue KeysetCursor::LoadFrom(const Row& row, int column, int64_t maxBytes) {
  if (column < 0 || column >= static_cast<int>(FMarkerOf.size()) || FMarkerOf[column] < 0 ||
      row[FMarkerOf[column]].IsNull())
    return FieldValue(row, column);
  const bool text = row[column].GetKind() == Value::Text;
  const int64_t rowid = row[FRowidIndex].AsInteger();
  sqlite3_blob* blob = nullptr;
  if (int rc = sqlite3_blob_open(FDb->Handle(), FSource.schema.c_str(), FSource.name.c_str(),
                                 FSource.columns[column].name.c_str(), rowid, 0, &blob);
      rc != SQLITE_OK) {
    sqlite3_blob_close(blob);
    // Gone, or written since as a value that is no text or bytes: read as SQL reads it.
    const std::string q = SQLiteDatabase::QuoteIdentifier(FSource.columns[column].name);
    const std::string id = SQLiteDatabase::QuoteIdentifier(
        FRowidSelected ? FSource.rowidName : FSource.columns[FRowidIndex].name);
    Query read(*FDb, "SELECT CASE WHEN typeof(" + q + ") IN ('text', 'blob') THEN NULL ELSE " +
                         q + " END, typeof(" + q + ") IN ('text', 'blob') FROM " + FFrom +
                         " WHERE " + id + " = ?1");
    read.Bind(1, rowid);
    if (!read.Step())
      throw SQLiteError(Tr("Record not found or changed by another user"), SQLITE_NOTFOUND);
    if (read.ColumnInteger(1) != 0) FDb->Fail(rc);
    return FromValue(read.Column(0));
  }
  ScopeExit close([&] { sqlite3_blob_close(blob); });
  const int64_t size = sqlite3_blob_bytes(blob);
  if (maxBytes > 0 && size > maxBytes)
    return TFieldValue::Deferred(text ? TFieldValue::vkString : TFieldValue::vkBlob, size);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (int rc = sqlite3_blob_read(blob, bytes.data(), static_cast<int>(size), 0); rc != SQLITE_OK)
    FDb->Fail(rc);
  if (!text) return TFieldValue::Blob(std::move(bytes));
  return FromText(std::move(bytes));
}

// --- SQL ----------------------------------------------------------------------------------------

std::string KeysetCursor::Select(const std::string& where, bool descending) const {
  std::string sql = "SELECT " + FColumnList + " FROM " + FFrom;
  if (!where.empty()) sql += " WHERE " + where;
  // A named parameter is numbered after the highest number used so far: behind ?1 and ?2 it
  // becomes 3, and without a key 1. Fetch therefore looks it up by name.
  sql += " ORDER BY " + (descending ? FOrderDesc : FOrderAsc) + " LIMIT :limit";
  return sql;
}

// Rows after (or before) the key bound to ?1..?n in key order, where NULL sorts first:
// a lexicographic comparison spelled out column by column, so that NULL key values
// compare as the ORDER BY places them.
std::string KeysetCursor::KeyCondition(bool after, bool inclusive) const {
  // Built by appending: concatenation chains trip a false -Wrestrict warning of GCC 12.
  auto strict = [&](size_t i) {
    const std::string& k = FKeyExprs[i];
    std::string p = Param(i + 1);
    std::string c;
    // A comparison with NULL yields NULL and would drop the row, so nullable parts need the longer
    // forms below.
    if (!FKeyNullable[i]) {
      c.append(k).append(after ? " > " : " < ").append(p);
    } else if (after) {
      // After a NULL key, every non-NULL value follows; after a non-NULL key, the first comparison
      // decides and NULL rows fail both halves.
      c.append("(").append(k).append(" > ").append(p).append(" OR (").append(p);
      c.append(" IS NULL AND ").append(k).append(" IS NOT NULL))");
    } else {
      // Before a non-NULL key come the smaller values and the NULLs; before a NULL key comes
      // nothing.
      c.append("(").append(k).append(" < ").append(p).append(" OR (").append(k);
      c.append(" IS NULL AND ").append(p).append(" IS NOT NULL))");
    }
    return c;
  };
  size_t n = FKeyExprs.size();
  // Works from the last part outwards. For parts a, b going forward, "b > ?2" becomes "(a > ?1 OR
  // (a IS ?1 AND b > ?2))"; with key (5, 7), rows (5, 8) and (6, 1) match, but (5, 7) does not.
  std::string expr = strict(n - 1);
  // Equality is added at the last part only, where all earlier parts are already known to be
  // equal.
  if (inclusive) {
    std::string c;
    c.append("(").append(expr).append(" OR ").append(FKeyExprs[n - 1]).append(" IS ");
    c.append(Param(n)).append(")");
    expr = std::move(c);
  }
  // The test runs before the decrement, so i goes from n - 2 down to 0, and a one-part key skips
  // the loop.
  for (size_t i = n - 1; i-- > 0;) {
    std::string c;
    c.append("(").append(strict(i)).append(" OR (").append(FKeyExprs[i]).append(" IS ");
    c.append(Param(i + 1)).append(" AND ").append(expr).append("))");
    expr = std::move(c);
  }
  return expr;
}

// IS also matches NULL with NULL, where = would find no row. Update passes a firstParam beyond its
// SET values: after two of them the key starts at ?3.
std::string KeysetCursor::KeyEquals(int firstParam) const {
  std::string sql;
  for (size_t i = 0; i < FKeyExprs.size(); ++i) {
    if (i) sql += " AND ";
    sql += FKeyExprs[i] + " IS " + Param(firstParam + i);
  }
  return sql;
}

// Lists the key parts in key order, so the returned row can serve as a key without rearranging.
std::string KeysetCursor::Returning() const {
  std::string sql = " RETURNING ";
  for (size_t i = 0; i < FKeyExprs.size(); ++i) {
    if (i) sql += ", ";
    sql += FKeyExprs[i];
  }
  return sql;
}

// --- Fetching -----------------------------------------------------------------------------------

namespace {

// Bounds the time of one statement: SQLite's progress handler interrupts it past the limit,
// and the interruption is reported as the limit's error.
class StatementTimer {
 public:
  StatementTimer(SQLiteDatabase& db, int64_t maxMilliseconds)
      : FDb(db), FMax(maxMilliseconds), FStart(std::chrono::steady_clock::now()) {
    if (FMax > 0) sqlite3_progress_handler(FDb.Handle(), 1000, &StatementTimer::Progress, this);
  }
  ~StatementTimer() {
    if (FMax > 0) sqlite3_progress_handler(FDb.Handle(), 0, nullptr, nullptr);
  }
  StatementTimer(const StatementTimer&) = delete;
  StatementTimer& operator=(const StatementTimer&) = delete;

  template <class F>
  auto Run(F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (const SQLiteError&) {
      if (!FTimedOut) throw;
      throw SQLiteError(Format(AnsiToUtf8(Tr("The query ran longer than %s ms and was stopped")),
                               std::to_string(FMax)),
                        SQLITE_INTERRUPT);
    }
  }

 private:
  static int Progress(void* self) {
    auto* t = static_cast<StatementTimer*>(self);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - t->FStart);
    if (elapsed.count() <= t->FMax) return 0;
    t->FTimedOut = true;
    return 1;
  }

  SQLiteDatabase& FDb;
  int64_t FMax;
  std::chrono::steady_clock::time_point FStart;
  bool FTimedOut = false;
};

}  // namespace

std::vector<Row> KeysetCursor::Fetch(const std::string& sql, const Row* key, int limit) {
  if (limit <= 0) return {};
  const std::string lazyHead = "SELECT " + FColumnList + " ";
  const std::string tail = " LIMIT :limit";
  if (FLazy.empty() || sql.compare(0, lazyHead.size(), lazyHead) != 0 || sql.size() < tail.size() ||
      sql.compare(sql.size() - tail.size(), tail.size(), tail) != 0)
    return FetchLazy(sql, key, limit, 0);
  const std::string whole = "SELECT " + FWholeColumnList + " " + sql.substr(lazyHead.size());
  std::vector<Row> rows;
  if (FetchWhole(whole + " OFFSET :offset", key, limit, rows)) return rows;
  // A row holds a long value. The window is read again in one snapshot, so that the places
  // counted stay the rows' places: whole up to that row, the row itself with its lazy
  // columns sized, whole from the row after it.
  const bool own = sqlite3_get_autocommit(FDb->Handle()) != 0;
  if (own) FDb->Exec("BEGIN");
  ScopeExit end([&] {
    if (own) sqlite3_exec(FDb->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  });
  rows.clear();
  while (static_cast<int>(rows.size()) < limit &&
         !FetchWhole(whole + " OFFSET :offset", key, limit, rows)) {
    std::vector<Row> one = FetchLazy(sql + " OFFSET :offset", key, 1, rows.size());
    if (one.empty()) break;
    rows.push_back(std::move(one.front()));
  }
  return rows;
}

namespace {

// Caps the length of the values a statement may read for as long as it lives: SQLite refuses
// a longer one with SQLITE_TOOBIG from the record's header, before it reads the value's pages.
class ValueLengthCap {
 public:
  ValueLengthCap(SQLiteDatabase& db, int64_t bytes)
      : FDb(db),
        FOld(sqlite3_limit(db.Handle(), SQLITE_LIMIT_LENGTH,
                           static_cast<int>(std::min<int64_t>(bytes, INT32_MAX)))) {}
  ~ValueLengthCap() { sqlite3_limit(FDb.Handle(), SQLITE_LIMIT_LENGTH, FOld); }
  ValueLengthCap(const ValueLengthCap&) = delete;
  ValueLengthCap& operator=(const ValueLengthCap&) = delete;

 private:
  SQLiteDatabase& FDb;
  int FOld;
};

}  // namespace

// Appends the rows from place rows.size() on, read whole (every value with its row, the
// lazy columns' markers NULL), up to `limit` rows in all. False when it stops at a row that
// holds a value longer than the large-value size, before reading that value.
bool KeysetCursor::FetchWhole(const std::string& sql, const Row* key, int limit,
                              std::vector<Row>& rows) {
  Query q(*FDb, sql);
  if (key) {
    for (size_t i = 0; i < key->size(); ++i) q.Bind(static_cast<int>(i + 1), (*key)[i]);
  }
  q.Bind(sqlite3_bind_parameter_index(q.Handle(), ":limit"),
         int64_t{limit} - static_cast<int64_t>(rows.size()));
  q.Bind(sqlite3_bind_parameter_index(q.Handle(), ":offset"), static_cast<int64_t>(rows.size()));
  const size_t width = FSource.columns.size() + (FRowidSelected ? 1 : 0) + FLazy.size();
  ValueLengthCap cap(*FDb, FLargeValueSize);
  StatementTimer timer(*FDb, FMaxMilliseconds);
  try {
    timer.Run([&] {
      while (q.Step()) {
        rows.push_back(q.ReadRow());
        rows.back().resize(width);
      }
    });
  } catch (const SQLiteError& e) {
    if ((e.Code() & 0xFF) != SQLITE_TOOBIG) throw;
    return false;
  }
  return true;
}

std::vector<Row> KeysetCursor::FetchLazy(const std::string& sql, const Row* key, int limit,
                                         size_t offset) {
  std::vector<Row> rows;
  Query q(*FDb, sql);
  if (key) {
    for (size_t i = 0; i < key->size(); ++i) q.Bind(static_cast<int>(i + 1), (*key)[i]);
  }
  q.Bind(sqlite3_bind_parameter_index(q.Handle(), ":limit"), int64_t{limit});
  if (int index = sqlite3_bind_parameter_index(q.Handle(), ":offset"))
    q.Bind(index, static_cast<int64_t>(offset));
  StatementTimer timer(*FDb, FMaxMilliseconds);
  std::vector<sqlite3_blob*> blobs;
  ScopeExit closeBlobs([&] {
    for (sqlite3_blob* blob : blobs) sqlite3_blob_close(blob);
  });
  timer.Run([&] {
    while (q.Step()) {
      rows.push_back(q.ReadRow());
      if (!FLazy.empty()) ReadLazyValues(rows.back(), blobs);
    }
  });
  return rows;
}

namespace {
void Append(std::vector<Row>& to, std::vector<Row>&& more) {
  for (Row& r : more) to.push_back(std::move(r));
}
}  // namespace

// With a nullable leading key column, the rows whose leading value is NULL come first and
// are fetched apart, so that each query still seeks through the index.
std::vector<Row> KeysetCursor::FetchFirst(int limit) {
  if (!FKeyNullable[0]) return Fetch(Select("", false), nullptr, limit);
  auto rows = Fetch(Select(FKeyExprs[0] + " IS NULL", false), nullptr, limit);
  // With a limit of 32 and 5 NULL rows, 27 remain for the second query; with none left, Fetch
  // returns without running it.
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(FKeyExprs[0] + " IS NOT NULL", false), nullptr, rest));
  return rows;
}

std::vector<Row> KeysetCursor::FetchLast(int limit) {
  if (!FKeyNullable[0]) return Fetch(Select("", true), nullptr, limit);
  // Descending order reverses the two groups: the non-NULL rows are nearest the end and the NULL
  // ones fill up the batch. The last row comes first.
  auto rows = Fetch(Select(FKeyExprs[0] + " IS NOT NULL", true), nullptr, limit);
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(FKeyExprs[0] + " IS NULL", true), nullptr, rest));
  return rows;
}

std::vector<Row> KeysetCursor::FetchAfter(const Row& key, int limit, bool inclusive) {
  std::string cond = KeyCondition(true, inclusive);
  const std::string& k = FKeyExprs[0];
  // The range on the leading part already follows from cond, but stated alone it gives the index a
  // starting point that the OR expression does not.
  if (!key[0].IsNull()) return Fetch(Select(k + " >= ?1 AND " + cond, false), &key, limit);
  // From a NULL key, the remaining NULL rows come first; then all non-NULL rows follow, with no
  // key to compare.
  auto rows = Fetch(Select(k + " IS NULL AND " + cond, false), &key, limit);
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(k + " IS NOT NULL", false), nullptr, rest));
  return rows;
}

// Rows before the key, nearest first.
std::vector<Row> KeysetCursor::FetchBefore(const Row& key, int limit) {
  std::string cond = KeyCondition(false, false);
  const std::string& k = FKeyExprs[0];
  // Nothing sorts before the NULL group, so one query within it is enough.
  if (key[0].IsNull()) return Fetch(Select(k + " IS NULL AND " + cond, true), &key, limit);
  // The range excludes the NULL rows that cond would admit, so they are fetched separately when
  // the batch has room.
  auto rows = Fetch(Select(k + " <= ?1 AND " + cond, true), &key, limit);
  if (FKeyNullable[0]) {
    int rest = limit - static_cast<int>(rows.size());
    Append(rows, Fetch(Select(k + " IS NULL", true), nullptr, rest));
  }
  return rows;
}

int64_t KeysetCursor::CountAll() {
  Query q(*FDb, "SELECT count(*) FROM " + FFrom);
  StatementTimer timer(*FDb, FMaxMilliseconds);
  timer.Run([&] { q.Step(); });
  return q.ColumnInteger(0);
}

// SQLite keeps no ranks: the window counts the rows before this one once, then tracks moves.
int64_t KeysetCursor::CountBefore(const Row& key) {
  Query q(*FDb, "SELECT count(*) FROM " + FFrom + " WHERE " + KeyCondition(false, false));
  for (size_t i = 0; i < key.size(); ++i) q.Bind(static_cast<int>(i + 1), key[i]);
  StatementTimer timer(*FDb, FMaxMilliseconds);
  timer.Run([&] { q.Step(); });
  return q.ColumnInteger(0);
}

std::vector<Row> KeysetCursor::FetchSame(const Row& row) {
  std::string where;
  Row key = FRows.KeyOf(row), identity;
  for (size_t part : FIdentity) {
    if (!where.empty()) where += " AND ";
    identity.push_back(key[part]);
    where += FKeyExprs[part] + " IS " + Param(identity.size());
  }
  return Fetch(Select(where, false), &identity, 1);
}

std::vector<Row> KeysetCursor::FetchAt(const Row& key, int64_t distance) {
  std::string cond = KeyCondition(distance > 0, false);
  std::string sql = Select(cond, distance < 0) + " OFFSET " +
                    std::to_string((distance > 0 ? distance : -distance) - 1);
  return Fetch(sql, &key, 1);
}

int64_t KeysetCursor::CountAfter(const Row& key) {
  Query q(*FDb, "SELECT count(*) FROM " + FFrom + " WHERE " + KeyCondition(true, false));
  for (size_t i = 0; i < key.size(); ++i) q.Bind(static_cast<int>(i + 1), key[i]);
  q.Step();
  return q.ColumnInteger(0);
}

std::vector<int> KeysetCursor::KeyFields() const {
  std::vector<int> fields;
  for (size_t part : FIdentity) {
    const int index = FRows.KeyIndex()[part];
    if (index >= static_cast<int>(FSource.columns.size())) return {};
    fields.push_back(index);
  }
  return fields;
}

std::optional<uint64_t> KeysetCursor::ChangeStamp() {
  Query q(*FDb, "PRAGMA " + SQLiteDatabase::QuoteIdentifier(FSource.schema) + ".data_version");
  q.Step();
  return (static_cast<uint64_t>(q.ColumnInteger(0)) << 40) +
         static_cast<uint64_t>(sqlite3_total_changes64(FDb->Handle()));
}

std::vector<Row> KeysetCursor::Search(const SearchTerms& terms) {
  std::string where;
  Row values;
  for (size_t i = 0; i < terms.fields.size(); ++i) {
    std::string column = SQLiteDatabase::QuoteIdentifier(FSource.columns.at(terms.fields[i]).name);
    const TFieldValue& v = terms.values.at(i);
    std::string term;
    if (v.IsNull()) {
      term = column + " IS NULL";
    } else {
      values.push_back(ToValue(v));
      std::string p = Param(values.size());
      const bool text = v.ValueKind() == TFieldValue::vkString;
      std::string nocase = text && terms.caseInsensitive ? " COLLATE NOCASE" : "";
      if (text && terms.partialKey) {
        term = "substr(" + column + ", 1, length(" + p + ")) = " + p + nocase;
      } else {
        term = column + " = " + p + nocase;
      }
    }
    where += (where.empty() ? "" : " AND ") + term;
  }
  return Fetch(Select(where, false), &values, 1);
}

bool KeysetCursor::Locate(const SearchTerms& terms) {
  CatchUp();
  std::vector<Row> rows = Search(terms);
  if (rows.empty()) return false;
  FGeneration = FDb->WriteGeneration();
  FRows.Found(std::move(rows.front()));
  return true;
}

bool KeysetCursor::Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
                          std::vector<TFieldValue>& result) {
  std::vector<Row> rows = Search(terms);
  if (rows.empty()) return false;
  result.clear();
  for (int f : resultFields) result.push_back(LoadFrom(rows.front(), f, FMaxValueBytes));
  return true;
}

int64_t KeysetCursor::MoveBy(int64_t distance) {
  CatchUp();
  return FRows.MoveBy(distance);
}

bool KeysetCursor::RefreshRow() {
  CatchUp();
  return FRows.RefreshCurrent();
}

// Another data set on the connection wrote: the window, the count and the position number
// may be stale. Reload around the current key.
void KeysetCursor::CatchUp() {
  if (FDb->WriteGeneration() == FGeneration) return;
  FGeneration = FDb->WriteGeneration();
  FRows.Reread();
}

// --- Navigation ---------------------------------------------------------------------------------

bool KeysetCursor::First() {
  // First, Last, Seek and Refresh take over the generation without a reread, whereas Next and
  // Prior step from the current row and must catch up first.
  FGeneration = FDb->WriteGeneration();
  return FRows.First();
}

bool KeysetCursor::Last() {
  FGeneration = FDb->WriteGeneration();
  return FRows.Last();
}

bool KeysetCursor::Next() {
  // A write may have removed or added the neighbouring row, so the held rows are brought up to
  // date before the step.
  CatchUp();
  return FRows.Next();
}

bool KeysetCursor::Prior() {
  CatchUp();
  return FRows.Prior();
}

bool KeysetCursor::Seek(const Row& key) {
  FGeneration = FDb->WriteGeneration();
  return FRows.Seek(key);
}

bool KeysetCursor::Refresh() {
  FGeneration = FDb->WriteGeneration();
  return FRows.Refresh();
}

int64_t KeysetCursor::RecordCount() {
  // Even asking for the count can reread the held rows when the generation has moved.
  CatchUp();
  return FRows.RecordCount();
}

int64_t KeysetCursor::RecNo() {
  CatchUp();
  return FRows.RecNo();
}

// --- Writing ------------------------------------------------------------------------------------

void KeysetCursor::Insert(const Assignment& values) {
  std::string sql = "INSERT INTO " + FFrom;
  if (values.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string names, params;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) {
        names += ", ";
        params += ", ";
      }
      names += SQLiteDatabase::QuoteIdentifier(FSource.columns[values[i].first].name);
      params += Param(i + 1);
    }
    sql += " (" + names + ") VALUES (" + params + ")";
  }
  // A view writes through its triggers, which RETURNING cannot see into: its key is the one
  // given.
  if (!FSource.isView) sql += Returning();
  Row newKey;
  bool located = true;
  SQLiteDatabase::WriteTransaction transaction(*FDb);
  {
    Query q(*FDb, sql);
    for (size_t i = 0; i < values.size(); ++i) q.Bind(static_cast<int>(i + 1), values[i].second);
    if (FSource.isView) {
      q.Run();
      for (int index : FRows.KeyIndex()) {
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& v) { return v.first == index; });
        if (it == values.end()) {
          located = false;
          break;
        }
        newKey.push_back(it->second);
      }
    } else {
      if (!q.Step())
        throw SQLiteError(AnsiToUtf8(Tr("The new record was not stored")), SQLITE_ERROR);
      newKey = q.ReadRow();
      q.Run();
    }
  }
  transaction.Commit();
  FRows.Inserted();
  if (located) {
    Seek(newKey);
  } else {
    Refresh();
  }
}

void KeysetCursor::Update(const Assignment& values) {
  if (!HasRow()) throw SQLiteError(AnsiToUtf8(Tr("No current record")), SQLITE_MISUSE);
  if (values.empty()) return;
  Row oldKey = CurrentKey();
  std::string sql = "UPDATE " + FFrom + " SET ";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) sql += ", ";
    sql += SQLiteDatabase::QuoteIdentifier(FSource.columns[values[i].first].name) + " = " +
           Param(i + 1);
  }
  sql += " WHERE " + KeyEquals(static_cast<int>(values.size()) + 1);
  if (!FSource.isView) sql += Returning();
  Row newKey = oldKey;
  SQLiteDatabase::WriteTransaction transaction(*FDb);
  {
    Query q(*FDb, sql);
    int p = 1;
    for (const auto& v : values) q.Bind(p++, v.second);
    for (const Value& k : oldKey) q.Bind(p++, k);
    if (FSource.isView) {
      q.Run();
      const std::vector<int>& keyIndex = FRows.KeyIndex();
      for (size_t k = 0; k < keyIndex.size(); ++k) {
        for (const auto& v : values) {
          if (v.first == keyIndex[k]) newKey[k] = v.second;
        }
      }
    } else {
      if (!q.Step()) {
        throw SQLiteError(AnsiToUtf8(Tr("Record not found or changed by another user")),
                          SQLITE_NOTFOUND);
      }
      newKey = q.ReadRow();
      q.Run();
    }
  }
  transaction.Commit();
  FGeneration = FDb->WriteGeneration();
  FRows.SeekUpdated(oldKey, newKey);
}

void KeysetCursor::Delete() {
  if (!HasRow()) throw SQLiteError(AnsiToUtf8(Tr("No current record")), SQLITE_MISUSE);
  Row key = CurrentKey();
  std::string sql = "DELETE FROM " + FFrom + " WHERE " + KeyEquals(1);
  if (!FSource.isView) sql += Returning();
  SQLiteDatabase::WriteTransaction transaction(*FDb);
  {
    Query q(*FDb, sql);
    for (size_t i = 0; i < key.size(); ++i) q.Bind(static_cast<int>(i + 1), key[i]);
    if (!FSource.isView && !q.Step()) {
      throw SQLiteError(AnsiToUtf8(Tr("Record not found or changed by another user")),
                        SQLITE_NOTFOUND);
    }
    q.Run();
  }
  transaction.Commit();
  FGeneration = FDb->WriteGeneration();
  FRows.Deleted(key);
}

// --- Query results ------------------------------------------------------------------------------

namespace {

// Returns 0 for no match, as SQLite numbers parameters from 1. A bare "id" finds ":id" before
// "@id" or "$id"; a name with its prefix is looked up as given.
int ParameterIndex(sqlite3_stmt* stmt, const std::string& name) {
  if (name.empty()) return 0;
  if (name[0] == ':' || name[0] == '@' || name[0] == '$' || name[0] == '?') {
    return sqlite3_bind_parameter_index(stmt, name.c_str());
  }
  for (char prefix : {':', '@', '$'}) {
    if (int i = sqlite3_bind_parameter_index(stmt, (prefix + name).c_str())) return i;
  }
  return 0;
}

// Checks what follows the first statement: "SELECT 1; " passes, while a second statement or a
// comment after the semicolon does not.
bool OnlySeparators(const char* tail) {
  for (; tail && *tail; ++tail) {
    if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') {
      return false;
    }
  }
  return true;
}

// Grows for the whole process, so results open together on one connection get different table
// names.
uint64_t g_resultCounter = 0;

}  // namespace

namespace {

// Bounds one copy of a query's result: SQLite's progress handler interrupts a statement that
// runs past its time, and the temporary database's page limit stops the copy from growing it
// past its space. Both are undone when the copy ends.
class CopyGuard {
 public:
  // The progress handler keeps a pointer to this object, which is why it cannot be copied. A limit
  // of 0 or less is not applied.
  CopyGuard(SQLiteDatabase& db, const QueryLimits& limits) : FDb(db), FLimits(limits) {
    FStart = std::chrono::steady_clock::now();
    if (FLimits.maxMilliseconds > 0)
      sqlite3_progress_handler(FDb.Handle(), 1000, &CopyGuard::Progress, this);
    if (FLimits.maxTempBytes > 0) {
      const int64_t pageSize = PragmaValue("PRAGMA temp.page_size");
      const int64_t pages = PragmaValue("PRAGMA temp.page_count");
      FOldMaxPages = PragmaValue("PRAGMA temp.max_page_count");
      // With 4096-byte pages, 10 in use and a limit of 1000000 bytes, 244 more are allowed, 254 in
      // all. The inner max avoids dividing by 0 when the page size could not be read; the outer
      // one grants at least one page.
      const int64_t allowed = pages + std::max<int64_t>(1, FLimits.maxTempBytes / std::max<int64_t>(1, pageSize));
      FDb.Exec("PRAGMA temp.max_page_count = " + std::to_string(allowed));
    }
  }
  // Uses plain SQLite calls and ignores their results, because a destructor may run during
  // unwinding and must not throw.
  ~CopyGuard() {
    if (FLimits.maxMilliseconds > 0) sqlite3_progress_handler(FDb.Handle(), 0, nullptr, nullptr);
    if (FOldMaxPages > 0)
      sqlite3_exec(FDb.Handle(),
                   ("PRAGMA temp.max_page_count = " + std::to_string(FOldMaxPages)).c_str(),
                   nullptr, nullptr, nullptr);
  }
  CopyGuard(const CopyGuard&) = delete;
  CopyGuard& operator=(const CopyGuard&) = delete;

  // The error to raise for rc after a failed step, naming the limit that stopped it.
  [[noreturn]] void Fail(int rc) const {
    if (FTimedOut)
      throw SQLiteError(Format(AnsiToUtf8(Tr("The query ran longer than %s ms and was stopped")),
                               std::to_string(FLimits.maxMilliseconds)),
                        SQLITE_INTERRUPT);
    if (FLimits.maxTempBytes > 0 && (rc & 0xFF) == SQLITE_FULL)
      throw SQLiteError(
          Format(AnsiToUtf8(Tr("The query's result is larger than %s bytes and was stopped")),
                 std::to_string(FLimits.maxTempBytes)),
          SQLITE_FULL);
    FDb.Fail(rc);
  }
  void CountRow() {
    if (FLimits.maxRows > 0 && ++FRowsCopied > FLimits.maxRows)
      throw SQLiteError(
          Format(AnsiToUtf8(Tr("The query returned more than %s rows and was stopped")),
                 std::to_string(FLimits.maxRows)),
          SQLITE_LIMIT_LENGTH);
  }

 private:
  static int Progress(void* self) {
    auto* g = static_cast<CopyGuard*>(self);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - g->FStart);
    // Returning 0 lets the statement go on; any other value makes SQLite stop it with
    // SQLITE_INTERRUPT.
    if (elapsed.count() <= g->FLimits.maxMilliseconds) return 0;
    g->FTimedOut = true;
    return 1;
  }
  int64_t PragmaValue(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(FDb.Handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }

  SQLiteDatabase& FDb;
  QueryLimits FLimits;
  std::chrono::steady_clock::time_point FStart;
  bool FTimedOut = false;
  int64_t FRowsCopied = 0;
  int64_t FOldMaxPages = 0;
};

}  // namespace

QueryResult::QueryResult(std::shared_ptr<SQLiteDatabase> db, const std::string& sql,
                         const Params& params, const QueryLimits& limits)
    : FDb(std::move(db)) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc =
      sqlite3_prepare_v2(FDb->Handle(), sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
  if (rc != SQLITE_OK) FDb->Fail(rc);
  // SQLite reports success with no statement for text that is blank or only a comment.
  if (raw == nullptr) throw SQLiteError("The query is empty", SQLITE_MISUSE);
  Statement statement(raw);
  if (!OnlySeparators(tail)) {
    throw SQLiteError("The query must be a single statement", SQLITE_MISUSE);
  }
  int columns = sqlite3_column_count(raw);
  // The column count rules out statements such as BEGIN, which are read-only but return nothing;
  // the read-only test rules out INSERT with RETURNING.
  if (columns == 0 || !sqlite3_stmt_readonly(raw)) {
    throw SQLiteError("The query must be a SELECT that returns rows", SQLITE_MISUSE);
  }

  FSource.schema = "temp";
  FSource.name = "ombrix_result_" + std::to_string(++g_resultCounter);
  // No column can hide this name, as they are called c0, c1 and so on. Without order columns the
  // rowid is the whole key, so rows keep the order in which the query gave them.
  FSource.rowidName = "rowid";
  std::string create = "CREATE TEMP TABLE " + SQLiteDatabase::QuoteIdentifier(FSource.name) + "(";
  std::string insert =
      "INSERT INTO temp." + SQLiteDatabase::QuoteIdentifier(FSource.name) + " VALUES (";
  for (int i = 0; i < columns; ++i) {
    ColumnDef c;
    // Labels may repeat, as in "SELECT a, a", so the table uses generated names and the label is
    // kept for display.
    c.name = "c" + std::to_string(i);
    const char* label = sqlite3_column_name(raw, i);
    const char* type = sqlite3_column_decltype(raw, i);
    c.label = label ? label : c.name;
    c.declType = type ? type : "";
    create += (i ? ", " : "") + SQLiteDatabase::QuoteIdentifier(c.name);
    insert += (i ? ", ?" : "?") + std::to_string(i + 1);
    FSource.columns.push_back(std::move(c));
  }
  // Untyped columns: the values are kept exactly as the query returned them.
  FDb->Exec(create + ")");

  // A failure drops the result table again.
  ScopeExit dropTable([&] {
    sqlite3_exec(
        FDb->Handle(),
        ("DROP TABLE IF EXISTS temp." + SQLiteDatabase::QuoteIdentifier(FSource.name)).c_str(),
        nullptr, nullptr, nullptr);
  });
  for (const auto& [name, value] : params) {
    int index = ParameterIndex(raw, name);
    // A value for an unknown name is an error, but a parameter left without a value is read by
    // SQLite as NULL.
    if (index == 0) throw SQLiteError("Parameter '" + name + "' not found", SQLITE_RANGE);
    rc = BindValue(raw, index, value);
    if (rc != SQLITE_OK) FDb->Fail(rc);
  }
  // One read transaction, so that the copy is one consistent snapshot.
  bool nested = sqlite3_get_autocommit(FDb->Handle()) == 0;
  // BEGIN fails inside an open transaction, so there a savepoint is used, which can be undone
  // without touching the caller's work.
  FDb->Exec(nested ? "SAVEPOINT ombrix_result" : "BEGIN");
  {
    ScopeExit rollback([&] {
      // The SELECT has to end first: SQLite refuses to drop a table while a query on the same
      // connection is active, and dropTable runs next.
      sqlite3_reset(raw);
      sqlite3_exec(FDb->Handle(),
                   nested ? "ROLLBACK TO ombrix_result; RELEASE ombrix_result" : "ROLLBACK",
                   nullptr, nullptr, nullptr);
    });
    auto copy = FDb->PrepareUncached(insert + ")");
    sqlite3_stmt* c = copy->Handle();
    // Declared after rollback and so destroyed before it: the time limit is lifted before the
    // ROLLBACK runs.
    CopyGuard guard(*FDb, limits);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      guard.CountRow();
      for (int i = 0; i < columns; ++i)
        sqlite3_bind_value(c, i + 1, sqlite3_column_value(raw, i));
      int step = sqlite3_step(c);
      // Makes the insert ready for the next row; its result was saved in step beforehand.
      sqlite3_reset(c);
      if (step != SQLITE_DONE) guard.Fail(step);
    }
    if (rc != SQLITE_DONE) {
      if (rc == SQLITE_INTERRUPT || (rc & 0xFF) == SQLITE_FULL) guard.Fail(rc);
      // Message and code are copied before the reset and rollback can replace them on the
      // connection.
      SQLiteError error(sqlite3_errmsg(FDb->Handle()), sqlite3_extended_errcode(FDb->Handle()));
      sqlite3_reset(raw);
      throw error;
    }
    rollback.Dismiss();
  }
  // Ends the SELECT before the transaction closes.
  sqlite3_reset(raw);
  FDb->Exec(nested ? "RELEASE ombrix_result" : "COMMIT");
  // From here the table belongs to the object, and the destructor drops it.
  dropTable.Dismiss();
}

QueryResult::~QueryResult() {
  // The shared pointer keeps the connection open until this has run; a failed drop is ignored.
  sqlite3_exec(
      FDb->Handle(),
      ("DROP TABLE IF EXISTS temp." + SQLiteDatabase::QuoteIdentifier(FSource.name)).c_str(),
      nullptr, nullptr, nullptr);
}

}  // namespace vcl::db
