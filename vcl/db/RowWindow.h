// The rows a cursor holds: a bounded window around the current row. Moving past either end
// of it fetches one more batch there, and rows far behind the current one are dropped, so
// that the window never holds more than three batches, whatever the number of rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <vector>

namespace vcl::db {

template <class Row>
class RowWindow {
 public:
  // Rows fetched per round trip; the window holds at most three fetches.
  static constexpr int kFetch = 32;
  // For Assign: on the last row.
  static constexpr size_t kOnLast = static_cast<size_t>(-1);

  bool HasRow() const { return !FRows.empty(); }
  const Row& Current() const { return FRows[FPos]; }
  const Row& Front() const { return FRows.front(); }
  const Row& Back() const { return FRows.back(); }
  size_t Size() const { return FRows.size(); }
  // The current row's place in the window.
  size_t Pos() const { return FPos; }

  // Holds `rows` (in order) instead, on the one at `pos`, or on the last when there are
  // fewer.
  void Assign(std::vector<Row> rows, size_t pos) {
    FRows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    FPos = FRows.empty() ? 0 : std::min(pos, FRows.size() - 1);
  }
  void Clear() {
    FRows.clear();
    FPos = 0;
  }
  // The current row as read anew.
  void ReplaceCurrent(Row row) { FRows[FPos] = std::move(row); }
  // Moves within the rows held by `distance`; false (staying) when they do not reach.
  bool MoveWithin(int64_t distance) {
    int64_t to = static_cast<int64_t>(FPos) + distance;
    if (FRows.empty() || to < 0 || to >= static_cast<int64_t>(FRows.size())) return false;
    FPos = static_cast<size_t>(to);
    if (distance > 0) TrimFront();
    if (distance < 0) TrimBack();
    return true;
  }

  // Moves to the next row. When the current row is the last held, `fetchAfter()` brings the
  // rows that follow it, in order. False (staying) when there is no next row.
  template <class Fetch>
  bool Next(Fetch&& fetchAfter) {
    if (!HasRow()) return false;
    if (FPos + 1 >= FRows.size()) {
      std::vector<Row> rows = fetchAfter();
      if (rows.empty()) return false;
      for (Row& r : rows) FRows.push_back(std::move(r));
    }
    ++FPos;
    TrimFront();
    return true;
  }

  // Moves to the previous row. When the current row is the first held, `fetchBefore()`
  // brings the rows that precede it, the nearest first. False (staying) when there is none.
  template <class Fetch>
  bool Prior(Fetch&& fetchBefore) {
    if (!HasRow()) return false;
    if (FPos == 0) {
      std::vector<Row> rows = fetchBefore();
      if (rows.empty()) return false;
      for (Row& r : rows) FRows.push_front(std::move(r));
      FPos += rows.size();
    }
    --FPos;
    TrimBack();
    return true;
  }

 private:
  // Drop rows far from the current one.
  void TrimFront() {
    while (FRows.size() > 3 * kFetch && FPos >= kFetch) {
      FRows.pop_front();
      --FPos;
    }
  }
  void TrimBack() {
    while (FRows.size() > 3 * kFetch && FRows.size() - FPos > kFetch) FRows.pop_back();
  }

  std::deque<Row> FRows;
  size_t FPos = 0;
};

}  // namespace vcl::db
