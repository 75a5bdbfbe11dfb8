// What the SQLite and the PostgreSQL data sets do alike: they move, count and refresh through
// a cursor (db::DataSetCursor), turn their driver's failures into the data set's exceptions,
// and take changes to what they read only while closed.
#pragma once

#include <new>
#include <vector>

#include "vcl/db/DB.h"

namespace vcl {

namespace db {
class DataSetCursor;
}  // namespace db

class TCursorDataSet : public TDataSet {
 public:
  using inherited = TDataSet;

  explicit TCursorDataSet(TComponent* AOwner);

  // A text or bytes value of more bytes than this is not read with its row: moving past
  // the row never reads it, and a field reads it when asked for it (AsString, a data
  // control showing it). Applies from the next Open; 0 defers every text and bytes value.
  // Published; the default is 16 MiB.
  static constexpr Int64 kDefaultLargeValueSize = Int64{16} << 20;
  Int64 LargeValueSize() const { return FLargeValueSize; }
  void SetLargeValueSize(Int64 value) { FLargeValueSize = value < 0 ? 0 : value; }

 protected:
  // The open cursor; null while closed.
  virtual db::DataSetCursor* Cursor() const = 0;
  virtual bool CursorCanModify() const = 0;

  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  bool InternalPrior() override;
  bool InternalHasRecord() override;
  bool InternalRefresh() override;
  int InternalMoveBy(int distance) override;
  bool InternalLocate(const std::vector<int>& fields, const std::vector<TFieldValue>& values,
                      TLocateOptions options) override;
  bool InternalLookup(const std::vector<int>& fields, const std::vector<TFieldValue>& values,
                      const std::vector<int>& resultFields,
                      std::vector<TFieldValue>& result) override;
  bool InternalRefreshRecord() override;
  int InternalRecordCount() override;
  int InternalRecNo() override;
  bool InternalCanModify() const override;
  std::vector<int> InternalBookmarkFields() const override;
  // Reads a deferred value through the cursor, refusing one of more than MaxValueBytes().
  void InternalLoadValue(int index, TFieldValue& value) override;
  // The most bytes a value is read with at all (the data set's limits); 0: no bound.
  virtual Int64 MaxValueBytes() const = 0;

  // Raises "Cannot perform this operation on an open dataset" while open.
  void CheckInactive() const;
  // Sets a property that may change only while the data set is closed.
  template <class V>
  void SetWhileClosed(V& property, const V& value) {
    if (value == property) return;
    CheckInactive();
    property = value;
  }
  // The names of a list separated by ';' (IndexFieldNames), trimmed, empty ones left out.
  static std::vector<String> SplitFieldNames(const String& names);

  // Runs `f`, turning the driver's failures into the data set's exception (RaiseError);
  // `writing` says that a failure means the change was not saved.
  template <class F>
  auto Guard(F&& f, bool writing = false) const -> decltype(f()) {
    try {
      return f();
    } catch (const Exception&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      RaiseError(e, writing);
      throw;  // not reached: RaiseError throws
    }
  }
  // Throws the data set's exception for the driver's failure `e`.
  [[noreturn]] virtual void RaiseError(const std::exception& e, bool writing) const = 0;

 private:
  Int64 FLargeValueSize = kDefaultLargeValueSize;
};

// Publishes the data-set events of T, in the platform's order.
template <class T>
void PublishDataSetEvents(TClassBuilder<T>& p) {
  p.Event("BeforeOpen", &T::BeforeOpen);
  p.Event("AfterOpen", &T::AfterOpen);
  p.Event("BeforeClose", &T::BeforeClose);
  p.Event("AfterClose", &T::AfterClose);
  p.Event("BeforeInsert", &T::BeforeInsert);
  p.Event("AfterInsert", &T::AfterInsert);
  p.Event("BeforeEdit", &T::BeforeEdit);
  p.Event("AfterEdit", &T::AfterEdit);
  p.Event("BeforePost", &T::BeforePost);
  p.Event("AfterPost", &T::AfterPost);
  p.Event("BeforeCancel", &T::BeforeCancel);
  p.Event("AfterCancel", &T::AfterCancel);
  p.Event("BeforeDelete", &T::BeforeDelete);
  p.Event("AfterDelete", &T::AfterDelete);
  p.Event("BeforeScroll", &T::BeforeScroll);
  p.Event("AfterScroll", &T::AfterScroll);
  p.Event("BeforeRefresh", &T::BeforeRefresh);
  p.Event("AfterRefresh", &T::AfterRefresh);
  p.Event("OnNewRecord", &T::OnNewRecord);
}

}  // namespace vcl
