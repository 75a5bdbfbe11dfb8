// What a data set asks of the cursor it reads through, whatever the database behind it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "vcl/db/DB.h"

namespace vcl::db {

// A search of Locate and Lookup: each field (by its index) must have its value; text
// compares without regard to case, or by its beginning, when asked.
struct SearchTerms {
  std::vector<int> fields;
  std::vector<TFieldValue> values;
  bool caseInsensitive = false;
  bool partialKey = false;
};

class DataSetCursor {
 public:
  virtual ~DataSetCursor() = default;
  // Moves; each returns false (and stays) when there is no such row.
  virtual bool First() = 0;
  virtual bool Last() = 0;
  virtual bool Next() = 0;
  virtual bool Prior() = 0;
  virtual bool HasRow() const = 0;
  // The 1-based position of the current row, 0 when there is none.
  virtual int64_t RecNo() = 0;
  virtual int64_t RecordCount() = 0;
  // Reads the rows anew, staying on the current row, found again wherever it sorts now.
  // When it is gone the cursor stands on its nearest neighbour and this returns false.
  virtual bool Refresh() = 0;

  // Positions on the first row, in the cursor's order, that matches; false (staying) when
  // there is none.
  virtual bool Locate(const SearchTerms& terms) = 0;
  // The values of `resultFields` of the first row that matches, without moving; false when
  // there is none.
  virtual bool Lookup(const SearchTerms& terms, const std::vector<int>& resultFields,
                      std::vector<TFieldValue>& result) = 0;
  // Moves by `distance` rows (negative: backwards), as far as there are rows; returns how
  // far it moved.
  virtual int64_t MoveBy(int64_t distance) = 0;
  // Reads the current row anew, and only it; false when it is gone (the cursor then stands
  // on its nearest neighbour).
  virtual bool RefreshRow() = 0;
  // The fields (by index) whose values tell the rows apart, when the key is among the
  // fields; empty otherwise.
  virtual std::vector<int> KeyFields() const { return {}; }

  // Reads the value of column `column` of the current row that the row was read without (a
  // value larger than the cursor's large-value size). One of more than `maxBytes` bytes
  // (when that is above 0) is not read: the result is then deferred again, with the size
  // it has now. Cursors that defer nothing never get here.
  virtual TFieldValue LoadValue(int column, int64_t maxBytes) {
    (void)column;
    (void)maxBytes;
    throw std::logic_error("the cursor defers no values");
  }
};

}  // namespace vcl::db
