// The keyset cursor's writes: each in a transaction of its own, Update and Delete guarded by
// the row version (xmin) read with the row, so that a row another user changed or deleted
// since is never overwritten.
#include "vcl/db/PgCursor.h"

namespace vcl::db {

void PgTableCursor::Conflict(const Condition& sameRow) {
  PgResult r = c_->Exec("SELECT 1 FROM " + from_ + " WHERE " + sameRow.sql, sameRow.params, false);
  throw PgConflict(r.Rows() > 0 ? "Record changed by another user"
                                : "Record deleted by another user");
}

void PgTableCursor::Insert(const Assignment& values) {
  std::string sql = "INSERT INTO " + from_;
  std::vector<TFieldValue> params;
  if (values.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string names, list;
    for (const auto& [index, value] : values) {
      params.push_back(value);
      names += (names.empty() ? "" : ", ") + PgQuoteIdentifier(source_.columns[index].sqlName);
      list += (list.empty() ? "$" : ", $") + std::to_string(params.size()) +
              "::" + source_.columns[index].typeName;
    }
    sql += " (" + names + ") VALUES (" + list + ")";
  }
  sql += returning_;
  PgRow row;
  {
    PgConnection::Transaction transaction(*c_);
    PgResult r = c_->Exec(sql, params, false);
    if (r.Rows() != 1) throw PgError("The new record was not stored", PgError::Server);
    row = r.ReadRow(0);
    transaction.Commit();
  }
  if (count_ >= 0) ++count_;
  // Stored: from here on a failure to read the neighbours leaves the cursor on the row alone.
  try {
    Seek(KeyOf(row));
  } catch (const PgError&) {
    window_.assign(1, std::move(row));
    pos_ = 0;
    anchor_ = Anchor::Unknown;
  }
}

void PgTableCursor::Update(const Assignment& values) {
  if (!HasRow()) throw PgError("No current record", PgError::Server);
  if (values.empty()) return;
  std::vector<TFieldValue> params;
  std::string sql = "UPDATE " + from_ + " SET ";
  for (const auto& [index, value] : values) {
    params.push_back(value);
    if (params.size() > 1) sql += ", ";
    sql += PgQuoteIdentifier(source_.columns[index].sqlName) + " = $" +
           std::to_string(params.size()) + "::" + source_.columns[index].typeName;
  }
  PgRow oldKey = CurrentKey();
  Condition same = SameRow(Current(), params.size());
  for (const TFieldValue& p : same.params) params.push_back(p);
  params.push_back(Current()[versionIndex_]);
  sql += " WHERE " + same.sql + " AND xmin = $" + std::to_string(params.size()) + "::xid" +
         returning_;
  PgRow row;
  {
    PgConnection::Transaction transaction(*c_);
    PgResult r = c_->Exec(sql, params, false);
    if (r.Rows() == 0) Conflict(SameRow(Current()));
    row = r.ReadRow(0);
    transaction.Commit();
  }
  Anchor anchor = anchor_;
  int64_t offset = offset_;
  PgRow newKey = KeyOf(row);
  try {
    Seek(newKey);
  } catch (const PgError&) {
    window_.assign(1, std::move(row));
    pos_ = 0;
  }
  // The position stays when the key did not change.
  if (newKey == oldKey) {
    anchor_ = anchor;
    offset_ = offset;
  }
}

void PgTableCursor::Delete() {
  if (!HasRow()) throw PgError("No current record", PgError::Server);
  PgRow key = CurrentKey();
  Condition same = SameRow(Current());
  std::vector<TFieldValue> params = same.params;
  params.push_back(Current()[versionIndex_]);
  std::string sql = "DELETE FROM " + from_ + " WHERE " + same.sql + " AND xmin = $" +
                    std::to_string(params.size()) + "::xid";
  {
    PgConnection::Transaction transaction(*c_);
    PgResult r = c_->Exec(sql, params, false);
    if (r.Affected() == 0) Conflict(same);
    transaction.Commit();
  }
  if (count_ >= 0) --count_;
  Anchor anchor = anchor_;
  int64_t offset = offset_;
  anchor_ = Anchor::Unknown;
  bool onFollowing = false;
  try {
    onFollowing = Reposition(key);
  } catch (const PgError&) {
    // Deleted; the neighbours show after the next Refresh.
    window_.clear();
    pos_ = 0;
    return;
  }
  if (!HasRow()) return;
  // On the following row the distance from the start is unchanged and the one from the
  // end shrinks; on the new last row it is the other way round.
  if (anchor == Anchor::FromStart) {
    anchor_ = anchor;
    offset_ = onFollowing ? offset : offset - 1;
  } else if (anchor == Anchor::FromEnd) {
    anchor_ = anchor;
    offset_ = onFollowing ? offset - 1 : 0;
  }
}

}  // namespace vcl::db
