// Fonts, bitmaps and pictures as properties of a component in a form file: the entries of
// real form files read, and written back the way the platform writes them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "vcl/core/Classes.h"
#include "vcl/graphics/Graphics.h"

namespace graphics_test {

using namespace vcl;

// A component with the kinds of graphic property the controls publish.
class TPictureHolder : public TComponent {
  VCL_DECLARE_CLASS(TPictureHolder);

 public:
  using inherited = TComponent;
  explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}

  TFont* Font() const { return FFont.get(); }
  // Setters copy the contents into the holder's own object, so the caller keeps ownership of Value
  // and pointers returned earlier by the getter stay valid.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

 private:
  // The three objects exist from construction, so a reader can reach a nested entry such as
  // Font.Color without first assigning a font.
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TBitmap> FGlyph = std::make_unique<TBitmap>();
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
  // Must equal the default declared in the published list. A writer leaves out a colour equal to
  // that default, so a different initial value here would come back wrong after a round trip.
  TColor FColor = clBtnFace;
};

VCL_PUBLISHED(TPictureHolder, vcl::TComponent) {
  // The colour type info is what lets the form text use names such as clWindow instead of plain
  // numbers.
  p.Property("Color", &TPictureHolder::Color, &TPictureHolder::SetColor)
      .Type(TColorTypeInfo())
      .Default(clBtnFace);
  p.Property("Font", &TPictureHolder::Font, &TPictureHolder::SetFont);
  p.Property("Glyph", &TPictureHolder::Glyph, &TPictureHolder::SetGlyph);
  p.Property("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
}

namespace {

// The text of one `Key = { ... }` block of a corpus form, with the key renamed.
std::string CorpusBlock(const char* file, const std::string& key, const std::string& as) {
  // A file that cannot be opened yields empty text, so the key is not found and the result is an
  // empty string, which the caller must check.
  std::ifstream in(std::string(OMBRIX_CORPUS_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const size_t at = s.find(key + " = {");
  if (at == std::string::npos) return {};
  // The block holds only hex digits and white space, so the first closing brace ends it.
  const size_t end = s.find('}', at);
  // The copy starts just after the key and includes the brace. With at = 10, a key of 10
  // characters and end = 50, it takes 31 characters, positions 20 to 50.
  return "  " + as + s.substr(at + key.size(), end - at - key.size() + 1) + "\n";
}

TEST(FormFileTest, ReadsFontColourGlyphAndPictureEntries) {
  const std::string glyph = CorpusBlock("form07.dfm", "Glyph.Data", "Glyph.Data");
  const std::string picture = CorpusBlock("form18.dfm", "Picture.Data", "Picture.Data");
  // Without these checks a missing corpus block would only show up later as a confusing size
  // mismatch.
  ASSERT_FALSE(glyph.empty());
  ASSERT_FALSE(picture.empty());
  const std::string form =
      "object Holder: TPictureHolder\n"
      "  Color = clWindow\n"
      "  Font.Charset = ANSI_CHARSET\n"
      "  Font.Color = clNavy\n"
      "  Font.Height = -13\n"
      "  Font.Name = 'Arial'\n"
      "  Font.Style = [fsBold, fsUnderline]\n" +
      glyph + picture + "end\n";
  TPictureHolder holder(nullptr);
  // The reader fills the existing holder; the dotted names set properties of the font it already
  // owns.
  ReadComponentFromText(form, &holder);
  EXPECT_EQ(holder.Color(), clWindow);
  EXPECT_EQ(holder.Font()->Charset(), 0);
  EXPECT_EQ(holder.Font()->Color(), clNavy);
  EXPECT_EQ(holder.Font()->Height(), -13);
  EXPECT_EQ(holder.Font()->Name(), "Arial");
  EXPECT_EQ(holder.Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(holder.Glyph()->Width(), 32);
  EXPECT_EQ(holder.Glyph()->Height(), 16);
  // Only presence is checked, because a picture of a class that cannot be drawn is kept as data
  // and reports no size.
  ASSERT_NE(holder.Picture()->Graphic(), nullptr);

  // Written back: the font's entries always, the pictures as binary data, the colour by name.
  const String text = WriteComponentToText(&holder);
  for (const char* line :
       {"Color = clWindow", "Font.Charset = ANSI_CHARSET", "Font.Color = clNavy",
        "Font.Height = -13", "Font.Name = 'Arial'", "Font.Style = [fsBold, fsUnderline]",
        "Glyph.Data = {", "Picture.Data = {"})
    EXPECT_NE(text.find(line), String::npos) << line << "\n" << text;
  // Height -13 already fixes the size, and Pitch still has its default, so neither is written.
  EXPECT_EQ(text.find("Font.Size"), String::npos);
  EXPECT_EQ(text.find("Font.Pitch"), String::npos);

  // And read again, the same pictures.
  TPictureHolder again(nullptr);
  // Reads the text just written, not the original form, so this tests the writer's output as
  // input.
  ReadComponentFromText(text, &again);
  EXPECT_EQ(again.Glyph()->Width(), 32);
  // ASSERT stops at the first differing pixel instead of reporting up to 512 of them.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(again.Glyph()->ScanLine(y)[x], holder.Glyph()->ScanLine(y)[x]) << x << "," << y;
  // Equal text also covers what the pixel loop does not: the picture data, the font and the
  // colour.
  EXPECT_EQ(WriteComponentToText(&again), text);
}

TEST(FormFileTest, EmptyPicturesAndDefaultsAreLeftOut) {
  TPictureHolder holder(nullptr);
  const String text = WriteComponentToText(&holder);
  EXPECT_EQ(text.find("Glyph.Data"), String::npos) << text;
  EXPECT_EQ(text.find("Picture.Data"), String::npos) << text;
  // The line break and two spaces tie the search to the holder's own entry; a bare "Color =" would
  // also match Font.Color.
  EXPECT_EQ(text.find("\n  Color ="), String::npos) << text;
  // Font entries are written even when they hold the defaults, including an empty style set.
  EXPECT_NE(text.find("Font.Name = 'MS Sans Serif'"), String::npos) << text;
  EXPECT_NE(text.find("Font.Style = []"), String::npos) << text;
}

TEST(FormFileTest, CorruptGlyphDataIsAReadError) {
  // The first four bytes are a little-endian length of 12, but only 10 bytes follow, too few even
  // for the BMP headers.
  const std::string form =
      "object Holder: TPictureHolder\n"
      "  Glyph.Data = {\n"
      "    0C000000424D0C00000000000000}\n"
      "end\n";
  TPictureHolder holder(nullptr);
  // Expecting the base class leaves open which exception type the reader lets through.
  EXPECT_THROW(ReadComponentFromText(form, &holder), Exception);
  // The failed read must not leave a partly loaded glyph behind.
  EXPECT_TRUE(holder.Glyph()->Empty());
}

}  // namespace
}  // namespace graphics_test
