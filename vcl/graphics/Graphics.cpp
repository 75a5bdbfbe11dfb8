#include "vcl/graphics/Graphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "vcl/core/Translation.h"
#include "vcl/engine/ImageCodec.h"

namespace vcl {

namespace {

// The classic system palette (0x00BBGGRR), indexed by system colour number.
constexpr std::array<TColor, 31> kSystemPalette = {
    0xC0C0C0,  //  0 scroll bar
    0x808000,  //  1 desktop (teal)
    0x800000,  //  2 active caption (navy)
    0x808080,  //  3 inactive caption
    0xC0C0C0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x000000,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0xFFFFFF,  //  9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x800000,  // 13 highlight (navy)
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3D dark shadow
    0xDFDFDF,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xE1FFFF,  // 24 tooltip background (255, 255, 225)
    0x000000,  // 25 unused
    0xFF0000,  // 26 hot-tracked item (blue)
    0xD08410,  // 27 active caption gradient (16, 132, 208)
    0xB5B5B5,  // 28 inactive caption gradient
    0x800000,  // 29 menu highlight
    0xC0C0C0,  // 30 menu bar
};

struct NamedColor {
  const char* Name;
  TColor Value;
};

// Searched from the top, so if two entries share a value, ColorToIdent reports the earlier name,
// while IdentToColor understands both. A new colour constant needs a row here before it can be
// written or read by name.
constexpr NamedColor kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
};

struct NamedCharset {
  const char* Name;
  int32_t Value;
};

// The platform's character set codes. They fit in one byte, as the type made in
// TFontCharsetTypeInfo needs.
constexpr NamedCharset kCharsetNames[] = {
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// number * numerator / denominator, rounded half away from zero.
int32_t MulDivRound(int32_t number, int32_t numerator, int32_t denominator) {
  // Stands in for a division by zero; the platform's MulDiv answers -1 as well.
  if (denominator == 0) return -1;
  // The product of two 32-bit factors cannot overflow 64 bits. For -11 * 72 / 96 it is -792; the
  // signs differ, so (792 + 48) / 96 = 8 is negated to -8. Rounding the absolute values is what
  // sends halves away from zero on both sides.
  int64_t p = static_cast<int64_t>(number) * numerator;
  int64_t d = denominator;
  if ((p < 0) != (d < 0))
    return static_cast<int32_t>(-((std::llabs(p) + std::llabs(d) / 2) / std::llabs(d)));
  return static_cast<int32_t>((std::llabs(p) + std::llabs(d) / 2) / std::llabs(d));
}

// The switch has no default, so a compiler that checks enum switches can point out a mode without
// a case. A value outside the enum ends in plain copying.
raster::Rop RopOf(TPenMode mode) {
  using raster::Rop;
  switch (mode) {
    case pmBlack:
      return Rop::Black;
    case pmWhite:
      return Rop::White;
    case pmNop:
      return Rop::Nop;
    case pmNot:
      return Rop::Not;
    case pmCopy:
      return Rop::CopyPen;
    case pmNotCopy:
      return Rop::NotCopyPen;
    case pmMergePenNot:
      return Rop::MergePenNot;
    case pmMaskPenNot:
      return Rop::MaskPenNot;
    case pmMergeNotPen:
      return Rop::MergeNotPen;
    case pmMaskNotPen:
      return Rop::MaskNotPen;
    case pmMerge:
      return Rop::MergePen;
    case pmNotMerge:
      return Rop::NotMergePen;
    case pmMask:
      return Rop::MaskPen;
    case pmNotMask:
      return Rop::NotMaskPen;
    case pmXor:
      return Rop::XorPen;
    case pmNotXor:
      return Rop::NotXorPen;
  }
  return Rop::CopyPen;
}

// Dash lengths (on, off, ...) of the styled one-pixel pens.
const std::vector<int32_t>* DashesOf(TPenStyle style) {
  // Static because callers get only a pointer, so the lengths must outlive the call. Each list has
  // an even count and so ends in a gap, which keeps two dashes from joining when the pattern
  // repeats: dashDot is 9 on, 6 off, 3 on, 6 off.
  static const std::vector<int32_t> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case psDash:
      return &dash;
    case psDot:
      return &dot;
    case psDashDot:
      return &dashDot;
    case psDashDotDot:
      return &dashDotDot;
    default:
      return nullptr;
  }
}

// 8x8 hatch patterns, one byte per row, bit 7 leftmost.
const uint8_t* HatchOf(TBrushStyle style) {
  static const uint8_t horizontal[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0};
  static const uint8_t vertical[8] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  static const uint8_t fdiagonal[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  static const uint8_t bdiagonal[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  static const uint8_t cross[8] = {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  static const uint8_t diagCross[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
  switch (style) {
    case bsHorizontal:
      return horizontal;
    case bsVertical:
      return vertical;
    case bsFDiagonal:
      return fdiagonal;
    case bsBDiagonal:
      return bdiagonal;
    case bsCross:
      return cross;
    case bsDiagCross:
      return diagCross;
    // Null means no hatch, for solid and clear brushes alike, so a caller must deal with bsClear
    // before it reads null as solid.
    default:
      return nullptr;
  }
}

// Adds no origin: for rectangles already in device or source bitmap coordinates. Logical ones go
// through Device::ToDevice.
raster::Box ToBox(const TRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}
TRect Normalized(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TPixelFormat FormatOfDepth(int32_t bits) {
  switch (bits) {
    case 1:
      return pf1bit;
    case 4:
      return pf4bit;
    case 8:
      return pf8bit;
    case 16:
      return pf16bit;
    case 24:
      return pf24bit;
    default:
      return pf32bit;
  }
}

}  // namespace

// --- Colours ------------------------------------------------------------------------------------

TColor ColorToRGB(TColor color) {
  // Plain colours are not negative. The top bit makes a value negative and marks a system colour,
  // whose low byte indexes the palette: 0x8000000F has index 15, the button face, and gives
  // 0xC0C0C0. Indexes past the table give black.
  if (color >= 0) return color;
  const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
  return index < kSystemPalette.size() ? kSystemPalette[index] : clBlack;
}

namespace {
double RelativeLuminance(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  auto linear = [](uint32_t channel) {
    const double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c & 0xFF) + 0.7152 * linear((c >> 8) & 0xFF) +
         0.0722 * linear((c >> 16) & 0xFF);
}
}  // namespace

double ContrastRatio(TColor a, TColor b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Swaps red and blue, as a colour keeps red in its low byte and a pixel keeps blue there, and sets
// alpha to opaque. 0xD08410 (red 0x10, green 0x84, blue 0xD0) becomes 0xFF1084D0.
uint32_t ColorToPixel(TColor color) {
  const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Compares the raw value without resolving system colours, so a system colour keeps its own name
// instead of that of the plain colour it stands for. When nothing matches, ident is left alone.
bool ColorToIdent(TColor color, String& ident) {
  for (const NamedColor& n : kColorNames)
    if (n.Value == color) {
      ident = n.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& ident, TColor& color) {
  for (const NamedColor& n : kColorNames)
    if (SameText(n.Name, ident)) {
      color = n.Value;
      return true;
    }
  return false;
}

String ColorToString(TColor color) {
  String ident;
  if (ColorToIdent(color, ident)) return ident;
  char buf[16];
  // Eight digits keep the whole 32-bit pattern, top bit included, and StringToColor reads the $
  // form back. 0x123456 gives $00123456, which with its ending zero fits buf.
  std::snprintf(buf, sizeof buf, "$%.8X", static_cast<uint32_t>(color));
  return buf;
}

TColor StringToColor(const String& text) {
  TColor color;
  if (IdentToColor(text, color)) return color;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) throw EConvertError(Format(Tr("'%s' is not a valid colour"), text));
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit =
        c >= '0' && c <= '9' ? c - '0' : (base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
    if (digit < 0) throw EConvertError(Format(Tr("'%s' is not a valid colour"), text));
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) throw EConvertError(Format(Tr("'%s' is not a valid colour"), text));
  }
  // Hex values give the 32-bit pattern; decimal ones must fit a signed integer.
  if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
    throw EConvertError(Format(Tr("'%s' is not a valid colour"), text));
  const uint32_t bits = static_cast<uint32_t>(value);
  return static_cast<TColor>(negative ? 0u - bits : bits);
}

bool CharsetToIdent(int32_t charset, String& ident) {
  for (const NamedCharset& n : kCharsetNames)
    if (n.Value == charset) {
      ident = n.Name;
      return true;
    }
  return false;
}

bool IdentToCharset(const String& ident, int32_t& charset) {
  for (const NamedCharset& n : kCharsetNames)
    if (SameText(n.Name, ident)) {
      charset = n.Value;
      return true;
    }
  return false;
}

// --- Fonts, pens and brushes --------------------------------------------------------------------

void TGraphicsObject::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// Drops the cached engine font before the handler runs, so a handler that measures text gets the
// font as it is now. A colour change comes through here too and makes EngineFont ask again.
void TFont::Changed() {
  FEngineFont.reset();
  inherited::Changed();
}

TFont::TFont() : FName("MS Sans Serif"), FHeight(-11), FColor(clWindowText) {}

// Compares the fields first, so assigning an equal font sends no notice, and a real copy sends one
// for the whole set instead of one per setter. The engine font is not copied but looked up on next
// use.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = DownCast<TFont>(Source)) {
    if (f == this) return;
    const bool same = FName == f->FName && FHeight == f->FHeight &&
                      FPixelsPerInch == f->FPixelsPerInch && FStyle == f->FStyle &&
                      FColor == f->FColor && FPitch == f->FPitch && FCharset == f->FCharset;
    if (same) return;
    FName = f->FName;
    FHeight = f->FHeight;
    FPixelsPerInch = f->FPixelsPerInch;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    FEngineFont.reset();
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  FEngineFont.reset();
  Changed();
}

void TFont::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  FEngineFont.reset();
  Changed();
}

// Points from pixels, with the sign turned: a height of -11 at 96 pixels per inch gives 8. A
// positive height comes back as a negative size.
int32_t TFont::Size() const {
  return -MulDivRound(FHeight, 72, FPixelsPerInch);
}

// The reverse of Size: 8 points at 96 pixels per inch give (768 + 36) / 72 = 11, stored as -11.
// Only the height is kept, not the size.
void TFont::SetSize(int32_t Value) {
  SetHeight(-MulDivRound(Value, FPixelsPerInch, 72));
}

// Keeps the height in pixels, so Size changes instead: -11 is 8 points at 96 and 7 at 120. Set the
// size again afterwards to keep it. Zero and negative values are ignored, as Size divides by this
// field.
void TFont::SetPixelsPerInch(int32_t Value) {
  if (Value <= 0 || Value == FPixelsPerInch) return;
  FPixelsPerInch = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FEngineFont.reset();
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  FEngineFont.reset();
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

// Looks the font up on first use and keeps the handle until a change resets it. Underline and
// strikeout are not asked for, since DrawText draws them as bars; nor is the resolution, since the
// height is already in pixels.
fontengine::FontHandle TFont::EngineFont() const {
  if (!FEngineFont) {
    fontengine::FontRequest request;
    request.Name = FName;
    // A fixed pitch asked of a proportional name looks for a monospaced face.
    if (FPitch == fpFixed) request.Name = "monospace";
    request.Height = FHeight;
    request.Bold = FStyle.Contains(fsBold);
    request.Italic = FStyle.Contains(fsItalic);
    FEngineFont = fontengine::Acquire(request);
  }
  return FEngineFont;
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = DownCast<TPen>(Source)) {
    if (p == this) return;
    if (FColor == p->FColor && FWidth == p->FWidth && FStyle == p->FStyle && FMode == p->FMode)
      return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int32_t Value) {
  // Widths below 1 count as 1, so the band arithmetic in TCanvas::Rectangle needs no case for
  // zero.
  Value = std::max(1, Value);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = DownCast<TBrush>(Source)) {
    if (b == this) return;
    if (FColor == b->FColor && FStyle == b->FStyle) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour turns a clear brush solid, even if that colour is already stored. To put a
  // saved brush back, set the colour first and the style second, as Frame3D does: the other order
  // would lose bsClear.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// --- Canvas -------------------------------------------------------------------------------------

struct TCanvas::Device {
  // What one drawing call works with, filled in by Prepare. Surface points into the target's
  // pixels, so a Device must not outlive the call or a resize of the bitmap. Clip is in device
  // coordinates; OX and OY turn logical ones into these.
  raster::Surface Surface;
  raster::Box Clip;
  int32_t OX = 0;
  int32_t OY = 0;

  // Saturates: a rectangle near the ends of the coordinate range stays ordered, never wraps.
  raster::Box ToDevice(const TRect& r) const {
    auto at = [](int32_t v, int32_t offset) {
      return static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{v} + offset, INT32_MIN, INT32_MAX));
    };
    return {at(r.Left, OX), at(r.Top, OY), at(r.Right, OX), at(r.Bottom, OY)};
  }
};

// The two operators let a pixel be read and written like a colour. Each access is a full GetPixel
// or SetPixel with its own Prepare, so long loops do better with TBitmap::ScanLine.
TCanvasPixel::operator TColor() const {
  return FCanvas.GetPixel(FX, FY);
}

TCanvasPixel& TCanvasPixel::operator=(TColor color) {
  FCanvas.SetPixel(FX, FY, color);
  return *this;
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

// Resets origin and clip, which belong to the old target, so set them after this call, not before.
// The bitmap is borrowed, not owned.
void TCanvas::SetTarget(TBitmap* bitmap) {
  FTarget = bitmap;
  FOrigin = TPoint{};
  FClipSet = false;
}

void TCanvas::SetOrigin(int32_t x, int32_t y) {
  FOrigin = TPoint{x, y};
}

// Takes device coordinates and replaces the clip, where IntersectClipRect takes logical ones and
// narrows it. An empty rectangle is a real clip that shuts out all drawing; ResetClipRect opens
// the whole bitmap again.
void TCanvas::SetClipRect(const TRect& deviceRect) {
  FClip = deviceRect;
  FClipSet = true;
}

void TCanvas::ResetClipRect() {
  FClipSet = false;
}

// Cuts the clip to the bitmap at each call, not when it is set, so the result still fits after a
// resize. Without a target it is empty.
TRect TCanvas::DeviceClipRect() const {
  const TRect whole = FTarget ? TRect{0, 0, FTarget->Width(), FTarget->Height()} : TRect{};
  if (!FClipSet) return whole;
  TRect r;
  IntersectRect(r, FClip, whole);
  return r;
}

// The clip in logical coordinates: with the origin at (10, 20) and no clip set, a 100 x 50 bitmap
// gives (-10, -20, 90, 30).
TRect TCanvas::ClipRect() const {
  TRect r = DeviceClipRect();
  if (r.IsEmpty()) return TRect{};
  // Negated in 64 bits, since the smallest 32-bit value has no positive counterpart.
  OffsetRect(r, Saturate32(-int64_t{FOrigin.X}), Saturate32(-int64_t{FOrigin.Y}));
  return r;
}

// Cuts the current clip with the rectangle, so the area can only shrink; RestoreState with an
// earlier state widens it again.
void TCanvas::IntersectClipRect(const TRect& logicalRect) {
  TRect device = logicalRect;
  OffsetRect(device, FOrigin.X, FOrigin.Y);
  TRect r;
  IntersectRect(r, DeviceClipRect(), device);
  SetClipRect(r);
}

void TCanvas::RestoreState(const TState& state) {
  FOrigin = state.Origin;
  FClip = state.Clip;
  FClipSet = state.ClipSet;
}

HDC TCanvas::Handle() {
  if (!FTarget) CreateHandle();
  return this;
}

// Like SetPen and SetBrush, copies the values into the canvas's own object. The caller keeps
// Value, and pointers to the canvas's font stay valid.
void TCanvas::SetFont(TFont* Value) {
  FFont->Assign(Value);
}
void TCanvas::SetPen(TPen* Value) {
  FPen->Assign(Value);
}
void TCanvas::SetBrush(TBrush* Value) {
  FBrush->Assign(Value);
}

// Drawing methods begin here and stop on false, which means no target, an empty bitmap or an empty
// clip. They test this before Changing, so a call that cannot draw sends no notices.
bool TCanvas::Prepare(Device& dev) {
  if (!FTarget) CreateHandle();
  // CreateHandle may leave the target unset, hence the second test.
  if (!FTarget || FTarget->Empty()) return false;
  dev.Surface = FTarget->Surface();
  dev.Clip = ToBox(DeviceClipRect());
  dev.OX = FOrigin.X;
  dev.OY = FOrigin.Y;
  return !dev.Clip.Empty();
}

void TCanvas::Changing() {
  if (FOnChanging.Assigned()) FOnChanging(this);
}

void TCanvas::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

namespace {

// Passes the canvas origin as the anchor of a hatch, not the corner of the box. TCanvas::Polygon
// relies on this: it fills row by row, and a pattern that began anew in each box would repeat its
// first row.
void FillWithBrush(const raster::Surface& s, const raster::Box& clip, const raster::Box& box,
                   const TBrush& brush, int32_t ox, int32_t oy) {
  if (brush.Style() == bsClear) return;
  const uint32_t color = ColorToPixel(brush.Color());
  if (const uint8_t* hatch = HatchOf(brush.Style()))
    raster::FillPattern(s, clip, box, hatch, ox, oy, color);
  else
    raster::FillRect(s, clip, box, color);
}

}  // namespace

void TCanvas::FillRect(const TRect& Rect) {
  Device dev;
  if (!Prepare(dev)) return;
  Changing();
  FillWithBrush(dev.Surface, dev.Clip, dev.ToDevice(Rect), *FBrush, dev.OX, dev.OY);
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Device dev;
  if (!Prepare(dev) || Rect.IsEmpty() || FBrush->Style() == bsClear) return;
  Changing();
  const raster::Box b = dev.ToDevice(Rect);
  const uint32_t color = ColorToPixel(FBrush->Color());
  raster::FillRect(dev.Surface, dev.Clip, {b.Left, b.Top, b.Right, b.Top + 1}, color);
  raster::FillRect(dev.Surface, dev.Clip, {b.Left, b.Bottom - 1, b.Right, b.Bottom}, color);
  // The sides leave out the first and last row, which the two strips above have painted.
  raster::FillRect(dev.Surface, dev.Clip, {b.Left, b.Top + 1, b.Left + 1, b.Bottom - 1}, color);
  raster::FillRect(dev.Surface, dev.Clip, {b.Right - 1, b.Top + 1, b.Right, b.Bottom - 1}, color);
  Changed();
}

// Takes logical coordinates and sends no notices, so a caller can put several segments inside one
// Changing and Changed pair. Callers that draw a separate shape save FDashPhase, set it to zero
// and put it back afterwards.
void TCanvas::DrawLine(Device& dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (FPen->Style() == psClear) return;
  raster::Pen pen;
  pen.Color = ColorToPixel(FPen->Color());
  pen.Op = RopOf(FPen->Mode());
  pen.Width = FPen->Width();
  // Styled pens are dashed only one pixel wide, as on the platform.
  pen.Dashes = pen.Width == 1 ? DashesOf(FPen->Style()) : nullptr;
  raster::Line(dev.Surface, dev.Clip, Saturate32(int64_t{x0} + dev.OX),
               Saturate32(int64_t{y0} + dev.OY), Saturate32(int64_t{x1} + dev.OX),
               Saturate32(int64_t{y1} + dev.OY), pen, FDashPhase);
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Device dev;
  if (!Prepare(dev)) return;
  const TRect r = Normalized(X1, Y1, X2, Y2);
  if (r.IsEmpty()) return;
  Changing();
  // A clear pen leaves no outline, and the fill ends one pixel early at the right and bottom: (0,
  // 0, 10, 10) fills 9 x 9 pixels.
  if (FPen->Style() == psClear) {
    FillWithBrush(dev.Surface, dev.Clip, dev.ToDevice({r.Left, r.Top, r.Right - 1, r.Bottom - 1}),
                  *FBrush, dev.OX, dev.OY);
    Changed();
    return;
  }
  const int32_t w = FPen->Width();
  // A wide pen straddles the outline unless it is psInsideFrame.
  const int32_t lead = FPen->Style() == psInsideFrame ? 0 : (w - 1) / 2;
  // An even width puts its extra pixel to the right and bottom. A pen of 4 has lead 1 and trail 2:
  // for r from 10 to 20, outer runs from 9 to 22 and inner from 13 to 18.
  const int32_t trail = FPen->Style() == psInsideFrame ? 0 : w - 1 - lead;
  const TRect outer{r.Left - lead, r.Top - lead, r.Right + trail, r.Bottom + trail};
  const TRect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
  // Only the area inside the outline is filled, so a mixing pen mode meets the old pixels there
  // and not the brush.
  if (!inner.IsEmpty())
    FillWithBrush(dev.Surface, dev.Clip, dev.ToDevice(inner), *FBrush, dev.OX, dev.OY);
  const raster::Box o = dev.ToDevice(outer);
  if (w == 1 && DashesOf(FPen->Style())) {
    const int32_t saved = FDashPhase;
    FDashPhase = 0;
    const TPoint pts[5] = {{outer.Left, outer.Top},
                           {outer.Right - 1, outer.Top},
                           {outer.Right - 1, outer.Bottom - 1},
                           {outer.Left, outer.Bottom - 1},
                           {outer.Left, outer.Top}};
    for (int i = 0; i < 4; ++i) DrawLine(dev, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y);
    // A rectangle one pixel high or wide has a zero-length segment: its one
    // pixel row or column is the first segment's.
    if (outer.Width() == 1 || outer.Height() == 1) {
      FDashPhase = 0;
      DrawLine(dev, outer.Left, outer.Top, outer.Right, outer.Bottom);
    }
    FDashPhase = saved;
  } else {
    const uint32_t color = ColorToPixel(FPen->Color());
    const raster::Rop rop = RopOf(FPen->Mode());
    // The bands never overlap: the sides leave out the rows of the other two, and min and max keep
    // opposite bands apart in a thin box. Otherwise pmXor would hit some pixels twice and undo
    // itself. With a pen of 4 and a box 6 high, the top band takes rows 0 to 3 and the bottom one
    // rows 4 and 5.
    const raster::Box bands[4] = {
        {o.Left, o.Top, o.Right, std::min(o.Bottom, o.Top + w)},
        {o.Left, std::max(o.Top + w, o.Bottom - w), o.Right, o.Bottom},
        {o.Left, o.Top + w, std::min(o.Right, o.Left + w), o.Bottom - w},
        {std::max(o.Left + w, o.Right - w), o.Top + w, o.Right, o.Bottom - w}};
    for (const raster::Box& band : bands) raster::FillRect(dev.Surface, dev.Clip, band, color, rop);
  }
  Changed();
}

void TCanvas::MoveTo(int32_t X, int32_t Y) {
  FPenPos = TPoint{X, Y};
  FDashPhase = 0;
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  Device dev;
  const TPoint from = FPenPos;
  // The position moves even if nothing can be drawn, so the next line still starts where it
  // should.
  FPenPos = TPoint{X, Y};
  if (!Prepare(dev)) return;
  Changing();
  DrawLine(dev, from.X, from.Y, X, Y);
  Changed();
}

// Neither uses nor moves the pen position, and saves the dash phase so that a run of LineTo calls
// can go on with its own.
void TCanvas::Polyline(const TPoint* Points, int32_t Count) {
  Device dev;
  if (!Points || Count < 2 || !Prepare(dev)) return;
  Changing();
  const int32_t saved = FDashPhase;
  FDashPhase = 0;
  for (int32_t i = 0; i + 1 < Count; ++i)
    DrawLine(dev, Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y);
  FDashPhase = saved;
  Changed();
}

// Fills first, so the outline lies on top. On each row the crossings with the edges are sorted and
// the spans between pairs are painted, so an area enclosed twice stays empty. Two points give
// lines but no fill.
void TCanvas::Polygon(const TPoint* Points, int32_t Count) {
  Device dev;
  if (!Points || Count < 2 || !Prepare(dev)) return;
  Changing();
  if (FBrush->Style() != bsClear && Count >= 3) {
    int64_t top = Points[0].Y, bottom = Points[0].Y;
    for (int32_t i = 1; i < Count; ++i) {
      top = std::min<int64_t>(top, Points[i].Y);
      bottom = std::max<int64_t>(bottom, Points[i].Y);
    }
    // Only the rows inside the clip are scanned.
    top = std::max<int64_t>(top, static_cast<int64_t>(dev.Clip.Top) - dev.OY);
    bottom = std::min<int64_t>(bottom, static_cast<int64_t>(dev.Clip.Bottom) - dev.OY);
    std::vector<double> xs;
    for (int64_t y = top; y < bottom; ++y) {
      // Edges are tested at the centre of the row. It lies at a half and vertices at whole
      // numbers, so no edge ends on it and a shared vertex is not counted twice. Horizontal edges
      // have both ends on one side and are skipped.
      const double yc = static_cast<double>(y) + 0.5;
      xs.clear();
      for (int32_t i = 0; i < Count; ++i) {
        const TPoint& a = Points[i];
        const TPoint& b = Points[(i + 1) % Count];
        if ((a.Y <= yc) == (b.Y <= yc)) continue;
        xs.push_back(a.X + (yc - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        // Pixels whose centre lies inside the span.
        const double l = std::ceil(xs[k] - 0.5), r = std::ceil(xs[k + 1] - 0.5);
        // Clamped to just beyond the clip before the cast, because converting a double outside the
        // 32-bit range to int32_t is undefined.
        const double lo = static_cast<double>(dev.Clip.Left) - dev.OX - 1;
        const double hi = static_cast<double>(dev.Clip.Right) - dev.OX + 1;
        const int32_t left = static_cast<int32_t>(std::clamp(l, lo, hi));
        const int32_t right = static_cast<int32_t>(std::clamp(r, lo, hi));
        const int32_t row = static_cast<int32_t>(y);
        FillWithBrush(dev.Surface, dev.Clip, dev.ToDevice({left, row, right, row + 1}), *FBrush,
                      dev.OX, dev.OY);
      }
    }
  }
  const int32_t saved = FDashPhase;
  FDashPhase = 0;
  for (int32_t i = 0; i < Count; ++i) {
    const TPoint& a = Points[i];
    // The modulo closes the outline by joining the last point to the first.
    const TPoint& b = Points[(i + 1) % Count];
    DrawLine(dev, a.X, a.Y, b.X, b.Y);
  }
  FDashPhase = saved;
  Changed();
}

// Gives -1 for a point outside the clip or when there is nothing to read; p has a value only if
// the raster call succeeds.
TColor TCanvas::GetPixel(int32_t X, int32_t Y) {
  Device dev;
  uint32_t p;
  if (!Prepare(dev) || !raster::GetPixel(dev.Surface, dev.Clip, Saturate32(int64_t{X} + dev.OX),
                                         Saturate32(int64_t{Y} + dev.OY), p))
    return -1;
  return PixelToColor(p);
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) {
  Device dev;
  if (!Prepare(dev)) return;
  Changing();
  raster::SetPixel(dev.Surface, dev.Clip, Saturate32(int64_t{X} + dev.OX),
                   Saturate32(int64_t{Y} + dev.OY), ColorToPixel(Color));
  Changed();
}

// Draws one glyph per byte, with (x, y) as the top left corner of the text. textClip is in device
// coordinates and narrows the canvas clip. The callers send the notices.
void TCanvas::DrawText(Device& dev, int32_t x, int32_t y, const String& text, bool opaque,
                       const raster::Box* textClip) {
  const fontengine::FontHandle font = FFont->EngineFont();
  const fontengine::FontMetrics& m = font->Metrics();
  const raster::Box clip = textClip ? raster::Intersect(dev.Clip, *textClip) : dev.Clip;
  // Text may start anywhere in the 32-bit range: positions are taken in 64 bits and
  // saturated, and glyphs past the clip are not drawn.
  const int64_t dx = int64_t{x} + dev.OX, dy = int64_t{y} + dev.OY;
  const int64_t width = font->TextWidth(text);
  auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
    return raster::Box{Saturate32(l), Saturate32(t), Saturate32(r), Saturate32(b)};
  };
  if (opaque)
    raster::FillRect(dev.Surface, clip, box(dx, dy, dx + width, dy + m.Height),
                     ColorToPixel(FBrush->Color()));
  if (clip.Empty()) return;
  const uint32_t color = ColorToPixel(FFont->Color());
  const int64_t baseline = dy + m.Ascent;
  int64_t pen = dx;
  for (char ch : text) {
    const fontengine::Glyph& g = font->GlyphOfByte(static_cast<uint8_t>(ch));
    if (pen >= clip.Right) break;
    // Draws only glyphs that reach into the clip. With the baseline at 20, Top 9 and Rows 12, a
    // glyph covers rows 11 to 22 and is left out once clip.Top is 23 or more.
    if (pen + g.Left + g.Width > clip.Left && baseline - g.Top > clip.Top - int64_t{g.Rows} &&
        baseline - g.Top < clip.Bottom)
      raster::DrawCoverage(dev.Surface, clip, Saturate32(pen + g.Left),
                           Saturate32(baseline - g.Top), g.Coverage.data(), g.Width, g.Rows,
                           color);
    // Moves on for skipped glyphs too, so the visible ones keep their places.
    pen += g.Advance;
  }
  // Both bars run the full width of the text, spaces included, in the text colour.
  if (FFont->Style().Contains(fsUnderline)) {
    const int64_t top = baseline + m.UnderlinePosition;
    raster::FillRect(dev.Surface, clip, box(dx, top, dx + width, top + m.UnderlineThickness),
                     color);
  }
  if (FFont->Style().Contains(fsStrikeOut)) {
    const int64_t top = baseline + m.StrikeoutPosition;
    raster::FillRect(dev.Surface, clip, box(dx, top, dx + width, top + m.StrikeoutThickness),
                     color);
  }
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
  Device dev;
  if (Prepare(dev)) {
    Changing();
    // Only a solid brush gives text an opaque background, as on the platform.
    DrawText(dev, X, Y, Text, FBrush->Style() == bsSolid, nullptr);
    Changed();
  }
  // The pen position goes to the end of the text even if nothing was drawn: text 35 wide at X 10
  // leaves it at 45.
  FPenPos = TPoint{Saturate32(int64_t{X} + TextWidth(Text)), Y};
}

// Unlike TextOut, cuts the text at Rect, paints the background over all of Rect instead of just
// behind the text, and leaves the pen position alone.
void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text) {
  Device dev;
  if (!Prepare(dev)) return;
  Changing();
  const raster::Box box = dev.ToDevice(Rect);
  // The rectangle takes the brush's colour, solid even for a hatched brush.
  if (FBrush->Style() != bsClear)
    raster::FillRect(dev.Surface, dev.Clip, box, ColorToPixel(FBrush->Color()));
  if (!box.Empty()) DrawText(dev, X, Y, Text, false, &box);
  Changed();
}

int32_t TCanvas::TextWidth(const String& Text) {
  return FFont->EngineFont()->TextWidth(Text);
}

int32_t TCanvas::TextHeight(const String& Text) {
  return TextExtent(Text).cy;
}

// The height is the font's whatever the text, so an empty string is still a full line high.
TSize TCanvas::TextExtent(const String& Text) {
  const fontengine::FontHandle font = FFont->EngineFont();
  return TSize{font->TextWidth(Text), font->Metrics().Height};
}

void TCanvas::GetTextMetrics(TTextMetric& Metrics) {
  const fontengine::FontHandle font = FFont->EngineFont();
  const fontengine::FontMetrics& m = font->Metrics();
  Metrics = TTextMetric{};
  Metrics.tmHeight = m.Height;
  Metrics.tmAscent = m.Ascent;
  Metrics.tmDescent = m.Descent;
  Metrics.tmInternalLeading = m.InternalLeading;
  Metrics.tmExternalLeading = m.ExternalLeading;
  Metrics.tmAveCharWidth = m.AveCharWidth;
  Metrics.tmMaxCharWidth = m.MaxCharWidth;
  Metrics.tmWeight = m.Weight;
  Metrics.tmItalic = m.Italic ? 1 : 0;
  Metrics.tmUnderlined = FFont->Style().Contains(fsUnderline) ? 1 : 0;
  Metrics.tmStruckOut = FFont->Style().Contains(fsStrikeOut) ? 1 : 0;
  // Low bits: 1 = variable pitch (sic), 2 = vector, 4 = TrueType; high
  // nibble: the family (modern, roman or swiss).
  const bool serif =
      m.Family.find("Serif") != String::npos && m.Family.find("Sans") == String::npos;
  // A name holding both words counts as sans. A proportional serif face ends as 1 + 2 + 4 + 0x10 =
  // 0x17, a fixed one as 2 + 4 + 0x30 = 0x36.
  const uint8_t family = m.FixedPitch ? 0x30 : serif ? 0x10 : 0x20;
  Metrics.tmPitchAndFamily = static_cast<uint8_t>((m.FixedPitch ? 0 : 1) | 2 | 4 | family);
  Metrics.tmCharSet = static_cast<uint8_t>(FFont->Charset());
}

void TCanvas::Draw(int32_t X, int32_t Y, TBitmap* Graphic) {
  Device dev;
  if (!Graphic || Graphic->Empty() || !Prepare(dev)) return;
  Changing();
  const uint32_t key = ColorToPixel(Graphic->TransparentColor());
  const raster::Surface src = Graphic->Surface();
  raster::Blit(dev.Surface, dev.Clip, Saturate32(int64_t{X} + dev.OX),
               Saturate32(int64_t{Y} + dev.OY), src, src.Bounds(),
               Graphic->Transparent() ? &key : nullptr, true);
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TBitmap* Graphic) {
  Device dev;
  if (!Graphic || Graphic->Empty() || !Prepare(dev)) return;
  Changing();
  const uint32_t key = ColorToPixel(Graphic->TransparentColor());
  const raster::Surface src = Graphic->Surface();
  raster::StretchBlit(dev.Surface, dev.Clip, dev.ToDevice(Rect), src, src.Bounds(),
                      Graphic->Transparent() ? &key : nullptr, true);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Device dev, from;
  // Both canvases must be ready, so an empty clip on the source stops the copy too, although that
  // clip does not limit what is read. Source follows the other canvas's own origin.
  if (!Canvas || !Prepare(dev) || !Canvas->Prepare(from)) return;
  Changing();
  raster::StretchBlit(dev.Surface, dev.Clip, dev.ToDevice(Dest), from.Surface,
                      from.ToDevice(Source));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  Device dev;
  if (!Bitmap || Bitmap->Empty() || !Prepare(dev)) return;
  Changing();
  const uint32_t key = ColorToPixel(Color);
  const raster::Surface src = Bitmap->Surface();
  if (FBrush->Style() == bsClear) {
    raster::StretchBlit(dev.Surface, dev.Clip, dev.ToDevice(Dest), src, ToBox(Source), &key);
  } else {
    // A copy of the source with the key colour in the brush colour.
    raster::Box from = raster::Intersect(src.Bounds(), ToBox(Source));
    // Source was cut to the bitmap, so the loop cannot read outside it; if the two do not meet,
    // nothing is drawn.
    if (!from.Empty()) {
      const int32_t w = from.Right - from.Left, h = from.Bottom - from.Top;
      std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
      const uint32_t brush = ColorToPixel(FBrush->Color());
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
          const uint32_t p = src.Row(from.Top + y)[from.Left + x];
          // Compared without the alpha byte, as the key is opaque while a stored pixel may not be.
          pixels[static_cast<size_t>(y) * w + x] = (p & 0xFFFFFF) == (key & 0xFFFFFF) ? brush : p;
        }
      const raster::Surface tmp{pixels.data(), w, h, w};
      // Keep the part of Dest that the clipped source still maps to.
      const raster::Box whole = ToBox(Source);
      raster::Box to = dev.ToDevice(Dest);
      const int64_t sw = whole.Right - whole.Left, sh = whole.Bottom - whole.Top;
      const int64_t dw = to.Right - to.Left, dh = to.Bottom - to.Top;
      // Cutting the source cuts the destination in proportion: Source from 0 to 10 on a bitmap 5
      // wide, drawn to 0 to 100, keeps 0 to 5 and lands on 0 to 5 * 100 / 10 = 50. The test also
      // guards the divisions.
      if (sw > 0 && sh > 0) {
        raster::Box part{static_cast<int32_t>(to.Left + (from.Left - whole.Left) * dw / sw),
                         static_cast<int32_t>(to.Top + (from.Top - whole.Top) * dh / sh),
                         static_cast<int32_t>(to.Left + (from.Right - whole.Left) * dw / sw),
                         static_cast<int32_t>(to.Top + (from.Bottom - whole.Top) * dh / sh)};
        raster::StretchBlit(dev.Surface, dev.Clip, part, tmp, tmp.Bounds());
      }
    }
  }
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Device dev;
  if (!Prepare(dev)) return;
  Changing();
  raster::InvertDottedFrame(dev.Surface, dev.Clip, dev.ToDevice(Rect), dev.OX, dev.OY);
  Changed();
}

// --- Pictures -----------------------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TGraphic::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TGraphic::ReadData),
                              TStreamProc(this, &TGraphic::WriteData), !Empty());
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t width, int32_t height) {
  SetSize(width, height);
}

TBitmap::~TBitmap() = default;

// Null empties the bitmap but keeps its format and transparency. Another bitmap is copied with its
// pixels, so the two are independent afterwards. FCanvas is not copied; it goes on drawing into
// this bitmap.
void TBitmap::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    FWidth = FHeight = 0;
    FPixels.clear();
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixels = b->FPixels;
    FPixelFormat = b->FPixelFormat;
    FTransparentMode = b->FTransparentMode;
    FTransparentColor = b->FTransparentColor;
    // Quietly: one change notice for the whole copy.
    if (Transparent() != b->Transparent()) inherited::SetTransparentQuiet(b->Transparent());
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// Keeps the top left part that fits and makes new pixels opaque white. Negative sides count as 0,
// and one zero side clears both: (0, 5) gives 0 x 0.
void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == 0 || AHeight == 0) AWidth = AHeight = 0;
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (AWidth > imagecodec::kMaxSide || AHeight > imagecodec::kMaxSide ||
      static_cast<int64_t>(AWidth) * AHeight > imagecodec::kMaxPixels)
    throw EInvalidGraphic("bitmap size " + std::to_string(AWidth) + " x " +
                          std::to_string(AHeight) + " is too large");
  // Built aside and swapped in at the end, so a failed allocation leaves the old picture whole.
  std::vector<uint32_t> pixels(static_cast<size_t>(AWidth) * AHeight, 0xFFFFFFFFu);
  const int32_t w = std::min(AWidth, FWidth), h = std::min(AHeight, FHeight);
  // Copied row by row, as the row length changes: from 3 x 2 to 5 x 1, row 0 keeps 3 pixels and
  // gets 2 white ones.
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(FPixels.begin() + static_cast<ptrdiff_t>(y) * FWidth, w,
                pixels.begin() + static_cast<ptrdiff_t>(y) * AWidth);
  FPixels = std::move(pixels);
  FWidth = AWidth;
  FHeight = AHeight;
  Changed();
}

// Made on first use and owned by the bitmap it points back to. Its OnChange carries drawing
// notices to the bitmap, so putting another handler there cuts them off.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetTarget(this);
    FCanvas->SetOnChange(TNotifyEvent(this, &TBitmap::CanvasChanged));
  }
  return FCanvas.get();
}

void TBitmap::CanvasChanged(TObject*) {
  Changed();
}

// Only records the format; the pixels in memory stay 32-bit. SaveToBmpMemory uses it to choose the
// depth it writes.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clNone;
  // The bottom left pixel, read afresh at each call, so it follows the picture: in a 4 x 3 bitmap
  // it is element 8.
  return PixelToColor(FPixels[static_cast<size_t>(FHeight - 1) * FWidth]);
}

void TBitmap::SetTransparentColor(TColor Value) {
  const TTransparentMode mode = Value == clDefault ? tmAuto : tmFixed;
  if (Value == FTransparentColor && mode == FTransparentMode) return;
  FTransparentColor = Value;
  FTransparentMode = mode;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Going to fixed mode freezes the colour that the automatic mode gives now.
  SetTransparentColor(Value == tmAuto ? clDefault : TransparentColor());
}

// Row 0 is the top row. Writing through the pointer sends no notice, and the pointer dies when the
// bitmap is resized, loaded or assigned to.
uint32_t* TBitmap::ScanLine(int32_t y) {
  if (y < 0 || y >= FHeight) throw EInvalidGraphic("scan line index out of range");
  return FPixels.data() + static_cast<size_t>(y) * FWidth;
}

const uint32_t* TBitmap::ScanLine(int32_t y) const {
  if (y < 0 || y >= FHeight) throw EInvalidGraphic("scan line index out of range");
  return FPixels.data() + static_cast<size_t>(y) * FWidth;
}

// A view of the pixels, not a copy, with the row length in pixels. It is writable even from a
// const bitmap, so whoever holds a const one must take care only to read.
raster::Surface TBitmap::Surface() const {
  return raster::Surface{const_cast<uint32_t*>(FPixels.data()), FWidth, FHeight, FWidth};
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Canvas) Canvas->StretchDraw(Rect, this);
}

void TBitmap::TakeImage(imagecodec::Image&& image) {
  FWidth = image.Width;
  FHeight = image.Height;
  FPixels = std::move(image.Pixels);
  FPixelFormat = FormatOfDepth(image.SourceBitsPerPixel);
  Changed();
}

// Decode finishes before TakeImage changes a member, so unreadable data leaves the old picture in
// place.
void TBitmap::LoadFromMemory(const uint8_t* data, size_t size) {
  try {
    TakeImage(imagecodec::Decode(data, size));
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

// Two try blocks, as a decoding error knows nothing of the file and gets its name put in front,
// while a reading error passes on as worded.
void TBitmap::LoadFromFile(const String& FileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = imagecodec::ReadFile(SystemFileName(FileName));
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
  try {
    TakeImage(imagecodec::Decode(bytes.data(), bytes.size()));
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(FileName + ": " + e.what());
  }
}

namespace {

imagecodec::Image ImageOf(const TBitmap& bitmap) {
  if (bitmap.Empty()) throw EInvalidGraphic("cannot save an empty bitmap");
  imagecodec::Image image;
  image.Width = bitmap.Width();
  image.Height = bitmap.Height();
  const raster::Surface s = bitmap.Surface();
  image.Pixels.assign(s.Pixels, s.Pixels + static_cast<size_t>(s.Width) * s.Height);
  return image;
}

}  // namespace

std::vector<uint8_t> TBitmap::SaveToPngMemory() const {
  try {
    return imagecodec::EncodePng(ImageOf(*this));
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

// Any format but pf32bit, palette formats included, is written with 24 bits and so loses its
// alpha.
std::vector<uint8_t> TBitmap::SaveToBmpMemory() const {
  try {
    return imagecodec::EncodeBmp(ImageOf(*this), FPixelFormat == pf32bit ? 32 : 24);
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

// Any extension but PNG's gets BMP data. The bytes are made before the file is written, so an
// encoding error does not touch an existing file.
void TBitmap::SaveToFile(const String& FileName) const {
  const std::vector<uint8_t> bytes =
      imagecodec::FormatOfFileName(FileName) == imagecodec::Format::Png ? SaveToPngMemory()
                                                                        : SaveToBmpMemory();
  try {
    imagecodec::WriteFile(SystemFileName(FileName), bytes);
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

namespace {

// The bytes from the stream's position to its end.
std::vector<uint8_t> ReadRest(TStream* Stream, Int64 limit) {
  // A position past the end gives a negative count, which is taken as zero.
  const Int64 available = Stream->Size() - Stream->Position();
  const Int64 count = std::max<Int64>(0, std::min(available, limit));
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  if (count > 0) Stream->ReadBuffer(bytes.data(), count);
  return bytes;
}

}  // namespace

// Takes the whole rest of the stream as one picture, so nothing else may follow it. ReadData is
// the form with a length in front.
void TBitmap::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  const std::vector<uint8_t> bytes = ReadRest(Stream, INT64_MAX);
  LoadFromMemory(bytes.data(), bytes.size());
}

void TBitmap::SaveToStream(TStream* Stream) const {
  if (!Stream) return;
  const std::vector<uint8_t> bytes = SaveToBmpMemory();
  Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

void TBitmap::ReadData(TStream* Stream) {
  uint8_t prefix[4];
  Stream->ReadBuffer(prefix, 4);
  // The length has its low byte first: 70, 0, 0, 0 is 70. The top byte is made unsigned before the
  // shift, since 0x80 or more shifted by 24 does not fit an int.
  const uint32_t size =
      prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (static_cast<uint32_t>(prefix[3]) << 24);
  if (size == 0) {
    Assign(nullptr);
    return;
  }
  // Tested first because ReadRest would quietly return fewer bytes than the prefix claims.
  const Int64 available = Stream->Size() - Stream->Position();
  if (static_cast<Int64>(size) > available)
    throw EInvalidGraphic("bitmap data is shorter than its length prefix");
  const std::vector<uint8_t> bytes = ReadRest(Stream, size);
  LoadFromMemory(bytes.data(), bytes.size());
}

// An empty bitmap is written as four zero bytes, which ReadData turns back into an empty one;
// encoding it would throw in ImageOf.
void TBitmap::WriteData(TStream* Stream) {
  const std::vector<uint8_t> bytes = Empty() ? std::vector<uint8_t>{} : SaveToBmpMemory();
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  const uint8_t prefix[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
  Stream->WriteBuffer(prefix, 4);
  if (size) Stream->WriteBuffer(bytes.data(), size);
}

// --- Icons --------------------------------------------------------------------------------------

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

// FData holds the file bytes and FImage the picture decoded from them, so the two must change
// together. The picture is copied into a bitmap of its own, which keeps the icons independent.
void TIcon::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    FData.clear();
    FImage.reset();
    Changed();
    return;
  }
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    if (icon == this) return;
    FData = icon->FData;
    FImage.reset();
    if (icon->FImage) {
      FImage = std::make_unique<TBitmap>();
      FImage->Assign(icon->FImage.get());
    }
    Changed();
    return;
  }
  inherited::Assign(Source);
}

int32_t TIcon::Width() const {
  return FImage ? FImage->Width() : 0;
}
int32_t TIcon::Height() const {
  return FImage ? FImage->Height() : 0;
}

void TIcon::SetWidth(int32_t) {
  throw EInvalidGraphic("Cannot change the size of an icon");
}
void TIcon::SetHeight(int32_t) {
  throw EInvalidGraphic("Cannot change the size of an icon");
}

void TIcon::Draw(TCanvas* Canvas, const TRect& Rect) {
  if (Canvas && FImage) Canvas->StretchDraw(Rect, FImage.get());
}

void TIcon::LoadFromMemory(const uint8_t* data, size_t size) {
  // A TBitmap would take BMP or PNG data as well, so without this test FData could end up with
  // bytes that are no icon.
  if (imagecodec::DetectFormat(data, size) != imagecodec::Format::Ico)
    throw EInvalidGraphic("not an icon");
  // Decoded into a new bitmap before a member changes, so bad data leaves the old icon whole.
  auto image = std::make_unique<TBitmap>();
  image->LoadFromMemory(data, size);
  FData.assign(data, data + size);
  FImage = std::move(image);
  Changed();
}

void TIcon::LoadFromFile(const String& FileName) {
  std::vector<uint8_t> bytes;
  try {
    bytes = imagecodec::ReadFile(SystemFileName(FileName));
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
  LoadFromMemory(bytes.data(), bytes.size());
}

// Writes the bytes as they were loaded, so images in the file other than the one shown survive
// too.
void TIcon::SaveToFile(const String& FileName) const {
  if (FData.empty()) throw EInvalidGraphic("cannot save an empty icon");
  try {
    imagecodec::WriteFile(SystemFileName(FileName), FData);
  } catch (const imagecodec::CodecError& e) {
    throw EInvalidGraphic(e.what());
  }
}

void TIcon::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  const std::vector<uint8_t> bytes = ReadRest(Stream, INT64_MAX);
  LoadFromMemory(bytes.data(), bytes.size());
}

void TIcon::SaveToStream(TStream* Stream) const {
  if (Stream && !FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
}

// Icon data has no length prefix, unlike a bitmap's, and runs to the end of the stream.
void TIcon::ReadData(TStream* Stream) {
  LoadFromStream(Stream);
}
void TIcon::WriteData(TStream* Stream) {
  SaveToStream(Stream);
}

// --- Pictures -----------------------------------------------------------------------------------

namespace {

// A picture of a class this layer does not have, kept as the form file gave it. When the
// data is a PNG file (as the platform's PNG picture classes store it) it is drawn too.
class TStoredGraphic final : public TGraphic {
 public:
  TStoredGraphic(String className, std::vector<uint8_t> data)
      : FStoredClass(std::move(className)), FData(std::move(data)) {
    DecodeData();
  }

  const String& StoredClass() const { return FStoredClass; }
  const std::vector<uint8_t>& Data() const { return FData; }

  int32_t Width() const override { return FImage ? FImage->Width() : 0; }
  int32_t Height() const override { return FImage ? FImage->Height() : 0; }
  bool Empty() const override { return FData.empty(); }
  void SetWidth(int32_t) override { Refuse("resized"); }
  void SetHeight(int32_t) override { Refuse("resized"); }
  void Draw(TCanvas* Canvas, const TRect& Rect) override {
    if (!FImage) return;
    FImage->SetTransparent(Transparent());
    FImage->Draw(Canvas, Rect);
  }
  void LoadFromFile(const String&) override { Refuse("loaded"); }
  void SaveToFile(const String&) const override { Refuse("saved"); }
  void LoadFromStream(TStream*) override { Refuse("loaded"); }
  void SaveToStream(TStream*) const override { Refuse("saved"); }

 protected:
  void ReadData(TStream* Stream) override {
    FData = ReadRest(Stream, INT64_MAX);
    DecodeData();
  }
  void WriteData(TStream* Stream) override {
    if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
  }

 private:
  [[noreturn]] void Refuse(const char* what) const {
    throw EInvalidGraphic("a picture of class " + FStoredClass + " cannot be " + what);
  }
  void DecodeData() {
    FImage.reset();
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (FData.size() < 8 || std::memcmp(FData.data(), kPng, 8) != 0) return;
    auto image = std::make_unique<TBitmap>();
    try {
      image->LoadFromMemory(FData.data(), FData.size());
    } catch (const EInvalidGraphic&) {
      return;  // kept, not drawn
    }
    FImage = std::move(image);
  }

  String FStoredClass;
  std::vector<uint8_t> FData;
  std::unique_ptr<TBitmap> FImage;  // the decoded PNG, when it is one
};

// Tests the kind instead of taking ClassName at once, so a descendant of TBitmap or TIcon is
// stored under the base name, which TPicture::ReadData knows.
String StoredClassOf(const TGraphic* g) {
  if (dynamic_cast<const TBitmap*>(g)) return "TBitmap";
  if (dynamic_cast<const TIcon*>(g)) return "TIcon";
  if (auto* s = dynamic_cast<const TStoredGraphic*>(g)) return s->StoredClass();
  return g->ClassName();
}

// The copy is of the base kind too: a descendant of TBitmap becomes a plain TBitmap. An unknown
// kind throws before SetGraphic has changed anything.
std::unique_ptr<TGraphic> CopyOf(TGraphic* g) {
  if (auto* b = dynamic_cast<TBitmap*>(g)) {
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(b);
    return copy;
  }
  if (auto* i = dynamic_cast<TIcon*>(g)) {
    auto copy = std::make_unique<TIcon>();
    copy->Assign(i);
    return copy;
  }
  if (auto* s = dynamic_cast<TStoredGraphic*>(g))
    return std::make_unique<TStoredGraphic>(s->StoredClass(), s->Data());
  throw EInvalidGraphic("cannot copy a picture of class " + g->ClassName());
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TPicture::GraphicChanged(TObject*) {
  Changed();
}

// Takes ownership and destroys the old graphic, so pointers to it obtained earlier are dead. The
// new one's OnChange is hooked up so that later edits reach the picture's handler.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  FGraphic = std::move(graphic);
  if (FGraphic) FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::GraphicChanged));
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  // Setting the picture's own graphic again does nothing. Null is let through, so clearing an
  // empty picture still sends a notice.
  if (Value == FGraphic.get() && Value) return;
  Adopt(Value ? CopyOf(Value) : nullptr);
}

void TPicture::Assign(TPersistent* Source) {
  if (Source == nullptr) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    inherited::Assign(Source);
  }
}

// Not a plain getter: an icon or other graphic held here is destroyed, an empty bitmap takes its
// place and a notice goes out. Icon does the same the other way round.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) Adopt(std::make_unique<TIcon>());
  return static_cast<TIcon*>(FGraphic.get());
}

// The extension picks the class, but a TBitmap decodes by signature, so PNG data in a .bmp file
// still loads. Adopt comes last, so a failed load keeps the old graphic.
void TPicture::LoadFromFile(const String& FileName) {
  std::unique_ptr<TGraphic> graphic;
  switch (imagecodec::FormatOfFileName(FileName)) {
    case imagecodec::Format::Bmp:
    case imagecodec::Format::Png:
      graphic = std::make_unique<TBitmap>();
      break;
    case imagecodec::Format::Ico:
      graphic = std::make_unique<TIcon>();
      break;
    default:
      throw EInvalidGraphic("unknown picture file extension: " + FileName);
  }
  graphic->LoadFromFile(FileName);
  Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& FileName) const {
  if (!FGraphic) throw EInvalidGraphic("cannot save an empty picture");
  FGraphic->SaveToFile(FileName);
}

void TPicture::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TPicture::ReadData),
                              TStreamProc(this, &TPicture::WriteData), FGraphic != nullptr);
}

// Reads a length byte, the class name and the data in that class's own form. A bitmap is 7,
// "TBitmap", four bytes of size and the image file.
void TPicture::ReadData(TStream* Stream) {
  uint8_t length = 0;
  Stream->ReadBuffer(&length, 1);
  String name(length, '\0');
  if (length) Stream->ReadBuffer(name.data(), length);
  std::unique_ptr<TGraphic> graphic;
  if (SameText("TBitmap", name))
    graphic = std::make_unique<TBitmap>();
  else if (SameText("TIcon", name))
    graphic = std::make_unique<TIcon>();
  else
    graphic = std::make_unique<TStoredGraphic>(name, std::vector<uint8_t>{});
  // The handler is connected only in Adopt, so reading sends one notice in all, and an exception
  // here keeps the old graphic.
  graphic->ReadData(Stream);
  Adopt(std::move(graphic));
}

void TPicture::WriteData(TStream* Stream) {
  if (!FGraphic) return;
  String name = StoredClassOf(FGraphic.get());
  // The length must fit the single byte in front of the name.
  if (name.size() > 255) name.resize(255);
  const uint8_t length = static_cast<uint8_t>(name.size());
  Stream->WriteBuffer(&length, 1);
  if (length) Stream->WriteBuffer(name.data(), length);
  FGraphic->WriteData(Stream);
}

// --- Type information ---------------------------------------------------------------------------

namespace {

bool ColorIntToIdent(Int64 value, String& ident) {
  return ColorToIdent(static_cast<TColor>(value), ident);
}
bool ColorIdentToInt(const String& ident, Int64& value) {
  TColor color;
  // value is written only when the name is known.
  if (!IdentToColor(ident, color)) return false;
  value = color;
  return true;
}
bool CharsetIntToIdent(Int64 value, String& ident) {
  return CharsetToIdent(static_cast<int32_t>(value), ident);
}
bool CharsetIdentToInt(const String& ident, Int64& value) {
  int32_t charset;
  if (!IdentToCharset(ident, charset)) return false;
  value = charset;
  return true;
}

}  // namespace

// Signed, because system colours are negative numbers. Built on the first call and then shared.
const TTypeInfo* TColorTypeInfo() {
  static const TTypeInfo* const info =
      MakeIntegerTypeInfo("TColor", 4, true, &ColorIntToIdent, &ColorIdentToInt);
  return info;
}

const TTypeInfo* TFontCharsetTypeInfo() {
  static const TTypeInfo* const info =
      MakeIntegerTypeInfo("TFontCharset", 1, false, &CharsetIntToIdent, &CharsetIdentToInt);
  return info;
}

VCL_PUBLISHED(TGraphicsObject, vcl::TPersistent) {}

VCL_PUBLISHED(TFont, vcl::TGraphicsObject) {
  p.Property("Charset", &TFont::Charset, &TFont::SetCharset).Type(TFontCharsetTypeInfo());
  p.Property("Color", &TFont::Color, &TFont::SetColor).Type(TColorTypeInfo());
  p.Property("Height", &TFont::Height, &TFont::SetHeight);
  p.Property("Name", &TFont::Name, &TFont::SetName);
  p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Worked out from Height, so only Height is stored; both would set the same field.
  p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  p.Property("Style", &TFont::Style, &TFont::SetStyle);
}

VCL_PUBLISHED(TPen, vcl::TGraphicsObject) {
  // A default has to match what a new pen starts with: a property left out because it equals its
  // default is not set again on reading.
  p.Property("Color", &TPen::Color, &TPen::SetColor).Type(TColorTypeInfo()).Default(clBlack);
  p.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

VCL_PUBLISHED(TBrush, vcl::TGraphicsObject) {
  p.Property("Color", &TBrush::Color, &TBrush::SetColor).Type(TColorTypeInfo()).Default(clWhite);
  p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

VCL_PUBLISHED(TCanvas, vcl::TPersistent) {}

VCL_PUBLISHED(TGraphic, vcl::TPersistent) {}

VCL_PUBLISHED(TBitmap, vcl::TGraphic) {}

VCL_PUBLISHED(TIcon, vcl::TGraphic) {}

VCL_PUBLISHED(TPicture, vcl::TPersistent) {}

void RegisterGraphicsUnit() {
  ClassInfoOf<TFont>();
  ClassInfoOf<TPen>();
  ClassInfoOf<TBrush>();
  ClassInfoOf<TCanvas>();
  ClassInfoOf<TBitmap>();
  ClassInfoOf<TIcon>();
  ClassInfoOf<TPicture>();
}

}  // namespace vcl
