#include "vcl/db/SQLiteTable.h"
#include "vcl/core/ScopeExit.h"

#include <sqlite3.h>

#include <new>

#include "vcl/db/SQLiteCursor.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteDatabaseComponent.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteValues.h"

namespace vcl {

using db::FromValue;
using db::ToValue;

namespace {

// The field type for a column's declared type, by SQLite's affinity rules with the common
// type names told apart.
TFieldType FieldTypeOf(const String& declType) {
  String t = UpperCase(declType);
  auto has = [&](const char* s) { return t.find(s) != String::npos; };
  if (t.empty()) return ftUnknown;
  // The first match wins, so the order matters: "BIGINT" gives ftLargeint, "MEDIUMINT" falls
  // through to ftInteger, and any other type containing INT is an integer too.
  if (has("INT")) {
    if (has("BIGINT") || has("INT8") || has("LARGEINT")) return ftLargeint;
    if (has("SMALLINT") || has("TINYINT")) return ftSmallint;
    return ftInteger;
  }
  if (has("BOOL")) return ftBoolean;
  if (has("CLOB")) return ftMemo;
  if (has("CHAR") || has("TEXT")) return ftString;
  if (has("BLOB")) return ftBlob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  // Tested before DATE and TIME, because "DATETIME" contains both and "TIMESTAMP" contains TIME.
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("NUMERIC") || has("DECIMAL")) return ftFloat;
  return ftString;
}

// The answer is passed to Open as mustExist, so only plain paths have to exist already.
bool IsFileName(const String& name) {
  return !name.empty() && name != ":memory:" && name.rfind("file:", 0) != 0;
}

}  // namespace

// --- TSQLiteDataSet -----------------------------------------------------------------------------

TSQLiteDataSet::TSQLiteDataSet(TComponent* AOwner) : TCursorDataSet(AOwner) {}

// A data set deleted through its owner or `delete` was closed before destruction began
// (BeforeDestruction); one destroyed otherwise closes here, without events.
TSQLiteDataSet::~TSQLiteDataSet() {
  if (!Active()) return;
  Destroying();
  try {
    Close();
  } catch (...) {
  }
}

TDBErrorKind ESQLiteError::KindOf(int errorCode) {
  switch (errorCode & 0xFF) {
    case SQLITE_CONSTRAINT:
      return ekConstraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_INTERRUPT:
      return ekTimeout;
    case SQLITE_READONLY:
      return ekReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ekPermission;
    case SQLITE_CANTOPEN:
      return ekCannotConnect;
    case SQLITE_NOTFOUND:
      return ekRecordDeleted;
    default:
      return ekOther;
  }
}

void TSQLiteDataSet::SetDatabase(TSQLiteDatabase* value) {
  if (value == FDatabaseComponent) return;
  CheckInactive();
  if (FDatabaseComponent) FDatabaseComponent->RemoveFreeNotification(this);
  FDatabaseComponent = value;
  if (FDatabaseComponent) FDatabaseComponent->FreeNotification(this);
}

void TSQLiteDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The database closed this data set before it went.
  if (Operation == opRemove && AComponent == FDatabaseComponent) FDatabaseComponent = nullptr;
}

void TSQLiteDataSet::RaiseError(const std::exception& e, bool) const {
  auto* sqlite = dynamic_cast<const db::SQLiteError*>(&e);
  String message = Utf8ToAnsi(e.what());  // SQLite's messages are UTF-8
  // A row another user changed or deleted: say which table, as the other errors do.
  if (sqlite && sqlite->Code() == SQLITE_NOTFOUND && FCursor && !FResult) {
    message = "table \"" + Utf8ToAnsi(FCursor->Source().name) + "\": " + message;
  }
  if (!Name().empty()) message = Name() + ": " + message;
  throw ESQLiteError(message, sqlite ? sqlite->Code() : 0);
}

db::DataSetCursor* TSQLiteDataSet::Cursor() const {
  return FCursor.get();
}

void TSQLiteDataSet::InternalOpen() {
  if (FDatabaseComponent) {
    FDatabase = FDatabaseComponent->Connection();
  } else {
    if (FDatabaseName.empty()) DatabaseError("No database name given", this);
    // A missing file is an error, not a new empty database.
    FDatabase = Guard([&] {
      return db::SQLiteDatabase::Open(SystemFileName(FDatabaseName), IsFileName(FDatabaseName));
    });
  }
  FDatabase->SetBusyTimeout(FBusyTimeout);
  OpenCursor();
  DefineFieldsFromCursor();
  if (FDatabaseComponent) FDatabaseComponent->AttachDataSet(this);
}

void TSQLiteDataSet::InternalClose() {
  if (FDatabaseComponent) FDatabaseComponent->DetachDataSet(this);
  FCursor.reset();
  FResult.reset();
  FDatabase.reset();
}

void TSQLiteDataSet::DefineFieldsFromCursor() {
  std::vector<TFieldDef> defs;
  for (const db::ColumnDef& c : FCursor->Source().columns) {
    TFieldDef d;
    d.Name = Utf8ToAnsi(c.label);
    d.DataType = FieldTypeOf(c.declType);
    d.ReadOnly = c.generated;
    d.Required = c.notNull;
    defs.push_back(std::move(d));
  }
  DefineFields(defs);
}

TSQLiteDataSet::TLimits& TSQLiteDataSet::DefaultLimits() {
  static TLimits limits;
  return limits;
}

db::QueryLimits TSQLiteDataSet::CursorLimits() const {
  return {FLimits.MaxRows, FLimits.MaxMilliseconds, FLimits.MaxTempBytes};
}

void TSQLiteDataSet::InternalReadRecord(std::vector<TFieldValue>& values) {
  const db::Row& row = FCursor->Current();
  for (size_t i = 0; i < values.size() && i < row.size(); ++i)
    values[i] = FCursor->FieldValue(row, static_cast<int>(i));
}

void TSQLiteDataSet::InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                                  const std::vector<bool>& changed) {
  // Only what the user changed is written (and re-encoded); every other column keeps its
  // bytes exactly as they are in the file.
  db::KeysetCursor::Assignment assignment;
  for (size_t i = 0; i < values.size(); ++i)
    if (changed[i]) assignment.emplace_back(static_cast<int>(i), ToValue(values[i]));
  Guard([&] {
    if (inserting) {
      FCursor->Insert(assignment);
    } else {
      FCursor->Update(assignment);
    }
  });
}

void TSQLiteDataSet::InternalDelete() {
  Guard([&] { FCursor->Delete(); });
}

bool TSQLiteDataSet::InternalRefresh() {
  return Guard([&] {
    if (!FResult) return FCursor->Refresh();
    // A copied result is copied anew; the position number stays, since the copy's key is
    // the row's place in the result.
    db::Row key;
    if (FCursor->HasRow()) key = FCursor->CurrentKey();
    auto oldCursor = std::move(FCursor);
    auto oldResult = std::move(FResult);
    {
      ScopeExit keepOld([&] {
        FCursor = std::move(oldCursor);
        FResult = std::move(oldResult);
      });
      OpenCursor();
      keepOld.Dismiss();
    }
    oldCursor.reset();
    oldResult.reset();
    if (key.empty()) {
      FCursor->First();
    } else {
      FCursor->Seek(key);
    }
    return true;
  });
}

// --- TSQLiteTable -------------------------------------------------------------------------------

TSQLiteTable::TSQLiteTable(TComponent* AOwner) : TTableDataSet(AOwner) {}

TSQLiteTable::~TSQLiteTable() = default;

void TSQLiteTable::OpenCursor() {
  if (FTableName.empty()) DatabaseError("No table name given", this);
  std::vector<std::string> order;
  for (const String& name : SplitFieldNames(FIndexFieldNames)) order.push_back(AnsiToUtf8(name));
  Guard([&] {
    db::SourceInfo info = db::DescribeSource(*FDatabase, AnsiToUtf8(FTableName));
    if (!db::KeysetCursor::HasKey(info, order)) {
      // Without a key its rows cannot be found again: read a copy.
      FResult = std::make_unique<db::QueryResult>(
          FDatabase,
          "SELECT * FROM " + db::SQLiteDatabase::QuoteIdentifier(info.schema) + "." +
              db::SQLiteDatabase::QuoteIdentifier(info.name),
          db::QueryResult::Params{}, CursorLimits());
      FCursor = std::make_unique<db::KeysetCursor>(FDatabase, FResult->Source(),
                                                   std::vector<std::string>{});
      FCursor->SetTimeLimit(CursorLimits().maxMilliseconds);
      FCursor->DeferLargeValues(LargeValueSize(), MaxValueBytes());
      FCanModify = false;
      return;
    }
    bool writable = !FReadOnly && !FDatabase->IsReadOnly();
    if (writable && info.isView) {
      // A view takes writes only through its INSTEAD OF triggers.
      db::Query q(*FDatabase, "SELECT count(*) FROM " +
                                  db::SQLiteDatabase::QuoteIdentifier(info.schema) +
                                  ".sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1");
      q.Bind(1, info.name);
      writable = q.Step() && q.ColumnInteger(0) > 0;
    }
    FCursor = std::make_unique<db::KeysetCursor>(FDatabase, info, order);
    FCursor->SetTimeLimit(CursorLimits().maxMilliseconds);
    FCursor->DeferLargeValues(LargeValueSize(), MaxValueBytes());
    FCanModify = writable;
  });
}

// Publishes nothing itself; the table and the query each list their own properties.
VCL_PUBLISHED(TSQLiteDataSet, vcl::TDataSet) {}

VCL_PUBLISHED(TSQLiteTable, vcl::TSQLiteDataSet) {
  p.Property("Active", &TSQLiteTable::Active, &TSQLiteTable::SetActive).Default(false);
  p.Property("BusyTimeout", &TSQLiteTable::BusyTimeout, &TSQLiteTable::SetBusyTimeout)
      .Default(2000);
  p.Property("Database", &TSQLiteTable::Database, &TSQLiteTable::SetDatabase);
  p.Property("DatabaseName", &TSQLiteTable::DatabaseName, &TSQLiteTable::SetDatabaseName);
  p.Property("IndexFieldNames", &TSQLiteTable::IndexFieldNames, &TSQLiteTable::SetIndexFieldNames);
  p.Property("LargeValueSize", &TSQLiteTable::LargeValueSize, &TSQLiteTable::SetLargeValueSize)
      .Default(TSQLiteTable::kDefaultLargeValueSize);
  p.Property("ReadOnly", &TSQLiteTable::ReadOnly, &TSQLiteTable::SetReadOnly).Default(false);
  p.Property("TableName", &TSQLiteTable::TableName, &TSQLiteTable::SetTableName);
  PublishDataSetEvents(p);
}

void RegisterSQLiteUnit() {
  RegisterDBUnit();
  ClassInfoOf<TSQLiteDatabase>();
  ClassInfoOf<TSQLiteDataSet>();
  ClassInfoOf<TSQLiteTable>();
  ClassInfoOf<TSQLiteQuery>();
}

}  // namespace vcl
