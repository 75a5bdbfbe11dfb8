#include "vcl/db/SQLiteDatabaseComponent.h"

#include <sqlite3.h>

#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace vcl {

TSQLiteDatabase::TSQLiteDatabase(TComponent* AOwner) : TConnectedDatabase(AOwner) {}

TSQLiteDatabase::~TSQLiteDatabase() = default;

void TSQLiteDatabase::SetDatabaseName(const String& value) {
  if (value == FDatabaseName) return;
  CheckDisconnected();
  FDatabaseName = value;
}

void TSQLiteDatabase::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const db::SQLiteError& e) {
    String prefix = Name().empty() ? String() : Name() + ": ";
    throw ESQLiteError(prefix + Utf8ToAnsi(e.what()), e.Code());
  }
}

void TSQLiteDatabase::DoConnect() {
  if (FDatabaseName.empty()) DatabaseError("No database name given", this);
  const String& n = FDatabaseName;
  const bool isFile = n != ":memory:" && n.rfind("file:", 0) != 0;
  FConnection = db::SQLiteDatabase::Open(SystemFileName(n), isFile);
}

void TSQLiteDatabase::DoDisconnect() {
  // An open transaction ends undone with the connection's last holder; a data set of the
  // same file that lives on keeps the connection, so undo it here.
  if (DoInTransaction()) sqlite3_exec(FConnection->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  FConnection.reset();
}

void TSQLiteDatabase::DoStartTransaction() {
  FConnection->Exec("BEGIN");
}

void TSQLiteDatabase::DoCommit() {
  FConnection->Exec("COMMIT");
}

void TSQLiteDatabase::DoRollback() {
  FConnection->Exec("ROLLBACK");
}

bool TSQLiteDatabase::DoInTransaction() const {
  return FConnection && sqlite3_get_autocommit(FConnection->Handle()) == 0;
}

VCL_PUBLISHED(TSQLiteDatabase, vcl::TCustomDatabase) {
  p.Property("Connected", &TSQLiteDatabase::Connected, &TSQLiteDatabase::SetConnected)
      .Default(false);
  p.Property("DatabaseName", &TSQLiteDatabase::DatabaseName, &TSQLiteDatabase::SetDatabaseName);
  p.Event("AfterConnect", &TSQLiteDatabase::AfterConnect);
  p.Event("AfterDisconnect", &TSQLiteDatabase::AfterDisconnect);
  p.Event("BeforeConnect", &TSQLiteDatabase::BeforeConnect);
  p.Event("BeforeDisconnect", &TSQLiteDatabase::BeforeDisconnect);
}

}  // namespace vcl
