// The mouse path beyond plain clicks: capture, double clicks, dragging, the context menu,
// scroll bars; and the window messages a control receives when its window is created and
// resized.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "vcl/window/Menus.h"

namespace {

using namespace vcl;
using namespace fixtures;
using vcl::backend::TestDriver;

// Drives the mouse through the test driver and compares what the probes log or their handlers
// record. The shared fixture has two probes that are no tab stops, so presses move no focus and
// leave only mouse entries in the log, which is cleared once the form shows. Tests that need a
// message handler of their own derive a local probe class and build the form themselves. The last
// tests need no mouse: they cover size messages, system metrics, rounding and text metrics.
struct TwoProbes {
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm(300, 200);
  TProbe* a = Place<TProbe>(form, "A", 10, 10, 60, 30);
  TProbe* b = Place<TProbe>(form, "B", 150, 10, 60, 30);
  TwoProbes() {
    a->Log = b->Log = &log;
    a->SetTabStop(false);
    b->SetTabStop(false);
    form->Show();
    log.clear();
  }
};

TEST(Mouse, CaptureKeepsTheMouseUntilReleaseAndNoClickOutside) {
  TwoProbes t;
  t.drv.MouseDown(t.a, 5, 5);
  EXPECT_TRUE(t.a->MouseCapture());
  t.drv.MouseMove(160, 20);  // over B, but A holds the mouse
  t.drv.MouseUp(mbLeft, 160, 20);
  EXPECT_FALSE(t.a->MouseCapture());
  // Form position 160,20 is 150,10 for A, which starts at 10,10. That lies outside its 60 by 30,
  // so the release gives no click.
  EXPECT_EQ(t.log, EventLog({"mousedown A 5,5", "mouseup A 150,10"}));
}

TEST(Mouse, DoubleClickGivesDblClickWithDoubleInTheShiftState) {
  TwoProbes t;
  TShiftState second;
  // Runs for both presses, so the value left over is that of the second.
  t.a->OnMouseDown = TMouseEvent::FromFunction(
      [&](TObject*, TMouseButton, TShiftState s, int, int) { second = s; });
  t.drv.DblClick(t.a);
  // The second press logs dblclick before its mousedown, and its release gives no second click.
  EXPECT_EQ(t.log, EventLog({"mousedown A 30,15", "click A", "mouseup A 30,15", "dblclick A",
                             "mousedown A 30,15", "mouseup A 30,15"}));
  EXPECT_TRUE(second.Contains(ssDouble));
  // Without csDoubleClicks the second press is a plain press.
  t.log.clear();
  t.b->SetControlStyle(t.b->ControlStyle() - csDoubleClicks);
  t.drv.DblClick(t.b);
  EXPECT_EQ(t.log, EventLog({"mousedown B 30,15", "click B", "mouseup B 30,15", "mousedown B 30,15",
                             "click B", "mouseup B 30,15"}));
}

TEST(Mouse, AutomaticDragDropsOnAnAcceptingControl) {
  TwoProbes t;
  t.a->SetDragMode(dmAutomatic);
  EventLog drag;
  t.b->OnDragOver = TDragOverEvent::FromFunction(
      [&](TObject*, TObject* src, int, int, TDragState st, bool& accept) {
        drag.push_back(std::string("over ") + (st == dsDragEnter  ? "enter"
                                               : st == dsDragMove ? "move"
                                                                  : "leave"));
        accept = src == t.a;
      });
  t.b->OnDragDrop = TDragDropEvent::FromFunction([&](TObject*, TObject* src, int x, int y) {
    drag.push_back("drop " + std::string(src == t.a ? "A" : "?") + " " + std::to_string(x) + "," +
                   std::to_string(y));
  });
  t.a->OnEndDrag = TEndDragEvent::FromFunction([&](TObject*, TObject* target, int, int) {
    drag.push_back(std::string("end ") + (target == t.b ? "B" : "none"));
  });
  t.drv.Drag(t.a, t.b);
  EXPECT_FALSE(t.a->Dragging());
  // How many moves are reported between entering and dropping is left open, so only the ends of
  // the list are compared.
  ASSERT_GE(drag.size(), 3u);
  EXPECT_EQ(drag.front(), "over enter");
  EXPECT_EQ(drag[drag.size() - 2], "drop A 30,15");
  EXPECT_EQ(drag.back(), "end B");
  // An automatic drag takes the press: A never saw a mouse-down.
  EXPECT_EQ(t.log, EventLog({}));
}

TEST(Mouse, ADelayedDragBeginsOnlyAfterTheThresholdAndEscapeCancels) {
  TwoProbes t;
  int starts = 0;
  // Starts as something other than null, so the null found after Escape proves that OnEndDrag ran.
  TObject* endTarget = t.form;
  t.a->OnStartDrag = TStartDragEvent::FromFunction([&](TObject*, TDragObject*&) { ++starts; });
  t.a->OnEndDrag =
      TEndDragEvent::FromFunction([&](TObject*, TObject* target, int, int) { endTarget = target; });
  t.a->OnMouseDown = TMouseEvent::FromFunction(
      [&](TObject*, TMouseButton, TShiftState, int, int) { t.a->BeginDrag(false); });
  t.drv.MouseDown(t.a, 5, 5);
  // One pixel from the press at 5,5; the move to 20 that follows is 15 pixels and starts the drag.
  t.drv.MouseMove(t.a, 6, 6);  // below the threshold
  EXPECT_EQ(starts, 0);
  t.drv.MouseMove(t.a, 20, 6);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(t.a->Dragging());
  t.drv.KeyPress(VK_ESCAPE);
  EXPECT_FALSE(t.a->Dragging());
  EXPECT_EQ(endTarget, nullptr);
  // Ends the press whose drag was cancelled, so that the next one starts afresh.
  t.drv.MouseUp(t.a, 20, 6);
  // Released without moving: nothing was dragged.
  t.drv.MouseDown(t.a, 5, 5);
  t.drv.MouseUp(t.a, 5, 5);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(t.a->Dragging());
}

TEST(Mouse, RightClickShowsThePopupMenuOfTheControlOrItsParent) {
  TwoProbes t;
  auto* menu = new TPopupMenu(t.form);
  int popups = 0;
  menu->OnPopup = TNotifyEvent::FromFunction([&](TObject*) { ++popups; });
  t.form->SetPopupMenu(menu);
  t.drv.Click(t.a, 4, 5, mbRight);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(menu->PopupComponent(), t.form);  // A has none: its parent's menu
  EXPECT_EQ(menu->PopupPoint(), t.a->ClientToScreen({4, 5}));
  t.b->SetPopupMenu(menu);
  t.drv.Click(t.b, 1, 1, mbRight);
  EXPECT_EQ(menu->PopupComponent(), t.b);
  delete menu;
  EXPECT_EQ(t.b->PopupMenu(), nullptr);
  EXPECT_EQ(t.form->PopupMenu(), nullptr);
  t.drv.Click(t.b, 1, 1, mbRight);  // no menu: nothing happens
}

TEST(Mouse, ThePointerTakesTheCursorOfTheControlUnderIt) {
  TwoProbes t;
  t.a->SetCursor(crHandPoint);
  auto cursor = [&] {
    auto* top = t.drv.Backend().Surface(t.drv.Backend().ActiveSurface());
    return top ? top->Cursor : 0;
  };
  // The surface takes its cursor when the mouse moves, so a move comes before each reading.
  t.drv.MouseMove(t.a, 3, 3);
  EXPECT_EQ(cursor(), crHandPoint);
  t.drv.MouseMove(t.b, 3, 3);
  EXPECT_EQ(cursor(), crArrow);
  // A cursor set on the screen wins over that of the control, here A's hand.
  Screen->SetCursor(crHourGlass);
  t.drv.MouseMove(t.a, 4, 4);
  EXPECT_EQ(cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
}

TEST(Mouse, MouseEnterAndLeaveFollowTheControlUnderTheMouse) {
  struct THover : TProbe {
    using TProbe::TProbe;
    void CMMouseEnter(TMessage& m) override {
      Add("enter-mouse " + Name());
      TProbe::CMMouseEnter(m);
    }
    void CMMouseLeave(TMessage& m) override {
      Add("leave-mouse " + Name());
      TProbe::CMMouseLeave(m);
    }
  };
  TestDriver drv;
  EventLog log;
  TForm* form = NewForm();
  auto* a = Place<THover>(form, "A", 10, 10, 50, 50);
  a->Log = &log;
  form->Show();
  log.clear();
  drv.MouseMove(a, 1, 1);
  drv.MouseMove(a, 2, 2);
  // A covers 10 to 60 in both directions, so this point is on the bare form.
  drv.MouseMove(200, 150);
  EXPECT_EQ(log, EventLog({"enter-mouse A", "leave-mouse A"}));
}

TEST(ScrollBars, ClicksOnTheBarScrollTheWindow) {
  struct TScroller : TProbe {
    using TProbe::TProbe;
    std::vector<int> codes;
    void CreateParams(TCreateParams& p) override {
      TProbe::CreateParams(p);
      p.Style |= WS_VSCROLL;
    }
    // Only records the code and does not scroll, so the thumb stays at the top for the clicks that
    // follow.
    void WMVScroll(TWMVScroll& m) override { codes.push_back(m.ScrollCode); }
  };
  TestDriver drv;
  TForm* form = NewForm();
  auto* s = Place<TScroller>(form, "S", 10, 10, 100, 100);
  form->Show();
  TScrollInfo si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(s->Handle(), SB_VERT, si);
  EXPECT_TRUE(s->ScrollBar(SB_VERT).Shown);
  // The bar is 16 wide at the right edge, from 84 to 100, so this is its middle.
  const int bar = s->Width() - 8;  // inside the bar, in window coordinates
  // Clicks land in window coordinates: the bar is outside the client area.
  auto clickAt = [&](int y) {
    // Takes the client corner in the form's coordinates and steps back to the corner of the
    // window, from which y is counted.
    TPoint p = s->ClientToParent({0, 0});
    drv.Click(p.X - s->ClientOffset().X + bar, p.Y - s->ClientOffset().Y + y);
  };
  clickAt(5);   // the up arrow
  clickAt(95);  // the down arrow
  clickAt(80);  // the track below the thumb
  EXPECT_EQ(s->codes, (std::vector<int>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL,
                                        SB_PAGEDOWN, SB_ENDSCROLL}));
  // A range with nothing to scroll hides the bar, and the client area grows.
  si.fMask = SIF_RANGE | SIF_PAGE;
  // 0 to 5 are 6 positions and the page holds 10, so everything fits.
  si.nMax = 5;
  SetScrollInfo(s->Handle(), SB_VERT, si);
  EXPECT_FALSE(s->ScrollBar(SB_VERT).Shown);
  EXPECT_EQ(s->ClientWidth(), 100);
}

TEST(WindowMessages, CreatingAWindowSendsItsSizeAndResizingItSendsWmSize) {
  struct TSized : TProbe {
    using TProbe::TProbe;
    std::vector<std::pair<int, int>> sizes;
    void WMSize(TWMSize& m) override {
      sizes.emplace_back(m.Width, m.Height);
      TProbe::WMSize(m);
    }
  };
  TestDriver drv;
  TForm* form = NewForm();
  auto* s = Place<TSized>(form, "S", 0, 0, 40, 30);
  s->SetBounds(0, 0, 50, 30);  // no window yet: no message
  EXPECT_TRUE(s->sizes.empty());
  EXPECT_FALSE(s->HandleAllocated());
  form->Show();
  EXPECT_TRUE(s->HandleAllocated());
  s->SetBounds(5, 5, 70, 20);
  s->SetBounds(6, 6, 70, 20);  // a move is no resize
  // The first size is the one valid when the window was created, 50 by 30, not the 40 by 30 it was
  // placed with.
  EXPECT_EQ(s->sizes, (std::vector<std::pair<int, int>>{{50, 30}, {70, 20}}));
  s->RecreateWnd();
  // A new window reports its size again although the bounds are the same.
  EXPECT_EQ(s->sizes.size(), 3u);
}

struct MetricCase {
  int Index;
  int Value;
};

TEST(WindowApi, SystemMetricsAndMulDiv) {
  TestDriver drv;
  for (MetricCase m :
       {MetricCase{SM_CXHSCROLL, 16}, MetricCase{SM_CYHSCROLL, 16}, MetricCase{SM_CXVSCROLL, 16},
        MetricCase{SM_CYBORDER, 1}, MetricCase{SM_CXBORDER, 1}})
    EXPECT_EQ(GetSystemMetrics(m.Index), m.Value) << m.Index;
  EXPECT_EQ(SM_CXHSCROLL, 21);
  // Halves are rounded away from zero: 3.5 gives 4, -3.5 gives -4 and 7.5 gives 8.
  EXPECT_EQ(MulDiv(7, 1, 2), 4);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  EXPECT_EQ(MulDiv(10, 3, 4), 8);
  // -1 stands for a result that cannot be given: division by zero here, and below 4294967294,
  // which does not fit a signed 32-bit number.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_EQ(MulDiv(0x7FFFFFFF, 2, 1), -1);
}

TEST(WindowApi, TextMetricsThroughTheCanvasHandle) {
  TestDriver drv;
  TForm* form = NewForm();
  auto* p = Place<TProbe>(form, "P", 0, 0, 10, 10);
  TTextMetric tm;
  ASSERT_TRUE(GetTextMetrics(p->Canvas()->Handle(), tm));
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  TTextMetric viaDC;
  // The form was never shown, so asking for Handle is what creates the window here.
  HDC dc = GetDC(p->Handle());
  ASSERT_TRUE(GetTextMetrics(dc, viaDC));
  ReleaseDC(p->Handle(), dc);
  EXPECT_EQ(viaDC.tmAveCharWidth, tm.tmAveCharWidth);
}

}  // namespace
