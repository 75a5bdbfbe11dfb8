// Values above a table's LargeValueSize stay on the server until a field asks for them: the
// rows walked past hold only their sizes, a field reads the exact value when asked, one above
// the bound of what is read at all is refused by name and size while the rest of the row
// stays usable, and a Post of another column never writes the large one.
#include <memory>
#include <string>
#include <vector>

#include "PgFixture.h"

namespace pgtest {
namespace {

constexpr Int64 kLarge = 64 << 10;
constexpr int kBodySize = 1 << 20;   // the large text, in bytes
constexpr int kDataSize = 768 << 10;  // the large bytea

::testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, differing from byte " << at;
}

// docs(id, title, body, data): row 2 holds a large text ("Zürich " repeated) and a large
// bytea; every update that writes `body` is logged in docs_writes.
class PgLargeValue : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped()) return;
    table = Table("docs");
    log = Table("writes");
    Sql("CREATE TABLE " + log + " (id int)");
    Sql("CREATE TABLE " + table + " (id int PRIMARY KEY, title text, body text, data bytea)");
    Sql("CREATE FUNCTION " + log + "_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "INSERT INTO " + log + " VALUES (NEW.id); RETURN NEW; END $$");
    Sql("CREATE TRIGGER logged AFTER UPDATE OF body ON " + table + " FOR EACH ROW EXECUTE "
        "FUNCTION " + log + "_f()");
    Sql("INSERT INTO " + table + " VALUES (1, 'first', 'short', '\\x0102'), "
        "(2, 'second', left(repeat('Zürich ', $1::int), $1::int), "
        "substring(decode(repeat('0123456789abcdef', $2::int / 8 + 1), 'hex') from 1 for $2::int)), "
        "(3, 'third', 'also short', '\\x03')",
        {TFieldValue::Integer(kBodySize), TFieldValue::Integer(kDataSize)});
    body = Utf8ToAnsi(Sql("SELECT body FROM " + table + " WHERE id = 2").Text(0, 0));
    data = Sql("SELECT data FROM " + table + " WHERE id = 2").Value(0, 0).Bytes();
    bodyBytes = Count("SELECT octet_length(body) FROM " + table + " WHERE id = 2");
  }
  void TearDown() override {
    if (admin) Sql("DROP FUNCTION IF EXISTS " + log + "_f() CASCADE");
    PgTest::TearDown();
  }
  std::unique_ptr<TPgTable> Open(Int64 maxValueBytes = 64 << 20) {
    auto t = std::make_unique<TPgTable>(nullptr);
    t->SetDatabaseName(conninfo);
    t->SetTableName(table);
    t->SetLargeValueSize(kLarge);
    TPgDataSet::TLimits limits = t->Limits();
    limits.MaxValueBytes = maxValueBytes;
    t->SetLimits(limits);
    t->Open();
    return t;
  }
  int64_t Count(const std::string& sql) { return std::stoll(Sql(sql).Text(0, 0)); }

  std::string table, log, body, data;
  int64_t bodyBytes = 0;  // the large text's size in UTF-8
};

TEST_F(PgLargeValue, WalkingPastARowHoldsOnlyTheSizesOfItsLargeValues) {
  auto t = Open();
  t->Next();
  t->Next();
  t->Prior();
  t->First();
  t->MoveBy(2);
  t->Last();
  ASSERT_TRUE(t->Locate("title", {TFieldValue::Text("second")}));
  EXPECT_FALSE(t->FieldByName("body")->IsNull());
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
  std::vector<std::vector<TFieldValue>> rows;
  ASSERT_EQ(t->ReadRecords(1, 1, rows), 1);
  EXPECT_TRUE(rows[1][2].IsDeferred());
  EXPECT_EQ(rows[1][2].DeferredSize(), bodyBytes);
  EXPECT_EQ(rows[1][2].ValueKind(), TFieldValue::vkString);
  EXPECT_TRUE(rows[1][3].IsDeferred());
  EXPECT_EQ(rows[1][3].DeferredSize(), kDataSize);
  EXPECT_EQ(rows[1][3].ValueKind(), TFieldValue::vkBlob);
  EXPECT_TRUE(Same(rows[0][2].Bytes(), "short"));
  EXPECT_TRUE(Same(rows[2][2].Bytes(), "also short"));
}

TEST_F(PgLargeValue, AFieldReadsTheExactValueOnDemand) {
  auto t = Open();
  t->Next();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), body));
  EXPECT_TRUE(Same(t->FieldByName("data")->Value().Bytes(), data));
  t->Next();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), "also short"));
  std::vector<TFieldValue> found = t->Lookup("id", {TFieldValue::Integer(2)}, "body;data");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(Same(found[0].Bytes(), body));
  EXPECT_TRUE(Same(found[1].Bytes(), data));
}

TEST_F(PgLargeValue, AValueAboveTheBoundIsRefusedByNameAndSizeAndTheRowStaysUsable) {
  auto t = Open(512 << 10);
  t->Next();
  try {
    t->FieldByName("body")->AsString();
    FAIL() << "a value above the bound was read";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("'body'"), String::npos) << e.Message();
    EXPECT_NE(e.Message().find(std::to_string(bodyBytes)), String::npos) << e.Message();
  }
  EXPECT_THROW(t->FieldByName("data")->Value(), EDatabaseError);
  EXPECT_THROW(t->Lookup("id", {TFieldValue::Integer(2)}, "body"), EDatabaseError);
  EXPECT_EQ(t->RecNo(), 2);
  t->Edit();
  t->FieldByName("title")->SetAsString("second, edited");
  t->Post();
  EXPECT_EQ(Count("SELECT count(*) FROM " + table + " WHERE id = 2 AND title = 'second, edited'"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM " + log), 0) << "the large value was written";
  EXPECT_EQ(Count("SELECT octet_length(body) FROM " + table + " WHERE id = 2"), bodyBytes);
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second, edited");
  t->Next();
  EXPECT_EQ(t->FieldByName("body")->AsString(), "also short");
}

TEST_F(PgLargeValue, APostAfterReadingTheLargeValueWritesOnlyWhatChanged) {
  auto t = Open();
  t->Next();
  t->Edit();
  EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), body));
  t->FieldByName("title")->SetAsString("renamed");
  t->Post();
  EXPECT_EQ(Count("SELECT count(*) FROM " + log), 0);
  // A new value replaces it, and is written.
  t->Edit();
  t->FieldByName("body")->SetAsString("replaced");
  t->Post();
  EXPECT_EQ(t->FieldByName("body")->AsString(), "replaced");
  EXPECT_EQ(Count("SELECT count(*) FROM " + log), 1);
}

TEST_F(PgLargeValue, ABookmarkOfARowWithALargeValueLeadsBackToIt) {
  auto t = Open();
  t->Next();
  const TBookmark mark = t->GetBookmark();
  t->Last();
  ASSERT_TRUE(t->GotoBookmark(mark));
  EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
  EXPECT_EQ(t->RecNo(), 2);
}

TEST_F(PgLargeValue, AValueChangedByAnotherUserReadsAsItIsNow) {
  struct Case {
    const char* what;
    const char* change;
    const char* expected;  // null: the record is gone
  } cases[] = {
      {"shorter text", "UPDATE %t SET body = 'now short' WHERE id = 2", "now short"},
      {"NULL", "UPDATE %t SET body = NULL WHERE id = 2", ""},
      {"deleted", "DELETE FROM %t WHERE id = 2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = Open();
    t->Next();
    std::string change = c.change;
    change.replace(change.find("%t"), 2, table);
    Sql(change);
    if (c.expected) {
      EXPECT_TRUE(Same(t->FieldByName("body")->AsString(), c.expected));
    } else {
      EXPECT_THROW(t->FieldByName("body")->AsString(), EDatabaseError);
      EXPECT_EQ(t->FieldByName("title")->AsString(), "second");
    }
    t->Close();
    Sql("DELETE FROM " + table + " WHERE id = 2");
    Sql("INSERT INTO " + table + " VALUES (2, 'second', repeat('x', $1::int), '\\x00')",
        {TFieldValue::Integer(kBodySize)});
  }
}

}  // namespace
}  // namespace pgtest
