// The SQLite engine under the data sets: connections shared by file name, cached prepared
// statements, values, identifier quoting, write transactions and error translation.
// Internal to the layer: applications use the data sets of vcl/db/SQLiteTable.h and
// vcl/db/SQLiteQuery.h, tests and tools may use it to set up a database.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vcl::db {

// A failure reported by SQLite, with its message and (extended) result code.
class SQLiteError : public std::runtime_error {
 public:
  SQLiteError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// One SQLite value: NULL, a 64-bit integer, a double, text or a blob.
class Value {
 public:
  enum Kind : uint8_t { Null, Integer, Float, Text, Blob };

  Value() = default;
  static Value FromInteger(int64_t v) {
    Value r;
    r.kind_ = Integer;
    r.int_ = v;
    return r;
  }
  static Value FromFloat(double v) {
    Value r;
    r.kind_ = Float;
    r.float_ = v;
    return r;
  }
  static Value FromText(std::string v) {
    Value r;
    r.kind_ = Text;
    r.bytes_ = std::move(v);
    return r;
  }
  static Value FromBlob(std::string v) {
    Value r;
    r.kind_ = Blob;
    r.bytes_ = std::move(v);
    return r;
  }

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Null; }
  int64_t AsInteger() const { return int_; }
  double AsFloat() const { return float_; }
  // Text or blob bytes.
  const std::string& Bytes() const { return bytes_; }

  bool operator==(const Value& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
      case Null:
        return true;
      case Integer:
        return int_ == o.int_;
      case Float:
        return float_ == o.float_;
      default:
        return bytes_ == o.bytes_;
    }
  }

 private:
  Kind kind_ = Null;
  int64_t int_ = 0;
  double float_ = 0;
  std::string bytes_;
};

using Row = std::vector<Value>;

// Binds `v` to parameter `index` (1-based) of a statement; returns SQLite's result code.
int BindValue(sqlite3_stmt* stmt, int index, const Value& v);

// A prepared statement. Owned by the database's cache; a Query borrows it, binds, steps and
// resets it when the Query goes out of scope.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* Handle() const { return stmt_; }
  // Set while a Query uses the statement; a used statement is never evicted or shared.
  bool inUse = false;

 private:
  sqlite3_stmt* stmt_;
};

class SQLiteDatabase;

// One use of a prepared statement: bind the parameters (1-based), then Step through the
// result rows. Resets and unbinds the statement when destroyed.
class Query {
 public:
  Query(SQLiteDatabase& db, const std::string& sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(int index, const Value& v);
  Query& Bind(int index, int64_t v) { return Bind(index, Value::FromInteger(v)); }
  Query& Bind(int index, const std::string& v) { return Bind(index, Value::FromText(v)); }
  Query& Bind(int index, const char* v) { return Bind(index, Value::FromText(v)); }

  // Advances to the next row; false when done. Raises SQLiteError on failure.
  bool Step();
  // Steps to completion (for statements that return nothing of interest).
  void Run();
  // Makes the statement ready to run again; the bindings stay.
  void Reset();

  int ColumnCount() const;
  Value Column(int index) const;
  int64_t ColumnInteger(int index) const;
  std::string ColumnText(int index) const;
  bool ColumnIsNull(int index) const;
  std::string ColumnName(int index) const;
  // The declared type of the column behind a result column, empty when it is an expression.
  std::string ColumnDeclType(int index) const;
  Row ReadRow() const;
  sqlite3_stmt* Handle() const { return stmt_; }

 private:
  SQLiteDatabase& db_;
  Statement* cached_ = nullptr;
  std::unique_ptr<Statement> own_;  // when the cached one is busy (re-entrant use)
  sqlite3_stmt* stmt_ = nullptr;
};

// A connection to one database. Data sets naming the same file (or ":memory:") in the
// process share one connection, so that they see one another's changes and the same
// in-memory database; the connection closes when the last holder lets go.
class SQLiteDatabase {
 public:
  // Opens (or joins) the connection for a file name. The file is opened for reading and
  // writing when possible, for reading only when it is write protected; it is created when
  // it does not exist, unless `mustExist` is set.
  static std::shared_ptr<SQLiteDatabase> Open(const std::string& fileName, bool mustExist = false);
  ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  sqlite3* Handle() const { return db_; }
  const std::string& FileName() const { return fileName_; }

  // Runs one or more statements that take no parameters (schema set-up, pragmas).
  void Exec(const std::string& sql);
  // True when the main database of the connection cannot be written.
  bool IsReadOnly() const;
  // How long a statement waits for another connection's lock before failing with "database
  // is locked".
  void SetBusyTimeout(int milliseconds);

  // The cached prepared statement for `sql` (prepared on first use).
  Statement* Prepare(const std::string& sql);
  // A new statement for `sql`, not cached.
  std::unique_ptr<Statement> PrepareUncached(const std::string& sql);
  // Raises SQLiteError with the connection's current message for result code `rc`.
  [[noreturn]] void Fail(int rc) const;

  // Counts the writes made through this connection's write transactions; data sets use it
  // to notice that another data set on the same connection changed the data.
  uint64_t WriteGeneration() const { return writeGeneration_; }

  // A write transaction: BEGIN IMMEDIATE (or a savepoint inside a transaction the
  // application opened), rolled back unless Commit is called.
  class WriteTransaction {
   public:
    explicit WriteTransaction(SQLiteDatabase& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

   private:
    SQLiteDatabase& db_;
    bool nested_;
    bool done_ = false;
  };

  // Quotes an identifier for SQL: "name" with inner quotes doubled.
  static std::string QuoteIdentifier(const std::string& name);

 private:
  SQLiteDatabase(sqlite3* db, std::string fileName);

  sqlite3* db_;
  std::string fileName_;
  uint64_t writeGeneration_ = 0;
  // Prepared statements by SQL text, least recently used last, bounded in number.
  std::list<std::pair<std::string, std::unique_ptr<Statement>>> lru_;
  std::unordered_map<std::string, decltype(lru_)::iterator> cache_;
};

}  // namespace vcl::db
