// A database connection as a component: one connection that many data sets share (through
// their Database property), with the application's transactions on it. TPgDatabase and
// TSQLiteDatabase derive from it.
#pragma once

#include <functional>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/db/DB.h"

namespace vcl {

class TCustomDatabase : public TComponent {
  VCL_DECLARE_CLASS(TCustomDatabase);

 public:
  using inherited = TComponent;

  explicit TCustomDatabase(TComponent* AOwner);
  ~TCustomDatabase() override;

  // Connecting raises BeforeConnect and AfterConnect; disconnecting closes every data set
  // on the connection first (an unposted edit is discarded, as Close does), then raises
  // BeforeDisconnect and AfterDisconnect. A Connected read from a form file takes effect in
  // Loaded. Opening a data set on the database connects it.
  bool Connected() const;
  void SetConnected(bool value);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // ---- the application's transaction ----
  // Between StartTransaction and Commit the Posts and Deletes of every data set on the
  // database are one transaction: others see them only after Commit, and Rollback undoes
  // them all, after which the open data sets show the rows as they are (an edit in progress
  // is cancelled). A connection lost inside the transaction raises EDatabaseError saying
  // that nothing of it was saved; InTransaction is then false.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // The open data sets on the connection.
  int DataSetCount() const { return static_cast<int>(FDataSets.size()); }
  TDataSet* DataSets(int index) const { return FDataSets.at(index); }

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // For the data sets: an open data set joins the database's list, a closed one leaves it.
  void AttachDataSet(TDataSet* dataSet);
  void DetachDataSet(TDataSet* dataSet);

 protected:
  virtual void DoConnect() = 0;
  virtual void DoDisconnect() = 0;
  virtual bool IsConnected() const = 0;
  virtual void DoStartTransaction() = 0;
  virtual void DoCommit() = 0;
  virtual void DoRollback() = 0;
  virtual bool DoInTransaction() const = 0;
  // Runs `f`, raising the database's failures as EDatabaseError.
  virtual void Guarded(const std::function<void()>& f) = 0;

  void Loaded() override;
  // Closes the data sets and disconnects while the whole object still exists.
  void BeforeDestruction() override;
  // Raises "Cannot change the database while connected" when connected.
  void CheckDisconnected() const;

 private:
  void Event(const TNotifyEvent& e) {
    if (e.Assigned()) e(this);
  }

  std::vector<TDataSet*> FDataSets;
  bool FStreamedConnected = false;
};

}  // namespace vcl
