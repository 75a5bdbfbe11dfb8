// Seeks against walks, and retries that re-read one row, measured in one run:
// - Locate by an indexed column on a table of 1,000,000 rows, against Last on the same table
//   (target <= 3), on PostgreSQL and on SQLite;
// - MoveBy(500) against a Next that reads the next batch of rows (target <= 3), both;
// - 16 processes each adding 1 to one counter 100 times on PostgreSQL, retrying a Post
//   another process overtook with Cancel + RefreshRecord, against the same retrying with
//   Cancel + Refresh: the counter must end at 1,600 exactly, and the posts per second of
//   the first are the target's (>= 1.5 times the second's).
// - RefreshRecord against Refresh alone, without contention: what each retry reads again;
// - one Post alone against one plain UPDATE: what the checked write costs.
// Each prints the median with its minimum and maximum and the ratio of the medians; the
// cases compared run interleaved, repetition by repetition, and each repetition puts back
// the state it starts from (nothing is carried over).
//
// The server: OMBRIX_PG_TEST (a connection string) when set, else a private cluster that
// scripts/pgcluster starts in a temporary folder and stops at the end.
//
// Usage: bench_db_seeks [repetitions [pg|sqlite|counter]]   (default 15 repetitions, every
// section; the counter runs a third as often)
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PgServer.h"
#include "vcl/db/PgConnection.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/RowWindow.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace {

namespace fs = std::filesystem;
using vcl::TFieldValue;

constexpr int kRows = 1000000;
constexpr int kProcesses = 16;
constexpr int kAdds = 100;
const char* const kTable = "bench_seek_items";
const char* const kCounter = "bench_seek_counter";

fs::path g_dir;
std::string g_server;

std::string Code(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "C%07d", i);
  return buf;
}

void CreateServerTable() {
  vcl::db::PgConnection c(g_server, {});
  c.Exec(std::string("DROP TABLE IF EXISTS ") + kTable);
  c.Exec(std::string("CREATE TABLE ") + kTable + " (id int PRIMARY KEY, code text NOT NULL, note text)");
  c.Exec(std::string("INSERT INTO ") + kTable +
             " SELECT g, 'C' || lpad(g::text, 7, '0'), 'row ' || g FROM generate_series(1, $1::int) g",
         {TFieldValue::Integer(kRows)});
  c.Exec(std::string("CREATE UNIQUE INDEX ON ") + kTable + " (code)");
  c.Exec(std::string("VACUUM ANALYZE ") + kTable);
}

void CreateCounter() {
  vcl::db::PgConnection c(g_server, {});
  c.Exec(std::string("DROP TABLE IF EXISTS ") + kCounter);
  c.Exec(std::string("CREATE TABLE ") + kCounter + " (id int PRIMARY KEY, n int NOT NULL)");
  c.Exec(std::string("INSERT INTO ") + kCounter + " VALUES (1, 0)");
}

fs::path SQLiteFile() {
  return g_dir / "items.db";
}

void CreateSQLiteTable() {
  auto db = vcl::db::SQLiteDatabase::Open(SQLiteFile().string());
  db->Exec(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
      "CREATE TABLE items(id INTEGER PRIMARY KEY, code TEXT NOT NULL, note TEXT); BEGIN");
  db->Exec("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
           std::to_string(kRows) +
           ") INSERT INTO items SELECT i, printf('C%07d', i), 'row ' || i FROM g; COMMIT");
  db->Exec("CREATE UNIQUE INDEX items_code ON items(code)");
}

int Id(vcl::TDataSet& t) {
  return t.FieldByName("id")->AsInteger();
}

// Locate against Last, MoveBy(500) against a Next that fetches, on an open table.
void SeekReport(const std::string& driver, vcl::TDataSet& t, int repetitions) {
  std::mt19937 random(20270104);
  int wanted = 0;
  std::printf("%s: %d rows, %d repetitions each\n", driver.c_str(), kRows, repetitions);
  const auto locate = bench::MeasureAndPrint(
      {
          {"Locate by the indexed column code",
           [&] {
             t.First();
             wanted = std::uniform_int_distribution<int>(2, kRows)(random);
           },
           [&] {
             bench::Check(t.Locate("code", {TFieldValue::Text(Code(wanted))}), "Locate found it");
             bench::Check(Id(t) == wanted, "Locate reached the row");
           }},
          {"baseline: Last", [&] { t.First(); },
           [&] {
             t.Last();
             bench::Check(Id(t) == kRows, "Last reached the end");
           }},
      },
      repetitions);
  bench::PrintRatio(driver + ": Locate / Last", locate[0], locate[1], "(target <= 3)");
  const int held = vcl::db::RowWindow<int>::kFetch;
  const auto moves = bench::MeasureAndPrint(
      {
          {"MoveBy(500)", [&] { t.First(); },
           [&] { bench::Check(t.MoveBy(500) == 500 && Id(t) == 501, "MoveBy(500) moved 500"); }},
          {"baseline: Next past the rows held (one batch read)",
           [&] {
             t.First();
             t.MoveBy(held - 1);  // on the last row held
           },
           [&] {
             t.Next();
             bench::Check(Id(t) == held + 1, "Next moved one");
           }},
      },
      repetitions);
  bench::PrintRatio(driver + ": MoveBy(500) / Next", moves[0], moves[1], "(target <= 3)");
  // What one retry reads again, alone: the current row, against the rows around it.
  const auto rereads = bench::MeasureAndPrint(
      {
          {"RefreshRecord", [&] { t.First(); t.MoveBy(1000); }, [&] { t.RefreshRecord(); }},
          {"baseline: Refresh", [&] { t.First(); t.MoveBy(1000); }, [&] { t.Refresh(); }},
      },
      repetitions);
  bench::PrintRatio(driver + ": RefreshRecord / Refresh", rereads[0], rereads[1],
                    "(no target: what a retry's re-read costs)");
  std::fflush(stdout);
}

// Posts another clerk overtook, counted by all clerks of a run (shared across the fork).
std::atomic<long>* g_retries = nullptr;

// One clerk: adds 1 to the counter `kAdds` times, retrying a Post another clerk overtook.
void Clerk(bool refreshRecord) {
  vcl::TPgTable t(nullptr);
  t.SetDatabaseName(g_server);
  t.SetTableName(kCounter);
  t.Open();
  for (int i = 0; i < kAdds; ++i) {
    for (;;) {
      t.Edit();
      t.FieldByName("n")->SetAsInteger(t.FieldByName("n")->AsInteger() + 1);
      try {
        t.Post();
        break;
      } catch (const vcl::EDatabaseError& e) {
        if (e.Kind() != vcl::ekRecordChanged) throw;
        g_retries->fetch_add(1, std::memory_order_relaxed);
        t.Cancel();
        if (refreshRecord) {
          t.RefreshRecord();
        } else {
          t.Refresh();
        }
      }
    }
  }
}

void Clerks(bool refreshRecord) {
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      int status = 0;
      try {
        Clerk(refreshRecord);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "clerk: %s\n", e.what());
        status = 1;
      }
      std::fflush(stderr);
      _exit(status);
    }
    bench::Check(pid > 0, "fork");
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    bench::Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "every clerk finished");
  }
}

// One Post alone, against the same change made the plainest way: one UPDATE in a round trip
// of its own, committed by the server as it runs. A Post costs three: BEGIN with the
// checked UPDATE, COMMIT, and the rows around the one posted.
void PostReport(int repetitions) {
  vcl::TPgTable t(nullptr);
  t.SetDatabaseName(g_server);
  t.SetTableName(kCounter);
  t.Open();
  vcl::db::PgConnection plain(g_server, {});
  const auto posts = bench::MeasureAndPrint(
      {
          {"Post of one row, no other user", [&] { t.RefreshRecord(); },
           [&] {
             t.Edit();
             t.FieldByName("n")->SetAsInteger(t.FieldByName("n")->AsInteger() + 1);
             t.Post();
           }},
          {"baseline: one UPDATE, committed as it runs", nullptr,
           [&] { plain.Exec(std::string("UPDATE ") + kCounter + " SET n = n + 1 WHERE id = 1"); }},
      },
      repetitions);
  bench::PrintRatio("PostgreSQL: Post / one UPDATE", posts[0], posts[1],
                    "(no target: the round trips a Post takes)");
  std::fflush(stdout);
}

void CounterReport(int repetitions) {
  void* shared = mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  bench::Check(shared != MAP_FAILED, "shared memory for the retry count");
  g_retries = new (shared) std::atomic<long>(0);
  long retries[2] = {0, 0};
  vcl::db::PgConnection admin(g_server, {});
  auto reset = [&] {
    admin.Exec(std::string("UPDATE ") + kCounter + " SET n = 0");
    g_retries->store(0);
  };
  auto check = [&] {
    const std::string n =
        admin.Exec(std::string("SELECT n FROM ") + kCounter).Text(0, 0);
    if (n != std::to_string(kProcesses * kAdds)) {
      std::fprintf(stderr, "the counter ended at %s, not %d\n", n.c_str(), kProcesses * kAdds);
      std::exit(1);
    }
  };
  std::printf("PostgreSQL: %d processes each adding 1 to one counter %d times, %d repetitions\n",
              kProcesses, kAdds, repetitions);
  const auto times = bench::MeasureAndPrint(
      {
          {"retrying with Cancel + RefreshRecord", reset,
           [&] {
             Clerks(true);
             check();
             retries[0] += g_retries->load();
           }},
          {"baseline: retrying with Cancel + Refresh", reset,
           [&] {
             Clerks(false);
             check();
             retries[1] += g_retries->load();
           }},
      },
      repetitions);
  const double posts = kProcesses * kAdds;
  std::printf(
      "PostgreSQL: the counter ended at %d in every run; posts per second: RefreshRecord %.0f "
      "(min %.0f, max %.0f), Refresh %.0f (min %.0f, max %.0f)\n",
      kProcesses * kAdds, posts / times[0].Median * 1e6, posts / times[0].Max * 1e6,
      posts / times[0].Min * 1e6, posts / times[1].Median * 1e6, posts / times[1].Max * 1e6,
      posts / times[1].Min * 1e6);
  // Both counted also in the untimed first round.
  const double runs = repetitions + 1;
  std::printf(
      "PostgreSQL: posts overtaken (and retried) per addition: RefreshRecord %.1f, "
      "Refresh %.1f\n",
      retries[0] / runs / posts, retries[1] / runs / posts);
  // Posts per second of the first over those of the second: the inverse ratio of the times.
  bench::PrintRatio("PostgreSQL: posts per second, RefreshRecord / Refresh", times[1], times[0],
                    "(target >= 1.5)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  int rc = 0;
  try {
    bench::PgServer server;
    g_server = server.ConnInfo();
    std::printf("server: %s\n", vcl::db::SafeConnInfo(g_server).c_str());
    const int reps = bench::Repetitions(argc, argv, 15);
    if (bench::InSection(argc, argv, "pg")) {
      CreateServerTable();
      vcl::TPgTable t(nullptr);
      t.SetDatabaseName(g_server);
      t.SetTableName(kTable);
      t.Open();
      SeekReport("PostgreSQL", t, reps);
    }
    if (bench::InSection(argc, argv, "sqlite")) {
      CreateSQLiteTable();
      vcl::TSQLiteTable t(nullptr);
      t.SetDatabaseName(SQLiteFile().string());
      t.SetTableName("items");
      t.Open();
      SeekReport("SQLite", t, reps);
    }
    if (bench::InSection(argc, argv, "counter")) {
      CreateCounter();
      PostReport(reps * 10);
      CounterReport(std::max(3, reps / 3));
    }
    vcl::db::PgConnection c(g_server, {});
    c.Exec(std::string("DROP TABLE IF EXISTS ") + kTable);
    c.Exec(std::string("DROP TABLE IF EXISTS ") + kCounter);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_db_seeks: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(g_dir);
  return rc;
}
