// Pixel-level drawing on a 32-bit surface: what TCanvas is built on.
// Integer coordinates, no anti-aliasing; every operation takes a clip box in
// surface coordinates and never touches a pixel outside it or the surface.
// Depends only on the standard library.
//
// Pixels are 0xAARRGGBB. Drawing writes opaque pixels (alpha 0xFF); only the
// blits carry a source's alpha over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vcl::raster {

// Half-open box: Left/Top inside, Right/Bottom outside.
struct Box {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr bool Empty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(int32_t x, int32_t y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  friend constexpr bool operator==(const Box&, const Box&) = default;
};

Box Intersect(const Box& a, const Box& b);

struct Surface {
  uint32_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;  // pixels from one row to the next

  constexpr Box Bounds() const { return {0, 0, Width, Height}; }
  uint32_t* Row(int32_t y) const { return Pixels + static_cast<ptrdiff_t>(y) * Stride; }
};

// The sixteen binary raster operations of the platform's pens, in its
// order (R2_BLACK = 1 ... R2_WHITE = 16 minus one). They work on the colour
// channels; the result is opaque.
enum class Rop : uint8_t {
  Black,
  NotMergePen,
  MaskNotPen,
  NotCopyPen,
  MaskPenNot,
  Not,
  XorPen,
  NotMaskPen,
  MaskPen,
  NotXorPen,
  Nop,
  MergeNotPen,
  CopyPen,
  MergePenNot,
  MergePen,
  White,
};

uint32_t ApplyRop(Rop rop, uint32_t dst, uint32_t pen);

void SetPixel(const Surface& s, const Box& clip, int32_t x, int32_t y, uint32_t color,
              Rop rop = Rop::CopyPen);
// The pixel, or false when (x, y) lies outside the surface or the clip.
bool GetPixel(const Surface& s, const Box& clip, int32_t x, int32_t y, uint32_t& color);

void FillRect(const Surface& s, const Box& clip, const Box& r, uint32_t color,
              Rop rop = Rop::CopyPen);

// Fills r with an 8x8 pattern: rows[y & 7] bit (7 - (x & 7)) set draws
// color, clear leaves the pixel. The pattern is anchored at (originX, originY).
void FillPattern(const Surface& s, const Box& clip, const Box& r, const uint8_t rows[8],
                 int32_t originX, int32_t originY, uint32_t color);

// Pen for lines: a colour, a raster operation, a width (pixels, square
// nib) and an optional dash pattern of alternating on/off lengths.
struct Pen {
  uint32_t Color = 0xFF000000u;
  Rop Op = Rop::CopyPen;
  int32_t Width = 1;
  const std::vector<int32_t>* Dashes = nullptr;  // null: solid
};

// Bresenham line from (x0, y0) towards (x1, y1); the end point is not drawn.
// phase is the position in the dash pattern, carried from one segment of a
// polyline to the next.
void Line(const Surface& s, const Box& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
          const Pen& pen, int32_t& phase);

// Inverts (XOR with white) every other pixel of the 1-pixel frame of r:
// pixel (x, y) is inverted when (x - originX) + (y - originY) is even. Each
// frame pixel is touched once, so drawing the same frame twice restores it.
void InvertDottedFrame(const Surface& s, const Box& clip, const Box& r, int32_t originX,
                       int32_t originY);

// Copies src's box srcBox to (dx, dy). Pixels whose colour (alpha ignored)
// equals *transparentKey are skipped; with blendAlpha, partly transparent
// source pixels are blended over the destination and fully transparent ones
// skipped. src and dst may be the same surface (overlap is handled).
void Blit(const Surface& dst, const Box& clip, int32_t dx, int32_t dy, const Surface& src,
          const Box& srcBox, const uint32_t* transparentKey = nullptr, bool blendAlpha = false);

// Scales src's box srcBox onto dstBox, nearest pixel; otherwise as Blit.
void StretchBlit(const Surface& dst, const Box& clip, const Box& dstBox, const Surface& src,
                 const Box& srcBox, const uint32_t* transparentKey = nullptr,
                 bool blendAlpha = false);

// Draws a coverage mask (w * h bytes, 0..255) in color with its top-left at (x, y).
void DrawCoverage(const Surface& s, const Box& clip, int32_t x, int32_t y, const uint8_t* coverage,
                  int32_t w, int32_t h, uint32_t color);

}  // namespace vcl::raster
