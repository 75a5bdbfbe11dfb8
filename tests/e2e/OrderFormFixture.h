// The sample application's order form on the headless backend, with a fresh copy of the
// sample database in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "OrderForm.h"
#include "SampleData.h"
#include "vcl/testing/TempDir.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/db/SQLiteDatabase.h"

namespace orderform {

namespace fs = std::filesystem;
using namespace vcl;
using ombrix::TQNavBtn;

inline std::vector<String> CustomerNames(const String& file) {
  auto db = db::SQLiteDatabase::Open(file);
  db::Query q(*db, "SELECT name FROM customers ORDER BY name");
  std::vector<String> names;
  while (q.Step()) names.push_back(q.ColumnText(0));
  return names;
}

inline bool Contains(const std::vector<String>& v, const String& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

class OrderFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDb = (FDir / "orders.sqlite").string();
    demo::EnsureDatabase(FDb);
    const auto cities = demo::LoadCities(OMBRIX_DEMO_SOURCE_DIR "/cities.csv");
    F = demo::CreateOrderForm(OMBRIX_DEMO_SOURCE_DIR "/OrderForm.dfm", cities, FDb);
    F->Show();
    FDrv.Process();
  }

  // The form again, on another database name (a URI such as file:PATH?mode=ro as well).
  void Reopen(const String& database) {
    delete F;
    F = nullptr;
    const auto cities = demo::LoadCities(OMBRIX_DEMO_SOURCE_DIR "/cities.csv");
    F = demo::CreateOrderForm(OMBRIX_DEMO_SOURCE_DIR "/OrderForm.dfm", cities, database);
    F->Show();
    FDrv.Process();
  }

  void TearDown() override {
    SetDialogAnswerHook(nullptr);
  }

  void Press(TQNavBtn b) {
    ASSERT_TRUE(F->Navigator->Buttons(b)->Enabled()) << "button " << int(b);
    FDrv.Click(F->Navigator->Buttons(b));
  }

  // Replaces the text of an edit field as a user does: select all, type.
  void Retype(TCustomEdit* edit, const String& text) {
    FDrv.Click(edit);
    FDrv.KeyPress('A', {ssCtrl});
    FDrv.TypeText(text);
  }

  backend::TestDriver FDrv;  // first: it outlives the form it resets
  vcl::testing::TempDir FTemp{"ombrix-order"};
  const fs::path FDir = FTemp.Path();
  String FDb;
  demo::TOrderForm* F = nullptr;
};

}  // namespace orderform
