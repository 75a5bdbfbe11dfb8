// What a data set tells its observers, and when: each change before the data set's own
// After... event, every observer registered at that moment, and its own destruction. And
// the records around the current one, read without moving it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/db/DB.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/testing/TempDir.h"

using namespace vcl;

namespace {

const char* Name(TDataEvent e) {
  static const char* const kNames[] = {"field",  "record", "change",   "scroll",
                                       "state",  "update", "destroyed"};
  return kNames[e];
}

struct Recorder : TObject, TDataSetObserver {
  std::vector<std::string>* log;
  std::string tag;
  std::function<void()> onEvent;
  void DataSetEvent(TDataSet* ds, TDataEvent e, TField* f) override {
    std::string line = tag + Name(e);
    if (f) line += " " + f->FieldName();
    if (e == deUpdateState) line += " " + std::to_string(ds->State());
    log->push_back(line);
    if (onEvent) onEvent();
  }
  void After(TDataSet*) { log->push_back("AfterEvent"); }
};

class Observers : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSQLiteUnit();
    file = dir.File("o.db");
    auto conn = db::SQLiteDatabase::Open(file);
    conn->Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    for (int i = 1; i <= 5; ++i) conn->Exec("INSERT INTO t VALUES (" + std::to_string(i) + ", 'v" + std::to_string(i) + "')");
    table = new TSQLiteTable(nullptr);
    table->SetDatabaseName(file);
    table->SetTableName("t");
    a.log = b.log = &log;
    b.tag = "b:";
  }
  void TearDown() override { delete table; }

  vcl::testing::TempDir dir;
  std::string file;
  TSQLiteTable* table = nullptr;
  std::vector<std::string> log;
  Recorder a, b;
};

TEST_F(Observers, EachChangeIsToldBeforeItsAfterEvent) {
  table->AddObserver(&a);
  table->AddObserver(&a);  // once only
  table->AfterOpen = TDataSetNotifyEvent(&a, &Recorder::After);
  table->AfterPost = TDataSetNotifyEvent(&a, &Recorder::After);
  table->AfterScroll = TDataSetNotifyEvent(&a, &Recorder::After);
  table->Open();
  table->Next();
  table->Edit();
  table->FieldByName("v")->SetAsString("x");
  table->FieldByName("v")->SetAsString("x");  // the same value again: no change
  table->Post();
  table->Refresh();
  table->Edit();
  table->Cancel();
  table->Close();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "state 1", "change", "AfterEvent", "AfterEvent",  // open, then its scroll
                     "scroll", "AfterEvent",                          // Next
                     "state 2",                                        // Edit
                     "field v",                                        // one write
                     "update", "state 1", "change", "AfterEvent",     // Post
                     "change",                                         // Refresh
                     "state 2", "state 1", "record",                  // Edit, Cancel
                     "state 0"}));                                     // Close
}

TEST_F(Observers, MovesOffAnEditedRecordAskForPendingEditsFirst) {
  table->Open();
  table->AddObserver(&a);
  a.onEvent = [&] {
    if (log.back() == "update") table->FieldByName("v")->SetAsString("typed");
  };
  table->Edit();
  table->Next();  // posts what the observer wrote on "update"
  a.onEvent = nullptr;
  table->First();
  EXPECT_EQ(table->FieldByName("v")->AsString(), "typed");
}

TEST_F(Observers, OneMayUnregisterAnotherWhileBeingTold) {
  table->Open();
  table->AddObserver(&a);
  table->AddObserver(&b);
  a.onEvent = [&] { table->RemoveObserver(&b); };
  table->Next();
  EXPECT_EQ(log, (std::vector<std::string>{"scroll"}));
}

TEST_F(Observers, DestructionIsToldAndEndsTheRegistrations) {
  table->Open();
  table->AddObserver(&a);
  table->AddObserver(&b);
  delete table;
  table = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "b:destroyed"}));
}

std::string Values(const std::vector<std::vector<TFieldValue>>& rows, int current) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i) out += " ";
    if (static_cast<int>(i) == current) out += "*";
    out += rows[i][1].IsNull() ? std::string("-") : rows[i][1].Bytes();
  }
  return out;
}

TEST_F(Observers, RecordsAroundTheCurrentOneAreReadWithoutMovingIt) {
  table->Open();
  table->AddObserver(&a);
  table->MoveBy(2);  // on v3
  log.clear();
  std::vector<std::vector<TFieldValue>> rows;
  struct Case {
    int before, after;
    const char* expected;
  };
  for (const Case& c : {Case{1, 1, "v2 *v3 v4"}, Case{5, 5, "v1 v2 *v3 v4 v5"},
                        Case{0, 0, "*v3"}, Case{2, 0, "v1 v2 *v3"}}) {
    int current = table->ReadRecords(c.before, c.after, rows);
    EXPECT_EQ(Values(rows, current), c.expected);
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(table->FieldByName("v")->AsString(), "v3");
  }
  // An edited record shows its edited values; an inserted one stands before the record it
  // was inserted at.
  table->Edit();
  table->FieldByName("v")->SetAsString("e3");
  EXPECT_EQ(Values(rows, table->ReadRecords(1, 1, rows)), "v2 *e3 v4");
  table->Cancel();
  table->Insert();
  EXPECT_EQ(Values(rows, table->ReadRecords(1, 2, rows)), "v2 *- v3 v4");
  table->Cancel();
  EXPECT_EQ(table->RecNo(), 3);
  // No events were raised by the reading.
  for (const std::string& line : log) EXPECT_NE(line, "scroll");
  table->Close();
  EXPECT_EQ(table->ReadRecords(1, 1, rows), -1);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
