#include "vcl/db/PgTable.h"
#include "vcl/core/Translation.h"

#include <algorithm>

#include "vcl/db/PgConnection.h"
#include "vcl/db/PgDatabase.h"
#include "vcl/db/PgCursor.h"
#include "vcl/db/PgQuery.h"

namespace vcl {

// --- TPgDataSet ---------------------------------------------------------------------------------

TPgDataSet::TPgDataSet(TComponent* AOwner) : TCursorDataSet(AOwner) {}

TPgDataSet::~TPgDataSet() {
  if (!Active()) return;
  Destroying();
  // An exception leaving a destructor would end the program, so a failure to close is dropped
  // here.
  try {
    Close();
  } catch (...) {
  }
}

TDBErrorKind PgErrorKind(const std::exception& e) {
  if (auto* conflict = dynamic_cast<const db::PgConflict*>(&e)) {
    return conflict->Deleted() ? ekRecordDeleted : ekRecordChanged;
  }
  auto* pg = dynamic_cast<const db::PgError*>(&e);
  if (!pg) return ekOther;
  switch (pg->GetKind()) {
    case db::PgError::Connect:
      return ekCannotConnect;
    case db::PgError::Lost:
      return ekConnectionLost;
    case db::PgError::CommitUnknown:
      return ekCommitUnknown;
    default:
      break;
  }
  const std::string& s = pg->SqlState();
  if (s.rfind("23", 0) == 0) return ekConstraint;
  if (s == "42501") return ekPermission;
  if (s == "25006") return ekReadOnly;
  if (s == "57014" || s == "55P03") return ekTimeout;
  if (s == "40001" || s == "40P01") return ekTransactionConflict;
  if (s == "42P01" || s == "42703") return ekNotFound;
  if (s.rfind("08", 0) == 0) return ekConnectionLost;
  return ekOther;
}

void TPgDataSet::RaiseError(const std::exception& e, bool writing) const {
  String prefix = Name().empty() ? String() : Name() + ": ";
  const TDBErrorKind kind = PgErrorKind(e);
  if (dynamic_cast<const db::PgConflict*>(&e)) {
    throw EPgError(prefix + ObjectName() + ": " + e.what(), "", kind);
  }
  auto* pg = dynamic_cast<const db::PgError*>(&e);
  if (!pg) throw EPgError(prefix + ObjectName() + ": " + e.what(), "", kind);
  String message = e.what();
  // TRANSLATORS: added to a message of a failed connection when a record was being written.
  const String notSaved = writing ? Tr("; the change was not saved") : String();
  switch (pg->GetKind()) {
    case db::PgError::Connect:
      message += notSaved;
      break;
    case db::PgError::Lost:
    case db::PgError::TimedOut:
      // TRANSLATORS: ends the message of a connection that broke.
      message = ObjectName() + ": " + message + notSaved + Tr(". The next operation reconnects");
      break;
    case db::PgError::CommitUnknown:
      message = ObjectName() + ": " + message +
                // TRANSLATORS: added to the message of a connection that broke during a
                // COMMIT; Cancel and Refresh are the data set's methods (navigator buttons).
                Tr(" while committing; whether the change was saved is not known: Cancel and "
                   "Refresh to see");
      break;
    default:
      // Messages of the catalog lookups name the object already.
      if (pg->SqlState() != "42P01" && pg->SqlState() != "42703" && pg->SqlState() != "42602" &&
          pg->SqlState() != "42P09") {
        message = ObjectName() + ": " + message;
      }
      break;
  }
  throw EPgError(prefix + message, pg->SqlState(), kind);
}

db::DataSetCursor* TPgDataSet::Cursor() const {
  return FCursor.get();
}

void TPgDataSet::SetDatabaseName(const String& value) {
  // Compared with the text as given, not with the one DatabaseName shows, so a changed password
  // counts as a change. Setting the same text again is allowed even while open.
  if (value == FConnInfo) return;
  CheckInactive();
  FConnInfo = value;
  FDatabaseName = db::SafeConnInfo(value);
}

void TPgDataSet::SetConnectTimeout(int seconds) {
  // Negative values become 0, which means no limit.
  FConnectTimeout = seconds < 0 ? 0 : seconds;
}

void TPgDataSet::SetStatementTimeout(int milliseconds) {
  FStatementTimeout = milliseconds < 0 ? 0 : milliseconds;
}

TPgDataSet::TLimits& TPgDataSet::DefaultLimits() {
  static TLimits limits;
  return limits;
}

void TPgDataSet::SetDatabase(TPgDatabase* value) {
  if (value == FDatabase) return;
  CheckInactive();
  if (FDatabase) FDatabase->RemoveFreeNotification(this);
  FDatabase = value;
  if (FDatabase) FDatabase->FreeNotification(this);
}

void TPgDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDatabase) {
    // The database closed this data set before it went.
    FDatabase = nullptr;
  }
}

void TPgDataSet::InternalOpen() {
  if (FDatabase) {
    FConnection = FDatabase->Connection();
  } else {
    if (FConnInfo.empty()) DatabaseError("No database name given", this);
    auto clamp = [](Int64 v) { return static_cast<int>(std::clamp<Int64>(v, 0, 1 << 30)); };
    db::PgConnection::Options options;
    options.connectTimeoutSeconds = FConnectTimeout;
    const int limit = clamp(FLimits.MaxMilliseconds);
    options.statementTimeoutMs = FStatementTimeout > 0 && (limit == 0 || FStatementTimeout < limit)
                                     ? FStatementTimeout
                                     : limit;
    options.responseTimeoutMs = clamp(FLimits.MaxWaitMilliseconds);
    FConnection = Guard([&] { return std::make_shared<db::PgConnection>(FConnInfo, options); });
  }
  OpenCursor();
  if (FDatabase) FDatabase->AttachDataSet(this);
}

void TPgDataSet::InternalClose() {
  if (FDatabase) FDatabase->DetachDataSet(this);
  FCursor.reset();
  FConnection.reset();
}

void TPgDataSet::InternalReadRecord(std::vector<TFieldValue>& values) {
  const db::PgRow& row = FCursor->Current();
  for (size_t i = 0; i < values.size() && i < row.size(); ++i)
    values[i] = FCursor->FieldValue(row, static_cast<int>(i));
}

void TPgDataSet::InternalPost(bool inserting, const std::vector<TFieldValue>& values,
                              const std::vector<bool>& changed) {
  auto* table = dynamic_cast<db::PgTableCursor*>(FCursor.get());
  if (!table) DatabaseError(Tr("Cannot modify a read-only dataset"), this);
  db::PgTableCursor::Assignment assignment;
  for (size_t i = 0; i < values.size(); ++i) {
    if (changed[i]) assignment.emplace_back(static_cast<int>(i), values[i]);
  }
  Guard(
      [&] {
        if (inserting) {
          table->Insert(assignment);
        } else {
          table->Update(assignment);
        }
      },
      true);
}

void TPgDataSet::InternalDelete() {
  auto* table = dynamic_cast<db::PgTableCursor*>(FCursor.get());
  if (!table) DatabaseError(Tr("Cannot modify a read-only dataset"), this);
  Guard([&] { table->Delete(); }, true);
}

// --- TPgTable -----------------------------------------------------------------------------------

TPgTable::TPgTable(TComponent* AOwner) : TTableDataSet(AOwner) {}

TPgTable::~TPgTable() = default;

String TPgTable::ObjectName() const {
  return "table \"" + FTableName + "\"";
}

void TPgTable::OpenCursor() {
  if (FTableName.empty()) DatabaseError("No table name given", this);
  std::vector<String> order = SplitFieldNames(FIndexFieldNames);
  Guard([&] {
    db::PgSource source = db::DescribePgSource(*FConnection, FTableName);
    auto cursor = std::make_unique<db::PgTableCursor>(FConnection, source, order);
    cursor->DeferLargeValues(LargeValueSize(), MaxValueBytes());
    bool allowed = source.canInsert || source.canUpdate || source.canDelete;
    FCanModify = !FReadOnly && cursor->Writable() && allowed && !FConnection->ReadOnlySession();
    std::vector<TFieldDef> defs;
    for (const db::PgColumn& c : source.columns) {
      TFieldDef d;
      d.Name = c.label;
      d.DataType = db::PgFieldType(c.typeOid);
      d.ReadOnly = c.readOnly;
      d.Required = c.notNull && !c.hasDefault && !c.readOnly;
      d.Size = c.size;
      defs.push_back(std::move(d));
    }
    DefineFields(defs);
    FCursor = std::move(cursor);
  });
}

VCL_PUBLISHED(TPgDataSet, vcl::TDataSet) {}

VCL_PUBLISHED(TPgTable, vcl::TPgDataSet) {
  p.Property("Active", &TPgTable::Active, &TPgTable::SetActive).Default(false);
  p.Property("ConnectTimeout", &TPgTable::ConnectTimeout, &TPgTable::SetConnectTimeout)
      .Default(10);
  p.Property("Database", &TPgTable::Database, &TPgTable::SetDatabase);
  p.Property("DatabaseName", &TPgTable::DatabaseName, &TPgTable::SetDatabaseName);
  p.Property("IndexFieldNames", &TPgTable::IndexFieldNames, &TPgTable::SetIndexFieldNames);
  p.Property("LargeValueSize", &TPgTable::LargeValueSize, &TPgTable::SetLargeValueSize)
      .Default(TPgTable::kDefaultLargeValueSize);
  p.Property("ReadOnly", &TPgTable::ReadOnly, &TPgTable::SetReadOnly).Default(false);
  p.Property("StatementTimeout", &TPgTable::StatementTimeout, &TPgTable::SetStatementTimeout)
      .Default(0);
  p.Property("TableName", &TPgTable::TableName, &TPgTable::SetTableName);
  PublishDataSetEvents(p);
}

void RegisterPgUnit() {
  RegisterDBUnit();
  ClassInfoOf<TPgDatabase>();
  ClassInfoOf<TPgDataSet>();
  ClassInfoOf<TPgTable>();
  ClassInfoOf<TPgQuery>();
}

}  // namespace vcl
