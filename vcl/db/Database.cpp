#include "vcl/db/Database.h"

#include <algorithm>

#include "vcl/core/Translation.h"

namespace vcl {

TCustomDatabase::TCustomDatabase(TComponent* AOwner) : TComponent(AOwner) {}

// The derived destructors disconnect: the connection is theirs.
TCustomDatabase::~TCustomDatabase() = default;

bool TCustomDatabase::Connected() const {
  return IsConnected();
}

void TCustomDatabase::CheckDisconnected() const {
  if (IsConnected()) DatabaseError(Tr("Cannot change the database while connected"), this);
}

void TCustomDatabase::SetConnected(bool value) {
  if (ComponentState().Contains(csLoading)) {
    FStreamedConnected = value;
    return;
  }
  if (value == IsConnected()) return;
  if (value) {
    Event(BeforeConnect);
    Guarded([&] { DoConnect(); });
    Event(AfterConnect);
    return;
  }
  const bool destroying = ComponentState().Contains(csDestroying);
  // Closing a data set takes it off the list.
  while (!FDataSets.empty()) {
    TDataSet* ds = FDataSets.back();
    ds->Close();
    DetachDataSet(ds);
  }
  if (!destroying) Event(BeforeDisconnect);
  DoDisconnect();
  if (!destroying) Event(AfterDisconnect);
}

void TCustomDatabase::BeforeDestruction() {
  inherited::BeforeDestruction();
  try {
    SetConnected(false);
  } catch (...) {
    // Destruction goes on; a failure to disconnect has nothing left to report to.
  }
}

void TCustomDatabase::Loaded() {
  inherited::Loaded();
  if (FStreamedConnected) {
    FStreamedConnected = false;
    SetConnected(true);
  }
}

void TCustomDatabase::AttachDataSet(TDataSet* dataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end()) {
    FDataSets.push_back(dataSet);
  }
}

void TCustomDatabase::DetachDataSet(TDataSet* dataSet) {
  std::erase(FDataSets, dataSet);
}

// ---- transactions ----

void TCustomDatabase::StartTransaction() {
  SetConnected(true);
  if (DoInTransaction()) DatabaseError(Tr("A transaction is already active"), this);
  Guarded([&] { DoStartTransaction(); });
}

void TCustomDatabase::Commit() {
  if (!IsConnected() || !DoInTransaction()) DatabaseError(Tr("No transaction is active"), this);
  Guarded([&] { DoCommit(); });
}

void TCustomDatabase::Rollback() {
  if (!IsConnected() || !DoInTransaction()) DatabaseError(Tr("No transaction is active"), this);
  Guarded([&] { DoRollback(); });
  // The data sets may show rows that are no more, or versions that were undone.
  for (TDataSet* ds : std::vector<TDataSet*>(FDataSets)) {
    ds->Cancel();
    ds->Refresh();
  }
}

bool TCustomDatabase::InTransaction() const {
  return IsConnected() && DoInTransaction();
}

VCL_PUBLISHED(TCustomDatabase, vcl::TComponent) {}

}  // namespace vcl
