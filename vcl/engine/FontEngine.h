// Text engine behind TFont and TCanvas: resolves a font name to an installed
// face (fontconfig), rasterises glyphs (FreeType, 1-bit, hinted) and caches
// them per face, pixel size and style, so that drawing a row of text
// rasterises each character once.
//
// Strings are bytes of the active code page; each byte is drawn as the Unicode
// character the one converter (vcl/engine/CodePage.h) gives it (0x80 is the euro
// sign in 1250, 1252 ...). Bytes a code page leaves undefined map to the C1
// control of the same value and draw as the face's missing-glyph box.
//
// Depends only on the standard library, FreeType, fontconfig and CodePage. All entry
// points are safe to call from any thread; glyphs and metrics returned by
// reference stay valid for the life of the SizedFont that produced them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::fontengine {

// What the caller asks for. Height follows the platform: negative is the
// character height (the em size) in pixels, positive the cell height
// (ascent + descent), 0 the default size.
struct FontRequest {
  std::string Name;
  int32_t Height = -11;
  bool Bold = false;
  bool Italic = false;

  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// A rasterised glyph. Coverage holds Width * Rows bytes, row by row, each 0
// (background) or 255 (ink). The bitmap's top-left pixel lies at
// (pen x + Left, baseline y - Top).
struct Glyph {
  int32_t Width = 0;
  int32_t Rows = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Advance = 0;
  bool Missing = false;  // the face has no glyph: this is its missing-glyph box
  std::vector<uint8_t> Coverage;
};

// Metrics of a sized face, in pixels.
//   Ascent, Descent: the face's Windows ascent and descent (OS/2 table, else
//     the face's own), scaled to the pixel size and rounded to nearest, with
//     Ascent + Descent never below the em size.
//   Height = Ascent + Descent; InternalLeading = Height - em size.
//   ExternalLeading: the extra line gap the face asks for beyond Height.
//   AveCharWidth: the average advance of the 52 letters a-z and A-Z, rounded
//     to nearest (the same rule that dialog base units use). It therefore
//     follows the drawn glyphs exactly, and grows for bold.
//   MaxCharWidth: the face's maximum advance at this size.
struct FontMetrics {
  int32_t EmSize = 0;
  int32_t Ascent = 0;
  int32_t Descent = 0;
  int32_t Height = 0;
  int32_t InternalLeading = 0;
  int32_t ExternalLeading = 0;
  int32_t AveCharWidth = 0;
  int32_t MaxCharWidth = 0;
  int32_t Weight = 400;
  bool Italic = false;
  bool FixedPitch = false;
  bool SyntheticBold = false;    // no bold face was found: glyphs are emboldened
  bool SyntheticItalic = false;  // no italic face was found: glyphs are slanted
  // Decorations, relative to the baseline (positive is below it).
  int32_t UnderlinePosition = 1;
  int32_t UnderlineThickness = 1;
  int32_t StrikeoutPosition = -3;
  int32_t StrikeoutThickness = 1;
  std::string Family;  // resolved family, empty when no face could be loaded
  std::string File;    // resolved font file
};

// One face at one pixel size and style, with its glyph cache.
class SizedFont {
 public:
  virtual ~SizedFont() = default;
  virtual const FontMetrics& Metrics() const = 0;
  // The glyph of byte b of the active code page (vcl/engine/CodePage.h).
  virtual const Glyph& GlyphOfByte(uint8_t b) const = 0;
  virtual const Glyph& GlyphOfChar(char32_t c) const = 0;
  // Sum of the advances of the bytes of text (no kerning, as the platform's
  // text output).
  int32_t TextWidth(std::string_view text) const;
};

using FontHandle = std::shared_ptr<const SizedFont>;

// The sized face for a request. Requests that resolve to the same face, size
// and style share one SizedFont and so one glyph cache. Never null: when no
// face can be loaded at all, the result draws nothing and measures with
// metrics derived from the size alone.
FontHandle Acquire(const FontRequest& request);

// Diagnostics: number of glyphs rasterised since start-up (cache misses).
uint64_t RasterizeCount();

// The family a face name is looked up as before fontconfig sees it: the
// platform's UI font names ("MS Sans Serif", "MS Shell Dlg", "Default", an
// empty name) map to the installed sans face (DejaVu Sans when present).
std::string ResolveFamilyAlias(std::string_view name);

}  // namespace vcl::fontengine
