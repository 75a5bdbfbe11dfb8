// The link between a data set and the controls that show it. A TDataSource watches one data
// set (as a TDataSetObserver) and passes each change on to its data links; a control holds a
// TFieldDataLink (one field) or a TDataLink of its own (a grid) on the source.
//
//   TDataSource* source = new TDataSource(form);
//   source->SetDataSet(Customers);
//   edit->SetDataSource(source); edit->SetDataField("name");   // a TDBEdit
#pragma once

#include <functional>
#include <vector>

#include "vcl/db/DB.h"

namespace vcl {

class TDataLink;
class TDataSource;

using TDataChangeEvent = Closure<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent, private TDataSetObserver {
  VCL_DECLARE_CLASS(TDataSource);

 public:
  using inherited = TComponent;

  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  // A disabled source shows its links an inactive data set.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Typing into a control of this source puts a browsing data set into edit mode.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // The data set's state as the links see it: dsInactive without a data set or disabled.
  TDataSetState State() const;
  // Puts the data set into edit mode when AutoEdit and browsing (a control's typing).
  void Edit();

  TDataChangeEvent OnDataChange;  // the current record or a field of it changed (Field, or nil)
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;  // before the record is posted

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TDataLink;

  void DataSetEvent(TDataSet* DataSet, TDataEvent Event, TField* Field) override;
  // Each link compares what it last saw (active, editing) and reacts to a change.
  void NotifyState();
  void Detach();

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  std::vector<TDataLink*> FLinks;
};

// What a control keeps on its data source. The handlers run on the source's changes.
class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }
  // The data set is open (and the source enabled).
  bool Active() const { return FActive; }
  // The data set is editing or inserting.
  bool Editing() const { return FEditing; }
  // The link's own refusal of changes (the control's ReadOnly).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Puts the data set into edit mode through the source (AutoEdit); true when it edits.
  bool Edit();
  // Asks the link to write its control's pending edit into the data set.
  void UpdateRecord();

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  // The rows may differ (open, post, delete, refresh, insert).
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  // Another record became current.
  virtual void DataSetScrolled() { DataSetChanged(); }
  // The current record changed: `field` was written, or all of it when null.
  virtual void RecordChanged(TField* /*field*/) {}
  // Write the control's pending edit (before a post).
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  void UpdateState();
  void DataEvent(TDataEvent Event, TField* Field);

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
};

// A link to one field of the source's data set, by name.
class TFieldDataLink : public TDataLink {
 public:
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field of that name in the open data set; null while closed or when there is none.
  TField* Field() const { return FField; }
  // The field can take the control's edits: a link not read-only, a field not read-only,
  // a data set that can be modified.
  bool CanModify() const;
  // Starts editing (when it can): true when the data set now edits.
  bool Edit();
  // The control's text differs from the field since the last read.
  bool Modified() const { return FModified; }
  void Modified(bool Value) { FModified = Value; }
  // Shows the field's value again (Escape): the data change handler runs.
  void Reset();

  std::function<void()> OnDataChange;     // show the field's value
  std::function<void()> OnEditingChange;  // the data set started or stopped editing
  std::function<void()> OnUpdateData;     // write the control's text into the field
  std::function<void()> OnActiveChange;   // opened or closed (the field may have changed)

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void DataSetChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();

  String FFieldName;
  TField* FField = nullptr;
  bool FModified = false;
};

// Registers this unit's classes (TDataSource) for form files and the designer.
void RegisterDataSourceUnit();

}  // namespace vcl
