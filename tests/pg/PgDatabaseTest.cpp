// TPgDatabase: one connection for many data sets and the application's transactions on it,
// watched from a second connection; the kinds of the errors a program acts on; and the
// searches and seeks of the PostgreSQL data sets.
#include <gmock/gmock.h>

#include "PgFixture.h"
#include "vcl/db/PgDatabase.h"

namespace pgtest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

class PgDatabaseTest : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    orderTable = Table("orders");
    lineTable = Table("lines");
    Sql("CREATE TABLE " + orderTable + " (id int PRIMARY KEY, customer text)");
    Sql("CREATE TABLE " + lineTable + " (id serial PRIMARY KEY, order_id int REFERENCES " +
        orderTable + ", item text NOT NULL)");
    database = std::make_unique<TPgDatabase>(nullptr);
    database->SetName("Shop");
    // Known to the server by a name of its own, so that its session can be found.
    database->SetDatabaseName(conninfo + " application_name=" + prefix);
    orders = On(orderTable);
    lines = On(lineTable);
  }
  void TearDown() override {
    orders.reset();
    lines.reset();
    database.reset();
    PgTest::TearDown();
  }
  std::unique_ptr<TPgTable> On(const std::string& table) {
    auto t = std::make_unique<TPgTable>(nullptr);
    t->SetDatabase(database.get());
    t->SetTableName(table);
    t->Open();
    return t;
  }
  void AddOrder(int id) {
    orders->Append();
    orders->FieldByName("id")->SetAsInteger(id);
    orders->FieldByName("customer")->SetAsString("Ada");
    orders->Post();
    for (const char* item : {"tea", "cups"}) {
      lines->Append();
      lines->FieldByName("order_id")->SetAsInteger(id);
      lines->FieldByName("item")->SetAsString(item);
      lines->Post();
    }
  }
  // What the second connection sees: orders/lines.
  std::string Watched() {
    return Scalar("SELECT count(*) FROM " + orderTable) + "/" +
           Scalar("SELECT count(*) FROM " + lineTable);
  }
  std::string Sessions() {
    return Scalar("SELECT count(*) FROM pg_stat_activity WHERE application_name = $1",
                  {TFieldValue::Text(prefix)});
  }

  std::string orderTable, lineTable;
  std::unique_ptr<TPgDatabase> database;
  std::unique_ptr<TPgTable> orders, lines;
};

TEST_F(PgDatabaseTest, ManyDataSetsShareOneConnection) {
  EXPECT_TRUE(database->Connected());
  EXPECT_EQ(database->DataSetCount(), 2);
  EXPECT_EQ(Sessions(), "1");
  auto query = std::make_unique<TPgQuery>(nullptr);
  query->SetDatabase(database.get());
  query->SQL()->SetText("SELECT count(*) AS n FROM " + orderTable);
  query->Open();
  EXPECT_EQ(Sessions(), "1");
  EXPECT_EQ(database->DataSetCount(), 3);
}

TEST_F(PgDatabaseTest, AnOrderAndItsLinesAreSeenByOthersOnlyAtCommit) {
  database->StartTransaction();
  EXPECT_TRUE(database->InTransaction());
  AddOrder(1);
  EXPECT_EQ(lines->RecordCount(), 2);
  EXPECT_EQ(Watched(), "0/0");
  database->Rollback();
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Watched(), "0/0");
  EXPECT_TRUE(orders->IsEmpty());
  EXPECT_TRUE(lines->IsEmpty());

  database->StartTransaction();
  AddOrder(2);
  EXPECT_EQ(Watched(), "0/0");
  database->Commit();
  EXPECT_EQ(Watched(), "1/2");
  // Edited after the commit, outside any transaction: at once.
  orders->Edit();
  orders->FieldByName("customer")->SetAsString("Grace");
  orders->Post();
  EXPECT_EQ(Scalar("SELECT customer FROM " + orderTable), "Grace");
}

TEST_F(PgDatabaseTest, AFailedPostInsideATransactionUndoesOnlyItself) {
  database->StartTransaction();
  AddOrder(1);
  lines->Append();
  lines->FieldByName("order_id")->SetAsInteger(99);  // no such order
  lines->FieldByName("item")->SetAsString("x");
  try {
    lines->Post();
    ADD_FAILURE() << "the post went through";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), ekConstraint);
    EXPECT_EQ(e.SqlState(), "23503");
  }
  lines->Cancel();
  database->Commit();
  EXPECT_EQ(Watched(), "1/2");
}

TEST_F(PgDatabaseTest, AConnectionLostInsideATransactionSaysNothingOfItWasSaved) {
  database->StartTransaction();
  AddOrder(1);
  EXPECT_EQ(Scalar("SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                   "WHERE application_name = $1",
                   {TFieldValue::Text(prefix)}),
            "1");
  orders->Append();
  orders->FieldByName("id")->SetAsInteger(2);
  try {
    orders->Post();
    ADD_FAILURE() << "the post went through";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Kind(), ekConnectionLost);
    EXPECT_THAT(e.Message(), HasSubstr("nothing of the transaction was saved"));
  }
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(orders->State(), dsInsert);
  EXPECT_EQ(Watched(), "0/0");
  // The next Post reconnects and stands alone.
  orders->Post();
  EXPECT_EQ(Watched(), "1/0");
}

TEST_F(PgDatabaseTest, AQueryDoesNotOpenInsideATransaction) {
  auto query = std::make_unique<TPgQuery>(nullptr);
  query->SetDatabase(database.get());
  query->SQL()->SetText("SELECT 1 AS n");
  database->StartTransaction();
  EXPECT_THAT(MessageOf([&] { query->Open(); }), HasSubstr("Commit or Rollback first"));
  database->Rollback();
  query->Open();
  EXPECT_EQ(query->FieldByName("n")->AsInteger(), 1);
}

TEST_F(PgDatabaseTest, ErrorsCarryAKindAProgramCanTest) {
  Sql("INSERT INTO " + orderTable + " VALUES (1, 'Ada'), (2, 'Bob')");
  orders->Refresh();
  auto other = OpenTable(orderTable);
  auto kindOf = [](auto&& f, std::string* message = nullptr, std::string* state = nullptr) {
    try {
      f();
    } catch (const EDatabaseError& e) {
      if (message) *message = e.Message();
      if (state) *state = e.SqlState();
      return e.Kind();
    }
    return static_cast<TDBErrorKind>(255);
  };
  std::string message, state;
  // Changed by another user, then deleted by another user; the message names the table.
  other->Edit();
  other->FieldByName("customer")->SetAsString("theirs");
  other->Post();
  orders->Edit();
  orders->FieldByName("customer")->SetAsString("mine");
  EXPECT_EQ(kindOf([&] { orders->Post(); }, &message), ekRecordChanged);
  EXPECT_THAT(message, AllOf(HasSubstr("Record changed by another user"), HasSubstr(orderTable)));
  orders->Cancel();
  other->Delete();
  EXPECT_EQ(kindOf([&] { orders->Delete(); }, &message), ekRecordDeleted);
  EXPECT_THAT(message, AllOf(HasSubstr("Record deleted by another user"), HasSubstr(orderTable)));
  orders->Refresh();
  // A unique key.
  orders->Append();
  orders->FieldByName("id")->SetAsInteger(2);
  EXPECT_EQ(kindOf([&] { orders->Post(); }, nullptr, &state), ekConstraint);
  EXPECT_EQ(state, "23505");
  orders->Cancel();
  // No such table; no server.
  TPgTable missing(nullptr);
  missing.SetDatabaseName(conninfo);
  missing.SetTableName("nosuch_" + prefix);
  EXPECT_EQ(kindOf([&] { missing.Open(); }), ekNotFound);
  TPgTable nowhere(nullptr);
  nowhere.SetDatabaseName("host=/nonexistent-ombrix dbname=x");
  nowhere.SetTableName("t");
  EXPECT_EQ(kindOf([&] { nowhere.Open(); }), ekCannotConnect);
  // A lock held by another transaction past the statement timeout.
  auto blocker = std::make_unique<db::PgConnection>(conninfo, db::PgConnection::Options{});
  blocker->StartTransaction();
  blocker->Exec("SELECT 1 FROM " + orderTable + " FOR UPDATE");
  TPgTable waiting(nullptr);
  waiting.SetDatabaseName(conninfo);
  waiting.SetTableName(orderTable);
  waiting.SetStatementTimeout(200);
  waiting.Open();
  waiting.Edit();
  waiting.FieldByName("customer")->SetAsString("late");
  EXPECT_EQ(kindOf([&] { waiting.Post(); }), ekTimeout);
  blocker->RollbackTransaction();
  // Permission.
  std::string role = Role("reader");
  Sql("GRANT SELECT ON " + orderTable + " TO " + db::PgQuoteIdentifier(role));
  TPgQuery forbidden(nullptr);
  forbidden.SetDatabaseName(conninfo + " user=" + role);
  forbidden.SQL()->SetText("SELECT * FROM " + lineTable);
  EXPECT_EQ(kindOf([&] { forbidden.Open(); }), ekPermission);
}

// ---- searching and seeking ----

class PgSeeks : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    name = Table("items");
    Sql("CREATE TABLE " + name +
        " (id int PRIMARY KEY, seq int UNIQUE NOT NULL, code text, note text)");
    Sql("INSERT INTO " + name +
        " SELECT g, g, 'Code-' || lpad(g::text, 4, '0'), 'row ' || g FROM generate_series(1, "
        "2000) g");
    t = OpenTable(name, "seq");
  }
  int Seq() { return t->FieldByName("seq")->AsInteger(); }
  std::string name;
  std::unique_ptr<TPgTable> t;
};

TEST_F(PgSeeks, LocateLookupAndMoveBy) {
  struct Case {
    const char* fields;
    std::vector<TFieldValue> values;
    TLocateOptions options;
    int seq;  // 0: not found
  } cases[] = {
      {"seq", {TFieldValue::Integer(1500)}, {}, 1500},
      {"code", {TFieldValue::Text("Code-0042")}, {}, 42},
      {"code", {TFieldValue::Text("CODE-0042")}, {}, 0},
      {"code", {TFieldValue::Text("CODE-0042")}, {loCaseInsensitive}, 42},
      {"code", {TFieldValue::Text("Code-01")}, {loPartialKey}, 100},
      {"code", {TFieldValue::Text("code-01")}, {loPartialKey, loCaseInsensitive}, 100},
      {"code;note", {TFieldValue::Text("Code-0007"), TFieldValue::Text("row 7")}, {}, 7},
      {"code;note", {TFieldValue::Text("Code-0007"), TFieldValue::Text("row 8")}, {}, 0},
      {"seq", {TFieldValue::Text("12")}, {}, 12},  // text for a number, as a user types it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields + std::string(" ") + std::to_string(c.seq));
    t->MoveBy(3);
    int before = Seq();
    bool found = t->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.seq != 0);
    EXPECT_EQ(Seq(), found ? c.seq : before);
    if (found) {
      EXPECT_EQ(t->RecNo(), c.seq);
      t->Next();
      EXPECT_EQ(Seq(), c.seq + 1);
    }
    t->First();
  }
  t->MoveBy(10);
  auto values = t->Lookup("code", {TFieldValue::Text("Code-0500")}, "seq;note");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].AsInt64(), 500);
  EXPECT_EQ(values[1].Bytes(), "row 500");
  EXPECT_EQ(Seq(), 11);

  EXPECT_EQ(t->MoveBy(500), 500);
  EXPECT_EQ(Seq(), 511);
  EXPECT_EQ(t->RecNo(), 511);
  EXPECT_EQ(t->MoveBy(-300), -300);
  EXPECT_EQ(Seq(), 211);
  EXPECT_EQ(t->MoveBy(5000), 1789);
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecNo(), 2000);
  EXPECT_EQ(t->MoveBy(-5000), -1999);
  EXPECT_TRUE(t->Bof());
}

TEST_F(PgSeeks, AQueryLocatesAndMovesByItsRowNumbers) {
  TPgQuery q(nullptr);
  q.SetDatabaseName(conninfo);
  q.SQL()->SetText("SELECT seq, code FROM " + name + " WHERE seq % 2 = 0 ORDER BY seq");
  q.Open();
  EXPECT_TRUE(q.Locate("code", {TFieldValue::Text("code-1000")}, {loCaseInsensitive}));
  EXPECT_EQ(q.RecNo(), 500);
  EXPECT_EQ(q.MoveBy(-400), -400);
  EXPECT_EQ(q.FieldByName("seq")->AsInteger(), 200);
  EXPECT_EQ(q.MoveBy(5000), 900);
  EXPECT_TRUE(q.Eof());
  EXPECT_FALSE(q.Locate("seq", {TFieldValue::Integer(7)}));
  EXPECT_EQ(q.FieldByName("seq")->AsInteger(), 2000);
  EXPECT_EQ(q.Lookup("seq", {TFieldValue::Integer(8)}, "code")[0].Bytes(), "Code-0008");
}

// Sixteen clerks would add to one counter; here two take turns, each retrying on a
// conflict with RefreshRecord: no addition is lost.
TEST_F(PgSeeks, ARetryLoopOnRefreshRecordLosesNoAddition) {
  auto alice = OpenTable(name, "seq"), bob = OpenTable(name, "seq");
  auto add = [](TPgTable& table) {
    for (;;) {
      table.Edit();
      table.FieldByName("seq")->SetAsInteger(table.FieldByName("seq")->AsInteger() + 10000);
      try {
        table.Post();
        return;
      } catch (const EDatabaseError& e) {
        if (e.Kind() != ekRecordChanged) throw;
        table.Cancel();
        table.RefreshRecord();
      }
    }
  };
  for (int i = 0; i < 5; ++i) {
    add(*alice);
    add(*bob);
  }
  EXPECT_EQ(Scalar("SELECT seq FROM " + name + " WHERE id = 1"), "100001");
}

TEST_F(PgSeeks, FirstAndLastAlreadyThereAskNothing) {
  t->Last();
  Sql("INSERT INTO " + name + " VALUES (3000, 3000, 'x', 'x')");
  t->Last();  // already there: the new row shows after a Refresh, or coming from elsewhere
  EXPECT_EQ(Seq(), 2000);
  t->Prior();
  t->Last();
  EXPECT_EQ(Seq(), 3000);
}

}  // namespace
}  // namespace pgtest
