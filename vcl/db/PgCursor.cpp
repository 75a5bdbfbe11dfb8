#include "vcl/db/PgCursor.h"
#include "vcl/core/Translation.h"

#include <algorithm>

#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"

namespace vcl::db {

// --- Describing a table -------------------------------------------------------------------------

String PgSource::DisplayName() const {
  return Utf8ToAnsi(schema == "public" ? name : schema + "." + name);
}

namespace {

void ReadColumns(PgConnection& c, const std::string& oid, PgSource& s, std::vector<int>& attnums) {
  PgResult r = c.Exec(
      "SELECT a.attname, format_type(a.atttypid, NULL), a.atttypid, a.attnotnull, "
      "a.atthasdef OR a.attidentity <> '', "
      "a.attgenerated <> '' OR a.attidentity = 'a', a.attnum, "
      "CASE WHEN a.atttypid IN (1042, 1043) AND a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END "
      "FROM pg_attribute a "
      "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
      {TFieldValue::Text(oid)});
  for (int i = 0; i < r.Rows(); ++i) {
    PgColumn col;
    col.sqlName = r.Text(i, 0);
    col.label = Utf8ToAnsi(col.sqlName);
    col.typeName = r.Text(i, 1);
    col.typeOid = static_cast<unsigned>(std::stoul(r.Text(i, 2)));
    col.notNull = r.Text(i, 3) == "t";
    col.hasDefault = r.Text(i, 4) == "t";
    col.readOnly = r.Text(i, 5) == "t";
    attnums.push_back(std::stoi(r.Text(i, 6)));
    col.size = std::stoi(r.Text(i, 7));
    s.columns.push_back(std::move(col));
  }
}

}  // namespace

namespace {

bool IsIdentifierStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool IsIdentifierChar(unsigned char c) {
  return IsIdentifierStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// `name` read as SQL reads a table name: one or two parts separated by '.', each an
// unquoted identifier (folded to lower case as the server folds it: the ASCII letters
// only, in a UTF-8 database) or a quoted one (exact, "" for a quote). False when the name
// is no such thing; it is then taken as written.
bool ParseQualifiedName(const String& name, std::vector<String>& parts, bool& quoted) {
  parts.clear();
  quoted = false;
  size_t i = 0, n = name.size();
  while (i < n) {
    String part;
    if (name[i] == '"') {
      quoted = true;
      for (++i;; ++i) {
        if (i >= n) return false;
        if (name[i] == '"') {
          if (i + 1 < n && name[i + 1] == '"') {
            part += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          part += name[i];
        }
      }
      if (part.empty()) return false;
    } else {
      if (!IsIdentifierStart(static_cast<unsigned char>(name[i]))) return false;
      for (; i < n && IsIdentifierChar(static_cast<unsigned char>(name[i])); ++i) {
        char ch = name[i];
        part += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
      }
    }
    parts.push_back(part);
    if (i == n) break;
    if (name[i] != '.' || parts.size() == 2) return false;
    if (++i == n) return false;
  }
  return !parts.empty();
}

// A name as messages show it: a NUL spelt out.
String ShownName(const String& name) {
  String shown;
  for (char ch : name) {
    if (ch == '\0') {
      shown += "\\0";
    } else {
      shown += ch;
    }
  }
  return shown;
}

}  // namespace

PgSource DescribePgSource(PgConnection& c, const String& name) {
  if (name.find('\0') != String::npos) {
    throw PgError(Format(Tr("Table name \"%s\" holds a NUL character"), ShownName(name)),
                  PgError::Server, "42602");
  }
  String schema, rel = name;
  std::vector<String> parts;
  bool quoted = false;
  if (ParseQualifiedName(name, parts, quoted)) {
    rel = parts.back();
    if (parts.size() == 2) schema = parts.front();
  } else if (size_t dot = name.find('.'); dot != String::npos) {
    schema = name.substr(0, dot);
    rel = name.substr(dot + 1);
  }
  // The candidates: every table of the search path (or of the schema named) whose name
  // differs at most in the case of ASCII letters, in the search path's order.
  PgResult r = c.Exec(
      "SELECT c.oid, n.nspname, c.relname, c.relkind IN ('v', 'm'), "
      "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE'), "
      "has_table_privilege(c.oid, 'DELETE') "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND "
      "lower(c.relname::text COLLATE \"C\") = lower($2::text COLLATE \"C\") AND "
      "CASE WHEN $1 = '' THEN n.nspname = ANY (current_schemas(true)) "
      "ELSE lower(n.nspname::text COLLATE \"C\") = lower($1::text COLLATE \"C\") END "
      "ORDER BY n.nspname <> $1, array_position(current_schemas(true), n.nspname), n.nspname, "
      "c.relname",
      {TFieldValue::Text(schema), TFieldValue::Text(rel)});
  const std::string wantSchema = AnsiToUtf8(schema), wantRel = AnsiToUtf8(rel);
  int row = -1;
  // The name as the server's own rules read it...
  for (int i = 0; i < r.Rows() && row < 0; ++i) {
    if (r.Text(i, 2) == wantRel && (wantSchema.empty() || r.Text(i, 1) == wantSchema)) row = i;
  }
  // ... else (unless quoted) the one table whose name differs only in the case of ASCII
  // letters.
  if (row < 0 && !quoted && r.Rows() > 0) {
    std::string firstSchema = r.Text(0, 1);
    String names;
    int matches = 0;
    for (int i = 0; i < r.Rows(); ++i) {
      if (r.Text(i, 1) != firstSchema) break;
      ++matches;
      names += String(matches > 1 ? ", " : "") + "\"" + Utf8ToAnsi(r.Text(i, 2)) + "\"";
    }
    if (matches > 1) {
      throw PgError(Format(Tr("Table name \"%s\" matches more than one table (%s); quote the "
                              "name to choose one"),
                           name, names),
                    PgError::Server, "42P09");
    }
    row = 0;
  }
  if (row < 0) {
    throw PgError("Table \"" + name + "\" does not exist in database \"" + c.SafeName() + "\"",
                  PgError::Server, "42P01");
  }
  PgSource s;
  std::string oid = r.Text(row, 0);
  s.schema = r.Text(row, 1);
  s.name = r.Text(row, 2);
  s.isView = r.Text(row, 3) == "t";
  s.canInsert = !s.isView && r.Text(row, 4) == "t";
  s.canUpdate = !s.isView && r.Text(row, 5) == "t";
  s.canDelete = !s.isView && r.Text(row, 6) == "t";
  std::vector<int> attnums;
  ReadColumns(c, oid, s, attnums);
  PgResult pk = c.Exec(
      "SELECT k.attnum FROM pg_index i, unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, ord) "
      "WHERE i.indrelid = $1::oid AND i.indisprimary ORDER BY k.ord",
      {TFieldValue::Text(oid)});
  for (int i = 0; i < pk.Rows(); ++i) {
    auto it = std::find(attnums.begin(), attnums.end(), std::stoi(pk.Text(i, 0)));
    if (it != attnums.end()) s.primaryKey.push_back(static_cast<int>(it - attnums.begin()));
  }
  return s;
}

// --- PgTableCursor ------------------------------------------------------------------------------

PgTableCursor::PgTableCursor(std::shared_ptr<PgConnection> c, PgSource source,
                             const std::vector<String>& orderColumns)
    : FConnection(std::move(c)), FSource(std::move(source)) {
  const auto& cols = FSource.columns;
  FFrom = PgQuoteIdentifier(FSource.schema) + "." + PgQuoteIdentifier(FSource.name);
  for (size_t i = 0; i < cols.size(); ++i) {
    FSelectList += (i ? ", " : "") + PgQuoteIdentifier(cols[i].sqlName);
  }
  int extra = static_cast<int>(cols.size());
  if (!FSource.isView) {
    FSelectList += extra ? ", xmin" : "xmin";
    FVersionIndex = extra++;
  }
  std::vector<int> parts;
  std::vector<int> keyIndex;  // where each key part sits in a row
  for (const String& name : orderColumns) {
    auto it = std::find_if(cols.begin(), cols.end(),
                           [&](const PgColumn& col) { return SameText(col.label, name); });
    if (it == cols.end()) {
      throw PgError("Field '" + name + "' not found in table \"" + FSource.DisplayName() + "\"",
                    PgError::Server, "42703");
    }
    int index = static_cast<int>(it - cols.begin());
    if (std::find(parts.begin(), parts.end(), index) == parts.end()) parts.push_back(index);
  }
  for (int index : parts) {
    FKeyExprs.push_back(PgQuoteIdentifier(cols[index].sqlName));
    FKeyTypes.push_back(cols[index].typeName);
    keyIndex.push_back(index);
    FKeyNullable.push_back(!cols[index].notNull);
  }
  for (int index : FSource.primaryKey) {
    auto it = std::find(keyIndex.begin(), keyIndex.end(), index);
    if (it == keyIndex.end()) {
      FKeyExprs.push_back(PgQuoteIdentifier(cols[index].sqlName));
      FKeyTypes.push_back(cols[index].typeName);
      keyIndex.push_back(index);
      FKeyNullable.push_back(false);
      it = keyIndex.end() - 1;
    }
    FIdentity.push_back(static_cast<int>(it - keyIndex.begin()));
  }
  if (FIdentity.empty() && !FSource.isView) {
    // Without a primary key the row is found by its address, which an update changes.
    FSelectList += ", ctid";
    FByAddress = true;
    FKeyExprs.push_back("ctid");
    FKeyTypes.push_back("tid");
    keyIndex.push_back(extra++);
    FKeyNullable.push_back(false);
    FIdentity.push_back(static_cast<int>(FKeyExprs.size()) - 1);
  }
  if (FKeyExprs.empty()) {
    throw PgError("View \"" + FSource.DisplayName() +
                      "\" has no key to order its rows by; name its key in IndexFieldNames",
                  PgError::Server);
  }
  if (FSource.isView) FVersionIndex = -1;
  for (size_t i = 0; i < FKeyExprs.size(); ++i) {
    FOrderAsc += (i ? ", " : "") + FKeyExprs[i];
    FOrderDesc += (i ? ", " : "") + FKeyExprs[i] + " DESC";
  }
  FReturning = " RETURNING " + FSelectList;
  FRows.SetKeyIndex(std::move(keyIndex));
}

// --- Large values -------------------------------------------------------------------------------

namespace {
// The types whose values may be large and whose size octet_length tells without reading them.
bool SizedWithoutReading(unsigned typeOid) {
  return typeOid == 25 || typeOid == 1043 || typeOid == 1042 || typeOid == 17;
}
}  // namespace

void PgTableCursor::DeferLargeValues(int64_t largeValueSize, int64_t maxBytes) {
  const auto& cols = FSource.columns;
  FMaxValueBytes = maxBytes;
  FMarkerOf.assign(cols.size(), -1);
  if (FIdentity.empty()) return;
  const std::string big = std::to_string(largeValueSize);
  const std::vector<int>& key = FRows.KeyIndex();
  int marker = static_cast<int>(cols.size()) + (FVersionIndex >= 0 ? 1 : 0) + (FByAddress ? 1 : 0);
  std::string list, markers;
  for (size_t i = 0; i < cols.size(); ++i) {
    const std::string q = PgQuoteIdentifier(cols[i].sqlName);
    const bool lazy = SizedWithoutReading(cols[i].typeOid) &&
                      std::find(key.begin(), key.end(), static_cast<int>(i)) == key.end();
    if (i) list += ", ";
    if (!lazy) {
      list += q;
      continue;
    }
    list.append("CASE WHEN octet_length(").append(q).append(") > ").append(big);
    list.append(" THEN NULL ELSE ").append(q).append(" END");
    markers.append(", CASE WHEN octet_length(").append(q).append(") > ").append(big);
    markers.append(" THEN octet_length(").append(q).append(") END");
    FMarkerOf[i] = marker++;
  }
  if (markers.empty()) return;
  if (FVersionIndex >= 0) list += ", xmin";
  if (FByAddress) list += ", ctid";
  FSelectList = list + markers;
  FReturning = " RETURNING " + FSelectList;
}

TFieldValue PgTableCursor::FieldValue(const PgRow& row, int column) const {
  const int marker = column < static_cast<int>(FMarkerOf.size()) ? FMarkerOf[column] : -1;
  if (marker >= 0 && marker < static_cast<int>(row.size()) && !row[marker].IsNull()) {
    const bool bytes = FSource.columns[column].typeOid == 17;
    return TFieldValue::Deferred(bytes ? TFieldValue::vkBlob : TFieldValue::vkString,
                                 row[marker].AsInt64());
  }
  return row[column];
}

TFieldValue PgTableCursor::LoadValue(int column, int64_t maxBytes) {
  if (!HasRow()) throw PgError(Tr("No current record"), PgError::Server);
  return LoadFrom(Current(), column, maxBytes);
}

TFieldValue PgTableCursor::LoadFrom(const PgRow& row, int column, int64_t maxBytes) {
  TFieldValue v = FieldValue(row, column);
  if (!v.IsDeferred()) return v;
  // The value as it is now, unless it has grown past the bound since.
  const std::string q = PgQuoteIdentifier(FSource.columns[column].sqlName);
  Condition same = SameRow(row);
  std::string value = q;
  if (maxBytes > 0) {
    value = "CASE WHEN octet_length(" + q + ") > " + std::to_string(maxBytes) + " THEN NULL ELSE " +
            q + " END";
  }
  PgResult r = FConnection->Exec(
      "SELECT octet_length(" + q + "), " + value + " FROM " + FFrom + " WHERE " + same.sql,
      same.params);
  if (r.Rows() == 0) throw PgConflict(Tr("Record deleted by another user"), true);
  if (!r.IsNull(0, 0) && maxBytes > 0) {
    const int64_t size = std::stoll(r.Text(0, 0));
    if (size > maxBytes) return TFieldValue::Deferred(v.ValueKind(), size);
  }
  return r.Value(0, 1);
}

// --- SQL ----------------------------------------------------------------------------------------

std::string PgTableCursor::Param(Condition& c, const TFieldValue& v, int part) const {
  // Pushed before numbering, so the size already counts this value: with base 0 the first
  // parameter is $1, with base 3 it is $4.
  c.params.push_back(v);
  // Built by appending: concatenation chains trip a false -Wrestrict warning of GCC 12.
  std::string p = "$";
  p.append(std::to_string(c.base + c.params.size())).append("::").append(FKeyTypes[part]);
  return p;
}

// Rows after (or before) `key` in key order. ORDER BY puts NULL after every value; a key
// without nullable parts compares as one row value, which the key's index answers directly.
PgTableCursor::Condition PgTableCursor::Compare(const PgRow& key, bool after,
                                                bool inclusive) const {
  Condition c;
  int n = static_cast<int>(FKeyExprs.size());
  bool nullable = std::any_of(FKeyNullable.begin(), FKeyNullable.end(), [](bool b) { return b; });
  std::string op = after ? (inclusive ? " >= " : " > ") : " < ";
  if (!nullable) {
    std::string lhs, rhs;
    for (int i = 0; i < n; ++i) {
      lhs += (i ? ", " : "") + FKeyExprs[i];
      rhs += (i ? ", " : "") + Param(c, key[i], i);
    }
    c.sql = n == 1 ? lhs + op + rhs : "(" + lhs + ")" + op + "(" + rhs + ")";
    return c;
  }
  // Whether part i alone puts a row beyond the key. Nothing follows a NULL, and every non-null
  // value precedes it. A NULL column fails the plain less-than test, which is right because it
  // sorts last.
  auto strict = [&](int i) -> std::string {
    const std::string& k = FKeyExprs[i];
    if (key[i].IsNull()) return after ? "FALSE" : k + " IS NOT NULL";
    std::string p = Param(c, key[i], i);
    if (!after) return k + " < " + p;
    return FKeyNullable[i] ? "(" + k + " > " + p + " OR " + k + " IS NULL)" : k + " > " + p;
  };
  auto equal = [&](int i) -> std::string {
    if (key[i].IsNull()) return FKeyExprs[i] + " IS NULL";
    return FKeyExprs[i] + " = " + Param(c, key[i], i);
  };
  // Built from the last part outwards: an earlier part decides, and on a tie the rest does. For
  // key (5, 7) on a nullable a and a non-null id, going forward, it gives ((a > $2 OR a IS NULL)
  // OR (a = $3 AND id > $1)), casts left out, with the values 7, 5, 5. Inclusive matters in the
  // innermost term alone, where all earlier parts are equal.
  std::string expr = strict(n - 1);
  if (inclusive) expr = "(" + expr + " OR " + equal(n - 1) + ")";
  for (int i = n - 2; i >= 0; --i) {
    std::string s = strict(i);
    std::string e = equal(i);
    expr = "(" + s + " OR (" + e + " AND " + expr + "))";
  }
  c.sql = expr;
  return c;
}

// Takes a full row, unlike Compare, which takes a key; the key index leads from the part to its
// column. base is the number of parameters the statement already uses. With an empty FIdentity, as
// for a view, the sql stays empty.
PgTableCursor::Condition PgTableCursor::SameRow(const PgRow& row, size_t base) const {
  Condition c;
  c.base = base;
  for (int part : FIdentity) {
    if (!c.sql.empty()) c.sql += " AND ";
    c.sql += FKeyExprs[part] + " = " + Param(c, row[FRows.KeyIndex()[part]], part);
  }
  return c;
}

PgConnection::Statement PgTableCursor::FetchStatement(const Condition* where, bool descending,
                                                      int limit, int64_t offset) const {
  std::string sql = "SELECT " + FSelectList + " FROM " + FFrom;
  if (where) sql += " WHERE " + where->sql;
  sql += " ORDER BY " + (descending ? FOrderDesc : FOrderAsc) + " LIMIT " + std::to_string(limit);
  if (offset > 0) sql += " OFFSET " + std::to_string(offset);
  return {std::move(sql), where ? where->params : std::vector<TFieldValue>{}};
}

namespace {

std::vector<PgRow> RowsOf(const PgResult& r) {
  std::vector<PgRow> rows;
  rows.reserve(r.Rows());
  for (int i = 0; i < r.Rows(); ++i) rows.push_back(r.ReadRow(i));
  return rows;
}

}  // namespace

std::vector<PgRow> PgTableCursor::Fetch(const Condition* where, bool descending, int limit,
                                        int64_t offset) {
  PgConnection::Statement s = FetchStatement(where, descending, limit, offset);
  return RowsOf(FConnection->Exec(s.sql, s.params));
}

// --- Fetching and counting ----------------------------------------------------------------------

std::vector<PgRow> PgTableCursor::FetchFirst(int limit) {
  return Fetch(nullptr, false, limit);
}

std::vector<PgRow> PgTableCursor::FetchLast(int limit) {
  return Fetch(nullptr, true, limit);
}

std::vector<PgRow> PgTableCursor::FetchAfter(const PgRow& key, int limit, bool inclusive) {
  Condition after = Compare(key, true, inclusive);
  return Fetch(&after, false, limit);
}

std::vector<PgRow> PgTableCursor::FetchBefore(const PgRow& key, int limit) {
  Condition before = Compare(key, false, false);
  return Fetch(&before, true, limit);
}

void PgTableCursor::FetchAround(const PgRow& key, int limit, std::vector<PgRow>& after,
                                std::vector<PgRow>& before) {
  Condition from = Compare(key, true, true);
  Condition below = Compare(key, false, false);
  std::vector<PgResult> r = FConnection->ExecAll(
      {FetchStatement(&from, false, limit), FetchStatement(&below, true, limit)});
  after = RowsOf(r[0]);
  before = RowsOf(r[1]);
}

std::vector<PgRow> PgTableCursor::FetchSame(const PgRow& row) {
  if (FIdentity.empty()) {
    // A view: its key is all that tells its rows apart.
    PgRow key = FRows.KeyOf(row);
    Condition at = Compare(key, true, true);
    std::vector<PgRow> rows = Fetch(&at, false, 1);
    if (!rows.empty() && !(FRows.KeyOf(rows.front()) == key)) rows.clear();
    return rows;
  }
  Condition same = SameRow(row);
  return Fetch(&same, false, 1);
}

std::vector<PgRow> PgTableCursor::FetchAt(const PgRow& key, int64_t distance) {
  Condition beyond = Compare(key, distance > 0, false);
  return Fetch(&beyond, distance < 0, 1, (distance > 0 ? distance : -distance) - 1);
}

int64_t PgTableCursor::CountAfter(const PgRow& key) {
  Condition after = Compare(key, true, false);
  return std::stoll(
      FConnection->Exec("SELECT count(*) FROM " + FFrom + " WHERE " + after.sql, after.params)
          .Text(0, 0));
}

// --- Searching ----------------------------------------------------------------------------------

PgTableCursor::Condition PgTableCursor::Search(const SearchTerms& terms) const {
  Condition c;
  for (size_t i = 0; i < terms.fields.size(); ++i) {
    const PgColumn& col = FSource.columns.at(terms.fields[i]);
    const TFieldValue& v = terms.values.at(i);
    std::string column = PgQuoteIdentifier(col.sqlName), term;
    if (v.IsNull()) {
      term = column + " IS NULL";
    } else {
      c.params.push_back(v);
      std::string p = "$";
      p.append(std::to_string(c.params.size()));
      TFieldType type = PgFieldType(col.typeOid);
      bool text = type == ftString || type == ftFixedChar || type == ftMemo;
      if (text && (terms.caseInsensitive || terms.partialKey)) {
        std::string l = column + "::text", r = p + "::text";
        if (terms.caseInsensitive) {
          l = "lower(" + l + ")";
          r = "lower(" + r + ")";
        }
        term = terms.partialKey ? "starts_with(" + l + ", " + r + ")" : l + " = " + r;
      } else {
        term = column + " = " + p + "::" + col.typeName;
      }
    }
    c.sql += (c.sql.empty() ? "" : " AND ") + term;
  }
  if (c.sql.empty()) c.sql = "TRUE";
  return c;
}

bool PgTableCursor::Locate(const SearchTerms& terms) {
  Condition where = Search(terms);
  std::vector<PgRow> rows = Fetch(&where, false, 1);
  if (rows.empty()) return false;
  FRows.Found(std::move(rows.front()));
  return true;
}

bool PgTableCursor::Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
                           std::vector<TFieldValue>& result) {
  Condition where = Search(terms);
  std::vector<PgRow> rows = Fetch(&where, false, 1);
  if (rows.empty()) return false;
  result.clear();
  for (int f : resultFields) result.push_back(LoadFrom(rows.front(), f, FMaxValueBytes));
  return true;
}

int64_t PgTableCursor::CountAll() {
  return std::stoll(FConnection->Exec("SELECT count(*) FROM " + FFrom).Text(0, 0));
}

int64_t PgTableCursor::CountBefore(const PgRow& key) {
  // Strictly before, so the count is the row's 0-based offset: 0 for the first row.
  Condition before = Compare(key, false, false);
  return std::stoll(
      FConnection->Exec("SELECT count(*) FROM " + FFrom + " WHERE " + before.sql, before.params)
          .Text(0, 0));
}

}  // namespace vcl::db
