// A primary and its synchronous streaming standby, two clusters of the test's own on Unix
// sockets (scripts/pgcluster): a navigator's table names both hosts; the primary is killed
// with an edit in progress and the standby promoted; the next operation reaches the new
// primary, every acknowledged Post is there, and the edit in progress posts after the
// switch.
#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "PgCluster.h"
#include "PgFixture.h"
#include "runtime/QNavigat.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace pgtest {
namespace {

using namespace ombrix;

class Failover : public ::testing::Test {
 protected:
  void SetUp() override {
    PG_REQUIRE_SERVER();
    RegisterPgUnit();
    char pattern[] = "/tmp/ombrix-pgfailover-XXXXXX";
    root = mkdtemp(pattern);
    // The servers' user must reach both folders inside.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec);
    primary = root + "/primary";
    standby = root + "/standby";
    ASSERT_EQ(Cluster({"start", primary}), 0);
    ASSERT_EQ(Cluster({"standby", standby, primary}), 0);
    db::PgConnection admin("host=" + primary + " user=postgres dbname=ombrix", {});
    admin.Exec("ALTER SYSTEM SET synchronous_standby_names = 'standby'");
    admin.Exec("SELECT pg_reload_conf()");
    // Synchronous from here on: a commit returns once the standby has it.
    for (int i = 0; i < 500; ++i) {
      if (admin.Exec("SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")
              .Text(0, 0) == "1") {
        synced = true;
        break;
      }
      usleep(10000);
    }
    ASSERT_TRUE(synced) << "the standby did not become synchronous";
    admin.Exec("CREATE TABLE ledger (id serial PRIMARY KEY, seq int UNIQUE NOT NULL, note text)");
  }
  void TearDown() override {
    delete form;
    if (!root.empty()) {
      Cluster({"stop", standby});
      Cluster({"stop", primary});
      std::filesystem::remove_all(root);
    }
  }
  std::string Click(TQNavBtn button) {
    try {
      drv.Click(nav->Buttons(button));
      return "";
    } catch (const Exception& e) {
      return e.Message().empty() ? "failed" : e.Message();
    }
  }

  std::string root, primary, standby;
  bool synced = false;
  backend::TestDriver drv;
  TForm* form = nullptr;
  TPgTable* table = nullptr;
  TQNavigator* nav = nullptr;
};

TEST_F(Failover, TheDataSetFollowsThePromotedStandbyAndLosesNoPost) {
  form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 100);
  table = new TPgTable(form);
  table->SetDatabaseName("host=" + primary + "," + standby +
                         " user=postgres dbname=ombrix target_session_attrs=read-write");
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
  for (int seq = 1; seq <= 20; ++seq) {
    Click(nbInsert);
    table->FieldByName("seq")->SetAsInteger(seq);
    table->FieldByName("note")->SetAsString("entry " + std::to_string(seq));
    ASSERT_EQ(Click(nbPost), "");
    acknowledged.insert(seq);
  }
  // An edit in progress when the primary goes.
  Click(nbInsert);
  table->FieldByName("seq")->SetAsInteger(21);
  table->FieldByName("note")->SetAsString("typed during the switch");
  ASSERT_EQ(Cluster({"kill", primary}), 0);
  ASSERT_EQ(Cluster({"promote", standby}), 0);
  EXPECT_EQ(table->State(), dsInsert);
  // The Post reaches the new primary: the broken session is replaced before the write
  // begins, so nothing of it was under way when the old one went.
  EXPECT_EQ(Click(nbPost), "");
  acknowledged.insert(21);
  EXPECT_EQ(table->State(), dsBrowse);

  db::PgConnection check("host=" + standby + " user=postgres dbname=ombrix", {});
  EXPECT_EQ(check.Exec("SELECT pg_is_in_recovery()").Text(0, 0), "f");
  db::PgResult r = check.Exec("SELECT seq FROM ledger ORDER BY seq");
  std::set<int> stored;
  for (int i = 0; i < r.Rows(); ++i) stored.insert(std::stoi(r.Text(i, 0)));
  EXPECT_EQ(stored, acknowledged);
  table->Refresh();
  EXPECT_EQ(table->RecordCount(), 21);
  EXPECT_EQ(table->FieldByName("note")->AsString(), "typed during the switch");
}

}  // namespace
}  // namespace pgtest
