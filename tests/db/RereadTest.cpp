// What one user sees while another writes to the same SQLite file through a connection of
// their own: a re-read stays on the row it stood on, wherever that row sorts now; the
// position number never runs past the row count; a table name opens the table SQLite would
// name, never a namesake.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"

using namespace vcl;

namespace {

using ::testing::HasSubstr;
using vcl::testing::TempDir;

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

std::string Scalar(db::SQLiteDatabase& conn, const std::string& sql) {
  db::Query q(conn, sql);
  return q.Step() ? q.ColumnText(0) : "<none>";
}

class SQLiteReread : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("items.db");
    // The other user: a connection of its own (a URI names the same file apart).
    other = db::SQLiteDatabase::Open("file:" + file);
    other->Exec(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, seq INT NOT NULL UNIQUE, note TEXT);"
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 10) "
        "INSERT INTO items SELECT n, n, 'row ' || n FROM g");
    alice = Open("seq");
    alice->MoveBy(4);
    ASSERT_EQ(Id(), 5);
  }
  std::unique_ptr<TSQLiteTable> Open(const String& order) {
    auto t = std::make_unique<TSQLiteTable>(nullptr);
    t->SetDatabaseName(file);
    t->SetTableName("items");
    t->SetIndexFieldNames(order);
    t->Open();
    return t;
  }
  int Id() { return alice->FieldByName("id")->AsInteger(); }

  TempDir dir;
  std::string file;
  std::shared_ptr<db::SQLiteDatabase> other;
  std::unique_ptr<TSQLiteTable> alice;
};

TEST_F(SQLiteReread, RefreshStaysOnTheRowAnotherUserMovedInTheOrder) {
  other->Exec("UPDATE items SET seq = 100 WHERE id = 5");
  alice->Refresh();
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(alice->RecNo(), 10);
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's");
  alice->Post();
  EXPECT_EQ(Scalar(*other, "SELECT note FROM items WHERE id = 5"), "alice's");
  EXPECT_EQ(Scalar(*other, "SELECT note FROM items WHERE id = 6"), "row 6");
}

TEST_F(SQLiteReread, ARowAnotherUserDeletedGivesWayToANeighbourAndAScroll) {
  int scrolls = 0;
  alice->AfterScroll = TDataSetNotifyEvent::FromFunction([&](TDataSet*) { ++scrolls; });
  other->Exec("DELETE FROM items WHERE id = 5");
  alice->Refresh();
  EXPECT_EQ(Id(), 6);
  EXPECT_EQ(scrolls, 1);
}

TEST_F(SQLiteReread, ThePositionNeverPassesTheCountWhenAnotherUserAddsRows) {
  EXPECT_EQ(alice->RecordCount(), 10);
  other->Exec(
      "WITH RECURSIVE g(n) AS (SELECT 11 UNION ALL SELECT n + 1 FROM g WHERE n < 100) "
      "INSERT INTO items SELECT n, n, 'row ' || n FROM g");
  alice->First();
  for (int expected = 1; !alice->Eof(); alice->Next()) {
    ASSERT_EQ(alice->RecNo(), expected++);
    ASSERT_LE(alice->RecNo(), alice->RecordCount());
  }
  EXPECT_EQ(alice->RecordCount(), 100);
  alice->First();
  other->Exec("INSERT INTO items VALUES (101, 101, 'row 101')");
  alice->Last();
  EXPECT_EQ(Id(), 101);
  EXPECT_EQ(alice->RecNo(), 101);
  EXPECT_EQ(alice->RecordCount(), 101);
}

TEST(SQLiteTableNames, ANameOpensTheTableSQLiteNamesAndNoNamesake) {
  TempDir dir;
  auto conn = db::SQLiteDatabase::Open(dir.File("names.db"));
  // SQLite folds only ASCII letters: these are two tables.
  conn->Exec(
      "CREATE TABLE \"\xC3\x91" "and\xC3\xBA\"(id INTEGER PRIMARY KEY, which TEXT);"
      "INSERT INTO \"\xC3\x91" "and\xC3\xBA\" VALUES (1, 'upper');"
      "CREATE TABLE \"\xC3\xB1" "and\xC3\xBA\"(id INTEGER PRIMARY KEY, which TEXT);"
      "INSERT INTO \"\xC3\xB1" "and\xC3\xBA\" VALUES (1, 'lower');"
      "CREATE TABLE items(id INTEGER PRIMARY KEY, which TEXT);"
      "INSERT INTO items VALUES (1, 'items');");
  struct Case {
    String tableName;  // in the layer's code page
    const char* opens;  // a table's "which", or a part of the error
  } cases[] = {
      {"\xD1" "and\xFA", "upper"},
      {"\xF1" "and\xFA", "lower"},
      {"\xD1" "AND\xFA", "upper"},
      {"\"\xF1" "and\xFA\"", "lower"},
      {"ITEMS", "items"},
      {"[items]", "items"},
      {String("items") + '\0' + "x", "holds a NUL character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tableName);
    TSQLiteTable t(nullptr);
    t.SetDatabaseName(dir.File("names.db"));
    t.SetTableName(c.tableName);
    std::string error = MessageOf([&] { t.Open(); });
    if (std::string(c.opens) == "upper" || std::string(c.opens) == "lower" ||
        std::string(c.opens) == "items") {
      ASSERT_EQ(error, "");
      EXPECT_EQ(t.FieldByName("which")->AsString(), c.opens);
    } else {
      EXPECT_THAT(error, HasSubstr(c.opens));
      EXPECT_FALSE(t.Active());
    }
  }
}

}  // namespace
