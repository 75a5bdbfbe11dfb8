// TSQLiteDatabase: data sets that share its connection through their Database reference,
// the application's transactions on it watched from another connection, the reference in a
// form file; and the searches and seeks of the SQLite data sets, counted in statements.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "l10n/L10nFixture.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteDatabaseComponent.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"
#include "vcl/window/Forms.h"

using namespace vcl;

namespace {

using ::testing::HasSubstr;
using vcl::testing::TempDir;

std::string Scalar(db::SQLiteDatabase& conn, const std::string& sql) {
  db::Query q(conn, sql);
  return q.Step() ? q.ColumnText(0) : "<none>";
}

class SQLiteDatabaseComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSQLiteUnit();
    file = dir.File("shop.db");
    watcher = db::SQLiteDatabase::Open("file:" + file);
    watcher->Exec(
        "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT);"
        "CREATE TABLE lines(id INTEGER PRIMARY KEY, order_id INT, item TEXT)");
    database = std::make_unique<TSQLiteDatabase>(nullptr);
    database->SetDatabaseName(file);
    orders = Table("orders");
    lines = Table("lines");
  }
  std::unique_ptr<TSQLiteTable> Table(const String& name) {
    auto t = std::make_unique<TSQLiteTable>(nullptr);
    t->SetDatabase(database.get());
    t->SetTableName(name);
    t->Open();
    return t;
  }
  void AddOrder(int id) {
    orders->Append();
    orders->FieldByName("id")->SetAsInteger(id);
    orders->FieldByName("customer")->SetAsString("Ada");
    orders->Post();
    for (int line = 1; line <= 2; ++line) {
      lines->Append();
      lines->FieldByName("order_id")->SetAsInteger(id);
      lines->FieldByName("item")->SetAsString("item " + std::to_string(line));
      lines->Post();
    }
  }
  std::string Watched() {
    return Scalar(*watcher, "SELECT count(*) FROM orders") + "/" +
           Scalar(*watcher, "SELECT count(*) FROM lines");
  }

  TempDir dir;
  std::string file;
  std::shared_ptr<db::SQLiteDatabase> watcher;
  std::unique_ptr<TSQLiteDatabase> database;
  std::unique_ptr<TSQLiteTable> orders, lines;
};

TEST_F(SQLiteDatabaseComponent, AnOrderAndItsLinesAreOneTransaction) {
  EXPECT_TRUE(database->Connected());  // opening a data set connected it
  EXPECT_EQ(database->DataSetCount(), 2);
  database->StartTransaction();
  EXPECT_TRUE(database->InTransaction());
  AddOrder(1);
  EXPECT_EQ(lines->RecordCount(), 2);
  database->Rollback();
  EXPECT_FALSE(database->InTransaction());
  EXPECT_EQ(Watched(), "0/0");
  // The data sets show the rows as they are again.
  EXPECT_TRUE(orders->IsEmpty());
  EXPECT_TRUE(lines->IsEmpty());

  database->StartTransaction();
  AddOrder(2);
  database->Commit();
  EXPECT_EQ(Watched(), "1/2");
  EXPECT_EQ(orders->FieldByName("id")->AsInteger(), 2);
}

TEST_F(SQLiteDatabaseComponent, DisconnectingClosesTheDataSetsAndEndsATransactionUndone) {
  std::vector<std::string> log;
  database->BeforeDisconnect = TNotifyEvent::FromFunction([&](TObject*) {
    log.push_back(std::string("before, orders ") + (orders->Active() ? "open" : "closed"));
  });
  database->AfterDisconnect = TNotifyEvent::FromFunction([&](TObject*) { log.push_back("after"); });
  database->StartTransaction();
  AddOrder(1);
  database->SetConnected(false);
  EXPECT_THAT(log, ::testing::ElementsAre("before, orders closed", "after"));
  EXPECT_FALSE(lines->Active());
  EXPECT_EQ(database->DataSetCount(), 0);
  EXPECT_EQ(Watched(), "0/0");
  // Misuse is an error, not a silent no-op.
  EXPECT_THROW(database->Commit(), EDatabaseError);
  database->StartTransaction();
  EXPECT_THROW(database->StartTransaction(), EDatabaseError);
  database->Rollback();
}

// The messages of transactions and table names come in the user's language, in the bytes
// of the code page.
TEST_F(SQLiteDatabaseComponent, ItsMessagesSpeakTheUsersLanguage) {
  struct Case {
    const char* locale;
    int codePage;
    const char* noTransaction;  // UTF-8
    const char* nulInName;
  } cases[] = {
      {"de_DE.UTF-8", 1252, "Es ist keine Transaktion aktiv",
       "Der Tabellenname \u201eor\\0ders\u201c enth\u00e4lt ein NUL-Zeichen"},
      {"pl_PL.UTF-8", 1250, "\u017badna transakcja nie jest aktywna",
       "Nazwa tabeli \u201eor\\0ders\u201d zawiera znak NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    l10ntest::LanguageEnv env(
        {{"LANG", c.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}}, c.codePage);
    try {
      database->Commit();
      ADD_FAILURE() << "Commit without a transaction went through";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(l10ntest::InCodePage(c.codePage, c.noTransaction)));
    }
    TSQLiteTable t(nullptr);
    t.SetDatabase(database.get());
    t.SetTableName(std::string("or\0ders", 7));
    try {
      t.Open();
      ADD_FAILURE() << "a name with a NUL opened a table";
    } catch (const EDatabaseError& e) {
      EXPECT_THAT(e.Message(), HasSubstr(l10ntest::InCodePage(c.codePage, c.nulInName)));
    }
  }
}

TEST_F(SQLiteDatabaseComponent, ADatabaseFreedFirstLeavesItsDataSetsClosedAndWithout) {
  database.reset();
  EXPECT_FALSE(orders->Active());
  EXPECT_EQ(orders->Database(), nullptr);
}

TEST_F(SQLiteDatabaseComponent, TheReferenceGoesThroughAFormFile) {
  orders.reset();
  lines.reset();
  database.reset();
  auto* module = new TDataModule(nullptr);
  module->SetName("Shop");
  auto* db = new TSQLiteDatabase(module);
  db->SetName("ShopDb");
  db->SetDatabaseName(file);
  auto* t = new TSQLiteTable(module);
  t->SetName("Orders");
  t->SetDatabase(db);
  t->SetTableName("orders");
  String text = WriteComponentToText(module);
  EXPECT_THAT(text, HasSubstr("Database = ShopDb"));
  delete module;
  module = new TDataModule(nullptr);
  ReadComponentFromText(text, module);
  auto* read = dynamic_cast<TSQLiteTable*>(module->FindComponent("Orders"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Database(), module->FindComponent("ShopDb"));
  read->Open();
  EXPECT_TRUE(read->IsEmpty());
  delete module;
}

// ---- searching and seeking ----

// Counts the statements run on a connection.
class StatementCounter {
 public:
  explicit StatementCounter(sqlite3* db) : FDb(db) {
    sqlite3_trace_v2(FDb, SQLITE_TRACE_STMT, &StatementCounter::Trace, this);
  }
  ~StatementCounter() { sqlite3_trace_v2(FDb, 0, nullptr, nullptr); }
  int Take() { return std::exchange(FCount, 0); }

 private:
  static int Trace(unsigned, void* self, void*, void*) {
    ++static_cast<StatementCounter*>(self)->FCount;
    return 0;
  }
  sqlite3* FDb;
  int FCount = 0;
};

class SQLiteSeeks : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("seek.db");
    conn = db::SQLiteDatabase::Open(file);
    conn->Exec(
        "CREATE TABLE items(id INTEGER PRIMARY KEY, seq INT NOT NULL UNIQUE, code TEXT, "
        "note TEXT);"
        "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 2000) "
        "INSERT INTO items SELECT n, n, printf('Code-%04d', n), 'row ' || n FROM g");
    t = std::make_unique<TSQLiteTable>(nullptr);
    t->SetDatabaseName(file);
    t->SetTableName("items");
    t->SetIndexFieldNames("seq");
    t->Open();
    counter = std::make_unique<StatementCounter>(conn->Handle());
  }
  int Seq() { return t->FieldByName("seq")->AsInteger(); }

  TempDir dir;
  std::string file;
  std::shared_ptr<db::SQLiteDatabase> conn;
  std::unique_ptr<TSQLiteTable> t;
  std::unique_ptr<StatementCounter> counter;
};

TEST_F(SQLiteSeeks, LocateFindsTheFirstMatchInOneStatement) {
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
      {"note", {TFieldValue()}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields + std::string(" ") + std::to_string(c.seq));
    t->MoveBy(3);
    int before = Seq();
    counter->Take();
    bool found = t->Locate(c.fields, c.values, c.options);
    EXPECT_EQ(counter->Take(), 1);
    EXPECT_EQ(found, c.seq != 0);
    EXPECT_EQ(Seq(), found ? c.seq : before);
    if (found) {
      // Its neighbours and its place come when asked.
      EXPECT_EQ(t->RecNo(), c.seq);
      t->Prior();
      EXPECT_EQ(Seq(), c.seq - 1);
    }
    t->First();
  }
  EXPECT_THROW(t->Locate("nosuch", {TFieldValue::Integer(1)}), EDatabaseError);
  EXPECT_THROW(t->Locate("seq;code", {TFieldValue::Integer(1)}), EDatabaseError);
}

TEST_F(SQLiteSeeks, LookupReadsWithoutMoving) {
  t->MoveBy(10);
  auto values = t->Lookup("code", {TFieldValue::Text("Code-0500")}, "seq;note");
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].AsInt64(), 500);
  EXPECT_EQ(values[1].Bytes(), "row 500");
  EXPECT_EQ(Seq(), 11);
  EXPECT_TRUE(t->Lookup("code", {TFieldValue::Text("none")}, "seq").empty());
}

TEST_F(SQLiteSeeks, MoveByIsOneSeekAndStopsAtTheEnds) {
  counter->Take();
  EXPECT_EQ(t->MoveBy(500), 500);
  EXPECT_EQ(counter->Take(), 1);
  EXPECT_EQ(Seq(), 501);
  EXPECT_EQ(t->RecNo(), 501);
  EXPECT_EQ(t->MoveBy(-300), -300);
  EXPECT_EQ(Seq(), 201);
  EXPECT_EQ(t->MoveBy(5000), 1799);
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(Seq(), 2000);
  EXPECT_EQ(t->RecNo(), 2000);
  EXPECT_EQ(t->MoveBy(-5000), -1999);
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(Seq(), 1);
}

TEST_F(SQLiteSeeks, FirstAndLastAlreadyThereAskNothing) {
  t->Last();
  counter->Take();
  int scrolls = 0;
  t->AfterScroll = TDataSetNotifyEvent::FromFunction([&](TDataSet*) { ++scrolls; });
  t->Last();
  EXPECT_EQ(counter->Take(), 0);
  EXPECT_EQ(scrolls, 1);
  t->First();
  EXPECT_GT(counter->Take(), 0);
  t->First();
  EXPECT_EQ(counter->Take(), 0);
  EXPECT_EQ(Seq(), 1);
}

TEST_F(SQLiteSeeks, RefreshRecordReadsOnlyTheCurrentRow) {
  t->MoveBy(9);  // within the rows read on opening
  auto other = db::SQLiteDatabase::Open("file:" + file);
  other->Exec("UPDATE items SET note = 'theirs' WHERE seq IN (10, 11)");
  counter->Take();
  t->RefreshRecord();
  EXPECT_EQ(counter->Take(), 1);
  EXPECT_EQ(t->FieldByName("note")->AsString(), "theirs");
  // The rows held around it were not read again.
  t->Next();
  EXPECT_EQ(t->FieldByName("note")->AsString(), "row 11");
  // A row that moved in the order is followed to its new place.
  t->Prior();
  other->Exec("UPDATE items SET seq = 5000 WHERE seq = 10");
  t->RefreshRecord();
  EXPECT_EQ(t->FieldByName("id")->AsInteger(), 10);
  EXPECT_EQ(t->RecNo(), 2000);
}

}  // namespace
