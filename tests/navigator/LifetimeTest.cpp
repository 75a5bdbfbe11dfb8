// Data sets and image lists destroyed before the navigator, on its own form and on data
// modules, and links that change: the navigator never keeps or uses a destroyed component
// (run under AddressSanitizer to see it).
#include "NavFixture.h"
#include "vcl/graphics/ImgList.h"

namespace navtest {
namespace {

class LifetimeTest : public NavTest {
 protected:
  TDataModule* MakeModule(const std::string& name) {
    auto* dm = new TDataModule(Application);
    dm->SetName(name);
    return dm;
  }
  TImageList* MakeGlyphs(TComponent* owner) {
    auto* list = new TImageList(owner);
    EXPECT_TRUE(list->LoadFromFile(OMBRIX_SOURCE_DIR "/resources/navigator-glyphs.png"));
    return list;
  }
  // Every button clicked, through the mouse: nothing may reach a destroyed data set.
  void ClickAll() {
    for (int k = 0; k < QNavButtonCount; ++k) drv.Click(Btn(static_cast<TQNavBtn>(k)));
  }
};

TEST_F(LifetimeTest, DataSetOfTheSameFormDestroyedFirst) {
  auto* table = MakeTable(form);
  nav->SetDataSet(table);
  ASSERT_NE(EnabledButtons(nav), AllBut({nbEdit}));
  delete table;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  EXPECT_EQ(EnabledButtons(nav), AllBut({nbEdit}));
  ClickAll();
}

TEST_F(LifetimeTest, DataModuleDestroyedFirst) {
  TDataModule* dm = MakeModule("DataModule1");
  nav->SetDataSet(MakeTable(dm));
  delete dm;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  EXPECT_EQ(EnabledButtons(nav), AllBut({nbEdit}));
  ClickAll();
}

TEST_F(LifetimeTest, DataSetWithoutOwnerDestroyedFirst) {
  auto* table = MakeTable(nullptr, "");
  nav->SetDataSet(table);
  delete table;
  EXPECT_EQ(nav->GetDataSet(), nullptr);
  ClickAll();
}

TEST_F(LifetimeTest, ImageListOfTheSameFormDestroyedFirst) {
  TImageList* list = MakeGlyphs(form);
  nav->SetImageList(list);
  ASSERT_FALSE(Btn(nbFirst)->Glyph()->Empty());
  delete list;
  EXPECT_EQ(nav->Glyphs(), nullptr);
  for (int k = 0; k < QNavButtonCount; ++k)
    EXPECT_TRUE(Btn(static_cast<TQNavBtn>(k))->Glyph()->Empty());
  drv.Process();  // repaint the rebuilt buttons
}

TEST_F(LifetimeTest, ImageListOnADataModuleDestroyedFirst) {
  TDataModule* dm = MakeModule("Pictures");
  nav->SetImageList(MakeGlyphs(dm));
  delete dm;
  EXPECT_EQ(nav->Glyphs(), nullptr);
  EXPECT_TRUE(Btn(nbNext)->Glyph()->Empty());
  drv.Process();
}

// A click handler that rebuilds the buttons (new glyphs, or the image list destroyed) frees
// the button whose click is running; it goes once the click is over.
TEST_F(LifetimeTest, ButtonsRebuiltFromTheirOwnClick) {
  TImageList* list = MakeGlyphs(form);
  nav->OnClick = TQNavBtnClick::FromFunction([&](TObject*, TQNavBtn b) {
    if (b == nbUser1) nav->SetImageList(list);
    if (b == nbUser2) {
      delete list;
      list = nullptr;
    }
  });
  drv.Click(Btn(nbUser1));
  EXPECT_EQ(nav->Glyphs(), list);
  EXPECT_FALSE(Btn(nbUser1)->Glyph()->Empty());
  drv.Click(Btn(nbUser2));
  EXPECT_EQ(nav->Glyphs(), nullptr);
  drv.Process();
  EXPECT_EQ(nav->ComponentCount(), QNavButtonCount);
  LogEvents();
  drv.Click(Btn(nbUser1));
  EXPECT_EQ(log, (std::vector<std::string>{"before:nbUser1", "click:nbUser1"}));
}

TEST_F(LifetimeTest, ButtonsRebuiltFromARepeatedClick) {
  TImageList* list = MakeGlyphs(form);
  int clicks = 0;
  nav->OnClick = TQNavBtnClick::FromFunction([&](TObject*, TQNavBtn) {
    if (++clicks == 2) nav->SetImageList(list);
  });
  drv.MouseDown(Btn(nbNext), 5, 5);
  drv.AdvanceClock(1000);
  drv.MouseUp(Btn(nbNext), 5, 5);
  EXPECT_EQ(clicks, 2);  // the new button is not the one held
  drv.Process();
  EXPECT_EQ(nav->ComponentCount(), QNavButtonCount);
}

TEST_F(LifetimeTest, ChangedLinksDropTheOldRegistration) {
  TDataModule* dm1 = MakeModule("DataModule1");
  TDataModule* dm2 = MakeModule("DataModule2");
  auto* t1 = MakeTable(dm1);
  auto* t2 = MakeTable(dm2);
  TImageList* g1 = MakeGlyphs(dm1);
  TImageList* g2 = MakeGlyphs(dm2);
  nav->SetDataSet(t1);
  nav->SetImageList(g1);
  nav->SetDataSet(t2);
  nav->SetImageList(g2);
  delete dm1;  // no longer linked: nothing changes
  EXPECT_EQ(nav->GetDataSet(), t2);
  EXPECT_EQ(nav->Glyphs(), g2);
  // The navigator goes first; the module's components must not tell it of their end.
  delete form;
  form = nullptr;
  nav = nullptr;
  delete dm2;
}

TEST_F(LifetimeTest, NavigatorDestroyedBeforeItsModule) {
  TDataModule* dm = MakeModule("DataModule1");
  nav->SetDataSet(MakeTable(dm));
  nav->SetImageList(MakeGlyphs(dm));
  delete nav;
  nav = nullptr;
  delete dm;
}

// The form goes with the navigator and its data set and image list, created in either order.
TEST_F(LifetimeTest, FormDestroyedWithEverything) {
  for (bool componentsFirst : {true, false}) {
    auto* f = new TForm(Application);
    f->Show();
    TSQLiteTable* table = componentsFirst ? MakeTable(f) : nullptr;
    TImageList* list = componentsFirst ? MakeGlyphs(f) : nullptr;
    auto* n = new TQNavigator(f);
    n->SetParent(f);
    if (!componentsFirst) {
      table = MakeTable(f);
      list = MakeGlyphs(f);
    }
    n->SetDataSet(table);
    n->SetImageList(list);
    drv.Process();
    delete f;
  }
}

// A navigator whose parent is another form than its owner: the parent frees it first.
TEST_F(LifetimeTest, ParentWindowFreesTheNavigatorBeforeTheDataSetsOwner) {
  auto* host = new TForm(Application);
  host->Show();
  auto* n = new TQNavigator(form);
  n->SetParent(host);
  TDataModule* dm = MakeModule("DataModule1");
  n->SetDataSet(MakeTable(dm));
  drv.Process();
  delete host;
  EXPECT_EQ(form->FindComponent(""), nullptr);
  delete dm;
}

}  // namespace
}  // namespace navtest
