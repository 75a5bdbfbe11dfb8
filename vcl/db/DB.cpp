#include "vcl/db/DB.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/core/Translation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl {

namespace {

const char* const kClosed = N_("Cannot perform this operation on a closed dataset");
const char* const kNotEditing = N_("Dataset not in edit or insert mode");
const char* const kReadOnly = N_("Cannot modify a read-only dataset");
const char* const kEmpty = N_("Cannot perform this operation on an empty dataset");

}  // namespace

void DatabaseError(const String& message, const TComponent* component) {
  if (component && !component->Name().empty()) {
    throw EDatabaseError(component->Name() + ": " + message);
  }
  throw EDatabaseError(message);
}

// ---- TFieldValue ----

TFieldValue TFieldValue::Integer(Int64 v) {
  TFieldValue r;
  r.FKind = vkInteger;
  r.FInt = v;
  return r;
}

TFieldValue TFieldValue::Float(double v) {
  TFieldValue r;
  r.FKind = vkFloat;
  r.FFloat = v;
  return r;
}

TFieldValue TFieldValue::Text(String v) {
  TFieldValue r;
  r.FKind = vkString;
  r.FBytes = std::move(v);
  return r;
}

TFieldValue TFieldValue::Blob(String v) {
  TFieldValue r;
  r.FKind = vkBlob;
  r.FBytes = std::move(v);
  return r;
}

TFieldValue TFieldValue::Deferred(Kind kind, Int64 size) {
  TFieldValue r;
  r.FKind = kind;
  r.FDeferred = true;
  r.FInt = size;
  return r;
}

bool TFieldValue::operator==(const TFieldValue& o) const {
  if (FKind != o.FKind || FDeferred != o.FDeferred) return false;
  // Two values left in the database are known to be equal only as the same value of the
  // same record, which the fields never compare: only their sizes are.
  if (FDeferred) return FInt == o.FInt;
  switch (FKind) {
    case vkNull:
      return true;
    case vkInteger:
      return FInt == o.FInt;
    case vkFloat:
      return FFloat == o.FFloat;
    default:
      return FBytes == o.FBytes;
  }
}

// ---- TField ----

TField::TField(TDataSet* dataSet, String fieldName, TFieldType dataType, int index)
    : FDataSet(dataSet), FFieldName(std::move(fieldName)), FDataType(dataType), FIndex(index) {}

// Booleans count as integers because they are stored as 0 or 1. Code that treats them differently
// has to test ftBoolean before calling this.
bool TField::IsIntegerType() const {
  switch (FDataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean:
      return true;
    default:
      return false;
  }
}

bool TField::IsFloatType() const {
  return FDataType == ftFloat || FDataType == ftCurrency || FDataType == ftBCD;
}

TFieldValue TField::Value() const {
  return FDataSet->FieldValue(FIndex);
}

bool TField::IsNull() const {
  return FDataSet->BufferValue(FIndex).IsNull();
}

String TField::AsString() const {
  const TFieldValue& v = FDataSet->FieldValue(FIndex);
  switch (v.ValueKind()) {
    case TFieldValue::vkNull:
      return "";
    case TFieldValue::vkInteger:
      if (FDataType == ftBoolean) return v.AsInt64() ? "True" : "False";
      return IntToStr(v.AsInt64());
    case TFieldValue::vkFloat:
      return FloatToStr(v.AsDouble());
    default:
      return v.Bytes();
  }
}

Int64 TField::AsLargeInt() const {
  const TFieldValue& v = FDataSet->FieldValue(FIndex);
  switch (v.ValueKind()) {
    case TFieldValue::vkNull:
      return 0;
    case TFieldValue::vkInteger:
      return v.AsInt64();
    case TFieldValue::vkFloat: {
      double d = std::round(v.AsDouble());
      if (!(d >= -9.2e18 && d <= 9.2e18)) break;
      return static_cast<Int64>(d);
    }
    default: {
      Int64 i;
      if (v.Bytes().empty()) return 0;
      if (TryStrToInt64(v.Bytes(), i)) return i;
      break;
    }
  }
  DatabaseError(
      Format(Tr("'%s' is not a valid integer value for field '%s'"), AsString(), FFieldName),
      FDataSet);
}

Integer TField::AsInteger() const {
  Int64 v = AsLargeInt();
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) {
    DatabaseError(Format(Tr("'%s' is out of range for field '%s'"), IntToStr(v), FFieldName),
                  FDataSet);
  }
  return static_cast<Integer>(v);
}

double TField::AsFloat() const {
  const TFieldValue& v = FDataSet->FieldValue(FIndex);
  switch (v.ValueKind()) {
    case TFieldValue::vkNull:
      return 0;
    case TFieldValue::vkInteger:
      return static_cast<double>(v.AsInt64());
    case TFieldValue::vkFloat:
      return v.AsDouble();
    default: {
      double d;
      if (v.Bytes().empty()) return 0;
      if (TryStrToFloat(v.Bytes(), d)) return d;
      DatabaseError(Format(Tr("'%s' is not a valid floating point value for field '%s'"), v.Bytes(),
                           FFieldName),
                    FDataSet);
    }
  }
}

namespace {
// The spellings a Boolean field accepts from text; -1 when none.
int ParseBoolean(const String& s) {
  // The whole text must match one of the spellings: "Yes" gives 1, "N" gives 0, and "2" gives -1,
  // although a stored integer 2 reads as true in AsBoolean.
  for (const char* t : {"True", "T", "Yes", "Y", "1"}) {
    if (SameText(s, t)) return 1;
  }
  for (const char* f : {"False", "F", "No", "N", "0"}) {
    if (SameText(s, f)) return 0;
  }
  return -1;
}
}  // namespace

bool TField::AsBoolean() const {
  const TFieldValue& v = FDataSet->FieldValue(FIndex);
  switch (v.ValueKind()) {
    case TFieldValue::vkNull:
      return false;
    case TFieldValue::vkInteger:
      return v.AsInt64() != 0;
    case TFieldValue::vkFloat:
      return v.AsDouble() != 0;
    default: {
      if (v.Bytes().empty()) return false;
      int b = ParseBoolean(v.Bytes());
      if (b >= 0) return b == 1;
      DatabaseError(
          Format(Tr("'%s' is not a valid boolean value for field '%s'"), v.Bytes(), FFieldName),
          FDataSet);
    }
  }
}

void TField::Store(TFieldValue value) {
  FDataSet->SetFieldValue(FIndex, std::move(value));
}

void TField::SetValue(const TFieldValue& value) {
  Store(value);
}

void TField::Clear() {
  Store(TFieldValue());
}

void TField::SetAsString(const String& value) {
  if (FDataType == ftBoolean) {
    if (value.empty()) return Clear();
    int b = ParseBoolean(value);
    if (b < 0) {
      DatabaseError(
          Format(Tr("'%s' is not a valid boolean value for field '%s'"), value, FFieldName),
          FDataSet);
    }
    return Store(TFieldValue::Integer(b));
  }
  if (IsIntegerType()) {
    if (value.empty()) return Clear();
    Int64 i;
    if (!TryStrToInt64(value, i)) {
      DatabaseError(
          Format(Tr("'%s' is not a valid integer value for field '%s'"), value, FFieldName),
          FDataSet);
    }
    return Store(TFieldValue::Integer(i));
  }
  if (IsFloatType()) {
    if (value.empty()) return Clear();
    double d;
    if (!TryStrToFloat(value, d)) {
      DatabaseError(
          Format(Tr("'%s' is not a valid floating point value for field '%s'"), value, FFieldName),
          FDataSet);
    }
    return Store(TFieldValue::Float(d));
  }
  if (FDataType == ftBlob || FDataType == ftGraphic || FDataType == ftBytes ||
      FDataType == ftVarBytes || FDataType == ftTypedBinary) {
    return Store(TFieldValue::Blob(value));
  }
  // Each byte of the code page is one character.
  if (FSize > 0 && value.size() > static_cast<size_t>(FSize)) {
    DatabaseError("'" + value + "' is too long for field '" + FFieldName + "' (at most " +
                      IntToStr(FSize) + " characters)",
                  FDataSet);
  }
  Store(TFieldValue::Text(value));
}

void TField::SetAsLargeInt(Int64 value) {
  if (IsFloatType()) return Store(TFieldValue::Float(static_cast<double>(value)));
  // A field of unknown type takes the kind of the value given; any type left after this line
  // receives the number as text.
  if (IsIntegerType() || FDataType == ftUnknown) return Store(TFieldValue::Integer(value));
  Store(TFieldValue::Text(IntToStr(value)));
}

void TField::SetAsInteger(Integer value) {
  SetAsLargeInt(value);
}

void TField::SetAsFloat(double value) {
  if (IsIntegerType()) {
    double r = std::round(value);
    if (!(r >= -9.2e18 && r <= 9.2e18)) {
      DatabaseError(
          Format(Tr("'%s' is out of range for field '%s'"), FloatToStr(value), FFieldName),
          FDataSet);
    }
    return Store(TFieldValue::Integer(static_cast<Int64>(r)));
  }
  if (IsFloatType() || FDataType == ftUnknown) return Store(TFieldValue::Float(value));
  Store(TFieldValue::Text(FloatToStr(value)));
}

void TField::SetAsBoolean(bool value) {
  if (IsIntegerType() || IsFloatType() || FDataType == ftUnknown) {
    return Store(TFieldValue::Integer(value ? 1 : 0));
  }
  Store(TFieldValue::Text(value ? "True" : "False"));
}

// ---- TFields ----

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) {
    DatabaseError("Field index out of range", FDataSet);
  }
  return FList[index].get();
}

TField* TFields::FindField(const String& fieldName) const {
  // Searches in column order, so when two columns share a name the first one is found; the other
  // can be reached only by index.
  for (const auto& f : FList) {
    if (SameText(f->FieldName(), fieldName)) return f.get();
  }
  return nullptr;
}

TField* TFields::FieldByName(const String& fieldName) const {
  TField* f = FindField(fieldName);
  if (!f) DatabaseError("Field '" + fieldName + "' not found", FDataSet);
  return f;
}

// ---- TDataSet ----

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {
  // The field list needs its owner so that its errors can carry the data set's name.
  FFields.FDataSet = this;
}

TDataSet::~TDataSet() {
  // Normally told in BeforeDestruction already.
  if (!FObservers.empty()) DataEvent(deDataSetDestroying);
}

// ---- observers ----

void TDataSet::AddObserver(TDataSetObserver* observer) {
  if (observer && std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end())
    FObservers.push_back(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
  auto it = std::find(FObservers.begin(), FObservers.end(), observer);
  if (it != FObservers.end()) FObservers.erase(it);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  if (FObservers.empty()) return;
  const std::vector<TDataSetObserver*> observers = FObservers;
  for (TDataSetObserver* o : observers) {
    // One told earlier may have unregistered another meanwhile.
    if (std::find(FObservers.begin(), FObservers.end(), o) == FObservers.end()) continue;
    o->DataSetEvent(this, event, field);
  }
  if (event == deDataSetDestroying) FObservers.clear();
}

void TDataSet::Scrolled() {
  DataEvent(deDataSetScroll);
  DoEvent(AfterScroll);
}

void TDataSet::UpdateRecord() {
  if (FState != dsEdit && FState != dsInsert) DatabaseError(Tr(kNotEditing), this);
  DataEvent(deUpdateRecord);
}

int TDataSet::ReadRecords(int before, int after, std::vector<std::vector<TFieldValue>>& rows) {
  rows.clear();
  if (!Active()) return -1;
  const bool inserting = FState == dsInsert;
  const bool onRecord = InternalHasRecord();
  if (!onRecord && !inserting) return -1;
  const auto read = [&](std::vector<TFieldValue>& values) {
    values.assign(FFields.Count(), TFieldValue());
    InternalReadRecord(values);
  };
  int moved = 0;  // how far the cursor stands from the current record
  ScopeExit back([&] {
    while (moved > 0 && InternalPrior()) --moved;
    while (moved < 0 && InternalNext()) ++moved;
    // Reading a record may note things about it for a later post: read the current one last.
    if (onRecord) {
      std::vector<TFieldValue> scratch;
      read(scratch);
    }
  });
  std::vector<std::vector<TFieldValue>> above;
  if (onRecord) {
    while (static_cast<int>(above.size()) < before && InternalPrior()) {
      --moved;
      read(above.emplace_back());
    }
    while (moved < 0 && InternalNext()) ++moved;
  }
  rows.reserve(above.size() + 1 + std::max(after, 0));
  for (auto it = above.rbegin(); it != above.rend(); ++it) rows.push_back(std::move(*it));
  const int current = static_cast<int>(rows.size());
  {
    // A value read on demand stays with the record: the rows handed on get it deferred, as
    // they get those of the other rows.
    std::vector<TFieldValue>& here = rows.emplace_back();
    here.reserve(FBuffer.size());
    for (size_t i = 0; i < FBuffer.size(); ++i) {
      const bool loaded = i < FDeferredSize.size() && FDeferredSize[i] >= 0 && !FChanged[i];
      if (loaded && !FBuffer[i].IsDeferred()) {
        here.push_back(TFieldValue::Deferred(FBuffer[i].ValueKind(), FDeferredSize[i]));
      } else {
        here.push_back(FBuffer[i]);
      }
    }
  }
  int below = 0;
  if (inserting && onRecord && below < after) {
    read(rows.emplace_back());
    ++below;
  }
  if (onRecord) {
    while (below < after && InternalNext()) {
      ++moved;
      read(rows.emplace_back());
      ++below;
    }
  }
  return current;
}

void TDataSet::DoEvent(const TDataSetNotifyEvent& event) {
  if (event.Assigned()) event(this);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError(Tr(kClosed), this);
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) DatabaseError(Tr(kReadOnly), this);
}

bool TDataSet::CanModify() const {
  return Active() && InternalCanModify();
}

bool TDataSet::IsEmpty() const {
  // On a data set with records, the moves leave at most one of the flags set, so both together
  // mean there is no record. An insert in progress counts as a record.
  return !Active() || (FState != dsInsert && FBof && FEof);
}

void TDataSet::DefineFields(const std::vector<TFieldDef>& defs) {
  FFields.FList.clear();
  for (const TFieldDef& d : defs) {
    auto f = std::make_unique<TField>(this, d.Name, d.DataType, FFields.Count());
    f->SetReadOnly(d.ReadOnly);
    f->SetRequired(d.Required);
    f->SetSize(d.Size);
    FFields.FList.push_back(std::move(f));
  }
}

const TFieldValue& TDataSet::BufferValue(int index) const {
  static const TFieldValue null;
  if (index < 0 || index >= static_cast<int>(FBuffer.size())) return null;
  return FBuffer[index];
}

const TFieldValue& TDataSet::FieldValue(int index) const {
  const TFieldValue& v = BufferValue(index);
  if (!v.IsDeferred()) return v;
  // Read on demand: the value stays in the record until it moves. A failure leaves the
  // record as it was.
  TFieldValue loaded = v;
  const_cast<TDataSet*>(this)->InternalLoadValue(index, loaded);
  FBuffer[index] = std::move(loaded);
  return FBuffer[index];
}

void TDataSet::InternalLoadValue(int index, TFieldValue&) {
  DatabaseError(Format(Tr("Field '%s' cannot be read"), FFields.Fields(index)->FieldName()), this);
}

void TDataSet::SetFieldValue(int index, TFieldValue value) {
  if (FState != dsEdit && FState != dsInsert) DatabaseError(Tr(kNotEditing), this);
  TField* field = FFields.Fields(index);
  if (field->ReadOnly())
    DatabaseError(Format(Tr("Field '%s' cannot be modified"), field->FieldName()), this);
  // Writing back the value a field already holds changes nothing: Post then leaves the
  // column alone, so that a value shown with '?' (characters outside the code page) survives
  // a form that writes every field.
  if (FState == dsEdit && !FChanged[index] && FBuffer[index] == value) return;
  const bool same = FBuffer[index] == value;
  FBuffer[index] = std::move(value);
  FChanged[index] = true;
  FModified = true;
  if (!same) DataEvent(deFieldChange, field);
}

void TDataSet::ReadCurrent() {
  FBuffer.assign(FFields.Count(), TFieldValue());
  FChanged.assign(FFields.Count(), false);
  FDeferredSize.assign(FFields.Count(), -1);
  if (!InternalHasRecord()) return;
  InternalReadRecord(FBuffer);
  for (size_t i = 0; i < FBuffer.size(); ++i)
    if (FBuffer[i].IsDeferred()) FDeferredSize[i] = FBuffer[i].DeferredSize();
}

// ---- opening ----

void TDataSet::SetActive(bool value) {
  // While the form file is being read, other properties may still be missing, so the wish to open
  // is only noted; Loaded carries it out.
  if (ComponentState().Contains(csLoading)) {
    FStreamedActive = value;
    return;
  }
  if (value) {
    Open();
  } else {
    Close();
  }
}

void TDataSet::BeforeDestruction() {
  inherited::BeforeDestruction();
  DataEvent(deDataSetDestroying);
  try {
    Close();
  } catch (...) {
    // Destruction goes on; a failure to close has nothing left to report to.
  }
}

void TDataSet::Loaded() {
  inherited::Loaded();
  if (FStreamedActive) {
    // Cleared before opening, so that a failed Open does not leave the request pending.
    FStreamedActive = false;
    Open();
  }
}

void TDataSet::Open() {
  if (Active()) return;
  DoEvent(BeforeOpen);
  SetState(dsOpening);
  bool hasRecord = false;
  {
    // A failing open leaves the data set closed.
    ScopeExit close([&] {
      SetState(dsInactive);
      try {
        InternalClose();
      } catch (...) {
      }
      FFields.FList.clear();
      FBuffer.clear();
    });
    InternalOpen();
    hasRecord = InternalFirst();
    SetState(dsBrowse);
    ReadCurrent();
    close.Dismiss();
  }
  FBof = true;
  FEof = !hasRecord;
  FAtEnd = hasRecord ? 1 : 0;
  FModified = false;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  DoEvent(AfterOpen);
  DoEvent(AfterScroll);
}

void TDataSet::Close() {
  if (!Active()) return;
  bool destroying = ComponentState().Contains(csDestroying);
  if (!destroying) DoEvent(BeforeClose);
  SetState(dsInactive);
  InternalClose();
  FFields.FList.clear();
  FBuffer.clear();
  FChanged.clear();
  FBof = FEof = true;
  FModified = false;
  if (destroying) return;
  DataEvent(deUpdateState);
  DoEvent(AfterClose);
}

// ---- navigation ----

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified) {
      Post();
    } else {
      Cancel();
    }
  }
}

void TDataSet::First() {
  CheckBrowseMode();
  DoEvent(BeforeScroll);
  if (FAtEnd != 1 || !FBof) {
    bool hasRecord = InternalFirst();
    ReadCurrent();
    FBof = true;
    FEof = !hasRecord;
    FAtEnd = hasRecord ? 1 : 0;
  }
  Scrolled();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoEvent(BeforeScroll);
  if (FAtEnd != 2 || !FEof) {
    bool hasRecord = InternalLast();
    ReadCurrent();
    FEof = true;
    FBof = !hasRecord;
    FAtEnd = hasRecord ? 2 : 0;
  }
  Scrolled();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if (distance == 0 || (distance > 0 && FEof) || (distance < 0 && FBof)) return 0;
  DoEvent(BeforeScroll);
  FBof = FEof = false;
  int moved = InternalMoveBy(distance);
  if (std::abs(moved) < std::abs(distance)) {
    (distance > 0 ? FEof : FBof) = true;
    // Where the move stopped is the end it went to.
    FAtEnd = distance > 0 ? 2 : 1;
  } else {
    FAtEnd = 0;
  }
  ReadCurrent();
  Scrolled();
  return moved;
}

// ---- searching ----

std::vector<int> TDataSet::FieldIndices(const String& names) const {
  std::vector<int> indices;
  for (size_t start = 0; start <= names.size();) {
    size_t end = names.find(';', start);
    if (end == String::npos) end = names.size();
    String name = Trim(names.substr(start, end - start));
    if (!name.empty()) indices.push_back(FieldByName(name)->Index());
    start = end + 1;
  }
  return indices;
}

bool TDataSet::Locate(const String& keyFields, const std::vector<TFieldValue>& keyValues,
                      TLocateOptions options) {
  CheckBrowseMode();
  std::vector<int> fields = FieldIndices(keyFields);
  if (fields.empty() || fields.size() != keyValues.size()) {
    DatabaseError(Tr("Locate needs one value for each key field"), this);
  }
  DoEvent(BeforeScroll);
  if (!InternalLocate(fields, keyValues, options)) return false;
  FAtEnd = 0;
  FBof = FEof = false;
  ReadCurrent();
  Scrolled();
  return true;
}

std::vector<TFieldValue> TDataSet::Lookup(const String& keyFields,
                                          const std::vector<TFieldValue>& keyValues,
                                          const String& resultFields) {
  CheckActive();
  std::vector<int> fields = FieldIndices(keyFields), results = FieldIndices(resultFields);
  if (fields.empty() || fields.size() != keyValues.size()) {
    DatabaseError(Tr("Lookup needs one value for each key field"), this);
  }
  std::vector<TFieldValue> values;
  if (!InternalLookup(fields, keyValues, results, values)) values.clear();
  return values;
}

std::vector<int> TDataSet::InternalBookmarkFields() const {
  std::vector<int> all(FFields.Count());
  for (int i = 0; i < FFields.Count(); ++i) all[i] = i;
  return all;
}

TBookmark TDataSet::BookmarkOf(const std::vector<TFieldValue>& record) const {
  TBookmark bookmark;
  if (!Active()) return bookmark;
  for (int i : InternalBookmarkFields()) {
    bookmark.push_back(i < static_cast<int>(record.size()) ? record[i] : TFieldValue());
  }
  return bookmark;
}

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || FState == dsInsert || IsEmpty()) return {};
  return BookmarkOf(FBuffer);
}

bool TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();
  const std::vector<int> all = InternalBookmarkFields();
  if (bookmark.empty() || bookmark.size() != all.size()) return false;
  // A value left in the database holds no bytes to compare: the other fields find the record.
  std::vector<int> fields;
  std::vector<TFieldValue> values;
  for (size_t i = 0; i < all.size(); ++i) {
    if (bookmark[i].IsDeferred()) continue;
    fields.push_back(all[i]);
    values.push_back(bookmark[i]);
  }
  if (fields.empty()) return false;
  DoEvent(BeforeScroll);
  if (!InternalLocate(fields, values, {})) return false;
  FAtEnd = 0;
  FBof = FEof = false;
  ReadCurrent();
  Scrolled();
  return true;
}

void TDataSet::RefreshRecord() {
  CheckBrowseMode();
  if (!InternalHasRecord()) return;
  bool stayed = InternalRefreshRecord();
  bool hasRecord = InternalHasRecord();
  ReadCurrent();
  if (stayed) {
    DataEvent(deRecordChange);
    return;
  }
  FAtEnd = 0;
  FBof = FEof = !hasRecord;
  Scrolled();
}

void TDataSet::Next() {
  MoveBy(1);
}

void TDataSet::Prior() {
  MoveBy(-1);
}

// ---- editing ----

void TDataSet::BeginInsert() {
  CheckBrowseMode();
  CheckCanModify();
  DoEvent(BeforeInsert);
  DoEvent(BeforeScroll);
  FBofBeforeInsert = FBof;
  FEofBeforeInsert = FEof;
  FBuffer.assign(FFields.Count(), TFieldValue());
  FChanged.assign(FFields.Count(), false);
  FDeferredSize.assign(FFields.Count(), -1);
  SetState(dsInsert);
  FAtEnd = 0;
  FBof = FEof = false;
  {
    // A failing OnNewRecord leaves the data set browsing the record it was on.
    ScopeExit cancel([&] {
      SetState(dsBrowse);
      ReadCurrent();
      FBof = FBofBeforeInsert;
      FEof = FEofBeforeInsert;
    });
    DoEvent(OnNewRecord);
    cancel.Dismiss();
  }
  // Values set by OnNewRecord are defaults: they are posted with the record, but a record
  // left without further changes is discarded.
  FModified = false;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  DoEvent(AfterInsert);
  DoEvent(AfterScroll);
}

void TDataSet::Insert() {
  BeginInsert();
}

void TDataSet::Append() {
  BeginInsert();
}

void TDataSet::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  if (IsEmpty()) return Insert();
  CheckCanModify();
  DoEvent(BeforeEdit);
  FChanged.assign(FFields.Count(), false);
  FModified = false;
  SetState(dsEdit);
  DataEvent(deUpdateState);
  DoEvent(AfterEdit);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  UpdateRecord();
  DoEvent(BeforePost);
  // On failure the exception leaves here: the state and the edited values stay.
  InternalPost(FState == dsInsert, FBuffer, FChanged);
  FAtEnd = 0;
  SetState(dsBrowse);
  FModified = false;
  bool hasRecord = InternalHasRecord();
  ReadCurrent();
  FBof = FEof = !hasRecord;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  DoEvent(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DoEvent(BeforeCancel);
  bool inserting = FState == dsInsert;
  SetState(dsBrowse);
  FModified = false;
  ReadCurrent();
  if (inserting) {
    FBof = FBofBeforeInsert;
    FEof = FEofBeforeInsert;
  }
  DataEvent(deUpdateState);
  DataEvent(inserting ? deDataSetChange : deRecordChange);
  DoEvent(AfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) return Cancel();
  if (IsEmpty()) DatabaseError(Tr(kEmpty), this);
  CheckCanModify();
  DoEvent(BeforeDelete);
  DoEvent(BeforeScroll);
  InternalDelete();
  FAtEnd = 0;
  SetState(dsBrowse);
  FModified = false;
  bool hasRecord = InternalHasRecord();
  ReadCurrent();
  FBof = FEof = !hasRecord;
  DataEvent(deDataSetChange);
  DoEvent(AfterDelete);
  DoEvent(AfterScroll);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoEvent(BeforeRefresh);
  FAtEnd = 0;
  bool wasEmpty = FBof && FEof;
  bool stayed = InternalRefresh();
  bool hasRecord = InternalHasRecord();
  ReadCurrent();
  if (!hasRecord) {
    FBof = FEof = true;
  } else if (wasEmpty) {
    FBof = true;
    FEof = false;
  }
  DataEvent(deDataSetChange);
  DoEvent(AfterRefresh);
  if (!stayed) DoEvent(AfterScroll);
}

// ---- counting ----

int TDataSet::RecordCount() {
  CheckActive();
  return InternalRecordCount();
}

int TDataSet::RecNo() {
  CheckActive();
  // Asked before the cursor, which during an insert still stands on the earlier record and would
  // report that position.
  if (FState == dsInsert) return -1;
  if (!InternalHasRecord()) return 0;
  return InternalRecNo();
}

VCL_PUBLISHED(TDataSet, vcl::TComponent) {}

void RegisterDBUnit() {
  ClassInfoOf<TDataSet>();
}

}  // namespace vcl
