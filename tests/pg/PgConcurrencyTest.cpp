// Two users on one table, each with a connection of their own: a Post or Delete of a row the
// other changed or deleted since it was read is refused, the edit kept, and Refresh shows the
// other user's version.
#include <gmock/gmock.h>

#include "PgFixture.h"

namespace pgtest {
namespace {

using ::testing::HasSubstr;

class TwoUsers : public PgTest {
 protected:
  void SetUp() override {
    PgTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    name = Items("items", 5);
    alice = OpenTable(name, "seq");
    bob = OpenTable(name, "seq");
    alice->MoveBy(2);
    bob->MoveBy(2);  // both on seq 3
  }
  std::string name;
  std::unique_ptr<TPgTable> alice, bob;
};

TEST_F(TwoUsers, APostOverAnotherUsersChangeIsRefusedAndTheEditKept) {
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's");
  bob->Edit();
  bob->FieldByName("note")->SetAsString("bob's");
  bob->Post();

  EXPECT_THAT(MessageOf([&] { alice->Post(); }), HasSubstr("Record changed by another user"));
  EXPECT_THROW(alice->Post(), EDatabaseError);
  EXPECT_EQ(alice->State(), dsEdit);
  EXPECT_EQ(alice->FieldByName("note")->AsString(), "alice's");
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 3"), "bob's");

  alice->Cancel();
  alice->Refresh();
  EXPECT_EQ(alice->FieldByName("note")->AsString(), "bob's");
  // Having seen it, Alice may change it.
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's after all");
  alice->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 3"), "alice's after all");
  // Her own change is the version she holds now.
  alice->Edit();
  alice->FieldByName("note")->SetAsString("alice's after all");
  alice->Post();
  // Now Bob's copy is the old one.
  bob->Edit();
  bob->FieldByName("note")->SetAsString("bob again");
  EXPECT_THAT(MessageOf([&] { bob->Post(); }), HasSubstr("Record changed by another user"));
}

TEST_F(TwoUsers, APostOrDeleteOfARowAnotherUserDeletedSaysSo) {
  bob->Delete();
  alice->Edit();
  alice->FieldByName("note")->SetAsString("too late");
  EXPECT_THAT(MessageOf([&] { alice->Post(); }), HasSubstr("Record deleted by another user"));
  EXPECT_EQ(alice->State(), dsEdit);
  EXPECT_EQ(alice->FieldByName("note")->AsString(), "too late");
  alice->Cancel();
  EXPECT_THAT(MessageOf([&] { alice->Delete(); }), HasSubstr("Record deleted by another user"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM " + name), "4");
  alice->Refresh();  // on the row that followed the deleted one
  EXPECT_EQ(alice->FieldByName("seq")->AsInteger(), 4);
}

TEST_F(TwoUsers, ADeleteOfARowAnotherUserChangedIsRefused) {
  bob->Edit();
  bob->FieldByName("note")->SetAsString("bob's");
  bob->Post();
  EXPECT_THAT(MessageOf([&] { alice->Delete(); }), HasSubstr("Record changed by another user"));
  EXPECT_EQ(Scalar("SELECT note FROM " + name + " WHERE seq = 3"), "bob's");
  alice->Refresh();
  alice->Delete();
  EXPECT_EQ(Scalar("SELECT count(*) FROM " + name + " WHERE seq = 3"), "0");
}

TEST_F(TwoUsers, ATableWithoutPrimaryKeyFindsItsRowsByAddress) {
  std::string plain = Table("plain");
  Sql("CREATE TABLE " + plain + " (seq int, note text)");
  Sql("INSERT INTO " + plain + " SELECT g, 'row ' || g FROM generate_series(1, 3) g");
  auto a = OpenTable(plain);
  auto b = OpenTable(plain);
  EXPECT_TRUE(a->CanModify());
  a->Next();
  a->Edit();
  a->FieldByName("note")->SetAsString("a");
  a->Post();
  EXPECT_EQ(Scalar("SELECT note FROM " + plain + " WHERE seq = 2"), "a");
  b->Next();
  b->Edit();
  b->FieldByName("note")->SetAsString("b");
  // The row moved when A changed it: to B it is gone.
  EXPECT_THAT(MessageOf([&] { b->Post(); }), HasSubstr("by another user"));
  EXPECT_EQ(Scalar("SELECT note FROM " + plain + " WHERE seq = 2"), "a");
}

}  // namespace
}  // namespace pgtest
