// Faults of the database under a navigator: constraint violations, a database locked by a
// second connection, a read-only file, a full disk, and a process killed in the middle of a
// Post. In every case the file stays consistent, the navigator's buttons follow the data
// set's state, the refused record stays in the buffer, and nothing acknowledged is lost.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "FaultFixture.h"

namespace faults {
namespace {

class DataFaults : public NavigatorOnFile {};

TEST_F(DataFaults, AConstraintViolationKeepsTheRecordAndTheButtons) {
  struct Case {
    const char* name;
    bool inserting;
    const char* field;
    const char* bad;  // nullptr: NULL
    const char* good;
    const char* message;
  };
  const Case cases[] = {
      {"unique, inserting", true, "seq", "2", "100", "UNIQUE constraint failed: ledger.seq"},
      {"unique, editing", false, "seq", "3", "101", "UNIQUE constraint failed: ledger.seq"},
      {"not null", true, "note", nullptr, "n", "NOT NULL constraint failed: ledger.note"},
      {"check", false, "amount", "-1", "7", "CHECK constraint failed"},
  };
  MakeLedger(3);
  Open(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int rows = Rows();
    table->First();
    nav->ActiveChanged();
    ASSERT_EQ(Click(c.inserting ? nbInsert : nbEdit), "");
    if (c.inserting) {
      SetField("seq", "200");
      SetField("note", "new");
      SetField("amount", "1");
    }
    if (c.bad)
      SetField(c.field, c.bad);
    else
      table->FieldByName(c.field)->Clear();
    EXPECT_NE(Click(nbPost).find(c.message), std::string::npos);
    EXPECT_EQ(table->State(), c.inserting ? dsInsert : dsEdit);
    if (c.bad) {
      EXPECT_EQ(table->FieldByName(c.field)->AsString(), c.bad);  // still in the buffer
    } else {
      EXPECT_TRUE(table->FieldByName(c.field)->IsNull());
    }
    ExpectCoherent("after the refused post");
    EXPECT_EQ(Rows(), rows);

    SetField(c.field, c.good);
    EXPECT_EQ(Click(nbPost), "");
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->FieldByName(c.field)->AsString(), c.good);
    ExpectCoherent("after the post");
    EXPECT_EQ(Rows(), rows + (c.inserting ? 1 : 0));
  }
  ExpectIntact(file);
}

TEST_F(DataFaults, ADatabaseLockedByAnotherConnectionRefusesWritesUntilItIsFree) {
  MakeLedger(3);
  Open(file);
  // A second connection (a URI names the same file apart) takes the write lock.
  auto other = db::SQLiteDatabase::Open("file:" + file);
  other->Exec("BEGIN IMMEDIATE; UPDATE ledger SET note = 'theirs' WHERE seq = 3");

  ASSERT_EQ(Click(nbEdit), "");
  SetField("amount", "42");
  EXPECT_NE(Click(nbPost).find("locked"), std::string::npos);
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_EQ(table->FieldByName("amount")->AsString(), "42");
  ExpectCoherent("post while locked");
  ASSERT_EQ(Click(nbCancel), "");
  ASSERT_EQ(Click(nbLast), "");
  EXPECT_NE(Click(nbDelete).find("locked"), std::string::npos);
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->FieldByName("seq")->AsInteger(), 3);  // still there, still current
  ExpectCoherent("delete while locked");

  other->Exec("COMMIT");
  ASSERT_EQ(Click(nbRefresh), "");
  EXPECT_EQ(table->FieldByName("note")->AsString(), "theirs");  // their write is seen
  ASSERT_EQ(Click(nbEdit), "");
  SetField("amount", "43");
  EXPECT_EQ(Click(nbPost), "");
  EXPECT_EQ(Click(nbDelete), "");
  EXPECT_EQ(Rows(), 2);
  ExpectCoherent("after the lock");
  ExpectIntact(file);
}

TEST_F(DataFaults, AReadOnlyFileDisablesTheEditingButtons) {
  MakeLedger(3);
  Open("file:" + file + "?mode=ro");
  ExpectCoherent("opened");
  for (TQNavBtn b : {nbInsert, nbEdit, nbDelete}) {
    EXPECT_FALSE(nav->Buttons(b)->Enabled()) << int(b);
    EXPECT_EQ(Click(b), "");  // a disabled button does nothing
  }
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_THROW(table->Edit(), EDatabaseError);
  EXPECT_EQ(Click(nbNext), "");
  EXPECT_EQ(table->FieldByName("seq")->AsInteger(), 2);
  ExpectCoherent("moved");
  EXPECT_EQ(Rows(), 3);
  ExpectIntact(file);
}

TEST_F(DataFaults, AFullDiskRefusesThePostAndKeepsWhatWasPosted) {
  MakeLedger(1);
  Open(file);
  // The data set's own connection (same file name) may not grow the file past a few pages.
  auto conn = db::SQLiteDatabase::Open(file);
  const int pages = std::stoi(Scalar(*conn, "PRAGMA page_count"));
  conn->Exec("PRAGMA max_page_count = " + std::to_string(pages + 12));
  const std::string big(3000, 'x');
  int posted = 0;
  std::string failure;
  for (int i = 0; i < 100 && failure.empty(); ++i) {
    ASSERT_EQ(Click(nbInsert), "");
    SetField("seq", std::to_string(10 + i));
    SetField("note", big);
    failure = Click(nbPost);
    if (failure.empty()) ++posted;
  }
  ASSERT_NE(failure.find("full"), std::string::npos) << failure;
  EXPECT_GT(posted, 0);
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_EQ(table->FieldByName("note")->AsString(), big);
  ExpectCoherent("refused");
  EXPECT_EQ(Click(nbCancel), "");
  ExpectCoherent("cancelled");
  EXPECT_EQ(Rows(), 1 + posted);

  // With room again the same record goes in.
  conn->Exec("PRAGMA max_page_count = 1073741823");
  ASSERT_EQ(Click(nbInsert), "");
  SetField("seq", "9999");
  SetField("note", big);
  EXPECT_EQ(Click(nbPost), "");
  EXPECT_EQ(Rows(), 2 + posted);
  ExpectIntact(file);
}

// Runs the helper that posts rows first, first+1, ... and kills it with SIGKILL once it has
// reported `acks` of them and `delay` more has passed. Returns the last row it reported as
// posted. Where the kill lands varies with the machine; what must hold does not.
int PostAndKill(const std::string& file, int first, int acks, std::chrono::microseconds delay) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string firstArg = std::to_string(first);
    execl(OMBRIX_POST_HELPER, OMBRIX_POST_HELPER, file.c_str(), firstArg.c_str(), "100000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* in = fdopen(out[0], "r");
  int last = first - 1;
  char line[64];
  while (last - first + 1 < acks && std::fgets(line, sizeof line, in)) {
    int n = 0;
    if (std::sscanf(line, "posted %d", &n) == 1) last = n;
  }
  // Let it go on into its next Post for a while: the kill lands wherever it is then.
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  while (std::fgets(line, sizeof line, in)) {
    int n = 0;
    if (std::sscanf(line, "posted %d", &n) == 1) last = n;  // written before the kill
  }
  std::fclose(in);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  return last;
}

TEST_F(DataFaults, AProcessKilledInTheMiddleOfAPostLosesNothingAcknowledged) {
  MakeLedger(0);
  {
    // Every Post also writes many rows elsewhere and then works a while, so that a kill
    // finds the transaction half done.
    auto conn = db::SQLiteDatabase::Open(file);
    conn->Exec(
        "CREATE TABLE n(x INTEGER PRIMARY KEY);"
        "CREATE TABLE ballast(seq INT, chunk BLOB);"
        "CREATE TRIGGER heavy AFTER INSERT ON ledger BEGIN"
        "  INSERT INTO ballast SELECT NEW.seq, randomblob(256) FROM n;"
        "  SELECT count(*) FROM n a, n b WHERE a.x + b.x = NEW.seq;"
        "  UPDATE ballast SET chunk = zeroblob(200) WHERE seq = NEW.seq;"
        "END;");
    for (int i = 1; i <= 300; ++i) conn->Exec("INSERT INTO n VALUES (" + std::to_string(i) + ")");
  }
  int acknowledged = 0;
  int midTransaction = 0;
  const int delays[] = {0, 500, 1500, 3000, 7000, 15000, 30000, 60000};
  for (size_t round = 0; round < std::size(delays); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    acknowledged = PostAndKill(file, acknowledged + 1, 2 + static_cast<int>(round),
                               std::chrono::microseconds(delays[round]));
    if (fs::exists(file + "-journal")) ++midTransaction;  // the kill left a hot journal
    ExpectIntact(file);
    auto conn = db::SQLiteDatabase::Open(file);
    const int rows = std::stoi(Scalar(*conn, "SELECT count(*) FROM ledger"));
    // Every reported row is there; the one in flight is there whole or not at all.
    EXPECT_TRUE(rows == acknowledged || rows == acknowledged + 1) << rows << " " << acknowledged;
    EXPECT_EQ(Scalar(*conn, "SELECT max(seq) - min(seq) + 1 = count(*) FROM ledger"), "1");
    EXPECT_EQ(Scalar(*conn, "SELECT count(*) FROM ballast"), std::to_string(rows * 300));
    EXPECT_EQ(Scalar(*conn, "SELECT count(*) FROM ballast WHERE length(chunk) <> 200"), "0");
    acknowledged = rows;
  }

  std::cout << "[ faults   ] " << std::size(delays) << " kills, " << midTransaction
            << " in the middle of a transaction, " << acknowledged << " rows kept" << std::endl;

  // The file opens under a navigator that works as before.
  Open(file);
  ExpectCoherent("opened after the kills");
  ASSERT_EQ(Click(nbLast), "");
  EXPECT_EQ(table->FieldByName("seq")->AsInteger(), acknowledged);
  ASSERT_EQ(Click(nbInsert), "");
  SetField("seq", std::to_string(acknowledged + 1));
  SetField("note", "after");
  EXPECT_EQ(Click(nbPost), "");
  ExpectCoherent("posted after the kills");
  EXPECT_EQ(Rows(), acknowledged + 1);
  ExpectIntact(file);
}

}  // namespace
}  // namespace faults
