// The navigator in form files: the DataSetName entry for data sets on other roots,
// FindDataSet, the stored button set and the other properties, and no buttons written.
#include "NavFixture.h"
#include "vcl/graphics/ImgList.h"

namespace navtest {
namespace {

// Takes forms through their text form and back. Reading replaces the form and nav of the fixture,
// so pointers to them or to anything the old form owned are dead afterwards.
class StreamingTest : public NavTest {
 protected:
  // The application owns the module, so it and its tables outlive the form that RoundTrip deletes.
  TDataModule* MakeModule(const std::string& name) {
    auto* dm = new TDataModule(Application);
    dm->SetName(name);
    return dm;
  }
  // Writes the form, deletes it and reads the text into a new form; returns its navigator.
  TQNavigator* RoundTrip(std::string* text = nullptr) {
    // The text must be taken before the form goes, since deleting the form also frees the
    // navigator and the tables it owns.
    const String written = form->SaveToText();
    if (text) *text = written;
    delete form;
    form = nullptr;
    nav = nullptr;
    return ReadForm(written);
  }
  // Overwrites form without freeing it, so the caller must have deleted the old one. If the
  // navigator is not found, the test is marked failed and null is returned.
  TQNavigator* ReadForm(const String& text) {
    form = new TForm(Application);
    form->LoadFromText(text);
    form->Show();
    drv.Process();
    nav = dynamic_cast<TQNavigator*>(form->FindComponent("QNavigator1"));
    EXPECT_NE(nav, nullptr);
    return nav;
  }
  // A plain substring search. "DataSet = " does not match a "DataSetName = " entry, so the two can
  // be told apart.
  static bool Has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
  }
};

TEST_F(StreamingTest, DataSetOnTheSameFormIsCarriedByTheReference) {
  auto* table = MakeTable(form);
  nav->SetDataSet(table);
  std::string text;
  TQNavigator* read = RoundTrip(&text);
  EXPECT_TRUE(Has(text, "DataSet = Table1")) << text;
  EXPECT_FALSE(Has(text, "DataSetName")) << text;
  ASSERT_NE(read->GetDataSet(), nullptr);
  // The original table was deleted with its form, so the link is compared with the table found on
  // the new form, not with the old pointer.
  EXPECT_EQ(read->GetDataSet(), form->FindComponent("Table1"));
  // The table was read after the navigator and opens in its own Loaded, after the
  // navigator's: the buttons show it closed until the next refresh.
  EXPECT_EQ(EnabledButtons(read), (TQNavBtnSet{nbUser1, nbUser2}));
  // nbUser1 moves no record, so the click serves just to refresh the buttons.
  drv.Click(read->Buttons(nbUser1));
  EXPECT_EQ(EnabledButtons(read), AllBut({nbFirst, nbPrior, nbPost, nbCancel}));
}

TEST_F(StreamingTest, DataSetOnADataModuleIsStoredByNameAndFoundAgain) {
  // This leaves nav dangling until a new navigator is assigned below; it must not be used in
  // between.
  delete form;  // the data module comes first, as the application creates them
  TDataModule* dm = MakeModule("DataModule1");
  auto* table = MakeTable(dm);
  form = new TForm(Application);
  form->SetName("NavForm");
  nav = new TQNavigator(form);
  nav->SetName("QNavigator1");
  nav->SetParent(form);
  nav->SetDataSet(table);

  std::string text;
  TQNavigator* read = RoundTrip(&text);
  EXPECT_TRUE(Has(text, "DataSetName = 'Table1'")) << text;
  // The module was not deleted in the round trip, so the old table pointer is still valid and must
  // be the very one found again.
  EXPECT_EQ(read->GetDataSet(), table);
  EXPECT_EQ(EnabledButtons(read), AllBut({nbFirst, nbPrior, nbPost, nbCancel}));
  drv.Click(read->Buttons(nbLast));
  EXPECT_EQ(table->RecNo(), 5);
}

TEST_F(StreamingTest, DataModuleMissingWhenReadLeavesAPlainButtonBar) {
  TDataModule* dm = MakeModule("DataModule1");
  nav->SetDataSet(MakeTable(dm));
  const String text = form->SaveToText();
  // The form goes before the module, and both before reading, so the stored name has nothing to
  // match.
  delete form;
  delete dm;
  TQNavigator* read = ReadForm(text);
  EXPECT_EQ(read->GetDataSet(), nullptr);
  // Without a data set there is no state to follow, and nbEdit alone is disabled.
  EXPECT_EQ(EnabledButtons(read), AllBut({nbEdit}));
  // The handlers have to be attached after ReadForm, because they belong to the navigator it
  // created.
  LogEvents();
  drv.Click(read->Buttons(nbNext));
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbNext", "click:nbNext"}));

  // Whatever the reader still waits for, the navigator may go first.
  delete form;
  form = nullptr;
  TDataModule* late = MakeModule("DataModule1");
  MakeTable(late);
  // The name can be matched now, but the navigator that asked for it is deleted. Nothing is
  // checked afterwards: the test passes if resolving pending references does not touch the dead
  // object.
  GlobalFixupReferences();
}

// The component with the same name is an edit, not a data set, yet it is enough to keep the entry
// out of the file.
TEST_F(StreamingTest, ANamesakeOnTheOwnFormSuppressesTheName) {
  auto* namesake = new TEdit(form);
  namesake->SetName("Table1");
  TDataModule* dm = MakeModule("DataModule1");
  nav->SetDataSet(MakeTable(dm));
  EXPECT_FALSE(Has(form->SaveToText(), "DataSetName"));
}

TEST_F(StreamingTest, ANavigatorWithoutOwnerStoresTheName) {
  TDataModule* dm = MakeModule("DataModule1");
  auto* loose = new TQNavigator(nullptr);
  loose->SetName("Loose");
  EXPECT_FALSE(Has(WriteComponentToText(loose), "DataSetName"));
  loose->SetDataSet(MakeTable(dm));
  EXPECT_TRUE(Has(WriteComponentToText(loose), "DataSetName = 'Table1'"));
  // It has no owner to free it, so the test does.
  delete loose;
}

TEST_F(StreamingTest, AnEmptyOrUnknownNameGivesNoDataSet) {
  MakeTable(MakeModule("DataModule1"));
  // The inner quotes belong to the form text. The last name does exist, but it is the module's own
  // and no data set.
  for (const char* name : {"''", "'Nowhere'", "'DataModule1'"}) {
    const String text = std::string(
                            "object NavForm2: TForm\n  object QNavigator1: TQNavigator\n"
                            "    DataSetName = ") +
                        name + "\n  end\nend\n";
    auto* f = new TForm(Application);
    f->LoadFromText(text);
    auto* n = dynamic_cast<TQNavigator*>(f->FindComponent("QNavigator1"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetDataSet(), nullptr) << name;
    delete f;
  }
}

// ---- FindDataSet ----

TEST_F(StreamingTest, FindDataSetSearchesTheApplicationsFormsAndModulesInOrder) {
  TDataModule* dm1 = MakeModule("DataModule1");
  TDataModule* dm2 = MakeModule("DataModule2");
  auto* t1 = MakeTable(dm1);
  auto* t2 = MakeTable(dm2);
  EXPECT_EQ(FindDataSet("Table1"), t1);
  EXPECT_EQ(FindDataSet("table1"), t1);  // names compare without case
  EXPECT_EQ(FindDataSet(""), nullptr);
  EXPECT_EQ(FindDataSet("Table9"), nullptr);

  // A component of that name that is no data set does not end the search.
  delete t1;
  auto* timer = new TTimer(dm1);
  timer->SetName("Table1");
  EXPECT_EQ(FindDataSet("Table1"), t2);

  // A data set on a form is found as well.
  auto* t3 = MakeTable(form, "Table3");
  EXPECT_EQ(FindDataSet("Table3"), t3);
}

// Both modules may hold a Table1, since names need to be unique only within one owner. The module
// created first supplies the data set.
TEST_F(StreamingTest, TheFirstModuleWinsWhenReadByName) {
  TDataModule* dm1 = MakeModule("DataModule1");
  TDataModule* dm2 = MakeModule("DataModule2");
  auto* t1 = MakeTable(dm1);
  MakeTable(dm2);
  const String text =
      "object NavForm2: TForm\n  object QNavigator1: TQNavigator\n"
      "    DataSetName = 'Table1'\n  end\nend\n";
  auto* f = new TForm(Application);
  f->LoadFromText(text);
  auto* n = dynamic_cast<TQNavigator*>(f->FindComponent("QNavigator1"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetDataSet(), t1);
  delete f;
}

// Unlike the timer inside a module, a component the application itself owns under that name stops
// the search, although DataModule1 has a matching table.
TEST_F(StreamingTest, AnApplicationComponentOfTheNameEndsTheSearch) {
  MakeTable(MakeModule("DataModule1"));
  auto* namesake = new TForm(Application);
  namesake->SetName("Table1");
  EXPECT_EQ(FindDataSet("Table1"), nullptr);
}

// ---- Properties and buttons ----

class VisibleButtonsStreaming : public StreamingTest,
                                public ::testing::WithParamInterface<uint16_t> {};

TEST_P(VisibleButtonsStreaming, TheStoredSetComesBack) {
  const TQNavBtnSet set = TQNavBtnSet::FromBits(GetParam());
  nav->SetVisible(set);
  std::string text;
  TQNavigator* read = RoundTrip(&text);
  // The full set is the default and is not written. The empty set differs from it, so it must be
  // written or it would come back as full.
  EXPECT_EQ(Has(text, "VisibleButtons"), set != QNavAllButtons) << text;
  EXPECT_EQ(read->VisibleButtons(), set);
  for (int k = 0; k < QNavButtonCount; ++k)
    EXPECT_EQ(read->Buttons(static_cast<TQNavBtn>(k))->Visible(),
              set.Contains(static_cast<TQNavBtn>(k)));
}

// Bit k stands for button k: 0x0FFF is all twelve, 0x03FF the first ten, 0x0005 nbFirst and
// nbNext, and 0x0C00 the two user buttons.
INSTANTIATE_TEST_SUITE_P(Sets, VisibleButtonsStreaming,
                         ::testing::Values(uint16_t{0x0FFF}, uint16_t{0x03FF}, uint16_t{0x0005},
                                           uint16_t{0}, uint16_t{0x0C00}));

TEST_F(StreamingTest, OtherPropertiesRoundTripAndNoButtonIsWritten) {
  nav->ConfirmDelete = false;
  nav->SetFlat(true);
  nav->SetTabStop(true);
  nav->Hints()->Add("First record");
  nav->Hints()->Add("Prior record");
  auto* list = new TImageList(form);
  // The reference in the form text goes by name, so the list needs one to be found again.
  list->SetName("ImageList1");
  ASSERT_TRUE(list->LoadFromFile(OMBRIX_SOURCE_DIR "/resources/navigator-glyphs.png"));
  nav->SetImageList(list);
  nav->SetBounds(10, 10, 300, 30);

  std::string text;
  TQNavigator* read = RoundTrip(&text);
  EXPECT_FALSE(Has(text, "TQNavButton")) << text;
  // The navigator makes its own twelve buttons, so stored ones would come on top of them when
  // read.
  EXPECT_EQ(read->ComponentCount(), QNavButtonCount);
  EXPECT_FALSE(read->ConfirmDelete);
  EXPECT_TRUE(read->Flat());
  EXPECT_TRUE(read->TabStop());
  EXPECT_EQ(read->Width(), 300);
  EXPECT_EQ(read->Height(), 30);
  // 300 / 12 gives buttons 25 wide, laid out for the size that was read.
  EXPECT_EQ(read->Buttons(nbFirst)->BoundsRect(), Bounds(0, 0, 25, 30));
  EXPECT_EQ(read->Buttons(nbPrior)->Hint(), "Prior record");
  EXPECT_EQ(read->Glyphs(), form->FindComponent("ImageList1"));
  EXPECT_FALSE(read->Buttons(nbNext)->Glyph()->Empty());
  EXPECT_TRUE(read->Buttons(nbNext)->Flat());
}

}  // namespace
}  // namespace navtest
