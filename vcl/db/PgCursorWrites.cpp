// The keyset cursor's writes: each in a transaction of its own, Update and Delete guarded by
// the row version (xmin) read with the row, so that a row another user changed or deleted
// since is never overwritten. A write is two round trips: BEGIN, the statement and the look
// at the row that tells a changed row from a deleted one go together, then COMMIT on its
// own: a connection lost before COMMIT was sent has surely saved nothing.
#include "vcl/core/Translation.h"
#include "vcl/db/PgCursor.h"

namespace vcl::db {

namespace {
using Transaction = PgConnection::Transaction;
constexpr Transaction::WithFirstStatements kWithFirst{};
}  // namespace

PgConnection::Statement PgTableCursor::Exists(const Condition& sameRow) const {
  return {"SELECT EXISTS (SELECT 1 FROM " + FFrom + " WHERE " + sameRow.sql + ")", sameRow.params};
}

void PgTableCursor::Conflict(const PgResult& exists) {
  const bool deleted = exists.Rows() == 1 && exists.Text(0, 0) != "t";
  throw PgConflict(deleted ? Tr("Record deleted by another user")
                           : Tr("Record changed by another user"),
                   deleted);
}

void PgTableCursor::Insert(const Assignment& values) {
  std::string sql = "INSERT INTO " + FFrom;
  std::vector<TFieldValue> params;
  if (values.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string names, list;
    for (const auto& [index, value] : values) {
      params.push_back(value);
      names += (names.empty() ? "" : ", ") + PgQuoteIdentifier(FSource.columns[index].sqlName);
      list += (list.empty() ? "$" : ", $") + std::to_string(params.size()) +
              "::" + FSource.columns[index].typeName;
    }
    sql += " (" + names + ") VALUES (" + list + ")";
  }
  sql += FReturning;
  PgRow row;
  {
    Transaction transaction(*FConnection, kWithFirst);
    std::vector<PgResult> r = transaction.Exec({{sql, params}});
    if (r[0].Rows() != 1) throw PgError(Tr("The new record was not stored"), PgError::Server);
    row = r[0].ReadRow(0);
    transaction.Commit();
  }
  FRows.Inserted();
  // Stored: from here on a failure to read the neighbours leaves the cursor on the row alone.
  try {
    Seek(FRows.KeyOf(row));
  } catch (const PgError&) {
    FRows.ShowOnly(std::move(row), false);
  }
}

void PgTableCursor::Update(const Assignment& values) {
  if (!HasRow()) throw PgError(Tr("No current record"), PgError::Server);
  if (values.empty()) return;
  std::vector<TFieldValue> params;
  std::string sql = "UPDATE " + FFrom + " SET ";
  for (const auto& [index, value] : values) {
    params.push_back(value);
    if (params.size() > 1) sql += ", ";
    sql += PgQuoteIdentifier(FSource.columns[index].sqlName) + " = $" +
           std::to_string(params.size()) + "::" + FSource.columns[index].typeName;
  }
  PgRow oldKey = CurrentKey();
  Condition same = SameRow(Current(), params.size());
  for (const TFieldValue& p : same.params) params.push_back(p);
  params.push_back(Current()[FVersionIndex]);
  sql +=
      " WHERE " + same.sql + " AND xmin = $" + std::to_string(params.size()) + "::xid" + FReturning;
  PgRow row;
  {
    Transaction transaction(*FConnection, kWithFirst);
    std::vector<PgResult> r = transaction.Exec({{sql, params}, Exists(SameRow(Current()))});
    if (r[0].Rows() == 0) Conflict(r[1]);
    row = r[0].ReadRow(0);
    transaction.Commit();
  }
  PgRow newKey = FRows.KeyOf(row);
  try {
    FRows.SeekUpdated(oldKey, newKey);
  } catch (const PgError&) {
    FRows.ShowOnly(std::move(row), newKey == oldKey);
  }
}

void PgTableCursor::Delete() {
  if (!HasRow()) throw PgError(Tr("No current record"), PgError::Server);
  PgRow key = CurrentKey();
  Condition same = SameRow(Current());
  std::vector<TFieldValue> params = same.params;
  params.push_back(Current()[FVersionIndex]);
  std::string sql = "DELETE FROM " + FFrom + " WHERE " + same.sql + " AND xmin = $" +
                    std::to_string(params.size()) + "::xid";
  {
    Transaction transaction(*FConnection, kWithFirst);
    std::vector<PgResult> r = transaction.Exec({{sql, params}, Exists(same)});
    if (r[0].Affected() == 0) Conflict(r[1]);
    transaction.Commit();
  }
  try {
    FRows.Deleted(key);
  } catch (const PgError&) {
    // Deleted; the neighbours show after the next Refresh.
    FRows.Clear();
  }
}

}  // namespace vcl::db
