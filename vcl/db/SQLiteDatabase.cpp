#include "vcl/db/SQLiteDatabase.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace vcl::db {

namespace {

constexpr size_t kStatementCacheSize = 64;
constexpr int kDefaultBusyTimeoutMs = 2000;

// Open connections by file key. Weak, so the last data set to let go closes the file.
std::map<std::string, std::weak_ptr<SQLiteDatabase>>& Pool() {
  static std::map<std::string, std::weak_ptr<SQLiteDatabase>> pool;
  return pool;
}

// ":memory:" and "file:" names are not paths and serve as keys unchanged. Other names are
// resolved, so that two spellings of one existing file's path share a connection; if resolving
// fails, the name itself is the key.
std::string PoolKey(const std::string& fileName) {
  if (fileName == ":memory:" || fileName.rfind("file:", 0) == 0) return fileName;
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(fileName), ec);
  return ec ? fileName : canonical.string();
}

}  // namespace

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// ---- Query ----

Query::Query(SQLiteDatabase& db, const std::string& sql) : db_(db) {
  Statement* s = db.Prepare(sql);
  // A second Query with the same SQL while the first is still stepping gets a statement of its
  // own, since sharing one would disturb the first's position and bindings.
  if (s->inUse) {
    own_ = db.PrepareUncached(sql);
    stmt_ = own_->Handle();
  } else {
    cached_ = s;
    cached_->inUse = true;
    stmt_ = s->Handle();
  }
}

Query::~Query() {
  // Resetting ends the statement's read, which could otherwise keep a lock. Bindings survive a
  // reset, so they are cleared separately.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (cached_) cached_->inUse = false;
}

int BindValue(sqlite3_stmt* stmt, int index, const Value& v) {
  switch (v.GetKind()) {
    case Value::Null:
      return sqlite3_bind_null(stmt, index);
    case Value::Integer:
      return sqlite3_bind_int64(stmt, index, v.AsInteger());
    case Value::Float:
      return sqlite3_bind_double(stmt, index, v.AsFloat());
    case Value::Text:
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since Bind's overloads pass temporaries that
      // are gone before Step. The explicit length keeps embedded zero bytes.
      return sqlite3_bind_text64(stmt, index, v.Bytes().data(), v.Bytes().size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    default:
      return sqlite3_bind_blob64(stmt, index, v.Bytes().data(), v.Bytes().size(), SQLITE_TRANSIENT);
  }
}

Query& Query::Bind(int index, const Value& v) {
  int rc = BindValue(stmt_, index, v);
  if (rc != SQLITE_OK) db_.Fail(rc);
  return *this;
}

bool Query::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The step's error is reported by reset; keep the message before resetting.
  SQLiteError error(sqlite3_errmsg(db_.Handle()), sqlite3_extended_errcode(db_.Handle()));
  sqlite3_reset(stmt_);
  throw error;
}

void Query::Run() {
  while (Step()) {
  }
}

void Query::Reset() {
  sqlite3_reset(stmt_);
}

int Query::ColumnCount() const {
  return sqlite3_column_count(stmt_);
}

Value Query::Column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return Value::FromInteger(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
      return Value::FromFloat(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT: {
      auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return Value::FromText(std::string(p, sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
      auto p = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
      int n = sqlite3_column_bytes(stmt_, index);
      // SQLite returns a null pointer for a zero-length blob, from which a std::string must not be
      // built.
      return Value::FromBlob(p ? std::string(p, n) : std::string());
    }
    default:
      return Value();
  }
}

int64_t Query::ColumnInteger(int index) const {
  return sqlite3_column_int64(stmt_, index);
}

std::string Query::ColumnText(int index) const {
  auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  return p ? std::string(p, sqlite3_column_bytes(stmt_, index)) : std::string();
}

bool Query::ColumnIsNull(int index) const {
  return sqlite3_column_type(stmt_, index) == SQLITE_NULL;
}

std::string Query::ColumnName(int index) const {
  const char* p = sqlite3_column_name(stmt_, index);
  return p ? p : "";
}

std::string Query::ColumnDeclType(int index) const {
  const char* p = sqlite3_column_decltype(stmt_, index);
  return p ? p : "";
}

Row Query::ReadRow() const {
  Row row;
  int n = ColumnCount();
  row.reserve(n);
  for (int i = 0; i < n; ++i) row.push_back(Column(i));
  return row;
}

// ---- SQLiteDatabase ----

std::shared_ptr<SQLiteDatabase> SQLiteDatabase::Open(const std::string& fileName, bool mustExist) {
  std::string key = PoolKey(fileName);
  bool shared = !fileName.empty();  // "" is a private temporary database each time
  if (shared) {
    auto it = Pool().find(key);
    if (it != Pool().end()) {
      if (auto db = it->second.lock()) return db;
    }
  }
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  if (!mustExist) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(fileName.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    throw SQLiteError(Format(AnsiToUtf8(Tr("Cannot open database \"%s\": %s")), fileName, message),
                      rc);
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, kDefaultBusyTimeoutMs);
  std::shared_ptr<SQLiteDatabase> db(new SQLiteDatabase(handle, fileName));
  if (shared) Pool()[key] = db;
  return db;
}

SQLiteDatabase::SQLiteDatabase(sqlite3* db, std::string fileName)
    : db_(db), fileName_(std::move(fileName)) {}

SQLiteDatabase::~SQLiteDatabase() {
  // The cache holds iterators into the list, so it is emptied first.
  cache_.clear();
  lru_.clear();  // finalizes the statements before the connection closes
  sqlite3_close_v2(db_);
  auto it = Pool().find(PoolKey(fileName_));
  // Only an expired entry is removed; a live one belongs to a newer connection under the same key.
  if (it != Pool().end() && it->second.expired()) Pool().erase(it);
}

// Statements run in turn. When one fails, those before it keep their effect unless an enclosing
// transaction is rolled back.
void SQLiteDatabase::Exec(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw SQLiteError(message, sqlite3_extended_errcode(db_));
  }
}

bool SQLiteDatabase::IsReadOnly() const {
  return sqlite3_db_readonly(db_, "main") == 1;
}

void SQLiteDatabase::SetBusyTimeout(int milliseconds) {
  sqlite3_busy_timeout(db_, milliseconds);
}

std::unique_ptr<Statement> SQLiteDatabase::PrepareUncached(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) Fail(rc);
  // Text holding only blanks or comments prepares without an error but yields no statement.
  if (stmt == nullptr) throw SQLiteError("Empty SQL statement", SQLITE_MISUSE);
  return std::make_unique<Statement>(stmt);
}

Statement* SQLiteDatabase::Prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    // Splicing moves the entry to the front without invalidating the iterator stored in the cache.
    lru_.splice(lru_.begin(), lru_, it->second);
    return lru_.front().second.get();
  }
  auto stmt = PrepareUncached(sql);
  lru_.emplace_front(sql, std::move(stmt));
  cache_[sql] = lru_.begin();
  // Evict the least recently used statements that nobody is using.
  for (auto victim = std::prev(lru_.end()); lru_.size() > kStatementCacheSize;) {
    // The 65th distinct statement pushes out the last idle one, leaving 64. Busy ones are passed
    // over, so the list can exceed its bound for a while. The front entry is the one about to be
    // returned and is never evicted.
    if (victim == lru_.begin()) break;
    auto prev = std::prev(victim);
    if (!victim->second->inUse) {
      // The key is read from the list entry, so the cache entry has to go before the list entry
      // does.
      cache_.erase(victim->first);
      lru_.erase(victim);
    }
    victim = prev;
  }
  return lru_.front().second.get();
}

void SQLiteDatabase::Fail(int rc) const {
  const char* message = sqlite3_errmsg(db_);
  int code = sqlite3_extended_errcode(db_);
  // When the connection itself records no error, its message would be misleading, so the text and
  // code come from rc instead.
  if (sqlite3_errcode(db_) == SQLITE_OK) {
    message = sqlite3_errstr(rc);
    code = rc;
  }
  throw SQLiteError(message, code);
}

std::string SQLiteDatabase::QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    // For example, a"b becomes "a""b", which SQL reads back as the one name a"b.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// ---- WriteTransaction ----

SQLiteDatabase::WriteTransaction::WriteTransaction(SQLiteDatabase& db)
    : db_(db), nested_(sqlite3_get_autocommit(db.Handle()) == 0) {
  // BEGIN fails inside an open transaction, hence the savepoint. IMMEDIATE takes the write lock at
  // once, so waiting for another writer happens here and not halfway through the writes.
  db_.Exec(nested_ ? "SAVEPOINT ombrix_write" : "BEGIN IMMEDIATE");
}

SQLiteDatabase::WriteTransaction::~WriteTransaction() {
  if (done_) return;
  // Undo everything this transaction wrote; a failure here leaves nothing more to undo.
  if (nested_) {
    // ROLLBACK TO undoes the writes but leaves the savepoint open, so it is released as well.
    sqlite3_exec(db_.Handle(), "ROLLBACK TO ombrix_write; RELEASE ombrix_write", nullptr, nullptr,
                 nullptr);
  } else if (sqlite3_get_autocommit(db_.Handle()) == 0) {
    // Some errors make SQLite roll back by itself; the autocommit check avoids a second rollback
    // then.
    sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SQLiteDatabase::WriteTransaction::Commit() {
  // If this throws, done_ stays false and the destructor rolls back, and the generation does not
  // count a write that never took hold.
  db_.Exec(nested_ ? "RELEASE ombrix_write" : "COMMIT");
  done_ = true;
  ++db_.writeGeneration_;
}

}  // namespace vcl::db
