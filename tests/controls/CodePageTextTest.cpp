// Text in each supported code page at every boundary of the headless backend: typing through
// the window system's text input, pasting and copying through the clipboard, the window
// title and a SQLite round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "vcl/core/SysUtils.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/window/Clipboard.h"
#include "vcl/window/Windows.h"

namespace {

using namespace vcl;
using stdtest::FormTest;

// A code page, two of its letters (UTF-8 and the code page's bytes) and a letter it lacks.
struct CodePageCase {
  int codePage;
  const char* utf8;
  const char* bytes;
  const char* foreign;  // UTF-8 of a character the code page cannot hold
};
const CodePageCase kCases[] = {
    {1250,
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA",
     "\xA3\xF3"
     "d\x9F",
     "\xD0\x96"},                                                    // Łódź; Ж
    {1251, "\xD0\x96\xD1\x83\xD0\xBA", "\xC6\xF3\xEA", "\xC5\x81"},  // Жук; Ł
    {1252,
     "M\xC3\xBC"
     "nchen \xE2\x82\xAC",
     "M\xFC"
     "nchen \x80",
     "\xC4\xB1"},  // München €; ı
    {1253, "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xC1\xE8\xDE\xED\xE1",
     "\xD0\x96"},                                                  // Αθήνα
    {1254, "Hal\xC4\xB1 \xC4\x9E", "Hal\xFD \xD0", "\xCE\xA9"},    // Halı Ğ; Ω
    {1257, "\xC5\xA0iauli\xC5\xB3", "\xD0iauli\xF8", "\xD0\x96"},  // Šiaulių; Ж
};

class CodePageTextTest : public FormTest, public ::testing::WithParamInterface<CodePageCase> {
 protected:
  void SetUp() override {
    SetCodePage(GetParam().codePage);
    FormTest::SetUp();
    edit = Make<TEdit>(10, 10, 200, 24);
    edit->SetFocus();
    drv.Process();
  }
  void TearDown() override { SetCodePage(1252); }

  TEdit* edit = nullptr;
};

TEST_P(CodePageTextTest, TypedLettersArriveInTheCodePageAndForeignOnesBeep) {
  const CodePageCase& c = GetParam();
  EXPECT_EQ(GetACP(), static_cast<UINT>(c.codePage));
  const int beeps = drv.Backend().BeepCount();
  drv.TypeUtf8(c.utf8);
  drv.Process();
  EXPECT_EQ(edit->Text(), c.bytes);
  EXPECT_EQ(drv.Backend().BeepCount(), beeps);
  // A character the code page cannot hold is refused with the beep, not dropped silently.
  drv.TypeUtf8(c.foreign);
  drv.Process();
  EXPECT_EQ(edit->Text(), c.bytes);
  EXPECT_EQ(drv.Backend().BeepCount(), beeps + 1);
}

TEST_P(CodePageTextTest, ClipboardCarriesUnicodeBothWays) {
  const CodePageCase& c = GetParam();
  // Pasted text keeps what the code page has and gets '?' for the rest.
  drv.Backend().SetClipboardText(std::string(c.utf8) + c.foreign);
  drv.KeyPress('V', {ssCtrl});
  EXPECT_EQ(edit->Text(), std::string(c.bytes) + "?");
  drv.KeyPress(VK_BACK);
  drv.KeyPress('A', {ssCtrl});
  drv.KeyPress('C', {ssCtrl});
  EXPECT_EQ(drv.Backend().GetClipboardText(), c.utf8);
}

TEST_P(CodePageTextTest, TheComboBoxsEditPartUsesTheSameClipboard) {
  const CodePageCase& c = GetParam();
  auto* combo = Make<TComboBox>(10, 40, 200, 24);
  combo->SetFocus();
  drv.Process();
  drv.Backend().SetClipboardText(std::string(c.utf8) + c.foreign);
  drv.KeyPress('V', {ssCtrl});
  EXPECT_EQ(combo->Text(), std::string(c.bytes) + "?");
  drv.KeyPress(VK_BACK);
  drv.KeyPress(VK_HOME, {ssShift});
  drv.KeyPress(VK_INSERT, {ssCtrl});
  EXPECT_EQ(drv.Backend().GetClipboardText(), c.utf8);
}

TEST_P(CodePageTextTest, TheClipboardTakesAndGivesCodePageText) {
  const CodePageCase& c = GetParam();
  Clipboard().SetAsText(c.bytes);
  EXPECT_EQ(drv.Backend().GetClipboardText(), c.utf8);
  drv.Backend().SetClipboardText(c.foreign);
  EXPECT_EQ(Clipboard().AsText(), "?");
}

TEST_P(CodePageTextTest, WindowTitleIsTheCaptionInUnicode) {
  const CodePageCase& c = GetParam();
  form->SetCaption(c.bytes);
  drv.Process();
  const auto* surface = drv.Backend().Surface(drv.Backend().ActiveSurface());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->Params.Caption, c.utf8);
  // A form created with the caption gets the title at once.
  auto* other = new TForm(Application);
  other->SetCaption(c.bytes);
  other->Show();
  drv.Process();
  const auto* created = drv.Backend().Surface(drv.Backend().ActiveSurface());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Params.Caption, c.utf8);
  delete other;
}

TEST_P(CodePageTextTest, SQLiteHoldsTheLettersAsUtf8) {
  const CodePageCase& c = GetParam();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("ombrix-cp-" + std::to_string(c.codePage) + "-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  {
    auto conn = db::SQLiteDatabase::Open(file.string());
    conn->Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT)");
  }
  {
    TSQLiteTable table(nullptr);
    table.SetDatabaseName(file.string());
    table.SetTableName("t");
    table.Open();
    table.Insert();
    table.FieldByName("name")->SetAsString(c.bytes);
    table.Post();
    table.Close();
    table.Open();
    EXPECT_EQ(table.FieldByName("name")->AsString(), c.bytes);
  }
  {
    auto conn = db::SQLiteDatabase::Open(file.string());
    db::Query q(*conn, "SELECT name FROM t");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.ColumnText(0), c.utf8);  // what every other program reads
  }
  std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePageTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

}  // namespace
