// Clicks on the navigator's buttons: the action on a real SQLite data set, the events around
// it, the delete confirmation, failures, and which buttons are enabled in each situation.
#include <utility>

#include "NavFixture.h"

namespace navtest {
namespace {

// Works the navigator mostly through driver clicks and checks the table, the event log and the
// enabled buttons afterwards. The fixture links an open five-row SQLite table, standing on its
// first record, and then starts logging events. A parameterized table covers the enabled buttons
// per situation; single tests cover clicks, deletes and failures. Button states are recomputed at
// certain triggers, not when the table changes, so many tests use a stale button to tell whether a
// refresh ran.
class ActionsTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    table = MakeTable(form);
    nav->SetDataSet(table);
    LogEvents();
  }
  TSQLiteTable* table = nullptr;
};

// ---- The enable table ----

struct Situation {
  const char* name;
  // Starts from the fixture's state, record 1 of 5. The lambdas capture nothing, so they convert
  // to this plain function pointer.
  void (*setup)(TQNavigator* nav, TSQLiteTable* table, backend::TestDriver& drv);
  TQNavBtnSet want;
};

class EnableTable : public ActionsTest, public ::testing::WithParamInterface<Situation> {};

TEST_P(EnableTable, EnablesTheButtonsOfTheSituation) {
  GetParam().setup(nav, table, drv);
  EXPECT_EQ(SetText(EnabledButtons(nav)), SetText(GetParam().want));
}

// The move buttons depend on the cursor, so rows about other rules first click Next to reach
// record 2, where neither end of the table applies. The same set, all but Edit, is expected
// without a data set, while editing and while inserting.
INSTANTIATE_TEST_SUITE_P(
    Situations, EnableTable,
    ::testing::Values(
        Situation{
            "Disabled",
            [](TQNavigator* nav, TSQLiteTable*, backend::TestDriver&) { nav->SetEnabled(false); },
            {}},
        Situation{
            "NoDataSet",
            [](TQNavigator* nav, TSQLiteTable*, backend::TestDriver&) { nav->SetDataSet(nullptr); },
            AllBut({nbEdit})},
        Situation{"Closed",
                  [](TQNavigator* nav, TSQLiteTable* t, backend::TestDriver&) {
                    t->Close();
                    nav->ActiveChanged();
                  },
                  {nbUser1, nbUser2}},
        Situation{"Browsing",
                  [](TQNavigator* nav, TSQLiteTable*, backend::TestDriver& drv) {
                    drv.Click(nav->Buttons(nbNext));
                  },
                  AllBut({nbPost, nbCancel})},
        Situation{"AtBof",
                  [](TQNavigator*, TSQLiteTable*, backend::TestDriver&) {},
                  {nbNext, nbLast, nbDelete, nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        Situation{"AtEof",
                  [](TQNavigator* nav, TSQLiteTable*, backend::TestDriver& drv) {
                    drv.Click(nav->Buttons(nbLast));
                  },
                  {nbFirst, nbPrior, nbDelete, nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        Situation{"Empty",
                  [](TQNavigator* nav, TSQLiteTable* t, backend::TestDriver&) {
                    // The table is closed while its file is rebuilt without rows. Reopened, it is
                    // at both ends at once, which turns off the four moves and Delete.
                    t->Close();
                    MakeParts(t->DatabaseName(), 0);
                    t->Open();
                    nav->ActiveChanged();
                  },
                  {nbInsert, nbEdit, nbRefresh, nbUser1, nbUser2}},
        Situation{"Editing",
                  [](TQNavigator* nav, TSQLiteTable*, backend::TestDriver& drv) {
                    drv.Click(nav->Buttons(nbNext));
                    drv.Click(nav->Buttons(nbEdit));
                  },
                  AllBut({nbEdit})},
        Situation{"Inserting",
                  [](TQNavigator* nav, TSQLiteTable* t, backend::TestDriver& drv) {
                    drv.Click(nav->Buttons(nbNext));
                    drv.Click(nav->Buttons(nbInsert));
                    // The expected set is the same as for editing, so the state is checked here to
                    // prove that Insert took effect.
                    EXPECT_EQ(t->State(), dsInsert);
                  },
                  AllBut({nbEdit})},
        Situation{"ReadOnly",
                  [](TQNavigator* nav, TSQLiteTable* t, backend::TestDriver& drv) {
                    t->Close();
                    t->SetReadOnly(true);
                    t->Open();
                    // No ActiveChanged is needed: Next is still enabled from before the table was
                    // closed, and its click recomputes the buttons.
                    drv.Click(nav->Buttons(nbNext));
                  },
                  {nbFirst, nbPrior, nbNext, nbLast, nbUser1, nbUser2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refresh triggers ----

TEST_F(ActionsTest, ADataSetOpenedLaterShowsOnlyAtTheNextTrigger) {
  table->Close();
  nav->ActiveChanged();
  const TQNavBtnSet closed{nbUser1, nbUser2};
  ASSERT_EQ(EnabledButtons(nav), closed);
  table->Open();
  EXPECT_EQ(EnabledButtons(nav), closed);  // the navigator does not observe the data set
  const TQNavBtnSet open = AllBut({nbFirst, nbPrior, nbPost, nbCancel});

  drv.Click(Btn(nbUser1));  // a click refreshes
  EXPECT_EQ(EnabledButtons(nav), open);

  table->Close();
  nav->SetEnabled(false);  // switching Enabled off and on
  EXPECT_TRUE(EnabledButtons(nav).Empty());
  table->Open();
  nav->SetEnabled(true);
  EXPECT_EQ(EnabledButtons(nav), open);

  table->Close();
  auto* other = MakeTable(form, "Table2");  // assigning another data set
  nav->SetDataSet(other);
  EXPECT_EQ(EnabledButtons(nav), open);
  nav->SetDataSet(other);  // the same one: nothing happens
  other->Close();
  nav->SetDataSet(other);
  // Had the repeated assignment refreshed, the closed table would leave just the two user buttons
  // on.
  EXPECT_EQ(EnabledButtons(nav), open);
}

// ---- Clicks ----

TEST_F(ActionsTest, ClickRunsBeforeActionTheMoveTheRefreshAndOnClickInOrder) {
  table->AfterScroll = TDataSetNotifyEvent::FromFunction(
      [this](TDataSet* ds) { log.push_back("scroll to " + std::to_string(ds->RecNo())); });
  // Both navigator handlers replace the logging ones from SetUp, so that each entry also carries
  // the state at that moment: record 1 before the move, and First already on in the click.
  nav->OnBeforeAction = TQNavBtnClick::FromFunction([this](TObject*, TQNavBtn b) {
    log.push_back(std::string("before:") + kButtonNames[b] + " at " +
                  std::to_string(table->RecNo()));
  });
  nav->OnClick = TQNavBtnClick::FromFunction([this](TObject*, TQNavBtn b) {
    // The buttons are already up to date when OnClick runs.
    log.push_back(std::string("click:") + kButtonNames[b] + " first " +
                  (Btn(nbFirst)->Enabled() ? "on" : "off"));
  });
  ASSERT_FALSE(Btn(nbFirst)->Enabled());
  drv.Click(Btn(nbNext));
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbNext at 1", "scroll to 2",
                                           "click:nbNext first on"}));
}

// One continuous sequence, each step relying on the last: the moves visit records 5, 4, 1 and 2,
// the edit is dropped on record 2, and the row inserted next is the one refreshed later.
TEST_F(ActionsTest, EachButtonRunsItsAction) {
  drv.Click(Btn(nbLast));
  EXPECT_EQ(table->RecNo(), 5);
  drv.Click(Btn(nbPrior));
  EXPECT_EQ(table->RecNo(), 4);
  drv.Click(Btn(nbFirst));
  EXPECT_EQ(table->RecNo(), 1);
  drv.Click(Btn(nbNext));
  EXPECT_EQ(table->RecNo(), 2);
  drv.Click(Btn(nbEdit));
  EXPECT_EQ(table->State(), dsEdit);
  table->FieldByName("code")->SetAsString("edited");
  drv.Click(Btn(nbCancel));
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_EQ(table->FieldByName("code")->AsString(), "P2");

  drv.Click(Btn(nbInsert));
  EXPECT_EQ(table->State(), dsInsert);
  EXPECT_FALSE(Btn(nbEdit)->Enabled());
  EXPECT_TRUE(Btn(nbPost)->Enabled());
  EXPECT_TRUE(Btn(nbCancel)->Enabled());
  table->FieldByName("id")->SetAsInteger(100);
  table->FieldByName("code")->SetAsString("new");
  drv.Click(Btn(nbPost));
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_TRUE(Btn(nbEdit)->Enabled());
  EXPECT_FALSE(Btn(nbPost)->Enabled());
  EXPECT_FALSE(Btn(nbCancel)->Enabled());
  EXPECT_EQ(CountRows(dbFile), 6);

  // Refresh reads what another connection wrote.
  {
    auto conn = db::SQLiteDatabase::Open(dbFile);
    conn->Exec("UPDATE parts SET code = 'changed' WHERE id = 100");
  }
  // The table still stands on the row with id 100, so its own field shows whether the row was read
  // again.
  drv.Click(Btn(nbRefresh));
  EXPECT_EQ(table->FieldByName("code")->AsString(), "changed");

  log.clear();
  const int recNo = table->RecNo();
  drv.Click(Btn(nbUser1));
  drv.Click(Btn(nbUser2));
  EXPECT_EQ(table->RecNo(), recNo);
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbUser1", "click:nbUser1", "before:nbUser2",
                                           "click:nbUser2"}));
}

TEST_F(ActionsTest, WithoutDataSetOrClosedAClickRaisesOnlyTheEvents) {
  nav->SetDataSet(nullptr);
  // Next is enabled without a data set, so the mouse click does reach the navigator.
  drv.Click(Btn(nbNext));
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbNext", "click:nbNext"}));

  log.clear();
  nav->SetDataSet(table);
  table->Close();
  nav->BtnClick(nbUser2);  // a closed data set: no refresh either
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbUser2", "click:nbUser2"}));
  // These states date from SetDataSet, when the table was open at record 1. A refresh after Close
  // would have left just nbUser1 and nbUser2.
  EXPECT_EQ(EnabledButtons(nav), AllBut({nbFirst, nbPrior, nbPost, nbCancel}));
}

TEST_F(ActionsTest, InDesignModeTheActionRunsWithoutEvents) {
  // Design mode silences both events but not the rest of the click: the cursor goes to record 5
  // and the refresh turns Last off.
  nav->SetDesigning(true);
  nav->BtnClick(nbLast);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(table->RecNo(), 5);
  EXPECT_FALSE(Btn(nbLast)->Enabled());
}

// ---- Deleting ----

class DeleteTest : public ActionsTest {
 protected:
  // Each delete starts on P2, which has a neighbour on either side, and the log is cleared of
  // Next's own events. The hook records the question and returns whatever answer holds at that
  // moment.
  void SetUp() override {
    ActionsTest::SetUp();
    drv.Click(Btn(nbNext));
    log.clear();
    SetDialogAnswerHook([this](const DialogInfo& d) {
      asked.push_back(d);
      return answer;
    });
  }
  int answer = mrOk;
  std::vector<DialogInfo> asked;
};

TEST_F(DeleteTest, ConfirmedDeletes) {
  drv.Click(Btn(nbDelete));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, "Ok to delete this record?");
  EXPECT_EQ(asked[0].DlgType, mtConfirmation);
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{mbOK, mbCancel}));
  EXPECT_EQ(asked[0].HelpCtx, 0);
  // One of five rows is gone, and the cursor lands on the row that followed it.
  EXPECT_EQ(CountRows(dbFile), 4);
  EXPECT_EQ(table->FieldByName("code")->AsString(), "P3");
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbDelete", "click:nbDelete"}));
}

TEST_F(DeleteTest, DeclinedKeepsTheRecordAndStillRefreshesAndClicks) {
  answer = mrCancel;
  Btn(nbFirst)->SetEnabled(false);  // stale; the refresh after the click corrects it
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(CountRows(dbFile), 5);
  EXPECT_EQ(table->FieldByName("code")->AsString(), "P2");
  EXPECT_TRUE(Btn(nbFirst)->Enabled());
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbDelete", "click:nbDelete"}));
}

TEST_F(DeleteTest, AnyAnswerButCancelDeletes) {
  // The question offers OK and Cancel, so mrNo is neither. The row still goes, which shows that
  // the delete does not depend on getting mrOk.
  answer = mrNo;
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(CountRows(dbFile), 4);
}

TEST_F(DeleteTest, UnconfirmedDeletesWithoutAsking) {
  nav->ConfirmDelete = false;
  drv.Click(Btn(nbDelete));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(CountRows(dbFile), 4);
}

TEST_F(DeleteTest, TheDriversMessageBoxAnswersReachTheConfirmationToo) {
  // Without the hook from SetUp, the driver's queued answers are used, in order: cancel keeps five
  // rows, then OK leaves four.
  SetDialogAnswerHook(nullptr);
  drv.AnswerMessageBoxes({IDCANCEL, IDOK});
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(CountRows(dbFile), 5);
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(CountRows(dbFile), 4);
}

TEST_F(DeleteTest, DataSetDestroyedWhileTheQuestionIsOpenIsNotTouched) {
  // The table dies inside the navigator's own click, between the question and the delete. Even
  // with OK as the answer, the navigator must look at its data set again after the dialog; a
  // pointer taken before it would dangle.
  SetDialogAnswerHook([this](const DialogInfo&) {
    delete table;
    table = nullptr;
    return mrOk;
  });
  drv.Click(Btn(nbDelete));
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  EXPECT_EQ(CountRows(dbFile), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbDelete", "click:nbDelete"}));
}

TEST_F(DeleteTest, NavigatorFreedWhileTheQuestionIsOpenDeletesNothing) {
  SetDialogAnswerHook([this](const DialogInfo&) {
    delete nav;
    nav = nullptr;
    return mrOk;
  });
  drv.Click(Btn(nbDelete));
  drv.Process();
  EXPECT_EQ(CountRows(dbFile), 5);
  EXPECT_EQ(table->FieldByName("code")->AsString(), "P2");
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbDelete"}));
}

// ---- Failures ----

TEST_F(ActionsTest, FailedPostLeavesTheButtonsAndSkipsOnClick) {
  // Record 2 matters: on record 1 First is off even after a refresh, and the check on it below
  // would prove nothing.
  drv.Click(Btn(nbNext));
  drv.Click(Btn(nbEdit));
  table->FieldByName("qty")->SetAsInteger(-1);  // violates CHECK (qty >= 0)
  log.clear();
  Btn(nbFirst)->SetEnabled(false);  // a refresh would enable it again
  EXPECT_THROW(drv.Click(Btn(nbPost)), EDatabaseError);
  EXPECT_EQ(table->State(), dsEdit);
  EXPECT_FALSE(Btn(nbFirst)->Enabled());
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbPost"}));
  // The edit is still there to be put right.
  table->FieldByName("qty")->SetAsInteger(1);
  drv.Click(Btn(nbPost));
  EXPECT_EQ(table->State(), dsBrowse);
  EXPECT_TRUE(Btn(nbFirst)->Enabled());
}

TEST_F(ActionsTest, FailingBeforeActionPreventsTheAction) {
  nav->OnBeforeAction =
      TQNavBtnClick::FromFunction([](TObject*, TQNavBtn) { throw Exception("not now"); });
  EXPECT_THROW(drv.Click(Btn(nbLast)), Exception);
  EXPECT_EQ(table->RecNo(), 1);
  // The throwing handler replaced the one that logs the before event, so the empty log shows that
  // OnClick did not run.
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionsTest, NavigatorFreedByOnBeforeActionTakesNoAction) {
  nav->OnBeforeAction = TQNavBtnClick::FromFunction([this](TObject*, TQNavBtn) {
    // The handler goes with the navigator: nothing of it is touched after the delete.
    delete std::exchange(nav, nullptr);
  });
  drv.Click(Btn(nbLast));
  drv.Process();
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionsTest, DisablingDisablesEveryButtonAndEnablingReappliesTheRules) {
  nav->SetEnabled(false);
  EXPECT_TRUE(EnabledButtons(nav).Empty());
  drv.Click(Btn(nbNext));  // disabled buttons do not click
  EXPECT_TRUE(log.empty());
  // The table moves while the navigator is off, so the set for record 5 expected below can come
  // only from reading the table again on enabling.
  table->Last();
  nav->SetEnabled(true);
  EXPECT_EQ(EnabledButtons(nav), AllBut({nbNext, nbLast, nbPost, nbCancel}));
}

}  // namespace
}  // namespace navtest
