// The SQLite table's row count is taken once and kept over jumps to either end while nobody
// changes the rows; a change by this data set, another one on the same connection or
// another connection has it taken again, so that RecNo and RecordCount stay true.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"

using namespace vcl;

namespace {

using vcl::testing::TempDir;

// Counts the row counts (count(*) statements) run on a connection.
class CountCounter {
 public:
  explicit CountCounter(sqlite3* db) : FDb(db) {
    sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, &CountCounter::Trace, this);
  }
  ~CountCounter() { sqlite3_trace_v2(FDb, 0, nullptr, nullptr); }
  int Take() { return std::exchange(FCount, 0); }

 private:
  static int Trace(unsigned, void* self, void*, void* sql) {
    if (std::strstr(static_cast<const char*>(sql), "count(*)")) {
      ++static_cast<CountCounter*>(self)->FCount;
    }
    return 0;
  }
  sqlite3* FDb;
  int FCount = 0;
};

class SQLiteRowCount : public ::testing::Test {
 public:
  // A table of `rows` rows in a file of its own, opened as `t`.
  void Fill(int rows) {
    counts.reset();
    t.reset();
    file = dir.File("items" + std::to_string(++files) + ".db");
    conn = db::SQLiteDatabase::Open(file);
    conn->Exec("CREATE TABLE items(id INTEGER PRIMARY KEY, note TEXT);");
    conn->Exec("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < " +
               std::to_string(rows) + ") INSERT INTO items SELECT n, 'row ' || n FROM g");
    t = Open();
    counts = std::make_unique<CountCounter>(conn->Handle());
  }
  std::unique_ptr<TSQLiteTable> Open() {
    auto table = std::make_unique<TSQLiteTable>(nullptr);
    table->SetDatabaseName(file);
    table->SetTableName("items");
    table->Open();
    return table;
  }

  TempDir dir;
  int files = 0;
  std::string file;
  std::shared_ptr<db::SQLiteDatabase> conn;
  std::unique_ptr<TSQLiteTable> t;
  std::unique_ptr<CountCounter> counts;
};

TEST_F(SQLiteRowCount, IsTakenOnceOverJumpsToEitherEndAndMovesBetween) {
  Fill(1000);
  EXPECT_EQ(t->RecordCount(), 1000);
  EXPECT_EQ(counts->Take(), 1);
  t->Last();
  EXPECT_EQ(t->RecNo(), 1000);
  t->MoveBy(-500);
  EXPECT_EQ(t->RecNo(), 500);
  t->First();
  EXPECT_EQ(t->RecNo(), 1);
  t->Last();
  EXPECT_EQ(t->RecNo(), 1000);
  EXPECT_EQ(t->RecordCount(), 1000);
  EXPECT_EQ(counts->Take(), 0);
}

TEST_F(SQLiteRowCount, IsToldWithoutACountByWalkingOrReadingAllRows) {
  struct Case {
    const char* name;
    int rows;
    std::function<void(TSQLiteTable&)> move;
  } cases[] = {
      {"walking to the end", 100,
       [](TSQLiteTable& t) {
         while (!t.Eof()) t.Next();
       }},
      {"walking back from the end", 100,
       [](TSQLiteTable& t) {
         t.Last();
         while (!t.Bof()) t.Prior();
       }},
      {"jumping past the end from a known place", 1000, [](TSQLiteTable& t) { t.MoveBy(5000); }},
      {"a table read at once", 20, [](TSQLiteTable& t) { t.Last(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.rows);
    c.move(*t);
    counts->Take();  // a jump past the end counts the rows it passed
    EXPECT_EQ(t->RecordCount(), c.rows);
    EXPECT_EQ(counts->Take(), 0);
    t->Last();
    EXPECT_EQ(t->RecNo(), c.rows);
    EXPECT_EQ(counts->Take(), 0);
  }
}

TEST_F(SQLiteRowCount, IsTakenAgainAfterAnyoneChangesTheRows) {
  struct Case {
    const char* name;
    int count;  // after the change
    std::function<void(SQLiteRowCount&)> change;
  } cases[] = {
      {"an insert posted here", 1001,
       [](SQLiteRowCount& f) {
         f.t->Append();
         f.t->FieldByName("note")->SetAsString("new");
         f.t->Post();
       }},
      {"a delete here", 999, [](SQLiteRowCount& f) { f.t->Delete(); }},
      {"another data set on the connection", 1002,
       [](SQLiteRowCount& f) {
         auto other = f.Open();
         for (int i = 0; i < 2; ++i) {
           other->Append();
           other->FieldByName("note")->SetAsString("theirs");
           other->Post();
         }
       }},
      {"another connection", 997,
       [](SQLiteRowCount& f) {
         db::SQLiteDatabase::Open("file:" + f.file)->Exec("DELETE FROM items WHERE id <= 3");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(1000);
    ASSERT_EQ(t->RecordCount(), 1000);
    t->Last();
    c.change(*this);
    t->First();
    EXPECT_EQ(t->RecordCount(), c.count);
    t->Last();
    EXPECT_EQ(t->RecNo(), c.count);
    EXPECT_EQ(t->RecordCount(), c.count);
  }
}

}  // namespace
