// Posts rows into a ledger through a navigator, one by one, and says "posted N" on its
// standard output after each Post has returned. The fault tests kill it with SIGKILL while
// it posts and then check that the database holds every row it reported.
//   faults_post_helper DATABASE FIRST COUNT     (rows FIRST .. FIRST + COUNT - 1)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/QNavigat.h"
#include "vcl/window/Forms.h"
#include "vcl/db/SQLiteTable.h"

int main(int argc, char** argv) {
  using namespace vcl;
  using namespace ombrix;
  if (argc != 4) {
    std::fprintf(stderr, "usage: faults_post_helper DATABASE FIRST COUNT\n");
    return 2;
  }
  setenv("OMBRIX_BACKEND", "headless", 1);
  RegisterSQLiteUnit();
  auto* form = new TForm(Application);
  auto* table = new TSQLiteTable(form);
  table->SetDatabaseName(argv[1]);
  table->SetTableName("ledger");
  table->SetBusyTimeout(10000);
  table->Open();
  auto* nav = new TQNavigator(form);
  nav->SetParent(form);
  nav->SetDataSet(table);
  const int first = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  for (int i = first; i < first + count; ++i) {
    nav->BtnClick(nbInsert);
    table->FieldByName("seq")->SetAsInteger(i);
    table->FieldByName("note")->SetAsString("entry " + std::to_string(i));
    nav->BtnClick(nbPost);
    std::printf("posted %d\n", i);
    std::fflush(stdout);
  }
  delete form;
  return 0;
}
