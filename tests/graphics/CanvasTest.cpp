// Pixel behaviour of TCanvas: shapes, lines, focus rectangles, origin and clip, bitmaps.
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphicsTestUtil.h"
#include "vcl/graphics/Graphics.h"

using namespace vcl;
using namespace ombrix_test;

namespace {

// Draws on a small bitmap through its TCanvas, then reads the pixels back and counts colours to
// prove which ones were touched. The fixture gives each of its tests a fresh 40 by 30 bitmap
// filled with kBackground. Pen, brush and origin stay set on the canvas between calls, so a later
// step in a test inherits them and usually refills the bitmap first. Tests outside the fixture
// build their own bitmaps, to compare clipped lines with whole ones or to check the bitmap's size,
// change notices and copying.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(40, 30);
    Fill(bmp, kBackground);
  }
  TCanvas* C() { return bmp.Canvas(); }

  TBitmap bmp;
};

TEST_F(CanvasTest, FillRectExcludesRightAndBottomEdges) {
  C()->Brush()->SetColor(clRed);
  C()->FillRect(Rect(2, 3, 7, 9));
  // Right and bottom are exclusive: columns 2 to 6 and rows 3 to 8, so 5 by 6 pixels. The next
  // check makes sure that nothing beyond them changed.
  EXPECT_EQ(CountColor(bmp, Rect(2, 3, 7, 9), kRed), 5 * 6);
  EXPECT_EQ(ChangedOutside(bmp, Rect(2, 3, 7, 9), kBackground), 0);

  // Empty and inverted rectangles draw nothing; a clear brush draws nothing.
  Fill(bmp, kBackground);
  C()->FillRect(Rect(5, 5, 5, 10));
  C()->FillRect(Rect(9, 9, 4, 4));
  C()->Brush()->SetStyle(bsClear);
  C()->FillRect(Rect(0, 0, 40, 30));
  // An empty rectangle has no inside, so this looks at the whole bitmap.
  EXPECT_EQ(ChangedOutside(bmp, TRect{}, kBackground), 0);
}

TEST_F(CanvasTest, FillRectIsClippedToTheBitmap) {
  C()->Brush()->SetColor(clLime);
  C()->FillRect(Rect(-100, -100, 3, 2));
  C()->FillRect(Rect(38, 29, 1000, 1000));
  // The first fill keeps columns 0 to 2 of rows 0 and 1, 6 pixels; the second keeps columns 38 and
  // 39 of row 29, 2 pixels. The total of 8 shows that neither wrapped round to another row.
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 3, 2), kGreen), 6);
  EXPECT_EQ(CountColor(bmp, Rect(38, 29, 40, 30), kGreen), 2);
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), kGreen), 8);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPoint) {
  struct Case {
    TPoint from, to;
    std::vector<TPoint> drawn;
  };
  // Both directions are listed because the pixel left out is the one at the end, not the one at
  // the right or bottom. In the line to (6, 2) the row is x / 3 rounded: x = 1 gives 0, x = 2
  // gives 1, x = 5 gives 2. A line of no length draws nothing.
  const Case cases[] = {
      {{2, 5}, {7, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {{7, 5}, {2, 5}, {{7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}}},
      {{4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {{4, 5}, {4, 1}, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
      {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {{0, 0}, {6, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {{3, 3}, {3, 3}, {}},
  };
  C()->Pen()->SetColor(clRed);
  for (const Case& c : cases) {
    Fill(bmp, kBackground);
    C()->MoveTo(c.from.X, c.from.Y);
    C()->LineTo(c.to.X, c.to.Y);
    // The pen moves to the end point although that pixel is not drawn, so a following LineTo
    // starts there and closes the gap.
    EXPECT_EQ(C()->PenPos(), c.to);
    int red = CountColor(bmp, Rect(0, 0, 40, 30), kRed);
    // An equal count together with a hit on each listed point means that no other pixel was drawn.
    EXPECT_EQ(red, static_cast<int>(c.drawn.size()))
        << "line " << c.from.X << "," << c.from.Y << " -> " << c.to.X << "," << c.to.Y;
    for (TPoint p : c.drawn) EXPECT_EQ(At(bmp, p.X, p.Y), kRed) << p.X << "," << p.Y;
  }
}

TEST_F(CanvasTest, PolylineCoversEveryVertexButTheLastOnce) {
  C()->Pen()->SetColor(clRed);
  C()->Pen()->SetMode(pmXor);  // a pixel drawn twice would cancel out
  C()->MoveTo(20, 20);
  C()->Polyline({{2, 2}, {10, 2}, {10, 8}, {2, 8}, {2, 2}});
  // Polyline starts from its own first point and leaves the pen position alone, unlike LineTo.
  EXPECT_EQ(C()->PenPos(), Point(20, 20));
  // Only the colour bits are combined; the alpha byte stays opaque.
  const uint32_t xored = (kBackground ^ 0x00FF0000u) | 0xFF000000u;
  // Each segment leaves out its end, which the next one draws as its start: 8 across, 6 down, 8
  // back, 6 up. The last segment leaves out (2, 2), already drawn by the first, so the corner is
  // not cancelled.
  EXPECT_EQ(CountColor(bmp, Rect(2, 2, 11, 9), xored), 8 + 6 + 8 + 6);
  EXPECT_EQ(At(bmp, 10, 2), xored);
  EXPECT_EQ(At(bmp, 2, 2), xored);
  EXPECT_EQ(At(bmp, 5, 5), kBackground);
}

// Lines that start far outside the clip skip their invisible part arithmetically; what they
// draw inside the clip must be exactly the pixels of the whole line.
TEST(CanvasLineTest, ClippedLinesMatchUnclippedOnes) {
  // With the origin at 240, coordinates from -220 to 219 land on device pixels 20 to 459, so even
  // a 3-pixel pen stays within the unclipped bitmap and its line is complete.
  TBitmap whole(480, 480), clipped(480, 480);
  // A fixed seed keeps the run repeatable. The shift drops the low bits, which repeat quickly in a
  // generator of this kind; the result runs from lo to hi - 1.
  uint32_t seed = 12345;
  auto next = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo));
  };
  auto inked = [](const TBitmap& b) {
    const raster::Surface s = b.Surface();
    return static_cast<int>(s.Width * s.Height -
                            std::count(s.Pixels, s.Pixels + s.Width * s.Height, kWhite));
  };
  for (int i = 0; i < 300; ++i) {
    const int x0 = next(-220, 220), y0 = next(-220, 220), x1 = next(-220, 220),
              y1 = next(-220, 220);
    const TRect clip = Bounds(240 + next(-20, 20), 240 + next(-20, 20), next(1, 30), next(1, 30));
    for (TBitmap* b : {&whole, &clipped}) {
      TCanvas* c = b->Canvas();
      // The clip and origin of the previous round are still set. Without this reset the white fill
      // would miss part of the bitmap and old ink would be counted.
      c->ResetClipRect();
      c->SetOrigin(0, 0);
      c->Brush()->SetColor(clWhite);
      c->FillRect(Rect(0, 0, 480, 480));
      c->SetOrigin(240, 240);
      c->Pen()->SetColor(clRed);
      // The two conditions together give thin and thick lines, each solid and dashed. Dashes also
      // show whether the skipped part of a line still advances the pattern.
      c->Pen()->SetWidth(i % 3 == 0 ? 3 : 1);
      c->Pen()->SetStyle(i % 2 ? psDash : psSolid);
    }
    // SetClipRect takes device coordinates, so the clip is not moved by the origin and can be
    // compared directly with the pixels below.
    clipped.Canvas()->SetClipRect(clip);
    for (TBitmap* b : {&whole, &clipped}) {
      b->Canvas()->MoveTo(x0, y0);
      b->Canvas()->LineTo(x1, y1);
    }
    int inside = 0;
    for (int y = clip.Top; y < clip.Bottom; ++y)
      for (int x = clip.Left; x < clip.Right; ++x) {
        ASSERT_EQ(At(clipped, x, y), At(whole, x, y))
            << "line " << x0 << "," << y0 << " -> " << x1 << "," << y1 << " at " << x << "," << y;
        inside += At(clipped, x, y) != kWhite;
      }
    // All ink in the clipped bitmap has to be the ink counted inside the clip.
    ASSERT_EQ(inked(clipped), inside) << "drawn outside the clip, line " << i;
  }
}

// Solid one-pixel horizontal and vertical lines, drawn as spans: the pixels from the start
// towards the end, the end left out, only inside the clip; in both directions and with a
// raster operation.
TEST(CanvasLineTest, StraightLinesCoverTheirPixelsUpToTheEnd) {
  struct Case {
    int x0, y0, x1, y1;
  };
  // The clip spans columns 4 to 27 and rows 3 to 29. The line from (2, 5) to (30, 5) therefore
  // shows 24 pixels, in either direction. Four cases expect no ink: column 3 just left of the
  // clip, the line of no length, row -3 and column 45.
  const Case cases[] = {{2, 5, 30, 5},  {30, 5, 2, 5},   {7, 1, 7, 35},  {7, 35, 7, 1},
                        {-50, 9, 90, 9}, {90, 9, -50, 9}, {3, -9, 3, 99}, {12, 12, 12, 12},
                        {5, -3, 25, -3}, {45, 3, 45, 20}};
  const TRect clip = Rect(4, 3, 28, 30);
  for (const Case& k : cases) {
    for (const bool xorPen : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1
                                      << (xorPen ? " xor" : ""));
      TBitmap bmp(40, 40);
      TCanvas* c = bmp.Canvas();
      c->Brush()->SetColor(clWhite);
      c->FillRect(Rect(0, 0, 40, 40));
      c->SetClipRect(clip);
      c->Pen()->SetColor(clRed);
      c->Pen()->SetMode(xorPen ? pmXor : pmCopy);
      c->MoveTo(k.x0, k.y0);
      c->LineTo(k.x1, k.y1);
      // XOR of two opaque colours clears the alpha bits, so they are set again in the expected
      // value.
      const uint32_t ink = xorPen ? (kWhite ^ kRed) | 0xFF000000u : kRed;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          // The start belongs to the line and the end does not, whichever way it runs: from 30 to
          // 2 it covers columns 30 down to 3.
          const bool onLine =
              k.y0 == k.y1 ? y == k.y0 && (k.x0 <= k.x1 ? x >= k.x0 && x < k.x1 : x <= k.x0 && x > k.x1)
                           : x == k.x0 && (k.y0 <= k.y1 ? y >= k.y0 && y < k.y1 : y <= k.y0 && y > k.y1);
          const bool drawn = onLine && x >= clip.Left && x < clip.Right && y >= clip.Top &&
                             y < clip.Bottom;
          ASSERT_EQ(At(bmp, x, y), drawn ? ink : kWhite) << x << "," << y;
        }
    }
  }
}

TEST_F(CanvasTest, DottedPenLeavesGaps) {
  C()->Pen()->SetColor(clRed);
  C()->Pen()->SetStyle(psDot);
  C()->MoveTo(0, 4);
  C()->LineTo(30, 4);
  const int red = CountColor(bmp, Rect(0, 4, 30, 5), kRed);
  // The bounds demand both ink and gaps without fixing the exact dot pattern.
  EXPECT_GT(red, 5);
  EXPECT_LT(red, 30);
  C()->Pen()->SetStyle(psClear);
  C()->MoveTo(0, 10);
  C()->LineTo(30, 10);
  EXPECT_EQ(CountColor(bmp, Rect(0, 10, 30, 11), kRed), 0);
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  C()->Pen()->SetColor(clRed);
  C()->Brush()->SetColor(clLime);
  C()->Rectangle(2, 3, 10, 9);
  const TRect r = Rect(2, 3, 10, 9);
  EXPECT_EQ(ChangedOutside(bmp, r, kBackground), 0);
  // The rectangle is 8 by 6: two full rows of 8 and two sides of 4 between them make 24 red
  // pixels, and the 6 by 4 inside is green. Together they fill all 48.
  EXPECT_EQ(CountColor(bmp, r, kRed), 2 * 8 + 2 * 4);
  EXPECT_EQ(CountColor(bmp, Rect(3, 4, 9, 8), kGreen), 6 * 4);
  for (int x = 2; x < 10; ++x) {
    EXPECT_EQ(At(bmp, x, 3), kRed);
    EXPECT_EQ(At(bmp, x, 8), kRed);
  }
  for (int y = 3; y < 9; ++y) {
    EXPECT_EQ(At(bmp, 2, y), kRed);
    EXPECT_EQ(At(bmp, 9, y), kRed);
  }
}

TEST_F(CanvasTest, RectangleVariants) {
  // A clear pen fills one pixel less on the right and bottom; a clear brush leaves the inside.
  C()->Pen()->SetStyle(psClear);
  C()->Brush()->SetColor(clLime);
  C()->Rectangle(2, 3, 10, 9);
  // (10 - 2 - 1) by (9 - 3 - 1) pixels. The same count over the whole bitmap and over the smaller
  // rectangle shows that no fill lies outside it.
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), kGreen), 7 * 5);
  EXPECT_EQ(CountColor(bmp, Rect(2, 3, 9, 8), kGreen), 7 * 5);

  Fill(bmp, kBackground);
  C()->Pen()->SetStyle(psSolid);
  C()->Pen()->SetColor(clRed);
  C()->Brush()->SetStyle(bsClear);
  C()->Rectangle(Rect(2, 3, 10, 9));
  EXPECT_EQ(CountColor(bmp, Rect(3, 4, 9, 8), kBackground), 6 * 4);

  // A 3-pixel psInsideFrame pen stays inside the rectangle.
  Fill(bmp, kBackground);
  C()->Pen()->SetWidth(3);
  C()->Pen()->SetStyle(psInsideFrame);
  C()->Rectangle(10, 10, 20, 20);
  EXPECT_EQ(ChangedOutside(bmp, Rect(10, 10, 20, 20), kBackground), 0);
  // The frame takes 3 pixels from each side of the 10 by 10 square and leaves 4 by 4 in the
  // middle, which the brush, still clear from the step above, does not fill.
  EXPECT_EQ(CountColor(bmp, Rect(10, 10, 20, 20), kRed), 100 - 16);
}

TEST_F(CanvasTest, FrameRectUsesTheBrushColour) {
  C()->Brush()->SetColor(clBlue);
  C()->FrameRect(Rect(1, 1, 6, 4));
  // Two rows of 5 and one pixel at each end of the middle row; the frame is always one pixel wide
  // here, drawn without the pen.
  EXPECT_EQ(CountColor(bmp, Rect(1, 1, 6, 4), kBlue), 5 * 2 + 2);
  EXPECT_EQ(At(bmp, 3, 2), kBackground);
  EXPECT_EQ(ChangedOutside(bmp, Rect(1, 1, 6, 4), kBackground), 0);
}

TEST_F(CanvasTest, PixelsReadAndWriteThroughTheOrigin) {
  C()->Pixels(3, 4) = clRed;
  EXPECT_EQ(At(bmp, 3, 4), kRed);
  EXPECT_EQ(static_cast<TColor>(C()->Pixels(3, 4)), clRed);
  C()->SetOrigin(10, 10);
  // With the origin at (10, 10), logical (-7, -6) is device (3, 4), the pixel written above.
  C()->SetPixel(-7, -6, clBlue);
  EXPECT_EQ(C()->GetPixel(-7, -6), clBlue);
  EXPECT_EQ(At(bmp, 3, 4), kBlue);
  // Reading outside the bitmap gives -1 instead of raising an exception.
  EXPECT_EQ(C()->GetPixel(100, 100), -1);
}

TEST_F(CanvasTest, PolygonFillsPixelCentresInside) {
  C()->Pen()->SetStyle(psClear);
  C()->Brush()->SetColor(clLime);
  C()->Polygon({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
  // A pixel is filled when its centre lies inside: centres 2.5 to 11.5 give 10 columns and 2.5 to
  // 7.5 give 6 rows, so the far edges are left out as in FillRect.
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), kGreen), 10 * 6);
  EXPECT_EQ(CountColor(bmp, Rect(2, 2, 12, 8), kGreen), 10 * 6);
}

// The focus rectangle of a 20 x 25 navigator button, 3 pixels in.
TEST_F(CanvasTest, DrawFocusRectInvertsEveryOtherFramePixelAndUndoesItself) {
  bmp.SetSize(20, 25);
  Fill(bmp, kWhite);
  TRect r = Bounds(0, 0, 20, 25);
  InflateRect(r, -3, -3);
  ASSERT_EQ(r, Rect(3, 3, 17, 22));
  C()->DrawFocusRect(r);

  int inverted = 0;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 20; ++x) {
      // The rectangle ends before column 17 and row 22, so its last column is 16 and its last row
      // 21.
      const bool onFrame = r.Contains({x, y}) && (x == 3 || x == 16 || y == 3 || y == 21);
      const uint32_t want = onFrame && (x + y) % 2 == 0 ? kBlack : kWhite;
      EXPECT_EQ(At(bmp, x, y), want) << x << "," << y;
      inverted += At(bmp, x, y) == kBlack;
    }
  // 14 + 14 + 17 + 17 frame pixels, half of them.
  EXPECT_EQ(inverted, (14 * 2 + 17 * 2) / 2);

  // Inverting the same pixels again restores them, which lets a caller remove the focus rectangle
  // without saving what was below it.
  C()->DrawFocusRect(r);
  EXPECT_EQ(ChangedOutside(bmp, TRect{}, kWhite), 0);
}

// In a rectangle one pixel high or wide, two opposite edges are the same pixels. Drawing both
// would invert them twice and leave nothing visible. Row 2 shows columns 2, 4, 6, 8 and 10.
TEST_F(CanvasTest, DrawFocusRectOfOneRowTouchesEachPixelOnce) {
  C()->DrawFocusRect(Rect(2, 2, 12, 3));
  C()->DrawFocusRect(Rect(2, 5, 3, 15));
  const uint32_t inv = (kBackground ^ 0x00FFFFFFu) | 0xFF000000u;
  EXPECT_EQ(CountColor(bmp, Rect(2, 2, 12, 3), inv), 5);
  EXPECT_EQ(CountColor(bmp, Rect(2, 5, 3, 15), inv), 5);
}

TEST_F(CanvasTest, OriginAndClipConfineDrawingForAChildWindow) {
  // As the window layer paints a child at (10, 5) whose visible part is (12, 6)-(30, 20).
  TCanvas child;
  child.SetTarget(&bmp);
  child.SetOrigin(10, 5);
  child.SetClipRect(Rect(12, 6, 30, 20));
  // ClipRect answers in logical coordinates, the device clip less the origin: 12 - 10 = 2, 6 - 5 =
  // 1, 30 - 10 = 20, 20 - 5 = 15.
  EXPECT_EQ(child.ClipRect(), Rect(2, 1, 20, 15));

  child.Brush()->SetColor(clRed);
  child.FillRect(Rect(0, 0, 100, 100));
  EXPECT_EQ(CountColor(bmp, Rect(12, 6, 30, 20), kRed), 18 * 14);
  EXPECT_EQ(ChangedOutside(bmp, Rect(12, 6, 30, 20), kBackground), 0);

  // Narrowing the clip in logical coordinates, then restoring the saved state.
  const TCanvas::TState saved = child.SaveState();
  // IntersectClipRect takes logical coordinates, unlike SetClipRect: adding (10, 5) gives device
  // (15, 10)-(18, 13), a 3 by 3 area.
  child.IntersectClipRect(Rect(5, 5, 8, 8));
  EXPECT_EQ(child.DeviceClipRect(), Rect(15, 10, 18, 13));
  child.Brush()->SetColor(clLime);
  child.FillRect(Rect(0, 0, 100, 100));
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), kGreen), 9);
  child.RestoreState(saved);
  EXPECT_EQ(child.DeviceClipRect(), Rect(12, 6, 30, 20));

  // Resetting opens the whole bitmap, beyond the child's visible part, so it does not replace
  // RestoreState.
  child.ResetClipRect();
  EXPECT_EQ(child.DeviceClipRect(), Rect(0, 0, 40, 30));
}

TEST_F(CanvasTest, ACanvasWithoutTargetDrawsNothingAndAsksForOne) {
  // CreateHandle is the hook the canvas calls when it has to draw and has no target. The override
  // counts the calls and sets a target only once bind is filled in.
  struct LazyCanvas : TCanvas {
    TBitmap* bind = nullptr;
    int asked = 0;
    void CreateHandle() override {
      ++asked;
      if (bind) SetTarget(bind);
    }
  };
  LazyCanvas lazy;
  lazy.FillRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(lazy.asked, 1);
  EXPECT_FALSE(lazy.HandleAllocated());
  lazy.bind = &bmp;
  // The brush is set before any target exists, and the colour still holds for the fill that binds
  // one.
  lazy.Brush()->SetColor(clRed);
  lazy.FillRect(Rect(0, 0, 5, 5));
  EXPECT_TRUE(lazy.HandleAllocated());
  EXPECT_EQ(lazy.Handle(), &lazy);
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 5, 5), kRed), 25);
}

TEST_F(CanvasTest, DrawLeavesOutTheBottomLeftColourOfATransparentBitmap) {
  TBitmap glyph(4, 3);
  Fill(glyph, 0xFF808000u);  // olive: the glyph's background
  glyph.ScanLine(1)[1] = kRed;
  glyph.ScanLine(1)[2] = kRed;

  C()->Draw(5, 5, &glyph);
  // Without transparency the whole 4 by 3 glyph is copied: 12 pixels less the 2 red ones.
  EXPECT_EQ(CountColor(bmp, Rect(5, 5, 9, 8), 0xFF808000u), 10);

  Fill(bmp, kBackground);
  glyph.SetTransparent(true);
  EXPECT_EQ(glyph.TransparentColor(), clOlive);
  C()->Draw(5, 5, &glyph);
  // Drawn at (5, 5), the red pixels at (1, 1) and (2, 1) of the glyph land on (6, 6) and (7, 6);
  // all others must keep the background.
  EXPECT_EQ(ChangedOutside(bmp, Rect(6, 6, 8, 7), kBackground), 0);
  EXPECT_EQ(CountColor(bmp, Rect(6, 6, 8, 7), kRed), 2);

  // A fixed transparent colour overrides the bottom-left rule.
  Fill(bmp, kBackground);
  glyph.SetTransparentColor(clRed);
  EXPECT_EQ(glyph.TransparentMode(), tmFixed);
  C()->Draw(5, 5, &glyph);
  // Now the roles swap: the 10 olive pixels are drawn and the 2 red ones left out.
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), 0xFF808000u), 10);
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 40, 30), kRed), 0);
}

TEST_F(CanvasTest, CopyRectAndBrushCopy) {
  TBitmap src(4, 4);
  Fill(src, kBlue);
  src.ScanLine(0)[0] = kRed;
  C()->CopyRect(Rect(10, 10, 14, 14), src.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(At(bmp, 10, 10), kRed);
  EXPECT_EQ(CountColor(bmp, Rect(10, 10, 14, 14), kBlue), 15);

  // Scaled copy: twice the size.
  C()->CopyRect(Rect(20, 0, 28, 8), src.Canvas(), Rect(0, 0, 4, 4));
  // Each source pixel becomes a 2 by 2 block, so the single red one covers 4.
  EXPECT_EQ(CountColor(bmp, Rect(20, 0, 28, 8), kRed), 4);

  // BrushCopy paints the key colour with the brush.
  C()->Brush()->SetColor(clLime);
  C()->BrushCopy(Rect(0, 20, 4, 24), &src, Rect(0, 0, 4, 4), clBlue);
  EXPECT_EQ(CountColor(bmp, Rect(0, 20, 4, 24), kGreen), 15);
  EXPECT_EQ(At(bmp, 0, 20), kRed);
}

TEST_F(CanvasTest, CopyRectWithinOneBitmapHandlesOverlap) {
  // A different colour in each column makes a misplaced pixel visible. Source columns 0 to 9
  // overlap target columns 2 to 11; a plain copy from left to right would overwrite column 2
  // before reading it and repeat the first two colours.
  for (int x = 0; x < 10; ++x) bmp.ScanLine(0)[x] = 0xFF000000u | static_cast<uint32_t>(x);
  C()->CopyRect(Rect(2, 0, 12, 1), C(), Rect(0, 0, 10, 1));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(bmp, x + 2, 0), 0xFF000000u | static_cast<uint32_t>(x));
}

TEST(BitmapTest, ResizeKeepsPixelsAndFillsNewAreaWhite) {
  TBitmap bmp(3, 2);
  EXPECT_EQ(At(bmp, 2, 1), kWhite);
  bmp.ScanLine(1)[2] = kRed;
  bmp.SetSize(5, 4);
  EXPECT_EQ(At(bmp, 2, 1), kRed);
  EXPECT_EQ(At(bmp, 4, 3), kWhite);
  // A width of 0 empties the bitmap altogether, so the height reads 0 too and there is no row left
  // for ScanLine to return.
  bmp.SetWidth(0);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(bmp.Height(), 0);
  EXPECT_THROW(bmp.ScanLine(0), EInvalidGraphic);
  // 100000 by 100000 is ten thousand million pixels, more than a 32-bit count holds; the size is
  // refused with an exception.
  EXPECT_THROW(bmp.SetSize(100000, 100000), EInvalidGraphic);
}

TEST(BitmapTest, CanvasDrawingOnAGrownBitmapReachesTheNewArea) {
  TBitmap bmp(4, 4);
  // The canvas is fetched before the resize on purpose: the pointer must stay usable and draw into
  // the new pixels, not the old 4 by 4 area.
  TCanvas* c = bmp.Canvas();
  bmp.SetSize(10, 10);
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(CountColor(bmp, Rect(0, 0, 10, 10), kRed), 100);
}

TEST(BitmapTest, DrawingRaisesTheBitmapsChangeNotice) {
  TBitmap bmp(4, 4);
  int changes = 0;
  bmp.SetOnChange(TNotifyEvent::FromFunction([&](TObject*) { ++changes; }));
  bmp.Canvas()->FillRect(Rect(0, 0, 2, 2));
  // One fill gives one notice, not one for each pixel or row, and the resize below adds exactly
  // one more.
  EXPECT_EQ(changes, 1);
  bmp.SetSize(5, 5);
  EXPECT_EQ(changes, 2);
}

TEST(BitmapTest, AssignCopiesPixelsAndTransparency) {
  TBitmap a(3, 3), b;
  a.ScanLine(0)[0] = kRed;
  a.SetTransparent(true);
  a.SetTransparentColor(clLime);
  b.Assign(&a);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(At(b, 0, 0), kRed);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), clLime);
  TFont font;
  // A source that is not a bitmap raises EConvertError.
  EXPECT_THROW(b.Assign(&font), EConvertError);
}

}  // namespace
