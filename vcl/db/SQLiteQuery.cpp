#include "vcl/db/SQLiteQuery.h"

#include "vcl/db/SQLiteCursor.h"
#include "vcl/db/SQLiteDatabaseComponent.h"
#include "vcl/db/SQLiteValues.h"

namespace vcl {

TSQLiteQuery::TSQLiteQuery(TComponent* AOwner) : TQueryDataSet(AOwner) {}

TSQLiteQuery::~TSQLiteQuery() = default;

void TSQLiteQuery::OpenCursor() {
  String sql = SQL()->Text();
  if (Trim(sql).empty()) DatabaseError("No SQL statement available", this);
  db::QueryResult::Params params;
  for (const auto& [name, value] : Params())
    params.emplace_back(AnsiToUtf8(name), db::ToValue(value));
  Guard([&] {
    // SQLite takes the statement, its literals and names included, in UTF-8.
    FResult =
        std::make_unique<db::QueryResult>(FDatabase, AnsiToUtf8(sql), params, CursorLimits());
    FCursor = std::make_unique<db::KeysetCursor>(FDatabase, FResult->Source(),
                                                 std::vector<std::string>{});
    FCursor->DeferLargeValues(LargeValueSize(), MaxValueBytes());
  });
}

VCL_PUBLISHED(TSQLiteQuery, vcl::TSQLiteDataSet) {
  p.Property("Active", &TSQLiteQuery::Active, &TSQLiteQuery::SetActive).Default(false);
  p.Property("BusyTimeout", &TSQLiteQuery::BusyTimeout, &TSQLiteQuery::SetBusyTimeout)
      .Default(2000);
  p.Property("Database", &TSQLiteQuery::Database, &TSQLiteQuery::SetDatabase);
  p.Property("DatabaseName", &TSQLiteQuery::DatabaseName, &TSQLiteQuery::SetDatabaseName);
  p.Property("LargeValueSize", &TSQLiteQuery::LargeValueSize, &TSQLiteQuery::SetLargeValueSize)
      .Default(TSQLiteQuery::kDefaultLargeValueSize);
  p.Property("SQL", &TSQLiteQuery::SQL, &TSQLiteQuery::SetSQL);
  PublishDataSetEvents(p);
}

}  // namespace vcl
