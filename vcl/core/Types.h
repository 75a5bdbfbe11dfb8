// Geometry types shared by the graphics and window layers: points, sizes and
// rectangles with the platform's field names and helper functions.
//
// Rectangles are half-open: Left and Top are inside, Right and Bottom are the
// first column and row outside, so Width() = Right - Left.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vcl {

// Geometry from form files may sit at the ends of the 32-bit range: sums and differences of
// coordinates are taken in 64 bits and saturated, never wrapped.
constexpr int32_t Saturate32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;

  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;

  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr int32_t Width() const { return Saturate32(int64_t{Right} - Left); }
  constexpr int32_t Height() const { return Saturate32(int64_t{Bottom} - Top); }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }

  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int32_t x, int32_t y) {
  return {x, y};
}
constexpr TSize Size(int32_t cx, int32_t cy) {
  return {cx, cy};
}
constexpr TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {left, top, right, bottom};
}
constexpr TRect Rect(TPoint topLeft, TPoint bottomRight) {
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}
// Rectangle from a position and a size, as the platform's Bounds().
constexpr TRect Bounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, Saturate32(int64_t{left} + width), Saturate32(int64_t{top} + height)};
}

// Grows the rectangle by dx on the left and right and by dy on the top and
// bottom (negative values shrink it). Returns true, as the platform does.
// Both saturate at the ends of the coordinate range.
inline bool InflateRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left = Saturate32(int64_t{r.Left} - dx);
  r.Top = Saturate32(int64_t{r.Top} - dy);
  r.Right = Saturate32(int64_t{r.Right} + dx);
  r.Bottom = Saturate32(int64_t{r.Bottom} + dy);
  return true;
}

inline bool OffsetRect(TRect& r, int32_t dx, int32_t dy) {
  r.Left = Saturate32(int64_t{r.Left} + dx);
  r.Top = Saturate32(int64_t{r.Top} + dy);
  r.Right = Saturate32(int64_t{r.Right} + dx);
  r.Bottom = Saturate32(int64_t{r.Bottom} + dy);
  return true;
}

inline bool IsRectEmpty(const TRect& r) {
  return r.IsEmpty();
}

inline bool EqualRect(const TRect& a, const TRect& b) {
  return a == b;
}

// Sets dst to the overlap of a and b. When they do not overlap dst becomes
// the empty rectangle (0, 0, 0, 0) and the result is false.
inline bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) {
    dst = TRect{};
    return false;
  }
  dst = r;
  return true;
}

// Smallest rectangle holding both; an empty input does not contribute.
inline bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
  if (a.IsEmpty()) {
    dst = b.IsEmpty() ? TRect{} : b;
  } else if (b.IsEmpty()) {
    dst = a;
  } else {
    dst = TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom)};
  }
  return !dst.IsEmpty();
}

inline bool PtInRect(const TRect& r, TPoint p) {
  return r.Contains(p);
}

// Pointer forms, as the window API's callers pass them.
inline bool InflateRect(TRect* r, int32_t dx, int32_t dy) {
  return r && InflateRect(*r, dx, dy);
}
inline bool OffsetRect(TRect* r, int32_t dx, int32_t dy) {
  return r && OffsetRect(*r, dx, dy);
}
inline bool IntersectRect(TRect* dst, const TRect* a, const TRect* b) {
  return dst && a && b && IntersectRect(*dst, *a, *b);
}
inline bool PtInRect(const TRect* r, TPoint p) {
  return r && PtInRect(*r, p);
}

class TCanvas;

// A device context is the canvas itself: TCanvas::Handle() returns it, and the
// window API's drawing functions (DrawFocusRect, GetTextMetrics) take it.
using HDC = TCanvas*;

// Metrics of the font selected into a canvas, in pixels, with the window
// API's field names (see TCanvas::GetTextMetrics for how each is derived).
struct TTextMetric {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmWeight = 0;
  int32_t tmOverhang = 0;
  int32_t tmDigitizedAspectX = 96;
  int32_t tmDigitizedAspectY = 96;
  uint8_t tmFirstChar = 0x20;
  uint8_t tmLastChar = 0xFF;
  uint8_t tmDefaultChar = 0x1F;
  uint8_t tmBreakChar = 0x20;
  uint8_t tmItalic = 0;
  uint8_t tmUnderlined = 0;
  uint8_t tmStruckOut = 0;
  uint8_t tmPitchAndFamily = 0;
  uint8_t tmCharSet = 0;
};
using TEXTMETRIC = TTextMetric;

}  // namespace vcl
