#include "vcl/db/PgCursor.h"

#include <algorithm>

namespace vcl::db {

// ---- describing a table ----

String PgSource::DisplayName() const {
  return Utf8ToAnsi(schema == "public" ? name : schema + "." + name);
}

namespace {

void ReadColumns(PgConnection& c, const std::string& oid, PgSource& s, std::vector<int>& attnums) {
  PgResult r = c.Exec(
      "SELECT a.attname, format_type(a.atttypid, NULL), a.atttypid, a.attnotnull, "
      "a.atthasdef OR a.attidentity <> '', "
      "a.attgenerated <> '' OR a.attidentity = 'a', a.attnum FROM pg_attribute a "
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
    s.columns.push_back(std::move(col));
  }
}

}  // namespace

PgSource DescribePgSource(PgConnection& c, const String& name) {
  String schema, rel = name;
  size_t dot = name.find('.');
  if (dot != String::npos) {
    schema = name.substr(0, dot);
    rel = name.substr(dot + 1);
  }
  PgResult r = c.Exec(
      "SELECT c.oid, n.nspname, c.relname, c.relkind IN ('v', 'm'), "
      "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE'), "
      "has_table_privilege(c.oid, 'DELETE') "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND lower(c.relname) = lower($2) AND "
      "CASE WHEN $1 = '' THEN n.nspname = ANY (current_schemas(true)) "
      "ELSE lower(n.nspname) = lower($1) END "
      "ORDER BY c.relname = $2 DESC, n.nspname = $1 DESC, "
      "array_position(current_schemas(true), n.nspname) LIMIT 1",
      {TFieldValue::Text(schema), TFieldValue::Text(rel)});
  if (r.Rows() == 0) {
    throw PgError("Table \"" + name + "\" does not exist in database \"" + c.SafeName() + "\"",
                  PgError::Server, "42P01");
  }
  PgSource s;
  std::string oid = r.Text(0, 0);
  s.schema = r.Text(0, 1);
  s.name = r.Text(0, 2);
  s.isView = r.Text(0, 3) == "t";
  s.canInsert = !s.isView && r.Text(0, 4) == "t";
  s.canUpdate = !s.isView && r.Text(0, 5) == "t";
  s.canDelete = !s.isView && r.Text(0, 6) == "t";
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

// ---- PgCursor ----

size_t PgCursor::TrimFront() {
  size_t dropped = 0;
  while (window_.size() > 3 * kFetch && pos_ >= kFetch) {
    window_.pop_front();
    --pos_;
    ++dropped;
  }
  return dropped;
}

void PgCursor::TrimBack() {
  while (window_.size() > 3 * kFetch && window_.size() - pos_ > kFetch) window_.pop_back();
}

// ---- PgTableCursor ----

PgTableCursor::PgTableCursor(std::shared_ptr<PgConnection> c, PgSource source,
                             const std::vector<String>& orderColumns)
    : c_(std::move(c)), source_(std::move(source)) {
  const auto& cols = source_.columns;
  from_ = PgQuoteIdentifier(source_.schema) + "." + PgQuoteIdentifier(source_.name);
  for (size_t i = 0; i < cols.size(); ++i) {
    selectList_ += (i ? ", " : "") + PgQuoteIdentifier(cols[i].sqlName);
  }
  int extra = static_cast<int>(cols.size());
  if (!source_.isView) {
    selectList_ += extra ? ", xmin" : "xmin";
    versionIndex_ = extra++;
  }
  std::vector<int> parts;
  for (const String& name : orderColumns) {
    auto it = std::find_if(cols.begin(), cols.end(),
                           [&](const PgColumn& col) { return SameText(col.label, name); });
    if (it == cols.end()) {
      throw PgError("Field '" + name + "' not found in table \"" + source_.DisplayName() + "\"",
                    PgError::Server, "42703");
    }
    int index = static_cast<int>(it - cols.begin());
    if (std::find(parts.begin(), parts.end(), index) == parts.end()) parts.push_back(index);
  }
  for (int index : parts) {
    keyExprs_.push_back(PgQuoteIdentifier(cols[index].sqlName));
    keyTypes_.push_back(cols[index].typeName);
    keyIndex_.push_back(index);
    keyNullable_.push_back(!cols[index].notNull);
  }
  for (int index : source_.primaryKey) {
    auto it = std::find(keyIndex_.begin(), keyIndex_.end(), index);
    if (it == keyIndex_.end()) {
      keyExprs_.push_back(PgQuoteIdentifier(cols[index].sqlName));
      keyTypes_.push_back(cols[index].typeName);
      keyIndex_.push_back(index);
      keyNullable_.push_back(false);
      it = keyIndex_.end() - 1;
    }
    identity_.push_back(static_cast<int>(it - keyIndex_.begin()));
  }
  if (identity_.empty() && !source_.isView) {
    // Without a primary key the row is found by its address, which an update changes.
    selectList_ += ", ctid";
    keyExprs_.push_back("ctid");
    keyTypes_.push_back("tid");
    keyIndex_.push_back(extra++);
    keyNullable_.push_back(false);
    identity_.push_back(static_cast<int>(keyExprs_.size()) - 1);
  }
  if (keyExprs_.empty()) {
    throw PgError("View \"" + source_.DisplayName() +
                      "\" has no key to order its rows by; name its key in IndexFieldNames",
                  PgError::Server);
  }
  if (source_.isView) versionIndex_ = -1;
  for (size_t i = 0; i < keyExprs_.size(); ++i) {
    orderAsc_ += (i ? ", " : "") + keyExprs_[i];
    orderDesc_ += (i ? ", " : "") + keyExprs_[i] + " DESC";
  }
  returning_ = " RETURNING " + selectList_;
}

// ---- SQL ----

std::string PgTableCursor::Param(Condition& c, const TFieldValue& v, int part) const {
  c.params.push_back(v);
  // Built by appending: concatenation chains trip a false -Wrestrict warning of GCC 12.
  std::string p = "$";
  p.append(std::to_string(c.base + c.params.size())).append("::").append(keyTypes_[part]);
  return p;
}

// Rows after (or before) `key` in key order. ORDER BY puts NULL after every value; a key
// without nullable parts compares as one row value, which the key's index answers directly.
PgTableCursor::Condition PgTableCursor::Compare(const PgRow& key, bool after,
                                                bool inclusive) const {
  Condition c;
  int n = static_cast<int>(keyExprs_.size());
  bool nullable = std::any_of(keyNullable_.begin(), keyNullable_.end(), [](bool b) { return b; });
  std::string op = after ? (inclusive ? " >= " : " > ") : " < ";
  if (!nullable) {
    std::string lhs, rhs;
    for (int i = 0; i < n; ++i) {
      lhs += (i ? ", " : "") + keyExprs_[i];
      rhs += (i ? ", " : "") + Param(c, key[i], i);
    }
    c.sql = n == 1 ? lhs + op + rhs : "(" + lhs + ")" + op + "(" + rhs + ")";
    return c;
  }
  auto strict = [&](int i) -> std::string {
    const std::string& k = keyExprs_[i];
    if (key[i].IsNull()) return after ? "FALSE" : k + " IS NOT NULL";
    std::string p = Param(c, key[i], i);
    if (!after) return k + " < " + p;
    return keyNullable_[i] ? "(" + k + " > " + p + " OR " + k + " IS NULL)" : k + " > " + p;
  };
  auto equal = [&](int i) -> std::string {
    if (key[i].IsNull()) return keyExprs_[i] + " IS NULL";
    return keyExprs_[i] + " = " + Param(c, key[i], i);
  };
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

PgTableCursor::Condition PgTableCursor::SameRow(const PgRow& row, size_t base) const {
  Condition c;
  c.base = base;
  for (int part : identity_) {
    if (!c.sql.empty()) c.sql += " AND ";
    c.sql += keyExprs_[part] + " = " + Param(c, row[keyIndex_[part]], part);
  }
  return c;
}

std::vector<PgRow> PgTableCursor::Fetch(const Condition* where, bool descending, int limit) {
  std::string sql = "SELECT " + selectList_ + " FROM " + from_;
  if (where) sql += " WHERE " + where->sql;
  sql += " ORDER BY " + (descending ? orderDesc_ : orderAsc_) + " LIMIT " + std::to_string(limit);
  PgResult r = c_->Exec(sql, where ? where->params : std::vector<TFieldValue>{});
  std::vector<PgRow> rows;
  rows.reserve(r.Rows());
  for (int i = 0; i < r.Rows(); ++i) rows.push_back(r.ReadRow(i));
  return rows;
}

PgRow PgTableCursor::KeyOf(const PgRow& row) const {
  PgRow key;
  key.reserve(keyIndex_.size());
  for (int i : keyIndex_) key.push_back(row[i]);
  return key;
}

PgRow PgTableCursor::CurrentKey() const {
  return KeyOf(Current());
}

// ---- navigation ----

bool PgTableCursor::First() {
  auto rows = Fetch(nullptr, false, kFetch);
  window_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  pos_ = 0;
  anchor_ = Anchor::FromStart;
  offset_ = 0;
  if (window_.empty()) count_ = 0;
  return HasRow();
}

bool PgTableCursor::Last() {
  auto rows = Fetch(nullptr, true, kFetch);
  window_.assign(std::make_move_iterator(rows.rbegin()), std::make_move_iterator(rows.rend()));
  pos_ = window_.empty() ? 0 : window_.size() - 1;
  anchor_ = Anchor::FromEnd;
  offset_ = 0;
  if (window_.empty()) count_ = 0;
  return HasRow();
}

bool PgTableCursor::Next() {
  if (!HasRow()) return false;
  if (pos_ + 1 >= window_.size()) {
    Condition after = Compare(KeyOf(window_.back()), true, false);
    auto rows = Fetch(&after, false, kFetch);
    if (rows.empty()) return false;
    for (PgRow& r : rows) window_.push_back(std::move(r));
  }
  ++pos_;
  TrimFront();
  if (anchor_ == Anchor::FromStart) ++offset_;
  if (anchor_ == Anchor::FromEnd) --offset_;
  return true;
}

bool PgTableCursor::Prior() {
  if (!HasRow()) return false;
  if (pos_ == 0) {
    Condition before = Compare(KeyOf(window_.front()), false, false);
    auto rows = Fetch(&before, true, kFetch);
    if (rows.empty()) return false;
    for (PgRow& r : rows) window_.push_front(std::move(r));
    pos_ += rows.size();
  }
  --pos_;
  TrimBack();
  if (anchor_ == Anchor::FromStart) --offset_;
  if (anchor_ == Anchor::FromEnd) ++offset_;
  return true;
}

bool PgTableCursor::Reposition(const PgRow& key) {
  Condition from = Compare(key, true, true);
  Condition before = Compare(key, false, false);
  auto after = Fetch(&from, false, kFetch);
  auto prior = Fetch(&before, true, kFetch);
  window_.clear();
  for (auto it = prior.rbegin(); it != prior.rend(); ++it) window_.push_back(std::move(*it));
  pos_ = prior.size();
  for (PgRow& r : after) window_.push_back(std::move(r));
  if (after.empty() && pos_ > 0) --pos_;
  return !after.empty();
}

bool PgTableCursor::Seek(const PgRow& key) {
  Reposition(key);
  anchor_ = Anchor::Unknown;
  return HasRow();
}

void PgTableCursor::Refresh() {
  count_ = -1;
  anchor_ = Anchor::Unknown;
  if (HasRow()) {
    Reposition(CurrentKey());
  } else {
    First();
  }
}

int64_t PgTableCursor::RecordCount() {
  if (count_ < 0) count_ = std::stoll(c_->Exec("SELECT count(*) FROM " + from_).Text(0, 0));
  return count_;
}

int64_t PgTableCursor::RecNo() {
  if (!HasRow()) return 0;
  if (anchor_ == Anchor::Unknown) {
    // Counted once after a jump; the moves keep it up to date from then on.
    Condition before = Compare(CurrentKey(), false, false);
    offset_ = std::stoll(
        c_->Exec("SELECT count(*) FROM " + from_ + " WHERE " + before.sql, before.params)
            .Text(0, 0));
    anchor_ = Anchor::FromStart;
  }
  if (anchor_ == Anchor::FromStart) return offset_ + 1;
  return RecordCount() - offset_;
}

}  // namespace vcl::db
