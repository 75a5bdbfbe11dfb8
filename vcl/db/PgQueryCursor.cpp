// The query cursor: the result of one SELECT, kept by the server in a scrollable cursor that
// outlives the read-only transaction it was made in (WITH HOLD), fetched a window at a time.
#include <algorithm>
#include <cctype>

#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"
#include "vcl/db/PgCursor.h"

namespace vcl::db {

namespace {

uint64_t g_cursorCounter = 0;

// The statement without the separators that may end it.
std::string WithoutTail(std::string sql) {
  while (!sql.empty() && (sql.back() == ';' || std::isspace(static_cast<unsigned char>(sql.back())))) {
    sql.pop_back();
  }
  return sql;
}

}  // namespace

PgQueryCursor::PgQueryCursor(std::shared_ptr<PgConnection> c, std::string sql,
                             std::vector<TFieldValue> params, int64_t maxRows)
    : FConnection(std::move(c)),
      FSql(WithoutTail(std::move(sql))),
      FMaxRows(maxRows),
      FParams(std::move(params)) {
  if (FSql.empty()) throw PgError("The query is empty", PgError::Server);
  Declare();
}

PgQueryCursor::~PgQueryCursor() {
  try {
    if (FConnection->Connected()) FConnection->Exec("CLOSE " + FCursorName, {}, false);
  } catch (...) {
    // The session ends with the data set; nothing is left to report to.
  }
}

void PgQueryCursor::Declare() {
  FCursorName = "ombrix_cursor_" + std::to_string(++g_cursorCounter);
  // The server keeps the result at COMMIT: never more of it than one row past the limit.
  // As a subquery the statement must be one SELECT (or VALUES, TABLE ...), nothing else.
  const std::string select =
      FMaxRows > 0 ? "SELECT * FROM (" + FSql + "\n) AS ombrix_query LIMIT " +
                         std::to_string(FMaxRows + 1)
                   : FSql;
  int64_t count = 0;
  {
    PgConnection::Transaction transaction(*FConnection, true);
    FConnection->Exec("DECLARE " + FCursorName + " SCROLL CURSOR WITH HOLD FOR " + select,
                      FParams, false);
    // Run to its end here, the statement gives its count, and the transaction tells
    // whether anything it called wrote: a read-only transaction does not stop every
    // function that writes (large objects), an assigned transaction id shows them all.
    count = FConnection->Exec("MOVE FORWARD ALL IN " + FCursorName, {}, false).Affected();
    if (FMaxRows > 0 && count > FMaxRows) {
      throw PgError(Format(Tr("The query returned more than %s rows and was stopped"),
                           std::to_string(FMaxRows)),
                    PgError::Server, "54000");
    }
    PgResult wrote = FConnection->Exec("SELECT txid_current_if_assigned() IS NOT NULL", {}, false);
    if (wrote.Rows() == 1 && wrote.Text(0, 0) == "t") {
      throw PgError("The query changes the database (a function it calls writes); a query may "
                    "only read, and nothing of it was kept",
                    PgError::Server, "25006");
    }
    transaction.Commit();
  }
  FSession = FConnection->Session();
  // Before the first row FETCH 0 returns no row but describes the columns.
  PgResult r = FConnection->Exec("FETCH FORWARD 0 FROM " + FCursorName, {}, false);
  FColumns.clear();
  for (int i = 0; i < r.Columns(); ++i) FColumns.push_back({r.ColumnName(i), r.ColumnType(i)});
  FCount = count;
}

// The session broke: the server-side cursor went with it. Make it anew once and go on.
template <class F>
auto PgQueryCursor::Retrying(F&& f) -> decltype(f()) {
  try {
    // A reconnection in between (for another statement) lost the cursor too.
    if (!FConnection->Connected() || FConnection->Session() != FSession) {
      throw PgError("", PgError::Lost);
    }
    return f();
  } catch (const PgError& e) {
    if (e.GetKind() != PgError::Lost) throw;
  }
  Declare();
  return f();
}

std::vector<PgRow> PgQueryCursor::FetchAt(int64_t first, int count) {
  return Retrying([&] {
    FConnection->Exec("MOVE ABSOLUTE " + std::to_string(first - 1) + " IN " + FCursorName, {},
                      false);
    PgResult r = FConnection->Exec(
        "FETCH FORWARD " + std::to_string(count) + " FROM " + FCursorName, {}, false);
    std::vector<PgRow> rows;
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(r.ReadRow(i));
    return rows;
  });
}

void PgQueryCursor::Show(std::vector<PgRow> rows, int64_t first, int64_t recNo) {
  FRows.Assign(std::move(rows), static_cast<size_t>(recNo - first));
  FRecNo = first + static_cast<int64_t>(FRows.Pos());
}

bool PgQueryCursor::First() {
  Show(FetchAt(1, kFetch), 1, 1);
  return HasRow();
}

bool PgQueryCursor::Last() {
  int64_t n = RecordCount();
  int64_t first = std::max<int64_t>(1, n - kFetch + 1);
  Show(n > 0 ? FetchAt(first, static_cast<int>(n - first + 1)) : std::vector<PgRow>{}, first, n);
  return HasRow();
}

bool PgQueryCursor::Next() {
  bool moved = FRows.Next([&] {
    return FetchAt(FRecNo - static_cast<int64_t>(FRows.Pos()) + static_cast<int64_t>(FRows.Size()),
                   kFetch);
  });
  if (moved) ++FRecNo;
  return moved;
}

bool PgQueryCursor::Prior() {
  bool moved = FRows.Prior([&] {
    int64_t front = FRecNo - static_cast<int64_t>(FRows.Pos());
    if (front <= 1) return std::vector<PgRow>{};
    int64_t first = std::max<int64_t>(1, front - kFetch);
    std::vector<PgRow> rows = FetchAt(first, static_cast<int>(front - first));
    std::reverse(rows.begin(), rows.end());
    return rows;
  });
  if (moved) --FRecNo;
  return moved;
}

int64_t PgQueryCursor::RecordCount() {
  if (FCount < 0) {
    FCount = Retrying([&] {
      FConnection->Exec("MOVE ABSOLUTE 0 IN " + FCursorName, {}, false);
      return FConnection->Exec("MOVE FORWARD ALL IN " + FCursorName, {}, false).Affected();
    });
  }
  return FCount;
}

namespace {

String TextOf(const TFieldValue& v) {
  switch (v.ValueKind()) {
    case TFieldValue::vkInteger:
      return IntToStr(v.AsInt64());
    case TFieldValue::vkFloat:
      return FloatToStr(v.AsDouble());
    default:
      return v.Bytes();
  }
}

bool Matches(const PgRow& row, const SearchTerms& terms) {
  for (size_t i = 0; i < terms.fields.size(); ++i) {
    const TFieldValue& have = row.at(terms.fields[i]);
    const TFieldValue& want = terms.values.at(i);
    if (want.IsNull() || have.IsNull()) {
      if (want.IsNull() != have.IsNull()) return false;
      continue;
    }
    if (have.ValueKind() == want.ValueKind() && have.ValueKind() != TFieldValue::vkString) {
      if (!(have == want)) return false;
      continue;
    }
    String h = TextOf(have), w = TextOf(want);
    if (terms.partialKey && have.ValueKind() == TFieldValue::vkString) h = h.substr(0, w.size());
    bool text = have.ValueKind() == TFieldValue::vkString;
    if ((text && terms.caseInsensitive) ? !AnsiSameText(h, w) : h != w) return false;
  }
  return true;
}

}  // namespace

int64_t PgQueryCursor::Find(const SearchTerms& terms, PgRow* found) {
  constexpr int kBatch = 256;
  for (int64_t first = 1;; first += kBatch) {
    std::vector<PgRow> rows = FetchAt(first, kBatch);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (Matches(rows[i], terms)) {
        if (found) *found = std::move(rows[i]);
        return first + static_cast<int64_t>(i);
      }
    }
    if (rows.size() < static_cast<size_t>(kBatch)) return 0;
  }
}

bool PgQueryCursor::Locate(const SearchTerms& terms) {
  int64_t n = Find(terms, nullptr);
  if (n == 0) return false;
  int64_t first = std::max<int64_t>(1, n - kFetch / 2);
  Show(FetchAt(first, kFetch), first, n);
  return true;
}

bool PgQueryCursor::Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
                           std::vector<TFieldValue>& result) {
  PgRow row;
  if (Find(terms, &row) == 0) return false;
  result.clear();
  for (int f : resultFields) result.push_back(row.at(f));
  return true;
}

int64_t PgQueryCursor::MoveBy(int64_t distance) {
  if (!HasRow() || distance == 0) return 0;
  int64_t from = FRecNo;
  int64_t to = std::max<int64_t>(1, from + distance);
  std::vector<PgRow> rows = FetchAt(to, kFetch);
  if (rows.empty()) {
    Last();
  } else {
    Show(std::move(rows), to, to);
  }
  return FRecNo - from;
}

bool PgQueryCursor::Refresh() {
  int64_t recNo = RecNo();
  try {
    if (FConnection->Connected()) FConnection->Exec("CLOSE " + FCursorName, {}, false);
  } catch (const PgError&) {
    // A broken session took the cursor with it; Declare makes a new one.
  }
  Declare();
  if (recNo <= 1) {
    First();
    return true;
  }
  recNo = std::min(recNo, RecordCount());
  if (recNo == 0) {
    First();
    return true;
  }
  int64_t first = std::max<int64_t>(1, recNo - kFetch / 2);
  Show(FetchAt(first, kFetch), first, recNo);
  return true;
}

}  // namespace vcl::db
