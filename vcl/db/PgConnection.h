// The PostgreSQL client under the data sets: one libpq connection, statements with every
// value bound as a parameter, transactions, reconnection after the server went away, and
// error translation. Internal to the layer: applications use the data sets of
// vcl/db/PgTable.h and vcl/db/PgQuery.h; tests and tools may use it to set up a database.
//
// Text crosses this boundary converted: the connection's client encoding is UTF-8, the
// layer's strings are in the active code page (vcl/engine/CodePage.h: from the locale or
// OMBRIX_CODEPAGE).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/db/DB.h"

struct pg_conn;
struct pg_result;

namespace vcl::db {

// A failure of the server or of the connection. SqlState() is the server's five-character
// SQLSTATE ("23505" ...), empty when the failure is the client's own.
class PgError : public std::runtime_error {
 public:
  enum Kind : uint8_t {
    Server,          // the server refused the statement; the connection is fine
    Connect,         // no connection could be made
    Lost,            // the connection broke before the outcome was known to be "not done"
    CommitUnknown,   // the connection broke while a COMMIT was under way
    TimedOut,        // the server did not answer in time: the client closed the connection
  };
  PgError(const std::string& message, Kind kind, std::string sqlState = "")
      : std::runtime_error(message), kind_(kind), sqlState_(std::move(sqlState)) {}
  Kind GetKind() const { return kind_; }
  const std::string& SqlState() const { return sqlState_; }

 private:
  Kind kind_;
  std::string sqlState_;
};

using PgRow = std::vector<TFieldValue>;

// A connection string or URI without its password: the form fit for messages, logs and
// form files. The password goes also from a string libpq cannot read, the rest as written.
std::string RedactConnInfo(const std::string& conninfo);
// The connection string as given when it holds no password, else redacted: the form fit
// for a property value and for messages.
std::string SafeConnInfo(const std::string& conninfo);
// True when the connection string or URI carries a password.
bool ConnInfoHasPassword(const std::string& conninfo);

// Quotes an identifier: "name" with inner quotes doubled.
std::string PgQuoteIdentifier(const std::string& name);

// A statement's result: rows of text values, converted by the column types.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* result);
  ~PgResult();
  PgResult(PgResult&& o) noexcept;
  PgResult& operator=(PgResult&& o) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  int Rows() const;
  int Columns() const;
  // The column's name (converted to the layer's code page) and its type's OID.
  String ColumnName(int column) const;
  unsigned ColumnType(int column) const;
  bool IsNull(int row, int column) const;
  // The raw text of a value (UTF-8).
  std::string Text(int row, int column) const;
  // The value converted by the column's type.
  TFieldValue Value(int row, int column) const;
  PgRow ReadRow(int row) const;
  // Rows affected by the command, or moved by MOVE.
  int64_t Affected() const;

 private:
  pg_result* result_ = nullptr;
};

// The field type for a type OID.
TFieldType PgFieldType(unsigned typeOid);

// One connection to a server. `conninfo` is a libpq connection string or URI; the password
// comes from it, the password file, the service file or the environment, as libpq finds it.
class PgConnection {
 public:
  struct Options {
    // Seconds to wait for a connection; 0 (or less) takes the default, 10. A
    // connect_timeout in the connection string may shorten the wait, never lengthen it.
    int connectTimeoutSeconds = kDefaultConnectTimeout;
    int statementTimeoutMs = 0;  // the server's statement_timeout; 0: none
    // How long the client waits for the server's answer to one statement before it gives
    // the connection up (the server ends the statement when it notices); 0: no limit of
    // its own.
    int responseTimeoutMs = 0;
  };
  static constexpr int kDefaultConnectTimeout = 10;
  PgConnection(std::string conninfo, Options options);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // True while the connection is up, as far as the client knows.
  bool Connected() const { return !Broken(); }
  // Counts the sessions made: a new session has none of the old one's cursors.
  uint64_t Session() const { return session_; }
  // The connection string as messages show it (no password).
  const std::string& SafeName() const { return safeName_; }

  // A statement and the values bound to its $1, $2 ... (NULL for a null value).
  struct Statement {
    std::string sql;
    std::vector<TFieldValue> params;
  };

  // Runs one statement, its values bound as $1, $2 ... (NULL for a null value). Reads
  // (`idempotent`) are retried once on a fresh connection when the old one broke. Raises
  // PgError.
  PgResult Exec(const std::string& sql, const std::vector<TFieldValue>& params = {},
                bool idempotent = true);

  // Runs reads in one round trip and returns their results in order, retried once on a
  // fresh connection as Exec does. Raises PgError for the first failure.
  std::vector<PgResult> ExecAll(const std::vector<Statement>& statements);

  // The application's transaction, which the writes of every data set on the connection
  // join until it ends. A connection lost inside it raises PgError of kind Lost saying that
  // nothing of it was saved; Commit raises CommitUnknown when the connection breaks in it.
  void StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();
  bool InUserTransaction() const { return userTransaction_; }

  // A transaction: BEGIN (READ ONLY when asked), rolled back unless Commit is called.
  // Commit raises PgError of kind CommitUnknown when the connection breaks in it. Inside
  // the application's transaction it is a savepoint (a read-only one is refused). The
  // rollback of one that ends without Commit is sent without waiting for the server's
  // answer, which the next round trip collects.
  class Transaction {
   public:
    explicit Transaction(PgConnection& c, bool readOnly = false);
    // A write transaction that begins with its first statements: see Exec.
    struct WithFirstStatements {};
    Transaction(PgConnection& c, WithFirstStatements);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Runs the statements in one round trip, the first ones of the transaction preceded by
    // its BEGIN (or savepoint); the server runs none after the first that fails. Returns
    // their results in order; raises PgError for the first failure. As nothing is
    // committed before Commit, a connection lost in it is of kind Lost.
    std::vector<PgResult> Exec(const std::vector<Statement>& statements);
    void Commit();

   private:
    PgConnection& c_;
    bool nested_;
    bool begun_ = true;
    bool done_ = false;
  };

  // True when the server takes no writes from this session (a read-only transaction
  // default, a standby).
  bool ReadOnlySession();
  // The name of the database the connection is on.
  std::string DatabaseName();

 private:
  void Connect();
  void EnsureConnected();
  bool Broken() const;
  [[noreturn]] void Fail(pg_result* result, bool inCommit);
  // Sends one statement and collects its result (the first error, else the last result;
  // null when sending failed), waiting at most responseTimeoutMs for the server.
  pg_result* RoundTrip(const char* sql, int count, const char* const* values, bool inCommit);
  // Sends the statements as one pipeline and collects a result for each (null for those
  // the connection broke before), in one round trip. A statement after one that failed is
  // not run: its result is the failure's.
  std::vector<pg_result*> Pipeline(const std::vector<Statement>& statements, bool inCommit);
  // Takes the results of a pipeline: those that succeeded into `owned`, in order; returns
  // the first failure's result (null when the connection broke before any came), or null
  // with `complete` set when every statement succeeded.
  static pg_result* Settle(std::vector<pg_result*>& results, std::vector<PgResult>& owned,
                           bool& complete);
  // Sends statements without parameters as one pipeline and returns at once: the next
  // round trip collects their results (and drops them).
  void SendWithoutWaiting(const std::vector<const char*>& statements);
  // Collects what SendWithoutWaiting left to come, so that the connection is idle.
  void Drain(int64_t deadlineMs);
  // Sends what libpq holds; false when the connection broke. GiveUp after the deadline.
  bool Flush(int64_t deadlineMs, bool inCommit);
  // The next result once it has come (null: the statement's results are all in, or the
  // connection broke). GiveUp after the deadline.
  pg_result* NextResult(int64_t deadlineMs, bool inCommit);
  // Waits until the socket can be read (or written); false once the deadline has passed.
  bool WaitSocket(bool forWrite, int64_t deadlineMs);
  // The server did not answer in time: the connection is closed without waiting for it.
  [[noreturn]] void GiveUp(bool inCommit);
  // A message of libpq without any piece of a password it may quote.
  std::string Scrubbed(std::string message) const;

  std::string conninfo_;
  std::string safeName_;
  Options options_;
  pg_conn* conn_ = nullptr;
  bool EndUserTransaction();

  bool inTransaction_ = false;
  bool userTransaction_ = false;
  bool pending_ = false;  // results SendWithoutWaiting left to collect
  uint64_t session_ = 0;
};

}  // namespace vcl::db
