// Navigating a SQLite table: open, Last, 1,000 x Prior, First, on a table of 1,000,000
// rows against the same on 1,000 rows in the same run. Prints the time ratio (target <= 3)
// and the difference in peak memory between the two (target < 16 MiB), each size's memory
// measured in a fresh child process so that one run cannot hide the other's.
//
// Usage: bench_dataset_navigation [repetitions]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeakMemory.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"

namespace {

namespace fs = std::filesystem;
using vcl::db::Query;
using vcl::db::SQLiteDatabase;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPriors = 1000;

fs::path g_dir;

fs::path DatabaseFile(int rows) {
  return g_dir / ("items_" + std::to_string(rows) + ".db");
}

void CreateTable(const fs::path& file, int rows) {
  fs::remove(file);
  auto db = SQLiteDatabase::Open(file.string());
  db->Exec(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
      "CREATE TABLE items(id INTEGER PRIMARY KEY, code TEXT NOT NULL, name TEXT, qty INT, "
      "price REAL); BEGIN");
  {
    Query q(*db,
            "INSERT INTO items VALUES (?1, printf('C%07d', ?1), 'Item number ' || ?1, ?1 % 97, "
            "(?1 % 1000) / 10.0)");
    for (int i = 1; i <= rows; ++i) {
      q.Bind(1, int64_t{i});
      q.Run();
      q.Reset();
    }
  }
  db->Exec("COMMIT");
}

// The measured sequence, through the data set. Returns the ids reached, so that nothing is
// optimised away.
int64_t OpenLastPriorsFirst(const fs::path& file) {
  vcl::TSQLiteTable table(nullptr);
  table.SetDatabaseName(file.string());
  table.SetTableName("items");
  table.Open();
  table.Last();
  for (int i = 0; i < kPriors; ++i) table.Prior();
  int64_t reached = table.FieldByName("id")->AsInteger();
  table.First();
  return reached + table.FieldByName("id")->AsInteger();
}

// Runs the sequence in a child process and returns its peak resident memory in KiB.
long ChildPeakKiB(const char* self, int rows) {
  const std::string out = (g_dir / ("peak_" + std::to_string(rows))).string();
  return bench::ChildPeakKiB({self, "--measure-peak", DatabaseFile(rows).string(), out}, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure-peak") {
    for (int i = 0; i < 3; ++i) OpenLastPriorsFirst(argv[2]);
    std::ofstream(argv[3]) << bench::PeakKiB();
    return 0;
  }
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  CreateTable(DatabaseFile(kSmall), kSmall);
  CreateTable(DatabaseFile(kLarge), kLarge);

  const int reps = bench::Repetitions(argc, argv, 21);
  int64_t sink = 0;
  std::printf("open + Last + %d Prior + First, %d repetitions each\n", kPriors, reps);
  const auto times = bench::MeasureAndPrint(
      {
          {"1,000,000 rows", nullptr, [&] { sink += OpenLastPriorsFirst(DatabaseFile(kLarge)); }},
          {"baseline: 1,000 rows", nullptr,
           [&] { sink += OpenLastPriorsFirst(DatabaseFile(kSmall)); }},
      },
      reps);
  bench::PrintRatio("1,000,000 rows / 1,000 rows", times[0], times[1], "(target <= 3)");
  if (sink == 42) std::printf(" ");
  long peakSmall = ChildPeakKiB(argv[0], kSmall);
  long peakLarge = ChildPeakKiB(argv[0], kLarge);
  std::printf("peak memory: %d rows %ld KiB, %d rows %ld KiB, difference=%.2f MiB (target < 16)\n",
              kLarge, peakLarge, kSmall, peakSmall, (peakLarge - peakSmall) / 1024.0);
  fs::remove_all(g_dir);
  return 0;
}
