// Passwords in connection strings and URIs, also in ones libpq cannot read: DatabaseName,
// the form file and every message keep the rest of the string as written and none of the
// password. No server is needed: each string names a folder that does not exist.
#include <gmock/gmock.h>

#include "PgFixture.h"
#include "vcl/window/Forms.h"

namespace pgtest {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

struct ConnInfoCase {
  const char* given;
  const char* shown;   // DatabaseName
  const char* secret;  // what must show nowhere; null when there is none
};

const ConnInfoCase kCases[] = {
    // A space in an unquoted password: libpq cannot read it and would quote the rest.
    {"host=/nonexistent-ombrix dbname=d password=Kx9 Qz7Lm", "host=/nonexistent-ombrix dbname=d",
     "Qz7Lm"},
    {"host=/nonexistent-ombrix password=Kx9 Qz7Lm dbname=d", "host=/nonexistent-ombrix dbname=d",
     "Qz7Lm"},
    {"host=/nonexistent-ombrix password='Kx9 Qz7Lm' dbname=d",
     "host=/nonexistent-ombrix dbname=d", "Qz7Lm"},
    {"host=/nonexistent-ombrix sslpassword=Kx9Qz7Lm dbname=d", "host=/nonexistent-ombrix dbname=d",
     "Kx9Qz7Lm"},
    // A '%' that starts no code makes the URI unreadable.
    {"postgresql://clerk:50%off@%2Fnonexistent-ombrix/db", "postgresql://clerk@%2Fnonexistent-ombrix/db",
     "50%off"},
    // A '?' or an '@' in the user part's password.
    {"postgresql://clerk:Kx9?Qz7Lm@%2Fnonexistent-ombrix/db",
     "postgresql://clerk@%2Fnonexistent-ombrix/db", "Qz7Lm"},
    {"postgresql://clerk:Kx9@Qz7Lm@%2Fnonexistent-ombrix/db",
     "postgresql://clerk@%2Fnonexistent-ombrix/db", "Qz7Lm"},
    // A key percent-encoded in the query ("passw%6Frd" is "password").
    {"postgresql://clerk@%2Fnonexistent-ombrix/db?passw%6Frd=Kx9Qz7Lm&sslmode=disable",
     "postgresql://clerk@%2Fnonexistent-ombrix/db?sslmode=disable", "Kx9Qz7Lm"},
    {"postgresql://%2Fnonexistent-ombrix?password=Kx9Qz7Lm", "postgresql://%2Fnonexistent-ombrix",
     "Kx9Qz7Lm"},
    // No password: as written, also when libpq cannot read it.
    {"host=/nonexistent-ombrix dbname=d", "host=/nonexistent-ombrix dbname=d", nullptr},
    {"host=/nonexistent-ombrix dbname", "host=/nonexistent-ombrix dbname", nullptr},
};

class ConnInfo : public ::testing::TestWithParam<ConnInfoCase> {};

TEST_P(ConnInfo, ThePasswordShowsNowhereAndTheRestAsWritten) {
  const ConnInfoCase& c = GetParam();
  RegisterPgUnit();
  EXPECT_EQ(db::SafeConnInfo(c.given), c.shown);
  EXPECT_EQ(db::ConnInfoHasPassword(c.given), c.secret != nullptr);
  auto* owner = new TDataModule(nullptr);
  owner->SetName("Module");
  auto* t = new TPgTable(owner);
  t->SetName("Items");
  t->SetDatabaseName(c.given);
  t->SetTableName("items");
  t->SetConnectTimeout(1);
  EXPECT_EQ(t->DatabaseName(), c.shown);
  std::string message = MessageOf([&] { t->Open(); });
  EXPECT_THAT(message, HasSubstr("Cannot connect to database \"" + std::string(c.shown) + "\""));
  String text = WriteComponentToText(owner);
  if (c.secret) {
    EXPECT_THAT(message, Not(HasSubstr(c.secret)));
    EXPECT_THAT(text, AllOf(HasSubstr("DatabaseName"), Not(HasSubstr(c.secret))));
  }
  delete owner;
}

INSTANTIATE_TEST_SUITE_P(Strings, ConnInfo, ::testing::ValuesIn(kCases));

TEST(ConnInfoMessages, AStringLibpqCannotReadIsToldInOurOwnWords) {
  RegisterPgUnit();
  struct Case {
    const char* given;
    const char* says;
  } cases[] = {
      {"host=/nonexistent-ombrix password=Kx9 Qz7Lm", "a word without '='"},
      {"host=/nonexistent-ombrix password='Kx9", "no closing quote"},
      {"postgresql://clerk:50%off@%2Fnonexistent-ombrix/db", "'%' that starts no %XX code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TPgTable t(nullptr);
    t.SetDatabaseName(c.given);
    t.SetTableName("items");
    EXPECT_THAT(MessageOf([&] { t.Open(); }),
                AllOf(HasSubstr(c.says), Not(HasSubstr("Kx9")), Not(HasSubstr("off@"))));
  }
}

}  // namespace
}  // namespace pgtest
