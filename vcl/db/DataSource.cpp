#include "vcl/db/DataSource.h"

#include <algorithm>

#include "vcl/core/ScopeExit.h"

namespace vcl {

// --- TDataSource ---------------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Detach();
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) link->SetDataSource(nullptr);
}

void TDataSource::Detach() {
  if (FDataSet == nullptr) return;
  FDataSet->RemoveObserver(this);
  FDataSet->RemoveFreeNotification(this);
  FDataSet = nullptr;
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  Detach();
  FDataSet = Value;
  if (FDataSet != nullptr) {
    FDataSet->AddObserver(this);
    FDataSet->FreeNotification(this);
  }
  NotifyState();
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) link->DataEvent(deDataSetChange, nullptr);
}

void TDataSource::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  NotifyState();
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) link->DataEvent(deDataSetChange, nullptr);
}

TDataSetState TDataSource::State() const {
  return FDataSet != nullptr && FEnabled ? FDataSet->State() : dsInactive;
}

void TDataSource::Edit() {
  if (FAutoEdit && State() == dsBrowse) FDataSet->Edit();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

void TDataSource::NotifyState() {
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) {
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->UpdateState();
  }
}

void TDataSource::DataSetEvent(TDataSet*, TDataEvent Event, TField* Field) {
  if (Event == deDataSetDestroying) {
    // The data set unregisters its observers itself after this.
    FDataSet = nullptr;
    NotifyState();
    return;
  }
  if (!FEnabled) return;
  if (Event == deUpdateState) {
    NotifyState();
    if (OnStateChange.Assigned()) OnStateChange(this);
    return;
  }
  if (Event == deUpdateRecord && OnUpdateData.Assigned()) OnUpdateData(this);
  for (TDataLink* link : std::vector<TDataLink*>(FLinks)) {
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->DataEvent(Event, Field);
  }
  if (Event != deUpdateRecord && OnDataChange.Assigned()) OnDataChange(this, Field);
}

VCL_PUBLISHED(TDataSource, vcl::TComponent) {
  p.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
  p.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  p.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
  p.Event("OnDataChange", &TDataSource::OnDataChange);
  p.Event("OnStateChange", &TDataSource::OnStateChange);
  p.Event("OnUpdateData", &TDataSource::OnUpdateData);
}

void RegisterDataSourceUnit() {
  ClassInfoOf<TDataSource>();
}

// --- TDataLink -----------------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (FDataSource != nullptr) {
    auto& links = FDataSource->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
}

void TDataLink::SetDataSource(TDataSource* Value) {
  if (Value == FDataSource) return;
  if (FDataSource != nullptr) {
    auto& links = FDataSource->FLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  FDataSource = Value;
  if (FDataSource != nullptr) FDataSource->FLinks.push_back(this);
  UpdateState();
  DataEvent(deDataSetChange, nullptr);
}

void TDataLink::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  EditingChanged();
}

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource != nullptr) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  if (FUpdating) return;
  FUpdating = true;
  ScopeExit done([&] { FUpdating = false; });
  UpdateData();
}

void TDataLink::UpdateState() {
  const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
  const bool active = state != dsInactive;
  const bool editing = state == dsEdit || state == dsInsert;
  if (active != FActive) {
    FActive = active;
    FEditing = editing;
    ActiveChanged();
    return;
  }
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent Event, TField* Field) {
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (FActive) RecordChanged(Field);
      break;
    case deDataSetChange:
      DataSetChanged();
      break;
    case deDataSetScroll:
      if (FActive) DataSetScrolled();
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    default:
      break;
  }
}

// --- TFieldDataLink ------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  UpdateField();
  if (OnActiveChange) OnActiveChange();
  RecordChanged(nullptr);
}

void TFieldDataLink::UpdateField() {
  TDataSet* ds = DataSet();
  FField = Active() && ds != nullptr && !FFieldName.empty() ? ds->FindField(FFieldName) : nullptr;
}

bool TFieldDataLink::CanModify() const {
  TDataSet* ds = DataSet();
  return !ReadOnly() && FField != nullptr && !FField->ReadOnly() && ds != nullptr &&
         ds->CanModify();
}

bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  return TDataLink::Edit();
}

void TFieldDataLink::Reset() {
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  FModified = false;
  if (OnActiveChange) OnActiveChange();
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::DataSetChanged() {
  // Opening defines the fields anew.
  UpdateField();
  RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* field) {
  if (field != nullptr && field != FField) return;
  FModified = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField != nullptr && OnUpdateData) OnUpdateData();
  FModified = false;
}

}  // namespace vcl
