// The list box: selection by keys and mouse, owner drawing, scrolling, and painting cost.
#include "Fixtures.h"

using namespace vcl;
using namespace stdtest;

namespace {

// An owner-drawn list that records every DrawItem call and the canvas it was given.
class TRecordingList : public TListBox {
 public:
  using TListBox::TListBox;
  // What DrawItem received, with the canvas colours copied at that moment, since the canvas is set
  // up anew for other rows.
  struct Call {
    int Index;
    TRect Rect;
    TOwnerDrawState State;
    TColor Brush;
    TColor FontColor;
  };
  // Grows until a test clears it, so a test that counts drawn rows clears it right before the
  // paint it is about.
  std::vector<Call> Calls;
  using TListBox::ItemsChanged;

 protected:
  // The colours are recorded before anything is drawn. Filling with the brush as it was given
  // makes the row's state visible to the tests that read pixels.
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
    Calls.push_back({Index, Rect, State, Canvas()->Brush()->Color(), Canvas()->Font()->Color()});
    Canvas()->FillRect(Rect);
  }
};

class ListBoxTest : public FormTest {
 protected:
  // Makes a list with rows "Item 0", "Item 1" and so on, and counts its OnClick calls in clicks.
  // No row is selected at first, so ItemIndex starts at -1.
  TListBox* MakeList(int count) {
    auto* list = Make<TListBox>(10, 10, 150, 100);
    for (int i = 0; i < count; ++i) list->Items()->Add("Item " + std::to_string(i));
    list->OnClick = TNotifyEvent::FromFunction([this](TObject*) { ++clicks; });
    return list;
  }
  int clicks = 0;
};

TEST_F(ListBoxTest, KeyboardMovesTheSelectionAndRaisesOnClick) {
  TListBox* list = MakeList(30);
  list->SetFocus();
  // The row count depends on the font, so the page steps below are expressed through it.
  int rows = list->VisibleRowCount();
  // The first Down goes from no selection to row 0, and the second Up stays there. A page moves by
  // one row less than is visible: with 7 rows, Page Down goes from 0 to 6 and Page Up from 29 to
  // 23.
  struct Step {
    Word key;
    int expect;
  } steps[] = {
      {VK_DOWN, 0},
      {VK_DOWN, 1},
      {VK_UP, 0},
      {VK_UP, 0},
      {VK_NEXT, rows - 1},
      {VK_END, 29},
      {VK_PRIOR, 29 - (rows - 1)},
      {VK_HOME, 0},
  };
  int expectedClicks = 0;
  int previous = -1;
  for (const Step& s : steps) {
    drv.KeyPress(s.key);
    EXPECT_EQ(list->ItemIndex(), s.expect) << "key " << s.key;
    // OnClick is expected only when the index changes, so the second Up, which stays on row 0,
    // adds nothing.
    if (s.expect != previous) ++expectedClicks;
    previous = s.expect;
    EXPECT_EQ(clicks, expectedClicks) << "key " << s.key;
  }
  // End scrolled the last row into view; Home back to the top.
  EXPECT_EQ(list->TopIndex(), 0);
  drv.KeyPress(VK_END);
  // The last row stands at the bottom: with 7 rows visible, rows 23 to 29 are shown.
  EXPECT_EQ(list->TopIndex(), 30 - rows);
}

TEST_F(ListBoxTest, ClickSelectsTheRowUnderTheMouse) {
  TListBox* list = MakeList(10);
  int h = list->ItemHeight();
  // One pixel below the top edge of row 2, so the click falls inside that row whatever the item
  // height is.
  drv.Click(list, 20, 2 * h + 1);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(clicks, 1);
  drv.Click(list, 20, 6 * h + 1);
  EXPECT_EQ(list->ItemIndex(), 6);
  EXPECT_EQ(clicks, 2);
  // Below the last row nothing changes.
  list->Items()->Clear();
  list->Items()->Add("only");
  drv.Click(list, 20, 5 * h);
  EXPECT_EQ(list->ItemIndex(), -1);
  // The second argument asks for an existing row only: past the end, true gives -1, and false
  // gives the item count, here 1.
  EXPECT_EQ(list->ItemAtPos(Point(5, 5 * h), true), -1);
  EXPECT_EQ(list->ItemAtPos(Point(5, 5 * h), false), 1);
}

TEST_F(ListBoxTest, ExtendedMultiSelectWithShiftAndCtrl) {
  TListBox* list = MakeList(10);
  list->SetMultiSelect(true);
  int h = list->ItemHeight();
  drv.Click(list, 20, 1 * h + 1);
  // Shift selects from the row clicked before, 1, up to this one, so four rows are selected. Ctrl
  // then toggles row 2 alone, and a plain click drops all but its own row.
  drv.Click(list, 20, 4 * h + 1, mbLeft, {ssShift});
  EXPECT_EQ(list->SelCount(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(list->Selected(i)) << i;
  drv.Click(list, 20, 2 * h + 1, mbLeft, {ssCtrl});
  EXPECT_FALSE(list->Selected(2));
  EXPECT_EQ(list->SelCount(), 3);
  drv.Click(list, 20, 7 * h + 1);
  EXPECT_EQ(list->SelCount(), 1);
  EXPECT_EQ(list->ItemIndex(), 7);  // the focused item
}

TEST_F(ListBoxTest, ItemsKeepObjectsAndSortedListsInsertInOrder) {
  TListBox* list = MakeList(0);
  TObject a, b;
  list->Items()->AddObject("b", &b);
  list->Items()->AddObject("a", &a);
  // The list is not sorted yet, so "a" is still at index 1, in the order of adding.
  EXPECT_EQ(list->Items()->Objects(1), &a);
  // Sorting moves each object together with its string.
  list->SetSorted(true);
  EXPECT_EQ(list->Items()->Strings(0), "a");
  EXPECT_EQ(list->Items()->Objects(0), &a);
  list->Items()->Add("C");
  list->Items()->Add("B");
  // The order ignores case, which puts "C" after both forms of b; "B" was added after its equal
  // "b" and goes behind it.
  EXPECT_EQ(list->Items()->CommaText(), "a,b,B,C");
  // Items survive a new window.
  list->SetItemIndex(2);
  list->SetBorderStyle(bsNone);
  EXPECT_EQ(list->Items()->Count(), 4);
  EXPECT_EQ(list->ItemIndex(), 2);
  // Asks the window itself, so the items have to be in the new window and not only in the
  // control's own list.
  EXPECT_EQ(list->Perform(LB_GETCOUNT), 4);
}

TEST_F(ListBoxTest, ListMessages) {
  TListBox* list = MakeList(20);
  HWND h = list->Handle();
  EXPECT_EQ(SendMessage(h, LB_SETCURSEL, 5), 5);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL), 5);
  EXPECT_EQ(clicks, 0);  // not a user action
  SendMessage(h, LB_SETTOPINDEX, 3);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX), 3);
  TRect r;
  SendMessage(h, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r));
  // With row 3 at the top, row 4 is the second one shown, so it reaches from one item height to
  // two.
  EXPECT_EQ(r, Rect(0, list->ItemHeight(), list->ClientWidth(), 2 * list->ItemHeight()));
  LRESULT hit = SendMessage(h, LB_ITEMFROMPOINT, 0, MakeLParam(5, 2 * list->ItemHeight() + 1));
  // The point lies in the third row shown, 3 + 2 = 5. The high word is 0 for a point inside the
  // client area.
  EXPECT_EQ(LoWord(static_cast<uint32_t>(hit)), 5);
  EXPECT_EQ(HiWord(static_cast<uint32_t>(hit)), 0);
  // A start of -1 searches the whole list from its first item. The search ignores case, as "item
  // 7" finds "Item 7".
  EXPECT_EQ(SendMessage(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("item 7")),
            7);
}

TEST_F(ListBoxTest, HorizontalExtentShowsTheBarAndScrollsTheRows) {
  auto* list = new TRecordingList(form);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetParent(form);
  list->SetBounds(10, 10, 100, 100);
  list->Items()->Add("x");
  list->RecreateWnd();
  drv.Process();
  EXPECT_FALSE(list->ScrollBar(SB_HORZ).Shown);  // no WS_HSCROLL: nothing
  // A descendant adds WS_HSCROLL as the sorted list box does.
  struct THList : TRecordingList {
    using TRecordingList::TRecordingList;
    // The base fills in the style first; the flag is then added to it, where the reverse order
    // could lose it.
    void CreateParams(TCreateParams& P) override {
      TRecordingList::CreateParams(P);
      P.Style |= WS_HSCROLL;
    }
  };
  auto* hl = new THList(form);
  hl->SetStyle(lbOwnerDrawFixed);
  hl->SetParent(form);
  hl->SetBounds(150, 10, 100, 100);
  hl->Items()->Add("x");
  hl->Perform(LB_SETHORIZONTALEXTENT, 300);  // before the window exists: kept for it
  drv.Process();
  EXPECT_TRUE(hl->ScrollBar(SB_HORZ).Shown);
  TMessage m{WM_HSCROLL, SB_LINERIGHT, 0, 0};
  hl->Perform(m);
  // Calls from earlier paints are dropped, so that the first entry comes from the repaint after
  // the scroll.
  hl->Calls.clear();
  hl->Repaint();
  drv.Process();
  ASSERT_FALSE(hl->Calls.empty());
  // The rectangle keeps the full extent of 300 and moves left by the scroll position: at position
  // 10 it would reach from -10 to 290.
  EXPECT_EQ(hl->Calls[0].Rect.Left, -hl->HorizontalPosition());
  EXPECT_GT(hl->HorizontalPosition(), 0);
  EXPECT_EQ(hl->Calls[0].Rect.Right, 300 - hl->HorizontalPosition());
  // An extent of 1 fits into the width, so the bar goes away; ShowScrollBar then shows it
  // regardless of the extent.
  hl->Perform(LB_SETHORIZONTALEXTENT, 1);
  EXPECT_FALSE(hl->ScrollBar(SB_HORZ).Shown);
  ShowScrollBar(hl->Handle(), SB_HORZ, true);
  EXPECT_TRUE(hl->ScrollBar(SB_HORZ).Shown);
}

class OwnerDrawTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    list = new TRecordingList(form);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetParent(form);
    list->SetBounds(10, 10, 120, 4 + 5 * 16);  // five rows of 16 inside a 2-pixel border
  }
  // Repaints the whole list and leaves in Calls only the rows of this paint. Process lets the
  // driver carry out the pending work before the calls are read.
  void Paint() {
    list->Calls.clear();
    list->Repaint();
    drv.Process();
  }
  TRecordingList* list = nullptr;
};

TEST_F(OwnerDrawTest, EachVisibleRowIsDrawnWithItsRectangleAndState) {
  for (int i = 0; i < 8; ++i) list->Items()->Add("row");
  list->SetItemIndex(1);
  list->SetFocus();
  Paint();
  // Eight items exist, but only the five rows that fit are drawn.
  ASSERT_EQ(list->Calls.size(), 5u);
  int w = list->ClientWidth();
  for (int i = 0; i < 5; ++i) {
    const auto& c = list->Calls[static_cast<size_t>(i)];
    EXPECT_EQ(c.Index, i);
    EXPECT_EQ(c.Rect, Rect(0, i * 16, w, i * 16 + 16)) << i;
    bool selected = i == 1;
    EXPECT_EQ(c.State.Contains(odSelected), selected) << i;
    EXPECT_EQ(c.State.Contains(odFocused), selected) << i;
    // The canvas as the platform prepares it.
    EXPECT_EQ(c.Brush, selected ? clHighlight : list->Color()) << i;
    EXPECT_EQ(c.FontColor, selected ? clHighlightText : list->Font()->Color()) << i;
  }
  // The list draws the focus rectangle after DrawItem: the focused row's frame is inverted.
  TColor corner = PixelAt(list, 0, 16);
  // The point (0, 16) is the top left corner of row 1, the focused one, so it lies on the frame
  // and not on the plain highlight.
  EXPECT_NE(ColorToRGB(corner), ColorToRGB(clHighlight));
  // Without the focus, no row has odFocused.
  auto* other = Make<TEdit>(200, 10, 80, 21);
  other->SetFocus();
  Paint();
  for (const auto& c : list->Calls) EXPECT_FALSE(c.State.Contains(odFocused));
}

// A new selection without scrolling draws only the rows that lose and gain it; one that
// scrolls draws every visible row.
TEST_F(OwnerDrawTest, SelectingDrawsOnlyTheRowsWhoseStateChanges) {
  for (int i = 0; i < 100; ++i) list->Items()->Add("row");
  list->SetItemIndex(1);
  Paint();
  // The full paint above is forgotten here, and Paint is not called again, because it would redraw
  // every visible row and hide what the selection itself causes.
  list->Calls.clear();
  list->SetItemIndex(3);
  drv.Process();
  std::vector<int> drawn;
  for (const auto& c : list->Calls) drawn.push_back(c.Index);
  // The row that loses the selection is drawn before the one that gains it.
  EXPECT_EQ(drawn, (std::vector<int>{1, 3}));
  EXPECT_TRUE(list->Calls.back().State.Contains(odSelected));
  EXPECT_FALSE(list->Calls.front().State.Contains(odSelected));
  // Y is 3 * 16 + 8 = 56, the middle of row 3; the next check reads the middle of row 1, which is
  // back to the list's own colour.
  EXPECT_EQ(ColorToRGB(PixelAt(list, 5, 3 * 16 + 8)), ColorToRGB(clHighlight));
  EXPECT_EQ(ColorToRGB(PixelAt(list, 5, 1 * 16 + 8)), ColorToRGB(list->Color()));
  list->Calls.clear();
  list->SetItemIndex(50);  // scrolls
  drv.Process();
  EXPECT_EQ(list->Calls.size(), 5u);
  // Scrolling goes just far enough to make row 50 the last of the five: 50 - 4 = 46.
  EXPECT_EQ(list->TopIndex(), 46);
}

TEST_F(OwnerDrawTest, ScrollingDrawsTheRowsFromTopIndex) {
  for (int i = 0; i < 100; ++i) list->Items()->Add("row");
  list->SetTopIndex(40);
  Paint();
  ASSERT_EQ(list->Calls.size(), 5u);
  EXPECT_EQ(list->Calls.front().Index, 40);
  EXPECT_EQ(list->Calls.front().Rect.Top, 0);
  EXPECT_EQ(list->Calls.back().Index, 44);
  EXPECT_TRUE(list->ScrollBar(SB_VERT).Shown);
  list->SetEnabled(false);
  Paint();
  EXPECT_TRUE(list->Calls.front().State.Contains(odDisabled));
}

TEST_F(OwnerDrawTest, IntegralHeightKeepsWholeRows) {
  list->SetIntegralHeight(true);
  list->SetHeight(4 + 3 * 16 + 9);
  // The height asked for leaves 3 * 16 + 9 = 57 pixels inside the border; the 9 that make no whole
  // row are dropped.
  EXPECT_EQ(list->ClientHeight(), 3 * 16);
}

TEST_F(OwnerDrawTest, AMillionItemsPaintOnlyTheVisibleRows) {
  // The additions are bracketed so that the list need not update itself for each of the million
  // items.
  list->Items()->BeginUpdate();
  for (int i = 0; i < 1000000; ++i) list->Items()->Add("item");
  list->Items()->EndUpdate();
  EXPECT_EQ(list->Items()->Count(), 1000000);
  Paint();
  // The number of rows drawn depends on the height of the list and not on the number of items.
  EXPECT_EQ(list->Calls.size(), 5u);
  list->SetTopIndex(500000);
  Paint();
  ASSERT_EQ(list->Calls.size(), 5u);
  EXPECT_EQ(list->Calls.front().Index, 500000);
  list->SetItemIndex(999999);
  Paint();
  ASSERT_EQ(list->Calls.size(), 5u);
  EXPECT_EQ(list->Calls.back().Index, 999999);
  EXPECT_TRUE(list->Calls.back().State.Contains(odSelected));
}

}  // namespace

namespace {

TEST_F(ListBoxTest, TabStopsExpandEveryEightAverageCharacters) {
  struct TTabList : TListBox {
    using TListBox::TListBox;
    void CreateParams(TCreateParams& P) override {
      TListBox::CreateParams(P);
      P.Style |= LBS_USETABSTOPS;
    }
  };
  auto* list = new TTabList(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 300, 60);
  list->Items()->Add("\tX");
  TTextMetric tm;
  list->Canvas()->SetFont(list->Font());
  list->Canvas()->GetTextMetrics(tm);
  // The text starts 2 pixels in, and the first tab stop lies eight average character widths
  // further on.
  int stop = 2 + 8 * tm.tmAveCharWidth;
  // Tells whether the first row has a pixel of exactly the text colour in the columns from the
  // first bound up to, but not including, the second.
  auto inkIn = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < list->ItemHeight(); ++y)
        if (ColorToRGB(PixelAt(list, x, y)) == ColorToRGB(clWindowText)) return true;
    return false;
  };
  // Nothing is inked before the stop, so the tab moved the text and was not drawn itself; the "X"
  // must then appear within one widest character after it.
  EXPECT_FALSE(inkIn(0, stop));
  EXPECT_TRUE(inkIn(stop, stop + tm.tmMaxCharWidth + 2));
}

}  // namespace
