// Helpers for pixel tests: a bitmap filled with one colour and queries over its pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vcl/graphics/Graphics.h"

namespace ombrix_test {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
// Background of the test bitmaps: a colour no drawing below uses.
constexpr uint32_t kBackground = 0xFF336699u;

inline void Fill(vcl::TBitmap& bmp, uint32_t pixel) {
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x) bmp.ScanLine(y)[x] = pixel;
}

inline uint32_t At(vcl::TBitmap& bmp, int32_t x, int32_t y) {
  return bmp.ScanLine(y)[x];
}

// Number of pixels in r (clipped to the bitmap) for which pred holds.
inline int CountIf(vcl::TBitmap& bmp, const vcl::TRect& r,
                   const std::function<bool(uint32_t)>& pred) {
  int n = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min(bmp.Height(), r.Bottom); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(bmp.Width(), r.Right); ++x)
      if (pred(At(bmp, x, y))) ++n;
  return n;
}

inline int CountColor(vcl::TBitmap& bmp, const vcl::TRect& r, uint32_t pixel) {
  return CountIf(bmp, r, [pixel](uint32_t p) { return p == pixel; });
}

// Pixels outside r that differ from `pixel`.
inline int ChangedOutside(vcl::TBitmap& bmp, const vcl::TRect& r, uint32_t pixel) {
  int n = 0;
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x)
      if (!r.Contains({x, y}) && At(bmp, x, y) != pixel) ++n;
  return n;
}

// The pixels of a rectangle as text, one character per pixel ('#' where pred holds): makes
// glyph comparisons readable in failure messages.
inline std::string Picture(vcl::TBitmap& bmp, const vcl::TRect& r,
                           const std::function<bool(uint32_t)>& pred) {
  std::string s;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    for (int32_t x = r.Left; x < r.Right; ++x) s += pred(At(bmp, x, y)) ? '#' : '.';
    s += '\n';
  }
  return s;
}

}  // namespace ombrix_test
