// The grid over a SQLite table of 1,000,000 rows against the same over 1,000 rows, in the
// same run: open the form, Ctrl+End, 100 x PgUp, Ctrl+Home, each key painted, through the
// application's input. The grid reads only the rows it shows, so the time ratio stays near 1
// (target <= 1.5) and the peak memory differs little (target < 16 MiB; each size measured in
// a fresh child process). Then one page of the grid painted against a list box of the same
// visible rows (target <= 2).
//
// Usage: bench_dbgrid [repetitions]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/PeakMemory.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/DataSource.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

namespace fs = std::filesystem;
using namespace vcl;
using vcl::db::Query;
using vcl::db::SQLiteDatabase;

constexpr int kSmall = 1000;
constexpr int kLarge = 1000000;
constexpr int kPageUps = 100;

fs::path g_dir;

fs::path DatabaseFile(int rows) {
  return g_dir / ("customers_" + std::to_string(rows) + ".db");
}

void CreateTable(const fs::path& file, int rows) {
  fs::remove(file);
  auto db = SQLiteDatabase::Open(file.string());
  db->Exec(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
      "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT, company TEXT, city TEXT, "
      "phone TEXT, email TEXT)");
  Query q(*db,
          "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1) "
          "INSERT INTO customers SELECT i, printf('Customer %07d', i), 'Company ' || (i % 997), "
          "'Berlin', printf('+49 30 %07d', i), 'customer' || i || '@example.org' FROM k");
  q.Bind(1, int64_t{rows});
  q.Run();
}

// A form with a grid over the table, shown and painted.
struct GridForm {
  explicit GridForm(const fs::path& file) {
    form = new TForm(Application);
    form->SetBounds(0, 0, 640, 400);
    table = new TSQLiteTable(form);
    table->SetDatabaseName(file.string());
    table->SetTableName("customers");
    source = new TDataSource(form);
    source->SetDataSet(table);
    grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 640, 400);
    grid->SetDataSource(source);
  }
  ~GridForm() { delete form; }
  TForm* form;
  TSQLiteTable* table;
  TDataSource* source;
  TDBGrid* grid;
};

// The measured sequence. Returns the record number reached, so that nothing is optimised away.
int64_t OpenEndPageUpsHome(backend::TestDriver& drv, const fs::path& file) {
  GridForm f(file);
  f.table->Open();
  f.form->Show();
  f.grid->SetFocus();
  drv.Process();
  drv.KeyPress(VK_END, {ssCtrl});
  for (int i = 0; i < kPageUps; ++i) drv.KeyPress(VK_PRIOR);
  // The record reached, by its number: the data set kept the count it took at the start.
  const int64_t reached = f.table->RecNo() + f.table->FieldByName("id")->AsLargeInt();
  drv.KeyPress(VK_HOME, {ssCtrl});
  return reached + f.table->RecNo();
}

long ChildPeakKiB(const char* self, int rows) {
  const std::string out = (g_dir / ("peak_" + std::to_string(rows))).string();
  return bench::ChildPeakKiB({self, "--measure-peak", DatabaseFile(rows).string(), out}, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure-peak") {
    backend::TestDriver drv;
    for (int i = 0; i < 3; ++i) OpenEndPageUpsHome(drv, argv[2]);
    std::ofstream(argv[3]) << bench::PeakKiB();
    return 0;
  }
  char pattern[] = "/tmp/ombrix-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_dir = pattern;
  CreateTable(DatabaseFile(kSmall), kSmall);
  CreateTable(DatabaseFile(kLarge), kLarge);

  const int reps = bench::Repetitions(argc, argv, 15);
  int64_t sink = 0;
  {
    backend::TestDriver drv;
    std::printf("grid: open + Ctrl+End + %d PgUp + Ctrl+Home, each painted, %d repetitions each\n",
                kPageUps, reps);
    const auto times = bench::MeasureAndPrint(
        {
            {"1,000,000 rows", nullptr,
             [&] { sink += OpenEndPageUpsHome(drv, DatabaseFile(kLarge)); }},
            {"baseline: 1,000 rows", nullptr,
             [&] { sink += OpenEndPageUpsHome(drv, DatabaseFile(kSmall)); }},
        },
        reps);
    bench::PrintRatio("1,000,000 rows / 1,000 rows", times[0], times[1], "(target <= 1.5)");
  }
  const long peakSmall = ChildPeakKiB(argv[0], kSmall);
  const long peakLarge = ChildPeakKiB(argv[0], kLarge);
  std::printf("peak memory: %d rows %ld KiB, %d rows %ld KiB, difference=%.2f MiB (target < 16)\n",
              kLarge, peakLarge, kSmall, peakSmall, (peakLarge - peakSmall) / 1024.0);

  {
    // One page painted: the grid against a list box showing the same rows, each row's text
    // the grid's cells side by side.
    backend::TestDriver drv;
    GridForm f(DatabaseFile(kLarge));
    f.table->Open();
    f.form->Show();
    drv.Process();
    const int rows = f.grid->VisibleRowCount();
    auto* list = new TListBox(f.form);
    list->SetParent(f.form);
    const int rowHeight = f.grid->DefaultRowHeight();
    list->SetBounds(0, 0, 640, 4 + rows * rowHeight);
    list->SetItemHeight(rowHeight);
    list->Items()->BeginUpdate();
    for (int r = 0; r < rows; ++r) {
      String line;
      for (int c = 0; c < f.grid->ColumnCount(); ++c) line += f.grid->CellText(r, c) + "  ";
      list->Items()->Add(line);
    }
    list->Items()->EndUpdate();
    list->Hide();
    drv.Process();
    auto paint = [&](TControl* c) {
      c->Repaint();
      drv.Process();
    };
    std::printf("one page of %d rows painted, %d repetitions each\n", rows, reps * 10);
    const auto times = bench::MeasureAndPrint(
        {
            {"grid page", [&] { list->Hide(); f.grid->Show(); drv.Process(); },
             [&] { paint(f.grid); }},
            {"baseline: list box of the same rows",
             [&] { f.grid->Hide(); list->Show(); drv.Process(); }, [&] { paint(list); }},
        },
        reps * 10);
    bench::PrintRatio("grid page / list box", times[0], times[1], "(target <= 2)");
  }
  if (sink == 42) std::printf(" ");
  fs::remove_all(g_dir);
  return 0;
}
