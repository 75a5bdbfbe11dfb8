// What one user sees while another writes to the same PostgreSQL table through a connection
// of their own: a re-read stays on the row it stood on, wherever that row sorts now; the
// position number never runs past the row count; a table name opens the table SQL would
// name, never a namesake that differs in case.
#include <gmock/gmock.h>

#include "PgFixture.h"

namespace pgtest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

class Reread : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    name = Items("items", 10);
    alice = OpenTable(name, "seq");
    alice->MoveBy(4);  // on id 5
    ASSERT_EQ(alice->FieldByName("id")->AsInteger(), 5);
  }
  int Id() { return alice->FieldByName("id")->AsInteger(); }
  std::string name;
  std::unique_ptr<TPgTable> alice;
};

TEST_F(Reread, RefreshStaysOnTheRowAnotherUserMovedInTheOrder) {
  Sql("UPDATE " + name + " SET seq = 100 WHERE id = 5");
  alice->Refresh();
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(alice->FieldByName("seq")->AsInteger(), 100);
  EXPECT_EQ(alice->RecNo(), 10);
  alice->Prior();
  EXPECT_EQ(Id(), 10);
}

TEST_F(Reread, TheRetryAfterAConflictWritesTheRowItWasMeantFor) {
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's");
  Sql("UPDATE " + name + " SET seq = 100 WHERE id = 5");
  EXPECT_THAT(MessageOf([&] { alice->Post(); }), HasSubstr("Record changed by another user"));
  alice->Cancel();
  alice->Refresh();
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's");
  alice->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE id = 5"), "alice's");
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE id = 6"), "row 6");
}

TEST_F(Reread, ARowAnotherUserDeletedGivesWayToANeighbourAndAScroll) {
  int scrolls = 0;
  alice->AfterScroll = TDataSetNotifyEvent::FromFunction([&](TDataSet*) { ++scrolls; });
  Sql("DELETE FROM " + name + " WHERE id = 5");
  alice->Refresh();
  EXPECT_EQ(Id(), 6);
  EXPECT_EQ(scrolls, 1);
  // Staying put is no scroll.
  alice->Refresh();
  EXPECT_EQ(scrolls, 1);
}

TEST_F(Reread, ThePositionNeverPassesTheCountWhenAnotherUserAddsRows) {
  alice->Close();
  std::string small = Items("small", 5);
  auto t = OpenTable(small, "seq");
  EXPECT_EQ(t->RecordCount(), 5);
  Sql("INSERT INTO " + small + " (seq, note) SELECT g, 'row ' || g FROM generate_series(6, 100) g");
  t->First();
  for (int expected = 1; !t->Eof(); t->Next()) {
    ASSERT_EQ(t->RecNo(), expected++);
    ASSERT_LE(t->RecNo(), t->RecordCount());
  }
  EXPECT_EQ(t->RecordCount(), 100);
  t->First();
  Sql("INSERT INTO " + small + " (seq, note) SELECT g, 'row ' || g FROM generate_series(101, 150) g");
  t->Last();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 150);
  EXPECT_EQ(t->RecNo(), 150);
  EXPECT_EQ(t->RecordCount(), 150);
}

// Two tables whose names differ only in the case of a letter outside ASCII, and two that
// differ in the case of ASCII letters.
class TableNames : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    upper = Table("\xC3\x91" "and\xC3\xBA");  // Ñandú, in UTF-8 as SQL takes it
    lower = Table("\xC3\xB1" "and\xC3\xBA");  // ñandú
    for (const std::string& t : {upper, lower}) {
      Sql("CREATE TABLE " + db::PgQuoteIdentifier(t) + " (id int PRIMARY KEY, which text)");
      Sql("INSERT INTO " + db::PgQuoteIdentifier(t) + " VALUES (1, $1)",
          {TFieldValue::Text(t == upper ? "upper" : "lower")});
    }
    for (const char* t : {"Dup", "DUP"}) {
      std::string dup = Table(t);
      Sql("CREATE TABLE " + db::PgQuoteIdentifier(dup) + " (id int PRIMARY KEY)");
    }
  }
  std::string upper, lower;
};

TEST_F(TableNames, ANameOpensTheTableSqlNamesAndNoNamesake) {
  const String upperName = Utf8ToAnsi(upper), lowerName = Utf8ToAnsi(lower);
  struct Case {
    String tableName;
    const char* opens;  // "upper", "lower", or a part of the error
  } cases[] = {
      {upperName, "upper"},
      {lowerName, "lower"},
      {"\"" + upperName + "\"", "upper"},
      {"public.\"" + lowerName + "\"", "lower"},
      // Unquoted, the ASCII letters fold; \xD1 (Ñ) is no ASCII letter and stays.
      {UpperCase(prefix) + "_\xD1" "and\xFA", "upper"},
      // Quoted is exact.
      {"\"" + UpperCase(prefix) + "_\xD1" "and\xFA\"", "does not exist"},
      {upperName + String(1, '\0') + "x", "holds a NUL character"},
      {prefix + "_dup", "matches more than one table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tableName);
    auto t = std::make_unique<TPgTable>(nullptr);
    t->SetDatabaseName(conninfo);
    t->SetTableName(c.tableName);
    std::string error = MessageOf([&] { t->Open(); });
    if (std::string(c.opens) == "upper" || std::string(c.opens) == "lower") {
      ASSERT_EQ(error, "");
      EXPECT_EQ(t->FieldByName("which")->AsString(), c.opens);
      // Writes go to the same table.
      t->Edit();
      t->FieldByName("which")->SetAsString(String(c.opens) + "!");
      t->Post();
      EXPECT_EQ(Scalar("SELECT which FROM " + db::PgQuoteIdentifier(c.opens == std::string("upper") ? upper : lower)),
                std::string(c.opens) + "!");
      Sql("UPDATE " + db::PgQuoteIdentifier(upper) + " SET which = 'upper'");
      Sql("UPDATE " + db::PgQuoteIdentifier(lower) + " SET which = 'lower'");
    } else {
      EXPECT_THAT(error, HasSubstr(c.opens));
      EXPECT_FALSE(t->Active());
    }
  }
}

}  // namespace
}  // namespace pgtest
