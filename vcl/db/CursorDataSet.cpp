#include "vcl/db/CursorDataSet.h"

#include <cstdint>
#include <limits>

#include "vcl/core/Translation.h"
#include "vcl/db/DataSetCursor.h"

namespace vcl {

namespace {

// Counts above int's range stop at its maximum instead of wrapping: with a 32-bit int, 3000000000
// becomes 2147483647.
int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace

TCursorDataSet::TCursorDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TCursorDataSet::CheckInactive() const {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

std::vector<String> TCursorDataSet::SplitFieldNames(const String& names) {
  std::vector<String> list;
  // A start equal to the size is still valid: "A; B;" yields A, then B, then an empty piece at 5
  // that is dropped, and start 6 ends the loop.
  for (size_t start = 0; start <= names.size();) {
    size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    String name = Trim(names.substr(start, end - start));
    if (!name.empty()) list.push_back(name);
    start = end + 1;
  }
  return list;
}

bool TCursorDataSet::InternalFirst() {
  return Guard([&] { return Cursor()->First(); });
}

bool TCursorDataSet::InternalLast() {
  return Guard([&] { return Cursor()->Last(); });
}

bool TCursorDataSet::InternalNext() {
  return Guard([&] { return Cursor()->Next(); });
}

bool TCursorDataSet::InternalPrior() {
  return Guard([&] { return Cursor()->Prior(); });
}

bool TCursorDataSet::InternalHasRecord() {
  db::DataSetCursor* cursor = Cursor();
  return cursor && cursor->HasRow();
}

bool TCursorDataSet::InternalRefresh() {
  return Guard([&] { return Cursor()->Refresh(); });
}

int TCursorDataSet::InternalMoveBy(int distance) {
  return static_cast<int>(Guard([&] { return Cursor()->MoveBy(distance); }));
}

namespace {
db::SearchTerms Terms(const std::vector<int>& fields, const std::vector<TFieldValue>& values,
                      TLocateOptions options) {
  db::SearchTerms terms;
  terms.fields = fields;
  terms.values = values;
  terms.caseInsensitive = options.Contains(loCaseInsensitive);
  terms.partialKey = options.Contains(loPartialKey);
  return terms;
}
}  // namespace

bool TCursorDataSet::InternalLocate(const std::vector<int>& fields,
                                    const std::vector<TFieldValue>& values,
                                    TLocateOptions options) {
  return Guard([&] { return Cursor()->Locate(Terms(fields, values, options)); });
}

namespace {
[[noreturn]] void ValueTooLarge(const TCursorDataSet* dataSet, const TField* field, Int64 size,
                                Int64 max) {
  DatabaseError(Format(Tr("Field '%s' holds %s bytes, more than the %s bytes a value may have; "
                          "it is not read"),
                       field->FieldName(), IntToStr(size), IntToStr(max)),
                dataSet);
}
}  // namespace

bool TCursorDataSet::InternalLookup(const std::vector<int>& fields,
                                    const std::vector<TFieldValue>& values,
                                    const std::vector<int>& resultFields,
                                    std::vector<TFieldValue>& result) {
  const bool found =
      Guard([&] { return Cursor()->Lookup(Terms(fields, values, {}), resultFields, result); });
  // The cursor reads the values it returns up to the bound: a larger one is refused.
  for (size_t i = 0; found && i < result.size() && i < resultFields.size(); ++i) {
    if (result[i].IsDeferred())
      ValueTooLarge(this, Fields().Fields(resultFields[i]), result[i].DeferredSize(),
                    MaxValueBytes());
  }
  return found;
}

bool TCursorDataSet::InternalRefreshRecord() {
  return Guard([&] { return Cursor()->RefreshRow(); });
}

std::vector<int> TCursorDataSet::InternalBookmarkFields() const {
  std::vector<int> key = Cursor() ? Cursor()->KeyFields() : std::vector<int>();
  return key.empty() ? inherited::InternalBookmarkFields() : key;
}

int TCursorDataSet::InternalRecordCount() {
  return ClampToInt(Guard([&] { return Cursor()->RecordCount(); }));
}

int TCursorDataSet::InternalRecNo() {
  return ClampToInt(Guard([&] { return Cursor()->RecNo(); }));
}


void TCursorDataSet::InternalLoadValue(int index, TFieldValue& value) {
  const Int64 max = MaxValueBytes();
  TField* field = Fields().Fields(index);
  if (max > 0 && value.DeferredSize() > max) ValueTooLarge(this, field, value.DeferredSize(), max);
  TFieldValue loaded = Guard([&] { return Cursor()->LoadValue(index, max); });
  // It may have grown since the row was read.
  if (loaded.IsDeferred()) ValueTooLarge(this, field, loaded.DeferredSize(), max);
  value = std::move(loaded);
}

bool TCursorDataSet::InternalCanModify() const {
  return Cursor() && CursorCanModify();
}

}  // namespace vcl
