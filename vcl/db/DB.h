// Data access: the data set with its states, navigation flags, fields and events. The data
// set is abstract over where its rows come from; vcl/db/ implements it on SQLite and on
// PostgreSQL.
#pragma once

#include <memory>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/core/SysUtils.h"

namespace vcl {

// What went wrong, for a program to act on (a retry loop tests the kind, never the text).
enum TDBErrorKind : uint8_t {
  ekOther,               // none of the below
  ekRecordChanged,       // the row was changed by another user since it was read
  ekRecordDeleted,       // the row was deleted by another user since it was read
  ekCannotConnect,       // no connection could be made
  ekConnectionLost,      // the connection broke; what was being written was not saved
  ekCommitUnknown,       // the connection broke while committing: saved or not is not known
  ekConstraint,          // a constraint (unique, foreign key, check, not null) refused it
  ekPermission,          // the role or the file may not do it
  ekReadOnly,            // the session, the transaction or the file takes no writes
  ekTimeout,             // a time limit or a lock wait ran out
  ekTransactionConflict, // a deadlock or a serialization failure: run the transaction again
  ekNotFound,            // the table, view or column does not exist
};

// A failure of a data set or of the database behind it; the message is the database's own
// when it reported one. Kind() says what went wrong; SqlState() is the server's SQLSTATE
// ("23505" ...) when it gave one.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  EDatabaseError(String message, TDBErrorKind kind, String sqlState = "")
      : Exception(std::move(message)), FKind(kind), FSqlState(std::move(sqlState)) {}
  TDBErrorKind Kind() const { return FKind; }
  const String& SqlState() const { return FSqlState; }

 private:
  TDBErrorKind FKind = ekOther;
  String FSqlState;
};

// Raises EDatabaseError with `message`, prefixed with the component's name when it has one
// ("Table1: ...").
[[noreturn]] void DatabaseError(const String& message, const TComponent* component = nullptr);

enum TDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening
};

enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint
};

// One value of a record: NULL, an integer, a floating-point number, text or bytes.
//
// A text or bytes value larger than its data set's LargeValueSize is not read with its row:
// the record holds it as deferred (its kind and its size in bytes, Bytes() empty), and a
// field reads it from the database when asked for it.
class TFieldValue {
 public:
  enum Kind : uint8_t { vkNull, vkInteger, vkFloat, vkString, vkBlob };

  TFieldValue() = default;
  static TFieldValue Integer(Int64 v);
  static TFieldValue Float(double v);
  static TFieldValue Text(String v);
  static TFieldValue Blob(String v);
  // A text (vkString) or bytes (vkBlob) value of `size` bytes left in the database.
  static TFieldValue Deferred(Kind kind, Int64 size);

  Kind ValueKind() const { return FKind; }
  bool IsNull() const { return FKind == vkNull; }
  Int64 AsInt64() const { return FInt; }
  double AsDouble() const { return FFloat; }
  const String& Bytes() const { return FBytes; }
  // The value was left in the database; DeferredSize() is its size in bytes there.
  bool IsDeferred() const { return FDeferred; }
  Int64 DeferredSize() const { return FDeferred ? FInt : 0; }
  bool operator==(const TFieldValue& o) const;

 private:
  Kind FKind = vkNull;
  bool FDeferred = false;
  Int64 FInt = 0;
  double FFloat = 0;
  String FBytes;
};

// What brings a data set back to a record: the values of the fields that tell its records
// apart (its key, or all its fields when it knows no key). Two bookmarks of one record are
// equal; an empty one stands for no record.
using TBookmark = std::vector<TFieldValue>;

class TDataSet;

// A column of the data set's current record. Reads give the current record's value (the
// edited one while editing or inserting); writes are allowed only in edit or insert mode.
class TField : public TObject {
 public:
  TField(TDataSet* dataSet, String fieldName, TFieldType dataType, int index);

  TDataSet* DataSet() const { return FDataSet; }
  const String& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  // The field's position in the data set's Fields.
  int Index() const { return FIndex; }
  // The database does not accept writes to this column (a generated column, say).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // The database rejects NULL in this column.
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  // The most characters a text field takes (a varchar(n) column: n); 0 for no limit. A
  // longer text is refused when it is written into the field.
  int Size() const { return FSize; }
  void SetSize(int value) { FSize = value; }

  bool IsNull() const;
  String AsString() const;
  Integer AsInteger() const;
  Int64 AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  // The stored value as it is. A value left in the database (see TFieldValue) is read
  // here, by every As... reading and by Value(); IsNull reads nothing. One larger than the
  // data set allows to read at all raises EDatabaseError naming the field and its size,
  // and the record stays as it is.
  TFieldValue Value() const;

  void SetAsString(const String& value);
  void SetAsInteger(Integer value);
  void SetAsLargeInt(Int64 value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  void SetValue(const TFieldValue& value);
  // Sets the field to NULL.
  void Clear();

 private:
  void Store(TFieldValue value);
  bool IsIntegerType() const;
  bool IsFloatType() const;

  TDataSet* FDataSet;
  String FFieldName;
  TFieldType FDataType;
  int FIndex;
  bool FReadOnly = false;
  bool FRequired = false;
  int FSize = 0;
};

// The fields of an open data set, in column order.
class TFields {
 public:
  int Count() const { return static_cast<int>(FList.size()); }
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  // Without regard to ASCII case; null when there is none.
  TField* FindField(const String& fieldName) const;
  // As FindField, but raises EDatabaseError "Field 'x' not found" when there is none.
  TField* FieldByName(const String& fieldName) const;

 private:
  friend class TDataSet;
  TDataSet* FDataSet = nullptr;
  std::vector<std::unique_ptr<TField>> FList;
};

using TDataSetNotifyEvent = Closure<void(TDataSet*)>;

// What a data set tells the objects that watch it (TDataSetObserver).
enum TDataEvent : uint8_t {
  deFieldChange,        // a field of the current record was written (the field is passed)
  deRecordChange,       // the current record's values were put back as a whole (Cancel)
  deDataSetChange,      // the rows may differ: opened, inserted, posted, deleted, refreshed
  deDataSetScroll,      // another record became current
  deUpdateState,        // State changed, opening and closing included
  deUpdateRecord,       // about to post: put what is still being typed into the fields
  deDataSetDestroying,  // the data set is being destroyed: drop every reference to it
};

// An object told of every change of a data set it registered with (AddObserver): data
// sources, navigators. It is told in the order of registration, before the data set's own
// After... event of the same change.
class TDataSetObserver {
 public:
  virtual void DataSetEvent(TDataSet* DataSet, TDataEvent Event, TField* Field) = 0;

 protected:
  ~TDataSetObserver() = default;
};

// How Locate and Lookup compare text: without regard to case (as the database folds it), and
// by its beginning (the value given is a prefix).
enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = Set<TLocateOption, uint8_t>;

// Describes one column while a data set opens.
struct TFieldDef {
  String Name;
  TFieldType DataType = ftString;
  bool ReadOnly = false;
  bool Required = false;
  int Size = 0;  // characters; 0: no limit
};

// A set of records with a current one: the platform's data set. It is a component (placed
// on forms and data modules, streamed in form files); descendants supply the records.
//
// Moving off a record being edited or inserted, and Refresh, post it when it was modified
// and cancel it otherwise. Closing discards an unposted edit.
class TDataSet : public TComponent {
  VCL_DECLARE_CLASS(TDataSet);

 public:
  using inherited = TComponent;

  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // ---- opening and state ----
  void Open();
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool value);
  TDataSetState State() const { return FState; }

  // ---- navigation ----
  // Moving off a record being edited or inserted posts it when it was modified and cancels
  // it otherwise (CheckBrowseMode).
  void First();
  void Last();
  void Next();
  void Prior();
  // Moves by `distance` records (negative: backwards); returns how many it moved. A move
  // past the rows held is one seek in the database, however far.
  int MoveBy(int distance);
  // First and Last on a data set already there (First after First or a Prior that reached
  // the beginning, Last likewise) ask nothing of the database: the scroll events come and
  // the record stays as read. Refresh shows what others wrote since.
  // Beginning and end of data. Both are true on an empty or closed data set. First sets
  // Bof, Last sets Eof; Next on the last record sets Eof and stays, Prior on the first sets
  // Bof and stays; any move that reaches a record clears both.
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool IsEmpty() const;

  // ---- editing ----
  // True when the data set is open and accepts inserts, edits and deletes.
  bool CanModify() const;
  void Insert();
  void Append();
  // Puts the current record in edit mode; on an empty data set it inserts instead.
  void Edit();
  // Writes the edited or inserted record. On failure the exception passes, the record keeps
  // the edited values and the data set stays in edit or insert mode. Does nothing in
  // browse mode.
  void Post();
  // Discards the edits of the current record.
  void Cancel();
  // Deletes the current record (cancels an insert); the following record becomes current,
  // or the new last one.
  void Delete();
  // Reads the records anew, staying on the current one wherever it sorts now (found by its
  // key, not by its place). When another user deleted it, the data set stands on its
  // nearest neighbour and AfterScroll follows AfterRefresh.
  void Refresh();
  // Posts or cancels an edit in progress, as a move does.
  void CheckBrowseMode();
  // A field was written since Edit or Insert.
  bool Modified() const { return FModified; }

  // ---- searching ----
  // Moves to the first record, in the data set's order, whose fields (names separated by
  // ';') have the values given, one per field; false, staying, when none has. With
  // loCaseInsensitive text compares without regard to case, with loPartialKey a text value
  // matches the fields that begin with it. A table searches with one query through its
  // indexes, whatever the number of rows. An edit in progress is posted or cancelled first,
  // as a move does; BeforeScroll comes first, AfterScroll when a record was found.
  bool Locate(const String& keyFields, const std::vector<TFieldValue>& keyValues,
              TLocateOptions options = {});
  // The values of `resultFields` (names separated by ';') of the first record whose
  // `keyFields` have `keyValues`, compared exactly, without moving; empty when none has.
  std::vector<TFieldValue> Lookup(const String& keyFields, const std::vector<TFieldValue>& keyValues,
                                  const String& resultFields);
  // Reads the current record anew, and only it: the cheap retry after "Record changed by
  // another user" is Cancel, RefreshRecord, Edit, Post. When another user deleted the
  // record the data set stands on its nearest neighbour, as after Refresh, and AfterScroll
  // comes.
  void RefreshRecord();

  // ---- bookmarks ----
  // The current record's bookmark; empty when there is none or a new record is being
  // inserted.
  TBookmark GetBookmark() const;
  // The bookmark of a record given by its field values, as ReadRecords gives them.
  TBookmark BookmarkOf(const std::vector<TFieldValue>& record) const;
  // Moves to the record of `bookmark`, as Locate does; false, staying, when it is gone.
  bool GotoBookmark(const TBookmark& bookmark);

  // ---- counting ----
  int RecordCount();
  // 1-based position of the current record; 0 when the data set is empty, -1 while inserting.
  int RecNo();

  // ---- observers ----
  // Registers `observer` for the data set's changes; it must unregister before it goes (a
  // data set being destroyed unregisters everyone after deDataSetDestroying). Adding one
  // twice keeps one registration.
  void AddObserver(TDataSetObserver* observer);
  void RemoveObserver(TDataSetObserver* observer);
  // Asks the observers to write pending edits into the fields (deUpdateRecord); Post and the
  // moves off an edited record do it first. Raises "Dataset not in edit or insert mode" when
  // not editing.
  void UpdateRecord();
  // Reads the records around the current one without moving it and without events: up to
  // `before` records before it, the current one, and up to `after` after it, each as its
  // field values (the edited values for a record being edited; an inserted record stands
  // before the record it was inserted at). Returns the current record's index in `rows`, -1
  // when there is no record.
  int ReadRecords(int before, int after, std::vector<std::vector<TFieldValue>>& rows);

  // ---- fields ----
  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  int FieldCount() const { return FFields.Count(); }
  TField* FieldByName(const String& fieldName) const { return FFields.FieldByName(fieldName); }
  TField* FindField(const String& fieldName) const { return FFields.FindField(fieldName); }

  // ---- events (published by the descendants) ----
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh, OnNewRecord;

 protected:
  // ---- what an implementation provides ----
  // Opens the cursor and describes the columns (DefineFields). Raises on failure.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Moves to the first / last record; false when there is none.
  virtual bool InternalFirst() = 0;
  virtual bool InternalLast() = 0;
  // Moves to the next / previous record; false (staying) when there is none.
  virtual bool InternalNext() = 0;
  virtual bool InternalPrior() = 0;
  // The current record's values, one per field.
  virtual void InternalReadRecord(std::vector<TFieldValue>& values) = 0;
  // True while the cursor is positioned on a record.
  virtual bool InternalHasRecord() = 0;
  // Stores the record (`changed` flags the fields written since Edit or Insert) and
  // positions on it. Raises and changes nothing on failure.
  virtual void InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                            const std::vector<bool>& changed) = 0;
  // Deletes the current record and positions on the following one, or on the new last.
  virtual void InternalDelete() = 0;
  // Reads the records anew, staying on the current one, wherever it sorts now. When it is
  // gone, positions on its nearest neighbour and returns false.
  virtual bool InternalRefresh() = 0;
  // Moves by `distance` records as far as there are; returns how far it moved.
  virtual int InternalMoveBy(int distance) = 0;
  // Positions on the first record whose `fields` (indices) have `values`; false (staying)
  // when none has.
  virtual bool InternalLocate(const std::vector<int>& fields,
                              const std::vector<TFieldValue>& values, TLocateOptions options) = 0;
  // The values of `resultFields` of the first record whose `fields` have `values`, without
  // moving; false when none has.
  virtual bool InternalLookup(const std::vector<int>& fields, const std::vector<TFieldValue>& values,
                              const std::vector<int>& resultFields,
                              std::vector<TFieldValue>& result) = 0;
  // Reads the current record anew; false when it is gone (positioned on a neighbour).
  virtual bool InternalRefreshRecord() = 0;
  virtual int InternalRecordCount() = 0;
  virtual int InternalRecNo() = 0;
  // The fields whose values make a bookmark: all fields unless the data set knows a key.
  virtual std::vector<int> InternalBookmarkFields() const;
  // The data set accepts changes (asked only while open).
  virtual bool InternalCanModify() const = 0;
  // Reads the current record's value of field `index`, which InternalReadRecord left in the
  // database (`value` is deferred, with the size read with the row), into `value`. Raises
  // and leaves `value` as it is on failure. Only data sets that defer values override it.
  virtual void InternalLoadValue(int index, TFieldValue& value);

  // For InternalOpen: the columns of the data set.
  void DefineFields(const std::vector<TFieldDef>& defs);

  // Streaming: Active read from a form file takes effect in Loaded.
  void Loaded() override;
  // Closes without events while the whole object still exists.
  void BeforeDestruction() override;
  // Raises "Cannot perform this operation on a closed dataset" unless open.
  void CheckActive() const;

 private:
  friend class TField;

  void DoEvent(const TDataSetNotifyEvent& event);
  void CheckCanModify() const;
  void ReadCurrent();
  void BeginInsert();
  void AfterMove(bool hasRecord);
  // The indices of the fields named in a ';'-separated list; raises when one is missing.
  std::vector<int> FieldIndices(const String& names) const;
  void SetState(TDataSetState state) { FState = state; }
  // Tells every observer still registered, in order; one may unregister meanwhile.
  void DataEvent(TDataEvent event, TField* field = nullptr);
  // The current record changed: observers, then AfterScroll.
  void Scrolled();
  // The buffer the fields read and write; a value left in the database is read first.
  const TFieldValue& FieldValue(int index) const;
  // The buffer's value as it is, deferred or not.
  const TFieldValue& BufferValue(int index) const;
  void SetFieldValue(int index, TFieldValue value);

  TDataSetState FState = dsInactive;
  bool FBof = true;
  bool FEof = true;
  bool FModified = false;
  bool FStreamedActive = false;
  TFields FFields;
  // The current record, edited in place while editing; a deferred value is replaced by the
  // value read when a field asks for it (FieldValue, which is const for the fields).
  mutable std::vector<TFieldValue> FBuffer;
  // For each field whose value was deferred when the record was read: its size (else -1),
  // so that ReadRecords hands the rows around on without copying what was read on demand.
  std::vector<Int64> FDeferredSize;
  std::vector<bool> FChanged;        // fields written since Edit or Insert
  bool FBofBeforeInsert = true, FEofBeforeInsert = true;
  std::vector<TDataSetObserver*> FObservers;

  // Where First or Last left the data set, until the next move or change: 1 on the first
  // record, 2 on the last, 0 neither known.
  uint8_t FAtEnd = 0;
};

// Registers this unit's classes (TDataSet) for form files and the designer.
void RegisterDBUnit();

}  // namespace vcl
