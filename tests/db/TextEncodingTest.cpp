// The database holds UTF-8 whatever the code page: what another program wrote reads and posts
// back unchanged, a value the code page cannot show survives a Post of another field, and
// a value is re-encoded only when the user changes it: code-page bytes an earlier version
// stored, and UTF-8 cut short in its last character, stay as they are until then.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "vcl/core/SysUtils.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"

using namespace vcl;

namespace {

class TextEncodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("ombrix-text-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file_);
    conn_ = db::SQLiteDatabase::Open(file_.string());
    conn_->Exec("CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, city TEXT)");
  }
  void TearDown() override {
    SetCodePage(1252);
    conn_.reset();
    std::filesystem::remove(file_);
  }

  // A row as another program writes it: raw bytes bound as TEXT.
  void Put(const std::string& name, const std::string& city) {
    db::Query q(*conn_, "INSERT INTO people(name, city) VALUES (?, ?)");
    q.Bind(1, name).Bind(2, city);
    q.Run();
  }
  std::string Column(const char* column) {
    db::Query q(*conn_, std::string("SELECT ") + column + " FROM people");
    return q.Step() ? q.ColumnText(0) : std::string("(no row)");
  }
  std::unique_ptr<TSQLiteTable> OpenTable() {
    auto t = std::make_unique<TSQLiteTable>(nullptr);
    t->SetDatabaseName(file_.string());
    t->SetTableName("people");
    t->Open();
    return t;
  }

  std::filesystem::path file_;
  std::shared_ptr<db::SQLiteDatabase> conn_;
};

TEST_F(TextEncodingTest, Utf8FromAnotherProgramReadsShowsAndPostsBackUnchanged) {
  Put("Z\xC3\xBCrich", "Gen\xC3\xA8ve");  // Zürich, Genève
  auto t = OpenTable();
  EXPECT_EQ(t->FieldByName("name")->AsString(), "Z\xFCrich");  // not "ZÃ¼rich"
  t->Edit();
  t->FieldByName("name")->SetAsString(t->FieldByName("name")->AsString() + "!");
  t->Post();
  EXPECT_EQ(Column("name"), "Z\xC3\xBCrich!");
  EXPECT_EQ(Column("city"), "Gen\xC3\xA8ve");
}

TEST_F(TextEncodingTest, ChineseUnderAWesternCodePageSurvivesAPostOfAnotherField) {
  SetCodePage(1252);
  const std::string beijing = "\xE5\x8C\x97\xE4\xBA\xAC";  // 北京
  Put("Li Wei", beijing);
  auto t = OpenTable();
  EXPECT_EQ(t->FieldByName("city")->AsString(), "??");
  t->Edit();
  t->FieldByName("name")->SetAsString("Li Wei Jr.");
  // A form that writes every field back writes the '?' text it shows: not a change.
  t->FieldByName("city")->SetAsString(t->FieldByName("city")->AsString());
  t->Post();
  EXPECT_EQ(Column("name"), "Li Wei Jr.");
  EXPECT_EQ(Column("city"), beijing);
  // Changing the field does write it.
  t->Edit();
  t->FieldByName("city")->SetAsString("Peking");
  t->Post();
  EXPECT_EQ(Column("city"), "Peking");
}

TEST_F(TextEncodingTest, PolishNameUnderTheDefaultCodePageSurvivesAndReadsBackUnderPolish) {
  const std::string lodz =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA";  // Łódź
  Put("Zofia", lodz);
  {
    auto t = OpenTable();
    EXPECT_EQ(t->FieldByName("city")->AsString(),
              "?\xF3"
              "d?");
    t->Edit();
    t->FieldByName("name")->SetAsString("Zofia K.");
    t->Post();
  }
  EXPECT_EQ(Column("city"), lodz);
  SetCodePage(1250);
  auto t = OpenTable();
  EXPECT_EQ(t->FieldByName("city")->AsString(),
            "\xA3\xF3"
            "d\x9F");
}

TEST_F(TextEncodingTest, CodePageBytesOfAnEarlierVersionAreReEncodedOnlyWhenChanged) {
  Put("M\xFCller", "K\xF6ln");  // Windows-1252 bytes: invalid UTF-8
  auto t = OpenTable();
  EXPECT_EQ(t->FieldByName("name")->AsString(), "M\xFCller");
  EXPECT_EQ(t->FieldByName("city")->AsString(), "K\xF6ln");
  EXPECT_EQ(Column("city"), "K\xF6ln");  // reading writes nothing
  t->Edit();
  t->FieldByName("name")->SetAsString("M\xFCller-Lang");
  t->Post();
  EXPECT_EQ(Column("name"), "M\xC3\xBCller-Lang");
  EXPECT_EQ(Column("city"), "K\xF6ln");  // not changed: not written
  t->Edit();
  t->FieldByName("city")->SetAsString("K\xF6ln-Deutz");
  t->Post();
  EXPECT_EQ(Column("city"), "K\xC3\xB6ln-Deutz");  // written, so in UTF-8
}

// A value cut to a byte length by another program, in the middle of its last character:
// the rest reads as the UTF-8 it is, and a Post of another column leaves its bytes alone
// instead of rewriting them double-encoded.
TEST_F(TextEncodingTest, Utf8CutShortInItsLastCharacterKeepsItsValidPart) {
  const struct {
    const char* Stored;
    const char* Reads;  // in Windows-1252
  } cases[] = {
      {"Z\xC3\xBCrich \xE2\x82", "Z\xFCrich ?"},  // '€' cut after two of its three bytes
      {"Z\xC3\xBCrich \xE2", "Z\xFCrich ?"},
      {"Gen\xC3", "Gen?"},
      {"Smile \xF0\x9F\x98", "Smile ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    conn_->Exec("DELETE FROM people");
    Put("Anna", c.Stored);
    auto t = OpenTable();
    EXPECT_EQ(t->FieldByName("city")->AsString(), c.Reads);
    t->Edit();
    t->FieldByName("name")->SetAsString("Anna B.");
    t->Post();
    EXPECT_EQ(Column("name"), "Anna B.");
    EXPECT_EQ(Column("city"), c.Stored);
  }
}

// Statements, their literals, table and column names reach SQLite in UTF-8 too.
TEST_F(TextEncodingTest, StatementsAndNamesAreUtf8) {
  conn_->Exec(
      "CREATE TABLE \"Stra\xC3\x9F"
      "en\"(\"Stra\xC3\x9F"
      "e\" TEXT PRIMARY KEY)");
  conn_->Exec(
      "INSERT INTO \"Stra\xC3\x9F"
      "en\" VALUES ('K\xC3\xB6nigsallee')");
  Put("Jonas", "K\xC3\xB6ln");
  TSQLiteQuery q(nullptr);
  q.SetDatabaseName(file_.string());
  q.SQL()->SetText("SELECT name FROM people WHERE city = 'K\xF6ln'");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("name")->AsString(), "Jonas");
  TSQLiteTable t(nullptr);
  t.SetDatabaseName(file_.string());
  t.SetTableName(
      "Stra\xDF"
      "en");
  t.Open();
  ASSERT_NE(t.FindField("Stra\xDF"
                        "e"),
            nullptr);
  EXPECT_EQ(t.FieldByName("Stra\xDF"
                          "e")
                ->AsString(),
            "K\xF6nigsallee");
}

}  // namespace
