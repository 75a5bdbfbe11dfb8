#include "vcl/db/PgQuery.h"

#include <cctype>

#include "vcl/db/PgConnection.h"
#include "vcl/db/PgCursor.h"
#include "vcl/db/PgDatabase.h"

namespace vcl {

namespace db {

namespace {

bool IsNameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The end of the quoted, commented or dollar-quoted stretch that starts at `i`, or `i` when
// none starts there.
size_t SkipLiteral(const std::string& s, size_t i) {
  size_t n = s.size();
  char c = s[i];
  if (c == '\'' || c == '"') {
    // Backslashes escape only in E'...' strings: in E'it\'s' the quote after the backslash does
    // not end the text.
    bool escapes = c == '\'' && i > 0 && (s[i - 1] == 'E' || s[i - 1] == 'e');
    for (size_t j = i + 1; j < n; ++j) {
      if (escapes && s[j] == '\\') {
        ++j;
      } else if (s[j] == c) {
        if (j + 1 < n && s[j + 1] == c) {
          ++j;
        } else {
          return j + 1;
        }
      }
    }
    return n;
  }
  if (c == '-' && i + 1 < n && s[i + 1] == '-') {
    size_t e = s.find('\n', i);
    return e == std::string::npos ? n : e + 1;
  }
  if (c == '/' && i + 1 < n && s[i + 1] == '*') {
    int depth = 0;
    for (size_t j = i; j + 1 < n; ++j) {
      if (s[j] == '/' && s[j + 1] == '*') {
        ++depth;
        ++j;
      } else if (s[j] == '*' && s[j + 1] == '/') {
        ++j;
        if (--depth == 0) return j + 1;
      }
    }
    return n;
  }
  // A dollar sign inside a name, as in a$b$c, opens no quote; nor does $1, since a tag cannot
  // begin with a digit.
  if (c == '$' && (i == 0 || !IsNameChar(s[i - 1]))) {
    size_t j = i + 1;
    while (j < n && IsNameChar(s[j]) && !std::isdigit(static_cast<unsigned char>(s[i + 1]))) ++j;
    if (j < n && s[j] == '$') {
      std::string tag = s.substr(i, j - i + 1);
      size_t e = s.find(tag, j + 1);
      return e == std::string::npos ? n : e + tag.size();
    }
  }
  return i;
}

}  // namespace

std::string NumberNamedParameters(const std::string& sql, std::vector<std::string>& names) {
  std::string out;
  size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    size_t end = SkipLiteral(sql, i);
    if (end > i) {
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    // Taken as a pair; otherwise the second colon of x::int would start a parameter named int.
    if (sql[i] == ':' && i + 1 < n && sql[i + 1] == ':') {
      out += "::";
      i += 2;
      continue;
    }
    if (sql[i] == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      std::string name = sql.substr(i + 1, j - i - 1);
      // A repeated name keeps its first number: :a, :b, :a becomes $1, $2, $1.
      size_t k = 0;
      while (k < names.size() && names[k] != name) ++k;
      if (k == names.size()) names.push_back(name);
      out.append("$").append(std::to_string(k + 1));
      i = j;
      continue;
    }
    out += sql[i++];
  }
  return out;
}

std::string FunctionActingOutside(const std::string& sql) {
  static const char* const kOutside[] = {
      "lo_import",           "lo_export",           "pg_file_write",
      "pg_file_rename",      "pg_file_unlink",      "pg_file_sync",
      "pg_read_file",        "pg_read_binary_file", "pg_ls_dir",
      "pg_stat_file",        "pg_terminate_backend", "pg_cancel_backend",
      "pg_reload_conf",      "pg_rotate_logfile",   "pg_promote",
      "pg_switch_wal",       "pg_create_restore_point", "pg_backup_start",
      "pg_backup_stop",      "pg_start_backup",     "pg_stop_backup",
      "pg_notify",           "set_config",          "dblink",
      "dblink_exec",         "dblink_connect",      "dblink_connect_u",
      "dblink_send_query",   "dblink_open",         "pg_logical_emit_message",
  };
  auto outside = [](const std::string& name) {
    if (name.rfind("pg_advisory_", 0) == 0) return true;  // session locks outlive it
    for (const char* f : kOutside)
      if (name == f) return true;
    return false;
  };
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    if (sql[i] == '"') {
      // A quoted name: as written, its doubled quotes single.
      const size_t end = SkipLiteral(sql, i);
      std::string name;
      for (size_t j = i + 1; j + 1 < end; ++j) {
        name += sql[j];
        if (sql[j] == '"') ++j;
      }
      const bool escaped = i >= 2 && sql[i - 1] == '&' && (sql[i - 2] == 'U' || sql[i - 2] == 'u');
      if (escaped && name.find('\\') != std::string::npos) return "U&\"" + name + "\"";
      if (outside(name)) return name;
      i = end;
      continue;
    }
    const size_t end = SkipLiteral(sql, i);
    if (end > i) {
      i = end;
      continue;
    }
    if (IsNameStart(sql[i]) && (i == 0 || (!IsNameChar(sql[i - 1]) && sql[i - 1] != '$'))) {
      size_t j = i;
      std::string name;
      while (j < n && (IsNameChar(sql[j]) || sql[j] == '$')) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[j])));
        ++j;
      }
      if (outside(name)) return name;
      i = j;
      continue;
    }
    ++i;
  }
  return "";
}

}  // namespace db

TPgQuery::TPgQuery(TComponent* AOwner) : TQueryDataSet(AOwner) {}

TPgQuery::~TPgQuery() = default;

void TPgQuery::OpenCursor() {
  String text = SQL()->Text();
  if (Trim(text).empty()) DatabaseError("No SQL statement available", this);
  std::vector<std::string> names;
  std::string sql = db::NumberNamedParameters(AnsiToUtf8(text), names);
  std::vector<TFieldValue> params(names.size());
  for (const auto& [name, value] : Params()) {
    String bare = !name.empty() && (name[0] == ':' || name[0] == '$') ? name.substr(1) : name;
    size_t index = 0;
    while (index < names.size() && names[index] != AnsiToUtf8(bare)) ++index;
    if (index == names.size()) {
      Int64 position;
      if (!names.empty() || !TryStrToInt64(bare, position) || position < 1 || position > 65535) {
        DatabaseError("Parameter '" + name + "' not found", this);
      }
      index = static_cast<size_t>(position - 1);
      if (params.size() <= index) params.resize(index + 1);
    }
    params[index] = value;
  }
  if (const std::string f = db::FunctionActingOutside(sql); !f.empty()) {
    DatabaseError("The query calls " + Utf8ToAnsi(f) +
                      ", which acts outside the transaction; a query may only read",
                  this);
  }
  Guard([&] {
    auto cursor = std::make_unique<db::PgQueryCursor>(FConnection, sql, params, Limits().MaxRows);
    std::vector<TFieldDef> defs;
    for (const auto& c : cursor->Columns()) {
      TFieldDef d;
      d.Name = c.label;
      d.DataType = db::PgFieldType(c.typeOid);
      defs.push_back(std::move(d));
    }
    DefineFields(defs);
    FCursor = std::move(cursor);
  });
}

VCL_PUBLISHED(TPgQuery, vcl::TPgDataSet) {
  p.Property("Active", &TPgQuery::Active, &TPgQuery::SetActive).Default(false);
  p.Property("ConnectTimeout", &TPgQuery::ConnectTimeout, &TPgQuery::SetConnectTimeout)
      .Default(10);
  p.Property("Database", &TPgQuery::Database, &TPgQuery::SetDatabase);
  p.Property("DatabaseName", &TPgQuery::DatabaseName, &TPgQuery::SetDatabaseName);
  p.Property("SQL", &TPgQuery::SQL, &TPgQuery::SetSQL);
  p.Property("StatementTimeout", &TPgQuery::StatementTimeout, &TPgQuery::SetStatementTimeout)
      .Default(0);
  PublishDataSetEvents(p);
}

}  // namespace vcl
