// Walking past a row whose cell holds 100 MB, against walking past the same row holding a
// few bytes (target ~1): a table of 100 rows, the cell in row 50, opened and walked from the
// first row to the last with Next, each row's title read and the large cell never asked
// for. On SQLite and on PostgreSQL. Each case prints the median with its minimum and maximum
// and the ratio of the medians; the two cases run interleaved, repetition by repetition, and
// each repetition opens the table anew (nothing is carried over).
//
// Then the memory of it, each sequence in a child process of its own: the peak of walking
// past the large row against walking past the small one (target ~1), and what reading the
// large value on demand (AsString) costs beyond walking past the small row, in multiples of
// its size: the value the record holds and the caller's copy of it (target ~2; ~3 on
// PostgreSQL, where libpq keeps its receive buffer at the size of the value's message).
//
// The server: OMBRIX_PG_TEST (a connection string) when set, else a private cluster that
// scripts/pgcluster starts in a temporary folder and stops at the end.
//
// Usage: bench_large_cell [repetitions]   (default 9)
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

constexpr int kRows = 100;
constexpr int kCellRow = 50;
constexpr int64_t kCellBytes = 100'000'000;

fs::path g_dir;
std::string g_server;

std::string SQLiteFile() {
  return (g_dir / "cells.db").string();
}

// Two tables alike but for row 50's body: 100 MB in `large_cell`, a few bytes in `small_cell`.
void CreateSQLiteTables() {
  auto db = vcl::db::SQLiteDatabase::Open(SQLiteFile());
  db->Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF");
  for (const char* table : {"large_cell", "small_cell"}) {
    const std::string t = table;
    db->Exec("CREATE TABLE " + t + "(id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    db->Exec("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
             std::to_string(kRows) + ") INSERT INTO " + t +
             " SELECT i, 'row ' || i, 'a short body' FROM g");
  }
  db->Exec("UPDATE large_cell SET body = hex(zeroblob(" + std::to_string(kCellBytes / 2) +
           ")) WHERE id = " + std::to_string(kCellRow));
}

void CreateServerTables() {
  vcl::db::PgConnection c(g_server, {});
  for (const char* table : {"bench_large_cell", "bench_small_cell"}) {
    const std::string t = table;
    c.Exec("DROP TABLE IF EXISTS " + t);
    c.Exec("CREATE TABLE " + t + " (id int PRIMARY KEY, title text, body text)");
    // Stored as it is, not compressed: the server holds the 100 MB it would send.
    c.Exec("ALTER TABLE " + t + " ALTER COLUMN body SET STORAGE EXTERNAL");
    c.Exec("INSERT INTO " + t + " SELECT g, 'row ' || g, 'a short body' FROM generate_series(1, " +
           std::to_string(kRows) + ") g");
  }
  c.Exec("UPDATE bench_large_cell SET body = repeat('0', " + std::to_string(kCellBytes) +
         ") WHERE id = " + std::to_string(kCellRow));
}

void DropServerTables() {
  vcl::db::PgConnection c(g_server, {});
  c.Exec("DROP TABLE IF EXISTS bench_large_cell");
  c.Exec("DROP TABLE IF EXISTS bench_small_cell");
}

// A table data set of either database on `table`, closed.
std::unique_ptr<vcl::TDataSet> Table(bool pg, const std::string& table) {
  if (pg) {
    auto t = std::make_unique<vcl::TPgTable>(nullptr);
    t->SetDatabaseName(g_server);
    t->SetTableName("bench_" + table);
    return t;
  }
  auto t = std::make_unique<vcl::TSQLiteTable>(nullptr);
  t->SetDatabaseName(SQLiteFile());
  t->SetTableName(table);
  return t;
}

// Opens, walks from the first row to the last reading each title, and, when asked, reads
// row 50's body. Returns the bytes of the titles (and the body) read.
size_t Walk(vcl::TDataSet& t, bool readCell) {
  size_t bytes = 0;
  t.Open();
  for (; !t.Eof(); t.Next()) {
    bytes += t.FieldByName("title")->AsString().size();
    if (readCell && t.FieldByName("id")->AsInteger() == kCellRow)
      bytes += t.FieldByName("body")->AsString().size();
  }
  t.Close();
  return bytes;
}

void TimeReport(bool pg, int repetitions) {
  const char* db = pg ? "PostgreSQL" : "SQLite";
  auto large = Table(pg, "large_cell");
  auto small = Table(pg, "small_cell");
  bench::Check(Walk(*large, true) >= static_cast<size_t>(kCellBytes), "the large cell is there");
  std::printf("%s: a table of %d rows, walked with Next from the first to the last; %d repetitions\n",
              db, kRows, repetitions);
  const auto times = bench::MeasureAndPrint(
      {
          {"walking past a row with a 100 MB cell", nullptr, [&] { Walk(*large, false); }},
          {"baseline: walking past the row with a small cell", nullptr,
           [&] { Walk(*small, false); }},
      },
      repetitions);
  bench::PrintRatio(std::string(db) + ": walking past a 100 MB cell / a small cell", times[0],
                    times[1], "(target ~1)");
  std::fflush(stdout);
}

// The child's part: one sequence, then its peak memory into `out`.
int Child(const std::string& db, const std::string& table, const std::string& read,
          const std::string& out) {
  auto t = Table(db == "pg", table);
  Walk(*t, read == "read");
  std::ofstream(out) << bench::PeakKiB();
  return 0;
}

void MemoryReport(bool pg) {
  const char* db = pg ? "PostgreSQL" : "SQLite";
  const std::string out = (g_dir / "peak").string();
  auto peak = [&](const char* table, const char* read) {
    const long kib = bench::ChildPeakKiB(
        {"bench_large_cell", "--child", pg ? "pg" : "sqlite", table, read, out, g_server}, out);
    bench::Check(kib > 0, "the child measured its peak");
    return static_cast<double>(kib);
  };
  const double walkLarge = peak("large_cell", "walk");
  const double walkSmall = peak("small_cell", "walk");
  const double readLarge = peak("large_cell", "read");
  std::printf("%s: peak memory walking past the 100 MB cell %.0f KiB, the small cell %.0f KiB, "
              "reading the 100 MB cell %.0f KiB\n",
              db, walkLarge, walkSmall, readLarge);
  std::printf("%s: peak memory walking past a 100 MB cell / a small cell: ratio=%.2f (target ~1)\n",
              db, walkLarge / walkSmall);
  // The record's value and the caller's copy; libpq also keeps its receive buffer at the
  // size of the largest message the connection got.
  std::printf("%s: reading the 100 MB cell costs %.2f times its size over walking past the small "
              "cell (target ~%d)\n",
              db, (readLarge - walkSmall) * 1024 / static_cast<double>(kCellBytes), pg ? 3 : 2);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "--child") {
    g_dir = fs::path(argv[5]).parent_path();
    g_server = argv[6];
    return Child(argv[2], argv[3], argv[4], argv[5]);
  }
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  int rc = 0;
  try {
    bench::PgServer server;
    g_server = server.ConnInfo();
    std::printf("server: %s\n", vcl::db::SafeConnInfo(g_server).c_str());
    const int reps = bench::Repetitions(argc, argv, 9);
    CreateSQLiteTables();
    TimeReport(false, reps);
    MemoryReport(false);
    CreateServerTables();
    TimeReport(true, reps);
    MemoryReport(true);
    DropServerTables();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_large_cell: %s\n", e.what());
    rc = 1;
  }
  fs::remove_all(g_dir);
  return rc;
}
