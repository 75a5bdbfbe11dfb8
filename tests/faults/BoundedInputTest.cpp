// Input at the limits of what a form file can say: numbers at the ends of their range in
// geometry and column definitions, image-list headers that claim more than they hold, data
// sets whose query never ends, paths that are not regular files, and trees as deep as the
// reader takes. Each reads (and then shows, drops down, draws and writes) or fails with a
// clear error, in bounded time and memory, and a failed read leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/testing/TempDir.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;
using namespace ombrix;
namespace fs = std::filesystem;

class BoundedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFormsUnit();
    RegisterStdCtrlsUnit();
    RegisterExtCtrlsUnit();
    RegisterImgListUnit();
    RegisterQomboBoxUnit();
    ClassInfoOf<TNQolumnComboBox>();
    ClassInfoOf<TQNavigator>();
    ClassInfoOf<TSQLiteQuery>();
    before = Application->ComponentCount();
  }

  // Reads text; with `error`, expects the read to fail with an error containing it and to
  // leave nothing behind. Returns the form read, or null.
  TForm* Read(const String& text, const char* error) {
    try {
      auto* form = dynamic_cast<TForm*>(Application->CreateFormFromText(text, "bounded.dfm"));
      if (error) {
        ADD_FAILURE() << "read, expected: " << error;
        delete form;
        return nullptr;
      }
      return form;
    } catch (const Exception& e) {
      if (!error)
        ADD_FAILURE() << e.what();
      else
        EXPECT_NE(String(e.what()).find(error), String::npos) << e.what();
      EXPECT_EQ(Application->ComponentCount(), before) << "left behind";
      EXPECT_EQ(PendingFixupCount(), 0);
      return nullptr;
    }
  }

  // Shows the form, drops down every combo box it has, paints, writes it and reads the text
  // it wrote again.
  void Exercise(TForm* form) {
    form->Show();
    drv.Process();
    auto dropDown = [&](auto* combo) {
      combo->SetFocus();
      combo->SetDroppedDown(true);
      drv.Process();
      drv.KeyDown(VK_DOWN);
      drv.Process();
      combo->SetDroppedDown(false);
    };
    for (int i = 0; i < form->ComponentCount(); ++i) {
      if (auto* cols = dynamic_cast<TNQolumnComboBox*>(form->Components(i))) dropDown(cols);
      if (auto* combo = dynamic_cast<TCustomComboBox*>(form->Components(i))) dropDown(combo);
    }
    const String text = WriteComponentToText(form);
    delete form;
    delete Application->CreateFormFromText(text, "written.dfm");
    EXPECT_EQ(Application->ComponentCount(), before);
  }

  backend::TestDriver drv;
  int before = 0;
};

// The most memory this process has held so far, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

String FormWith(const String& objectClass, const String& body) {
  return "object Bounded: TForm\n  Width = 400\n  Height = 300\n  object Child: " + objectClass +
         "\n" + body + "  end\nend\n";
}

struct LimitCase {
  const char* Name;
  const char* ObjectClass;
  const char* Body;
  const char* Error;  // null: the file reads and is shown, dropped down and written
};

const LimitCase kLimitCases[] = {
    {"LeftAtTheEnd", "TPanel", "Left = 2147483647\nWidth = 100\n", nullptr},
    {"TopAtTheEnd", "TPanel", "Top = $7FFFFFFF\nHeight = 100\n", nullptr},
    {"BothEnds", "TPanel",
     "Left = -2147483648\nTop = -2147483648\nWidth = 2147483647\nHeight = 2147483647\n", nullptr},
    {"AnchoredAtTheEnd", "TPanel",
     "Left = 2147483647\nTop = 2147483647\nAnchors = [akLeft, akTop, akRight, akBottom]\n",
     nullptr},
    {"NestedAtTheEnd", "TPanel",
     "Left = 2147483600\nTop = 2147483600\nWidth = 40\nHeight = 40\n"
     "object Inner: TPanel\nLeft = 2147483647\nTop = 2147483647\nend\n"
     "object Label: TLabel\nLeft = 2147483647\nCaption = 'far'\nend\n",
     nullptr},
    {"AlignedAtTheEnds", "TPanel",
     "Align = alClient\n"
     "object Top1: TPanel\nAlign = alTop\nHeight = 2147483647\nend\n"
     "object Bottom1: TPanel\nAlign = alBottom\nHeight = 2147483647\nend\n"
     "object Left1: TPanel\nAlign = alLeft\nWidth = 2147483647\nend\n"
     "object Right1: TPanel\nAlign = alRight\nWidth = 2147483647\nend\n",
     nullptr},
    {"WidestColumn", "TNQolumnComboBox",
     "Columns.ColumnDefs = (\n'2147483647 L 0')\nItems.Strings = (\n'a'#9'b')\n", nullptr},
    {"RightColumnWithSmallestGap", "TNQolumnComboBox",
     "Columns.ColumnDefs = (\n'1 R -2147483648')\nItems.Strings = (\n'a'#9'b')\n", nullptr},
    {"CentredColumnsAtBothEnds", "TNQolumnComboBox",
     "Columns.ColumnDefs = (\n'2147483647 C 2147483647'\n'2147483647 R -2147483648'\n"
     "'-2147483648 C 0')\nItems.Strings = (\n'a'#9'b'#9'c')\n",
     nullptr},
    {"WidestList", "TNQolumnComboBox", "ListWidth = 2147483647\nItems.Strings = (\n'a'\n'b')\n",
     nullptr},
    {"LongestDropDown", "TNQolumnComboBox",
     "DropDownCount = 2147483647\nItems.Strings = (\n'a'\n'b')\n", nullptr},
    {"TallestItemsInADropDown", "TQomboBox",
     "ItemHeight = 2147483647\nDropDownCount = 2147483647\nItems.Strings = (\n'a'\n'b')\n",
     nullptr},
    {"TallestItemsInAComboBox", "TComboBox",
     "Style = csOwnerDrawVariable\nItemHeight = 2147483647\nDropDownCount = 2147483647\n"
     "Items.Strings = (\n'a'\n'b'\n'c')\n",
     nullptr},
    {"TallestItemsInAListBox", "TListBox",
     "Style = lbOwnerDrawFixed\nItemHeight = 2147483647\nItems.Strings = (\n'a'\n'b'\n'c')\n",
     nullptr},
    {"ImageListHeaderThatWraps", "TImageList", "Bitmap = {4F494C31000000400000004010000000}\n",
     "larger than 16777216 pixels"},
    {"ImageListHeaderWithoutItsData", "TImageList",
     "Bitmap = {4F494C31000400000004000010000000}\n", "cut short"},
    {"ImageListOfWidestPictures", "TImageList", "Bitmap = {4F494C31FFFFFF7F0100000001000000}\n",
     "larger than"},
};

class FormFilesAtTheLimits : public BoundedInput,
                             public ::testing::WithParamInterface<LimitCase> {};

TEST_P(FormFilesAtTheLimits, ReadOrFailCleanly) {
  const LimitCase& c = GetParam();
  const long peakBefore = PeakKiB();
  TForm* form = Read(FormWith(c.ObjectClass, c.Body), c.Error);
  if (c.Error == nullptr) {
    ASSERT_NE(form, nullptr);
    Exercise(form);
  }
  // What the numbers claim is never allocated: a form of one control at the ends of every
  // range costs what a small form costs (a 16-byte image-list header once filled 256 MB;
  // such a form needs a few MB, 13 under the address sanitizer).
  EXPECT_LT(PeakKiB() - peakBefore, 32 * 1024) << "KiB more at the peak";
}

INSTANTIATE_TEST_SUITE_P(Cases, FormFilesAtTheLimits, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return String(info.param.Name); });

TEST_F(BoundedInput, FarEdgesNeverWrap) {
  TForm* form = Read(FormWith("TPanel", "Left = 2147483647\nTop = 2147483600\nWidth = 100\n"
                                        "Height = 100\n"),
                     nullptr);
  ASSERT_NE(form, nullptr);
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Child"));
  EXPECT_EQ(panel->Left(), INT32_MAX);
  EXPECT_EQ(panel->Width(), 0);  // saturated: Left + Width stays in range
  EXPECT_EQ(panel->Top() + panel->Height(), INT32_MAX);
  delete form;
}

// A query that never ends, in a form file that opens it while it is read.
String QueryForm(const String& select) {
  return "object Bounded: TForm\n  object Query: TSQLiteQuery\n    DatabaseName = ':memory:'\n"
         "    SQL.Strings = (\n      '" +
         select + "')\n    Active = True\n  end\nend\n";
}

TEST_F(BoundedInput, AQueryThatNeverEndsStopsAtItsLimits) {
  TSQLiteQuery::TLimits& defaults = TSQLiteQuery::DefaultLimits();
  const TSQLiteQuery::TLimits saved = defaults;
  struct Restore {
    TSQLiteQuery::TLimits& d;
    TSQLiteQuery::TLimits s;
    ~Restore() { d = s; }
  } restore{defaults, saved};
  const String endless =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r";
  const String endlessWithoutRows =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r "
      "WHERE n < 0";
  const String endlessWideRows =
      "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
      "SELECT n, zeroblob(100000) FROM r";

  defaults = {10000, 0, 0};
  Read(QueryForm(endless), "more than 10000 rows");
  defaults = {0, 200, 0};
  Read(QueryForm(endlessWithoutRows), "longer than 200 ms");
  defaults = {0, 0, 4 << 20};
  Read(QueryForm(endlessWideRows), "larger than 4194304 bytes");
  // The defaults stop it too, and a query of the application's own can go further.
  defaults = saved;
  EXPECT_GT(defaults.MaxRows, 0);
  EXPECT_GT(defaults.MaxMilliseconds, 0);
  EXPECT_GT(defaults.MaxTempBytes, 0);
  TForm* form = Read(
      QueryForm("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 20000) "
                "SELECT n FROM r"),
      nullptr);
  ASSERT_NE(form, nullptr);
  auto* query = dynamic_cast<TSQLiteQuery*>(form->FindComponent("Query"));
  EXPECT_TRUE(query->Active());
  query->Close();
  query->SetLimits({100, 0, 0});
  EXPECT_THROW(query->Open(), EDatabaseError);
  EXPECT_FALSE(query->Active());
  delete form;
}

// A table data set on a view that never ends: read as a copy (no key) it stops at the same
// limits as a query; ordered by a column (a key), each statement that moves stops at the
// time limit.
TEST_F(BoundedInput, ATableOnAViewThatNeverEndsStopsAtItsLimits) {
  TSQLiteTable::TLimits& defaults = TSQLiteTable::DefaultLimits();
  const TSQLiteTable::TLimits saved = defaults;
  struct Restore {
    TSQLiteTable::TLimits& d;
    TSQLiteTable::TLimits s;
    ~Restore() { d = s; }
  } restore{defaults, saved};
  vcl::testing::TempDir dir{"ombrix-bounded"};
  const String file = dir.File("views.sqlite");
  {
    auto db = db::SQLiteDatabase::Open(file, false);
    db->Exec(
        "CREATE VIEW endless AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT n FROM r");
    db->Exec(
        "CREATE VIEW endless_wide AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
        "FROM r) SELECT n, zeroblob(100000) AS b FROM r");
    db->Exec(
        "CREATE VIEW many AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r "
        "WHERE n < 20000) SELECT n FROM r");
  }
  auto tableForm = [&](const char* view, const char* index) {
    return "object Bounded: TForm\n  object Table: TSQLiteTable\n    DatabaseName = '" + file +
           "'\n    IndexFieldNames = '" + index + "'\n    TableName = '" + view +
           "'\n    Active = True\n  end\nend\n";
  };
  const struct {
    const char* View;
    const char* Index;
    TSQLiteTable::TLimits Limits;
    const char* Says;
  } cases[] = {
      {"many", "", {10000, 0, 0}, "more than 10000 rows"},
      {"endless", "", {0, 200, 0}, "longer than 200 ms"},
      {"endless_wide", "", {0, 0, 4 << 20}, "larger than 4194304 bytes"},
      {"endless", "n", {0, 200, 0}, "longer than 200 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.View + String(" by '") + c.Index + "'");
    defaults = c.Limits;
    Read(tableForm(c.View, c.Index), c.Says);
  }
  // The defaults stop it too; within them a view reads, and one table can go further.
  defaults = saved;
  EXPECT_GT(defaults.MaxMilliseconds, 0);
  TForm* form = Read(tableForm("many", ""), nullptr);
  ASSERT_NE(form, nullptr);
  auto* table = dynamic_cast<TSQLiteTable*>(form->FindComponent("Table"));
  EXPECT_TRUE(table->Active());
  table->Close();
  table->SetLimits({100, 0, 0});
  EXPECT_THROW(table->Open(), EDatabaseError);
  EXPECT_FALSE(table->Active());
  delete form;
}

TEST_F(BoundedInput, FormFilePathsThatAreNotRegularFiles) {
  vcl::testing::TempDir dir{"ombrix-bounded"};
  const String fifo = dir.File("form.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const String regular = dir.File("form.dfm");
  std::ofstream(regular) << "object Linked: TForm\nend\n";
  const String link = dir.File("link.dfm");
  fs::create_symlink(regular, link);
  const String dangling = dir.File("dangling.dfm");
  fs::create_symlink(dir.File("missing.dfm"), dangling);
  const String linkToDir = dir.File("dir.dfm");
  fs::create_directory_symlink(dir.Path(), linkToDir);

  const struct {
    String Path;
    const char* Says;
  } cases[] = {
      {"/dev/zero", "is a character device"},
      {fifo, "is a FIFO"},
      {dir.Path().string(), "is a directory"},
      {linkToDir, "is a directory"},
      {dangling, "No such file or directory"},
      {dir.File("missing.dfm"), "No such file or directory"},
  };
  // Every entry point that takes a path.
  const std::function<void(const String&)> entries[] = {
      [](const String& p) { delete Application->CreateFormFromFile(p); },
      [](const String& p) {
        ReadComponentFromFile(p, std::make_unique<TForm>(Application).get());
      },
      [](const String& p) { std::make_unique<TForm>(Application)->LoadFromFile(p); },
  };
  for (const auto& c : cases)
    for (const auto& entry : entries) {
      SCOPED_TRACE(c.Path);
      try {
        entry(c.Path);
        ADD_FAILURE() << "read";
      } catch (const EReadError& e) {
        EXPECT_NE(String(e.what()).find(c.Path), String::npos) << e.what();
        EXPECT_NE(String(e.what()).find(c.Says), String::npos) << e.what();
      }
      EXPECT_EQ(Application->ComponentCount(), before);
    }
  // A link to a regular file is followed.
  TComponent* linked = Application->CreateFormFromFile(link);
  EXPECT_EQ(linked->Name(), "Linked");
  delete linked;
}

TEST_F(BoundedInput, AFormFileLargerThanTheLimitIsRefused) {
  vcl::testing::TempDir dir{"ombrix-bounded"};
  const String path = dir.File("big.dfm");
  {
    std::ofstream out(path);
    out << "object Big: TForm\n  Caption = '";
    out << String(4096, 'x');
    out << "'\nend\n";
  }
  auto* form = new TForm(Application);
  TFormReadOptions options;
  options.MaxFileSize = 1024;
  try {
    ReadComponentFromFile(path, form, options);
    ADD_FAILURE() << "read";
  } catch (const EReadError& e) {
    EXPECT_NE(String(e.what()).find("larger than the limit of 1024 bytes"), String::npos)
        << e.what();
  }
  options.MaxFileSize = 8192;
  ReadComponentFromFile(path, form, options);
  EXPECT_EQ(form->Name(), "Big");
  delete form;
}

// The writer writes every tree the reader takes, and says where it stops.
TEST_F(BoundedInput, TheWriterWritesEveryDepthTheReaderTakes) {
  for (int depth : {63, 64, 999}) {
    SCOPED_TRACE(depth);
    String text = "object Deep: TForm\n";
    for (int i = 0; i < depth; ++i) text += "object P" + std::to_string(i) + ": TPanel\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    text += "end\n";
    TForm* form = Read(text, nullptr);
    ASSERT_NE(form, nullptr);
    const String written = WriteComponentToText(form);
    delete form;
    delete Application->CreateFormFromText(written, "written.dfm");
  }
  // One more level than the reader takes: the message names the path.
  auto* form = new TForm(Application);
  form->SetName("Deep");
  TWinControl* parent = form;
  for (int i = 0; i < form::kMaxNesting; ++i) {
    auto* panel = new TPanel(form);
    panel->SetName("P" + std::to_string(i));
    panel->SetParent(parent);
    parent = panel;
  }
  try {
    WriteComponentToText(form);
    ADD_FAILURE() << "written";
  } catch (const EWriteError& e) {
    EXPECT_NE(String(e.what()).find("at Deep.P0.P1.P2."), String::npos)
        << String(e.what()).substr(0, 200);
  }
  delete form;
}

}  // namespace
