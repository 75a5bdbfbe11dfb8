// What a table data set adds to the data set of its database (TSQLiteDataSet, TPgDataSet):
// the table, the order of its rows and ReadOnly, each changed only while closed.
#pragma once

#include "vcl/db/CursorDataSet.h"

namespace vcl {

template <class Base>
class TTableDataSet : public Base {
 public:
  using inherited = Base;
  using Base::Base;

  // The table's (or view's) name.
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& value) { this->SetWhileClosed(FTableName, value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { this->SetWhileClosed(FReadOnly, value); }
  // Field names separated by ';' giving the order; empty for the primary key.
  const String& IndexFieldNames() const { return FIndexFieldNames; }
  void SetIndexFieldNames(const String& value) { this->SetWhileClosed(FIndexFieldNames, value); }

 protected:
  bool CursorCanModify() const override { return FCanModify; }

  String FTableName;
  String FIndexFieldNames;
  bool FReadOnly = false;
  bool FCanModify = false;  // what OpenCursor found
};

}  // namespace vcl
