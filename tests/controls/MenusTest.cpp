// Menus drawn and used: the form's menu bar (the client area below it), its drop-downs and
// submenus by mouse and keys, and pop-up menus by right click, Shift+F10, the context-menu
// key and Popup.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "vcl/window/MenuLoop.h"

using namespace vcl;
using namespace stdtest;

namespace {

class MenusTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    edit = Make<TEdit>(10, 10, 100, 21);
    edit->SetFocus();
    menu = new TMainMenu(form);
    file = Item(menu->Items(), "&File");
    open = Item(file, "&Open", scCtrl | 'O');
    save = Item(file, "&Save");
    save->SetEnabled(false);
    Item(file, "-");
    recent = Item(file, "&Recent");
    one = Item(recent, "&One");
    two = Item(recent, "&Two");
    exitItem = Item(file, "E&xit");
    editMenu = Item(menu->Items(), "&Edit");
    wrap = Item(editMenu, "&Wrap");
    wrap->SetChecked(true);
    Item(editMenu, "&Copy", scCtrl | 'C');
    form->SetMenu(menu);
    drv.Process();
  }
  TMenuItem* Item(TMenuItem* parent, const String& caption, int shortCut = 0) {
    auto* item = new TMenuItem(form);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    item->OnClick = TNotifyEvent::FromFunction(
        [this, item](TObject*) { clicked.push_back(StripAccelChars(item->Caption())); });
    parent->Add(item);
    return item;
  }
  MenuTracker& tracker() { return MenuTracker::Get(); }
  TMenuDropDown* DropDown(size_t level) {
    const auto& d = tracker().DropDowns();
    return level < d.size() ? d[level] : nullptr;
  }
  // The middle of a row of a drop-down, in its coordinates.
  TPoint RowMiddle(TMenuDropDown* d, int row) {
    const TRect r = d->RowRect(row);
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // A point of the bar (the client area's coordinates: the bar lies above 0).
  TPoint OnBar(int cell) {
    const auto cells = menudraw::BarCells(form, form->DeviceCanvas());
    const TRect r = cells.at(static_cast<size_t>(cell)).Rect;
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 - form->SurfaceBand());
  }
  // How many pixels of a colour a rectangle of a control holds.
  int Count(TControl* c, const TRect& r, TColor color) {
    drv.Process();
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += drv.PixelAt(c, x, y) == ColorToRGB(color);
    return n;
  }

  TEdit* edit = nullptr;
  TMainMenu* menu = nullptr;
  TMenuItem *file, *open, *save, *recent, *one, *two, *exitItem, *editMenu, *wrap;
  std::vector<String> clicked;
};

TEST_F(MenusTest, TheBarTakesTheTopOfTheClientAreaAndUnderlinesAccelerators) {
  const int bar = GetSystemMetrics(SM_CYMENU);
  EXPECT_EQ(form->SurfaceBand(), bar);
  // Given to a shown form, the bar takes its room from the client area.
  const int withBar = form->ClientHeight();
  form->SetMenu(nullptr);
  EXPECT_EQ(form->ClientHeight(), withBar + bar);
  EXPECT_EQ(form->Height(), 300);
  form->SetMenu(menu);
  // The bar is drawn above the client area, whose controls start below it.
  const TRect past = Rect(200, -bar, 390, 0);  // right of the items
  EXPECT_EQ(Count(form, past, clMenu), past.Width() * past.Height());
  EXPECT_EQ(drv.PixelAt(edit, 2, 2), ColorToRGB(clWindow));
  // The captions' text: an underline under the accelerator adds to it.
  const auto cells = menudraw::BarCells(form, form->DeviceCanvas());
  TRect first = cells[0].Rect;
  OffsetRect(first, 0, -bar);
  const int underlined = Count(form, first, clMenuText);
  file->SetCaption("File");
  form->Invalidate();
  EXPECT_GT(underlined, Count(form, first, clMenuText));
  EXPECT_GT(Count(form, first, clMenuText), 0);
  // Without visible items there is no bar, and the client area has the room again.
  file->SetVisible(false);
  editMenu->SetVisible(false);
  EXPECT_EQ(form->SurfaceBand(), 0);
}

TEST_F(MenusTest, AClickOnTheBarDropsTheMenuDownAndAClickOnAnItemRunsIt) {
  const TPoint p = OnBar(0);
  drv.Click(p.X, p.Y);
  ASSERT_EQ(tracker().DropDowns().size(), 1u);
  TMenuDropDown* d = DropDown(0);
  EXPECT_EQ(d->ParentItem(), file);
  EXPECT_EQ(clicked, (std::vector<String>{"File"}));  // the parent's OnClick, as it opens
  // Below the item, on the screen.
  EXPECT_EQ(d->Top(), form->ClientToScreen(Point(0, 0)).Y);
  EXPECT_EQ(tracker().BarSelected(form), 0);
  // The mouse over the bar's next item moves the open menu there.
  const TPoint next = OnBar(1);
  drv.MouseMove(next.X, next.Y);
  ASSERT_EQ(tracker().DropDowns().size(), 1u);
  EXPECT_EQ(DropDown(0)->ParentItem(), editMenu);
  drv.MouseMove(p.X, p.Y);
  d = DropDown(0);
  ASSERT_EQ(d->ParentItem(), file);
  // A disabled item does nothing; an enabled one runs and the menu closes.
  clicked.clear();
  const TPoint s = RowMiddle(d, 1);
  drv.Click(d, s.X, s.Y);
  EXPECT_TRUE(clicked.empty());
  ASSERT_TRUE(tracker().Active());
  const TPoint o = RowMiddle(d, 0);
  drv.Click(d, o.X, o.Y);
  EXPECT_EQ(clicked, (std::vector<String>{"Open"}));
  EXPECT_FALSE(tracker().Active());
  // A click on the open item's bar cell closes it; one elsewhere closes it and goes no
  // further.
  drv.Click(p.X, p.Y);
  drv.Click(p.X, p.Y);
  EXPECT_FALSE(tracker().Active());
  auto* other = Make<TEdit>(10, 100, 100, 21);
  drv.Click(p.X, p.Y);
  drv.Click(other);
  EXPECT_FALSE(tracker().Active());
  EXPECT_EQ(Screen->ActiveControl(), edit);
}

TEST_F(MenusTest, SubmenusOpenToTheSideByMouseAndKeys) {
  drv.KeyPress('F', {ssAlt});
  TMenuDropDown* d = DropDown(0);
  ASSERT_TRUE(d);
  const TPoint r = RowMiddle(d, 3);
  drv.MouseMove(d, r.X, r.Y);
  ASSERT_EQ(tracker().DropDowns().size(), 2u);
  TMenuDropDown* sub = DropDown(1);
  EXPECT_EQ(sub->ParentItem(), recent);
  EXPECT_GE(sub->Left(), d->Left() + d->Width() - menudraw::kFrame);
  EXPECT_EQ(sub->Top() + sub->RowRect(0).Top, d->Top() + d->RowRect(3).Top);
  // Moving to a row without a submenu closes it.
  const TPoint x = RowMiddle(d, 4);
  drv.MouseMove(d, x.X, x.Y);
  EXPECT_EQ(tracker().DropDowns().size(), 1u);
  // Keys: Right opens the hot row's submenu at its first row, Left closes it, a letter is
  // an accelerator.
  d->SetHot(3);
  drv.KeyPress(VK_RIGHT);
  ASSERT_EQ(tracker().DropDowns().size(), 2u);
  EXPECT_EQ(DropDown(1)->Hot(), 0);
  drv.KeyPress(VK_LEFT);
  EXPECT_EQ(tracker().DropDowns().size(), 1u);
  clicked.clear();
  drv.KeyPress('R');
  drv.KeyPress('T');
  EXPECT_EQ(clicked, (std::vector<String>{"Recent", "Two"}));
  EXPECT_FALSE(tracker().Active());
  EXPECT_EQ(edit->Text(), "") << "the keys typed nothing";
}

TEST_F(MenusTest, KeysWalkTheBarAndTheMenus) {
  struct Step {
    const char* what;
    Word key;
    TShiftState shift;
    int bar;          // the bar's selected item afterwards (-1: the menu is left)
    int dropDowns;    // open
    int hot;          // the deepest drop-down's hot row (when one is open)
  };
  const Step steps[] = {
      {"F10 selects the bar", VK_F10, {}, 0, 0, -1},
      {"Right: the next item", VK_RIGHT, {}, 1, 0, -1},
      {"Right again: round to the first", VK_RIGHT, {}, 0, 0, -1},
      {"Down opens it at its first row", VK_DOWN, {}, 0, 1, 0},
      {"Down: a disabled item is selected too", VK_DOWN, {}, 0, 1, 1},
      {"Down skips the separator", VK_DOWN, {}, 0, 1, 3},
      {"Up goes back over it", VK_UP, {}, 0, 1, 1},
      {"Up to the first", VK_UP, {}, 0, 1, 0},
      {"Up again: round to the last", VK_UP, {}, 0, 1, 4},
      {"Right on a row without a submenu: the next menu", VK_RIGHT, {}, 1, 1, 0},
      {"Escape closes the drop-down, the bar stays", VK_ESCAPE, {}, 1, 0, -1},
      {"Escape again leaves", VK_ESCAPE, {}, -1, 0, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    drv.KeyPress(s.key, s.shift);
    EXPECT_EQ(tracker().BarSelected(form), s.bar);
    ASSERT_EQ(static_cast<int>(tracker().DropDowns().size()), s.dropDowns);
    if (s.dropDowns > 0) {
      EXPECT_EQ(tracker().DropDowns().back()->Hot(), s.hot);
    }
  }
  EXPECT_FALSE(tracker().Active());
  clicked.clear();
  // Alt pressed and let go alone selects the bar; Enter opens, Enter on a row runs it.
  drv.KeyDown(VK_MENU);
  drv.KeyUp(VK_MENU);
  EXPECT_EQ(tracker().BarSelected(form), 0);
  drv.KeyPress(VK_RETURN);
  drv.KeyPress(VK_RETURN);
  EXPECT_EQ(clicked, (std::vector<String>{"File", "Open"}));
  EXPECT_FALSE(tracker().Active());
  // Keys reach the edit again; the shortcut works without the menu open.
  drv.KeyPress('A');
  EXPECT_EQ(edit->Text(), "a");
  drv.KeyPress('O', {ssCtrl});
  EXPECT_EQ(clicked.back(), "Open");
}

TEST_F(MenusTest, ADropDownDrawsChecksDisabledItemsSeparatorsShortcutsAndTheHotRow) {
  drv.KeyPress('F', {ssAlt});
  TMenuDropDown* d = DropDown(0);
  ASSERT_TRUE(d);
  const auto& l = d->Layout();
  auto rowRect = [&](int row) { return d->RowRect(row); };
  // The hot row (Open, from the keyboard) in the highlight, its text in the highlight's.
  TRect hot = rowRect(0);
  EXPECT_EQ(drv.PixelAt(d, hot.Left + 2, hot.Top + 1), ColorToRGB(clHighlight));
  EXPECT_GT(Count(d, hot, clHighlightText), 0);
  // Its shortcut's text stands in the shortcut column; Save has none there, and is grey.
  const TRect cut = Rect(l.ShortCutX + menudraw::kFrame, hot.Top, hot.Right, hot.Bottom);
  EXPECT_GT(Count(d, cut, clHighlightText), 0);
  TRect saveRow = rowRect(1);
  EXPECT_EQ(Count(d, Rect(cut.Left, saveRow.Top, cut.Right, saveRow.Bottom), clMenuText), 0);
  EXPECT_EQ(Count(d, saveRow, clMenuText), 0);
  EXPECT_GT(Count(d, saveRow, clBtnShadow), 0);
  // The separator: a shadow line over a light one across the row.
  const TRect sep = rowRect(2);
  const int y = (sep.Top + sep.Bottom) / 2 - 1;
  EXPECT_EQ(drv.PixelAt(d, sep.Left + 10, y), ColorToRGB(clBtnShadow));
  EXPECT_EQ(drv.PixelAt(d, sep.Left + 10, y + 1), ColorToRGB(clBtnHighlight));
  // Recent has the submenu arrow at the right.
  const TRect rec = rowRect(3);
  EXPECT_GT(Count(d, Rect(rec.Right - menudraw::kArrowRoom, rec.Top, rec.Right, rec.Bottom),
                  clMenuText),
            0);
  // Edit's Wrap is checked: a mark in the gutter, which Copy's row does not have.
  drv.KeyPress(VK_RIGHT);
  d = DropDown(0);
  ASSERT_EQ(d->ParentItem(), editMenu);
  d->SetHot(-1);
  const TRect w = d->RowRect(0), c = d->RowRect(1);
  EXPECT_GT(Count(d, Rect(w.Left, w.Top, w.Left + menudraw::kGutter, w.Bottom), clMenuText), 0);
  EXPECT_EQ(Count(d, Rect(c.Left, c.Top, c.Left + menudraw::kGutter, c.Bottom), clMenuText), 0);
}

TEST_F(MenusTest, PopupMenusOpenByRightClickKeysAndPopup) {
  auto* popup = new TPopupMenu(form);
  auto* cut = new TMenuItem(form);
  cut->SetCaption("Cu&t");
  cut->OnClick = TNotifyEvent::FromFunction([this](TObject*) { clicked.push_back("Cut"); });
  popup->Items()->Add(cut);
  edit->SetPopupMenu(popup);
  struct Case {
    const char* what;
    std::function<void()> open;
    TPoint where;  // the drop-down's top-left on the screen
  };
  const TPoint corner = edit->ClientToScreen(Point(0, 0));
  const TPoint inside = edit->ClientToScreen(Point(30, 5));
  const Case cases[] = {
      {"right click", [&] { drv.Click(edit, 30, 5, mbRight); }, inside},
      {"Shift+F10", [&] { drv.KeyPress(VK_F10, {ssShift}); }, corner},
      {"the context-menu key", [&] { drv.KeyPress(VK_APPS); }, corner},
      {"Popup", [&] { popup->Popup(200, 150); }, Point(200, 150)},
  };
  int popups = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicked.clear();
    c.open();
    EXPECT_EQ(popup->PopupCount(), ++popups);
    ASSERT_EQ(tracker().DropDowns().size(), 1u);
    TMenuDropDown* d = DropDown(0);
    EXPECT_EQ(d->ParentItem(), popup->Items());
    EXPECT_EQ(Point(d->Left(), d->Top()), c.where);
    drv.KeyPress('T');
    EXPECT_EQ(clicked, (std::vector<String>{"Cut"}));
    EXPECT_FALSE(tracker().Active());
  }
  EXPECT_EQ(edit->Text(), "");
  // Escape closes a pop-up menu at once.
  popup->Popup(10, 10);
  drv.KeyPress(VK_ESCAPE);
  EXPECT_FALSE(tracker().Active());
}

TEST_F(MenusTest, AnItemsOnClickMayFillItsMenuAsItOpens) {
  // The way recent files are listed: the submenu is made again each time it opens.
  recent->OnClick = TNotifyEvent::FromFunction([this](TObject*) {
    while (recent->Count() > 0) delete recent->Items(0);
    for (const char* name : {"&a.dfm", "&b.dfm", "&c.dfm"}) Item(recent, name);
  });
  drv.KeyPress('F', {ssAlt});
  drv.KeyPress('R');
  ASSERT_EQ(tracker().DropDowns().size(), 2u);
  EXPECT_EQ(DropDown(1)->Layout().Rows.size(), 3u);
  drv.KeyPress('C');
  EXPECT_EQ(clicked, (std::vector<String>{"File", "c.dfm"}));
  // An OnClick that takes another row of the open menu away: the menu closes, nothing
  // opens.
  recent->OnClick = TNotifyEvent::FromFunction([this](TObject*) { delete exitItem; });
  drv.KeyPress('F', {ssAlt});
  drv.KeyPress('R');
  drv.Process();
  EXPECT_FALSE(tracker().Active());
  // A chosen item's OnClick that takes away an item of the menu just closed and shows a
  // pop-up menu: the pop-up stays.
  auto* popup = new TPopupMenu(form);
  Item(popup->Items(), "&Paste");
  open->OnClick = TNotifyEvent::FromFunction([this, popup](TObject*) {
    delete save;
    popup->Popup(100, 100);
  });
  drv.KeyPress('F', {ssAlt});
  drv.KeyPress(VK_RETURN);
  drv.Process();
  ASSERT_EQ(tracker().DropDowns().size(), 1u);
  EXPECT_EQ(DropDown(0)->ParentItem(), popup->Items());
}

TEST_F(MenusTest, AFormBeingDesignedShowsItsBarButRunsNothing) {
  form->SetDesigning(true);
  EXPECT_EQ(form->SurfaceBand(), GetSystemMetrics(SM_CYMENU));
  const TPoint p = OnBar(0);
  drv.Click(p.X, p.Y);
  drv.KeyPress(VK_F10);
  drv.KeyDown(VK_MENU);
  drv.KeyUp(VK_MENU);
  EXPECT_FALSE(tracker().Active());
  EXPECT_TRUE(clicked.empty());
}

TEST_F(MenusTest, AMenuGoesWithTheWindowThatShowedIt) {
  auto* other = new TForm(Application);
  other->SetBounds(450, 0, 200, 100);
  auto* otherEdit = new TEdit(other);
  otherEdit->SetParent(other);
  other->Show();
  drv.Process();
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<void()> end;
  };
  auto* popup = new TPopupMenu(other);
  Item(popup->Items(), "&Paste");
  const Case cases[] = {
      {"the bar's form hidden", [&] { form->SetFocus(); drv.KeyPress('F', {ssAlt}); },
       [&] { form->Hide(); }},
      {"a pop-up's form deleted", [&] { popup->Popup(500, 50); }, [&] { delete other; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    ASSERT_TRUE(tracker().Active());
    c.end();
    drv.Process();
    EXPECT_FALSE(tracker().Active());
    EXPECT_TRUE(tracker().DropDowns().empty());
  }
  // The keys reach the focused control again, not a menu nobody sees.
  form->Show();
  edit->SetFocus();
  drv.KeyPress('Q');
  EXPECT_EQ(edit->Text(), "q");
}

TEST_F(MenusTest, AnItemThatGoesAwayClosesTheMenu) {
  drv.KeyPress('F', {ssAlt});
  ASSERT_TRUE(tracker().Active());
  delete exitItem;
  drv.Process();
  EXPECT_FALSE(tracker().Active());
  // And a form whose menu goes leaves no bar.
  delete menu;
  drv.Process();
  EXPECT_EQ(form->SurfaceBand(), 0);
}

TEST(MenuText, ShortcutsReadAsTheMenusShowThem) {
  const struct {
    TShortCut shortCut;
    const char* text;
  } cases[] = {
      {scCtrl | 'S', "Ctrl+S"},
      {scShift | VK_DELETE, "Shift+Del"},
      {VK_F5, "F5"},
      {scAlt | VK_RETURN, "Alt+Enter"},
      {scShift | scCtrl | 'Z', "Shift+Ctrl+Z"},
      {scCtrl | VK_NEXT, "Ctrl+PgDn"},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
}

TEST(MenuForms, AFormFileKeepsItsClientHeightUnderTheBar) {
  backend::TestDriver drv;
  RegisterFormsUnit();
  RegisterMenusUnit();
  const String text =
      "object Holder: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  ClientHeight = 200\n"
      "  ClientWidth = 300\n"
      "  Menu = MainMenu1\n"
      "  object MainMenu1: TMainMenu\n"
      "    object File1: TMenuItem\n"
      "      Caption = '&File'\n"
      "      object Open1: TMenuItem\n"
      "        Caption = '&Open'\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> read(new TForm(nullptr));
  ReadComponentFromText(text, read.get(), "menu.dfm");
  EXPECT_EQ(read->ClientHeight(), 200);
  EXPECT_EQ(read->SurfaceBand(), GetSystemMetrics(SM_CYMENU));
}

}  // namespace
