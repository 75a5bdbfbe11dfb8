// What a form designer's user does all day: undo and redo, the clipboard, the grid and
// the alignment commands.
#include "DesignerFixture.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "vcl/backend/Backend.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"

namespace designtest {
namespace {

using ombrix::TNQolumnComboBox;
using ombrix::TQNavigator;

// Reads the clipboard from the backend, the same one that the copy keys write to and Paste reads
// from, so a test can inspect copied text or plant its own.
String Clipboard() {
  return backend::Current().GetClipboardText();
}

TEST_F(DesignerTest, EveryKindOfChangeIsUndoneAndRedoneInTurn) {
  // Makes the present state the start of the history. Otherwise the undo loop below would not end
  // exactly at the empty form.
  surface->Document().Rebase();  // the fixture moved the window
  const String empty = surface->Document().Text();
  Placed<TButton>(40, 50);
  const String placed = surface->Document().Text();
  // The grab point lies inside the button at 40, 50, so the drag moves it by 30 and 20.
  drv.Drag(50, 60, 80, 80, form);  // moved to 70, 70
  const String moved = surface->Document().Text();
  drv.KeyPress(VK_RIGHT, {ssShift});  // sized
  const String sized = surface->Document().Text();
  d->Inspector().SetValue(Row("Caption"), "OK");
  const String captioned = surface->Document().Text();
  drv.KeyPress(VK_DELETE);
  const String deleted = surface->Document().Text();
  const std::vector<String> states{empty, placed, moved, sized, captioned, deleted};
  // Each step must change the text, or a skipped undo step could go unnoticed in the loops below.
  for (size_t i = 1; i < states.size(); ++i) ASSERT_NE(states[i], states[i - 1]) << i;

  // Six states mean five changes: i runs from 5 to 1 and the last undo lands on states[0].
  for (size_t i = states.size() - 1; i > 0; --i) {
    drv.KeyPress('Z', {ssCtrl});
    EXPECT_EQ(surface->Document().Text(), states[i - 1]) << "undo to " << i - 1;
  }
  EXPECT_FALSE(surface->Document().CanUndo());
  // Undo at the start of the history reports false instead of raising; Redo does the same at the
  // end.
  EXPECT_FALSE(surface->Undo());
  EXPECT_FALSE(surface->Document().Modified());  // back where it started
  for (size_t i = 1; i < states.size(); ++i) {
    drv.KeyPress('Y', {ssCtrl});
    EXPECT_EQ(surface->Document().Text(), states[i]) << "redo to " << i;
  }
  EXPECT_FALSE(surface->Redo());
  drv.KeyPress('Z', {ssCtrl});
  // One step back from the end is still not the starting state, so the document counts as changed.
  EXPECT_TRUE(surface->Document().Modified());
}

TEST_F(DesignerTest, UndoKeepsTheSelectionTheInspectorAndTheDesignWindowWorking) {
  // Good only until the undo below, which builds the components again from text. After that the
  // button has to be looked up by name.
  auto* button = Placed<TButton>(40, 50);
  d->Inspector().SetValue(Row("Caption"), "First");
  // Moves the button from 40 to 80; the undo takes back this move and leaves the caption set
  // before it.
  drv.Drag(50, 60, 90, 60, form);
  drv.KeyPress('Z', {ssCtrl});
  // The button was read anew: the same name, selected, inspected, still designed.
  auto* again = dynamic_cast<TButton*>(form->FindComponent("Button1"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Left(), 40);
  EXPECT_EQ(again->Caption(), "First");
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{again}));
  EXPECT_EQ(d->Inspector().Rows()[static_cast<size_t>(Row("Caption"))].Value, "First");
  // A single selected control has eight grab handles; they must belong to the new button.
  EXPECT_EQ(surface->Handles().size(), 8u);
  (void)button;
  int clicks = 0;
  again->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
  drv.Click(again);
  // A click on a control under design selects it and does not run its OnClick.
  EXPECT_EQ(clicks, 0);
  drv.Drag(45, 55, 65, 55, form);
  EXPECT_EQ(again->Left(), 60);
  // A new change after an undo starts a new line: nothing to redo.
  EXPECT_FALSE(surface->Document().CanRedo());
}

TEST_F(DesignerTest, EventHandlersAndNonVisualComponentsSurviveUndo) {
  TDesignSurface& orders = d->OpenDocument(String(OMBRIX_DESIGN_TEST_DATA) + "/orders.dfm");
  const String original = orders.Document().Text();
  // The navigator links to Table2, so deleting the table also breaks that link, and the undo has
  // to restore both.
  orders.Select(orders.Root()->FindComponent("Table2"));
  orders.DeleteSelection();
  orders.Select(orders.Root()->FindComponent("Button1"));
  orders.DeleteSelection();
  EXPECT_TRUE(orders.Undo());
  EXPECT_TRUE(orders.Undo());
  // Undo runs in reverse order, first Button1 and then Table2, and equal text shows that order,
  // handlers and links came back too.
  EXPECT_EQ(orders.Document().Text(), original);
  auto* nav = dynamic_cast<TQNavigator*>(orders.Root()->FindComponent("Navigator1"));
  EXPECT_EQ(nav->GetDataSet(), orders.Root()->FindComponent("Table2"));
  // One icon for each non-visual component on the form.
  EXPECT_EQ(orders.Icons().size(), 3u);
}

TEST_F(DesignerTest, CopyPutsFormFileTextOnTheClipboardAndPasteReadsItIntoAnotherForm) {
  auto* combo = Placed<TNQolumnComboBox>(16, 16);
  combo->Columns()->ColDefs()->Add("100, C, 0");
  auto* table = dynamic_cast<TSQLiteTable*>(ClickPlace(ClassInfoOf<TSQLiteTable>(), 300, 20));
  auto* nav = Placed<TQNavigator>(16, 60);
  nav->SetDataSet(table);
  // Handler names are set through the document, since at design time there is no method to assign.
  surface->Document().SetHandlerName(nav, GetPropInfo(nav, "OnClick"), "NavClick");
  surface->SelectMany({combo, table, nav});
  drv.KeyPress('C', {ssCtrl});
  const String text = Clipboard();
  for (const char* part : {"object NQolumnComboBox1: TNQolumnComboBox", "'100, C, 0'",
                           "object SQLiteTable1: TSQLiteTable", "object QNavigator1: TQNavigator",
                           "DataSet = SQLiteTable1", "OnClick = NavClick"})
    EXPECT_NE(text.find(part), String::npos) << part << "\n" << text;

  // Into another form: the same names and places, the link and the handler kept.
  TDesignSurface& other = d->NewDocument(TRootKind::Form, "Form2");
  other.Show();
  other.Paste();
  TComponent* root = other.Root();
  auto* pastedNav = dynamic_cast<TQNavigator*>(root->FindComponent("QNavigator1"));
  ASSERT_NE(pastedNav, nullptr);
  // No shift here, unlike a paste into the form the copy came from, where the copy moves by 8.
  EXPECT_EQ(pastedNav->Left(), 16);
  // The link must lead to the table pasted into this form, not to the one in the first form.
  EXPECT_EQ(pastedNav->GetDataSet(), root->FindComponent("SQLiteTable1"));
  EXPECT_EQ(other.Document().HandlerName(pastedNav, "OnClick"), "NavClick");
  EXPECT_EQ(other.Selection().size(), 3u);
  // Three components were pasted, but the table alone is non-visual and gets an icon.
  EXPECT_EQ(other.Icons().size(), 1u);
  auto* pastedCombo = dynamic_cast<TNQolumnComboBox*>(root->FindComponent("NQolumnComboBox1"));
  ASSERT_NE(pastedCombo, nullptr);
  EXPECT_EQ(pastedCombo->Columns()->ColDefs()->Strings(0), "100, C, 0");
  // Undone as one change.
  EXPECT_TRUE(other.Undo());
  // All three pasted components go in one undo. The root pointer taken before is still good: undo
  // replaces the components on the root, not the root.
  EXPECT_EQ(root->ComponentCount(), 0);
}

TEST_F(DesignerTest, PastingIntoTheSameFormRenamesAndShiftsTheCopy) {
  auto* button = Placed<TButton>(40, 50);
  // Placing leaves the new button selected, so the copy key needs no selection first.
  drv.KeyPress('C', {ssCtrl});
  drv.KeyPress('V', {ssCtrl});
  auto* copy = dynamic_cast<TButton*>(form->FindComponent("Button2"));
  ASSERT_NE(copy, nullptr);
  // The copy is shifted by 8 both ways: 40, 50 becomes 48, 58, with the size unchanged.
  EXPECT_EQ(copy->BoundsRect(), Bounds(48, 58, 75, 25));
  EXPECT_EQ(copy->Caption(), "Button1");  // a copy's caption is what it was
  EXPECT_EQ(Selected(), (std::vector<TComponent*>{copy}));
  // Cut takes it away, paste brings it back.
  drv.KeyPress('X', {ssCtrl});
  EXPECT_EQ(form->FindComponent("Button2"), nullptr);
  drv.KeyPress('V', {ssCtrl});
  EXPECT_NE(form->FindComponent("Button2"), nullptr);
  (void)button;
}

TEST_F(DesignerTest, APastedCopyLinksToTheCopiesPastedWithIt) {
  auto* table = dynamic_cast<TSQLiteTable*>(ClickPlace(ClassInfoOf<TSQLiteTable>(), 300, 20));
  auto* nav = Placed<TQNavigator>(16, 60);
  nav->SetDataSet(table);
  auto* lone = Placed<TQNavigator>(16, 120);
  lone->SetDataSet(table);
  // Together: the copy of the navigator gets the copy of the table.
  surface->SelectMany({table, nav});
  surface->CopySelection();
  surface->Paste();
  // QNavigator1 and QNavigator2 are taken, so the next free name is QNavigator3; the copy of the
  // lone one later becomes QNavigator4.
  auto* navCopy = dynamic_cast<TQNavigator*>(form->FindComponent("QNavigator3"));
  ASSERT_NE(navCopy, nullptr);
  EXPECT_EQ(navCopy->GetDataSet(), form->FindComponent("SQLiteTable2"));
  // Alone: it keeps the table it had.
  surface->Select(lone);
  surface->CopySelection();
  surface->Paste();
  auto* loneCopy = dynamic_cast<TQNavigator*>(form->FindComponent("QNavigator4"));
  ASSERT_NE(loneCopy, nullptr);
  // A name that is not among the pasted components is looked up in the form, which still has the
  // first table.
  EXPECT_EQ(loneCopy->GetDataSet(), table);
}

TEST_F(DesignerTest, TextEditedOutsideIsPastedBackAndBadTextAddsNothing) {
  // As a text editor would leave it: edited by hand, other indentation.
  backend::Current().SetClipboardText(
      "object Ok: TButton\r\n Left = 8\r\n Top = 8\r\n Caption = 'Fine'\r\nend\r\n"
      "object Note: TLabel\r\n Left = 8\r\n Top = 40\r\nend\r\n");
  // Objects may stand side by side without a root around them.
  surface->Paste();
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("Ok"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Caption(), "Fine");
  EXPECT_NE(form->FindComponent("Note"), nullptr);
  // Taken after the good paste, so that each failed paste must leave exactly this many, with no
  // half-read component.
  const int count = form->ComponentCount();
  for (const char* bad : {"just some words", "object X: TNoSuchClass\nend\n",
                          "object Y: TButton\n  Wobble = 1\nend\n"}) {
    backend::Current().SetClipboardText(bad);
    EXPECT_ANY_THROW(surface->Paste()) << bad;
    EXPECT_EQ(form->ComponentCount(), count) << bad;
  }
  // No controls on a data module.
  TDesignSurface& module = d->NewDocument(TRootKind::DataModule, "DataModule1");
  backend::Current().SetClipboardText("object B: TButton\nend\n");
  // The class is known and the text is valid; it is the data module that refuses a control.
  EXPECT_THROW(module.Paste(), EComponentError);
  EXPECT_EQ(module.Root()->ComponentCount(), 0);
}

TEST_F(DesignerTest, PlacingMovingAndSizingSnapToTheGrid) {
  surface->SetSnapToGrid(true);
  EXPECT_EQ(surface->GridSize(), 8);
  auto* button = Placed<TButton>(37, 51);
  // Each coordinate goes to the nearest multiple of 8: 37 becomes 40 and 51 becomes 48. The size
  // stays at the default.
  EXPECT_EQ(button->BoundsRect(), Bounds(40, 48, 75, 25));
  auto* panel = dynamic_cast<TPanel*>(DragPlace(ClassInfoOf<TPanel>(), 101, 99, 203, 170));
  // When a control is drawn by dragging, both corners snap: 101, 99 to 104, 96 and 203, 170 to
  // 200, 168.
  EXPECT_EQ(panel->BoundsRect(), Rect(104, 96, 200, 168));
  // A drag moves the grabbed corner from grid line to grid line.
  surface->Select(button);
  // Three pixels to the right give 43, which is still nearest to 40, so the button stays.
  drv.Drag(45, 55, 48, 56, form);
  EXPECT_EQ(button->Left(), 40);
  // Now 40 + 6 = 46 goes to 48, and 48 + 11 = 59 goes to 56.
  drv.Drag(45, 55, 51, 66, form);
  EXPECT_EQ(button->Left(), 48);
  EXPECT_EQ(button->Top(), 56);
  // Handle 4 is the bottom right one; the 3 added to its position puts the mouse inside it.
  designer::TGrabHandle* bottomRight = surface->Handles()[4];
  drv.Drag(bottomRight->Left() + 3, bottomRight->Top() + 3, bottomRight->Left() + 13,
           bottomRight->Top() + 5, form);
  // Just the dragged corner snaps: the right side 123 + 10 = 133 goes to 136, and the bottom 81 +
  // 2 = 83 goes to 80.
  EXPECT_EQ(button->BoundsRect(), Rect(48, 56, 136, 80));
  // Another size; and without the grid, pixels.
  surface->SetGridSize(4);
  // With a grid of 4 the same point goes to 36, 52.
  EXPECT_EQ(Placed<TButton>(37, 51)->BoundsRect(), Bounds(36, 52, 75, 25));
  surface->SetSnapToGrid(false);
  EXPECT_EQ(Placed<TButton>(237, 151)->BoundsRect(), Bounds(237, 151, 75, 25));
  EXPECT_THROW(surface->SetGridSize(0), EInvalidOperation);
}

TEST_F(DesignerTest, AlignAndSameSizeFollowTheFirstSelected) {
  auto* a = Placed<TButton>(40, 50);
  auto* b = Placed<TEdit>(100, 120);
  auto* c = Placed<TLabel>(10, 200);
  a->SetBounds(40, 50, 80, 30);
  b->SetBounds(100, 120, 121, 21);
  // The order matters: a comes first and is the measure for the others. It spans 40 to 120 across
  // and 50 to 80 down.
  surface->SelectMany({a, b, c});
  using A = TDesignSurface::TAlign;
  struct Case {
    A How;
    int BLeft, BTop, BWidth, BHeight;
  };
  const TRect bStart = b->BoundsRect();
  // Expected bounds follow from a: right sides meet at 120, so b starts at 120 - 121 = -1; bottoms
  // meet at 80, so 80 - 21 = 59. Centres give 80 - 60.5 = 19.5 and 65 - 10.5 = 54.5, both rounded
  // down.
  for (const Case& k :
       {Case{A::Lefts, 40, 120, 121, 21}, Case{A::Rights, -1, 120, 121, 21},
        Case{A::Tops, 100, 50, 121, 21}, Case{A::Bottoms, 100, 59, 121, 21},
        Case{A::HorzCentres, 19, 120, 121, 21}, Case{A::VertCentres, 100, 54, 121, 21},
        Case{A::Widths, 100, 120, 80, 21}, Case{A::Heights, 100, 120, 121, 30}}) {
    // Every case starts from the same place, since the one before has moved or resized b.
    b->SetBoundsRect(bStart);
    surface->AlignSelection(k.How);
    EXPECT_EQ(b->BoundsRect(), Bounds(k.BLeft, k.BTop, k.BWidth, k.BHeight))
        << static_cast<int>(k.How);
  }
  // Undone like any change.
  b->SetBoundsRect(bStart);
  // The bounds were set directly, so the history must restart here for the undo to lead back to
  // bStart.
  surface->Document().Rebase();
  surface->AlignSelection(A::Lefts);
  EXPECT_TRUE(surface->Undo());
  // Looked up by name, because after the undo b no longer points to a live control.
  EXPECT_EQ(dynamic_cast<TControl*>(form->FindComponent("Edit1"))->BoundsRect(), bStart);
}

}  // namespace
}  // namespace designtest
