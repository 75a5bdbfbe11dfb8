// A database file of its own, a form with a navigator on a table of it, and the checks every
// fault test ends with: the file passes SQLite's integrity check and the navigator's buttons
// follow the data set's state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/QNavigat.h"
#include "vcl/window/Forms.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/testing/TempDir.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace faults {

using namespace vcl;
using namespace ombrix;
namespace fs = std::filesystem;

using vcl::testing::TempDir;

// One row of a query's result, columns joined by ';' (for small checks).
inline std::string Scalar(db::SQLiteDatabase& conn, const std::string& sql) {
  db::Query q(conn, sql);
  return q.Step() ? q.ColumnText(0) : std::string("<none>");
}

inline TQNavDataState StateOf(const TDataSet* ds) {
  TQNavDataState s;
  s.Assigned = ds != nullptr;
  if (ds == nullptr) return s;
  s.Active = ds->Active();
  s.Bof = ds->Bof();
  s.Eof = ds->Eof();
  s.CanModify = ds->CanModify();
  s.Editing = ds->State() == dsEdit || ds->State() == dsInsert;
  return s;
}

inline TQNavBtnSet EnabledButtons(const TQNavigator* nav) {
  TQNavBtnSet s;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (nav->Buttons(static_cast<TQNavBtn>(k))->Enabled()) s.Include(static_cast<TQNavBtn>(k));
  return s;
}

class NavigatorOnFile : public ::testing::Test {
 protected:
  // The table ledger(seq UNIQUE, note NOT NULL, amount >= 0) with `rows` rows.
  void MakeLedger(int rows) {
    auto conn = db::SQLiteDatabase::Open(file);
    conn->Exec(
        "CREATE TABLE ledger(id INTEGER PRIMARY KEY, seq INT UNIQUE, note TEXT NOT NULL, "
        "amount INT CHECK (amount >= 0))");
    for (int i = 1; i <= rows; ++i) {
      db::Query q(*conn, "INSERT INTO ledger(seq, note, amount) VALUES (?1, 'row ' || ?1, ?1)");
      q.Bind(1, int64_t{i});
      q.Run();
    }
  }

  void Open(const std::string& databaseName) {
    form = new TForm(Application);
    form->SetBounds(0, 0, 400, 100);
    table = new TSQLiteTable(form);
    table->SetDatabaseName(databaseName);
    table->SetTableName("ledger");
    table->SetIndexFieldNames("seq");
    table->SetBusyTimeout(0);
    table->Open();
    nav = new TQNavigator(form);
    nav->SetParent(form);
    nav->SetBounds(0, 0, 360, 25);
    nav->ConfirmDelete = false;
    nav->SetDataSet(table);
    form->Show();
    drv.Process();
  }

  // A click on a navigator button, as the user makes it; returns the message of the
  // exception the action raised, or "" when it went through.
  std::string Click(TQNavBtn button) {
    try {
      drv.Click(nav->Buttons(button));
      return "";
    } catch (const Exception& e) {
      return e.Message().empty() ? "failed" : e.Message();
    }
  }

  void SetField(const char* name, const std::string& value) {
    table->FieldByName(name)->SetAsString(value);
  }

  void ExpectCoherent(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(EnabledButtons(nav).Bits(),
              QNavActiveChangedRule(nav->Enabled(), StateOf(table)).Bits());
  }

  // Read-write: after a crash, the first connection rolls the hot journal back.
  void ExpectIntact(const std::string& path) {
    auto conn = db::SQLiteDatabase::Open(path);
    EXPECT_EQ(Scalar(*conn, "PRAGMA integrity_check"), "ok");
  }

  int Rows() {
    auto conn = db::SQLiteDatabase::Open(file);
    return std::stoi(Scalar(*conn, "SELECT count(*) FROM ledger"));
  }

  void SetUp() override {
    RegisterSQLiteUnit();
    file = dir.File("ledger.db");
  }
  void TearDown() override { Application->Reset(); }

  TempDir dir;
  std::string file;
  backend::TestDriver drv;
  TForm* form = nullptr;
  TSQLiteTable* table = nullptr;
  TQNavigator* nav = nullptr;
};

}  // namespace faults
