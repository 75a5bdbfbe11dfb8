// A form with a navigator on the headless backend, SQLite tables to link it to, and readers
// of the buttons' state and of the pixels the form last painted.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/QNavigat.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/testing/TempDir.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace navtest {

using namespace vcl;
using namespace ombrix;
namespace fs = std::filesystem;

inline const char* const kButtonNames[QNavButtonCount] = {
    "nbFirst", "nbPrior", "nbNext",   "nbLast",    "nbInsert", "nbDelete",
    "nbEdit",  "nbPost",  "nbCancel", "nbRefresh", "nbUser1",  "nbUser2"};

inline std::string SetText(TQNavBtnSet s) {
  std::string out = "[";
  for (int k = 0; k < QNavButtonCount; ++k)
    if (s.Contains(static_cast<TQNavBtn>(k)))
      out += std::string(out.size() > 1 ? "," : "") + kButtonNames[k];
  return out + "]";
}

inline TQNavBtnSet EnabledButtons(const TQNavigator* nav) {
  TQNavBtnSet s;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (nav->Buttons(static_cast<TQNavBtn>(k))->Enabled()) s.Include(static_cast<TQNavBtn>(k));
  return s;
}

inline TQNavBtnSet AllBut(std::initializer_list<TQNavBtn> out) {
  TQNavBtnSet s = QNavAllButtons;
  for (TQNavBtn b : out) s.Exclude(b);
  return s;
}

using vcl::testing::TempDir;

// A table parts(id, code, qty >= 0) with `rows` rows in the database file.
inline void MakeParts(const std::string& file, int rows) {
  auto conn = db::SQLiteDatabase::Open(file);
  conn->Exec(
      "DROP TABLE IF EXISTS parts;"
      "CREATE TABLE parts(id INTEGER PRIMARY KEY, code TEXT NOT NULL, qty INT CHECK (qty >= 0))");
  for (int i = 1; i <= rows; ++i) {
    db::Query q(*conn, "INSERT INTO parts VALUES (?1, 'P' || ?1, ?1 * 10)");
    q.Bind(1, int64_t{i});
    q.Run();
  }
}

inline int CountRows(const std::string& file) {
  auto conn = db::SQLiteDatabase::Open(file);
  db::Query q(*conn, "SELECT count(*) FROM parts");
  q.Step();
  return static_cast<int>(q.ColumnInteger(0));
}

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dbFile = tmp.File("parts.db");
    MakeParts(dbFile, 5);
    form = new TForm(Application);
    form->SetName("NavForm");
    form->SetBounds(0, 0, 400, 200);
    nav = new TQNavigator(form);
    nav->SetName("QNavigator1");
    nav->SetParent(form);
    nav->SetLeft(10);
    nav->SetTop(10);
    form->Show();
    drv.Process();
  }
  void TearDown() override { SetDialogAnswerHook(nullptr); }

  // A table of parts owned by `owner`, open unless told otherwise.
  TSQLiteTable* MakeTable(TComponent* owner, const std::string& name = "Table1", bool open = true) {
    auto* t = new TSQLiteTable(owner);
    if (!name.empty()) t->SetName(name);
    t->SetDatabaseName(dbFile);
    t->SetTableName("parts");
    if (open) t->Open();
    return t;
  }

  TQNavButton* Btn(TQNavBtn b) const { return nav->Buttons(b); }

  // Records the navigator's events as "before:nbNext" / "click:nbNext".
  void LogEvents() {
    nav->OnBeforeAction = TQNavBtnClick::FromFunction([this](TObject* sender, TQNavBtn b) {
      EXPECT_EQ(sender, nav);
      log.push_back(std::string("before:") + kButtonNames[b]);
    });
    nav->OnClick = TQNavBtnClick::FromFunction([this](TObject* sender, TQNavBtn b) {
      EXPECT_EQ(sender, nav);
      log.push_back(std::string("click:") + kButtonNames[b]);
    });
  }

  // The colour the form's window shows at a client point of a control (after painting).
  TColor PixelAt(TControl* control, int x, int y) { return drv.PixelAt(control, x, y); }
  // Every pixel of a control's client area, row by row.
  std::vector<TColor> Pixels(TControl* control) {
    std::vector<TColor> v;
    for (int y = 0; y < control->Height(); ++y)
      for (int x = 0; x < control->Width(); ++x) v.push_back(PixelAt(control, x, y));
    return v;
  }

  TempDir tmp;
  std::string dbFile;
  backend::TestDriver drv;
  TForm* form = nullptr;
  TQNavigator* nav = nullptr;
  std::vector<std::string> log;
};

}  // namespace navtest
