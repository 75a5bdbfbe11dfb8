// The data-set contract on a PostgreSQL server: moves across fetch windows with the flags
// and positions the navigator reads, the editing states, field types and NULLs, ordering by
// IndexFieldNames, odd names and values, text conversion, and queries.
#include <gmock/gmock.h>

#include <algorithm>

#include "PgFixture.h"

namespace pgtest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Adds nothing to the fixture, but the suite name counts: SetUp builds the table prefix from it
// and the test's name, lower-cased and cut to 50 characters. "t_pgdataset_" takes 12 of them, so
// two tests here must differ within the first 38 characters of their names to keep their tables
// apart.
class PgDataSet : public PgTest {};

// Starts with First, so it does not matter where the caller left the data set. Afterwards the data
// set stands on its last row with Eof set. No rows give an empty list.
std::vector<String> WalkForward(TDataSet& t, const char* field) {
  std::vector<String> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName(field)->AsString());
  return seen;
}

// The mirror of WalkForward: the list runs from the last row to the first, so callers reverse it
// before comparing.
std::vector<String> WalkBackward(TDataSet& t, const char* field) {
  std::vector<String> seen;
  for (t.Last(); !t.Bof(); t.Prior()) seen.push_back(t.FieldByName(field)->AsString());
  return seen;
}

TEST_F(PgDataSet, MovesThroughEveryRowBothWaysWithFlagsAndPositions) {
  auto t = OpenTable(Items("items", 100));
  EXPECT_TRUE(t->Bof());
  EXPECT_FALSE(t->Eof());
  EXPECT_EQ(t->RecordCount(), 100);
  int expected = 1;
  // The counter goes up once more after row 100, which makes 101. The backward loop relies on
  // that: its first decrement gives 100 again.
  for (t->First(); !t->Eof(); t->Next(), ++expected) {
    ASSERT_EQ(t->FieldByName("seq")->AsInteger(), expected);
    ASSERT_EQ(t->RecNo(), expected);
  }
  EXPECT_EQ(expected, 101);
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 100);  // Next on the last stays
  for (t->Last(); !t->Bof(); t->Prior()) {
    // The decrement happens here, and gtest evaluates the argument once, so the RecNo check below
    // must stay second to compare with the same number.
    ASSERT_EQ(t->FieldByName("seq")->AsInteger(), --expected);
    ASSERT_EQ(t->RecNo(), expected);
  }
  EXPECT_EQ(expected, 1);
  t->First();
  // MoveBy returns the distance really moved. From row 1, 70 steps reach row 71; from there 100
  // back are cut short at the first row, so the answer is -70 and Bof is set.
  EXPECT_EQ(t->MoveBy(70), 70);
  EXPECT_EQ(t->RecNo(), 71);
  EXPECT_EQ(t->MoveBy(-100), -70);
  EXPECT_TRUE(t->Bof());
}

TEST_F(PgDataSet, AnEmptyTableIsBofAndEof) {
  auto t = OpenTable(Items("items", 0));
  EXPECT_TRUE(t->Bof() && t->Eof() && t->IsEmpty());
  EXPECT_EQ(t->RecordCount(), 0);
  EXPECT_EQ(t->RecNo(), 0);
  // Moving in an empty table must neither raise nor clear the flags.
  t->Last();
  EXPECT_TRUE(t->Bof() && t->Eof());
  EXPECT_TRUE(t->CanModify());
}

TEST_F(PgDataSet, FieldsTakeTheColumnsTypesAndKeepNulls) {
  std::string name = Table("types");
  Sql("CREATE TABLE " + name +
      " (id bigint PRIMARY KEY, small smallint, i int, big bigint, r real, d double precision, "
      "n numeric(12,2), b boolean, t text, v varchar(20), c char(3), bin bytea, day date, "
      "at timestamp, g int GENERATED ALWAYS AS (i * 2) STORED, req text NOT NULL)");
  // Row 2 is NULL in every column that allows it, leaving only id and req with values. DEFAULT is
  // the one thing an INSERT may give for the generated column g, which the server works out as 42
  // * 2 = 84.
  Sql("INSERT INTO " + name +
      " VALUES (1, 7, 42, 9000000000, 1.5, 2.25, 1234.50, true, 'text', 'var', 'abc', "
      "'\\x00ff41', '2024-02-29', '2024-02-29 13:45:00', DEFAULT, 'x'), "
      "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "DEFAULT, '')");
  auto t = OpenTable(name);
  struct Case {
    const char* field;
    TFieldType type;
    const char* text;
  } cases[] = {
      {"small", ftSmallint, "7"},     {"i", ftInteger, "42"},
      {"big", ftLargeint, "9000000000"}, {"r", ftFloat, "1.5"},
      {"d", ftFloat, "2.25"},         {"n", ftBCD, "1234.50"},
      {"b", ftBoolean, "True"},       {"t", ftString, "text"},
      {"v", ftString, "var"},         {"c", ftFixedChar, "abc"},
      {"day", ftDate, "2024-02-29"},  {"at", ftDateTime, "2024-02-29 13:45:00"},
      {"g", ftInteger, "84"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TField* f = t->FieldByName(c.field);
    EXPECT_EQ(f->DataType(), c.type);
    EXPECT_EQ(f->AsString(), c.text);
    EXPECT_FALSE(f->IsNull());
  }
  EXPECT_EQ(t->FieldByName("bin")->DataType(), ftBlob);
  // The length is given because the value begins with a zero byte, where a C string would end. The
  // literal is split because "\xffA" would be read as one hex escape.
  EXPECT_EQ(t->FieldByName("bin")->AsString(), String("\x00\xff" "A", 3));
  EXPECT_TRUE(t->FieldByName("g")->ReadOnly());
  EXPECT_TRUE(t->FieldByName("req")->Required());
  EXPECT_FALSE(t->FieldByName("i")->Required());
  t->Next();
  for (const Case& c : cases) {
    if (std::string(c.field) == "g") continue;
    EXPECT_TRUE(t->FieldByName(c.field)->IsNull()) << c.field;
  }
  EXPECT_TRUE(t->FieldByName("bin")->IsNull());
  EXPECT_FALSE(t->FieldByName("req")->IsNull());  // '' is not NULL

  // Values written through the fields arrive with their types, NULL as NULL.
  t->Edit();
  // Set as text, so the scale of numeric(12,2) can be checked: "0.10" must not come back as "0.1".
  t->FieldByName("n")->SetAsString("0.10");
  t->FieldByName("d")->SetAsFloat(0.1);
  t->FieldByName("b")->SetAsBoolean(false);
  t->FieldByName("bin")->SetAsString(String("\x01\x00", 2));
  t->FieldByName("day")->SetAsString("2023-12-31");
  t->Post();
  // Read over the fixture's own connection, so this sees what was stored and not what the data set
  // remembers. The last part shows that i, which was not assigned, stayed NULL.
  EXPECT_EQ(Scalar("SELECT n::text || ' ' || d::text || ' ' || b::text || ' ' || "
                   "encode(bin, 'hex') || ' ' || day::text || ' ' || (i IS NULL)::text FROM " +
                   name + " WHERE id = 2"),
            "0.10 0.1 false 0100 2023-12-31 true");
  t->Edit();
  t->FieldByName("n")->Clear();
  t->Post();
  // Without a cast to text the server writes a boolean as "t", not "true" as above.
  EXPECT_EQ(Scalar("SELECT n IS NULL FROM " + name + " WHERE id = 2"), "t");
}

TEST_F(PgDataSet, IndexFieldNamesOrdersTheRowsNullsLastEitherWay) {
  std::string name = Table("people");
  Sql("CREATE TABLE " + name + " (id int PRIMARY KEY, city text, name text)");
  Sql("CREATE INDEX ON " + name + " (city, name, id)");
  // Every 7th id has no city and every 3rd no name, so ids 21, 42 up to 147 lack both. Cities and
  // names also repeat, which leaves rows that only the id can put in order.
  Sql("INSERT INTO " + name +
      " SELECT g, CASE WHEN g % 7 = 0 THEN NULL ELSE 'city ' || (g % 5) END, "
      "CASE WHEN g % 3 = 0 THEN NULL ELSE 'n' || (g % 11) END FROM generate_series(1, 150) g");
  // The server's own sort is the yardstick. The id at the end is the tie-break the table is
  // expected to add by itself, since it is opened with "City;Name" only.
  db::PgResult r = Sql("SELECT id FROM " + name + " ORDER BY city, name, id");
  std::vector<String> expected;
  for (int i = 0; i < r.Rows(); ++i) expected.push_back(r.Text(i, 0));
  auto t = OpenTable(name, "City;Name");
  EXPECT_EQ(WalkForward(*t, "id"), expected);
  std::vector<String> backward = WalkBackward(*t, "id");
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, expected);
  // Found again by a key with NULL parts: Refresh stays, the position is counted anew.
  for (int at : {3, 100, 140, 148}) {
    SCOPED_TRACE(at);
    t->First();
    t->MoveBy(at);
    String id = t->FieldByName("id")->AsString();
    t->Refresh();
    EXPECT_EQ(t->FieldByName("id")->AsString(), id);
    EXPECT_EQ(t->RecNo(), at + 1);
    t->Next();
    EXPECT_EQ(t->FieldByName("id")->AsString(), expected[at + 1]);
  }
  // A new row with NULL key parts is shown where the order puts it.
  t->Insert();
  // Only the id is set. Among the rows with neither city nor name, 0 is the lowest id, so the new
  // row comes first of them: index 143, RecNo 144.
  t->FieldByName("id")->SetAsInteger(0);
  t->Post();
  EXPECT_TRUE(t->FieldByName("city")->IsNull());
  // Asked again because the list made above does not have the new row.
  db::PgResult now = Sql("SELECT id FROM " + name + " ORDER BY city, name, id");
  int at = 0;
  while (at < now.Rows() && now.Text(at, 0) != "0") ++at;
  EXPECT_EQ(t->RecNo(), at + 1);
  t->Prior();
  EXPECT_EQ(t->FieldByName("id")->AsString(), now.Text(at - 1, 0));
  EXPECT_THAT(MessageOf([&] { OpenTable(name, "nosuch"); }), HasSubstr("'nosuch' not found"));
}

TEST_F(PgDataSet, InsertEditDeleteCancelAndRefreshPostWhatTheFieldsSay) {
  std::string name = Items("items", 40);
  auto t = OpenTable(name, "seq");
  t->Insert();
  EXPECT_EQ(t->State(), dsInsert);
  // A record that is not stored yet has no place in the order.
  EXPECT_EQ(t->RecNo(), -1);
  t->FieldByName("seq")->SetAsInteger(15);  // taken: the unique key refuses it
  t->FieldByName("note")->SetAsString("new");
  EXPECT_THAT(MessageOf([&] { t->Post(); }), HasSubstr("unique"));
  EXPECT_EQ(t->State(), dsInsert);
  EXPECT_EQ(t->FieldByName("note")->AsString(), "new");
  // The refused Post left the record in dsInsert with its values, so correcting the one field is
  // enough to post it.
  t->FieldByName("seq")->SetAsInteger(1000);
  t->Post();
  EXPECT_EQ(t->State(), dsBrowse);
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 1000);
  EXPECT_EQ(t->RecNo(), 41);
  EXPECT_FALSE(t->FieldByName("id")->IsNull());  // the server's default is read back

  // The new row stands at 41, and 21 back is position 20, where seq is still equal to the
  // position.
  t->MoveBy(-21);
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 20);
  t->Edit();
  t->FieldByName("note")->SetAsString("changed");
  t->Cancel();
  EXPECT_EQ(t->FieldByName("note")->AsString(), "row 20");
  t->Edit();
  t->FieldByName("note")->SetAsString("changed");
  t->Next();  // a move posts a modified record
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 20"), "changed");
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 21);

  // Row 21 goes and row 22 moves up into its place, so RecNo stays 21 while the count falls from
  // 41 to 40.
  t->Delete();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 22);
  EXPECT_EQ(t->RecNo(), 21);
  EXPECT_EQ(t->RecordCount(), 40);
  EXPECT_EQ(Scalar("SELECT count(*) FROM " + name), "40");
  t->Last();
  // This removes the row with seq 1000. What remains is 1 to 40 without 21, or 39 rows.
  t->Delete();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 40);  // the new last
  EXPECT_TRUE(t->Eof() == false && t->Bof() == false);

  Sql("UPDATE " + name + " SET note = 'by someone else' WHERE seq = 40");
  // Another connection adds a row ahead of all the others. After Refresh the data set is still on
  // seq 40, but its position goes from 39 to 40.
  Sql("INSERT INTO " + name + " (seq, note) VALUES (0, 'zero')");
  t->Refresh();
  EXPECT_EQ(t->FieldByName("note")->AsString(), "by someone else");
  EXPECT_EQ(t->RecNo(), 40);
  EXPECT_EQ(t->RecordCount(), 40);
  t->First();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 0);
}

TEST_F(PgDataSet, AViewIsReadInTheOrderOfItsNamedKeyAndNotWritten) {
  std::string name = Items("items", 50);
  std::string view = prefix + "_view";  // goes with the table (DROP ... CASCADE)
  Sql("DROP VIEW IF EXISTS " + view);
  Sql("CREATE VIEW " + view + " AS SELECT seq, note FROM " + name + " WHERE seq % 2 = 0");
  // A view has no primary key to order by, so opening it without IndexFieldNames must fail; naming
  // seq below makes up for that.
  EXPECT_THAT(MessageOf([&] { OpenTable(view); }), HasSubstr("has no key"));
  auto t = OpenTable(view, "seq");
  EXPECT_FALSE(t->CanModify());
  std::vector<String> backward = WalkBackward(*t, "seq");
  ASSERT_EQ(backward.size(), 25u);
  EXPECT_EQ(backward.front(), "50");
  EXPECT_EQ(backward.back(), "2");
  t->Close();
  Sql("DROP VIEW " + view);
}

TEST_F(PgDataSet, OddNamesAndValuesAreQuotedAndBound) {
  // With 46 characters of prefix, this suffix makes a name of exactly 63, the longest PostgreSQL
  // keeps by default. A longer suffix would be cut by the server.
  std::string name = Table("Odd \"Name\"; drop");
  Sql("CREATE TABLE " + db::PgQuoteIdentifier(name) +
      " (\"select\" int PRIMARY KEY, \"Mixed Case\" text)");
  auto t = OpenTable(name, "");
  // Holds a closing quote, a statement, a comment start, both parameter styles and a backslash. It
  // has to come back unchanged, which it does only if it travels as a value and not as SQL.
  const String evil = "O'Brien'); DROP TABLE x; --$1 :name \\";
  t->Insert();
  t->FieldByName("select")->SetAsInteger(1);
  t->FieldByName("Mixed Case")->SetAsString(evil);
  t->Post();
  EXPECT_EQ(Scalar("SELECT \"Mixed Case\" FROM " + db::PgQuoteIdentifier(name)), evil);
  t->Close();
  // Without regard to case when no exact name matches.
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  t = OpenTable(upper);
  EXPECT_EQ(t->FieldByName("mixed case")->AsString(), evil);
}

TEST_F(PgDataSet, TextIsTheLayersCodePageHereAndUtf8OnTheServer) {
  std::string name = Items("items", 0);
  auto t = OpenTable(name);
  const String cafe = "caf\xe9 \x80 \x9c";  // é, the euro sign and œ in Windows-1252
  t->Insert();
  t->FieldByName("seq")->SetAsInteger(1);
  t->FieldByName("note")->SetAsString(cafe);
  t->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name), "caf\xc3\xa9 \xe2\x82\xac \xc5\x93");
  // Added by the server as two UTF-8 bytes, so Refresh has to turn it into the single byte \xfc.
  Sql("UPDATE " + name + " SET note = note || ' \xc3\xbc'");
  t->Refresh();
  EXPECT_EQ(t->FieldByName("note")->AsString(), cafe + " \xfc");
}

TEST_F(PgDataSet, AQueryReadsItsRowsByParameterAndTakesNoWrites) {
  std::string name = Items("items", 100);
  TPgQuery q(nullptr);
  q.SetDatabaseName(conninfo);
  // Only :low and :high are parameters. The colons in the quoted text, in the comment and in the
  // ::int cast must be left alone, and the closing semicolon must do no harm.
  q.SQL()->SetText("SELECT seq, note AS \"Note\" FROM " + name +
                   " WHERE seq > :low AND note <> ':not_a_param' -- :nor_this\n"
                   " AND seq::int < :high ORDER BY seq;");
  q.SetParam("low", TFieldValue::Integer(10));
  // The name is accepted with its colon as well as without.
  q.SetParam(":high", TFieldValue::Integer(81));
  q.Open();
  EXPECT_FALSE(q.CanModify());
  EXPECT_EQ(q.FieldByName("Note")->DataType(), ftString);
  EXPECT_EQ(q.FieldByName("seq")->DataType(), ftInteger);
  // Both bounds are exclusive: 11 to 80 makes 70 rows.
  EXPECT_EQ(q.RecordCount(), 70);
  std::vector<String> forward = WalkForward(q, "seq");
  ASSERT_EQ(forward.size(), 70u);
  EXPECT_EQ(forward.front(), "11");
  EXPECT_EQ(forward.back(), "80");
  std::vector<String> backward = WalkBackward(q, "seq");
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
  q.First();
  q.MoveBy(40);
  EXPECT_EQ(q.RecNo(), 41);
  // Row 41 of the result has seq 51. Refresh must show the new note and keep the position.
  Sql("UPDATE " + name + " SET note = 'later' WHERE seq = 51");
  q.Refresh();
  EXPECT_EQ(q.RecNo(), 41);
  EXPECT_EQ(q.FieldByName("Note")->AsString(), "later");
  EXPECT_THROW(q.Edit(), EDatabaseError);
  q.Close();

  // By position, and a parameter the statement lacks.
  q.SQL()->SetText("SELECT count(*) AS n FROM " + name + " WHERE seq <= $1");
  // Values left from the first statement would be refused at Open as names the new one lacks, just
  // as "nosuch" is below.
  q.ClearParams();
  q.SetParam("$1", TFieldValue::Integer(5));
  q.Open();
  EXPECT_EQ(q.FieldByName("n")->AsInteger(), 5);
  q.Close();
  q.SetParam("nosuch", TFieldValue::Integer(1));
  EXPECT_THAT(MessageOf([&] { q.Open(); }), HasSubstr("'nosuch' not found"));
}

TEST_F(PgDataSet, AQueryRefusesStatementsThatWrite) {
  std::string name = Items("items", 3);
  // The last two begin like plain reads: one deletes inside a WITH, the other advances a sequence
  // through a function. Looking at the first word of the statement would not catch them.
  const std::string statements[] = {
      "DELETE FROM " + name,
      "SELECT 1; DELETE FROM " + name,
      "WITH gone AS (DELETE FROM " + name + " RETURNING *) SELECT * FROM gone",
      "SELECT nextval(pg_get_serial_sequence('" + name + "', 'id'))",
  };
  for (const std::string& sql : statements) {
    SCOPED_TRACE(sql);
    TPgQuery q(nullptr);
    q.SetDatabaseName(conninfo);
    q.SQL()->SetText(sql);
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM " + name), "3");
}

TEST_F(PgDataSet, NamedParametersSkipQuotesCommentsAndCasts) {
  struct Case {
    const char* sql;
    const char* numbered;
    std::vector<std::string> names;
  } cases[] = {
      {"a = :x AND b = :y OR c = :x", "a = $1 AND b = $2 OR c = $1", {"x", "y"}},
      {"':x' \":y\" -- :z\n:w", "':x' \":y\" -- :z\n$1", {"w"}},
      {"/* :a /* :b */ */ v::int", "/* :a /* :b */ */ v::int", {}},
      {"$q$ :a $q$ || $$ :b $$ || :c", "$q$ :a $q$ || $$ :b $$ || $1", {"c"}},
      {"E'\\' :a' || :b", "E'\\' :a' || $1", {"b"}},
  };
  // A name used twice keeps its number, so :x is $1 both times and is listed once. The other cases
  // place colons in quotes, nested comments, dollar quotes and an E'' string, whose escaped quote
  // does not end it.
  for (const Case& c : cases) {
    std::vector<std::string> names;
    EXPECT_EQ(db::NumberNamedParameters(c.sql, names), c.numbered) << c.sql;
    EXPECT_EQ(names, c.names) << c.sql;
  }
}

}  // namespace
}  // namespace pgtest
