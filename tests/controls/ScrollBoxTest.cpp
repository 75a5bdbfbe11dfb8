// The scroll box: its bars follow the children's extent, the arrows, the track, the thumb,
// the wheel and a focused child scroll it (moving the children), it is read from and written
// to form files, and its bars are drawn in the right places.
#include <memory>
#include <string>

#include "Fixtures.h"
#include "vcl/window/ScrollBox.h"

using namespace vcl;
using namespace stdtest;

namespace {

class ScrollBoxTest : public FormTest {
 protected:
  // A 200 x 100 box (2-pixel edge: 196 x 96 inside) with one edit far right and low, at
  // 300, 250 of the contents.
  void SetUp() override {
    FormTest::SetUp();
    box = Make<TScrollBox>(10, 10, 200, 100);
    near = new TEdit(form);
    near->SetParent(box);
    near->SetBounds(5, 5, 80, 21);
    far = new TEdit(form);
    far->SetParent(box);
    far->SetBounds(300, 250, 80, 21);
    drv.Process();
  }
  static constexpr int kBar = 16;  // the system's scroll bar size
  // A point of the box's window (not client) area.
  void ClickBox(int x, int y) {
    const TPoint p = form->ScreenToClient(box->ClientToScreen(Point(0, 0)));
    const TPoint o = box->ClientOffset();
    drv.Click(p.X - o.X + x, p.Y - o.Y + y);
  }
  TScrollBox* box = nullptr;
  TEdit* near = nullptr;
  TEdit* far = nullptr;
};

TEST_F(ScrollBoxTest, TheBarsShowTheChildrensExtentAndFollowIt) {
  EXPECT_EQ(box->HorzScrollBar()->Range(), 380);
  EXPECT_EQ(box->VertScrollBar()->Range(), 271);
  EXPECT_TRUE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->ClientWidth(), 196 - kBar);
  EXPECT_EQ(box->ClientHeight(), 96 - kBar);
  EXPECT_EQ(box->VertScrollBar()->MaxPosition(), 271 - (96 - kBar));

  // Only one direction overflows: one bar.
  far->SetBounds(20, 250, 80, 21);
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->ClientWidth(), 196 - kBar);
  // Everything fits: no bar, and a scrolled box scrolls back.
  box->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(far->Top(), 150);
  // (Bounds are where the child shows: 40 of the contents is -60 scrolled by 100.)
  far->SetBounds(20, -60, 80, 21);
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(near->Top(), 5);
  EXPECT_EQ(far->Top(), 40);
  EXPECT_EQ(box->ClientWidth(), 196);

  // A bar made invisible stays away; the range of a box without AutoScroll is its own.
  far->SetBounds(300, 250, 80, 21);
  box->HorzScrollBar()->SetVisible(false);
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  box->SetAutoScroll(false);
  box->VertScrollBar()->SetRange(1000);
  EXPECT_EQ(box->VertScrollBar()->MaxPosition(), 1000 - 96);
  box->VertScrollBar()->SetRange(50);
  EXPECT_FALSE(box->VertScrollBar()->IsScrollBarVisible());
}

TEST_F(ScrollBoxTest, ArrowsTrackAndThumbScrollByMouse) {
  const int right = 196, bottom = 96;  // inside the edge
  struct Case {
    const char* what;
    int x, y;    // in the window, inside the edge
    int wantTop;  // the far edit's Top afterwards
    int wantLeft;
  };
  const Case cases[] = {
      {"down arrow: one increment", right - 8, bottom - kBar - 8, 250 - 8, 300},
      {"track below the thumb: a page", right - 8, bottom - kBar - 24, 250 - 80, 300},
      {"right arrow: one increment", right - kBar - 8, bottom - 8, 250, 300 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->VertScrollBar()->SetPosition(0);
    box->HorzScrollBar()->SetPosition(0);
    ClickBox(c.x + 2, c.y + 2);
    EXPECT_EQ(far->Top(), c.wantTop);
    EXPECT_EQ(far->Left(), c.wantLeft);
    EXPECT_EQ(near->Top() - far->Top(), 5 - 250) << "every child moves";
  }
  // The thumb: with Tracking the contents follow it as it moves, without it when let go.
  for (bool tracking : {true, false}) {
    SCOPED_TRACE(tracking ? "tracking" : "not tracking");
    box->VertScrollBar()->SetPosition(0);
    box->VertScrollBar()->SetTracking(tracking);
    const TPoint p = form->ScreenToClient(box->ClientToScreen(Point(0, 0)));
    const int x = p.X + box->ClientWidth() + 8;
    const int y = p.Y + kBar + 4;  // on the thumb, just below the up arrow
    drv.MouseDown(mbLeft, x, y);
    drv.MouseMove(x, y + 20);
    drv.Process();
    EXPECT_EQ(box->VertScrollBar()->Position() > 0, tracking);
    drv.MouseUp(mbLeft, x, y + 20);
    drv.Process();
    EXPECT_GT(box->VertScrollBar()->Position(), 0);
    EXPECT_EQ(far->Top(), 250 - box->VertScrollBar()->Position());
  }
}

TEST_F(ScrollBoxTest, TheWheelScrollsThreeIncrementsANotchAndPassesOnAtTheEnd) {
  int formWheels = 0;
  form->OnMouseWheel = TMouseWheelEvent::FromFunction(
      [&](TObject*, TShiftState, int, TPoint, bool&) { ++formWheels; });
  drv.Wheel(near, -120);
  EXPECT_EQ(box->VertScrollBar()->Position(), 24);
  EXPECT_EQ(far->Top(), 250 - 24);
  drv.Wheel(box, -120, {ssShift});
  EXPECT_EQ(box->HorzScrollBar()->Position(), 24);
  drv.Wheel(box, 240);
  EXPECT_EQ(box->VertScrollBar()->Position(), 0);
  EXPECT_EQ(formWheels, 0);
  // Nothing more to scroll: the form gets the wheel.
  drv.Wheel(box, 120);
  EXPECT_EQ(formWheels, 1);
}

TEST_F(ScrollBoxTest, TabbingToAChildOutOfViewScrollsItIn) {
  near->SetFocus();
  drv.Process();
  drv.KeyPress(VK_TAB);
  ASSERT_EQ(Screen->ActiveControl(), far);
  // Its far corner just inside: as little as that takes.
  EXPECT_EQ(box->HorzScrollBar()->Position(), 380 - box->ClientWidth());
  EXPECT_EQ(box->VertScrollBar()->Position(), 271 - box->ClientHeight());
  EXPECT_EQ(far->Left() + far->Width(), box->ClientWidth());
  EXPECT_EQ(far->Top() + far->Height(), box->ClientHeight());
  drv.KeyPress(VK_TAB, {ssShift});
  ASSERT_EQ(Screen->ActiveControl(), near);
  EXPECT_EQ(near->Left(), 0);
  EXPECT_EQ(near->Top(), 0);
  // Without AutoScroll the focus moves and nothing scrolls.
  box->SetAutoScroll(false);
  const int before = box->VertScrollBar()->Position();
  drv.KeyPress(VK_TAB);
  EXPECT_EQ(Screen->ActiveControl(), far);
  EXPECT_EQ(box->VertScrollBar()->Position(), before);
}

TEST_F(ScrollBoxTest, AlignedChildrenSpanTheScrolledArea) {
  auto* top = new TPanel(form);
  top->SetParent(box);
  top->SetAlign(alTop);
  top->SetHeight(30);
  drv.Process();
  EXPECT_EQ(top->Width(), 380) << "as wide as the range";
  box->VertScrollBar()->SetPosition(20);
  box->HorzScrollBar()->SetPosition(10);
  EXPECT_EQ(top->Top(), -20);
  EXPECT_EQ(top->Left(), -10);
}

TEST_F(ScrollBoxTest, DrawsItsBarsInsideTheEdge) {
  drv.Process();
  // The client area is the box's colour; the bars right and bottom, the corner between.
  const int cw = box->ClientWidth(), ch = box->ClientHeight();
  EXPECT_EQ(PixelAt(box, cw / 2, ch / 2), ColorToRGB(box->Color()));
  // Down arrow: a raised button with its arrow; the track below the thumb.
  EXPECT_EQ(PixelAt(box, cw + 3, ch - 3), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelAt(box, cw + 8, ch - kBar - 4), ColorToRGB(clScrollBar));
  // The thumb at the top of the track.
  EXPECT_EQ(PixelAt(box, cw + 8, kBar + 4), ColorToRGB(clBtnFace));
  // The horizontal bar along the bottom; the corner in the face colour.
  EXPECT_EQ(PixelAt(box, cw - kBar - 4, ch + 8), ColorToRGB(clScrollBar));
  EXPECT_EQ(PixelAt(box, cw + 8, ch + 8), ColorToRGB(clBtnFace));
  // Scrolled to the end, the thumb sits at the bottom of the track.
  box->VertScrollBar()->SetPosition(box->VertScrollBar()->MaxPosition());
  drv.Process();
  EXPECT_EQ(PixelAt(box, cw + 8, kBar + 4), ColorToRGB(clScrollBar));
  EXPECT_EQ(PixelAt(box, cw + 8, ch - kBar - 4), ColorToRGB(clBtnFace));
  // Nothing to scroll: no bars, the client area to the edge.
  far->SetVisible(false);
  drv.Process();
  EXPECT_EQ(PixelAt(box, 190, 90), ColorToRGB(box->Color()));
}

TEST_F(ScrollBoxTest, ReadsAndWritesItsBarsInFormFiles) {
  const String text =
      "object Holder: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Width = 300\n"
      "  Height = 200\n"
      "  object Box: TScrollBox\n"
      "    Left = 8\n"
      "    Top = 8\n"
      "    Width = 200\n"
      "    Height = 100\n"
      "    HorzScrollBar.Increment = 20\n"
      "    HorzScrollBar.Tracking = True\n"
      "    VertScrollBar.Position = 40\n"
      "    BorderStyle = bsNone\n"
      "    TabOrder = 0\n"
      "    object Deep: TEdit\n"
      "      Left = 10\n"
      "      Top = 210\n"
      "      Width = 80\n"
      "      Height = 21\n"
      "      TabOrder = 0\n"
      "    end\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> read(new TForm(nullptr));
  ReadComponentFromText(text, read.get(), "box.dfm");
  auto* b = dynamic_cast<TScrollBox*>(read->FindComponent("Box"));
  auto* deep = dynamic_cast<TEdit*>(read->FindComponent("Deep"));
  ASSERT_TRUE(b && deep);
  EXPECT_EQ(b->HorzScrollBar()->Increment(), 20);
  EXPECT_TRUE(b->HorzScrollBar()->Tracking());
  EXPECT_EQ(b->BorderStyle(), bsNone);
  // The children stand where the file has them (scrolled); the range counts the position.
  EXPECT_EQ(b->VertScrollBar()->Position(), 40);
  EXPECT_EQ(deep->Top(), 210);
  EXPECT_EQ(b->VertScrollBar()->Range(), 40 + 231);
  EXPECT_EQ(b->ClientWidth(), 200 - kBar);
  // Written back as read: the computed range is not stored.
  const String written = WriteComponentToText(read.get());
  const auto box = [](const String& t) { return t.substr(t.find("  object Box")); };
  EXPECT_EQ(box(written), box(text));
}

}  // namespace
