#include "vcl/db/SQLiteCursor.h"
#include "vcl/core/ScopeExit.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace vcl::db {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return sqlite3_stricmp(a.c_str(), b.c_str()) == 0;
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string Param(size_t i) {
  return "?" + std::to_string(i);
}

}  // namespace

SourceInfo DescribeSource(SQLiteDatabase& db, const std::string& name) {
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

std::vector<int> KeyParts(const SourceInfo& s, const std::vector<std::string>& orderColumns) {
  std::vector<int> parts;
  for (const std::string& name : orderColumns) {
    int i = ColumnIndex(s, name);
    if (i < 0) throw SQLiteError("no such column: " + name + " in " + s.name, SQLITE_ERROR);
    if (std::find(parts.begin(), parts.end(), i) == parts.end()) parts.push_back(i);
  }
  if (s.isView) return parts;
  std::vector<int> pk;
  for (size_t i = 0; i < s.columns.size(); ++i) {
    if (s.columns[i].pkIndex > 0) pk.push_back(static_cast<int>(i));
  }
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
    if (std::find(parts.begin(), parts.end(), ipk) == parts.end()) parts.push_back(ipk);
    return parts;
  }
  if (parts.empty()) parts = pk;
  parts.push_back(kRowid);
  return parts;
}

}  // namespace

bool KeysetCursor::HasKey(const SourceInfo& source, const std::vector<std::string>& orderColumns) {
  if (source.isView) return !orderColumns.empty();
  return source.withoutRowid || IntegerPrimaryKey(source) >= 0 || !source.rowidName.empty();
}

KeysetCursor::KeysetCursor(std::shared_ptr<SQLiteDatabase> db, SourceInfo source,
                           const std::vector<std::string>& orderColumns)
    : db_(std::move(db)), source_(std::move(source)), generation_(db_->WriteGeneration()) {
  if (!HasKey(source_, orderColumns)) {
    throw SQLiteError(source_.name + " has no key to order its rows by", SQLITE_ERROR);
  }
  from_ = SQLiteDatabase::QuoteIdentifier(source_.schema) + "." +
          SQLiteDatabase::QuoteIdentifier(source_.name);
  for (size_t i = 0; i < source_.columns.size(); ++i) {
    if (i) columnList_ += ", ";
    columnList_ += SQLiteDatabase::QuoteIdentifier(source_.columns[i].name);
  }
  int extra = static_cast<int>(source_.columns.size());
  for (int part : KeyParts(source_, orderColumns)) {
    if (part == kRowid) {
      std::string rowid = SQLiteDatabase::QuoteIdentifier(source_.rowidName);
      keyExprs_.push_back(rowid);
      keyIndex_.push_back(extra++);
      keyNullable_.push_back(false);
      columnList_ += (columnList_.empty() ? "" : ", ") + rowid;
    } else {
      const ColumnDef& c = source_.columns[part];
      keyExprs_.push_back(SQLiteDatabase::QuoteIdentifier(c.name));
      keyIndex_.push_back(part);
      bool neverNull = c.notNull || (source_.withoutRowid && c.pkIndex > 0) ||
                       part == IntegerPrimaryKey(source_);
      keyNullable_.push_back(!neverNull);
    }
  }
  for (size_t i = 0; i < keyExprs_.size(); ++i) {
    if (i) {
      orderAsc_ += ", ";
      orderDesc_ += ", ";
    }
    orderAsc_ += keyExprs_[i];
    orderDesc_ += keyExprs_[i] + " DESC";
  }
}

// ---- SQL ----

std::string KeysetCursor::Select(const std::string& where, bool descending) const {
  std::string sql = "SELECT " + columnList_ + " FROM " + from_;
  if (!where.empty()) sql += " WHERE " + where;
  sql += " ORDER BY " + (descending ? orderDesc_ : orderAsc_) + " LIMIT :limit";
  return sql;
}

// Rows after (or before) the key bound to ?1..?n in key order, where NULL sorts first:
// a lexicographic comparison spelled out column by column, so that NULL key values
// compare as the ORDER BY places them.
std::string KeysetCursor::KeyCondition(bool after, bool inclusive) const {
  // Built by appending: concatenation chains trip a false -Wrestrict warning of GCC 12.
  auto strict = [&](size_t i) {
    const std::string& k = keyExprs_[i];
    std::string p = Param(i + 1);
    std::string c;
    if (!keyNullable_[i]) {
      c.append(k).append(after ? " > " : " < ").append(p);
    } else if (after) {
      c.append("(").append(k).append(" > ").append(p).append(" OR (").append(p);
      c.append(" IS NULL AND ").append(k).append(" IS NOT NULL))");
    } else {
      c.append("(").append(k).append(" < ").append(p).append(" OR (").append(k);
      c.append(" IS NULL AND ").append(p).append(" IS NOT NULL))");
    }
    return c;
  };
  size_t n = keyExprs_.size();
  std::string expr = strict(n - 1);
  if (inclusive) {
    std::string c;
    c.append("(").append(expr).append(" OR ").append(keyExprs_[n - 1]).append(" IS ");
    c.append(Param(n)).append(")");
    expr = std::move(c);
  }
  for (size_t i = n - 1; i-- > 0;) {
    std::string c;
    c.append("(").append(strict(i)).append(" OR (").append(keyExprs_[i]).append(" IS ");
    c.append(Param(i + 1)).append(" AND ").append(expr).append("))");
    expr = std::move(c);
  }
  return expr;
}

std::string KeysetCursor::KeyEquals(int firstParam) const {
  std::string sql;
  for (size_t i = 0; i < keyExprs_.size(); ++i) {
    if (i) sql += " AND ";
    sql += keyExprs_[i] + " IS " + Param(firstParam + i);
  }
  return sql;
}

std::string KeysetCursor::Returning() const {
  std::string sql = " RETURNING ";
  for (size_t i = 0; i < keyExprs_.size(); ++i) {
    if (i) sql += ", ";
    sql += keyExprs_[i];
  }
  return sql;
}

// ---- fetching ----

std::vector<Row> KeysetCursor::Fetch(const std::string& sql, const Row* key, int limit) {
  std::vector<Row> rows;
  if (limit <= 0) return rows;
  Query q(*db_, sql);
  if (key) {
    for (size_t i = 0; i < key->size(); ++i) q.Bind(static_cast<int>(i + 1), (*key)[i]);
  }
  q.Bind(sqlite3_bind_parameter_index(q.Handle(), ":limit"), int64_t{limit});
  while (q.Step()) rows.push_back(q.ReadRow());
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
  if (!keyNullable_[0]) return Fetch(Select("", false), nullptr, limit);
  auto rows = Fetch(Select(keyExprs_[0] + " IS NULL", false), nullptr, limit);
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(keyExprs_[0] + " IS NOT NULL", false), nullptr, rest));
  return rows;
}

std::vector<Row> KeysetCursor::FetchLast(int limit) {
  if (!keyNullable_[0]) return Fetch(Select("", true), nullptr, limit);
  auto rows = Fetch(Select(keyExprs_[0] + " IS NOT NULL", true), nullptr, limit);
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(keyExprs_[0] + " IS NULL", true), nullptr, rest));
  return rows;
}

std::vector<Row> KeysetCursor::FetchAfter(const Row& key, int limit, bool inclusive) {
  std::string cond = KeyCondition(true, inclusive);
  const std::string& k = keyExprs_[0];
  if (!key[0].IsNull()) return Fetch(Select(k + " >= ?1 AND " + cond, false), &key, limit);
  auto rows = Fetch(Select(k + " IS NULL AND " + cond, false), &key, limit);
  int rest = limit - static_cast<int>(rows.size());
  Append(rows, Fetch(Select(k + " IS NOT NULL", false), nullptr, rest));
  return rows;
}

// Rows before the key, nearest first.
std::vector<Row> KeysetCursor::FetchBefore(const Row& key, int limit) {
  std::string cond = KeyCondition(false, false);
  const std::string& k = keyExprs_[0];
  if (key[0].IsNull()) return Fetch(Select(k + " IS NULL AND " + cond, true), &key, limit);
  auto rows = Fetch(Select(k + " <= ?1 AND " + cond, true), &key, limit);
  if (keyNullable_[0]) {
    int rest = limit - static_cast<int>(rows.size());
    Append(rows, Fetch(Select(k + " IS NULL", true), nullptr, rest));
  }
  return rows;
}

Row KeysetCursor::KeyOf(const Row& row) const {
  Row key;
  key.reserve(keyIndex_.size());
  for (int i : keyIndex_) key.push_back(row[i]);
  return key;
}

Row KeysetCursor::CurrentKey() const {
  return KeyOf(Current());
}

// The window keeps a bounded number of rows on each side of the current one.
void KeysetCursor::TrimFront() {
  while (window_.size() > 3 * kFetch && pos_ >= kFetch) {
    window_.pop_front();
    --pos_;
  }
}

void KeysetCursor::TrimBack() {
  while (window_.size() > 3 * kFetch && window_.size() - pos_ > kFetch) window_.pop_back();
}

// Another data set on the connection wrote: the window, the count and the position number
// may be stale. Reload around the current key.
void KeysetCursor::CatchUp() {
  if (db_->WriteGeneration() == generation_) return;
  generation_ = db_->WriteGeneration();
  count_ = -1;
  anchor_ = Anchor::Unknown;
  if (HasRow()) Reposition(CurrentKey());
}

// ---- navigation ----

bool KeysetCursor::First() {
  generation_ = db_->WriteGeneration();
  auto rows = FetchFirst(kFetch);
  window_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  pos_ = 0;
  anchor_ = Anchor::FromStart;
  offset_ = 0;
  if (window_.empty()) count_ = 0;
  return HasRow();
}

bool KeysetCursor::Last() {
  generation_ = db_->WriteGeneration();
  auto rows = FetchLast(kFetch);
  window_.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
  pos_ = window_.empty() ? 0 : window_.size() - 1;
  anchor_ = Anchor::FromEnd;
  offset_ = 0;
  if (window_.empty()) count_ = 0;
  return HasRow();
}

bool KeysetCursor::Next() {
  CatchUp();
  if (!HasRow()) return false;
  if (pos_ + 1 >= window_.size()) {
    auto rows = FetchAfter(KeyOf(window_.back()), kFetch, false);
    if (rows.empty()) return false;
    for (Row& r : rows) window_.push_back(std::move(r));
  }
  ++pos_;
  TrimFront();
  if (anchor_ == Anchor::FromStart) ++offset_;
  if (anchor_ == Anchor::FromEnd) --offset_;
  return true;
}

bool KeysetCursor::Prior() {
  CatchUp();
  if (!HasRow()) return false;
  if (pos_ == 0) {
    auto rows = FetchBefore(KeyOf(window_.front()), kFetch);
    if (rows.empty()) return false;
    for (Row& r : rows) window_.push_front(std::move(r));
    pos_ += rows.size();
  }
  --pos_;
  TrimBack();
  if (anchor_ == Anchor::FromStart) --offset_;
  if (anchor_ == Anchor::FromEnd) ++offset_;
  return true;
}

bool KeysetCursor::Reposition(const Row& key) {
  auto after = FetchAfter(key, kFetch, true);
  auto before = FetchBefore(key, kFetch);
  window_.clear();
  for (auto it = before.rbegin(); it != before.rend(); ++it) window_.push_back(std::move(*it));
  pos_ = before.size();
  for (Row& r : after) window_.push_back(std::move(r));
  if (after.empty() && pos_ > 0) --pos_;
  return !after.empty();
}

bool KeysetCursor::Seek(const Row& key) {
  generation_ = db_->WriteGeneration();
  Reposition(key);
  anchor_ = Anchor::Unknown;
  return HasRow();
}

void KeysetCursor::Refresh() {
  generation_ = db_->WriteGeneration();
  count_ = -1;
  anchor_ = Anchor::Unknown;
  if (HasRow()) {
    Reposition(CurrentKey());
  } else {
    First();
  }
}

int64_t KeysetCursor::RecordCount() {
  CatchUp();
  if (count_ < 0) {
    Query q(*db_, "SELECT count(*) FROM " + from_);
    q.Step();
    count_ = q.ColumnInteger(0);
  }
  return count_;
}

int64_t KeysetCursor::RecNo() {
  CatchUp();
  if (!HasRow()) return 0;
  if (anchor_ == Anchor::Unknown) {
    // SQLite keeps no ranks: count the rows before this one, once, then track moves.
    Row key = CurrentKey();
    Query q(*db_, "SELECT count(*) FROM " + from_ + " WHERE " + KeyCondition(false, false));
    for (size_t i = 0; i < key.size(); ++i) q.Bind(static_cast<int>(i + 1), key[i]);
    q.Step();
    offset_ = q.ColumnInteger(0);
    anchor_ = Anchor::FromStart;
  }
  if (anchor_ == Anchor::FromStart) return offset_ + 1;
  return RecordCount() - offset_;
}

// ---- writing ----

void KeysetCursor::Insert(const Assignment& values) {
  std::string sql = "INSERT INTO " + from_;
  if (values.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string names, params;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i) {
        names += ", ";
        params += ", ";
      }
      names += SQLiteDatabase::QuoteIdentifier(source_.columns[values[i].first].name);
      params += Param(i + 1);
    }
    sql += " (" + names + ") VALUES (" + params + ")";
  }
  // A view writes through its triggers, which RETURNING cannot see into: its key is the one
  // given.
  if (!source_.isView) sql += Returning();
  Row newKey;
  bool located = true;
  SQLiteDatabase::WriteTransaction transaction(*db_);
  {
    Query q(*db_, sql);
    for (size_t i = 0; i < values.size(); ++i) q.Bind(static_cast<int>(i + 1), values[i].second);
    if (source_.isView) {
      q.Run();
      for (int index : keyIndex_) {
        auto it = std::find_if(values.begin(), values.end(),
                               [&](const auto& v) { return v.first == index; });
        if (it == values.end()) {
          located = false;
          break;
        }
        newKey.push_back(it->second);
      }
    } else {
      if (!q.Step()) throw SQLiteError("The new record was not stored", SQLITE_ERROR);
      newKey = q.ReadRow();
      q.Run();
    }
  }
  transaction.Commit();
  if (count_ >= 0) ++count_;
  if (located) {
    Seek(newKey);
  } else {
    Refresh();
  }
}

void KeysetCursor::Update(const Assignment& values) {
  if (!HasRow()) throw SQLiteError("No current record", SQLITE_MISUSE);
  if (values.empty()) return;
  Row oldKey = CurrentKey();
  std::string sql = "UPDATE " + from_ + " SET ";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) sql += ", ";
    sql += SQLiteDatabase::QuoteIdentifier(source_.columns[values[i].first].name) + " = " +
           Param(i + 1);
  }
  sql += " WHERE " + KeyEquals(static_cast<int>(values.size()) + 1);
  if (!source_.isView) sql += Returning();
  Row newKey = oldKey;
  SQLiteDatabase::WriteTransaction transaction(*db_);
  {
    Query q(*db_, sql);
    int p = 1;
    for (const auto& v : values) q.Bind(p++, v.second);
    for (const Value& k : oldKey) q.Bind(p++, k);
    if (source_.isView) {
      q.Run();
      for (size_t k = 0; k < keyIndex_.size(); ++k) {
        for (const auto& v : values) {
          if (v.first == keyIndex_[k]) newKey[k] = v.second;
        }
      }
    } else {
      if (!q.Step()) {
        throw SQLiteError("Record not found or changed by another user", SQLITE_NOTFOUND);
      }
      newKey = q.ReadRow();
      q.Run();
    }
  }
  transaction.Commit();
  Anchor anchor = anchor_;
  int64_t offset = offset_;
  Seek(newKey);
  // The position stays when the key did not change.
  if (newKey == oldKey) {
    anchor_ = anchor;
    offset_ = offset;
  }
}

void KeysetCursor::Delete() {
  if (!HasRow()) throw SQLiteError("No current record", SQLITE_MISUSE);
  Row key = CurrentKey();
  std::string sql = "DELETE FROM " + from_ + " WHERE " + KeyEquals(1);
  if (!source_.isView) sql += Returning();
  SQLiteDatabase::WriteTransaction transaction(*db_);
  {
    Query q(*db_, sql);
    for (size_t i = 0; i < key.size(); ++i) q.Bind(static_cast<int>(i + 1), key[i]);
    if (!source_.isView && !q.Step()) {
      throw SQLiteError("Record not found or changed by another user", SQLITE_NOTFOUND);
    }
    q.Run();
  }
  transaction.Commit();
  if (count_ >= 0) --count_;
  Anchor anchor = anchor_;
  int64_t offset = offset_;
  generation_ = db_->WriteGeneration();
  bool onFollowing = Reposition(key);
  anchor_ = Anchor::Unknown;
  if (!HasRow()) return;
  // On the following row the distance from the start is unchanged and the one from the
  // end shrinks; on the new last row it is the other way round.
  if (anchor == Anchor::FromStart) {
    anchor_ = anchor;
    offset_ = onFollowing ? offset : offset - 1;
  } else if (anchor == Anchor::FromEnd) {
    anchor_ = anchor;
    offset_ = onFollowing ? offset - 1 : 0;
  }
}

// ---- query results ----

namespace {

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

bool OnlySeparators(const char* tail) {
  for (; tail && *tail; ++tail) {
    if (*tail != ';' && *tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n') {
      return false;
    }
  }
  return true;
}

uint64_t g_resultCounter = 0;

}  // namespace

namespace {

// Bounds one copy of a query's result: SQLite's progress handler interrupts a statement that
// runs past its time, and the temporary database's page limit stops the copy from growing it
// past its space. Both are undone when the copy ends.
class CopyGuard {
 public:
  CopyGuard(SQLiteDatabase& db, const QueryLimits& limits) : db_(db), limits_(limits) {
    start_ = std::chrono::steady_clock::now();
    if (limits_.maxMilliseconds > 0)
      sqlite3_progress_handler(db_.Handle(), 1000, &CopyGuard::Progress, this);
    if (limits_.maxTempBytes > 0) {
      const int64_t pageSize = PragmaValue("PRAGMA temp.page_size");
      const int64_t pages = PragmaValue("PRAGMA temp.page_count");
      oldMaxPages_ = PragmaValue("PRAGMA temp.max_page_count");
      const int64_t allowed = pages + std::max<int64_t>(1, limits_.maxTempBytes / std::max<int64_t>(1, pageSize));
      db_.Exec("PRAGMA temp.max_page_count = " + std::to_string(allowed));
    }
  }
  ~CopyGuard() {
    if (limits_.maxMilliseconds > 0) sqlite3_progress_handler(db_.Handle(), 0, nullptr, nullptr);
    if (oldMaxPages_ > 0)
      sqlite3_exec(db_.Handle(),
                   ("PRAGMA temp.max_page_count = " + std::to_string(oldMaxPages_)).c_str(),
                   nullptr, nullptr, nullptr);
  }
  CopyGuard(const CopyGuard&) = delete;
  CopyGuard& operator=(const CopyGuard&) = delete;

  // The error to raise for rc after a failed step, naming the limit that stopped it.
  [[noreturn]] void Fail(int rc) const {
    if (timedOut_)
      throw SQLiteError("The query ran longer than " + std::to_string(limits_.maxMilliseconds) +
                            " ms and was stopped",
                        SQLITE_INTERRUPT);
    if (limits_.maxTempBytes > 0 && (rc & 0xFF) == SQLITE_FULL)
      throw SQLiteError("The query's result is larger than " +
                            std::to_string(limits_.maxTempBytes) + " bytes and was stopped",
                        SQLITE_FULL);
    db_.Fail(rc);
  }
  void CountRow() {
    if (limits_.maxRows > 0 && ++rows_ > limits_.maxRows)
      throw SQLiteError("The query returned more than " + std::to_string(limits_.maxRows) +
                            " rows and was stopped",
                        SQLITE_LIMIT_LENGTH);
  }

 private:
  static int Progress(void* self) {
    auto* g = static_cast<CopyGuard*>(self);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - g->start_);
    if (elapsed.count() <= g->limits_.maxMilliseconds) return 0;
    g->timedOut_ = true;
    return 1;
  }
  int64_t PragmaValue(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(db_.Handle(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
  }

  SQLiteDatabase& db_;
  QueryLimits limits_;
  std::chrono::steady_clock::time_point start_;
  bool timedOut_ = false;
  int64_t rows_ = 0;
  int64_t oldMaxPages_ = 0;
};

}  // namespace

QueryResult::QueryResult(std::shared_ptr<SQLiteDatabase> db, const std::string& sql,
                         const Params& params, const QueryLimits& limits)
    : db_(std::move(db)) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc =
      sqlite3_prepare_v2(db_->Handle(), sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
  if (rc != SQLITE_OK) db_->Fail(rc);
  if (raw == nullptr) throw SQLiteError("The query is empty", SQLITE_MISUSE);
  Statement statement(raw);
  if (!OnlySeparators(tail)) {
    throw SQLiteError("The query must be a single statement", SQLITE_MISUSE);
  }
  int columns = sqlite3_column_count(raw);
  if (columns == 0 || !sqlite3_stmt_readonly(raw)) {
    throw SQLiteError("The query must be a SELECT that returns rows", SQLITE_MISUSE);
  }

  source_.schema = "temp";
  source_.name = "ombrix_result_" + std::to_string(++g_resultCounter);
  source_.rowidName = "rowid";
  std::string create = "CREATE TEMP TABLE " + SQLiteDatabase::QuoteIdentifier(source_.name) + "(";
  std::string insert =
      "INSERT INTO temp." + SQLiteDatabase::QuoteIdentifier(source_.name) + " VALUES (";
  for (int i = 0; i < columns; ++i) {
    ColumnDef c;
    c.name = "c" + std::to_string(i);
    const char* label = sqlite3_column_name(raw, i);
    const char* type = sqlite3_column_decltype(raw, i);
    c.label = label ? label : c.name;
    c.declType = type ? type : "";
    create += (i ? ", " : "") + SQLiteDatabase::QuoteIdentifier(c.name);
    insert += (i ? ", ?" : "?") + std::to_string(i + 1);
    source_.columns.push_back(std::move(c));
  }
  // Untyped columns: the values are kept exactly as the query returned them.
  db_->Exec(create + ")");

  // A failure drops the result table again.
  ScopeExit dropTable([&] {
    sqlite3_exec(
        db_->Handle(),
        ("DROP TABLE IF EXISTS temp." + SQLiteDatabase::QuoteIdentifier(source_.name)).c_str(),
        nullptr, nullptr, nullptr);
  });
  for (const auto& [name, value] : params) {
    int index = ParameterIndex(raw, name);
    if (index == 0) throw SQLiteError("Parameter '" + name + "' not found", SQLITE_RANGE);
    rc = BindValue(raw, index, value);
    if (rc != SQLITE_OK) db_->Fail(rc);
  }
  // One read transaction, so that the copy is one consistent snapshot.
  bool nested = sqlite3_get_autocommit(db_->Handle()) == 0;
  db_->Exec(nested ? "SAVEPOINT ombrix_result" : "BEGIN");
  {
    ScopeExit rollback([&] {
      sqlite3_reset(raw);
      sqlite3_exec(db_->Handle(),
                   nested ? "ROLLBACK TO ombrix_result; RELEASE ombrix_result" : "ROLLBACK",
                   nullptr, nullptr, nullptr);
    });
    auto copy = db_->PrepareUncached(insert + ")");
    sqlite3_stmt* c = copy->Handle();
    CopyGuard guard(*db_, limits);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      guard.CountRow();
      for (int i = 0; i < columns; ++i)
        sqlite3_bind_value(c, i + 1, sqlite3_column_value(raw, i));
      int step = sqlite3_step(c);
      sqlite3_reset(c);
      if (step != SQLITE_DONE) guard.Fail(step);
    }
    if (rc != SQLITE_DONE) {
      if (rc == SQLITE_INTERRUPT || (rc & 0xFF) == SQLITE_FULL) guard.Fail(rc);
      SQLiteError error(sqlite3_errmsg(db_->Handle()), sqlite3_extended_errcode(db_->Handle()));
      sqlite3_reset(raw);
      throw error;
    }
    rollback.Dismiss();
  }
  sqlite3_reset(raw);
  db_->Exec(nested ? "RELEASE ombrix_result" : "COMMIT");
  dropTable.Dismiss();
}

QueryResult::~QueryResult() {
  sqlite3_exec(
      db_->Handle(),
      ("DROP TABLE IF EXISTS temp." + SQLiteDatabase::QuoteIdentifier(source_.name)).c_str(),
      nullptr, nullptr, nullptr);
}

}  // namespace vcl::db
