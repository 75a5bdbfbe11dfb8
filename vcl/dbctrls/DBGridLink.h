// The grid's link to its data source: each change it reports goes to the grid. Private to
// the grid's own files.
#pragma once

#include "vcl/dbctrls/DBGrids.h"

namespace vcl {

class TDBGrid::TGridDataLink : public TDataLink {
 public:
  explicit TGridDataLink(TDBGrid* Grid) : FGrid(Grid) {}

 protected:
  void ActiveChanged() override { FGrid->LinkActive(); }
  void EditingChanged() override { FGrid->EditingChanged(); }
  void DataSetChanged() override { FGrid->DataChanged(); }
  void DataSetScrolled() override { FGrid->Scrolled(); }
  void RecordChanged(TField* Field) override { FGrid->RecordChanged(Field); }
  void UpdateData() override { FGrid->UpdateData(); }

 private:
  TDBGrid* FGrid;
};

}  // namespace vcl
