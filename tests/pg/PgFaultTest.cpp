// What goes wrong with a server, and what the data set says then: constraint violations,
// statement and connect timeouts, read-only roles and sessions, missing tables, a session
// the server ended, and passwords that must not show.
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "PgFixture.h"
#include "l10n/L10nFixture.h"
#include "vcl/window/Forms.h"

namespace pgtest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

class PgFaults : public PgTest {};

TEST_F(PgFaults, AConstraintViolationNamesTheConstraintAndKeepsTheRecord) {
  std::string parent = Table("parent");
  Sql("CREATE TABLE " + parent + " (id int PRIMARY KEY)");
  Sql("INSERT INTO " + parent + " VALUES (1)");
  std::string name = Table("ledger");
  Sql("CREATE TABLE " + name +
      " (id serial PRIMARY KEY, seq int CONSTRAINT ledger_seq_unique UNIQUE, note text NOT "
      "NULL, amount int CONSTRAINT amount_not_negative CHECK (amount >= 0), "
      "parent int CONSTRAINT ledger_parent REFERENCES " + parent + ")");
  Sql("INSERT INTO " + name + " (seq, note, amount) VALUES (1, 'one', 1)");
  struct Case {
    const char* field;
    const char* value;
    const char* expected;
    const char* sqlState;
  } cases[] = {
      {"seq", "1", "ledger_seq_unique", "23505"},
      {"amount", "-5", "amount_not_negative", "23514"},
      {"note", "", "\"note\"", "23502"},
      {"parent", "7", "ledger_parent", "23503"},
  };
  auto t = OpenTable(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    t->Insert();
    t->FieldByName("seq")->SetAsInteger(2);
    t->FieldByName("note")->SetAsString("two");
    if (std::string(c.field) == "note") {
      t->FieldByName("note")->Clear();
    } else {
      t->FieldByName(c.field)->SetAsString(c.value);
    }
    try {
      t->Post();
      ADD_FAILURE() << "posted";
    } catch (const EPgError& e) {
      EXPECT_THAT(e.Message(), AllOf(HasSubstr(c.expected), HasSubstr("table \"" + name + "\"")));
      EXPECT_EQ(e.SqlState(), c.sqlState);
    }
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName(c.field)->AsString(), c.value);
    t->Cancel();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM " + name), "1");
}

TEST_F(PgFaults, AStatementTimeoutCancelsTheWaitForALockAndKeepsTheEdit) {
  std::string name = Items("items", 3);
  auto t = std::make_unique<TPgTable>(nullptr);
  t->SetDatabaseName(conninfo);
  t->SetTableName(name);
  t->SetStatementTimeout(200);
  t->Open();
  db::PgConnection locker(conninfo, {});
  locker.Exec("BEGIN");
  locker.Exec("LOCK TABLE " + name + " IN ACCESS EXCLUSIVE MODE");
  t->Edit();
  t->FieldByName("note")->SetAsString("waited");
  EXPECT_THAT(MessageOf([&] { t->Post(); }),
              AllOf(HasSubstr("statement timeout"), HasSubstr("table \"" + name + "\"")));
  EXPECT_EQ(t->State(), dsEdit);
  locker.Exec("ROLLBACK");
  t->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 1"), "waited");
}

TEST_F(PgFaults, AReadOnlyRoleOrSessionCannotModify) {
  std::string name = Items("items", 3);
  std::string reader = Role("reader");
  Sql("GRANT SELECT ON " + name + " TO " + db::PgQuoteIdentifier(reader));
  std::string standby = Role("ro");
  Sql("GRANT ALL ON " + name + " TO " + db::PgQuoteIdentifier(standby));
  Sql("ALTER ROLE " + db::PgQuoteIdentifier(standby) + " SET default_transaction_read_only = on");
  for (const std::string& role : {reader, standby}) {
    SCOPED_TRACE(role);
    TPgTable t(nullptr);
    t.SetDatabaseName(conninfo + " user=" + role);
    t.SetTableName(name);
    t.Open();
    EXPECT_FALSE(t.CanModify());
    EXPECT_THROW(t.Edit(), EDatabaseError);
    EXPECT_THROW(t.Delete(), EDatabaseError);
    EXPECT_EQ(t.RecordCount(), 3);
  }
  // A role without any right on the table is told so, with the table's name.
  std::string stranger = Role("stranger");
  TPgTable t(nullptr);
  t.SetDatabaseName(conninfo + " user=" + stranger);
  t.SetTableName(name);
  EXPECT_THAT(MessageOf([&] { t.Open(); }),
              AllOf(HasSubstr("permission denied"), HasSubstr(name)));
}

TEST_F(PgFaults, AMissingTableIsNamedWithTheDatabaseButNotThePassword) {
  TPgTable t(nullptr);
  t.SetName("Ledger");
  t.SetDatabaseName(conninfo + " password=hunter2");
  t.SetTableName("nosuch");
  EXPECT_THAT(MessageOf([&] { t.Open(); }),
              AllOf(HasSubstr("Ledger: Table \"nosuch\" does not exist in database"),
                    HasSubstr("dbname=ombrix"), Not(HasSubstr("hunter2"))));
}

TEST_F(PgFaults, APasswordIsUsedButNeverKeptShownOrStored) {
  std::string name = Items("items", 1);
  const String given[] = {
      conninfo + " password=hunter2",
      conninfo + " password='hunter2 x'",
      "postgresql://postgres:hunter2@/ombrix?host=" + conninfo.substr(5, conninfo.find(' ') - 5) +
          "&password=hunter2",
  };
  for (const String& value : given) {
    SCOPED_TRACE(value);
    auto* owner = new TDataModule(nullptr);
    owner->SetName("Module");
    auto* t = new TPgTable(owner);
    t->SetName("Items");
    t->SetDatabaseName(value);
    t->SetTableName(name);
    EXPECT_THAT(t->DatabaseName(), Not(HasSubstr("hunter2")));
    t->Open();  // the server trusts this socket: the password is passed and ignored
    EXPECT_EQ(t->RecordCount(), 1);
    String text = WriteComponentToText(owner);
    EXPECT_THAT(text, AllOf(HasSubstr("DatabaseName"), Not(HasSubstr("hunter2"))));
    t->Close();
    t->SetTableName("nosuch");
    EXPECT_THAT(MessageOf([&] { t->Open(); }), Not(HasSubstr("hunter2")));
    delete owner;
  }
  EXPECT_EQ(db::RedactConnInfo("postgresql://u:secret@h:5/d?sslmode=require&password=x"),
            "postgresql://u@h:5/d?sslmode=require");
  // Failing to connect names the database, without the password.
  TPgTable t(nullptr);
  t.SetDatabaseName("host=/nonexistent-folder dbname=ombrix password=hunter2");
  t.SetTableName(name);
  EXPECT_THAT(MessageOf([&] { t.Open(); }),
              AllOf(HasSubstr("Cannot connect to database \"host=/nonexistent-folder"),
                    Not(HasSubstr("hunter2"))));
}

TEST_F(PgFaults, AServerThatDoesNotAnswerTimesOutTheConnect) {
  char pattern[] = "/tmp/ombrix-mute-XXXXXX";
  std::string dir = mkdtemp(pattern);
  // A socket that takes connections into its backlog and never says a word.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = dir + "/.s.PGSQL.5432";
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  TPgTable t(nullptr);
  t.SetDatabaseName("host=" + dir + " dbname=ombrix");
  t.SetConnectTimeout(1);
  t.SetTableName("items");
  EXPECT_THAT(MessageOf([&] { t.Open(); }),
              AllOf(HasSubstr("Cannot connect to database \"host=" + dir), HasSubstr("timeout")));
  close(fd);
  std::filesystem::remove_all(dir);
}

TEST_F(PgFaults, ASessionTheServerEndedIsReplacedByTheNextOperation) {
  std::string name = Items("items", 40);
  // Known to the server by a name of its own, so that only its session is ended (and the
  // end awaited).
  conninfo += " application_name=" + prefix;
  auto t = OpenTable(name, "seq");
  auto terminate = [&] {
    EXPECT_EQ(Scalar("SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                     "WHERE application_name = $1",
                     {TFieldValue::Text(prefix)}),
              "1");
  };
  // Moves read again on a new session.
  terminate();
  t->Last();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 40);
  for (int i = 0; i < 35; ++i) t->Prior();
  EXPECT_EQ(t->FieldByName("seq")->AsInteger(), 5);
  // A Post starts its transaction on a new session: nothing was sent before the break.
  terminate();
  t->Edit();
  t->FieldByName("note")->SetAsString("after the break");
  t->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 5"), "after the break");
  terminate();
  t->Refresh();
  EXPECT_EQ(t->RecNo(), 5);
  t->Close();

  // A query's result lived in the ended session: it is made again where the query stood.
  TPgQuery q(nullptr);
  q.SetDatabaseName(conninfo);
  q.SQL()->SetText("SELECT seq FROM " + name + " ORDER BY seq");
  q.Open();
  q.MoveBy(34);
  terminate();
  q.Next();
  EXPECT_EQ(q.FieldByName("seq")->AsInteger(), 36);
  EXPECT_EQ(q.RecNo(), 36);
  for (int i = 0; i < 30; ++i) q.Prior();
  EXPECT_EQ(q.FieldByName("seq")->AsInteger(), 6);
}

// A write goes to the server with its BEGIN and commits in a round trip of its own: a
// session that ends while the statement runs saved nothing, and says so; one that ends in
// the commit cannot tell, and says that, in the user's language too. (The session ends
// itself from a trigger: one on the row, or a deferred one that runs at the commit.) Either
// way the edit is kept.
TEST_F(PgFaults, ASessionThatEndsInAPostSaysWhetherTheChangeCanHaveBeenSaved) {
  struct Case {
    const char* trigger;  // CREATE <trigger> end_session <when> ON the table <deferral>
    const char* when;
    const char* deferral;
    TDBErrorKind kind;
    const char* locale;  // nullptr: English
    int codePage;
    const char* says;  // UTF-8
  } cases[] = {
      {"TRIGGER", "BEFORE UPDATE", "", ekConnectionLost, nullptr, 0,
       "; the change was not saved. The next operation reconnects"},
      {"CONSTRAINT TRIGGER", "AFTER UPDATE", "DEFERRABLE INITIALLY DEFERRED", ekCommitUnknown,
       nullptr, 0, " while committing; whether the change was saved is not known"},
      {"TRIGGER", "BEFORE UPDATE", "", ekConnectionLost, "de_DE.UTF-8", 1252,
       "; die \u00c4nderung wurde nicht gespeichert. Der n\u00e4chste Vorgang verbindet sich "
       "neu"},
      {"CONSTRAINT TRIGGER", "AFTER UPDATE", "DEFERRABLE INITIALLY DEFERRED", ekCommitUnknown,
       "pl_PL.UTF-8", 1250,
       " podczas zatwierdzania; nie wiadomo, czy zmiana zosta\u0142a zapisana"},
  };
  const std::string end = prefix + "_end";
  Sql("CREATE OR REPLACE FUNCTION " + end +
      "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
      "pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " " + (c.locale ? c.locale : "C"));
    const std::string name = Items("items", 3);
    auto t = OpenTable(name, "seq");
    Sql(std::string("CREATE ") + c.trigger + " end_session " + c.when + " ON " + name + " " +
        c.deferral + " FOR EACH ROW EXECUTE FUNCTION " + end + "()");
    t->Edit();
    t->FieldByName("note")->SetAsString("kept");
    {
      std::optional<l10ntest::LanguageEnv> language;
      if (c.locale) {
        language.emplace(
            std::initializer_list<std::pair<const char*, const char*>>{
                {"LANG", c.locale}, {"OMBRIX_LOCALE_DIR", l10ntest::kBuildLocaleDir}},
            c.codePage);
      }
      try {
        t->Post();
        ADD_FAILURE() << "the Post went through";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Kind(), c.kind);
        EXPECT_THAT(e.Message(),
                    HasSubstr(c.locale ? l10ntest::InCodePage(c.codePage, c.says) : c.says));
      }
    }
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 1"), "row 1");
    Sql("DROP TRIGGER end_session ON " + name);
    t->Post();  // on a new session
    EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 1"), "kept");
  }
}

// A Post is stored even when reading the rows around it fails right after the commit (here
// the table is renamed as the transaction commits): the data set shows the row alone, with
// the position number of its place in the order, and moves on from there once the rows
// can be read again.
TEST_F(PgFaults, APostWhoseNeighboursCannotBeReadShowsTheRowAtItsPlace) {
  struct Case {
    const char* field;
    const char* value;
    int recNo;              // after the Post
    const char* nextNote;   // Next from there, "" for none
    const char* priorNote;  // Prior from the row
  } cases[] = {
      {"seq", "20", 2, "row 3", "row 1"},  // the order (note) did not change: same place
      {"note", "zz", 4, "", "row 4"},      // moved to the end of the order
  };
  std::string hide = prefix + "_hide";
  Sql("CREATE OR REPLACE FUNCTION " + hide +
      "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN EXECUTE format('ALTER TABLE %I RENAME "
      "TO %I', TG_TABLE_NAME, TG_TABLE_NAME || '_gone'); RETURN NULL; END $$");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string name = Items("items", 4);
    std::string gone = Table("items_gone");
    auto t = OpenTable(name, "note");
    t->Next();
    ASSERT_EQ(t->RecNo(), 2);
    Sql("CREATE CONSTRAINT TRIGGER hide AFTER UPDATE ON " + name +
        " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION " + hide + "()");
    t->Edit();
    t->FieldByName(c.field)->SetAsString(c.value);
    t->Post();
    EXPECT_EQ(
        Scalar("SELECT count(*) FROM " + gone + " WHERE " + c.field + "::text = '" + c.value + "'"),
        "1");
    EXPECT_EQ(t->FieldByName(c.field)->AsString(), c.value);
    Sql("ALTER TABLE " + gone + " RENAME TO " + name);
    Sql("DROP TRIGGER hide ON " + name);
    EXPECT_EQ(t->RecNo(), c.recNo);
    t->Next();
    if (*c.nextNote) {
      EXPECT_EQ(t->FieldByName("note")->AsString(), c.nextNote);
      EXPECT_EQ(t->RecNo(), c.recNo + 1);
      t->Prior();
    } else {
      EXPECT_TRUE(t->Eof());
    }
    t->Prior();
    EXPECT_EQ(t->FieldByName("note")->AsString(), c.priorNote);
    EXPECT_EQ(t->RecNo(), c.recNo - 1);
  }
  Sql("DROP FUNCTION " + hide + "()");
}

}  // namespace
}  // namespace pgtest
