// Navigating a table on a PostgreSQL server, and the same on SQLite in the same run: open,
// Last, 1,000 x Prior, First, on a table of 1,000,000 rows against the same on 1,000 rows.
// Prints, for each driver, the median time with its minimum and maximum over the runs, the
// ratio of the medians (target <= 3), and the difference in the client's peak memory between
// the two sizes (target < 16 MiB), each measured in a fresh child process.
//
// The server: OMBRIX_PG_TEST (a connection string) when set, else a private cluster that
// scripts/pgcluster starts in a temporary folder and stops at the end.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vcl/db/PgConnection.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vcl::TFieldValue;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPriors = 1000;
constexpr int kRuns = 9;

fs::path g_dir;
std::string g_server;

std::string TableName(int rows) {
  return "bench_items_" + std::to_string(rows);
}

fs::path SQLiteFile(int rows) {
  return g_dir / ("items_" + std::to_string(rows) + ".db");
}

void CreateServerTable(int rows) {
  vcl::db::PgConnection c(g_server, {});
  std::string name = TableName(rows);
  c.Exec("DROP TABLE IF EXISTS " + name);
  c.Exec("CREATE TABLE " + name +
         " (id int PRIMARY KEY, code text NOT NULL, name text, qty int, price float8)");
  c.Exec("INSERT INTO " + name +
             " SELECT g, 'C' || lpad(g::text, 7, '0'), 'Item number ' || g, g % 97, "
             "(g % 1000) / 10.0 FROM generate_series(1, $1::int) g",
         {TFieldValue::Integer(rows)});
  c.Exec("VACUUM ANALYZE " + name);
}

void CreateSQLiteTable(int rows) {
  fs::remove(SQLiteFile(rows));
  auto db = vcl::db::SQLiteDatabase::Open(SQLiteFile(rows).string());
  db->Exec(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
      "CREATE TABLE items(id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT, qty INT, "
      "price REAL); BEGIN");
  db->Exec(
      "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
      std::to_string(rows) +
      ") INSERT INTO items SELECT i, printf('C%07d', i), 'Item number ' || i, i % 97, "
      "(i % 1000) / 10.0 FROM g; COMMIT");
}

// The measured sequence, through the data set. Returns the ids reached, so that nothing is
// optimised away.
int64_t OpenLastPriorsFirst(vcl::TDataSet& table) {
  table.Open();
  table.Last();
  for (int i = 0; i < kPriors; ++i) table.Prior();
  int64_t reached = table.FieldByName("id")->AsInteger();
  table.First();
  reached += table.FieldByName("id")->AsInteger();
  table.Close();
  return reached;
}

int64_t Navigate(bool server, int rows) {
  if (server) {
    vcl::TPgTable t(nullptr);
    t.SetDatabaseName(g_server);
    t.SetTableName(TableName(rows));
    return OpenLastPriorsFirst(t);
  }
  vcl::TSQLiteTable t(nullptr);
  t.SetDatabaseName(SQLiteFile(rows).string());
  t.SetTableName("items");
  return OpenLastPriorsFirst(t);
}

struct Timing {
  double median, min, max;  // milliseconds
};

Timing Time(bool server, int rows) {
  std::vector<double> ms;
  volatile int64_t sink = 0;
  Navigate(server, rows);  // warm the caches
  for (int i = 0; i < kRuns; ++i) {
    auto start = std::chrono::steady_clock::now();
    sink = sink + Navigate(server, rows);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front(), ms.back()};
}

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Runs the sequence in a child process and returns its peak resident memory in KiB.
long ChildPeakKiB(bool server, int rows) {
  std::string out = (g_dir / ("peak_" + std::to_string(rows))).string();
  std::string size = std::to_string(rows);
  const char* argv[] = {"bench_pg_navigation", "--measure-peak", server ? "server" : "sqlite",
                        size.c_str(), out.c_str(), g_server.c_str(), g_dir.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, const_cast<char**>(argv), environ)) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  long kib = -1;
  std::ifstream(out) >> kib;
  return kib;
}

int Cluster(const char* action, const std::string& dir, std::string* output = nullptr) {
  std::string command = std::string(OMBRIX_SOURCE_DIR) + "/scripts/pgcluster " + action + " '" +
                        dir + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[512];
  std::string text;
  while (fgets(buf, sizeof buf, p)) text += buf;
  if (output) *output = text.substr(0, text.find('\n'));
  return pclose(p);
}

void Report(const char* driver, bool server) {
  Timing small = Time(server, kSmall);
  Timing large = Time(server, kLarge);
  std::printf(
      "%s: open+Last+%d Prior+First: %d rows median %.2f ms (min %.2f, max %.2f), %d rows "
      "median %.2f ms (min %.2f, max %.2f), ratio=%.2f (target <= 3)\n",
      driver, kPriors, kLarge, large.median, large.min, large.max, kSmall, small.median, small.min,
      small.max, large.median / small.median);
  long peakSmall = ChildPeakKiB(server, kSmall);
  long peakLarge = ChildPeakKiB(server, kLarge);
  std::printf(
      "%s: client peak memory: %d rows %ld KiB, %d rows %ld KiB, difference=%.2f MiB "
      "(target < 16)\n",
      driver, kLarge, peakLarge, kSmall, peakSmall, (peakLarge - peakSmall) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--measure-peak") {
    g_server = argv[5];
    g_dir = argv[6];
    for (int i = 0; i < 3; ++i) Navigate(std::string(argv[2]) == "server", std::atoi(argv[3]));
    std::ofstream(argv[4]) << PeakKiB();
    return 0;
  }
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  std::string cluster;
  try {
    if (const char* server = std::getenv("OMBRIX_PG_TEST"); server && *server) {
      g_server = server;
    } else {
      // A folder of its own: the server's user must reach it (the one above is private).
      char clusterPattern[] = "/tmp/ombrix-bench-pg-XXXXXX";
      if (!mkdtemp(clusterPattern)) {
        fs::remove_all(g_dir);
        return 1;
      }
      cluster = clusterPattern;
      if (Cluster("start", cluster, &g_server) != 0) {
        std::fprintf(stderr, "bench_pg_navigation: cannot start a PostgreSQL cluster\n");
        fs::remove_all(cluster);
        fs::remove_all(g_dir);
        return 1;
      }
    }
    std::printf("server: %s\n", vcl::db::SafeConnInfo(g_server).c_str());
    for (int rows : {kSmall, kLarge}) {
      CreateServerTable(rows);
      CreateSQLiteTable(rows);
    }
    Report("PostgreSQL", true);
    Report("SQLite", false);
    vcl::db::PgConnection c(g_server, {});
    for (int rows : {kSmall, kLarge}) c.Exec("DROP TABLE IF EXISTS " + TableName(rows));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_pg_navigation: %s\n", e.what());
    if (!cluster.empty()) {
      Cluster("stop", cluster);
      fs::remove_all(cluster);
    }
    fs::remove_all(g_dir);
    return 1;
  }
  if (!cluster.empty()) {
    Cluster("stop", cluster);
    fs::remove_all(cluster);
  }
  fs::remove_all(g_dir);
  return 0;
}
