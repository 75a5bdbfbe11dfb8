#include "vcl/db/PgConnection.h"
#include "vcl/core/Translation.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vcl::db {

namespace {

// Type OIDs of the built-in types (pg_type.dat).
enum : unsigned {
  kBool = 16,
  kBytea = 17,
  kName = 19,
  kInt8 = 20,
  kInt2 = 21,
  kInt4 = 23,
  kText = 25,
  kOid = 26,
  kXid = 28,
  kJson = 114,
  kFloat4 = 700,
  kFloat8 = 701,
  kBpchar = 1042,
  kVarchar = 1043,
  kDate = 1082,
  kTime = 1083,
  kTimestamp = 1114,
  kTimestampTz = 1184,
  kTimeTz = 1266,
  kNumeric = 1700,
  kJsonb = 3802,
};

bool IsUri(const std::string& s) {
  return s.rfind("postgresql://", 0) == 0 || s.rfind("postgres://", 0) == 0;
}

// The options whose values are secrets: libpq's keywords are case-sensitive, but a
// misspelt one is hidden as well.
bool IsSecretKeyword(const std::string& key) {
  std::string k = key;
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k == "password" || k == "sslpassword";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoded as libpq decodes a URI's parts; a '%' that starts no code is left as it is.
std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = 0, lo = 0;
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 &&
        (lo = HexDigit(s[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The URI without a password in its user part or its query. The user part is taken up to
// the last '@' before the path, so that a password holding '@', '?' or ':' goes whole;
// query keys count after percent-decoding ("passw%6Frd" is "password").
using Secrets = std::vector<std::string>;

std::string RedactUri(const std::string& uri, Secrets& secrets) {
  const size_t start = uri.find("://") + 3;
  size_t slash = uri.find('/', start);
  if (slash == std::string::npos) slash = uri.size();
  size_t at = uri.substr(start, slash - start).rfind('@');
  size_t hostStart = start;
  std::string user;
  if (at != std::string::npos) {
    hostStart = start + at + 1;
    user = uri.substr(start, at + 1);
    size_t colon = user.find(':');
    if (colon != std::string::npos) {
      secrets.push_back(user.substr(colon + 1, user.size() - 2 - colon));
      user.erase(colon, user.size() - 1 - colon);
    }
  }
  std::string rest = uri.substr(hostStart);
  size_t q = rest.find('?');
  if (q != std::string::npos) {
    std::string query = rest.substr(q + 1), kept;
    for (size_t b = 0; b <= query.size();) {
      size_t e = query.find('&', b);
      if (e == std::string::npos) e = query.size();
      std::string part = query.substr(b, e - b);
      if (IsSecretKeyword(PercentDecoded(part.substr(0, part.find('='))))) {
        secrets.push_back(part.substr(part.find('=') == std::string::npos ? part.size()
                                                                          : part.find('=') + 1));
      } else if (!part.empty()) {
        kept += (kept.empty() ? "" : "&") + part;
      }
      b = e + 1;
    }
    rest = kept.empty() ? rest.substr(0, q) : rest.substr(0, q) + "?" + kept;
  }
  return uri.substr(0, start) + user + rest;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// libpq's own keywords.
bool IsKnownKeyword(const std::string& key) {
  static const std::vector<std::string> known = [] {
    std::vector<std::string> list;
    if (PQconninfoOption* d = PQconndefaults()) {
      for (PQconninfoOption* o = d; o->keyword; ++o) list.emplace_back(o->keyword);
      PQconninfoFree(d);
    }
    return list;
  }();
  return std::find(known.begin(), known.end(), key) != known.end();
}

// The key=value string without its secrets, the other entries as they were written. A
// string libpq would not take is redacted the same way; after a secret, words without '='
// and entries with unknown keys are taken to be more of it (an unquoted password with a
// space in it) and go with it.
std::string RedactKeywords(const std::string& s, Secrets& secrets) {
  std::string out;
  size_t i = 0, n = s.size();
  bool inSecret = false;
  while (i < n) {
    while (i < n && IsSpace(s[i])) ++i;
    if (i >= n) break;
    size_t begin = i;
    while (i < n && s[i] != '=' && !IsSpace(s[i])) ++i;
    std::string key = s.substr(begin, i - begin);
    size_t j = i, valueStart = i;
    while (j < n && IsSpace(s[j])) ++j;
    bool hasValue = j < n && s[j] == '=';
    if (hasValue) {
      i = j + 1;
      while (i < n && IsSpace(s[i])) ++i;
      valueStart = i;
      if (i < n && s[i] == '\'') {
        for (++i; i < n && s[i] != '\''; ++i) {
          if (s[i] == '\\') ++i;
        }
        ++i;
      } else {
        for (; i < n && !IsSpace(s[i]); ++i) {
          if (s[i] == '\\') ++i;
        }
      }
    }
    i = std::min(i, n);
    // A secret's value, or all of a word that continues one.
    size_t secretStart = begin;
    if (IsSecretKeyword(key)) {
      inSecret = true;
      secretStart = valueStart;
    } else if (inSecret && (!hasValue || !IsKnownKeyword(key))) {
      // more of the secret
    } else {
      inSecret = false;
      if (!out.empty()) out += ' ';
      out += s.substr(begin, i - begin);
      continue;
    }
    secrets.push_back(s.substr(secretStart, i - secretStart));
  }
  return out;
}

// The string without its secrets, which go to `secrets` as they were written.
std::string Redact(const std::string& conninfo, Secrets& secrets) {
  return IsUri(conninfo) ? RedactUri(conninfo, secrets) : RedactKeywords(conninfo, secrets);
}

// The pieces of the secrets that a message of libpq may quote: each secret, as written and
// percent-decoded, and its parts between the characters that end a host name, a user or a
// value (a password with an '@' in it makes libpq read its end as the host).
Secrets SecretPieces(const std::string& conninfo) {
  Secrets secrets, pieces;
  Redact(conninfo, secrets);
  for (const std::string& secret : secrets) {
    for (const std::string& form : {secret, PercentDecoded(secret)}) {
      pieces.push_back(form);
      size_t b = 0;
      for (size_t i = 0; i <= form.size(); ++i) {
        if (i == form.size() || std::string("@:/?&=,' \"").find(form[i]) != std::string::npos) {
          if (i - b >= 3) pieces.push_back(form.substr(b, i - b));
          b = i + 1;
        }
      }
    }
  }
  pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                              [](const std::string& p) { return p.size() < 3; }),
               pieces.end());
  // Longest first, so that a piece goes whole before its parts are looked for.
  std::sort(pieces.begin(), pieces.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return pieces;
}

// What is wrong with a connection string libpq does not take, in words that quote none of
// it (libpq's own message may quote a password).
std::string ConnInfoFault(const std::string& s) {
  if (IsUri(s)) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '%' && (i + 2 >= s.size() || HexDigit(s[i + 1]) < 0 || HexDigit(s[i + 2]) < 0 ||
                          (s[i + 1] == '0' && s[i + 2] == '0'))) {
        // xgettext:no-c-format
        return Tr("the URI holds a '%' that starts no %XX code (write a '%' as %25)");
      }
    }
    return Tr("the URI cannot be read as a PostgreSQL connection URI");
  }
  size_t quotes = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '\'') {
      ++quotes;
    }
  }
  if (quotes % 2) return Tr("a quoted value has no closing quote");
  return Tr(
      "it holds a word without '=' or an option libpq does not know (quote values that hold "
      "spaces: key='a b')");
}

// True when libpq would read `s` as a connection string or URI rather than as a database
// name.
bool IsConnectionString(const std::string& s) {
  return IsUri(s) || s.find('=') != std::string::npos;
}

// libpq's message without its hints: the first line.
std::string FirstLine(std::string s) {
  size_t end = s.find('\n');
  if (end != std::string::npos) s.erase(end);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string FloatText(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // to_chars ignores the locale and writes the shortest text that reads back as the same double.
  // That takes at most 24 characters, so buf is large enough and the error code is not looked at.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string ParamText(const TFieldValue& v) {
  switch (v.ValueKind()) {
    case TFieldValue::vkInteger:
      return std::to_string(v.AsInt64());
    case TFieldValue::vkFloat:
      return FloatText(v.AsDouble());
    case TFieldValue::vkString:
      return AnsiToUtf8(v.Bytes());
    case TFieldValue::vkBlob: {
      static const char* hex = "0123456789abcdef";
      std::string s = "\\x";
      // The bytes must be unsigned here: a negative char would give a negative index into hex. The
      // bytes 0A FF become \x0aff.
      for (unsigned char c : v.Bytes()) {
        s += hex[c >> 4];
        s += hex[c & 15];
      }
      return s;
    }
    default:
      return "";
  }
}

// Said of the application's transaction when the connection broke inside it.
String NothingSaved() {
  return Tr("; nothing of the transaction was saved");
}

// The connection broke: the server went away or ended the session.
bool LostState(const std::string& sqlState) {
  // A search limited to position 0 is a prefix test, so 08006 and the rest of class 08 match; the
  // other codes are compared whole.
  return sqlState.rfind("08", 0) == 0 || sqlState == "57P01" || sqlState == "57P02" ||
         sqlState == "57P03";
}

}  // namespace

// ---- connection strings ----

std::string RedactConnInfo(const std::string& conninfo) {
  Secrets secrets;
  return Redact(conninfo, secrets);
}

std::string SafeConnInfo(const std::string& conninfo) {
  Secrets secrets;
  std::string redacted = Redact(conninfo, secrets);
  return secrets.empty() ? conninfo : redacted;
}

bool ConnInfoHasPassword(const std::string& conninfo) {
  Secrets secrets;
  Redact(conninfo, secrets);
  return !secrets.empty();
}

std::string PgQuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    // Doubling keeps a quote inside the name from ending the identifier: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// ---- PgResult ----

PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() {
  PQclear(result_);
}

PgResult::PgResult(PgResult&& o) noexcept : result_(o.result_) {
  // The source has to let go of the pointer, or both destructors would clear the same result.
  // PQclear accepts the null left behind.
  o.result_ = nullptr;
}

PgResult& PgResult::operator=(PgResult&& o) noexcept {
  if (this != &o) {
    PQclear(result_);
    result_ = o.result_;
    o.result_ = nullptr;
  }
  return *this;
}

int PgResult::Rows() const {
  return result_ ? PQntuples(result_) : 0;
}

int PgResult::Columns() const {
  return result_ ? PQnfields(result_) : 0;
}

String PgResult::ColumnName(int column) const {
  return Utf8ToAnsi(PQfname(result_, column));
}

unsigned PgResult::ColumnType(int column) const {
  return PQftype(result_, column);
}

bool PgResult::IsNull(int row, int column) const {
  return PQgetisnull(result_, row, column) != 0;
}

std::string PgResult::Text(int row, int column) const {
  return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

TFieldValue PgResult::Value(int row, int column) const {
  if (IsNull(row, column)) return TFieldValue();
  const char* text = PQgetvalue(result_, row, column);
  switch (ColumnType(column)) {
    case kBool:
      return TFieldValue::Integer(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kXid:
      return TFieldValue::Integer(std::strtoll(text, nullptr, 10));
    case kFloat4:
    case kFloat8:
      return TFieldValue::Float(std::strtod(text, nullptr));
    case kBytea: {
      size_t n = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
      if (!bytes) throw std::bad_alloc();
      TFieldValue v = TFieldValue::Blob(std::string(reinterpret_cast<char*>(bytes), n));
      PQfreemem(bytes);
      return v;
    }
    default:
      // Converted from libpq's own buffer: no copy of the text on the way.
      return TFieldValue::Text(
          Utf8ToAnsi(std::string_view(text, PQgetlength(result_, row, column))));
  }
}

PgRow PgResult::ReadRow(int row) const {
  PgRow r;
  int n = Columns();
  r.reserve(n);
  for (int c = 0; c < n; ++c) r.push_back(Value(row, c));
  return r;
}

int64_t PgResult::Affected() const {
  // libpq gives an empty string for a command that reports no row count; that becomes 0.
  const char* n = result_ ? PQcmdTuples(result_) : "";
  return *n ? std::strtoll(n, nullptr, 10) : 0;
}

// Has to agree with PgResult::Value, which switches on the same OIDs. An oid or xid is an unsigned
// 32-bit number and so needs ftLargeint, and an unlisted type becomes ftString because Value hands
// it over as text.
TFieldType PgFieldType(unsigned typeOid) {
  switch (typeOid) {
    case kBool:
      return ftBoolean;
    case kInt2:
      return ftSmallint;
    case kInt4:
      return ftInteger;
    case kInt8:
    case kOid:
    case kXid:
      return ftLargeint;
    case kFloat4:
    case kFloat8:
      return ftFloat;
    case kNumeric:
      return ftBCD;
    case kBytea:
      return ftBlob;
    case kDate:
      return ftDate;
    case kTime:
    case kTimeTz:
      return ftTime;
    case kTimestamp:
    case kTimestampTz:
      return ftDateTime;
    case kBpchar:
      return ftFixedChar;
    case kJson:
    case kJsonb:
      return ftMemo;
    case kName:
    case kText:
    case kVarchar:
    default:
      return ftString;
  }
}

// ---- PgConnection ----

PgConnection::PgConnection(std::string conninfo, Options options)
    : conninfo_(std::move(conninfo)), safeName_(SafeConnInfo(conninfo_)), options_(options) {
  // safeName_ is initialised from conninfo_, so the class must declare conninfo_ first. If Connect
  // throws, the destructor does not run, which is why Connect frees the handle of a failed attempt
  // itself.
  Connect();
}

std::string PgConnection::Scrubbed(std::string message) const {
  for (const std::string& piece : SecretPieces(conninfo_)) {
    for (size_t at = message.find(piece); at != std::string::npos; at = message.find(piece, at)) {
      message.replace(at, piece.size(), "***");
    }
  }
  return message;
}

PgConnection::~PgConnection() {
  PQfinish(conn_);
}

bool PgConnection::Broken() const {
  return conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::Connect() {
  PQfinish(conn_);
  conn_ = nullptr;
  inTransaction_ = false;
  pending_ = false;
  if (IsConnectionString(conninfo_)) {
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo_.c_str(), &error);
    PQfreemem(error);  // it may quote the string, password and all
    if (!parsed) {
      throw PgError(
          Format(Tr("Cannot connect to database \"%s\": %s"), safeName_, ConnInfoFault(conninfo_)),
          PgError::Connect);
    }
    PQconninfoFree(parsed);
  }
  // Later entries win: the wait and UTF-8 are ours. A connect_timeout in the string counts
  // only when it is shorter: none may mean "wait for ever".
  int wait = options_.connectTimeoutSeconds > 0 ? options_.connectTimeoutSeconds
                                                : kDefaultConnectTimeout;
  {
    char* error = nullptr;
    if (PQconninfoOption* parsed = PQconninfoParse(conninfo_.c_str(), &error)) {
      for (PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (std::string(o->keyword) != "connect_timeout" || !o->val) continue;
        int given = 0;
        const char* end = o->val + std::strlen(o->val);
        if (std::from_chars(o->val, end, given).ptr == end && given > 0) wait = std::min(wait, given);
      }
      PQconninfoFree(parsed);
    }
    PQfreemem(error);
  }
  const std::string timeout = std::to_string(wait);
  const char* keys[] = {"dbname", "connect_timeout", "client_encoding",
                        "fallback_application_name", nullptr};
  const char* values[] = {conninfo_.c_str(), timeout.c_str(), "UTF8", "ombrix", nullptr};
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_) throw std::bad_alloc();
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = Scrubbed(FirstLine(PQerrorMessage(conn_)));
    PQfinish(conn_);
    conn_ = nullptr;
    throw PgError(
        Format(Tr("Cannot connect to database \"%s\": %s"), safeName_, Utf8ToAnsi(message)),
        PgError::Connect);
  }
  ++session_;
  // The server's notices are not for the user; the layer writes nothing to stderr.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // Every round trip waits with a deadline of its own, never in a blocking call.
  PQsetnonblocking(conn_, 1);
  std::vector<std::string> settings;
  if (options_.statementTimeoutMs > 0)
    settings.push_back("SET statement_timeout = " + std::to_string(options_.statementTimeoutMs));
  // The server looks for a client that went away while it runs a long statement, and
  // stops the work instead of finishing it for nobody.
  if (PQserverVersion(conn_) >= 140000)
    settings.push_back("SET client_connection_check_interval = 1000");
  for (const std::string& s : settings) PQclear(RoundTrip(s.c_str(), 0, nullptr, false));
}

void PgConnection::EnsureConnected() {
  if (!Broken()) return;
  if (inTransaction_) {
    inTransaction_ = false;
    String message = Tr("the connection to the database server was lost");
    if (EndUserTransaction()) message += NothingSaved();
    throw PgError(message, PgError::Lost);
  }
  Connect();
}

void PgConnection::Fail(pg_result* result, bool inCommit) {
  PgResult owned(result);
  std::string sqlState, message;
  if (result) {
    const char* s = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    if (s) sqlState = s;
    if (primary) message = primary;
    if (detail) message += std::string(" (") + detail + ")";
  }
  if (message.empty()) message = Scrubbed(FirstLine(PQerrorMessage(conn_)));
  message = Utf8ToAnsi(message);
  if (Broken() || LostState(sqlState)) {
    inTransaction_ = false;
    if (EndUserTransaction()) message += NothingSaved();
    // A session the server ended is of no further use: drop it, the next call reconnects.
    PQfinish(conn_);
    conn_ = nullptr;
    throw PgError(Format(Tr("the connection to the database server was lost (%s)"), message),
                  inCommit ? PgError::CommitUnknown : PgError::Lost, sqlState);
  }
  throw PgError(message, PgError::Server, sqlState);
}

PgResult PgConnection::Exec(const std::string& sql, const std::vector<TFieldValue>& params,
                            bool idempotent) {
  std::vector<std::string> texts;
  std::vector<const char*> values;
  texts.reserve(params.size());
  for (const TFieldValue& p : params) texts.push_back(ParamText(p));
  for (size_t i = 0; i < params.size(); ++i) {
    values.push_back(params[i].IsNull() ? nullptr : texts[i].c_str());
  }
  for (int attempt = 0;; ++attempt) {
    EnsureConnected();
    pg_result* r = RoundTrip(sql.c_str(), static_cast<int>(values.size()), values.data(), false);
    ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return PgResult(r);
    bool retry = attempt == 0 && idempotent && !inTransaction_ && Broken();
    if (!retry) Fail(r, false);
    PQclear(r);
  }
}

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool PgConnection::WaitSocket(bool forWrite, int64_t deadlineMs) {
  const int fd = PQsocket(conn_);
  if (fd < 0) return true;  // libpq reports the broken connection itself
  for (;;) {
    int timeout = -1;
    if (options_.responseTimeoutMs > 0) {
      const int64_t left = deadlineMs - NowMs();
      if (left <= 0) return false;
      timeout = static_cast<int>(std::min<int64_t>(left, 1 << 30));
    }
    pollfd p{fd, static_cast<short>(POLLIN | (forWrite ? POLLOUT : 0)), 0};
    const int rc = ::poll(&p, 1, timeout);
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return true;
  }
}

void PgConnection::GiveUp(bool inCommit) {
  inTransaction_ = false;
  EndUserTransaction();
  PQfinish(conn_);  // non-blocking: the goodbye is not waited for
  conn_ = nullptr;
  throw PgError(Format(Tr("the database server did not answer within %s ms, and the connection "
                          "to it was closed"),
                       std::to_string(options_.responseTimeoutMs)),
                inCommit ? PgError::CommitUnknown : PgError::TimedOut, "08006");
}

bool PgConnection::Flush(int64_t deadlineMs, bool inCommit) {
  for (int flushed; (flushed = PQflush(conn_)) != 0;) {
    if (flushed < 0) return false;
    if (!WaitSocket(true, deadlineMs)) GiveUp(inCommit);
    if (!PQconsumeInput(conn_)) return false;
  }
  return true;
}

pg_result* PgConnection::NextResult(int64_t deadlineMs, bool inCommit) {
  while (PQisBusy(conn_)) {
    if (!WaitSocket(false, deadlineMs)) GiveUp(inCommit);
    if (!PQconsumeInput(conn_)) break;
  }
  return PQgetResult(conn_);
}

void PgConnection::Drain(int64_t deadlineMs) {
  if (!pending_) return;
  pending_ = false;
  if (Broken()) return;
  // The results of every statement sent, up to the pipeline's end.
  for (;;) {
    pg_result* r = NextResult(deadlineMs, false);
    if (r == nullptr) {
      if (Broken()) return;
      continue;
    }
    const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (end || Broken()) break;
  }
  PQexitPipelineMode(conn_);
}

void PgConnection::SendWithoutWaiting(const std::vector<const char*>& statements) {
  const int64_t deadline = NowMs() + options_.responseTimeoutMs;
  Drain(deadline);
  if (Broken() || !PQenterPipelineMode(conn_)) return;
  pending_ = true;
  for (const char* sql : statements) {
    if (!PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) return;
  }
  if (PQpipelineSync(conn_)) Flush(deadline, false);
}

pg_result* PgConnection::RoundTrip(const char* sql, int count, const char* const* values,
                                   bool inCommit) {
  const int64_t deadline = NowMs() + options_.responseTimeoutMs;
  Drain(deadline);
  if (Broken()) return nullptr;
  if (!PQsendQueryParams(conn_, sql, count, nullptr, values, nullptr, nullptr, 0)) return nullptr;
  if (!Flush(deadline, inCommit)) return nullptr;
  pg_result* kept = nullptr;
  for (;;) {
    pg_result* r = NextResult(deadline, inCommit);
    if (r == nullptr) break;
    if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
      PQclear(r);
    } else {
      PQclear(kept);
      kept = r;
    }
    if (Broken()) break;
  }
  return kept;
}

std::vector<pg_result*> PgConnection::Pipeline(const std::vector<Statement>& statements,
                                               bool inCommit) {
  std::vector<pg_result*> results(statements.size(), nullptr);
  const int64_t deadline = NowMs() + options_.responseTimeoutMs;
  Drain(deadline);
  if (Broken() || !PQenterPipelineMode(conn_)) return results;
  bool sent = true;
  for (const Statement& s : statements) {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(s.params.size());
    for (const TFieldValue& p : s.params) texts.push_back(ParamText(p));
    for (size_t i = 0; i < s.params.size(); ++i) {
      values.push_back(s.params[i].IsNull() ? nullptr : texts[i].c_str());
    }
    if (!PQsendQueryParams(conn_, s.sql.c_str(), static_cast<int>(values.size()), nullptr,
                           values.data(), nullptr, nullptr, 0)) {
      sent = false;
      break;
    }
  }
  if (!sent || !PQpipelineSync(conn_) || !Flush(deadline, inCommit)) return results;
  try {
    // Each statement's results end with a null; the pipeline's with its sync.
    for (size_t i = 0; i < results.size() && !Broken();) {
      pg_result* r = NextResult(deadline, inCommit);
      if (r == nullptr) {
        ++i;
        continue;
      }
      if (results[i] && PQresultStatus(results[i]) == PGRES_FATAL_ERROR) {
        PQclear(r);
      } else {
        PQclear(results[i]);
        results[i] = r;
      }
    }
    if (Broken()) return results;
    for (pg_result* r; (r = NextResult(deadline, inCommit)) != nullptr;) {
      const bool end = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (end || Broken()) break;
    }
  } catch (...) {
    for (pg_result* r : results) PQclear(r);
    throw;
  }
  PQexitPipelineMode(conn_);
  return results;
}

pg_result* PgConnection::Settle(std::vector<pg_result*>& results, std::vector<PgResult>& owned,
                                bool& complete) {
  pg_result* failed = nullptr;
  complete = true;
  for (pg_result*& r : results) {
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      owned.emplace_back(r);
    } else {
      complete = false;
      if (!failed && r && status == PGRES_FATAL_ERROR) {
        failed = r;
      } else {
        PQclear(r);
      }
    }
    r = nullptr;
  }
  return failed;
}

std::vector<PgResult> PgConnection::ExecAll(const std::vector<Statement>& statements) {
  for (int attempt = 0;; ++attempt) {
    EnsureConnected();
    std::vector<pg_result*> results = Pipeline(statements, false);
    std::vector<PgResult> owned;
    bool complete = false;
    pg_result* failed = Settle(results, owned, complete);
    if (complete) return owned;
    if (attempt > 0 || inTransaction_ || !Broken()) Fail(failed, false);
    PQclear(failed);
  }
}

bool PgConnection::ReadOnlySession() {
  // transaction_read_only describes the current transaction, so inside a BEGIN READ ONLY the
  // answer is true as well.
  PgResult r = Exec("SELECT current_setting('transaction_read_only') = 'on' OR pg_is_in_recovery()");
  return r.Rows() == 1 && r.Text(0, 0) == "t";
}

std::string PgConnection::DatabaseName() {
  // Empty after Fail has dropped the session and until the next Exec reconnects.
  return conn_ ? Utf8ToAnsi(PQdb(conn_)) : std::string();
}

bool PgConnection::EndUserTransaction() {
  bool was = userTransaction_;
  userTransaction_ = false;
  return was;
}

// ---- the application's transaction ----

void PgConnection::StartTransaction() {
  if (userTransaction_) throw PgError(Tr("A transaction is already active"), PgError::Server);
  Exec("BEGIN");
  inTransaction_ = userTransaction_ = true;
}

void PgConnection::CommitTransaction() {
  if (!userTransaction_) throw PgError(Tr("No transaction is active"), PgError::Server);
  if (Broken()) EnsureConnected();  // reports the loss, and that nothing was saved
  pg_result* r = RoundTrip("COMMIT", 0, nullptr, true);
  if (r && PQresultStatus(r) == PGRES_COMMAND_OK) {
    PQclear(r);
    inTransaction_ = userTransaction_ = false;
    return;
  }
  Fail(r, true);
}

void PgConnection::RollbackTransaction() {
  if (!userTransaction_) throw PgError(Tr("No transaction is active"), PgError::Server);
  inTransaction_ = userTransaction_ = false;
  // A connection that broke took the transaction with it: nothing is left to undo.
  if (Broken()) return;
  try {
    PQclear(RoundTrip("ROLLBACK", 0, nullptr, false));
  } catch (const PgError&) {
    // The server did not answer: the connection is closed, which rolls back as well.
  }
}

// ---- Transaction ----

PgConnection::Transaction::Transaction(PgConnection& c, bool readOnly)
    : c_(c), nested_(c.userTransaction_) {
  if (nested_) {
    // Inside the application's transaction: a savepoint, so that a failed write undoes
    // only itself.
    if (readOnly) {
      throw PgError(Tr("A query cannot be opened or refreshed while its database is in a "
                       "transaction; Commit or Rollback first"),
                    PgError::Server);
    }
    c_.Exec("SAVEPOINT ombrix_write", {}, false);
    return;
  }
  c_.Exec(readOnly ? "BEGIN READ ONLY" : "BEGIN");
  c_.inTransaction_ = true;
}

PgConnection::Transaction::Transaction(PgConnection& c, WithFirstStatements)
    : c_(c), nested_(c.userTransaction_), begun_(false) {}

std::vector<PgResult> PgConnection::Transaction::Exec(const std::vector<Statement>& statements) {
  std::vector<Statement> batch;
  if (!begun_) {
    c_.EnsureConnected();
    batch.push_back({nested_ ? "SAVEPOINT ombrix_write" : "BEGIN", {}});
  }
  batch.insert(batch.end(), statements.begin(), statements.end());
  if (!begun_) {
    begun_ = true;
    // From here on a break means the server ends the transaction: nothing was committed.
    if (!nested_) c_.inTransaction_ = true;
  }
  std::vector<pg_result*> results = c_.Pipeline(batch, false);
  const auto failedAtOnce = [&] {
    const ExecStatusType first = results[0] ? PQresultStatus(results[0]) : PGRES_FATAL_ERROR;
    return first != PGRES_COMMAND_OK && c_.Broken();
  };
  if (batch.size() > statements.size() && !nested_ && failedAtOnce()) {
    // The session was gone before the BEGIN reached it (the server ended it, or went away
    // meanwhile): nothing ran. Once more on a new one.
    for (pg_result* r : results) PQclear(r);
    c_.inTransaction_ = false;
    c_.EnsureConnected();
    c_.inTransaction_ = true;
    results = c_.Pipeline(batch, false);
  }
  std::vector<PgResult> owned;
  bool complete = false;
  pg_result* failed = Settle(results, owned, complete);
  if (!complete) c_.Fail(failed, false);
  if (batch.size() > statements.size()) owned.erase(owned.begin());
  return owned;
}

PgConnection::Transaction::~Transaction() {
  if (!begun_) return;
  if (nested_) {
    if (!done_ && c_.userTransaction_ && !c_.Broken()) {
      try {
        c_.SendWithoutWaiting(
            {"ROLLBACK TO SAVEPOINT ombrix_write", "RELEASE SAVEPOINT ombrix_write"});
      } catch (const PgError&) {
        // The server did not take it in time: the connection is closed, and the
        // transaction with it.
      }
    }
    return;
  }
  if (done_ || !c_.inTransaction_) return;
  c_.inTransaction_ = false;
  if (c_.Broken()) return;
  try {
    // A connection that breaks before the server has it rolls back as well.
    c_.SendWithoutWaiting({"ROLLBACK"});
  } catch (const PgError&) {
    // The server did not take it in time: the connection is closed, which rolls back.
  }
}

void PgConnection::Transaction::Commit() {
  done_ = true;
  if (nested_) {
    c_.Exec("RELEASE SAVEPOINT ombrix_write", {}, false);
    return;
  }
  if (c_.Broken()) c_.Fail(nullptr, true);
  pg_result* r = c_.RoundTrip("COMMIT", 0, nullptr, true);
  c_.inTransaction_ = false;
  if (r && PQresultStatus(r) == PGRES_COMMAND_OK) {
    PQclear(r);
    return;
  }
  c_.inTransaction_ = true;  // so that Fail reports the break as one inside the commit
  c_.Fail(r, true);
}

}  // namespace vcl::db
