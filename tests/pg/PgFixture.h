// The server the PostgreSQL tests run against, and a table of their own on it.
//
// scripts/test starts a private cluster and names it in OMBRIX_PG_TEST (a connection
// string); OMBRIX_PG_REQUIRED=1 makes a missing server a failure instead of a skip. Every
// test works on tables named after itself, so that tests may run side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "vcl/db/PgConnection.h"
#include "vcl/db/PgQuery.h"
#include "vcl/db/PgTable.h"

namespace pgtest {

using namespace vcl;

inline const char* ServerConnInfo() {
  const char* v = std::getenv("OMBRIX_PG_TEST");
  return v && *v ? v : nullptr;
}

// Skips (or, when the server is required, fails) the test without a server.
#define PG_REQUIRE_SERVER()                                                              \
  do {                                                                                    \
    if (!::pgtest::ServerConnInfo()) {                                                    \
      if (std::getenv("OMBRIX_PG_REQUIRED")) FAIL() << "OMBRIX_PG_TEST is not set";       \
      GTEST_SKIP() << "No PostgreSQL server: set OMBRIX_PG_TEST to a connection string " \
                      "(scripts/test and scripts/pgcluster start one)";                   \
    }                                                                                     \
  } while (0)

class PgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PG_REQUIRE_SERVER();
    RegisterPgUnit();
    conninfo = ServerConnInfo();
    admin = std::make_unique<db::PgConnection>(conninfo, db::PgConnection::Options{});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prefix = "t_";
    for (char c : std::string(info->test_suite_name()) + "_" + info->name()) {
      prefix += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    }
    prefix = prefix.substr(0, 50);
  }
  void TearDown() override {
    if (admin) {
      for (const std::string& t : created) Sql("DROP TABLE IF EXISTS " + t + " CASCADE");
      for (const std::string& r : roles) Sql("DROP ROLE IF EXISTS " + r);
    }
  }

  // A login role of this test's own, dropped at the end.
  std::string Role(const std::string& suffix) {
    std::string name = prefix.substr(0, 40) + "_" + suffix;
    roles.push_back(db::PgQuoteIdentifier(name));
    Sql("DROP ROLE IF EXISTS " + db::PgQuoteIdentifier(name));
    Sql("CREATE ROLE " + db::PgQuoteIdentifier(name) + " LOGIN");
    return name;
  }

  // A table name of this test's own ("t_suite_test_suffix"), dropped at the end.
  std::string Table(const std::string& suffix) {
    std::string name = prefix + "_" + suffix;
    created.push_back(db::PgQuoteIdentifier(name));
    Sql("DROP TABLE IF EXISTS " + db::PgQuoteIdentifier(name) + " CASCADE");
    return name;
  }
  db::PgResult Sql(const std::string& sql, const std::vector<TFieldValue>& params = {}) {
    return admin->Exec(sql, params);
  }
  std::string Scalar(const std::string& sql, const std::vector<TFieldValue>& params = {}) {
    db::PgResult r = Sql(sql, params);
    if (r.Rows() == 0) return "<none>";
    return r.IsNull(0, 0) ? "<null>" : r.Text(0, 0);
  }
  // `name`(id serial PRIMARY KEY, seq int UNIQUE NOT NULL, note text) with rows 1..n.
  std::string Items(const std::string& suffix, int rows) {
    std::string name = Table(suffix);
    Sql("CREATE TABLE " + name +
        " (id serial PRIMARY KEY, seq int UNIQUE NOT NULL, note text)");
    if (rows > 0) {
      Sql("INSERT INTO " + name +
              " (seq, note) SELECT g, 'row ' || g FROM generate_series(1, $1::int) g",
          {TFieldValue::Integer(rows)});
    }
    return name;
  }
  std::unique_ptr<TPgTable> OpenTable(const std::string& name, const String& order = "") {
    auto t = std::make_unique<TPgTable>(nullptr);
    t->SetDatabaseName(conninfo);
    t->SetTableName(name);
    t->SetIndexFieldNames(order);
    t->Open();
    return t;
  }

  std::string conninfo;
  std::unique_ptr<db::PgConnection> admin;
  std::string prefix;
  std::vector<std::string> created;
  std::vector<std::string> roles;
};

// The message of the exception `f` raises, "" when it raises none.
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace pgtest
