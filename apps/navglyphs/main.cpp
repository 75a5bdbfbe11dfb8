// Paints the navigator's sample glyph strip: twelve 16 x 16 pictures side by side, in button
// order (first, prior, next, last, insert, delete, edit, post, cancel, refresh, user 1,
// user 2), on the classic olive that glyph strips use as their transparent colour.
//
//   navglyphs <out.png>
#include <cstdio>
#include <exception>

#include "vcl/graphics/Graphics.h"

using namespace vcl;

namespace {

constexpr int kSize = 16;
constexpr int kCount = 12;
constexpr TColor kTransparent = clOlive;

// One cell of the strip, with a horizontal mirror so the right-pointing arrows are the
// left-pointing ones turned round.
class Cell {
 public:
  Cell(TCanvas* canvas, int index, bool mirror = false)
      : FCanvas(canvas), FLeft(index * kSize), FMirror(mirror) {}

  void Fill(int left, int top, int right, int bottom, TColor color) {
    FCanvas->Brush()->SetColor(color);
    if (FMirror) {
      const int l = kSize - right, r = kSize - left;
      left = l;
      right = r;
    }
    FCanvas->FillRect(Rect(FLeft + left, top, FLeft + right, bottom));
  }
  // A triangle pointing left, its two-pixel tip at column tipX, five columns wide.
  void LeftTriangle(int tipX, TColor color) {
    for (int i = 0; i < 5; ++i) Fill(tipX + i, 7 - i, tipX + i + 1, 9 + i, color);
  }
  void Line(int x0, int y0, int x1, int y1, TColor color, int width) {
    FCanvas->Pen()->SetColor(color);
    FCanvas->Pen()->SetWidth(width);
    FCanvas->MoveTo(FLeft + x0, y0);
    FCanvas->LineTo(FLeft + x1, y1);
  }
  void Polyline(std::initializer_list<TPoint> points, TColor color, int width) {
    FCanvas->Pen()->SetColor(color);
    FCanvas->Pen()->SetWidth(width);
    std::vector<TPoint> shifted;
    for (TPoint p : points) shifted.push_back({FLeft + p.X, p.Y});
    FCanvas->Polyline(shifted);
  }
  // Character art: '#' paints, anything else leaves the background.
  void Art(int left, int top, std::initializer_list<const char*> rows, TColor color) {
    int y = top;
    for (const char* row : rows) {
      for (int x = 0; row[x]; ++x)
        if (row[x] == '#') Fill(left + x, y, left + x + 1, y + 1, color);
      ++y;
    }
  }

 private:
  TCanvas* FCanvas;
  int FLeft;
  bool FMirror;
};

void PaintStrip(TCanvas* c) {
  c->Brush()->SetColor(kTransparent);
  c->FillRect(Rect(0, 0, kSize * kCount, kSize));

  // First and last: a bar and an arrow; prior and next: the arrow alone.
  for (bool mirror : {false, true}) {
    Cell first(c, mirror ? 3 : 0, mirror);
    first.Fill(4, 3, 6, 13, clBlack);
    first.LeftTriangle(7, clBlack);
    Cell prior(c, mirror ? 2 : 1, mirror);
    prior.LeftTriangle(6, clBlack);
  }

  Cell insert(c, 4);
  insert.Fill(3, 7, 13, 9, clBlack);
  insert.Fill(7, 3, 9, 13, clBlack);

  Cell del(c, 5);
  del.Fill(3, 7, 13, 9, clBlack);

  // Edit: an arrow pointing up.
  Cell edit(c, 6);
  for (int i = 0; i < 5; ++i) edit.Fill(7 - i, 6 + i, 9 + i, 7 + i, clBlack);

  Cell post(c, 7);
  post.Polyline({{3, 8}, {6, 11}, {13, 4}}, clGreen, 2);

  Cell cancel(c, 8);
  cancel.Line(4, 4, 12, 12, clMaroon, 2);
  cancel.Line(11, 4, 3, 12, clMaroon, 2);

  // Refresh: a ring open at the top right, ending in an arrow head.
  Cell refresh(c, 9);
  refresh.Polyline({{10, 3}, {6, 3}, {3, 6}, {3, 10}, {6, 13}, {10, 13}, {13, 10}, {13, 7}}, clNavy,
                   2);
  refresh.Fill(13, 4, 15, 5, clNavy);
  refresh.Fill(12, 5, 16, 6, clNavy);
  refresh.Fill(11, 6, 16, 7, clNavy);

  Cell user1(c, 10);
  user1.Art(5, 3,
            {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..",
             "..##..", "######"},
            clPurple);
  Cell user2(c, 11);
  user2.Art(5, 3,
            {".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....",
             "##....", "######"},
            clPurple);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: navglyphs <out.png>\n");
    return 2;
  }
  try {
    TBitmap strip(kSize * kCount, kSize);
    PaintStrip(strip.Canvas());
    strip.SaveToFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "navglyphs: %s\n", e.what());
    return 1;
  }
  return 0;
}
