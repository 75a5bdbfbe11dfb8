#include "vcl/db/PgDatabase.h"

#include <algorithm>

#include "vcl/db/PgConnection.h"
#include "vcl/db/PgTable.h"

namespace vcl {

TPgDatabase::TPgDatabase(TComponent* AOwner) : TConnectedDatabase(AOwner) {}

TPgDatabase::~TPgDatabase() = default;

void TPgDatabase::SetDatabaseName(const String& value) {
  if (value == FConnInfo) return;
  CheckDisconnected();
  FConnInfo = value;
  FDatabaseName = db::SafeConnInfo(value);
}

void TPgDatabase::Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const db::PgError& e) {
    String prefix = Name().empty() ? String() : Name() + ": ";
    throw EPgError(prefix + e.what(), e.SqlState(), PgErrorKind(e));
  }
}

void TPgDatabase::DoConnect() {
  if (FConnInfo.empty()) DatabaseError("No database name given", this);
  // The data sets' default limits hold for the connection they share.
  const TPgDataSet::TLimits& limits = TPgDataSet::DefaultLimits();
  auto clamp = [](Int64 v) { return static_cast<int>(std::clamp<Int64>(v, 0, 1 << 30)); };
  const int limit = clamp(limits.MaxMilliseconds);
  db::PgConnection::Options options;
  options.connectTimeoutSeconds = FConnectTimeout;
  options.statementTimeoutMs = FStatementTimeout > 0 && (limit == 0 || FStatementTimeout < limit)
                                   ? FStatementTimeout
                                   : limit;
  options.responseTimeoutMs = clamp(limits.MaxWaitMilliseconds);
  FConnection = std::make_shared<db::PgConnection>(FConnInfo, options);
}

void TPgDatabase::DoDisconnect() {
  FConnection.reset();
}

void TPgDatabase::DoStartTransaction() {
  FConnection->StartTransaction();
}

void TPgDatabase::DoCommit() {
  FConnection->CommitTransaction();
}

void TPgDatabase::DoRollback() {
  FConnection->RollbackTransaction();
}

bool TPgDatabase::DoInTransaction() const {
  return FConnection->InUserTransaction();
}

VCL_PUBLISHED(TPgDatabase, vcl::TCustomDatabase) {
  p.Property("ConnectTimeout", &TPgDatabase::ConnectTimeout, &TPgDatabase::SetConnectTimeout)
      .Default(10);
  p.Property("Connected", &TPgDatabase::Connected, &TPgDatabase::SetConnected).Default(false);
  p.Property("DatabaseName", &TPgDatabase::DatabaseName, &TPgDatabase::SetDatabaseName);
  p.Property("StatementTimeout", &TPgDatabase::StatementTimeout,
             &TPgDatabase::SetStatementTimeout)
      .Default(0);
  p.Event("AfterConnect", &TPgDatabase::AfterConnect);
  p.Event("AfterDisconnect", &TPgDatabase::AfterDisconnect);
  p.Event("BeforeConnect", &TPgDatabase::BeforeConnect);
  p.Event("BeforeDisconnect", &TPgDatabase::BeforeDisconnect);
}

}  // namespace vcl
