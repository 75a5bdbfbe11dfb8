// Text on a canvas: fonts, metrics, clipping, Windows-1252 and the glyph cache.
#include <gtest/gtest.h>

#include "GraphicsTestUtil.h"
#include "vcl/core/SysUtils.h"
#include "vcl/engine/CodePage.h"
#include "vcl/engine/FontEngine.h"
#include "vcl/graphics/Graphics.h"

using namespace vcl;
using namespace ombrix_test;

namespace {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bmp.SetSize(120, 40);
    Fill(bmp, kWhite);
    C()->Font()->SetColor(clBlack);
  }
  TCanvas* C() { return bmp.Canvas(); }
  int Ink(const TRect& r) { return CountColor(bmp, r, kBlack); }

  TBitmap bmp;
};

TEST_F(TextTest, DefaultFontIsTheClassicDialogFont) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());
  EXPECT_EQ(font.Charset(), 1);  // DEFAULT_CHARSET
  font.SetSize(10);
  EXPECT_EQ(font.Height(), -13);
  font.SetHeight(-16);
  EXPECT_EQ(font.Size(), 12);
  // The platform's UI fonts resolve to an installed sans face.
  EXPECT_FALSE(font.EngineFont()->Metrics().Family.empty());
}

TEST_F(TextTest, TextMetricsOfTheDefaultFont) {
  TTextMetric tm;
  C()->GetTextMetrics(tm);
  EXPECT_GT(tm.tmAveCharWidth, 2);
  EXPECT_LT(tm.tmAveCharWidth, 11);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 11);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmWeight, 400);
  EXPECT_EQ(C()->TextHeight("x"), tm.tmHeight);

  // The average is the rounded mean advance of a-z and A-Z, and stable across canvases.
  const String letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  EXPECT_EQ(tm.tmAveCharWidth, (C()->TextWidth(letters) + 26) / 52);
  TCanvas other;
  TTextMetric again;
  other.GetTextMetrics(again);
  EXPECT_EQ(again.tmAveCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(again.tmHeight, tm.tmHeight);
}

TEST_F(TextTest, BoldIsWiderAndHasItsOwnAverage) {
  const String s = "Hello World";
  const int32_t regular = C()->TextWidth(s);
  TTextMetric tmRegular, tmBold;
  C()->GetTextMetrics(tmRegular);
  C()->Font()->SetStyle({fsBold});
  EXPECT_GT(C()->TextWidth(s), regular);
  C()->GetTextMetrics(tmBold);
  EXPECT_EQ(tmBold.tmWeight, 700);
  EXPECT_GE(tmBold.tmAveCharWidth, tmRegular.tmAveCharWidth);
}

TEST_F(TextTest, TextOutDrawsInTheFontColourOnTheBrush) {
  C()->Brush()->SetColor(clYellow);
  C()->Font()->SetColor(clRed);
  C()->TextOut(4, 2, "Abc");
  const TSize ext = C()->TextExtent("Abc");
  const TRect cell = Bounds(4, 2, ext.cx, ext.cy);
  EXPECT_GT(CountColor(bmp, cell, kRed), 5);
  EXPECT_GT(CountColor(bmp, cell, 0xFFFFFF00u), 5);
  EXPECT_EQ(ChangedOutside(bmp, cell, kWhite), 0);
  EXPECT_EQ(C()->PenPos(), Point(4 + ext.cx, 2));

  // A clear brush leaves the background between the strokes.
  Fill(bmp, kWhite);
  C()->Brush()->SetStyle(bsClear);
  C()->TextOut(4, 2, "Abc");
  EXPECT_EQ(CountColor(bmp, cell, 0xFFFFFF00u), 0);
  EXPECT_GT(CountColor(bmp, cell, kRed), 5);
}

TEST_F(TextTest, TextRectFillsTheRectangleAndClipsTheText) {
  const TRect r = Rect(20, 5, 50, 20);
  struct Case {
    int dx;  // text position relative to the rectangle's left
    const char* why;
  };
  for (const Case& c :
       {Case{2, "inside"}, Case{-15, "starts left of it"}, Case{20, "runs past its right edge"}}) {
    Fill(bmp, kWhite);
    C()->Brush()->SetColor(clYellow);
    C()->TextRect(r, r.Left + c.dx, r.Top - 3, "WWWWWWWWWW");
    EXPECT_EQ(ChangedOutside(bmp, r, kWhite), 0) << c.why;
    EXPECT_GT(Ink(r), 0) << c.why;
    EXPECT_EQ(CountIf(bmp, r, [](uint32_t p) { return p != kBlack && p != 0xFFFFFF00u; }), 0)
        << c.why;
  }
}

TEST_F(TextTest, UnderlineAndStrikeOutAddInk) {
  C()->TextOut(2, 2, "ace");
  const int plain = Ink(Rect(0, 0, 120, 40));
  for (TFontStyle style : {fsUnderline, fsStrikeOut}) {
    Fill(bmp, kWhite);
    C()->Font()->SetStyle({style});
    C()->TextOut(2, 2, "ace");
    EXPECT_GT(Ink(Rect(0, 0, 120, 40)), plain) << static_cast<int>(style);
    EXPECT_EQ(
        ChangedOutside(bmp, Bounds(2, 2, C()->TextWidth("ace"), C()->TextHeight("ace")), kWhite),
        0);
  }
}

// Byte 0x80 is the euro sign in Windows-1252: it draws as that glyph, not the box the face
// draws for a character it lacks (byte 0x81 has no character).
TEST_F(TextTest, Windows1252EuroIsDrawnAsTheEuroSign) {
  const codepage::CodePage cp1252(1252);
  EXPECT_EQ(cp1252.ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(cp1252.ToUnicode(0x9F), U'\u0178');
  EXPECT_EQ(cp1252.ToUnicode(0xE9), U'\u00E9');

  const fontengine::FontHandle font = C()->Font()->EngineFont();
  EXPECT_FALSE(font->GlyphOfByte(0x80).Missing);
  EXPECT_TRUE(font->GlyphOfByte(0x81).Missing);

  auto ink = [](uint32_t p) { return p == kBlack; };
  const TRect cell = Rect(0, 0, 20, 20);
  C()->TextOut(2, 2, "\x80");
  const std::string euro = Picture(bmp, cell, ink);
  Fill(bmp, kWhite);
  C()->TextOut(2, 2, "\x81");
  const std::string missing = Picture(bmp, cell, ink);
  EXPECT_NE(euro, missing) << "euro:\n" << euro << "missing:\n" << missing;
  EXPECT_NE(euro.find('#'), std::string::npos);

  // The same picture as the character itself drawn from the face.
  Fill(bmp, kWhite);
  const fontengine::Glyph& g = font->GlyphOfChar(U'\u20AC');
  raster::DrawCoverage(bmp.Surface(), bmp.Surface().Bounds(), 2 + g.Left,
                       2 + font->Metrics().Ascent - g.Top, g.Coverage.data(), g.Width, g.Rows,
                       kBlack);
  EXPECT_EQ(Picture(bmp, cell, ink), euro);
}

// Glyphs are looked up through the active code page: byte 0xC6 is Æ in 1252 and Ж in 1251,
// and switching back finds the first one again.
TEST_F(TextTest, BytesDrawAsTheCharactersOfTheActiveCodePage) {
  const fontengine::FontHandle font = C()->Font()->EngineFont();
  EXPECT_EQ(&font->GlyphOfByte(0xC6), &font->GlyphOfChar(U'\u00C6'));
  SetCodePage(1251);
  EXPECT_EQ(&font->GlyphOfByte(0xC6), &font->GlyphOfChar(U'\u0416'));
  EXPECT_FALSE(font->GlyphOfByte(0xC6).Missing);
  SetCodePage(1252);
  EXPECT_EQ(&font->GlyphOfByte(0xC6), &font->GlyphOfChar(U'\u00C6'));
}

TEST_F(TextTest, DrawingARowAgainHitsTheGlyphCache) {
  const String row = "Berlin\x80 DE 10115 qzj";
  C()->TextOut(0, 0, row);
  const uint64_t before = fontengine::RasterizeCount();
  for (int i = 0; i < 5; ++i) {
    C()->TextOut(0, 20, row);
    C()->TextWidth(row);
  }
  EXPECT_EQ(fontengine::RasterizeCount(), before);

  // Another font name that resolves to the same face and size shares the cache.
  TFont alias;
  alias.SetName("MS Shell Dlg");
  C()->SetFont(&alias);
  C()->TextOut(0, 0, row);
  EXPECT_EQ(fontengine::RasterizeCount(), before);
}

TEST_F(TextTest, FontChangeNoticeIsRaisedOncePerChange) {
  TFont font;
  int notices = 0;
  font.SetOnChange(TNotifyEvent::FromFunction([&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++notices;
  }));
  font.SetName("Arial");
  font.SetHeight(-13);
  font.SetSize(12);
  font.SetColor(clRed);
  font.SetStyle({fsBold, fsItalic});
  font.SetPitch(fpFixed);
  font.SetCharset(0);
  EXPECT_EQ(notices, 7);

  // Same values change nothing; an empty name is refused.
  font.SetName("Arial");
  font.SetSize(12);
  font.SetColor(clRed);
  font.SetStyle({fsItalic, fsBold});
  font.SetName("");
  EXPECT_EQ(notices, 7);
  EXPECT_EQ(font.Name(), "Arial");

  // Assign copies everything with one notice, and none when nothing differs.
  TFont other;
  font.Assign(&other);
  EXPECT_EQ(notices, 8);
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  font.Assign(&other);
  EXPECT_EQ(notices, 8);
}

TEST_F(TextTest, PenAndBrushChangeNotices) {
  TPen pen;
  TBrush brush;
  int notices = 0;
  auto count = TNotifyEvent::FromFunction([&](TObject*) { ++notices; });
  pen.SetOnChange(count);
  brush.SetOnChange(count);
  pen.SetColor(clRed);
  pen.SetColor(clRed);
  pen.SetWidth(0);  // raised to 1: unchanged
  pen.SetStyle(psDot);
  brush.SetStyle(bsClear);
  brush.SetColor(clWhite);  // a colour makes a clear brush solid again
  EXPECT_EQ(notices, 4);
  EXPECT_EQ(brush.Style(), bsSolid);
}

TEST_F(TextTest, ItalicAndFontsWithoutAFaceStillMeasure) {
  TFont font;
  font.SetStyle({fsItalic});
  EXPECT_TRUE(font.EngineFont()->Metrics().Italic);
  EXPECT_GT(font.EngineFont()->TextWidth("abc"), 0);

  // Absurd heights are clamped instead of allocating huge glyphs.
  font.SetHeight(-1000000);
  EXPECT_LE(font.EngineFont()->Metrics().EmSize, 1024);
  font.SetHeight(0);
  EXPECT_GT(font.EngineFont()->Metrics().EmSize, 0);
}

}  // namespace
