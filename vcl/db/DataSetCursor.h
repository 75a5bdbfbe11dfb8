// What a data set asks of the cursor it reads through, whatever the database behind it.
#pragma once

#include <cstdint>

namespace vcl::db {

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
};

}  // namespace vcl::db
