// Designing with the mouse and the keyboard: placing, selecting, moving and sizing, on
// controls that never react themselves.
#include "DesignerFixture.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

using designer::TComponentIcon;
using designer::TGrabHandle;
using ombrix::TQNavigator;

// Plays mouse and key input on a form under design and reads back what the surface made of it:
// bounds, parent and owner, selection, handles, icons and the document's text. The surface, the
// form and the input driver are shared through the fixture. Steps build on each other: a component
// that was just placed is selected, so the next key press or handle drag acts on it. The last
// tests open further documents, to check what showing a form leaves alone and what a data module
// accepts.
TEST_F(DesignerTest, AClickPlacesTheToolsComponentThereAndSelectsIt) {
  int toolUsed = 0;
  surface->OnToolUsed = [&] { ++toolUsed; };
  auto* button = Placed<TButton>(40, 50);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Name(), "Button1");
  EXPECT_EQ(button->Caption(), "Button1");
  EXPECT_EQ(button->Owner(), form);
  EXPECT_EQ(button->Parent(), form);
  // The click sets the top left corner; the size is the button's default.
  EXPECT_EQ(button->BoundsRect(), Bounds(40, 50, 75, 25));
  EXPECT_TRUE(button->ComponentState().Contains(csDesigning));
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{button}));
  EXPECT_EQ(surface->Handles().size(), 8u);
  // One placement uses the tool up: none is chosen afterwards, and OnToolUsed has fired once.
  EXPECT_EQ(surface->Tool(), nullptr);
  EXPECT_EQ(toolUsed, 1);
  EXPECT_TRUE(surface->Document().Modified());
  // The next one gets the next name.
  EXPECT_EQ(Placed<TButton>(40, 100)->Name(), "Button2");
}

TEST_F(DesignerTest, DraggingWithAToolGivesTheSize) {
  // The drag runs backwards, from (110, 80) to (10, 10), so the corners have to be put in order
  // before they become bounds.
  auto* panel = dynamic_cast<TPanel*>(DragPlace(ClassInfoOf<TPanel>(), 110, 80, 10, 10));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->BoundsRect(), Rect(10, 10, 110, 80));
}

TEST_F(DesignerTest, AControlPlacedOnAContainerGoesIntoIt) {
  auto* panel = dynamic_cast<TPanel*>(DragPlace(ClassInfoOf<TPanel>(), 20, 20, 220, 160));
  auto* nav = Placed<TQNavigator>(30, 40);
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->Parent(), panel);
  // Only the parent changes with the container; the form owns the components at every depth.
  EXPECT_EQ(nav->Owner(), form);
  // Positions count from the parent's corner: the click at (30, 40) less the panel's (20, 20)
  // gives (10, 20).
  EXPECT_EQ(nav->Left(), 10);
  EXPECT_EQ(nav->Top(), 20);
  // A button takes no controls: what is dropped on it goes to its container.
  auto* button = Placed<TButton>(100, 120);
  // The button starts at (100, 120), so this click lands on it and not on the bare panel.
  auto* label = Placed<TLabel>(105, 125);
  EXPECT_EQ(button->Parent(), panel);
  EXPECT_EQ(label->Parent(), panel);
}

TEST_F(DesignerTest, DesignedControlsDoNotReactToTheMouseOrKeys) {
  auto* button = Placed<TButton>(40, 50);
  int clicks = 0;
  button->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  auto* edit = Placed<TEdit>(40, 120);
  drv.Click(button);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{button}));
  drv.Click(edit);
  drv.TypeText("abc");
  // This is the text the new edit started with; the typed letters did not reach it.
  EXPECT_EQ(edit->Text(), "Edit1");
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{edit}));
}

TEST_F(DesignerTest, AClickOnAPartOfAComponentSelectsTheComponent) {
  auto* nav = Placed<TQNavigator>(20, 20);
  ASSERT_GT(nav->ControlCount(), 0);
  // Placing has selected the navigator already, so without this the click would prove nothing.
  surface->ClearSelection();
  TControl* firstButton = nav->Controls(0);
  drv.Click(firstButton);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{nav}));
  EXPECT_EQ(nav->GetDataSet(), nullptr);
}

TEST_F(DesignerTest, DraggingMovesTheSelection) {
  auto* button = Placed<TButton>(40, 50);
  // Placing marked the document as modified. Cleared here, the flag can only come from the drag.
  surface->Document().SetModified(false);
  // From (50, 60) to (80, 80) is 30 right and 20 down, which takes the button from (40, 50) to
  // (70, 70).
  drv.Drag(50, 60, 80, 80, form);
  EXPECT_EQ(button->Left(), 70);
  EXPECT_EQ(button->Top(), 70);
  EXPECT_TRUE(surface->Document().Modified());
  // The handles follow.
  EXPECT_EQ(surface->Handles()[0]->Left(), 70 - TGrabHandle::Size / 2);
}

TEST_F(DesignerTest, DraggingAHandleSizes) {
  auto* button = Placed<TButton>(40, 50);
  TGrabHandle* bottomRight = surface->Handles()[4];
  ASSERT_EQ(bottomRight->Position(), 4);
  // The 3 pixels aim inside the handle. The drag adds 20 to the width and 10 to the height: 75 by
  // 25 becomes 95 by 35.
  drv.Drag(bottomRight->Left() + 3, bottomRight->Top() + 3, bottomRight->Left() + 23,
           bottomRight->Top() + 13, form);
  EXPECT_EQ(button->BoundsRect(), Bounds(40, 50, 95, 35));
  TGrabHandle* topLeft = surface->Handles()[0];
  // The opposite corner stays at (135, 85) while the top left one moves by 10 and 5, from (40, 50)
  // to (50, 55).
  drv.Drag(topLeft->Left() + 3, topLeft->Top() + 3, topLeft->Left() + 13, topLeft->Top() + 8, form);
  EXPECT_EQ(button->BoundsRect(), Rect(50, 55, 135, 85));
}

TEST_F(DesignerTest, ShiftClickSelectsSeveralAndTheInspectorShowsWhatTheyShare) {
  auto* a = Placed<TButton>(40, 50);
  auto* b = Placed<TButton>(40, 100);
  drv.Click(a);
  drv.Click(b, 5, 5, mbLeft, {ssShift});
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{a, b}));
  // Grey corner handles: no sizing of several at once.
  EXPECT_EQ(surface->Handles().size(), 8u);
  // A name belongs to one component, so the row is missing for two; Caption appears once for both.
  const auto names = RowNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Name"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Caption"), 1);
  d->Inspector().SetValue(Row("Caption"), "Same");
  EXPECT_EQ(a->Caption(), "Same");
  EXPECT_EQ(b->Caption(), "Same");
  // Shift-clicking a selected one takes it out again.
  drv.Click(a, 5, 5, mbLeft, {ssShift});
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{b}));
}

TEST_F(DesignerTest, ABandOnTheFormSelectsWhatItTouches) {
  auto* a = Placed<TButton>(40, 50);
  auto* b = Placed<TButton>(40, 100);
  Placed<TButton>(300, 250);
  // The band ends at x 60 and y 110, inside both buttons, so touching is enough and enclosing is
  // not needed. The third button lies outside.
  drv.Drag(20, 40, 60, 110, form);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{a, b}));
  // A plain click on the form selects the form.
  drv.Click(400, 10, mbLeft, {}, form);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{form}));
  EXPECT_TRUE(surface->Handles().empty());
}

TEST_F(DesignerTest, KeysMoveSizeAndDelete) {
  auto* button = Placed<TButton>(40, 50);
  // Ctrl moves by one pixel, on the grid too; a plain arrow goes to the next grid line.
  surface->SetSnapToGrid(true);
  drv.KeyPress(VK_RIGHT, {ssCtrl});
  drv.KeyPress(VK_DOWN, {ssCtrl});
  EXPECT_EQ(button->Left(), 41);
  EXPECT_EQ(button->Top(), 51);
  // Grid lines are 8 pixels apart here: 41 goes to 48 and 51 to 56, not on by a full step to 49
  // and 59.
  drv.KeyPress(VK_RIGHT);
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(button->Left(), 48);
  EXPECT_EQ(button->Top(), 56);
  // From a position on a grid line the arrow takes a whole step: 48 to 40 and 56 to 48.
  drv.KeyPress(VK_LEFT);
  drv.KeyPress(VK_UP);
  EXPECT_EQ(button->Left(), 40);
  EXPECT_EQ(button->Top(), 48);
  surface->SetSnapToGrid(false);
  drv.KeyPress(VK_RIGHT);
  drv.KeyPress(VK_DOWN);
  EXPECT_EQ(button->Left(), 41);
  EXPECT_EQ(button->Top(), 49);
  // Shift changes the size and leaves the position: 75 by 25 becomes 76 by 26.
  drv.KeyPress(VK_RIGHT, {ssShift});
  drv.KeyPress(VK_DOWN, {ssShift});
  EXPECT_EQ(button->Width(), 76);
  EXPECT_EQ(button->Height(), 26);
  // With the selected button gone, the selection falls back to the form, which shows no handles.
  drv.KeyPress(VK_DELETE);
  EXPECT_EQ(form->FindComponent("Button1"), nullptr);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{form}));
  EXPECT_TRUE(surface->Handles().empty());
}

TEST_F(DesignerTest, DeletingAContainerDeletesWhatItHolds) {
  DragPlace(ClassInfoOf<TPanel>(), 20, 20, 220, 160);
  auto* inner = Placed<TButton>(40, 40);
  drv.Click(10, 200, mbLeft, {}, form);
  // The panel and the button inside it are both selected. Deleting the panel takes the button
  // along, so the deletion must cope with a selected component that is already gone.
  surface->SelectMany({form->FindComponent("Panel1"), inner});
  surface->DeleteSelection();
  EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(DesignerTest, ComponentsWithoutAWindowGetAnIconAtTheirPosition) {
  auto* table = dynamic_cast<TSQLiteTable*>(ClickPlace(ClassInfoOf<TSQLiteTable>(), 200, 20));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(surface->Icons().size(), 1u);
  TComponentIcon* icon = surface->Icons()[0];
  EXPECT_EQ(icon->Component(), table);
  EXPECT_EQ(icon->BoundsRect(), Bounds(200, 20, TComponentIcon::Size, TComponentIcon::Size));
  // Four grey handles: it can be moved but not sized.
  EXPECT_EQ(surface->Handles().size(), 4u);
  surface->ClearSelection();
  drv.Click(icon);
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{table}));
  // The drag starts inside the icon and goes 40 right and 30 down, from (200, 20) to (240, 50).
  // The document stores that as the component's Left and Top.
  drv.Drag(210, 30, 250, 60, form);
  EXPECT_EQ(icon->BoundsRect(), Bounds(240, 50, TComponentIcon::Size, TComponentIcon::Size));
  const String text = surface->Document().Text();
  EXPECT_NE(text.find("object SQLiteTable1: TSQLiteTable\n    Left = 240\n    Top = 50"),
            String::npos)
      << text;
  // Deleting the component removes its icon.
  drv.KeyPress(VK_DELETE);
  EXPECT_TRUE(surface->Icons().empty());
}

TEST_F(DesignerTest, HandlesAndIconsAreNeitherStoredNorInTheTabOrder) {
  auto* e1 = Placed<TEdit>(10, 10);
  // The table goes in between the two edits, so its icon exists when the second edit gets its tab
  // order, which must still be 1.
  ClickPlace(ClassInfoOf<TSQLiteTable>(), 300, 10);
  auto* e2 = Placed<TEdit>(10, 50);
  // Selecting an edit brings up its handles, so they are there when the text is taken.
  drv.Click(e1);
  EXPECT_EQ(e1->TabOrder(), 0);
  EXPECT_EQ(e2->TabOrder(), 1);
  const String text = surface->Document().Text();
  EXPECT_EQ(text.find("TGrabHandle"), String::npos);
  EXPECT_EQ(text.find("TComponentIcon"), String::npos);
  EXPECT_NE(text.find("TabOrder = 0"), String::npos);
  EXPECT_NE(text.find("TabOrder = 1"), String::npos);
  EXPECT_EQ(text.find("TabOrder = 2"), String::npos);
}

TEST_F(DesignerTest, ShowingADesignedFormChangesNeitherItsActiveControlNorTheFocus) {
  TDesignSurface& orders = d->OpenDocument(String(OMBRIX_DESIGN_TEST_DATA) + "/orders.dfm");
  orders.Show();
  drv.Process();
  auto* shown = orders.Document().Form();
  EXPECT_EQ(shown->ActiveControl(), nullptr);
  EXPECT_EQ(orders.Document().Text().find("ActiveControl"), String::npos);
  // The focus is on the form's own window and not on one of its controls.
  EXPECT_EQ(GetFocus(), shown->Handle());
  EXPECT_FALSE(orders.Document().Modified());
  d->CloseDocument(orders);

  // A file's own ActiveControl stays what it is.
  String text = ReadTestFile("orders.dfm");
  // The line goes before the first match. If the file had no such text, find would return npos and
  // insert would throw.
  text.insert(text.find("  Caption"), "  ActiveControl = Towns\n");
  auto doc = designer::TDesignDocument::FromText(text);
  TDesignSurface other(*doc, nullptr);
  other.Show();
  EXPECT_EQ(doc->Form()->ActiveControl(), doc->Root()->FindComponent("Towns"));
  EXPECT_NE(doc->Text().find("ActiveControl = Towns"), String::npos);
}

TEST_F(DesignerTest, TheDesignWindowStaysWhenAskedToClose) {
  drv.CloseRequest(form);
  EXPECT_TRUE(form->Visible());
}

TEST_F(DesignerTest, ADataModuleHoldsOnlyComponentsWithoutAWindow) {
  TDesignSurface& module = d->NewDocument(TRootKind::DataModule, "DataModule1");
  EXPECT_NE(module.Window(), nullptr);
  // The root is the data module itself, so the surface shows a separate window for it. The cast
  // gives both pointers the same type for the comparison.
  EXPECT_NE(static_cast<TComponent*>(module.Window()), module.Root());
  // A refused component must leave nothing behind in the module, hence the count of 0 after it.
  EXPECT_THROW(module.Place(ClassInfoOf<TButton>(), nullptr, {}), EComponentError);
  EXPECT_EQ(module.Root()->ComponentCount(), 0);
  // The empty rectangle gives only a position.
  TComponent* table = module.Place(ClassInfoOf<TSQLiteTable>(), nullptr, Rect(16, 16, 16, 16));
  EXPECT_EQ(table->Owner(), module.Root());
  ASSERT_EQ(module.Icons().size(), 1u);
  // The icon sits in the surface's window, while the component it stands for is owned by the
  // module.
  EXPECT_EQ(module.Icons()[0]->Parent(), module.Window());
  EXPECT_NE(module.Document().Text().find("object DataModule1: TDataModule1"), String::npos);
}

}  // namespace
}  // namespace designtest
