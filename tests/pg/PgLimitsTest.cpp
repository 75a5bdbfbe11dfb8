// What a form file's query can make a server do, and how long the client waits: writes
// through functions refused, results and statements bounded, a stopped server given up
// on, and a connect that never waits for ever.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "PgFixture.h"
#include "vcl/db/PgQuery.h"

namespace pgtest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

class PgLimits : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    saved = TPgDataSet::DefaultLimits();
  }
  void TearDown() override {
    TPgDataSet::DefaultLimits() = saved;
    PgTest::TearDown();
  }
  std::unique_ptr<TPgQuery> Query(const std::string& sql, const std::string& as = "") {
    auto q = std::make_unique<TPgQuery>(nullptr);
    q->SetDatabaseName(as.empty() ? conninfo : conninfo + " user=" + as);
    q->SQL()->SetText(sql);
    return q;
  }
  TPgDataSet::TLimits saved;
};

TEST_F(PgLimits, AQueryThatWritesThroughAFunctionIsRefusedAndLeavesNothing) {
  const std::string reader = Role("reader");
  const std::string objects = "SELECT count(*) FROM pg_largeobject_metadata";
  const std::string before = Scalar(objects);
  // A role with no right but SELECT, and one that may write: the read-only transaction
  // lets both create large objects, the query does not.
  for (const std::string& role : {reader, std::string()}) {
    SCOPED_TRACE(role.empty() ? "superuser" : role);
    auto q = Query("SELECT lo_from_bytea(0, 'planted'::bytea) AS oid", role);
    EXPECT_THAT(MessageOf([&] { q->Open(); }), HasSubstr("changes the database"));
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(Scalar(objects), before);
  }
  // What acts outside the database (a file written or read on the server, a session
  // ended, a setting changed) is refused before it is sent, however it is spelt.
  char pattern[] = "/tmp/ombrix-lo-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string target = dir + "/exported";
  const std::string calls[] = {
      "SELECT lo_export(1, '" + target + "')",
      "SELECT LO_EXPORT(1, '" + target + "')",
      "SELECT pg_catalog.\"lo_export\"(1, '" + target + "')",
      "SELECT lo_import('/etc/hostname')",
      "SELECT pg_terminate_backend(pg_backend_pid())",
      "SELECT set_config('statement_timeout', '0', false)",
      "SELECT pg_advisory_lock(1)",
      "SELECT U&\"lo\\005fexport\"(1, '" + target + "')",
  };
  for (const std::string& sql : calls) {
    SCOPED_TRACE(sql);
    auto q = Query(sql);
    EXPECT_THAT(MessageOf([&] { q->Open(); }), HasSubstr("acts outside the transaction"));
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  std::filesystem::remove_all(dir);
  // Such names in text, quoted text and comments are no calls.
  auto q = Query("SELECT 'lo_export' AS name -- lo_import\n /* set_config */ , $$dblink$$ AS t");
  q->Open();
  EXPECT_EQ(q->FieldByName("name")->AsString(), "lo_export");
}

TEST_F(PgLimits, AQueryIsBoundedInRowsAndTime) {
  // An endless result and a cross join of ten billion rows: the server keeps one row past
  // the limit, no more.
  TPgDataSet::DefaultLimits().MaxRows = 1000;
  for (const char* endless :
       {"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r",
        "SELECT a, b FROM generate_series(1, 100000) a, generate_series(1, 100000) b"}) {
    SCOPED_TRACE(endless);
    auto q = Query(endless);
    EXPECT_THAT(MessageOf([&] { q->Open(); }), HasSubstr("more than 1000 rows"));
  }
  // Exactly at the limit it opens, and the count comes with it.
  auto fits = Query("SELECT g FROM generate_series(1, 1000) g ORDER BY g DESC");
  fits->Open();
  EXPECT_EQ(fits->RecordCount(), 1000);
  EXPECT_EQ(fits->FieldByName("g")->AsInteger(), 1000);
  fits->Last();
  EXPECT_EQ(fits->FieldByName("g")->AsInteger(), 1);
  // Time: the server's statement_timeout, which StatementTimeout = 0 from a form file does
  // not lift, and which a larger StatementTimeout does not pass.
  TPgDataSet::DefaultLimits() = saved;
  TPgDataSet::DefaultLimits().MaxMilliseconds = 300;
  for (int given : {0, 3600000}) {
    SCOPED_TRACE(given);
    auto sleep = Query("SELECT pg_sleep(3600)");
    sleep->SetStatementTimeout(given);
    EXPECT_THAT(MessageOf([&] { sleep->Open(); }), HasSubstr("statement timeout"));
  }
  // A single statement only, as before: a second one cannot hide after the first.
  auto two = Query("SELECT 1; DELETE FROM pg_largeobject_metadata");
  EXPECT_THAT(MessageOf([&] { two->Open(); }), HasSubstr("syntax error"));
}

// The backend of a query stopped (SIGSTOP) after Open: the client waits no longer than its
// limit, says so, and the next operation connects anew once the server answers again.
TEST_F(PgLimits, AStalledServerIsGivenUpAndTheNextOperationReconnects) {
  const std::string name = Items("items", 200);
  TPgDataSet::DefaultLimits().MaxWaitMilliseconds = 300;
  auto q = Query("SELECT seq FROM " + name + " ORDER BY seq");
  q->SetDatabaseName(conninfo + " application_name=" + prefix);
  q->Open();
  const std::string pid =
      Scalar("SELECT pid FROM pg_stat_activity WHERE application_name = $1",
             {TFieldValue::Text(prefix)});
  ASSERT_NE(pid, "<none>");
  const pid_t backend = static_cast<pid_t>(std::stoi(pid));
  ASSERT_EQ(::kill(backend, SIGSTOP), 0);
  const std::string message = MessageOf([&] { q->Last(); });
  ::kill(backend, SIGCONT);
  EXPECT_THAT(message, AllOf(HasSubstr("did not answer within 300 ms"),
                             HasSubstr("The next operation reconnects")));
  q->Last();
  EXPECT_EQ(q->FieldByName("seq")->AsInteger(), 200);
}

TEST_F(PgLimits, ATableWaitsNoLongerForAStalledServer) {
  const std::string name = Items("items", 3);
  TPgDataSet::DefaultLimits().MaxWaitMilliseconds = 300;
  auto t = std::make_unique<TPgTable>(nullptr);
  t->SetDatabaseName(conninfo + " application_name=" + prefix);
  t->SetTableName(name);
  t->Open();
  const pid_t backend = static_cast<pid_t>(std::stoi(Scalar(
      "SELECT pid FROM pg_stat_activity WHERE application_name = $1", {TFieldValue::Text(prefix)})));
  ASSERT_EQ(::kill(backend, SIGSTOP), 0);
  t->Edit();
  t->FieldByName("note")->SetAsString("stalled");
  const std::string message = MessageOf([&] { t->Post(); });
  ::kill(backend, SIGCONT);
  EXPECT_THAT(message, HasSubstr("did not answer within 300 ms"));
  EXPECT_EQ(t->State(), dsEdit);  // the edit is kept
  t->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 1"), "stalled");
}

// A connect_timeout of 0 in the string (libpq's "wait for ever") does not lengthen the
// data set's own wait.
TEST_F(PgLimits, AConnectNeverWaitsForEver) {
  char pattern[] = "/tmp/ombrix-mute-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = dir + "/.s.PGSQL.5432";
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  TPgTable t(nullptr);
  t.SetDatabaseName("host=" + dir + " dbname=ombrix connect_timeout=0");
  t.SetConnectTimeout(2);
  t.SetTableName("items");
  EXPECT_THAT(MessageOf([&] { t.Open(); }), HasSubstr("timeout"));
  close(fd);
  std::filesystem::remove_all(dir);
}

TEST(PgStatementCheck, FunctionsActingOutsideTheTransactionAreFoundAsTheServerFoldsNames) {
  const struct {
    const char* Sql;
    const char* Found;
  } cases[] = {
      {"SELECT lo_export(1, '/tmp/x')", "lo_export"},
      {"select Lo_Import('/etc/passwd')", "lo_import"},
      {"SELECT \"lo_export\"(1, 'x')", "lo_export"},
      {"SELECT \"LO_EXPORT\"(1, 'x')", ""},  // quoted: another name
      {"SELECT pg_advisory_xact_lock(1)", "pg_advisory_xact_lock"},
      {"SELECT 'lo_export'", ""},
      {"SELECT E'it\\'s lo_export'", ""},
      {"SELECT 1 -- lo_export\n", ""},
      {"SELECT /* /* lo_export */ */ 1", ""},
      {"SELECT $tag$ lo_export $tag$", ""},
      {"SELECT my_lo_export(1)", ""},
      {"SELECT x$lo_export FROM t", ""},
      {"SELECT U&\"d\\0061ta\" FROM t", "U&\"d\\0061ta\""},
  };
  for (const auto& c : cases) EXPECT_EQ(db::FunctionActingOutside(c.Sql), c.Found) << c.Sql;
}

}  // namespace
}  // namespace pgtest
