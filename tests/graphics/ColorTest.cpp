// Colours: the system palette, colour names and numbers, and the published properties of the
// drawing tools.
#include <gtest/gtest.h>

#include "vcl/graphics/Graphics.h"
#include "vcl/core/TypInfo.h"

using namespace vcl;

namespace {

// A TColor holds blue, green and red from high byte to low, so navy (0,0,128) is 0x800000. A set
// top bit marks a system colour whose low bits select the palette entry, and an index the palette
// lacks gives black.
TEST(ColorTest, SystemColoursResolveThroughTheClassicPalette) {
  const struct {
    TColor color;
    TColor rgb;
    const char* name;
  } cases[] = {
      {clWindow, 0xFFFFFF, "window white"},
      {clWindowText, 0x000000, "window text black"},
      {clBtnFace, 0xC0C0C0, "button face (192,192,192)"},
      {clBtnShadow, 0x808080, "button shadow (128,128,128)"},
      {clBtnHighlight, 0xFFFFFF, "button highlight white"},
      {cl3DDkShadow, 0x000000, "3D dark shadow black"},
      {clHighlight, 0x800000, "highlight navy (0,0,128)"},
      {clHighlightText, 0xFFFFFF, "highlight text white"},
      {clGrayText, 0x808080, "grey text"},
      {clInfoBk, 0xE1FFFF, "tooltip background (255,255,225)"},
      {clBtnText, 0x000000, "button text"},
      {clActiveCaption, 0x800000, "active caption navy"},
      {clRed, clRed, "plain colours unchanged"},
      {clNone, clNone, "clNone unchanged"},
      {static_cast<TColor>(0x800000FFu), 0x000000, "unknown system colour"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.color), c.rgb) << c.name;
  EXPECT_EQ(clWindow, static_cast<TColor>(0x80000005u));
  EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000Fu));
  // A pixel has the opposite byte order plus an alpha byte: navy 0x800000 becomes 0xFF000080. The
  // way back drops the alpha, so 0xFF123456 gives 0x563412.
  EXPECT_EQ(ColorToPixel(clHighlight), 0xFF000080u);
  EXPECT_EQ(PixelToColor(0xFF123456u), static_cast<TColor>(0x563412));
}

TEST(ColorTest, NamesAndNumbers) {
  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(clSilver), "clSilver");
  // A colour without a name is written as a dollar sign and eight hex digits, leading zeros
  // included.
  EXPECT_EQ(ColorToString(0x00998800), "$00998800");
  const struct {
    const char* text;
    TColor color;
  } good[] = {
      {"clBtnFace", clBtnFace}, {"CLWINDOW", clWindow},     {"9981440", 9981440},
      {"$00FF00", clLime},      {"-2147483633", clBtnFace}, {"$8000000F", clBtnFace},
  };
  // Names match in any case. A signed decimal works for system colours too: -2147483633 is the
  // 32-bit pattern 0x8000000F, which is clBtnFace.
  for (const auto& c : good) EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  // Parsing must use the whole text: a trailing letter, a prefix or sign without digits, and a
  // number beyond 32 bits all raise.
  for (const char* bad : {"", "clNotAColour", "12x", "$", "99999999999", "-"})
    EXPECT_THROW(StringToColor(bad), EConvertError) << bad;

  // Starts at a value other than the expected 1, so a lookup that returns true without storing a
  // result still fails.
  int32_t charset = -1;
  EXPECT_TRUE(IdentToCharset("DEFAULT_CHARSET", charset));
  EXPECT_EQ(charset, 1);
  String ident;
  EXPECT_TRUE(CharsetToIdent(0, ident));
  EXPECT_EQ(ident, "ANSI_CHARSET");
}

TEST(ColorTest, FontPropertiesArePublishedForFormFiles) {
  TFont font;
  std::vector<String> names;
  for (const TPropInfo* p : GetPropList(&font)) names.push_back(p->Name);
  // The comparison is exact in content and order, so publishing another font property means
  // extending this list.
  EXPECT_EQ(names,
            (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));

  // As the form reader sets them: Font.Color = clBtnFace, Font.Style = [fsBold].
  const TPropInfo* color = GetPropInfo(&font, "Color");
  ASSERT_NE(color, nullptr);
  Int64 value = 0;
  // The converter is checked for being set before the next line calls it.
  ASSERT_TRUE(color->PropType->IdentToInt);
  ASSERT_TRUE(color->PropType->IdentToInt("clBtnFace", value));
  SetOrdProp(&font, color, value);
  EXPECT_EQ(font.Color(), clBtnFace);
  SetSetProp(&font, "Style", "[fsBold,fsUnderline]");
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
  SetStrProp(&font, "Name", "Arial");
  EXPECT_EQ(font.Name(), "Arial");
  // Size is another view of Height, so storing both would be redundant.
  EXPECT_FALSE(IsStoredProp(&font, GetPropInfo(&font, "Size")));
  EXPECT_TRUE(IsDefaultPropValue(&font, GetPropInfo(&font, "Pitch")));

  TPen pen;
  // A new pen is 1 wide, which is the declared default; width 2 then differs from it.
  EXPECT_TRUE(IsDefaultPropValue(&pen, GetPropInfo(&pen, "Width")));
  pen.SetWidth(2);
  EXPECT_FALSE(IsDefaultPropValue(&pen, GetPropInfo(&pen, "Width")));
}

}  // namespace
