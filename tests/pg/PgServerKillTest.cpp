// The server killed with SIGKILL in the middle of a navigator's Post, eight times, on a
// cluster of the test's own (scripts/pgcluster): the Post says the connection was lost and
// keeps the record, the next Post after the restart reconnects, and the table holds every
// row a Post acknowledged, and no other.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "PgCluster.h"
#include "PgFixture.h"
#include "runtime/QNavigat.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace pgtest {
namespace {

using namespace ombrix;
using ::testing::AnyOf;
using ::testing::HasSubstr;

class ServerKilled : public ::testing::Test {
 protected:
  void SetUp() override {
    PG_REQUIRE_SERVER();
    RegisterPgUnit();
    char pattern[] = "/tmp/ombrix-pgkill-XXXXXX";
    dir = mkdtemp(pattern);
    ASSERT_EQ(Cluster({"start", dir}), 0) << "scripts/pgcluster start " << dir;
    conninfo = "host=" + dir + " user=postgres dbname=ombrix";
  }
  void TearDown() override {
    delete form;
    if (!dir.empty()) {
      Cluster({"stop", dir});
      std::filesystem::remove_all(dir);
    }
  }

  std::string Click(TQNavBtn button) {
    try {
      drv.Click(nav->Buttons(button));
      return "";
    } catch (const Exception& e) {
      // An empty string means success to the callers, so an exception without a message needs some
      // text.
      return e.Message().empty() ? "failed" : e.Message();
    }
  }

  std::string dir, conninfo;
  backend::TestDriver drv;
  TForm* form = nullptr;
  TPgTable* table = nullptr;
  TQNavigator* nav = nullptr;
};

TEST_F(ServerKilled, InTheMiddleOfAPostNothingAcknowledgedIsLost) {
  {
    db::PgConnection admin(conninfo, {});
    admin.Exec("CREATE TABLE ledger (id serial PRIMARY KEY, seq int UNIQUE NOT NULL, note text)");
  }
  form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 100);
  table = new TPgTable(form);
  table->SetDatabaseName(conninfo);
  table->SetTableName("ledger");
  table->SetIndexFieldNames("seq");
  table->SetConnectTimeout(2);
  table->Open();
  nav = new TQNavigator(form);
  nav->SetParent(form);
  nav->SetBounds(0, 0, 360, 25);
  nav->SetDataSet(table);
  form->Show();
  drv.Process();

  std::set<int> acknowledged;
  int next = 1;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(3 + 5 * round));
      Cluster({"kill", dir});
    });
    std::string message;
    for (int i = 0; i < 1000000 && message.empty(); ++i) {
      Click(nbInsert);
      table->FieldByName("seq")->SetAsInteger(next);
      table->FieldByName("note")->SetAsString("entry " + std::to_string(next));
      message = Click(nbPost);
      if (message.empty()) acknowledged.insert(next++);
    }
    killer.join();
    EXPECT_THAT(message, AnyOf(HasSubstr("connection to the database server was lost"),
                               HasSubstr("Cannot connect to database")));
    EXPECT_EQ(table->State(), dsInsert);
    EXPECT_EQ(table->FieldByName("seq")->AsInteger(), next);
    const bool unknown = message.find("not known") != std::string::npos;

    ASSERT_EQ(Cluster({"start", dir}), 0);
    message = Click(nbPost);  // reconnects
    if (unknown && message.find("ledger_seq_key") != std::string::npos) {
      Click(nbCancel);  // the commit had gone through
    } else {
      EXPECT_EQ(message, "");
    }
    acknowledged.insert(next++);
    EXPECT_EQ(table->State(), dsBrowse);
  }
  db::PgConnection check(conninfo, {});
  db::PgResult r = check.Exec("SELECT seq FROM ledger ORDER BY seq");
  std::set<int> stored;
  for (int i = 0; i < r.Rows(); ++i) stored.insert(std::stoi(r.Text(i, 0)));
  EXPECT_EQ(stored, acknowledged);
  table->Refresh();
  EXPECT_EQ(table->RecordCount(), static_cast<int>(acknowledged.size()));
}

}  // namespace
}  // namespace pgtest
