// The query cursor: the result of one SELECT, kept by the server in a scrollable cursor that
// outlives the read-only transaction it was made in (WITH HOLD), fetched a window at a time.
#include <algorithm>
#include <cctype>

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
                             std::vector<TFieldValue> params)
    : c_(std::move(c)), sql_(WithoutTail(std::move(sql))), params_(std::move(params)) {
  if (sql_.empty()) throw PgError("The query is empty", PgError::Server);
  Declare();
}

PgQueryCursor::~PgQueryCursor() {
  try {
    if (c_->Connected()) c_->Exec("CLOSE " + name_, {}, false);
  } catch (...) {
    // The session ends with the data set; nothing is left to report to.
  }
}

void PgQueryCursor::Declare() {
  name_ = "ombrix_cursor_" + std::to_string(++g_cursorCounter);
  {
    PgConnection::Transaction transaction(*c_, true);
    c_->Exec("DECLARE " + name_ + " SCROLL CURSOR WITH HOLD FOR " + sql_, params_, false);
    transaction.Commit();
  }
  session_ = c_->Session();
  // Before the first row FETCH 0 returns no row but describes the columns.
  PgResult r = c_->Exec("FETCH FORWARD 0 FROM " + name_, {}, false);
  columns_.clear();
  for (int i = 0; i < r.Columns(); ++i) columns_.push_back({r.ColumnName(i), r.ColumnType(i)});
  count_ = -1;
}

// The session broke: the server-side cursor went with it. Make it anew once and go on.
template <class F>
auto PgQueryCursor::Retrying(F&& f) -> decltype(f()) {
  try {
    // A reconnection in between (for another statement) lost the cursor too.
    if (!c_->Connected() || c_->Session() != session_) throw PgError("", PgError::Lost);
    return f();
  } catch (const PgError& e) {
    if (e.GetKind() != PgError::Lost) throw;
  }
  Declare();
  return f();
}

std::vector<PgRow> PgQueryCursor::FetchAt(int64_t first, int count) {
  return Retrying([&] {
    c_->Exec("MOVE ABSOLUTE " + std::to_string(first - 1) + " IN " + name_, {}, false);
    PgResult r = c_->Exec("FETCH FORWARD " + std::to_string(count) + " FROM " + name_, {}, false);
    std::vector<PgRow> rows;
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(r.ReadRow(i));
    return rows;
  });
}

bool PgQueryCursor::First() {
  auto rows = FetchAt(1, kFetch);
  window_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  start_ = 1;
  pos_ = 0;
  return HasRow();
}

bool PgQueryCursor::Last() {
  int64_t n = RecordCount();
  int64_t first = std::max<int64_t>(1, n - kFetch + 1);
  auto rows = n > 0 ? FetchAt(first, static_cast<int>(n - first + 1)) : std::vector<PgRow>{};
  window_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  start_ = first;
  pos_ = window_.empty() ? 0 : window_.size() - 1;
  return HasRow();
}

bool PgQueryCursor::Next() {
  if (!HasRow()) return false;
  if (pos_ + 1 >= window_.size()) {
    auto rows = FetchAt(start_ + static_cast<int64_t>(window_.size()), kFetch);
    if (rows.empty()) return false;
    for (PgRow& r : rows) window_.push_back(std::move(r));
  }
  ++pos_;
  start_ += static_cast<int64_t>(TrimFront());
  return true;
}

bool PgQueryCursor::Prior() {
  if (!HasRow()) return false;
  if (pos_ == 0) {
    if (start_ <= 1) return false;
    int64_t first = std::max<int64_t>(1, start_ - kFetch);
    auto rows = FetchAt(first, static_cast<int>(start_ - first));
    if (rows.empty()) return false;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) window_.push_front(std::move(*it));
    pos_ += rows.size();
    start_ = first;
  }
  --pos_;
  TrimBack();
  return true;
}

int64_t PgQueryCursor::RecordCount() {
  if (count_ < 0) {
    count_ = Retrying([&] {
      c_->Exec("MOVE ABSOLUTE 0 IN " + name_, {}, false);
      return c_->Exec("MOVE FORWARD ALL IN " + name_, {}, false).Affected();
    });
  }
  return count_;
}

void PgQueryCursor::Refresh() {
  int64_t recNo = RecNo();
  try {
    if (c_->Connected()) c_->Exec("CLOSE " + name_, {}, false);
  } catch (const PgError&) {
    // A broken session took the cursor with it; Declare makes a new one.
  }
  Declare();
  if (recNo <= 1) {
    First();
    return;
  }
  recNo = std::min(recNo, RecordCount());
  if (recNo == 0) {
    First();
    return;
  }
  int64_t first = std::max<int64_t>(1, recNo - kFetch / 2);
  auto rows = FetchAt(first, kFetch);
  window_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  start_ = first;
  pos_ = std::min<size_t>(static_cast<size_t>(recNo - first), window_.empty() ? 0 : window_.size() - 1);
}

}  // namespace vcl::db
