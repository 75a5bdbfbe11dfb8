// What the keyset cursors of both databases do alike: hold a window of rows in the order of a
// unique key, move through it by fetching after or before the key of the row at its edge,
// and keep the current row's position number without counting the rows again at every move.
// The database's part (its SQL) comes in through KeysetSource.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "vcl/db/RowWindow.h"

namespace vcl::db {

// What a keyset window asks of its database. A key holds the values of the key parts, in
// order; the rows are read in key order.
template <class Row>
class KeysetSource {
 public:
  // Up to `limit` rows from the start, in key order.
  virtual std::vector<Row> FetchFirst(int limit) = 0;
  // Up to `limit` rows from the end, the last first.
  virtual std::vector<Row> FetchLast(int limit) = 0;
  // Up to `limit` rows after `key` (or from it on, when `inclusive`), in key order.
  virtual std::vector<Row> FetchAfter(const Row& key, int limit, bool inclusive) = 0;
  // Up to `limit` rows before `key`, the nearest first.
  virtual std::vector<Row> FetchBefore(const Row& key, int limit) = 0;
  // Both of the above, `after` from `key` on: one request where the database can.
  virtual void FetchAround(const Row& key, int limit, std::vector<Row>& after,
                           std::vector<Row>& before) {
    after = FetchAfter(key, limit, true);
    before = FetchBefore(key, limit);
  }
  virtual int64_t CountAll() = 0;
  // How many rows come before `key`.
  virtual int64_t CountBefore(const Row& key) = 0;
  // The row that is `row` (the same primary key or row address) as it is now, wherever it
  // sorts; none when it is gone.
  virtual std::vector<Row> FetchSame(const Row& row) = 0;
  // The row `distance` rows after `key` (before it when negative), as one query; none when
  // there are fewer rows there.
  virtual std::vector<Row> FetchAt(const Row& key, int64_t distance) = 0;
  // How many rows come after `key`.
  virtual int64_t CountAfter(const Row& key) = 0;
  // A value that changes whenever anyone may have changed the rows, asked before a kept row
  // count is used; none when the source cannot tell, and the count is then taken again
  // after every jump to an end.
  virtual std::optional<uint64_t> ChangeStamp() { return std::nullopt; }

 protected:
  ~KeysetSource() = default;
};

template <class Row>
class KeysetWindow {
 public:
  static constexpr int kFetch = RowWindow<Row>::kFetch;

  explicit KeysetWindow(KeysetSource<Row>& source) : FSource(source) {}
  KeysetWindow(const KeysetWindow&) = delete;
  KeysetWindow& operator=(const KeysetWindow&) = delete;

  // Where each key part sits in a row.
  void SetKeyIndex(std::vector<int> index) { FKeyIndex = std::move(index); }
  const std::vector<int>& KeyIndex() const { return FKeyIndex; }
  Row KeyOf(const Row& row) const {
    Row key;
    key.reserve(FKeyIndex.size());
    for (int i : FKeyIndex) key.push_back(row[i]);
    return key;
  }

  bool HasRow() const { return FRows.HasRow(); }
  const Row& Current() const { return FRows.Current(); }
  Row CurrentKey() const { return KeyOf(Current()); }

  // Moves; each returns false (and stays) when there is no such row.
  // The row count is kept over First and Last while the source's change stamp says nobody
  // changed the rows; a source without a stamp counts anew after them. A read that brings
  // all the rows (fewer than a fetch) tells the count on the way.
  bool First() {
    if (!FCountStamp) FCount = -1;
    std::vector<Row> rows = FSource.FetchFirst(kFetch);
    const auto n = static_cast<int64_t>(rows.size());
    FRows.Assign(std::move(rows), 0);
    AnchorAtEnd(FromStart);
    if (n < kFetch) SetCount(n);
    return HasRow();
  }
  bool Last() {
    if (!FCountStamp) FCount = -1;
    std::vector<Row> rows = FSource.FetchLast(kFetch);
    const auto n = static_cast<int64_t>(rows.size());
    std::reverse(rows.begin(), rows.end());
    FRows.Assign(std::move(rows), RowWindow<Row>::kOnLast);
    AnchorAtEnd(FromEnd);
    if (n < kFetch) SetCount(n);
    return HasRow();
  }
  // Walking off an end whose distance is known tells the count as well.
  bool Next() {
    bool moved =
        FRows.Next([&] { return FSource.FetchAfter(KeyOf(FRows.Back()), kFetch, false); });
    if (moved) Step(1);
    else if (HasRow() && FAnchor == FromStart) SetCount(FOffset + 1);
    return moved;
  }
  bool Prior() {
    bool moved = FRows.Prior([&] { return FSource.FetchBefore(KeyOf(FRows.Front()), kFetch); });
    if (moved) Step(-1);
    else if (HasRow() && FAnchor == FromEnd) SetCount(FOffset + 1);
    return moved;
  }
  // Positions on the row with `key`, or the nearest after it, or else the nearest before.
  // False when there are no rows.
  bool Seek(const Row& key) {
    Reposition(key);
    FAnchor = Unknown;
    return HasRow();
  }

  // Moves by `distance` rows: within the rows held without a query, else with one seek
  // (and, when the rows run out first, a count of those passed and a jump to the end).
  // Returns how far it moved.
  int64_t MoveBy(int64_t distance) {
    if (!HasRow() || distance == 0) return 0;
    if (FRows.MoveWithin(distance)) {
      Step(distance);
      return distance;
    }
    if (distance == 1) return Next() ? 1 : 0;
    if (distance == -1) return Prior() ? -1 : 0;
    Row key = CurrentKey();
    std::vector<Row> at = FSource.FetchAt(key, distance);
    if (!at.empty()) {
      ShowOnly(std::move(at.front()), true);
      Step(distance);
      return distance;
    }
    // Fewer rows that way: to the end, as far as there are rows.
    int64_t passed = distance > 0 ? FSource.CountAfter(key) : -FSource.CountBefore(key);
    if (passed == 0) return 0;
    TAnchor anchor = FAnchor;
    int64_t offset = FOffset;
    int64_t count = FCount;
    std::optional<uint64_t> stamp = FCountStamp;
    if (distance > 0 ? !Last() : !First()) return 0;
    if (FCount < 0) {
      FCount = count;
      FCountStamp = stamp;
    }
    // The end reached also tells the count when the distance from the start was known.
    if (distance > 0 && anchor == FromStart) {
      FAnchor = FromStart;
      FOffset = offset + passed;
      SetCount(FOffset + 1);
    }
    return passed;
  }
  // Positions on `row`, found by a search: its neighbours are read when moved to.
  void Found(Row row) {
    ShowOnly(std::move(row), false);
  }
  // Reads the current row anew. When its key is unchanged only it is read; when it sorts
  // elsewhere now, the rows around its new place are read. False when it is gone (the
  // window then stands on its nearest neighbour).
  bool RefreshCurrent() {
    if (!HasRow()) return true;
    std::vector<Row> same = FSource.FetchSame(Current());
    if (same.empty()) {
      ForgetCount();
      FAnchor = Unknown;
      Reposition(CurrentKey());
      return false;
    }
    if (KeyOf(same.front()) == CurrentKey()) {
      FRows.ReplaceCurrent(std::move(same.front()));
    } else {
      FAnchor = Unknown;
      Reposition(KeyOf(same.front()));
    }
    return true;
  }

  // Reads the rows anew, staying on the current row (or its nearest neighbour when it is
  // gone). False when the current row is gone and the window stands on another one.
  bool Refresh() {
    if (HasRow()) return Reread();
    First();
    return true;
  }
  // Forgets the row count and the position number and reads the rows around the current
  // one anew: what others wrote shows. The current row is found again by its identity, not
  // by its place in the order, which another user may have changed; when it is gone the
  // window stands on the row that now follows its old place (or the new last) and this
  // returns false.
  bool Reread() {
    ForgetCount();
    FAnchor = Unknown;
    if (!HasRow()) return true;
    std::vector<Row> same = FSource.FetchSame(Current());
    if (same.empty()) {
      Reposition(CurrentKey());
      return false;
    }
    Reposition(KeyOf(same.front()));
    return true;
  }

  // The 1-based position of the current row, 0 when there is none. Never past the row
  // count: when others added rows since they were counted, both are counted anew.
  int64_t RecNo() {
    if (!HasRow()) return 0;
    int64_t n = Position();
    if (n < 1 || n > RecordCount()) {
      ForgetCount();
      FAnchor = Unknown;
      n = Position();
      // Rows may come in between the two counts.
      if (n > RecordCount()) FCount = n;
    }
    return n;
  }
  // The number of rows, counted when first asked and kept until the rows change (or, for
  // a source without a change stamp, until the next jump); counted anew when the cursor
  // has walked past the rows counted.
  int64_t RecordCount() {
    if (!CountKnown() || (HasRow() && FAnchor == FromStart && FOffset >= FCount)) {
      SetCount(
          std::max(FSource.CountAll(), HasRow() && FAnchor == FromStart ? FOffset + 1 : 0));
    }
    return FCount;
  }

  // --- After the cursor's own writes ------------------------------------------------------------

  // A row was inserted (the cursor positions on it next).
  void Inserted() {
    if (FCount >= 0) ++FCount;
  }
  // Positions on the updated row; its position number stays when its key did not change.
  void SeekUpdated(const Row& oldKey, const Row& newKey) {
    TAnchor anchor = FAnchor;
    int64_t offset = FOffset;
    Seek(newKey);
    if (newKey == oldKey) {
      FAnchor = anchor;
      FOffset = offset;
    }
  }
  // The row with `key` was deleted: positions on the row after it, or on the new last row.
  void Deleted(const Row& key) {
    if (FCount >= 0) --FCount;
    TAnchor anchor = FAnchor;
    int64_t offset = FOffset;
    FAnchor = Unknown;
    bool onFollowing = Reposition(key);
    if (!HasRow()) return;
    // On the following row the distance from the start is unchanged and the one from the
    // end shrinks; on the new last row it is the other way round.
    if (anchor == FromStart) {
      FAnchor = anchor;
      FOffset = onFollowing ? offset : offset - 1;
    } else if (anchor == FromEnd) {
      FAnchor = anchor;
      FOffset = onFollowing ? offset - 1 : 0;
    }
  }
  // Holds only `row` (its neighbours could not be read); `samePlace` when it stands where
  // the current row stood, which keeps the position number.
  void ShowOnly(Row row, bool samePlace) {
    std::vector<Row> rows;
    rows.push_back(std::move(row));
    FRows.Assign(std::move(rows), 0);
    if (!samePlace) FAnchor = Unknown;
  }
  void Clear() {
    FRows.Clear();
    FAnchor = Unknown;
  }

 private:
  // What the position number is counted from: FOffset rows after the start, or before the
  // end, or not known.
  enum TAnchor { Unknown, FromStart, FromEnd };

  int64_t Position() {
    if (FAnchor == Unknown) {
      // Counted once after a jump; the moves keep it up to date from then on.
      FOffset = FSource.CountBefore(CurrentKey());
      FAnchor = FromStart;
    }
    if (FAnchor == FromStart) return FOffset + 1;
    if (!CountKnown()) SetCount(FSource.CountAll());
    return FCount - FOffset;
  }
  // The count holds while the rows are as they were when it was taken.
  bool CountKnown() {
    if (FCount < 0) return false;
    if (FCountStamp && FSource.ChangeStamp() != FCountStamp) ForgetCount();
    return FCount >= 0;
  }
  void SetCount(int64_t count) {
    FCount = count;
    FCountStamp = FSource.ChangeStamp();
  }
  void ForgetCount() {
    FCount = -1;
    FCountStamp.reset();
  }
  // After First or Last: the position number counts from that end.
  void AnchorAtEnd(TAnchor end) {
    FAnchor = end;
    FOffset = 0;
    if (!HasRow()) SetCount(0);
  }
  void Step(int rows) {
    if (FAnchor == FromStart) FOffset += rows;
    if (FAnchor == FromEnd) FOffset -= rows;
  }
  // Fills the window around `key`; true when a row with that key, or one after it, exists.
  bool Reposition(const Row& key) {
    std::vector<Row> after, before;
    FSource.FetchAround(key, kFetch, after, before);
    const bool found = !after.empty();
    const size_t pos = before.size();
    std::vector<Row> rows;
    rows.reserve(before.size() + after.size());
    for (auto it = before.rbegin(); it != before.rend(); ++it) rows.push_back(std::move(*it));
    for (Row& r : after) rows.push_back(std::move(r));
    FRows.Assign(std::move(rows), pos);
    return found;
  }

  KeysetSource<Row>& FSource;
  RowWindow<Row> FRows;
  std::vector<int> FKeyIndex;
  TAnchor FAnchor = Unknown;
  int64_t FOffset = 0;
  int64_t FCount = -1;  // kept row count, -1 when unknown
  std::optional<uint64_t> FCountStamp;  // the source's change stamp when it was taken
};

}  // namespace vcl::db
