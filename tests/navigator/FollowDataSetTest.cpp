// FollowDataSet: a navigator that registers with its data set and brings its buttons up to
// date on every change the data set reports; without it (the default) the buttons change only
// at the navigator's own moments. The enable rules are the same either way.
#include "NavFixture.h"
#include "vcl/core/TypInfo.h"

namespace navtest {
namespace {

class FollowDataSet : public NavTest {};

struct Step {
  const char* what;
  void (*act)(TDataSet*);
  TQNavBtnSet following;
};

TEST_F(FollowDataSet, ChangesOfTheDataSetShowAtOnce) {
  auto* table = MakeTable(form);
  nav->SetDataSet(table);
  nav->SetFollowDataSet(true);
  const TQNavBtnSet browsingFirst = AllBut({nbFirst, nbPrior, nbPost, nbCancel});
  const Step steps[] = {
      {"Edit", [](TDataSet* d) { d->Edit(); }, AllBut({nbFirst, nbPrior, nbEdit})},
      {"Cancel", [](TDataSet* d) { d->Cancel(); }, browsingFirst},
      {"Next", [](TDataSet* d) { d->Next(); }, AllBut({nbPost, nbCancel})},
      {"Last", [](TDataSet* d) { d->Last(); }, AllBut({nbNext, nbLast, nbPost, nbCancel})},
      {"Insert", [](TDataSet* d) { d->Insert(); }, AllBut({nbEdit})},
      {"Cancel insert", [](TDataSet* d) { d->Cancel(); },
       AllBut({nbNext, nbLast, nbPost, nbCancel})},
      {"First", [](TDataSet* d) { d->First(); }, browsingFirst},
      {"Close", [](TDataSet* d) { d->Close(); }, TQNavBtnSet{nbUser1, nbUser2}},
      {"Open", [](TDataSet* d) { d->Open(); }, browsingFirst},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(table);
    EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(s.following));
  }
}

TEST_F(FollowDataSet, WithoutItTheButtonsWaitForTheNavigatorsMoments) {
  auto* table = MakeTable(form);
  nav->SetDataSet(table);
  EXPECT_FALSE(nav->FollowDataSet());
  const TQNavBtnSet before = EnabledButtons(nav);
  table->Edit();
  table->Next();
  table->Close();
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(before));
  // Switching it on brings them up to date; switching it off again stops following.
  nav->SetFollowDataSet(true);
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(TQNavBtnSet{nbUser1, nbUser2}));
  nav->SetFollowDataSet(false);
  table->Open();
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(TQNavBtnSet{nbUser1, nbUser2}));
}

TEST_F(FollowDataSet, ADisabledNavigatorStaysDisabled) {
  auto* table = MakeTable(form);
  nav->SetFollowDataSet(true);
  nav->SetDataSet(table);
  nav->SetEnabled(false);
  table->Next();
  table->Edit();
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(TQNavBtnSet{}));
}

TEST_F(FollowDataSet, ADataSetOfAnotherOwnerMayGoFirst) {
  auto* table = MakeTable(nullptr, "");
  nav->SetFollowDataSet(true);
  nav->SetDataSet(table);
  delete table;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(AllBut({nbEdit})));
  // And a navigator may go first.
  auto* other = MakeTable(nullptr, "");
  nav->SetDataSet(other);
  delete nav;
  nav = nullptr;
  other->Next();
  delete other;
}

TEST_F(FollowDataSet, TheDesignerPlacesNewNavigatorsFollowing) {
  auto* root = new TForm(nullptr);
  root->SetDesigning(true);
  auto* placed = new TQNavigator(root);
  EXPECT_TRUE(placed->FollowDataSet());
  // A file keeps its own value, in the designer as in a program: the default is False.
  placed->SetName("Placed");
  placed->SetParent(root);
  const String text = WriteComponentToText(root);
  EXPECT_NE(text.find("FollowDataSet = True"), String::npos);
  ReadComponentFromText(
      "object Form2: TForm\n  object Old: TQNavigator\n  end\nend\n", root);
  auto* old = dynamic_cast<TQNavigator*>(root->FindComponent("Old"));
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->FollowDataSet());
  EXPECT_FALSE((new TQNavigator(form))->FollowDataSet());
  delete root;
}

}  // namespace
}  // namespace navtest
