/*
 * Draws into 32-bit pixel surfaces whose top byte is alpha: points, fills, patterns, lines, dotted
 * frames, copies, scaled copies and coverage masks. Each drawing routine first cuts its work down
 * to the surface bounds and the caller's clip, then writes rows directly through Row(). Pen and
 * fill colours go through ApplyRop or are stored opaque, while source pixels of Blit and
 * StretchBlit pass through PutSource, which handles the transparent key and alpha. Nothing is kept
 * between calls except the dash phase, which the caller owns and Line updates, so consecutive
 * segments continue one dash pattern.
 */
#include "vcl/engine/GraphicsRaster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vcl::raster {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRgb = 0x00FFFFFFu;

// Saturates instead of wrapping, so a box edge computed in 64 bits stays on the correct side of
// the clip when it is narrowed.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

Box ClipTo(const Surface& s, const Box& clip) {
  return Intersect(s.Bounds(), clip);
}

// Mixes each colour channel as (s * alpha + d * (255 - alpha)) / 255, with 127 added to round to
// nearest. For s = 200, d = 100, alpha = 128 this is (25600 + 12700 + 127) / 255 = 150. The top
// byte of src is ignored; only the alpha argument counts.
uint32_t Blend(uint32_t dst, uint32_t src, uint32_t alpha) {
  if (alpha >= 255) return src | kOpaque;
  uint32_t inv = 255 - alpha;
  auto mix = [&](int shift) {
    uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    return ((s * alpha + d * inv + 127) / 255) << shift;
  };
  // The result's alpha is the source alpha plus what shows through of the destination's, so an
  // opaque destination stays at 255.
  uint32_t outAlpha = std::min<uint32_t>(255, alpha + (((dst >> 24) * inv + 127) / 255));
  return (outAlpha << 24) | mix(16) | mix(8) | mix(0);
}

// Stores one source pixel. The key is compared on colour alone, so a matching pixel is skipped
// whatever its alpha byte. Without blendAlpha the pixel is stored with its own alpha byte
// unchanged; with it, alpha 0 leaves d alone and 255 replaces it.
void PutSource(uint32_t& d, uint32_t p, const uint32_t* key, bool blendAlpha) {
  if (key && (p & kRgb) == (*key & kRgb)) return;
  if (blendAlpha) {
    uint32_t a = p >> 24;
    if (a == 0) return;
    d = a == 255 ? p : Blend(d, p, a);
  } else {
    d = p;
  }
}

}  // namespace

Box Intersect(const Box& a, const Box& b) {
  Box r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom)};
  // Boxes that do not meet would give crossed edges here; callers get a default Box instead.
  if (r.Empty()) return Box{};
  return r;
}

// Combines pen and destination bit by bit. The operators also disturb the top byte, so the final
// line discards it and forces the pixel opaque. Nop returns early because it must leave even the
// destination's alpha as it was. An unlisted value gives white.
uint32_t ApplyRop(Rop rop, uint32_t dst, uint32_t pen) {
  const uint32_t d = dst, p = pen;
  uint32_t v;
  switch (rop) {
    case Rop::Black:
      v = 0;
      break;
    case Rop::NotMergePen:
      v = ~(p | d);
      break;
    case Rop::MaskNotPen:
      v = ~p & d;
      break;
    case Rop::NotCopyPen:
      v = ~p;
      break;
    case Rop::MaskPenNot:
      v = p & ~d;
      break;
    case Rop::Not:
      v = ~d;
      break;
    case Rop::XorPen:
      v = p ^ d;
      break;
    case Rop::NotMaskPen:
      v = ~(p & d);
      break;
    case Rop::MaskPen:
      v = p & d;
      break;
    case Rop::NotXorPen:
      v = ~(p ^ d);
      break;
    case Rop::Nop:
      return dst;
    case Rop::MergeNotPen:
      v = ~p | d;
      break;
    case Rop::CopyPen:
      v = p;
      break;
    case Rop::MergePenNot:
      v = p | ~d;
      break;
    case Rop::MergePen:
      v = p | d;
      break;
    default:
      v = kRgb;
      break;
  }
  return (v & kRgb) | kOpaque;
}

void SetPixel(const Surface& s, const Box& clip, int32_t x, int32_t y, uint32_t color, Rop rop) {
  if (!ClipTo(s, clip).Contains(x, y)) return;
  uint32_t& d = s.Row(y)[x];
  // CopyPen skips ApplyRop as a shortcut; both ways give the colour with its alpha forced to 255.
  d = rop == Rop::CopyPen ? (color | kOpaque) : ApplyRop(rop, d, color);
}

bool GetPixel(const Surface& s, const Box& clip, int32_t x, int32_t y, uint32_t& color) {
  if (!ClipTo(s, clip).Contains(x, y)) return false;
  color = s.Row(y)[x];
  return true;
}

void FillRect(const Surface& s, const Box& clip, const Box& r, uint32_t color, Rop rop) {
  const Box b = Intersect(ClipTo(s, clip), r);
  if (b.Empty()) return;
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    uint32_t* row = s.Row(y);
    if (rop == Rop::CopyPen) {
      std::fill(row + b.Left, row + b.Right, color | kOpaque);
    } else {
      for (int32_t x = b.Left; x < b.Right; ++x) row[x] = ApplyRop(rop, row[x], color);
    }
  }
}

// Tiles an 8x8 one-bit pattern anchored at the origin, with the highest bit of each byte leftmost.
// Set bits are painted and clear bits leave the destination untouched.
void FillPattern(const Surface& s, const Box& clip, const Box& r, const uint8_t rows[8],
                 int32_t originX, int32_t originY, uint32_t color) {
  const Box b = Intersect(ClipTo(s, clip), r);
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    // The unsigned cast keeps the tiling continuous above the origin: an offset of -1 becomes
    // 0xFFFFFFFF, and & 7 selects row 7. The column lookup below does the same.
    const uint8_t bits = rows[static_cast<uint32_t>(y - originY) & 7];
    uint32_t* row = s.Row(y);
    for (int32_t x = b.Left; x < b.Right; ++x)
      if ((bits >> (7 - (static_cast<uint32_t>(x - originX) & 7))) & 1) row[x] = color | kOpaque;
  }
}

namespace {

// A solid one-pixel horizontal or vertical line is one span: the points from the start
// towards the end, the end itself not drawn.
void StraightSpan(const Surface& s, const Box& b, int32_t x0, int32_t y0, int32_t x1,
                  int32_t y1, const Pen& pen) {
  const bool horizontal = y0 == y1;
  // The ends are held in 64 bits because to + 1 and from + 1 below could overflow at the edge of
  // the 32-bit range. Going from 5 to 2 gives first0 = 3 and last0 = 6, so pixels 5, 4 and 3 are
  // covered; equal ends give an empty span.
  const int64_t from = horizontal ? x0 : y0, to = horizontal ? x1 : y1;
  // [first, last): drawn backwards, the line covers the start but not the end.
  const int64_t first0 = to < from ? to + 1 : from, last0 = to < from ? from + 1 : to;
  const int64_t fixed = horizontal ? y0 : x0;
  const int32_t lo = horizontal ? b.Left : b.Top, hi = horizontal ? b.Right : b.Bottom;
  const int32_t across0 = horizontal ? b.Top : b.Left, across1 = horizontal ? b.Bottom : b.Right;
  const int64_t first = std::max<int64_t>(first0, lo), last = std::min<int64_t>(last0, hi);
  // The clip along the line is already in first and last; this also rejects a line whose fixed
  // coordinate lies outside the clip across it.
  if (b.Empty() || fixed < across0 || fixed >= across1 || first >= last) return;
  const auto at = static_cast<int32_t>(fixed);
  // Only a horizontal run is contiguous in memory, and only CopyPen ignores the old pixels, so
  // just this case can use a plain fill.
  if (horizontal && pen.Op == Rop::CopyPen) {
    uint32_t* row = s.Row(at);
    std::fill(row + first, row + last, pen.Color | kOpaque);
    return;
  }
  for (int64_t p = first; p < last; ++p) {
    uint32_t& d = horizontal ? s.Row(at)[p] : s.Row(static_cast<int32_t>(p))[at];
    d = pen.Op == Rop::CopyPen ? (pen.Color | kOpaque) : ApplyRop(pen.Op, d, pen.Color);
  }
}

}  // namespace

// Walks the longer axis one pixel per step and carries an error term for the shorter one. The end
// point is not drawn, so joined segments do not paint their shared point twice with a one-pixel
// pen. On return a dashed pen's phase has advanced by the full length, clipped parts included.
void Line(const Surface& s, const Box& clip, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
          const Pen& pen, int32_t& phase) {
  const Box b = ClipTo(s, clip);
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0),
                dy = std::llabs(static_cast<int64_t>(y1) - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  const int64_t steps = std::max(dx, dy);
  const int32_t width = std::max(1, pen.Width);
  // Width 3 reaches one pixel to each side of the point; width 4 reaches one up/left and two
  // down/right.
  const int32_t lead = (width - 1) / 2;  // nib reaches this far up/left of the point
  int32_t dashTotal = 0;
  // Negative dash lengths count as zero here and in on(), so both agree on the pattern's length. A
  // total of zero means a solid line.
  if (pen.Dashes)
    for (int32_t d : *pen.Dashes) dashTotal += std::max(0, d);

  if (width == 1 && dashTotal <= 0 && (x0 == x1 || y0 == y1)) {
    StraightSpan(s, b, x0, y0, x1, y1, pen);
    return;
  }

  // Entries at even positions are drawn, odd ones are gaps. With dashes {3, 1}, phase 5 becomes
  // position 1 and is drawn; phase 3 falls into the second entry and is not.
  auto on = [&]() {
    if (dashTotal <= 0) return true;
    int32_t pos = phase % dashTotal, i = 0;
    for (int32_t d : *pen.Dashes) {
      if (pos < d) return (i & 1) == 0;
      pos -= std::max(0, d);
      ++i;
    }
    return true;
  };
  auto plot = [&](int64_t x, int64_t y) {
    if (width == 1) {
      if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) {
        uint32_t& d = s.Row(static_cast<int32_t>(y))[x];
        d = pen.Op == Rop::CopyPen ? (pen.Color | kOpaque) : ApplyRop(pen.Op, d, pen.Color);
      }
      return;
    }
    const Box nib{
        static_cast<int32_t>(std::clamp<int64_t>(x - lead, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(y - lead, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(x - lead + width, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<int64_t>(y - lead + width, INT32_MIN, INT32_MAX))};
    FillRect(s, b, nib, pen.Color, pen.Op);
  };

  // Only the steps whose major coordinate can reach the clip are walked;
  // the minor coordinate and error term at the first of them follow in
  // closed form, so a long line crossing a small clip costs its visible part.
  const bool xMajor = dx >= dy;
  const int64_t D = steps, d = xMajor ? dy : dx;
  const int64_t majorStart = xMajor ? x0 : y0;
  const int32_t majorDir = xMajor ? sx : sy;
  // The range is widened by the pen width on both sides, because a nib whose point lies just
  // outside the clip can still reach into it.
  const int64_t lo = (xMajor ? b.Left : b.Top) - static_cast<int64_t>(width);
  const int64_t hi = (xMajor ? b.Right : b.Bottom) + static_cast<int64_t>(width);
  int64_t iStart, iEnd;
  if (majorDir > 0) {
    iStart = std::max<int64_t>(0, lo - majorStart);
    iEnd = std::min<int64_t>(D, hi - majorStart);
  } else {
    iStart = std::max<int64_t>(0, majorStart - (hi - 1));
    iEnd = std::min<int64_t>(D, majorStart - lo + 1);
  }
  // advancePhase counts from this saved value and not from the current phase, so the call after
  // the loop sets the final phase correctly however many steps were walked.
  const int32_t phase0 = phase;
  auto advancePhase = [&](int64_t n) {
    if (dashTotal > 0) phase = static_cast<int32_t>((phase0 + n) % dashTotal);
  };
  // This also catches a line of zero length, where D is 0 and the division below would fail. The
  // skipped line still consumes its dashes.
  if (b.Empty() || iStart >= iEnd) {
    advancePhase(D);
    return;
  }
  // Finds k, the minor steps taken before step iStart, as the smallest count that keeps the error
  // term non-negative. With D = 10, d = 3, iStart = 5: over = 15 - 5 = 10, k = 19 / 10 = 1 and err
  // = 5 - 15 + 10 = 0, just as five single steps would leave them. The product can exceed 64 bits,
  // hence __int128.
  const __int128 over = static_cast<__int128>(iStart) * d - D / 2;
  const int64_t k = over <= 0 ? 0 : static_cast<int64_t>((over + D - 1) / D);
  int64_t err = static_cast<int64_t>(D / 2 - static_cast<__int128>(iStart) * d +
                                     static_cast<__int128>(k) * D);
  int64_t major = majorStart + majorDir * iStart;
  int64_t minor = (xMajor ? y0 : x0) + (xMajor ? sy : sx) * k;
  const int32_t minorDir = xMajor ? sy : sx;
  advancePhase(iStart);
  for (int64_t i = iStart; i < iEnd; ++i) {
    if (on()) {
      if (xMajor)
        plot(major, minor);
      else
        plot(minor, major);
    }
    if (dashTotal > 0) phase = (phase + 1) % dashTotal;
    major += majorDir;
    err -= d;
    if (err < 0) {
      minor += minorDir;
      err += D;
    }
  }
  advancePhase(D);
}

// Inverts every second pixel of a one-pixel frame, in a checkerboard counted from the origin.
// Drawing the same frame again restores the pixels, provided origin and clip are unchanged. That
// depends on visiting each pixel once per call, since a second inversion would cancel the first.
void InvertDottedFrame(const Surface& s, const Box& clip, const Box& r, int32_t originX,
                       int32_t originY) {
  if (r.Empty()) return;
  const Box b = ClipTo(s, clip);
  if (b.Empty()) return;
  auto invert = [&](int32_t x, int32_t y) {
    if (((static_cast<int64_t>(x) - originX + static_cast<int64_t>(y) - originY) & 1) != 0) return;
    uint32_t& d = s.Row(y)[x];
    d = (d ^ kRgb) | (d & kOpaque);
  };
  // Only the parts of the four edges inside the clip are walked: a frame millions of pixels
  // long costs what shows of it.
  const int32_t l = r.Left, t = r.Top, rr = r.Right - 1, bb = r.Bottom - 1;
  const int32_t x0 = std::max(l, b.Left), x1 = std::min(rr, b.Right - 1);
  auto row = [&](int32_t y) {
    if (y < b.Top || y >= b.Bottom) return;
    for (int32_t x = x0; x <= x1; ++x) invert(x, y);
  };
  row(t);
  // A frame one pixel high has the same top and bottom row, which must not be inverted twice; the
  // test before the right column serves the same purpose.
  if (bb != t) row(bb);
  if (int64_t{bb} - t < 2) return;
  // The columns leave out the top and bottom rows, whose corner pixels are already done.
  const int32_t y0 = std::max(t + 1, b.Top), y1 = std::min(bb - 1, b.Bottom - 1);
  auto column = [&](int32_t x) {
    if (x < b.Left || x >= b.Right) return;
    for (int32_t y = y0; y <= y1; ++y) invert(x, y);
  };
  column(l);
  if (rr != l) column(rr);
}

// Copies unscaled, with the top left of srcBox landing on (dx, dy). Source parts outside the
// surface are cut off without shifting the rest: with srcBox.Left = -3 and dx = 10, source column
// 0 lands on 13.
void Blit(const Surface& dst, const Box& clip, int32_t dx, int32_t dy, const Surface& src,
          const Box& srcBox, const uint32_t* transparentKey, bool blendAlpha) {
  const Box from = Intersect(src.Bounds(), srcBox);
  if (from.Empty()) return;
  // Destination box of the whole source box, then clipped.
  const Box to{Clamp32(int64_t{dx} + from.Left - srcBox.Left),
               Clamp32(int64_t{dy} + from.Top - srcBox.Top),
               Clamp32(int64_t{dx} + from.Right - srcBox.Left),
               Clamp32(int64_t{dy} + from.Bottom - srcBox.Top)};
  const Box b = Intersect(ClipTo(dst, clip), to);
  if (b.Empty()) return;
  // Added to a destination coordinate, these give the source coordinate; in the example above offX
  // is 0 - 13 = -13.
  const int32_t offX = from.Left - to.Left, offY = from.Top - to.Top;
  const int32_t w = b.Right - b.Left;
  std::vector<uint32_t> tmp;
  const bool same = dst.Pixels == src.Pixels;
  // Within one surface a row may overlap itself, so each is read completely into tmp before
  // anything is written.
  if (same) tmp.resize(static_cast<size_t>(w));
  // Walk rows away from the overlap when copying within one surface.
  const bool upward = !same || offY >= 0;
  for (int32_t i = 0; i < b.Bottom - b.Top; ++i) {
    // Moving a block down by two rows gives offY = -2; starting at the bottom, row y reads row y -
    // 2 before that row is overwritten.
    const int32_t y = upward ? b.Top + i : b.Bottom - 1 - i;
    const uint32_t* from_row = src.Row(y + offY) + b.Left + offX;
    if (same) {
      std::memcpy(tmp.data(), from_row, sizeof(uint32_t) * static_cast<size_t>(w));
      from_row = tmp.data();
    }
    uint32_t* to_row = dst.Row(y) + b.Left;
    if (!transparentKey && !blendAlpha) {
      std::memcpy(to_row, from_row, sizeof(uint32_t) * static_cast<size_t>(w));
      continue;
    }
    for (int32_t x = 0; x < w; ++x) PutSource(to_row[x], from_row[x], transparentKey, blendAlpha);
  }
}

// Scales by picking one source pixel for each destination pixel, without averaging. Equal sizes go
// to Blit, which handles overlap with a single row buffer.
void StretchBlit(const Surface& dst, const Box& clip, const Box& dstBox, const Surface& src,
                 const Box& srcBox, const uint32_t* transparentKey, bool blendAlpha) {
  const int64_t dw = static_cast<int64_t>(dstBox.Right) - dstBox.Left;
  const int64_t dh = static_cast<int64_t>(dstBox.Bottom) - dstBox.Top;
  const int64_t sw = static_cast<int64_t>(srcBox.Right) - srcBox.Left;
  const int64_t sh = static_cast<int64_t>(srcBox.Bottom) - srcBox.Top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (dw == sw && dh == sh) {
    Blit(dst, clip, dstBox.Left, dstBox.Top, src, srcBox, transparentKey, blendAlpha);
    return;
  }
  const Box b = Intersect(ClipTo(dst, clip), dstBox);
  if (b.Empty()) return;
  // Scaling within one surface reads from a copy.
  std::vector<uint32_t> copy;
  Surface from = src;
  if (dst.Pixels == src.Pixels) {
    copy.resize(static_cast<size_t>(src.Width) * src.Height);
    for (int32_t y = 0; y < src.Height; ++y)
      std::memcpy(copy.data() + static_cast<size_t>(y) * src.Width, src.Row(y),
                  sizeof(uint32_t) * static_cast<size_t>(src.Width));
    // The copy is packed, so its rows are exactly Width pixels apart whatever the spacing in src.
    from = Surface{copy.data(), src.Width, src.Height, src.Width};
  }
  for (int32_t y = b.Top; y < b.Bottom; ++y) {
    // Measured from dstBox and not from the clipped box, so clipping does not change which source
    // row is chosen. Stretching 2 rows to 4 picks 0, 0, 1, 1; shrinking 8 to 2 picks 1 and 5.
    const int64_t sy = srcBox.Top + ((int64_t{y} - dstBox.Top) * sh + sh / (2 * dh)) / dh;
    // srcBox is not clipped beforehand, so rows outside the source are skipped and the destination
    // keeps its pixels there.
    if (sy < 0 || sy >= from.Height) continue;
    uint32_t* row = dst.Row(y);
    const uint32_t* srow = from.Row(static_cast<int32_t>(sy));
    for (int32_t x = b.Left; x < b.Right; ++x) {
      const int64_t sx = srcBox.Left + ((int64_t{x} - dstBox.Left) * sw + sw / (2 * dw)) / dw;
      if (sx < 0 || sx >= from.Width) continue;
      PutSource(row[x], srow[sx], transparentKey, blendAlpha);
    }
  }
}

// Paints one colour through a mask of w by h bytes stored without gaps, where 0 leaves the pixel,
// 255 replaces it and values between blend. The top byte of color has no effect.
void DrawCoverage(const Surface& s, const Box& clip, int32_t x, int32_t y, const uint8_t* coverage,
                  int32_t w, int32_t h, uint32_t color) {
  if (w <= 0 || h <= 0) return;
  const Box b =
      Intersect(ClipTo(s, clip), Box{x, y, Clamp32(int64_t{x} + w), Clamp32(int64_t{y} + h)});
  for (int32_t py = b.Top; py < b.Bottom; ++py) {
    // Indexed from the unclipped y, and by px - x below, so a mask cut at the top or left still
    // lines up with its pixels.
    const uint8_t* cov = coverage + static_cast<size_t>(py - y) * w;
    uint32_t* row = s.Row(py);
    for (int32_t px = b.Left; px < b.Right; ++px) {
      const uint8_t a = cov[px - x];
      if (a == 255)
        row[px] = color | kOpaque;
      else if (a != 0)
        row[px] = Blend(row[px], color, a);
    }
  }
}

}  // namespace vcl::raster
