// Collections in form files: `Name = < item ... end >` read into the items of a collection
// property and written back, errors at the item's line, nothing left of a failed read.
#include <gtest/gtest.h>

#include "vcl/controls/ComCtrls.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

using namespace vcl;

namespace {

class Collections : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFormsUnit();
    RegisterComCtrlsUnit();
  }
  backend::TestDriver drv;
};

TEST_F(Collections, ItemsReadInOrderAndChangedInPlace) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  const String text =
      "object Form1: TForm\n"
      "  object Bar: TStatusBar\n"
      "    Panels = <\n"
      "      item\n"
      "        Text = 'one'\n"
      "      end\n"
      "      item\n"
      "        Width = 10\n"
      "      end>\n"
      "  end\n"
      "end\n";
  ReadComponentFromText(text, f.get(), "panels.dfm");
  auto* bar = dynamic_cast<TStatusBar*>(f->FindComponent("Bar"));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "one");
  EXPECT_EQ(bar->Panels()->Items(1)->Width(), 10);
  EXPECT_EQ(bar->Panels()->Items(1)->Index(), 1);
  EXPECT_EQ(bar->Panels()->Items(1)->GetNamePath(), "Bar.Panels[1]");
  // Moved, assigned, deleted: the collection tells its owner each time.
  int updates = 0;
  bar->Panels()->OnUpdate = [&](TCollectionItem*) { ++updates; };
  bar->Panels()->Items(1)->SetIndex(0);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 10);
  TStatusPanels copy(nullptr);
  copy.Assign(bar->Panels());
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1)->Text(), "one");
  bar->Panels()->Delete(0);
  EXPECT_EQ(bar->Panels()->Count(), 1);
  EXPECT_EQ(updates, 2);
}

TEST_F(Collections, AFaultInAnItemNamesItsLine) {
  struct Case {
    const char* Body;
    int Line;
    const char* Reason;
  };
  for (const Case& c :
       {Case{"    Panels = <\n      item\n        Txet = 'x'\n      end>\n", 5,
             "Error reading Bar.Panels: Property Txet does not exist"},
        Case{"    Panels = <\n      item\n        Width = 'wide'\n      end>\n", 5,
             "Error reading Bar.Panels: Invalid property value"},
        Case{"    Panels = 'none'\n", 3, "Error reading Bar.Panels: Invalid property value"}}) {
    SCOPED_TRACE(c.Reason);
    std::unique_ptr<TForm> f(new TForm(nullptr));
    const String text = String("object Form1: TForm\n  object Bar: TStatusBar\n") + c.Body +
                        "  end\nend\n";
    try {
      ReadComponentFromText(text, f.get(), "bad.dfm");
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.Line) << e.Message();
      EXPECT_NE(e.Reason().find(c.Reason), String::npos) << e.Reason();
    }
    EXPECT_EQ(f->ComponentCount(), 0);
  }
}

}  // namespace
