/*
 * Turns a request for a font (name, height, bold, italic) into a shared sized font whose glyphs
 * are rendered to on/off pixels when first asked for and then kept. Acquire looks in the cache by
 * request, lets fontconfig name a font file, opens it with FreeType, derives the em size from the
 * face and looks again by file and size before it builds a font. When no usable face is found, an
 * EmptyFont takes the place of the FreeTypeFont, so callers get a font either way. One recursive
 * mutex guards the libraries, the caches and glyph creation; byte look-ups first try a table of
 * atomic pointers tied to the active code page's generation.
 */
#include "vcl/engine/FontEngine.h"

#include "vcl/engine/CodePage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vcl::fontengine {

namespace {

// Pixel sizes outside this range are clamped: a corrupt form file must not
// ask for glyph bitmaps of gigabytes.
constexpr int32_t kMinEm = 1;
constexpr int32_t kMaxEm = 1024;
// Used by EmForHeight for a requested height of 0.
constexpr int32_t kDefaultEm = 11;

// Sized fonts beyond this many are dropped from the cache once nobody holds
// them.
constexpr size_t kCacheTrimAt = 256;

// Relaxed order is enough: it is a plain tally, and no other data is published through it.
std::atomic<uint64_t> gRasterized{0};

// One lock for FreeType's library object, fontconfig and the caches.
// Recursive: measuring a new font renders glyphs, and dropping a cached font
// closes its face, both while the caches are locked.
std::recursive_mutex& EngineMutex() {
  // Never deleted, so a font destroyed during static destruction can still lock it.
  static auto* m = new std::recursive_mutex;
  return *m;
}

FT_Library Library() {
  // Created once and kept until exit: faces may outlive static destructors.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    // The null is kept for the life of the process; Acquire checks for it and falls back to
    // EmptyFont.
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// The engine's own fontconfig configuration, released at exit (fontconfig's
// shared default configuration is never freed, which leak checkers report).
// Font lookups after the release find no face.
FcConfig* gFontConfig = nullptr;
// Set before the load is tried, so a load that fails is not repeated at each look-up.
bool gFontConfigLoaded = false;
bool gFontConfigReleased = false;

struct FontConfigReleaser {
  ~FontConfigReleaser() {
    std::lock_guard<std::recursive_mutex> lock(EngineMutex());
    if (gFontConfig) FcConfigDestroy(gFontConfig);
    gFontConfig = nullptr;
    gFontConfigReleased = true;
  }
} gFontConfigReleaser;

// Caller holds EngineMutex.
FcConfig* FontConfig() {
  // The released flag keeps a look-up during exit from loading a new configuration that nothing
  // would free. Callers must accept null; ResolveFace then returns an empty File.
  if (!gFontConfigLoaded && !gFontConfigReleased) {
    gFontConfigLoaded = true;
    gFontConfig = FcInitLoadConfigAndFonts();
  }
  return gFontConfig;
}

// Lower-cases and strips outer spaces, so "  MS Sans Serif " and "ms sans serif" give the same
// cache key and alias.
std::string Lower(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  bool leading = true;
  for (char ch : s) {
    if (leading && ch == ' ') continue;
    leading = false;
    // tolower is undefined for negative values, hence the cast for bytes from 0x80 up.
    r.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// Families to try for a name, most wanted first.
std::vector<std::string> CandidateFamilies(std::string_view name) {
  // Keys must be in the form Lower produces, or they are never found. Each list has at least one
  // entry, because ResolveFamilyAlias takes the first without checking.
  static const std::map<std::string, std::vector<std::string>> aliases = {
      {"", {"DejaVu Sans", "sans-serif"}},
      {"default", {"DejaVu Sans", "sans-serif"}},
      {"ms sans serif", {"DejaVu Sans", "sans-serif"}},
      {"microsoft sans serif", {"DejaVu Sans", "sans-serif"}},
      {"ms shell dlg", {"DejaVu Sans", "sans-serif"}},
      {"ms shell dlg 2", {"DejaVu Sans", "sans-serif"}},
      {"system", {"DejaVu Sans", "sans-serif"}},
      {"ms serif", {"DejaVu Serif", "serif"}},
      {"fixedsys", {"DejaVu Sans Mono", "monospace"}},
      {"terminal", {"DejaVu Sans Mono", "monospace"}},
      {"courier", {"DejaVu Sans Mono", "monospace"}},
  };
  auto it = aliases.find(Lower(name));
  if (it != aliases.end()) return it->second;
  return {std::string(name)};
}

// An empty File means that no face was found. The two flags describe the face itself, not the
// request; where they differ, FreeTypeFont simulates the style.
struct ResolvedFace {
  std::string File;
  int Index = 0;
  std::string Family;
  bool IsBold = false;
  bool IsItalic = false;
};

// Asks fontconfig for the best installed face. Caller holds EngineMutex.
ResolvedFace ResolveFace(std::string_view name, bool bold, bool italic) {
  // Failed look-ups are remembered as well, and entries are not dropped, so a name keeps its first
  // answer while the process runs.
  static std::map<std::tuple<std::string, bool, bool>, ResolvedFace> cache;
  auto key = std::make_tuple(Lower(name), bold, italic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  ResolvedFace out;
  if (FcConfig* config = FontConfig()) {
    FcPattern* pat = FcPatternCreate();
    for (const std::string& family : CandidateFamilies(name))
      FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // fontconfig requires both substitutions before a match: they apply the configured rules and
    // fill in the properties the pattern lacks.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pat, &result);
    if (match) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        // The strings belong to the match pattern, so they are copied before it is destroyed.
        out.File = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.Index = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
          out.Family = reinterpret_cast<const char*>(family);
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
          out.IsBold = weight >= FC_WEIGHT_DEMIBOLD;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
          out.IsItalic = slant != FC_SLANT_ROMAN;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  cache.emplace(key, out);
  return out;
}

// Computes units * em / upem, rounded to nearest with halves away from zero. For 1901 units at em
// 11 and upem 2048, v is 20911 and (41822 + 2048) / 4096 gives 10. Negative values are mirrored,
// so -1.5 becomes -2.
int32_t ScaleRound(int64_t units, int32_t em, int32_t upem) {
  if (upem <= 0) return 0;
  int64_t v = units * em;
  return static_cast<int32_t>(v >= 0 ? (2 * v + upem) / (2 * upem)
                                     : -((-2 * v + upem) / (2 * upem)));
}

// Takes 64 bits so that the negated height of EmForHeight fits even for the smallest int32_t.
int32_t ClampEm(int64_t em) {
  return static_cast<int32_t>(std::clamp<int64_t>(em, kMinEm, kMaxEm));
}

// Shared by the real and the empty font: the byte table in front of the
// per-character map.
class CachedFont : public SizedFont {
 public:
  const FontMetrics& Metrics() const override { return metrics_; }

  const Glyph& GlyphOfByte(uint8_t b) const override {
    const uint32_t generation = codepage::Generation();
    if (byteGeneration_.load(std::memory_order_acquire) != generation) {
      // Another code page: its bytes stand for other characters.
      std::lock_guard<std::recursive_mutex> lock(EngineMutex());
      for (auto& g : byteGlyphs_) g.store(nullptr, std::memory_order_relaxed);
      // Stored after the entries are cleared, with release order, so a thread that sees the new
      // stamp also sees the clearing.
      byteGeneration_.store(generation, std::memory_order_release);
    }
    if (const Glyph* g = byteGlyphs_[b].load(std::memory_order_acquire)) return *g;
    const Glyph& g = GlyphOfChar(codepage::Active().ToUnicode(b));
    // Release order pairs with the acquire load above: a thread that finds the pointer without the
    // lock also sees the finished glyph.
    byteGlyphs_[b].store(&g, std::memory_order_release);
    return g;
  }

  const Glyph& GlyphOfChar(char32_t c) const override {
    std::lock_guard<std::recursive_mutex> lock(EngineMutex());
    auto it = glyphs_.find(c);
    // A glyph that is missing or failed to load is kept too, so it is tried once. Entries are
    // never erased, so a reference lasts as long as the font, and the caller must hold its handle
    // meanwhile.
    if (it == glyphs_.end()) it = glyphs_.emplace(c, Render(c)).first;
    return it->second;
  }

 protected:
  // Renders one glyph. Called with EngineMutex held.
  virtual Glyph Render(char32_t c) const = 0;

  // Average of the letters' advances, rounded to nearest.
  int32_t AverageLetterWidth() const {
    // Goes through the virtual Render, so it has to be called from the derived constructor's body,
    // after the members that Render reads are set. With 52 letters, a sum of 300 gives 326 / 52 =
    // 6.
    int32_t sum = 0;
    for (char c = 'a'; c <= 'z'; ++c) sum += GlyphOfByte(static_cast<uint8_t>(c)).Advance;
    for (char c = 'A'; c <= 'Z'; ++c) sum += GlyphOfByte(static_cast<uint8_t>(c)).Advance;
    return (sum + 26) / 52;
  }

  FontMetrics metrics_;

 private:
  // Points into glyphs_ and owns nothing.
  mutable std::array<std::atomic<const Glyph*>, 256> byteGlyphs_{};
  mutable std::atomic<uint32_t> byteGeneration_{0};
  // Node-based: references to values survive rehashing.
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

// Stand-in when no face can be loaded: text takes room but shows nothing.
class EmptyFont final : public CachedFont {
 public:
  EmptyFont(int32_t em, bool bold, bool italic) {
    metrics_.EmSize = em;
    // At em 11 the ascent is 46 / 5 = 9, the descent 11 - 9 + 2 = 4, the height 13 and the
    // internal leading 2.
    metrics_.Ascent = (em * 4 + 2) / 5;
    metrics_.Descent = std::max(1, em - metrics_.Ascent + 2);
    metrics_.Height = metrics_.Ascent + metrics_.Descent;
    metrics_.InternalLeading = metrics_.Height - em;
    metrics_.Weight = bold ? 700 : 400;
    metrics_.Italic = italic;
    metrics_.StrikeoutPosition = -std::max(1, metrics_.Ascent / 3);
    // EmSize must be set by now, since Render derives each advance from it.
    metrics_.AveCharWidth = AverageLetterWidth();
    metrics_.MaxCharWidth = std::max(1, em);
  }

 protected:
  Glyph Render(char32_t c) const override {
    Glyph g;
    g.Missing = true;
    // At em 11 a space advances 2 pixels and any other character 5; the coverage stays empty.
    g.Advance = c == U' ' ? std::max(1, metrics_.EmSize / 4) : std::max(1, metrics_.EmSize / 2);
    return g;
  }
};

class FreeTypeFont final : public CachedFont {
 public:
  // Takes ownership of face, already sized to em pixels.
  FreeTypeFont(FT_Face face, int32_t em, const ResolvedFace& resolved, bool bold, bool italic)
      : face_(face),
        synthBold_(bold && !resolved.IsBold),
        synthItalic_(italic && !resolved.IsItalic) {
    FontMetrics& m = metrics_;
    const int32_t upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // FreeType's descender is negative below the baseline; it is turned into a positive depth
    // here.
    int64_t winAscent = face->ascender, winDescent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Version 0xFFFF is FreeType's mark for a face without this table. EmForHeight picks its cell
    // by the same test, and the two must agree for a requested cell height to come back as Height.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    m.EmSize = em;
    m.Ascent = ScaleRound(winAscent, em, upem);
    m.Descent = ScaleRound(winDescent, em, upem);
    if (m.Ascent < 1) m.Ascent = 1;
    if (m.Descent < 0) m.Descent = 0;
    // Makes the cell at least as high as the em, which keeps InternalLeading from going negative:
    // em 12 with ascent 8 and descent 2 gets descent 4.
    if (m.Ascent + m.Descent < em) m.Descent = em - m.Ascent;
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = m.Height - em;
    if (const auto* hhea =
            static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
      // The line gap, less the space by which the chosen ascent and descent already exceed the
      // hhea ones. With a gap of 200, extents of 2300 and hhea extents of 2200, 100 units remain;
      // a negative rest is cut to 0.
      int64_t gap =
          hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
      m.ExternalLeading = std::max(0, ScaleRound(gap, em, upem));
    }
    // FreeType gives 26.6 fixed point, 64 units to the pixel; adding 32 rounds to nearest, so 650
    // becomes 10.
    m.MaxCharWidth =
        std::max<int32_t>(1, static_cast<int32_t>((face->size->metrics.max_advance + 32) >> 6));
    m.Weight = bold ? 700 : 400;
    m.Italic = italic;
    m.FixedPitch = FT_IS_FIXED_WIDTH(face);
    m.SyntheticBold = synthBold_;
    m.SyntheticItalic = synthItalic_;
    m.Family = resolved.Family;
    m.File = resolved.File;

    // Underline: FreeType gives the top of the face's stem below the
    // baseline. Keep one pixel clear of the letters where the descent has
    // room, and stay inside the descent so the line does not reach the
    // next row of text.
    m.UnderlineThickness = std::max(1, ScaleRound(face->underline_thickness, em, upem));
    int32_t upos = std::max(0, ScaleRound(-face->underline_position, em, upem));
    if (m.Descent >= 2) upos = std::max(1, upos);
    // Applied last, so staying inside the descent wins over the clear pixel: with descent 1 and
    // thickness 1 the line lands at 0.
    if (m.Descent > 0) upos = std::min(upos, std::max(0, m.Descent - m.UnderlineThickness));
    m.UnderlinePosition = upos;
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      m.StrikeoutThickness = std::max(1, ScaleRound(os2->yStrikeoutSize, em, upem));
      // Negative because the line lies above the baseline, while the underline position counts
      // downwards.
      m.StrikeoutPosition = -std::max(1, ScaleRound(os2->yStrikeoutPosition, em, upem));
    } else {
      m.StrikeoutThickness = m.UnderlineThickness;
      m.StrikeoutPosition = -std::max(1, m.Ascent / 3);
    }
    // Comes last because it renders the 52 letters through Render, which uses face_ and the
    // simulation flags. Each new real font therefore adds 52 to RasterizeCount.
    m.AveCharWidth = AverageLetterWidth();
  }

  ~FreeTypeFont() override {
    // Closing a face changes the shared library object. The thread may already hold the lock here,
    // when TrimCaches drops the last handle.
    std::lock_guard<std::recursive_mutex> lock(EngineMutex());
    FT_Done_Face(face_);
  }

 protected:
  Glyph Render(char32_t c) const override {
    gRasterized.fetch_add(1, std::memory_order_relaxed);
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(face_, c);
    // Index 0 is the face's own glyph for missing characters; it is still loaded and drawn, so the
    // gap shows in the text.
    g.Missing = index == 0;
    if (synthItalic_) {
      // About 12 degrees, the slant the platform gives a simulated italic.
      FT_Matrix shear{0x10000, 0x3600, 0, 0x10000};
      // 0x3600 in 16.16 fixed point is about 0.21, so a point 10 pixels above the baseline moves
      // some 2 pixels to the right.
      FT_Set_Transform(face_, &shear, nullptr);
    } else {
      FT_Set_Transform(face_, nullptr, nullptr);
    }
    FT_Error err = FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO);
    // An embedded bitmap arrives already drawn; an outline still has to be rendered.
    if (err == 0 && face_->glyph->format != FT_GLYPH_FORMAT_BITMAP)
      err = FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO);
    // Leaves an empty glyph with advance 0, Missing as found above.
    if (err != 0) return g;

    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.Advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    g.Left = slot->bitmap_left;
    g.Top = slot->bitmap_top;
    g.Width = static_cast<int32_t>(bm.width);
    g.Rows = static_cast<int32_t>(bm.rows);
    g.Coverage.assign(static_cast<size_t>(g.Width) * g.Rows, 0);
    for (int32_t y = 0; y < g.Rows; ++y) {
      // Rows are stepped by pitch, not width, because FreeType may pad them; Coverage has no
      // padding.
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int32_t x = 0; x < g.Width; ++x) {
        bool ink = false;
        // Eight pixels share a byte, leftmost in the highest bit: x = 10 is in row[1], shifted
        // down by 5.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          ink = (row[x >> 3] >> (7 - (x & 7))) & 1;
        else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
          ink = row[x] >= 128;  // embedded grey strikes: threshold, stay 1-bit
        if (ink) g.Coverage[static_cast<size_t>(y) * g.Width + x] = 255;
      }
    }
    if (synthBold_) Embolden(g);
    return g;
  }

 private:
  // One pixel wider strokes and one pixel more advance, as the platform
  // simulates bold.
  static void Embolden(Glyph& g) {
    // Comes before the empty check, so a space gets the wider advance as well.
    g.Advance += 1;
    if (g.Width == 0 || g.Rows == 0) return;
    std::vector<uint8_t> wide(static_cast<size_t>(g.Width + 1) * g.Rows, 0);
    for (int32_t y = 0; y < g.Rows; ++y)
      for (int32_t x = 0; x <= g.Width; ++x) {
        // Each pixel becomes the larger of itself and its left neighbour, so the row 255, 0, 0
        // widens to 255, 255, 0, 0.
        uint8_t a = x < g.Width ? g.Coverage[static_cast<size_t>(y) * g.Width + x] : 0;
        uint8_t b = x > 0 ? g.Coverage[static_cast<size_t>(y) * g.Width + x - 1] : 0;
        wide[static_cast<size_t>(y) * (g.Width + 1) + x] = std::max(a, b);
      }
    g.Coverage = std::move(wide);
    g.Width += 1;
  }

  FT_Face face_;
  bool synthBold_;
  bool synthItalic_;
};

// Caches of sized fonts, by request and by what a request resolves to.
struct Caches {
  // Several requests can share one font: two aliases of the same family, or a cell height and an
  // em height that come to the same size.
  std::map<std::tuple<std::string, int32_t, bool, bool>, FontHandle> byRequest;
  std::map<std::tuple<std::string, int, int32_t, bool, bool>, FontHandle> bySize;
};

Caches& TheCaches() {
  // Never deleted, so the cached fonts are not torn down during static destruction.
  static auto* c = new Caches;
  return *c;
}

void TrimCaches(Caches& c) {
  if (c.bySize.size() < kCacheTrimAt) return;
  // Must come first: these entries hold handles to the same fonts, and while they exist no use
  // count in bySize could be 1. Fonts still held elsewhere stay, so the cache can remain above the
  // limit.
  c.byRequest.clear();
  for (auto it = c.bySize.begin(); it != c.bySize.end();)
    it = it->second.use_count() == 1 ? c.bySize.erase(it) : std::next(it);
}

// Em size in pixels for a platform height on a face of the given design.
int32_t EmForHeight(int32_t height, FT_Face face) {
  // A negative height is the em size itself, so -13 gives 13. A positive one is the whole cell,
  // ascent plus descent, and is converted through the face's design units below.
  if (height < 0) return ClampEm(-static_cast<int64_t>(height));
  if (height == 0 || !face) return ClampEm(height == 0 ? kDefaultEm : height);
  int64_t cell = face->ascender - face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    cell = os2->usWinAscent + os2->usWinDescent;
  if (cell <= 0) return ClampEm(height);
  // Rounds to nearest: height 16 with 2048 units per em and a cell of 2384 gives (65536 + 2384) /
  // 4768 = 14.
  return ClampEm((static_cast<int64_t>(height) * face->units_per_EM * 2 + cell) / (2 * cell));
}

}  // namespace

int32_t SizedFont::TextWidth(std::string_view text) const {
  int32_t w = 0;
  // Plain sum of advances by byte, without kerning.
  for (char ch : text) w += GlyphOfByte(static_cast<uint8_t>(ch)).Advance;
  return w;
}

uint64_t RasterizeCount() {
  return gRasterized.load(std::memory_order_relaxed);
}

std::string ResolveFamilyAlias(std::string_view name) {
  // Does not ask fontconfig, so the family need not be installed; a name without an alias comes
  // back unchanged.
  return CandidateFamilies(name).front();
}

FontHandle Acquire(const FontRequest& request) {
  std::lock_guard<std::recursive_mutex> lock(EngineMutex());
  Caches& caches = TheCaches();
  auto requestKey =
      std::make_tuple(Lower(request.Name), request.Height, request.Bold, request.Italic);
  if (auto it = caches.byRequest.find(requestKey); it != caches.byRequest.end()) return it->second;
  // Runs only after a miss by request, and before the new font exists, so it cannot drop that
  // font.
  TrimCaches(caches);

  ResolvedFace resolved = ResolveFace(request.Name, request.Bold, request.Italic);
  FT_Face face = nullptr;
  if (!resolved.File.empty() && Library() &&
      FT_New_Face(Library(), resolved.File.c_str(), resolved.Index, &face) != 0)
    face = nullptr;
  // Bitmap-only faces are refused because the em size and metrics are worked out from design
  // units.
  if (face && !FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
  }
  const int32_t em = EmForHeight(request.Height, face);

  auto sizeKey = std::make_tuple(face ? resolved.File : std::string(), resolved.Index, em,
                                 request.Bold, request.Italic);
  if (auto it = caches.bySize.find(sizeKey); it != caches.bySize.end()) {
    // The cached font owns a face of its own, so the one just opened has to be closed here.
    if (face) FT_Done_Face(face);
    caches.byRequest.emplace(requestKey, it->second);
    return it->second;
  }
  // A width of 0 means the same as the height. On failure the EmptyFont is cached under this
  // file's key, so the next request does not try again.
  if (face && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Face(face);
    face = nullptr;
  }
  // FreeTypeFont owns the face from here on and closes it in its destructor.
  FontHandle font = face
                        ? FontHandle(std::make_shared<FreeTypeFont>(face, em, resolved,
                                                                    request.Bold, request.Italic))
                        : FontHandle(std::make_shared<EmptyFont>(em, request.Bold, request.Italic));
  caches.bySize.emplace(sizeKey, font);
  caches.byRequest.emplace(requestKey, font);
  return font;
}

}  // namespace vcl::fontengine
