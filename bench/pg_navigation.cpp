// Navigating a table on a PostgreSQL server, and the same on SQLite in the same run: open,
// Last, 1,000 x Prior, First, on a table of 1,000,000 rows against the same on 1,000 rows, the
// two sizes interleaved repetition by repetition.
// Prints, for each driver, the median time with its minimum and maximum over the runs, the
// ratio of the medians (target <= 3), and the difference in the client's peak memory between
// the two sizes (target < 16 MiB), each measured in a fresh child process.
//
// The server: OMBRIX_PG_TEST (a connection string) when set, else a private cluster that
// scripts/pgcluster starts in a temporary folder and stops at the end.
//
// Usage: bench_pg_navigation [repetitions]   (default 9)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PgServer.h"
#include "bench/PeakMemory.h"
#include "vcl/db/PgConnection.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace {

namespace fs = std::filesystem;
using vcl::TFieldValue;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPriors = 1000;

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

// Runs the sequence in a child process and returns its peak resident memory in KiB.
long ChildPeakKiB(bool server, int rows) {
  const std::string out = (g_dir / ("peak_" + std::to_string(rows))).string();
  return bench::ChildPeakKiB({"bench_pg_navigation", "--measure-peak", server ? "server" : "sqlite",
                              std::to_string(rows), out, g_server, g_dir.string()},
                             out);
}

void Report(const std::string& driver, bool server, int repetitions) {
  int64_t sink = 0;
  std::printf("%s: open + Last + %d Prior + First, %d repetitions each\n", driver.c_str(),
              kPriors, repetitions);
  const auto times = bench::MeasureAndPrint(
      {
          {"1,000,000 rows", nullptr, [&] { sink += Navigate(server, kLarge); }},
          {"baseline: 1,000 rows", nullptr, [&] { sink += Navigate(server, kSmall); }},
      },
      repetitions);
  bench::PrintRatio(driver + ": 1,000,000 rows / 1,000 rows", times[0], times[1],
                    "(target <= 3)");
  if (sink == 42) std::printf(" ");
  long peakSmall = ChildPeakKiB(server, kSmall);
  long peakLarge = ChildPeakKiB(server, kLarge);
  std::printf(
      "%s: client peak memory: %d rows %ld KiB, %d rows %ld KiB, difference=%.2f MiB "
      "(target < 16)\n",
      driver.c_str(), kLarge, peakLarge, kSmall, peakSmall, (peakLarge - peakSmall) / 1024.0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--measure-peak") {
    g_server = argv[5];
    g_dir = argv[6];
    for (int i = 0; i < 3; ++i) Navigate(std::string(argv[2]) == "server", std::atoi(argv[3]));
    std::ofstream(argv[4]) << bench::PeakKiB();
    return 0;
  }
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  int rc = 0;
  try {
    bench::PgServer server;
    g_server = server.ConnInfo();
    std::printf("server: %s\n", vcl::db::SafeConnInfo(g_server).c_str());
    for (int rows : {kSmall, kLarge}) {
      CreateServerTable(rows);
      CreateSQLiteTable(rows);
    }
    const int reps = bench::Repetitions(argc, argv, 9);
    Report("PostgreSQL", true, reps);
    Report("SQLite", false, reps);
    vcl::db::PgConnection c(g_server, {});
    for (int rows : {kSmall, kLarge}) c.Exec("DROP TABLE IF EXISTS " + TableName(rows));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_pg_navigation: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(g_dir);
  return rc;
}
