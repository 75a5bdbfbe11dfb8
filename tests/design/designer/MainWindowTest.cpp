// The main window follows the work: the caption marks unsaved changes, the status line
// tells the current action, and a loaded package's page comes to the front.
#include "DesignerFixture.h"
#include "apps/designer/MainWindow.h"
#include "vcl/controls/StdCtrls.h"

namespace designtest {
namespace {

// Shows the main window over the designer and checks that its caption, status line and palette
// page keep up. Tests act on the form or the designer object and then read the window, never
// telling it to update.
class MainWindowTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    main = new designer::TMainWindow(Application, *d);
    main->Show();
    drv.Process();
  }
  void TearDown() override {
    // The inspector window is reached through main, so it goes first. Both go before the base
    // class ends the designer they were given.
    delete main->InspectorWindow();
    delete main;
    DesignerTest::TearDown();
  }
  String Status() const { return main->StatusLine()->Caption(); }
  designer::TMainWindow* main = nullptr;
};

TEST_F(MainWindowTest, TheCaptionMarksUnsavedChanges) {
  // The caption names the current document, so the fixture's form is made current first.
  d->SetCurrent(surface);
  EXPECT_EQ(main->Caption(), "Ombrix Designer - Form1");
  Placed<TButton>(40, 50);
  EXPECT_EQ(main->Caption(), "Ombrix Designer - Form1 *");
  d->SaveDocument(*surface, String(OMBRIX_BINARY_DIR) + "/main-window-test.dfm");
  EXPECT_EQ(main->Caption(), "Ombrix Designer - Form1");
  drv.KeyPress('Z', {ssCtrl});
  // Saving moved the unchanged point to this state, so undoing past it marks the document as
  // changed, and redoing clears the mark.
  EXPECT_EQ(main->Caption(), "Ombrix Designer - Form1 *");
  drv.KeyPress('Y', {ssCtrl});
  EXPECT_EQ(main->Caption(), "Ombrix Designer - Form1");  // as saved
  d->CloseDocument(*surface);
  EXPECT_EQ(main->Caption(), "Ombrix Designer");
}

TEST_F(MainWindowTest, TheStatusLineFollowsTheCurrentAction) {
  Placed<TButton>(40, 50);
  EXPECT_EQ(Status(), "Placed Button1: TButton");
  drv.Drag(50, 60, 80, 80, form);
  // Position and size come after the move: 40 + 30 and 50 + 20.
  EXPECT_EQ(Status(), "Button1: 70, 70, 75 x 25");
  drv.KeyPress(VK_RIGHT, {ssShift});
  EXPECT_EQ(Status(), "Button1: 70, 70, 76 x 25");
  d->Inspector().SetValue(Row("Caption"), "OK");
  EXPECT_EQ(Status(), "Set Button1.Caption");
  drv.KeyPress('C', {ssCtrl});
  EXPECT_EQ(Status(), "Copied 1 component(s)");
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(Status(), "Deleted Button1");
  drv.KeyPress('Z', {ssCtrl});
  EXPECT_EQ(Status(), "Undone");
  // A spot on the bare form, away from the button, selects the form itself.
  drv.Click(400, 10, mbLeft, {}, form);
  EXPECT_EQ(Status(), "Form1 selected");
}

TEST_F(MainWindowTest, ALoadedPackagesPageComesToTheFront) {
  main->ShowPage("Standard");
  ASSERT_EQ(main->CurrentPage(), "Standard");
  // Called directly, in place of loading a package, to name the page to show.
  d->OnPackagePage("Data Access");
  EXPECT_EQ(main->CurrentPage(), "Data Access");
  EXPECT_TRUE(main->PageButton("Data Access")->Down());
}

}  // namespace
}  // namespace designtest
