// A form with a data source over a table of customers, on SQLite or on the PostgreSQL
// server of the tests (OMBRIX_PG_TEST), for the data-aware controls and the grid.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pg/PgFixture.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DataSource.h"
#include "vcl/db/PgConnection.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace dbtest {

using namespace vcl;

enum class Db { SQLite, Pg };

inline std::string DbName(const ::testing::TestParamInfo<Db>& info) {
  return info.param == Db::SQLite ? "SQLite" : "PostgreSQL";
}

// customers(id, name, qty, active, note, twice, code): `twice` is generated, so read-only;
// `code` is a varchar(5), which only PostgreSQL holds to its size.
class DBFormTest : public ::testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    Application->Reset();
    if (GetParam() == Db::Pg) {
      PG_REQUIRE_SERVER();
      RegisterPgUnit();
      conninfo = pgtest::ServerConnInfo();
      admin = std::make_unique<db::PgConnection>(conninfo, db::PgConnection::Options{});
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      table = "c_";
      for (char c : std::string(info->name()))
        table += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
      table = table.substr(0, 60);
      Sql("DROP TABLE IF EXISTS " + table);
      Sql("CREATE TABLE " + table +
          " (id integer PRIMARY KEY, name text, qty integer, active text, note text,"
          " twice integer GENERATED ALWAYS AS (qty * 2) STORED, code varchar(5))");
    } else {
      RegisterSQLiteUnit();
      conninfo = dir.File("customers.db");
      table = "customers";
      sqlite = db::SQLiteDatabase::Open(conninfo);
      Sql("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, active TEXT,"
          " note TEXT, twice INTEGER GENERATED ALWAYS AS (qty * 2) VIRTUAL, code VARCHAR(5))");
    }
    form = new TForm(Application);
    form->SetBounds(0, 0, 500, 400);
  }
  void TearDown() override {
    Application->Reset();
    if (admin) Sql("DROP TABLE IF EXISTS " + table);
  }

  void Sql(const std::string& sql) {
    if (admin) {
      admin->Exec(sql, {});
    } else {
      sqlite->Exec(sql);
    }
  }
  std::string Scalar(const std::string& sql) {
    if (admin) {
      db::PgResult r = admin->Exec(sql, {});
      if (r.Rows() == 0) return "<none>";
      return r.IsNull(0, 0) ? "<null>" : r.Text(0, 0);
    }
    db::Query q(*sqlite, sql);
    if (!q.Step()) return "<none>";
    return q.ColumnIsNull(0) ? "<null>" : q.ColumnText(0);
  }
  // Rows 1..n: ('name k', k, 'True' for odd k else 'False', 'note k').
  void Fill(int rows) {
    for (int k = 1; k <= rows; ++k)
      Sql("INSERT INTO " + table + " (id, name, qty, active, note) VALUES (" +
          std::to_string(k) + ", 'name " + std::to_string(k) + "', " + std::to_string(k) + ", '" +
          (k % 2 ? "True" : "False") + "', 'note " + std::to_string(k) + "')");
  }

  // The table data set over the customers, on the form, not yet open.
  TDataSet* MakeTable(bool readOnly = false) {
    TDataSet* ds;
    if (GetParam() == Db::Pg) {
      auto* t = new TPgTable(form);
      t->SetDatabaseName(conninfo);
      t->SetTableName(table);
      t->SetReadOnly(readOnly);
      ds = t;
    } else {
      auto* t = new TSQLiteTable(form);
      t->SetDatabaseName(conninfo);
      t->SetTableName(table);
      t->SetReadOnly(readOnly);
      ds = t;
    }
    if (!form->FindComponent("Customers")) ds->SetName("Customers");
    return ds;
  }
  // A data source over an open table, on the form.
  TDataSource* OpenSource(bool readOnly = false) {
    data = MakeTable(readOnly);
    data->Open();
    source = new TDataSource(form);
    source->SetName("Source");
    source->SetDataSet(data);
    return source;
  }

  template <class T>
  T* Make(int left, int top, int width, int height) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    return c;
  }
  void ShowForm() {
    form->Show();
    drv.Process();
  }

  vcl::testing::TempDir dir;
  std::shared_ptr<db::SQLiteDatabase> sqlite;
  std::unique_ptr<db::PgConnection> admin;
  std::string conninfo;
  std::string table;
  backend::TestDriver drv;
  TForm* form = nullptr;
  TDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

}  // namespace dbtest
