// The data set's platform behaviour on real SQLite databases: navigation flags, editing
// states, what a failed Post keeps, read-only files, odd table names and queries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "vcl/testing/TempDir.h"
#include "vcl/db/DB.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"

using namespace vcl;
namespace fs = std::filesystem;

namespace {

using vcl::testing::TempDir;

// Creates a table of `rows` parts in `database` (a file or ":memory:").
std::shared_ptr<db::SQLiteDatabase> MakeParts(const std::string& database, int rows) {
  // Tests hand the same name to a TSQLiteTable or TSQLiteQuery afterwards and expect to find this
  // table there, for ":memory:" as well as for a file, so both must reach one database.
  auto conn = db::SQLiteDatabase::Open(database);
  // Dropping first lets the helper run again on a database that already holds parts. The NOT NULL,
  // UNIQUE and CHECK constraints are what the failed-Post test trips over, so keep them in step
  // with its messages.
  conn->Exec(
      "DROP TABLE IF EXISTS parts;"
      "CREATE TABLE parts(id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, qty INT "
      "CHECK (qty >= 0), price REAL)");
  // One bound number feeds all four columns: row 3 becomes id 3, code 'P3', qty 30, price 4.5.
  // With rows = 0 the loop does nothing and the table stays empty.
  for (int i = 1; i <= rows; ++i) {
    db::Query q(*conn, "INSERT INTO parts VALUES (?1, 'P' || ?1, ?1 * 10, ?1 * 1.5)");
    q.Bind(1, int64_t{i});
    q.Run();
  }
  return conn;
}

// Joins columns with commas and ends each row with a semicolon, so two rows of id and code give
// "1,P1;2,P2;" and no rows give an empty string. It runs its own statement, and therefore shows
// what the database holds, not what a data set has read or is editing.
std::string Dump(db::SQLiteDatabase& conn, const std::string& sql) {
  std::string out;
  db::Query q(conn, sql);
  while (q.Step()) {
    for (int i = 0; i < q.ColumnCount(); ++i) out += (i ? "," : "") + q.ColumnText(i);
    out += ";";
  }
  return out;
}

// Bundles the three position values so that one EXPECT_EQ compares them together and a failure
// shows them side by side.
struct Flags {
  bool bof, eof;
  int recNo;
  bool operator==(const Flags&) const = default;
};
// GoogleTest prints a mismatching value through this operator; without it the failure would show
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "{bof=" << f.bof << " eof=" << f.eof << " recNo=" << f.recNo << "}";
}
Flags FlagsOf(TDataSet& ds) {
  return {ds.Bof(), ds.Eof(), ds.RecNo()};
}

// ---- navigation flags ----

struct NavigationCase {
  const char* where;  // "file" or "memory"
  int rows;
};

// Runs one test body for several row counts, on a file and in memory. Expected values are
// therefore written as formulas over the row count.
class Navigation : public ::testing::TestWithParam<NavigationCase> {
 protected:
  // The table is set up but left closed, because the test first checks the state before Open.
  void SetUp() override {
    database = std::string(GetParam().where) == "file" ? dir.File("nav.db") : ":memory:";
    conn = MakeParts(database, GetParam().rows);
    table = std::make_unique<TSQLiteTable>(nullptr);
    table->SetDatabaseName(database);
    table->SetTableName("parts");
  }
  // Declared first and so destroyed last: the table and the connection are gone before the
  // directory object is.
  TempDir dir;
  std::string database;
  std::shared_ptr<db::SQLiteDatabase> conn;
  std::unique_ptr<TSQLiteTable> table;
};

TEST_P(Navigation, FlagsFollowThePlatform) {
  const int n = GetParam().rows;
  TSQLiteTable& t = *table;
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(t.State(), dsInactive);
  // A closed data set reports both ends at once, the same answer an open but empty one gives.
  EXPECT_TRUE(t.Bof() && t.Eof());

  t.Open();
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecordCount(), n);
  EXPECT_EQ(t.IsEmpty(), n == 0);
  // Record numbers start at 1, and 0 means there is no record. Straight after Open, Eof is set for
  // an empty table alone.
  EXPECT_EQ(FlagsOf(t), (Flags{true, n == 0, n ? 1 : 0}));

  t.Prior();  // before the first: stays, Bof stays
  EXPECT_EQ(FlagsOf(t), (Flags{true, n == 0, n ? 1 : 0}));

  t.Next();  // Next on the last record sets Eof and stays
  // With 150 rows this expects record 2 and no flag. With one row Next has nowhere to go: Bof
  // clears, Eof sets and the number stays 1. With none it remains {true, true, 0}.
  EXPECT_EQ(FlagsOf(t), (n > 1 ? Flags{false, false, 2} : Flags{n == 0, true, n}));

  t.Last();
  // Last sets Eof at once, without a further Next. For a single row Bof is false here although
  // that row is also the first: the flags tell how the position was reached, not just where it is.
  EXPECT_EQ(FlagsOf(t), (Flags{n == 0, true, n}));
  EXPECT_EQ(t.FieldByName("id")->AsInteger(), n);
  t.Next();
  EXPECT_EQ(FlagsOf(t), (Flags{n == 0, true, n}));
  EXPECT_EQ(t.FieldByName("id")->AsInteger(), n);

  t.Prior();  // Prior on the first record sets Bof and stays
  // From the last of 150 rows this lands on 149 and clears Eof. With one row it stays on 1 and
  // swaps the flags to Bof set, Eof clear.
  EXPECT_EQ(FlagsOf(t), (n > 1 ? Flags{false, false, n - 1} : Flags{true, n == 0, n}));

  t.First();
  EXPECT_EQ(FlagsOf(t), (Flags{true, n == 0, n ? 1 : 0}));

  // A full walk with the platform's loop visits every record once.
  std::vector<int> seen;
  // The loop relies on Next leaving Eof clear when it arrives on the last record and setting it on
  // the following call; setting it on arrival would skip that record. On an empty table First
  // leaves Eof set and the body does not run.
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("id")->AsInteger());
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i) + 1);
  seen.clear();
  // The mirror image: Prior sets Bof on the call after the first record is reached, so that record
  // is counted too.
  for (t.Last(); !t.Bof(); t.Prior()) seen.push_back(t.FieldByName("id")->AsInteger());
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));

  EXPECT_EQ(t.MoveBy(0), 0);
  t.First();
  // MoveBy returns how far it really went, which the end of the table limits: 3 for 7 or 150 rows,
  // 0 for one row, and 0 for none, where the max keeps n - 1 from going negative.
  EXPECT_EQ(t.MoveBy(3), std::min(3, std::max(n - 1, 0)));

  t.Close();
  EXPECT_EQ(t.State(), dsInactive);
  EXPECT_TRUE(t.Bof() && t.Eof());
  // Closing discards the fields, so a TField pointer must not be kept across Close.
  EXPECT_EQ(t.FieldCount(), 0);
  EXPECT_THROW(t.Next(), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Tables, Navigation,
                         ::testing::Values(NavigationCase{"file", 0}, NavigationCase{"file", 1},
                                           NavigationCase{"file", 150}, NavigationCase{"memory", 0},
                                           NavigationCase{"memory", 1},
                                           NavigationCase{"memory", 7}),
                         [](const auto& info) {
                           // Gives test names such as "file_150". GoogleTest needs them unique
                           // within the suite and made of letters, digits and underscores.
                           return std::string(info.param.where) + "_" +
                                  std::to_string(info.param.rows);
                         });

// ---- editing ----

class Editing : public ::testing::Test {
 protected:
  // Each test starts open on the first of five rows: id 1, code 'P1', qty 10.
  void SetUp() override {
    conn = MakeParts(dir.File("edit.db"), 5);
    t = std::make_unique<TSQLiteTable>(nullptr);
    t->SetDatabaseName(dir.File("edit.db"));
    t->SetTableName("parts");
    t->Open();
  }
  // Looks the field up on each call, which keeps it usable in tests that close and reopen the
  // table.
  TField* F(const char* name) { return t->FieldByName(name); }
  // Leaves price out, so a change to that column alone does not show in a comparison of two
  // results.
  std::string Rows() { return Dump(*conn, "SELECT id, code, qty FROM parts ORDER BY id"); }

  TempDir dir;
  std::shared_ptr<db::SQLiteDatabase> conn;
  std::unique_ptr<TSQLiteTable> t;
};

TEST_F(Editing, FieldsDescribeTheColumns) {
  ASSERT_EQ(t->FieldCount(), 4);
  EXPECT_EQ(t->Fields()[0]->FieldName(), "id");
  EXPECT_EQ(t->Fields()[0]->DataType(), ftInteger);
  // Field names are matched without regard to case: the column is declared as code.
  EXPECT_EQ(F("CODE")->DataType(), ftString);
  // Required reflects the NOT NULL in the column's declaration.
  EXPECT_TRUE(F("code")->Required());
  EXPECT_EQ(F("price")->DataType(), ftFloat);
  EXPECT_EQ(F("price")->AsString(), "1.5");
  EXPECT_EQ(F("price")->AsFloat(), 1.5);
  EXPECT_EQ(F("qty")->AsString(), "10");
  // FindField answers an unknown name with null, while FieldByName raises; use the first to test
  // whether a column exists.
  EXPECT_EQ(t->FindField("nope"), nullptr);
  try {
    t->FieldByName("nope");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Field 'nope' not found");
  }
}

TEST_F(Editing, FieldWritesConvertToTheColumnsType) {
  // No id is given, so SQLite assigns the next integer key, 6 after the five existing rows. The
  // checks below look the row up by that number.
  t->Insert();
  F("code")->SetAsInteger(7);  // text column: stored as text
  F("qty")->SetAsString("12");
  F("price")->SetAsString("2.5");
  EXPECT_THROW(F("qty")->SetAsString("twelve"), EDatabaseError);
  EXPECT_THROW(F("price")->SetAsString("1,5"), EDatabaseError);
  EXPECT_EQ(F("qty")->AsInteger(), 12);  // a refused write changes nothing
  EXPECT_EQ(F("price")->AsFloat(), 2.5);
  t->Post();
  EXPECT_EQ(Dump(*conn,
                 "SELECT typeof(code), code, typeof(qty), typeof(price) FROM parts "
                 "WHERE id = 6"),
            "text,7,integer,real;");
  // The posted record stays current, so this edits row 6 without searching for it.
  t->Edit();
  F("qty")->SetAsString("");  // empty text is NULL in a numeric field
  F("price")->Clear();
  EXPECT_TRUE(F("qty")->IsNull());
  EXPECT_EQ(F("qty")->AsString(), "");
  // NULL reads as 0 and as empty text; IsNull is what tells it from a stored zero.
  EXPECT_EQ(F("qty")->AsInteger(), 0);
  t->Post();
  EXPECT_EQ(Dump(*conn, "SELECT typeof(qty), typeof(price) FROM parts WHERE id = 6"), "null,null;");
}

TEST_F(Editing, WritingAFieldNeedsEditOrInsertMode) {
  try {
    F("qty")->SetAsInteger(1);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
  }
  EXPECT_THROW(F("qty")->Clear(), EDatabaseError);
  // Neither refused write reached the field: row 1 still shows its 10.
  EXPECT_EQ(F("qty")->AsInteger(), 10);
}

TEST_F(Editing, InsertPostCancelAndDelete) {
  t->Next();  // on id 2
  t->Insert();
  EXPECT_EQ(t->State(), dsInsert);
  // The new record counts as being at neither end, wherever it was begun.
  EXPECT_FALSE(t->Bof() || t->Eof());
  EXPECT_TRUE(F("code")->IsNull());
  // A record that has not been posted has no place in the order yet, hence -1.
  EXPECT_EQ(t->RecNo(), -1);
  F("id")->SetAsInteger(25);
  F("code")->SetAsString("NEW");
  EXPECT_TRUE(t->Modified());
  t->Post();
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(F("id")->AsInteger(), 25);
  EXPECT_TRUE(F("qty")->IsNull());
  // Id 25 sorts after 1 to 5, so Post puts the record in sixth place although Insert was called on
  // the second.
  EXPECT_EQ(t->RecNo(), 6);
  EXPECT_EQ(t->RecordCount(), 6);

  // Cancelling an insert returns to the record that was current.
  t->First();
  t->Next();
  t->Insert();
  F("code")->SetAsString("DROPPED");
  t->Cancel();
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(F("id")->AsInteger(), 2);
  EXPECT_EQ(t->RecNo(), 2);

  // Edit, Cancel: nothing written.
  t->Edit();
  EXPECT_EQ(t->State(), dsEdit);
  F("qty")->SetAsString("99");
  EXPECT_EQ(F("qty")->AsInteger(), 99);
  t->Cancel();
  EXPECT_EQ(F("qty")->AsInteger(), 20);

  t->Edit();
  F("qty")->SetAsInteger(21);
  t->Post();
  EXPECT_EQ(F("qty")->AsInteger(), 21);
  EXPECT_EQ(t->RecNo(), 2);

  // Removes id 2. The record after it moves up into the same place, so the number stays 2 while
  // the id becomes 3.
  t->Delete();
  EXPECT_EQ(F("id")->AsInteger(), 3);
  EXPECT_EQ(t->RecNo(), 2);
  t->Last();
  // The last record is the id 25 inserted above; with nothing after it, the position falls back to
  // id 5.
  t->Delete();  // the last: the new last becomes current
  EXPECT_EQ(F("id")->AsInteger(), 5);
  EXPECT_EQ(Rows(), "1,P1,10;3,P3,30;4,P4,40;5,P5,50;");
}

TEST_F(Editing, MovingOffPostsAModifiedRecordAndCancelsAnUntouchedOne) {
  // A pointer to member lets the five moves go through the same steps, and the name labels a
  // failure through SCOPED_TRACE.
  struct Case {
    const char* name;
    void (TDataSet::*move)();
  } moves[] = {{"Next", &TDataSet::Next},
               {"Prior", &TDataSet::Prior},
               {"First", &TDataSet::First},
               {"Last", &TDataSet::Last},
               {"Refresh", &TDataSet::Refresh}};
  // The value grows with each pass, 101 for Next, 102 for Prior and so on, so a move that failed
  // to post cannot pass on what the previous one stored.
  int qty = 100;
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    t->First();
    // Starting from the second of five rows gives both Next and Prior a neighbour to move to.
    t->Next();
    t->Edit();
    F("qty")->SetAsInteger(++qty);
    (t.get()->*m.move)();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(Dump(*conn, "SELECT qty FROM parts WHERE id = 2"), std::to_string(qty) + ";");

    t->First();
    t->Insert();
    (t.get()->*m.move)();  // nothing typed: discarded
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 5);
  }
}

TEST_F(Editing, RefreshKeepsThePositionAndShowsOtherWriters) {
  t->First();
  t->MoveBy(2);
  conn->Exec("UPDATE parts SET qty = 7 WHERE id = 3; INSERT INTO parts VALUES (0, 'P0', 0, 0)");
  // The write made through conn is not visible yet: the current record keeps the values it was
  // read with until Refresh.
  EXPECT_EQ(F("qty")->AsInteger(), 30);
  t->Refresh();
  // Refresh finds the record again by its key, not its number: the new id 0 sorts in front, so id
  // 3 goes from third to fourth place.
  EXPECT_EQ(F("id")->AsInteger(), 3);
  EXPECT_EQ(F("qty")->AsInteger(), 7);
  EXPECT_EQ(t->RecNo(), 4);
  EXPECT_EQ(t->RecordCount(), 6);
  // The current record deleted elsewhere: Refresh moves to the one after it.
  conn->Exec("DELETE FROM parts WHERE id = 3");
  t->Refresh();
  EXPECT_EQ(F("id")->AsInteger(), 4);
  conn->Exec("DELETE FROM parts");
  t->Refresh();
  EXPECT_TRUE(t->Bof() && t->Eof());
  EXPECT_TRUE(t->IsEmpty());
}

TEST_F(Editing, AFailedPostKeepsTheValuesAndTheState) {
  // Each case starts from the first record and breaks one constraint, by editing it or by
  // inserting a new one.
  struct Case {
    const char* name;
    bool insert;
    // Null leaves the field unset, which is how the NOT NULL case comes about.
    const char* code;
    int qty;
    const char* message;
    const char* fix;  // a code that makes the post succeed
  } cases[] = {
      {"unique on edit", false, "P3", 1, "UNIQUE constraint failed: parts.code", "P3b"},
      {"check on edit", false, "X", -5, "CHECK constraint failed", nullptr},
      {"unique on insert", true, "P1", 3, "UNIQUE constraint failed: parts.code", "P1b"},
      {"not null on insert", true, nullptr, 3, "NOT NULL constraint failed: parts.code", "Q"},
  };
  // One snapshot serves all the cases, because a failed Post followed by Cancel must leave the
  // rows as they were.
  const std::string before = Rows();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t->First();
    if (c.insert) {
      t->Insert();
    } else {
      t->Edit();
    }
    if (c.code) F("code")->SetAsString(c.code);
    F("qty")->SetAsInteger(c.qty);
    try {
      t->Post();
      ADD_FAILURE() << "Post succeeded";
    } catch (const ESQLiteError& e) {
      // Compares part of the text, as SQLite may add detail to it, such as the constraint's
      // expression after a CHECK failure.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(e.ErrorCode(), 0);
    }
    EXPECT_EQ(t->State(), c.insert ? dsInsert : dsEdit);
    EXPECT_TRUE(t->Modified());
    EXPECT_EQ(F("code")->AsString(), c.code ? c.code : "");
    EXPECT_EQ(F("qty")->AsInteger(), c.qty);
    EXPECT_EQ(Rows(), before);
    // Moving off tries to post again and fails the same way, staying put.
    EXPECT_THROW(t->Next(), EDatabaseError);
    EXPECT_EQ(t->State(), c.insert ? dsInsert : dsEdit);
    EXPECT_EQ(F("qty")->AsInteger(), c.qty);
    // Cancel is the way out here: a move would post again and raise, and the next case needs
    // browse state before its call to First. Inserts began on id 1 too, so both kinds return
    // there.
    t->Cancel();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(F("id")->AsInteger(), 1);
    EXPECT_EQ(Rows(), before);
  }
  // Correcting the value and posting again succeeds.
  t->Edit();
  // 'P2' belongs to row 2, so the first Post fails. The data set is still in edit state
  // afterwards, and the new code can be set without calling Edit again.
  F("code")->SetAsString("P2");
  EXPECT_THROW(t->Post(), EDatabaseError);
  F("code")->SetAsString("P1x");
  t->Post();
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(Dump(*conn, "SELECT code FROM parts WHERE id = 1"), "P1x;");
}

TEST_F(Editing, ALockedDatabaseFailsThePostAndKeepsTheEdit) {
  // With no waiting time, a Post that meets the lock fails at once instead of retrying until the
  // other connection lets go.
  t->SetBusyTimeout(0);
  t->Close();
  t->Open();
  // Another connection (a URI names the same file apart) holds the write lock.
  auto other = db::SQLiteDatabase::Open("file:" + dir.File("edit.db"));
  other->Exec("BEGIN EXCLUSIVE");
  // Edit and the field write work while the lock is held; the lock first matters at Post.
  t->Edit();
  F("qty")->SetAsInteger(5);
  try {
    t->Post();
    ADD_FAILURE();
  } catch (const ESQLiteError& e) {
    EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t->State(), dsEdit);
  other->Exec("ROLLBACK");
  // The edit was kept, so the same Post now goes through without entering the 5 again.
  t->Post();
  EXPECT_EQ(Dump(*conn, "SELECT qty FROM parts WHERE id = 1"), "5;");
}

TEST_F(Editing, EventsComeInThePlatformsOrder) {
  std::vector<std::string> log;
  // Builds a handler that appends its own name to the log. The name is captured by value because
  // the handler outlives the call to on, the log by reference because all handlers share it.
  auto on = [&](const char* name) {
    return TDataSetNotifyEvent::FromFunction([&log, name](TDataSet*) { log.push_back(name); });
  };
  t->BeforeScroll = on("BeforeScroll");
  t->AfterScroll = on("AfterScroll");
  t->BeforeInsert = on("BeforeInsert");
  t->AfterInsert = on("AfterInsert");
  t->OnNewRecord = TDataSetNotifyEvent::FromFunction([&](TDataSet* ds) {
    log.push_back("OnNewRecord");
    ds->FieldByName("qty")->SetAsInteger(1);  // a default, posted with the record
  });
  t->BeforePost = on("BeforePost");
  t->AfterPost = on("AfterPost");
  t->BeforeEdit = on("BeforeEdit");
  t->AfterEdit = on("AfterEdit");
  t->BeforeCancel = on("BeforeCancel");
  t->AfterCancel = on("AfterCancel");
  t->BeforeDelete = on("BeforeDelete");
  t->AfterDelete = on("AfterDelete");
  t->BeforeRefresh = on("BeforeRefresh");
  t->AfterRefresh = on("AfterRefresh");
  t->BeforeClose = on("BeforeClose");
  t->AfterClose = on("AfterClose");
  t->BeforeOpen = on("BeforeOpen");
  t->AfterOpen = on("AfterOpen");

  // SetUp opened the table before the handlers were attached, so the log begins with this Insert.
  t->Insert();
  // Values set in OnNewRecord do not count as a modification, so moving off a record that holds
  // just defaults can still discard it.
  EXPECT_FALSE(t->Modified());
  F("code")->SetAsString("E");
  t->Post();
  t->Edit();
  t->Cancel();
  t->Delete();
  t->Refresh();
  // The inserted record was last and is deleted, so the position is already on the last record.
  // Last still fires a scroll pair, unlike the Next that follows.
  t->Last();
  t->Next();  // at the end already: no scroll
  t->Close();
  t->Open();
  // Scroll events nest inside the Insert and Delete pairs, while Edit, Cancel, Post and Refresh
  // fire none here. Opening ends with AfterScroll but has no BeforeScroll, as there is no record
  // to leave.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "BeforeInsert",  "BeforeScroll", "OnNewRecord",  "AfterInsert", "AfterScroll",
                     "BeforePost",    "AfterPost",    "BeforeEdit",   "AfterEdit",   "BeforeCancel",
                     "AfterCancel",   "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll",
                     "BeforeRefresh", "AfterRefresh", "BeforeScroll", "AfterScroll", "BeforeClose",
                     "AfterClose",    "BeforeOpen",   "AfterOpen",    "AfterScroll"}));
  EXPECT_EQ(Dump(*conn, "SELECT count(*) FROM parts WHERE code = 'E'"), "0;");  // deleted
}

TEST_F(Editing, EditOnAnEmptyTableInserts) {
  conn->Exec("DELETE FROM parts");
  // The rows were removed through conn; Refresh makes the open table notice that it is empty.
  t->Refresh();
  ASSERT_TRUE(t->IsEmpty());
  EXPECT_THROW(t->Delete(), EDatabaseError);
  t->Edit();
  EXPECT_EQ(t->State(), dsInsert);
  F("code")->SetAsString("only");
  t->Post();
  // After the Post the lone record is at neither end by the flags, although it is both first and
  // last.
  EXPECT_FALSE(t->Bof() || t->Eof());
  EXPECT_EQ(t->RecordCount(), 1);
}

TEST_F(Editing, ReadOnlyDataSetsRefuseChanges) {
  // The read-only setting is changed while the table is closed and checked after reopening.
  t->Close();
  t->SetReadOnly(true);
  t->Open();
  EXPECT_FALSE(t->CanModify());
  for (auto op : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Delete}) {
    try {
      (t.get()->*op)();
      ADD_FAILURE();
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), "Cannot modify a read-only dataset");
    }
    EXPECT_EQ(t->State(), dsBrowse);
  }
  EXPECT_THROW(t->SetTableName("other"), EDatabaseError);  // not while open
}

TEST_F(Editing, OpeningFailuresCarrySQLitesMessage) {
  t->Close();
  // The component's name becomes the prefix of the error message checked below.
  t->SetName("Parts");
  t->SetTableName("missing");
  try {
    t->Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Parts: no such table: missing");
  }
  // A failed Open leaves the table closed, which is what allows the properties to be changed for
  // the next attempt.
  EXPECT_FALSE(t->Active());
  t->SetTableName("parts");
  t->SetDatabaseName(dir.File("absent.db"));
  EXPECT_THROW(t->Open(), EDatabaseError);
  // A data set must not create a missing database file, whereas SQLiteDatabase::Open does when
  // MakeParts uses it.
  EXPECT_FALSE(fs::exists(dir.File("absent.db")));
  t->SetDatabaseName(dir.File("edit.db"));
  // Index fields are separated by semicolons; one unknown name is enough to make Open fail.
  t->SetIndexFieldNames("code;nope");
  EXPECT_THROW(t->Open(), EDatabaseError);
  t->SetIndexFieldNames("code");
  t->Open();
  t->Last();
  EXPECT_EQ(F("code")->AsString(), "P5");
}

// ---- read-only file ----

// Root may write any file, so the check runs in a child process that gives up root.
TEST(ReadOnlyFile, CanModifyIsFalseAndEditRaises) {
  // The directory must stay open to other users, because the child may run under another user id.
  // The file is made read-only after MakeParts has filled it.
  TempDir dir;
  std::string file = dir.File("ro.db");
  MakeParts(file, 3);
  chmod(dir.Path().c_str(), 0755);
  chmod(file.c_str(), 0444);
  // The child reports through its exit code, each failed check adding its own bit: 4 and 16
  // together give 20. The group is given up before the user, since a process that is no longer
  // root may not change its group.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        TSQLiteTable t(nullptr);
        t.SetDatabaseName(file);
        t.SetTableName("parts");
        t.Open();
        int failures = 0;
        if (t.CanModify()) failures |= 1;
        try {
          t.Edit();
          failures |= 2;
        } catch (const EDatabaseError&) {
        }
        if (t.State() != dsBrowse || t.RecordCount() != 3) failures |= 4;
        t.Last();
        if (t.FieldByName("id")->AsInteger() != 3) failures |= 8;
        // A query copies its result into a temporary table, which a read-only file allows.
        TSQLiteQuery q(nullptr);
        q.SetDatabaseName(file);
        q.SQL()->SetText("SELECT code FROM parts WHERE id > 1");
        q.Open();
        if (q.RecordCount() != 2) failures |= 16;
        std::_Exit(failures);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- names and sources ----

TEST(Sources, TableNamesWithQuotesAndSpaces) {
  TempDir dir;
  auto conn = db::SQLiteDatabase::Open(dir.File("names.db"));
  // Holds both kinds of quote, a semicolon and a comment mark. The test quotes the name for its
  // own SQL, but passes it to SetTableName as it is, so the table has to do the quoting.
  const std::string name = "Order \"Lines\" 2024'; DROP TABLE keep; --";
  conn->Exec("CREATE TABLE keep(x); CREATE TABLE " + db::SQLiteDatabase::QuoteIdentifier(name) +
             "(\"line no\" INTEGER PRIMARY KEY, \"it's\" TEXT)");
  TSQLiteTable t(nullptr);
  t.SetDatabaseName(dir.File("names.db"));
  t.SetTableName(name);
  t.SetIndexFieldNames("line no");
  t.Open();
  EXPECT_TRUE(t.IsEmpty());
  for (int i = 1; i <= 3; ++i) {
    t.Append();
    t.FieldByName("line no")->SetAsInteger(i);
    t.FieldByName("it's")->SetAsString("x'\"" + std::to_string(i));
    t.Post();
  }
  // Edits row 1 and then deletes row 3, so update, delete and the three inserts above all go
  // through the quoted names.
  t.First();
  t.Edit();
  t.FieldByName("it's")->SetAsString("edited");
  t.Post();
  t.Last();
  t.Delete();
  EXPECT_EQ(Dump(*conn, "SELECT * FROM " + db::SQLiteDatabase::QuoteIdentifier(name)),
            "1,edited;2,x'\"2;");
  // The count also proves that keep still exists, as the query would fail without it.
  EXPECT_EQ(Dump(*conn, "SELECT count(*) FROM keep"), "0;");
}

TEST(Sources, ViewsAndQueriesAreReadOnlyWithoutAWayToWrite) {
  auto conn = MakeParts(":memory:", 4);
  conn->Exec(
      "DROP VIEW IF EXISTS cheap; DROP VIEW IF EXISTS editable;"
      "CREATE VIEW cheap AS SELECT code, price FROM parts WHERE price < 5;"
      "CREATE VIEW editable AS SELECT id, code FROM parts;"
      "CREATE TRIGGER editable_upd INSTEAD OF UPDATE ON editable BEGIN "
      "UPDATE parts SET code = NEW.code WHERE id = OLD.id; END;");
  TSQLiteTable view(nullptr);
  view.SetDatabaseName(":memory:");
  view.SetTableName("cheap");
  view.Open();
  EXPECT_FALSE(view.CanModify());
  // Prices are 1.5, 3, 4.5 and 6, so three of the four rows are under 5.
  EXPECT_EQ(view.RecordCount(), 3);
  view.Last();
  EXPECT_EQ(view.FieldByName("code")->AsString(), "P3");
  EXPECT_THROW(view.Edit(), EDatabaseError);

  TSQLiteTable keyed(nullptr);
  keyed.SetDatabaseName(":memory:");
  keyed.SetTableName("editable");
  // This view differs from cheap in having an INSTEAD OF UPDATE trigger to carry out the write and
  // an id named here as its index field. With both in place CanModify is true.
  keyed.SetIndexFieldNames("id");
  keyed.Open();
  EXPECT_TRUE(keyed.CanModify());
  keyed.Last();
  keyed.Edit();
  keyed.FieldByName("code")->SetAsString("via view");
  keyed.Post();
  EXPECT_EQ(keyed.FieldByName("code")->AsString(), "via view");
  EXPECT_EQ(Dump(*conn, "SELECT code FROM parts WHERE id = 4"), "via view;");

  TSQLiteQuery query(nullptr);
  query.SetDatabaseName(":memory:");
  query.SQL()->SetText(
      "SELECT code, qty * 2 AS twice FROM parts WHERE qty >= :least ORDER BY qty DESC");
  // The parameter is named without its colon. A least value of 20 selects the rows with 20, 30 and
  // 40, and the descending order puts 40 first, hence 80 for twice.
  query.SetParam("least", TFieldValue::Integer(20));
  query.Open();
  EXPECT_FALSE(query.CanModify());
  EXPECT_THROW(query.Insert(), EDatabaseError);
  EXPECT_EQ(query.RecordCount(), 3);
  EXPECT_EQ(query.FieldByName("twice")->AsInteger(), 80);
  query.Next();
  conn->Exec("UPDATE parts SET qty = 0 WHERE id = 4");
  query.Refresh();  // runs again, same position number
  EXPECT_EQ(query.RecordCount(), 2);
  // Before the update the second row was P3. With id 4 down to 0 the result is P3, P2, so number 2
  // is now P2: a query keeps the number, where a table follows the key.
  EXPECT_EQ(query.RecNo(), 2);
  EXPECT_EQ(query.FieldByName("code")->AsString(), "P2");

  TSQLiteQuery bad(nullptr);
  bad.SetDatabaseName(":memory:");
  bad.SQL()->SetText("DELETE FROM parts");
  // A statement that returns no rows cannot be opened, and it must be refused before it runs: the
  // count below is still 4.
  EXPECT_THROW(bad.Open(), EDatabaseError);
  EXPECT_EQ(Dump(*conn, "SELECT count(*) FROM parts"), "4;");
}

TEST(Sources, DataSetsOnOneDatabaseSeeEachOthersWrites) {
  auto conn = MakeParts(":memory:", 3);
  TSQLiteTable a(nullptr), b(nullptr);
  for (TSQLiteTable* t : {&a, &b}) {
    t->SetDatabaseName(":memory:");
    t->SetTableName("parts");
    t->Open();
  }
  a.Last();
  a.Delete();
  // b was opened while id 3 existed and is not refreshed; moving to the end is enough for it to
  // find id 2 as the last record.
  b.Last();
  EXPECT_EQ(b.FieldByName("id")->AsInteger(), 2);
  EXPECT_EQ(b.RecordCount(), 2);
}

}  // namespace
