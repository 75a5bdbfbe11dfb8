// The keyset cursor against real SQLite tables: walking in both directions through every
// kind of key gives exactly the rows of the equivalent ORDER BY, and writes keep the
// position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/db/SQLiteCursor.h"

using namespace vcl::db;

namespace {

// Renders a value for comparison. Floats get six decimals from std::to_string, so 8.0 becomes
// 8.000000; text and blobs are returned as their bytes.
std::string Text(const Value& v) {
  switch (v.GetKind()) {
    case Value::Null:
      return "NULL";
    case Value::Integer:
      return std::to_string(v.AsInteger());
    case Value::Float:
      return std::to_string(v.AsFloat());
    default:
      return v.Bytes();
  }
}

// Joins the first columns values with bars, so an id of 1 and the text uno give 1|uno.
std::string RowText(const Row& r, size_t columns) {
  std::string s;
  for (size_t i = 0; i < columns; ++i) s += (i ? "|" : "") + Text(r[i]);
  return s;
}

// Gets the expected rows from a plain query, without going through the cursor under test.
std::vector<std::string> Reference(SQLiteDatabase& db, const std::string& sql) {
  std::vector<std::string> rows;
  Query q(db, sql);
  while (q.Step()) rows.push_back(RowText(q.ReadRow(), q.ColumnCount()));
  return rows;
}

// One table layout with its ordering. An empty order leaves the cursor to the table's own key, and
// referenceOrder must spell out the tie-breaker that the cursor adds by itself, such as rowid
// after name.
struct OrderCase {
  const char* name;
  const char* schema;  // creates table t
  const char* fill;    // inserts row ?1 (0-based)
  std::vector<std::string> order;
  const char* referenceOrder;  // ORDER BY clause giving the same order
};

class CursorOrder : public ::testing::TestWithParam<std::tuple<OrderCase, int>> {};

TEST_P(CursorOrder, WalksLikeOrderBy) {
  const auto& [c, rows] = GetParam();
  auto db = SQLiteDatabase::Open("");
  db->Exec(c.schema);
  // One transaction around the inserts spares SQLite a commit for each row.
  db->Exec("BEGIN");
  for (int i = 0; i < rows; ++i) {
    Query q(*db, c.fill);
    q.Bind(1, int64_t{i});
    q.Run();
  }
  db->Exec("COMMIT");
  SourceInfo info = DescribeSource(*db, "t");
  size_t n = info.columns.size();
  auto expected = Reference(*db, std::string("SELECT * FROM t ORDER BY ") + c.referenceOrder);
  // Stops here if the fill did not produce one row per step, since the comparisons below would
  // then prove little.
  ASSERT_EQ(expected.size(), static_cast<size_t>(rows));

  KeysetCursor cur(db, info, c.order);
  EXPECT_EQ(cur.RecordCount(), rows);

  std::vector<std::string> forward;
  // On an empty table First returns false, the body is skipped and forward stays empty, like
  // expected.
  for (bool ok = cur.First(); ok; ok = cur.Next()) {
    forward.push_back(RowText(cur.Current(), n));
    EXPECT_EQ(cur.RecNo(), static_cast<int64_t>(forward.size()));
  }
  EXPECT_EQ(forward, expected);
  // Next has just failed at the end, yet the cursor stays on the last row; only an empty table
  // leaves it without one.
  EXPECT_EQ(cur.HasRow(), rows > 0);

  std::vector<std::string> backward;
  for (bool ok = cur.Last(); ok; ok = cur.Prior()) {
    // Inserting at the front undoes the reversed walk, so the result compares directly with
    // expected.
    backward.insert(backward.begin(), RowText(cur.Current(), n));
    // Record numbers start at 1: with 250 rows the first pass has one row collected and expects
    // 250, the last pass expects 1.
    EXPECT_EQ(cur.RecNo(), rows - static_cast<int64_t>(backward.size()) + 1);
  }
  EXPECT_EQ(backward, expected);

  // From the middle, a position found by key gives its number by counting.
  if (rows > 2) {
    // Of the row counts used, only 250 gets here. After 125 steps from row 1 the cursor is on row
    // 126, which is rows / 2 + 1.
    cur.First();
    for (int i = 0; i < rows / 2; ++i) cur.Next();
    Row key = cur.CurrentKey();
    std::string at = RowText(cur.Current(), n);
    cur.Last();
    ASSERT_TRUE(cur.Seek(key));
    EXPECT_EQ(RowText(cur.Current(), n), at);
    EXPECT_EQ(cur.RecNo(), rows / 2 + 1);
    // And moving both ways from there crosses window boundaries correctly.
    for (int i = rows / 2; i > 0; --i) ASSERT_TRUE(cur.Prior());
    EXPECT_EQ(RowText(cur.Current(), n), expected.front());
    // A failed Prior at the start leaves the cursor on the first row.
    EXPECT_FALSE(cur.Prior());
    EXPECT_EQ(RowText(cur.Current(), n), expected.front());
  }
}

// The fills scatter keys against insertion order without repeating one. In text_key row 1 gets
// 00037 and row 28 gets 00027, as 1036 % 1009 is 27. In the composite case a pair would repeat
// only after 5 * 101 = 505 rows, so a count above that breaks the fill. In nullable_duplicates
// rows 0, 4 up to 248 have no name, which makes 63 NULLs among 250.
const OrderCase kOrderCases[] = {
    {"rowid",
     "CREATE TABLE t(a TEXT, b REAL)",
     "INSERT INTO t VALUES ('x' || ?1, ?1 * 0.5)",
     {},
     "rowid"},
    {"integer_key",
     "CREATE TABLE t(id INTEGER PRIMARY KEY, a TEXT)",
     "INSERT INTO t VALUES ((?1 * 7919) % 1000003, 'r' || ?1)",
     {},
     "id"},
    {"text_key",
     "CREATE TABLE t(code TEXT PRIMARY KEY, a INT)",
     "INSERT INTO t VALUES (printf('%05d', (?1 * 37) % 1009), ?1)",
     {},
     "code"},
    {"composite_without_rowid",
     "CREATE TABLE t(g INT, s TEXT, v INT, PRIMARY KEY (g, s)) WITHOUT ROWID",
     "INSERT INTO t VALUES (?1 % 5, 'k' || (?1 * 13 % 101), ?1)",
     {},
     "g, s"},
    // A non-unique order column with NULLs, indexed: ties broken by rowid, NULLs first.
    {"nullable_duplicates",
     "CREATE TABLE t(name TEXT, n INT); CREATE INDEX t_name ON t(name)",
     "INSERT INTO t VALUES (CASE WHEN ?1 % 4 = 0 THEN NULL ELSE 'n' || (?1 % 7) END, ?1)",
     {"name"},
     "name, rowid"},
    {"two_nullable_columns",
     "CREATE TABLE t(a INT, b TEXT, c INT)",
     "INSERT INTO t VALUES (CASE WHEN ?1 % 3 = 0 THEN NULL ELSE ?1 % 4 END,"
     " CASE WHEN ?1 % 5 = 0 THEN NULL ELSE char(65 + ?1 % 3) END, ?1)",
     {"a", "b"},
     "a, b, rowid"},
    // The table has columns named like the rowid's usual names.
    {"rowid_named_column",
     "CREATE TABLE t(rowid TEXT, oid INT)",
     "INSERT INTO t VALUES ('r' || ?1, ?1)",
     {},
     "_rowid_"},
};

// Pairs each layout with an empty table, one row, two rows and a longer walk.
INSTANTIATE_TEST_SUITE_P(Keys, CursorOrder,
                         ::testing::Combine(::testing::ValuesIn(kOrderCases),
                                            ::testing::Values(0, 1, 2, 250)),
                         [](const auto& info) {
                           // GoogleTest needs unique names made of letters, digits and
                           // underscores, so a case name must keep to these; the result looks like
                           // text_key_250.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Works on 100 rows with ids 10 to 1000 in steps of ten, so a row's number is its id divided by 10
// and there is room to insert between neighbours.
class CursorWrites : public ::testing::Test {
 protected:
  void SetUp() override {
    db = SQLiteDatabase::Open("");
    // The constraints on code, qty and id are what the failing writes below run into.
    db->Exec(
        "CREATE TABLE t(id INTEGER PRIMARY KEY, code TEXT UNIQUE NOT NULL, qty INT "
        "CHECK (qty >= 0));");
    for (int i = 1; i <= 100; ++i) {
      db->Exec("INSERT INTO t VALUES (" + std::to_string(i * 10) + ", 'c" + std::to_string(i) +
               "', " + std::to_string(i) + ")");
    }
    cur = std::make_unique<KeysetCursor>(db, DescribeSource(*db, "t"), std::vector<std::string>{});
  }
  // Needs a current row; column 0 is the id.
  int64_t Id() const { return cur->Current()[0].AsInteger(); }
  std::shared_ptr<SQLiteDatabase> db;
  std::unique_ptr<KeysetCursor> cur;
};

TEST_F(CursorWrites, InsertPositionsOnTheNewRow) {
  cur->First();
  // Values are given as pairs of column index and value. The id 255 sorts behind 250, which is row
  // 25, so the new row becomes number 26.
  cur->Insert({{0, Value::FromInteger(255)}, {1, Value::FromText("new")}});
  EXPECT_EQ(Id(), 255);
  EXPECT_EQ(cur->RecNo(), 26);
  EXPECT_EQ(cur->RecordCount(), 101);
  ASSERT_TRUE(cur->Next());
  EXPECT_EQ(Id(), 260);
  ASSERT_TRUE(cur->Prior());
  ASSERT_TRUE(cur->Prior());
  EXPECT_EQ(Id(), 250);
}

TEST_F(CursorWrites, InsertWithDefaultKeyGetsTheRowidBack) {
  // Without an id SQLite assigns the largest one plus one, 1001. The cursor has to learn that
  // value to position itself on the new row.
  cur->Insert({{1, Value::FromText("auto")}});
  EXPECT_EQ(Id(), 1001);
  EXPECT_EQ(cur->Current()[1].Bytes(), "auto");
  EXPECT_TRUE(cur->Current()[2].IsNull());
}

TEST_F(CursorWrites, UpdateKeepsPositionAndFollowsAChangedKey) {
  cur->First();
  // Forty steps from row 1 lead to row 41, id 410.
  for (int i = 0; i < 40; ++i) cur->Next();
  ASSERT_EQ(Id(), 410);
  cur->Update({{2, Value::FromInteger(7)}});
  EXPECT_EQ(Id(), 410);
  EXPECT_EQ(cur->Current()[2].AsInteger(), 7);
  EXPECT_EQ(cur->RecNo(), 41);
  // Changes the key itself. 5 is below the smallest id, 10, so the row moves to the front and the
  // cursor goes with it.
  cur->Update({{0, Value::FromInteger(5)}});
  EXPECT_EQ(Id(), 5);
  EXPECT_EQ(cur->RecNo(), 1);
}

TEST_F(CursorWrites, DeleteMovesToTheFollowingRowOrTheNewLast) {
  cur->First();
  cur->Next();
  // Deletes id 20; id 30 moves up and takes over number 2.
  cur->Delete();
  EXPECT_EQ(Id(), 30);
  EXPECT_EQ(cur->RecNo(), 2);
  EXPECT_EQ(cur->RecordCount(), 99);
  cur->Last();
  // Nothing follows id 1000, so the cursor falls back to 990, the last of the 98 rows left.
  cur->Delete();
  EXPECT_EQ(Id(), 990);
  EXPECT_EQ(cur->RecNo(), 98);
  EXPECT_FALSE(cur->Next());
}

TEST_F(CursorWrites, DeletingEveryRowLeavesNoRow) {
  cur->First();
  // No move is needed between the calls, because each Delete lands on the following row until none
  // is left.
  for (int i = 0; i < 100; ++i) cur->Delete();
  EXPECT_FALSE(cur->HasRow());
  EXPECT_EQ(cur->RecordCount(), 0);
  EXPECT_FALSE(cur->First());
}

TEST_F(CursorWrites, FailedWritesChangeNothing) {
  cur->First();
  // The whole table is kept for comparison, so a change to any row would be noticed.
  const auto before = Reference(*db, "SELECT * FROM t");
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* message;
  } cases[] = {
      {"unique",
       [&] {
         // The code c5 already belongs to id 50, while the cursor is on id 10.
         cur->Update({{1, Value::FromText("c5")}});
       },
       "UNIQUE constraint failed"},
      {"check",
       [&] {
         // The second value is valid by itself; it must not be stored when the first one is
         // refused.
         cur->Update({{2, Value::FromInteger(-1)}, {1, Value::FromText("z")}});
       },
       "CHECK constraint failed"},
      {"not null",
       [&] {
         // Leaves out code, which has no default and may not be NULL.
         cur->Insert({{0, Value::FromInteger(3)}});
       },
       "NOT NULL constraint failed"},
      {"duplicate key",
       [&] {
         cur->Insert({{0, Value::FromInteger(10)}, {1, Value::FromText("q")}});
       },
       "UNIQUE constraint failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.write();
      ADD_FAILURE() << "no error";
    } catch (const SQLiteError& e) {
      // Searches within the message because SQLite adds the table and column concerned after this
      // text.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Id(), 10);
    EXPECT_EQ(Reference(*db, "SELECT * FROM t"), before);
  }
}

TEST_F(CursorWrites, ARowGoneUnderneathIsReported) {
  cur->First();
  // Removes the current row without telling the cursor, which still holds it. A write that matches
  // no row must then be an error and not pass silently.
  db->Exec("DELETE FROM t WHERE id = 10");
  EXPECT_THROW(cur->Update({{2, Value::FromInteger(1)}}), SQLiteError);
  EXPECT_THROW(cur->Delete(), SQLiteError);
  // The old key no longer exists, so Refresh settles on the row after it.
  cur->Refresh();
  EXPECT_EQ(Id(), 20);
}

TEST_F(CursorWrites, AnotherCursorsWriteIsSeenOnTheNextMove) {
  // Shares the connection with cur but keeps its own position.
  KeysetCursor other(db, DescribeSource(*db, "t"), {});
  cur->First();
  EXPECT_EQ(cur->RecordCount(), 100);
  other.Last();
  other.Delete();
  other.First();
  other.Next();
  other.Update({{2, Value::FromInteger(999)}});
  // The count is current at once, before cur has moved.
  EXPECT_EQ(cur->RecordCount(), 99);
  // Row 2 was changed after cur was positioned, so Next must deliver the new value and not one
  // read earlier.
  ASSERT_TRUE(cur->Next());
  EXPECT_EQ(cur->Current()[2].AsInteger(), 999);
  EXPECT_EQ(cur->RecNo(), 2);
}

TEST(CursorSource, QuotedNamesAndMissingTables) {
  auto db = SQLiteDatabase::Open("");
  // Unless the name is quoted with its inner quotes doubled, the text after the semicolon would
  // run as a statement of its own.
  const std::string name = "order \"items\"; DROP TABLE x --";
  db->Exec("CREATE TABLE x(a); CREATE TABLE " + SQLiteDatabase::QuoteIdentifier(name) +
           "(\"the \"\"key\"\"\" INTEGER PRIMARY KEY, \"v a l\" TEXT)");
  // Order columns are passed by their plain names; the cursor does the quoting.
  KeysetCursor cur(db, DescribeSource(*db, name), {"the \"key\""});
  cur.Insert({{0, Value::FromInteger(1)}, {1, Value::FromText("one")}});
  cur.Insert({{0, Value::FromInteger(2)}, {1, Value::FromText("two")}});
  cur.First();
  cur.Update({{1, Value::FromText("uno")}});
  cur.Next();
  cur.Delete();
  EXPECT_EQ(Reference(*db, "SELECT * FROM " + SQLiteDatabase::QuoteIdentifier(name)),
            std::vector<std::string>{"1|uno"});
  // The query succeeds only if table x still exists; it was never filled, hence 0.
  EXPECT_EQ(Reference(*db, "SELECT count(*) FROM x").front(), "0");

  try {
    DescribeSource(*db, "nothere");
    ADD_FAILURE();
  } catch (const SQLiteError& e) {
    EXPECT_STREQ(e.what(), "no such table: nothere");
  }
  EXPECT_THROW(KeysetCursor(db, DescribeSource(*db, "x"), {"nope"}), SQLiteError);
}

TEST(CursorSource, ViewsNeedAKey) {
  auto db = SQLiteDatabase::Open("");
  db->Exec(
      "CREATE TABLE base(id INTEGER PRIMARY KEY, v TEXT);"
      "INSERT INTO base VALUES (1,'a'),(2,'b'),(3,'c');"
      "CREATE VIEW w AS SELECT id, v FROM base WHERE id > 1;");
  // The view was created as w, so names are matched without regard to case.
  SourceInfo info = DescribeSource(*db, "W");
  EXPECT_TRUE(info.isView);
  // A view has neither a primary key nor a rowid to fall back on, so the caller must name a column
  // that identifies its rows.
  EXPECT_FALSE(KeysetCursor::HasKey(info, {}));
  KeysetCursor cur(db, info, {"id"});
  ASSERT_TRUE(cur.Last());
  EXPECT_EQ(cur.Current()[1].Bytes(), "c");
  // The view keeps ids 2 and 3 only, so a second step back fails.
  ASSERT_TRUE(cur.Prior());
  EXPECT_FALSE(cur.Prior());
  EXPECT_EQ(cur.RecordCount(), 2);
  EXPECT_THROW(cur.Delete(), SQLiteError);  // no INSTEAD OF trigger: SQLite refuses
}

TEST(CursorSource, ConnectionsAreSharedByName) {
  auto a = SQLiteDatabase::Open(":memory:");
  auto b = SQLiteDatabase::Open(":memory:");
  // SQLite itself gives every open of this name a separate database; the equal handles come from
  // sharing in Open.
  EXPECT_EQ(a, b);
  EXPECT_NE(SQLiteDatabase::Open(""), SQLiteDatabase::Open(""));
}

}  // namespace

namespace {

TEST(CursorQuery, ASelectIsCopiedAndWalked) {
  auto db = SQLiteDatabase::Open("");
  db->Exec(
      "CREATE TABLE p(id INTEGER PRIMARY KEY, name TEXT, price REAL);"
      "INSERT INTO p VALUES (1,'pen',1.5),(2,'ink',4.0),(3,'pad',2.25),(4,'nib',0.5);");
  // The parameter is bound by its name without the colon. With a minimum of 1.0 the nib at 0.5
  // drops out.
  QueryResult result(db,
                     "SELECT name, price * 2 AS twice, name FROM p WHERE price > :min "
                     "ORDER BY price DESC;",
                     {{"min", Value::FromFloat(1.0)}});
  const auto& cols = result.Source().columns;
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[0].label, "name");
  EXPECT_EQ(cols[0].declType, "TEXT");
  EXPECT_EQ(cols[1].label, "twice");
  // A computed column has a label but no declared type.
  EXPECT_EQ(cols[1].declType, "");
  // With no order columns the cursor keeps the order of the query, here by falling price: 4.0,
  // 2.25, 1.5.
  KeysetCursor cur(db, result.Source(), {});
  std::vector<std::string> rows;
  for (bool ok = cur.First(); ok; ok = cur.Next()) rows.push_back(RowText(cur.Current(), 3));
  EXPECT_EQ(rows,
            (std::vector<std::string>{"ink|8.000000|ink", "pad|4.500000|pad", "pen|3.000000|pen"}));
  // A snapshot: later changes show only when the query runs again.
  db->Exec("DELETE FROM p");
  // Refresh reads the copied rows again and not table p, so all three remain.
  cur.Refresh();
  EXPECT_EQ(cur.RecordCount(), 3);
}

TEST(CursorQuery, OnlyOneReadingStatementIsAccepted) {
  auto db = SQLiteDatabase::Open("");
  db->Exec("CREATE TABLE p(a); INSERT INTO p VALUES (1);");
  // Covers a write, a write hidden behind a SELECT, a statement that does not compile and a schema
  // change.
  for (const char* sql : {"DELETE FROM p", "SELECT 1; DELETE FROM p", "", "SELECT nope FROM p",
                          "CREATE TABLE q(b)"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(QueryResult(db, sql, {}), SQLiteError);
  }
  // A value for a parameter that the statement does not have is an error as well.
  EXPECT_THROW(QueryResult(db, "SELECT * FROM p WHERE a = :a", {{"b", Value()}}), SQLiteError);
  // The row is still there, so neither DELETE was run on the way to its error.
  EXPECT_EQ(Reference(*db, "SELECT count(*) FROM p").front(), "1");
  // Failed attempts must leave no temporary table behind.
  EXPECT_EQ(Reference(*db, "SELECT count(*) FROM temp.sqlite_schema").front(), "0");
}

}  // namespace
