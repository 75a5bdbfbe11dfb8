// Values above a data set's LargeValueSize stay in the database until a field asks for them:
// walking past their rows reads none of them (SQLite's own memory shows what it read), a
// field reads the exact value when asked, one above the bound of what is read at all is
// refused by name and size while the rest of the row stays usable, and a Post of another
// column never writes the large one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vcl/core/SysUtils.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"

using namespace vcl;

namespace {

constexpr Int64 kLarge = 64 << 10;     // the data sets' LargeValueSize here
constexpr size_t kBodySize = 1 << 20;   // the large text, in bytes
constexpr size_t kDataSize = 768 << 10;  // the large bytes

// Text of `size` bytes of UTF-8 with characters the code page has ("Zürich ").
std::string LargeText(size_t size) {
  const std::string unit = "Z\xC3\xBCrich ";
  std::string s;
  s.reserve(size);
  while (s.size() + unit.size() <= size) s += unit;
  s.append(size - s.size(), 'x');
  return s;
}

std::string LargeBytes(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

// Compares large values without printing them: a failure names the sizes and where they part.
::testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, differing from byte " << at;
}

// docs(id, title, body, data): row 2 holds a large text and large bytes; rows 1 and 3 small
// ones. Every update that writes `body` is logged.
class LargeValueTest : public ::testing::Test {
 protected:
  void SetUp() override { Create(""); }
  void TearDown() override {
    SetCodePage(1252);
    conn_.reset();
  }

  void Create(const std::string& pragma) {
    conn_.reset();
    file_ = dir_.File("docs" + std::to_string(++files_) + ".db");
    conn_ = db::SQLiteDatabase::Open(file_);
    if (!pragma.empty()) conn_->Exec(pragma);
    conn_->Exec(
        "CREATE TABLE docs(id INTEGER PRIMARY KEY, title TEXT, body TEXT, data BLOB);"
        "CREATE TABLE body_writes(id INTEGER);"
        "CREATE TRIGGER docs_body AFTER UPDATE OF body ON docs "
        "BEGIN INSERT INTO body_writes VALUES (new.id); END");
    Put(1, "first", "short", std::string("\x01\x02", 2));
    Put(2, "second", body_, data_);
    Put(3, "third", "also short", std::string("\x03", 1));
  }
  void Put(int id, const std::string& title, const std::string& body, const std::string& data) {
    db::Query q(*conn_, "INSERT INTO docs VALUES (?1, ?2, ?3, ?4)");
    q.Bind(1, int64_t{id}).Bind(2, title).Bind(3, body).Bind(4, db::Value::FromBlob(data));
    q.Run();
  }
  int64_t Scalar(const std::string& sql) {
    db::Query q(*conn_, sql);
    return q.Step() ? q.ColumnInteger(0) : -1;
  }
  template <class T>
  std::unique_ptr<T> Prepare() {
    auto d = std::make_unique<T>(nullptr);
    d->SetDatabaseName(file_);
    d->SetLargeValueSize(kLarge);
    return d;
  }
  std::unique_ptr<TSQLiteTable> OpenTable(Int64 maxValueBytes = 64 << 20) {
    auto t = Prepare<TSQLiteTable>();
    t->SetTableName("docs");
    TSQLiteDataSet::TLimits limits = t->Limits();
    limits.MaxValueBytes = maxValueBytes;
    t->SetLimits(limits);
    t->Open();
    return t;
  }
  std::unique_ptr<TSQLiteQuery> OpenQuery() {
    auto q = Prepare<TSQLiteQuery>();
    q->SQL()->SetText("SELECT id, title, body, data FROM docs ORDER BY id");
    q->Open();
    return q;
  }
  // Starts watching SQLite's memory: returns what it holds now.
  static int64_t WatchSQLite() {
    sqlite3_memory_highwater(1);
    return sqlite3_memory_used();
  }
  // How much more than `base` SQLite held at most since WatchSQLite.
  static int64_t SQLiteGrowth(int64_t base) { return sqlite3_memory_highwater(0) - base; }

  vcl::testing::TempDir dir_;
  std::string file_;
  int files_ = 0;
  std::shared_ptr<db::SQLiteDatabase> conn_;
  const std::string body_ = LargeText(kBodySize);
  const std::string data_ = LargeBytes(kDataSize);
};

TEST_F(LargeValueTest, WalkingPastARowReadsNoneOfItsLargeValues) {
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "table");
    std::unique_ptr<TSQLiteDataSet> d;
    if (query) {
      d = OpenQuery();
    } else {
      d = OpenTable();
    }
    const int64_t base = WatchSQLite();
    // Every kind of move over the row, and onto it.
    d->Next();
    d->Next();
    d->Prior();
    d->First();
    d->MoveBy(2);
    d->Last();
    ASSERT_TRUE(d->Locate("title", {TFieldValue::Text("second")}));
    EXPECT_FALSE(d->FieldByName("body")->IsNull());
    EXPECT_FALSE(d->FieldByName("data")->IsNull());
    EXPECT_EQ(d->FieldByName("title")->AsString(), "second");
    EXPECT_LT(SQLiteGrowth(base), 256 << 10) << "a large value was read while walking past it";
    // The rows around are handed on with the large values deferred, sized.
    std::vector<std::vector<TFieldValue>> rows;
    int current = d->ReadRecords(1, 1, rows);
    ASSERT_EQ(current, 1);
    EXPECT_TRUE(rows[1][2].IsDeferred());
    EXPECT_EQ(rows[1][2].DeferredSize(), static_cast<Int64>(kBodySize));
    EXPECT_EQ(rows[1][2].ValueKind(), TFieldValue::vkString);
    EXPECT_TRUE(rows[1][3].IsDeferred());
    EXPECT_EQ(rows[1][3].DeferredSize(), static_cast<Int64>(kDataSize));
    EXPECT_EQ(rows[1][3].ValueKind(), TFieldValue::vkBlob);
    EXPECT_TRUE(Same(rows[0][2].Bytes(), "short"));
    EXPECT_TRUE(Same(rows[2][2].Bytes(), "also short"));
  }
}

// Rows read whole and rows holding a large value side by side: at the ends of the table, at
// the edges of one fetch and next to each other, walked both ways, every row comes once and
// in order, the large values deferred with their sizes and the small ones read.
TEST_F(LargeValueTest, RowsAroundLargeValuesComeInOrderBothWays) {
  const std::set<int> large = {1, 31, 32, 33, 34, 64, 65, 97, 100};
  const std::string body = LargeText(static_cast<size_t>(kLarge) + 100);
  conn_->Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
  for (int id = 1; id <= 100; ++id) {
    db::Query q(*conn_, "INSERT INTO notes VALUES (?1, ?2, ?3)");
    q.Bind(1, int64_t{id}).Bind(2, "note " + std::to_string(id));
    q.Bind(3, large.count(id) ? body : "body " + std::to_string(id));
    q.Run();
  }
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "table");
    std::unique_ptr<TSQLiteDataSet> d;
    if (query) {
      auto q = Prepare<TSQLiteQuery>();
      q->SQL()->SetText("SELECT id, title, body FROM notes ORDER BY id");
      d = std::move(q);
    } else {
      auto t = Prepare<TSQLiteTable>();
      t->SetTableName("notes");
      d = std::move(t);
    }
    d->Open();
    for (bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "Next from First" : "Prior from Last");
      if (forward) {
        d->First();
      } else {
        d->Last();
      }
      const int64_t base = WatchSQLite();
      std::vector<int> seen;
      while (forward ? !d->Eof() : !d->Bof()) {
        const int id = d->FieldByName("id")->AsInteger();
        seen.push_back(id);
        EXPECT_EQ(d->FieldByName("title")->AsString(), "note " + std::to_string(id));
        std::vector<std::vector<TFieldValue>> rows;
        d->ReadRecords(0, 0, rows);
        const TFieldValue& value = rows[0][2];
        if (large.count(id)) {
          EXPECT_TRUE(value.IsDeferred()) << "row " << id;
          EXPECT_EQ(value.DeferredSize(), static_cast<Int64>(body.size())) << "row " << id;
        } else {
          EXPECT_FALSE(value.IsDeferred()) << "row " << id;
          EXPECT_EQ(value.Bytes(), "body " + std::to_string(id));
        }
        if (forward) {
          d->Next();
        } else {
          d->Prior();
        }
      }
      EXPECT_LT(SQLiteGrowth(base), 256 << 10) << "a large value was read while walking past it";
      std::vector<int> expected(100);
      for (int i = 0; i < 100; ++i) expected[i] = forward ? i + 1 : 100 - i;
      EXPECT_EQ(seen, expected);
    }
  }
}

TEST_F(LargeValueTest, AFieldReadsTheExactValueOnDemand) {
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "table");
    std::unique_ptr<TSQLiteDataSet> d;
    if (query) {
      d = OpenQuery();
    } else {
      d = OpenTable();
    }
    d->Next();
    EXPECT_TRUE(Same(d->FieldByName("body")->AsString(), Utf8ToAnsi(body_)));
    EXPECT_TRUE(Same(d->FieldByName("data")->Value().Bytes(), data_));
    // Read once, it stays with the record; the rows handed on still get it deferred.
    EXPECT_EQ(d->FieldByName("body")->AsString().size(), Utf8ToAnsi(body_).size());
    std::vector<std::vector<TFieldValue>> rows;
    d->ReadRecords(0, 0, rows);
    EXPECT_TRUE(rows[0][2].IsDeferred());
    // Small values of the same columns read with their rows.
    d->Next();
    EXPECT_TRUE(Same(d->FieldByName("body")->AsString(), "also short"));
    // Lookup returns the value itself.
    std::vector<TFieldValue> found = d->Lookup("id", {TFieldValue::Integer(2)}, "body;data");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(Same(found[0].Bytes(), Utf8ToAnsi(body_)));
    EXPECT_TRUE(Same(found[1].Bytes(), data_));
  }
}

TEST_F(LargeValueTest, AValueAboveTheBoundIsRefusedByNameAndSizeAndTheRowStaysUsable) {
  auto t = OpenTable(512 << 10);
  t->Next();
  try {
    t->FieldByName("body")->AsString();
    FAIL() << "a value above the bound was read";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("'body'"), String::npos) << e.Message();
    EXPECT_NE(e.Message().find(std::to_string(kBodySize)), String::npos) << e.Message();
    EXPECT_NE(e.Message().find(std::to_string(512 << 10)), String::npos) << e.Message();
  }
  EXPECT_THROW(t->FieldByName("data")->Value(), EDatabaseError);
  EXPECT_THROW(t->Lookup("id", {TFieldValue::Integer(2)}, "body"), EDatabaseError);
  // The record is still there, its other columns readable and editable.
  EXPECT_EQ(t->RecNo(), 2);
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
  t->Edit();
  t->FieldByName("title")->SetAsString("second, edited");
  t->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM docs WHERE id = 2 AND title = 'second, edited'"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM body_writes"), 0) << "the large value was written";
  EXPECT_EQ(Scalar("SELECT length(CAST(body AS BLOB)) FROM docs WHERE id = 2"),
            static_cast<int64_t>(kBodySize));
  t->Next();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), "also short"));
  t->Prior();
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second, edited");
  // A new value replaces it, and is written.
  t->Edit();
  t->FieldByName("body")->SetAsString("replaced");
  t->Post();
  EXPECT_EQ(t->FieldByName("body")->AsString(), "replaced");
  EXPECT_EQ(Scalar("SELECT count(*) FROM body_writes"), 1);
}

TEST_F(LargeValueTest, APostAfterReadingTheLargeValueWritesOnlyWhatChanged) {
  auto t = OpenTable();
  t->Next();
  t->Edit();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), Utf8ToAnsi(body_)));
  t->FieldByName("title")->SetAsString("renamed");
  t->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM body_writes"), 0);
  EXPECT_EQ(t->FieldByName("title")->AsString(), "renamed");
}

TEST_F(LargeValueTest, AValueChangedByAnotherProgramReadsAsItIsNow) {
  struct Case {
    const char* what;
    const char* change;
    const char* expected;  // null: the record is gone
  } cases[] = {
      {"shorter text", "UPDATE docs SET body = 'now short' WHERE id = 2", "now short"},
      {"a number", "UPDATE docs SET body = 42 WHERE id = 2", "42"},
      {"NULL", "UPDATE docs SET body = NULL WHERE id = 2", ""},
      {"deleted", "DELETE FROM docs WHERE id = 2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Create("");
    auto t = OpenTable();
    t->Next();
    // Another connection writes: the data set holds the row as it read it.
    {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(other, c.change, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(other);
    }
    if (c.expected) {
      EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), c.expected));
    } else {
      EXPECT_THROW(t->FieldByName("body")->AsString(), EDatabaseError);
      EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
    }
  }
}

TEST_F(LargeValueTest, TextOfADatabaseInUtf16ReadsWithItsRow) {
  Create("PRAGMA encoding = 'UTF-16le'");
  auto t = OpenTable();
  t->Next();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), Utf8ToAnsi(body_)));
  EXPECT_TRUE(Same(t->FieldByName("data")->Value().Bytes(), data_));
  t->Next();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), "also short"));
}

TEST_F(LargeValueTest, ABookmarkOfARowWithALargeValueLeadsBackToIt) {
  // A key that is no field (the rowid): the bookmark holds every field, the large one
  // deferred.
  conn_->Exec("CREATE TABLE plain(title TEXT, body TEXT); INSERT INTO plain SELECT title, body "
              "FROM docs ORDER BY id");
  auto t = Prepare<TSQLiteTable>();
  t->SetTableName("plain");
  t->Open();
  t->Next();
  const TBookmark mark = t->GetBookmark();
  t->Last();
  ASSERT_TRUE(t->GotoBookmark(mark));
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
  EXPECT_EQ(t->RecNo(), 2);
}

TEST_F(LargeValueTest, AGeneratedColumnLeftOutOfTheRecordKeepsTheColumnsAfterItRight) {
  // `shout` is not stored: `after` sits one place earlier in the record than in the table,
  // so it is read with its row; `before` is deferred.
  conn_->Exec(
      "CREATE TABLE gen(id INTEGER PRIMARY KEY, before TEXT, "
      "shout TEXT GENERATED ALWAYS AS (upper(substr(before, 1, 5))) VIRTUAL, after TEXT)");
  db::Query q(*conn_, "INSERT INTO gen(id, before, after) VALUES (1, ?1, ?2), (2, 'b', 'a')");
  q.Bind(1, body_).Bind(2, "x" + body_);
  q.Run();
  auto t = Prepare<TSQLiteTable>();
  t->SetTableName("gen");
  t->Open();
  std::vector<std::vector<TFieldValue>> rows;
  t->ReadRecords(0, 0, rows);
  EXPECT_TRUE(rows[0][1].IsDeferred());
  EXPECT_FALSE(rows[0][3].IsDeferred());
  EXPECT_TRUE(Same(t->FieldByName("before")->AsString(), Utf8ToAnsi(body_)));
  EXPECT_EQ(t->FieldByName("shout")->AsString(), Utf8ToAnsi("Z\xC3\xBCRIC"));  // upper() of ASCII only
  EXPECT_TRUE(Same(t->FieldByName("after")->AsString(), Utf8ToAnsi("x" + body_)));
  t->Next();
  EXPECT_EQ(t->FieldByName("before")->AsString(), "b");
  EXPECT_EQ(t->FieldByName("after")->AsString(), "a");
}

TEST_F(LargeValueTest, AVirtualTableReadsItsValuesWithTheirRows) {
  conn_->Exec("CREATE VIRTUAL TABLE notes USING fts5(subject, text)");
  db::Query q(*conn_, "INSERT INTO notes VALUES ('big', ?1), ('small', 'a few words')");
  q.Bind(1, body_);
  q.Run();
  auto t = Prepare<TSQLiteTable>();
  t->SetTableName("notes");
  t->Open();
  EXPECT_TRUE(Same(t->FieldByName("text")->AsString(), Utf8ToAnsi(body_)));
  t->Next();
  EXPECT_EQ(t->FieldByName("text")->AsString(), "a few words");
}

}  // namespace
