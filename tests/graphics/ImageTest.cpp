// Bitmap files: PNG and BMP round trips, the BMP variants found in the wild, bad input, and
// the binary "Data" of form files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GraphicsTestUtil.h"
#include "vcl/core/Classes.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/engine/ImageCodec.h"

using namespace vcl;
using namespace ombrix_test;

namespace {

// A bitmap with a different value in every pixel, alpha included when asked.
void Gradient(TBitmap& bmp, int w, int h, bool withAlpha) {
  bmp.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = withAlpha ? static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) : 0xFF;
      bmp.ScanLine(y)[x] = (a << 24) | (static_cast<uint32_t>(x * 9) << 16) |
                           (static_cast<uint32_t>(y * 13) << 8) | static_cast<uint32_t>(x ^ y);
    }
}

bool SamePixels(TBitmap& a, TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (At(a, x, y) != At(b, x, y)) return false;
  return true;
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("ombrix_gfx_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Little-endian writers for hand-made BMP files.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  Bytes& u16(uint32_t x) { return u8(x).u8(x >> 8); }
  Bytes& u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
};

// File and info headers of an uncompressed or RLE BMP with a palette of `colors` entries.
Bytes BmpHeader(int32_t w, int32_t h, int bpp, uint32_t compression, uint32_t colors,
                uint32_t dataSize) {
  Bytes b;
  const uint32_t off = 14 + 40 + colors * 4;
  b.u8('B').u8('M').u32(off + dataSize).u32(0).u32(off);
  b.u32(40).u32(static_cast<uint32_t>(w)).u32(static_cast<uint32_t>(h)).u16(1).u16(bpp);
  b.u32(compression).u32(dataSize).u32(0).u32(0).u32(colors).u32(0);
  return b;
}

TEST(ImageTest, PngRoundTripIsExact) {
  for (bool alpha : {false, true}) {
    TBitmap bmp;
    Gradient(bmp, 23, 17, alpha);
    const std::string path = TempPath(alpha ? "alpha.png" : "opaque.png");
    bmp.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_TRUE(SamePixels(bmp, back)) << (alpha ? "with alpha" : "opaque");
    std::filesystem::remove(path);

    const std::vector<uint8_t> mem = bmp.SaveToPngMemory();
    EXPECT_EQ(imagecodec::DetectFormat(mem.data(), mem.size()), imagecodec::Format::Png);
    TBitmap fromMem;
    fromMem.LoadFromMemory(mem.data(), mem.size());
    EXPECT_TRUE(SamePixels(bmp, fromMem));
  }
}

TEST(ImageTest, BmpRoundTripAt24And32Bits) {
  TBitmap bmp;
  Gradient(bmp, 13, 7, false);  // odd width: rows are padded
  const std::string path = TempPath("rt.bmp");
  bmp.SaveToFile(path);
  TBitmap back;
  back.LoadFromFile(path);
  EXPECT_TRUE(SamePixels(bmp, back));
  EXPECT_EQ(back.PixelFormat(), pf24bit);
  std::filesystem::remove(path);

  TBitmap withAlpha;
  Gradient(withAlpha, 5, 4, true);
  withAlpha.SetPixelFormat(pf32bit);
  const std::vector<uint8_t> mem = withAlpha.SaveToBmpMemory();
  TBitmap back32;
  back32.LoadFromMemory(mem.data(), mem.size());
  EXPECT_TRUE(SamePixels(withAlpha, back32));
  EXPECT_EQ(back32.PixelFormat(), pf32bit);
}

TEST(ImageTest, ReadsPaletteBitmapsBothWaysUp) {
  // 3 x 2, 4 bits per pixel, palette: 0 black, 1 red, 2 lime.
  for (bool topDown : {false, true}) {
    Bytes b = BmpHeader(3, topDown ? -2 : 2, 4, 0, 3, 8);
    b.u32(0x000000).u32(0x0000FF << 16).u32(0x00FF00);  // palette entries are B, G, R, 0
    // Rows of 4 bytes each: 3 nibbles used.
    const std::vector<uint8_t> first = {0x12, 0x00, 0, 0}, second = {0x21, 0x10, 0, 0};
    for (const auto& row : {first, second})
      for (uint8_t byte : row) b.u8(byte);
    TBitmap bmp;
    bmp.LoadFromMemory(b.v.data(), b.v.size());
    ASSERT_EQ(bmp.Width(), 3);
    ASSERT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.PixelFormat(), pf4bit);
    // The first file row is the bottom row unless the height is negative.
    const int firstRow = topDown ? 0 : 1, secondRow = 1 - firstRow;
    EXPECT_EQ(At(bmp, 0, firstRow), kRed);
    EXPECT_EQ(At(bmp, 1, firstRow), kGreen);
    EXPECT_EQ(At(bmp, 2, firstRow), kBlack);
    EXPECT_EQ(At(bmp, 0, secondRow), kGreen);
    EXPECT_EQ(At(bmp, 1, secondRow), kRed);
    EXPECT_EQ(At(bmp, 2, secondRow), kRed);
  }
}

TEST(ImageTest, ReadsRle8) {
  // 4 x 2: the bottom row "1 1 1 2" as a run and an absolute run that overflows the row; the
  // top row is never reached and keeps palette entry 0.
  Bytes data;
  data.u8(3).u8(1).u8(0).u8(2).u8(0).u8(0);  // run of 3 x 1; delta (0, 0)
  data.u8(0).u8(3).u8(2).u8(2).u8(2).u8(0);  // absolute: 3 pixels, padded
  data.u8(0).u8(1);                          // end of bitmap
  Bytes b = BmpHeader(4, 2, 8, 1, 3, static_cast<uint32_t>(data.v.size()));
  b.u32(0x000000).u32(0xFF0000).u32(0x00FF00);
  b.v.insert(b.v.end(), data.v.begin(), data.v.end());
  TBitmap bmp;
  bmp.LoadFromMemory(b.v.data(), b.v.size());
  ASSERT_EQ(bmp.Width(), 4);
  EXPECT_EQ(At(bmp, 0, 1), kRed);
  EXPECT_EQ(At(bmp, 2, 1), kRed);
  EXPECT_EQ(At(bmp, 3, 1), kGreen);  // the absolute run's first pixel; the rest falls off
  EXPECT_EQ(At(bmp, 0, 0), kBlack);
}

TEST(ImageTest, ThirtyTwoBitBmpWithZeroAlphaIsOpaque) {
  Bytes b = BmpHeader(2, 1, 32, 0, 0, 8);
  b.u32(0x00FF0000).u32(0x000000FF);
  TBitmap bmp;
  bmp.LoadFromMemory(b.v.data(), b.v.size());
  EXPECT_EQ(At(bmp, 0, 0), kRed);
  EXPECT_EQ(At(bmp, 1, 0), kBlue);
}

TEST(ImageTest, BadInputRaisesAndLeavesTheBitmapAlone) {
  const Bytes good = [] {
    Bytes b = BmpHeader(2, 2, 24, 0, 0, 16);
    for (int i = 0; i < 16; ++i) b.u8(0x80);
    return b;
  }();
  auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b.v[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b.v;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.v.begin(), good.v.begin() + n); };
  const struct {
    std::vector<uint8_t> data;
    const char* why;
  } cases[] = {
      {{}, "empty"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "another format"},
      {cut(20), "header cut short"},
      {cut(60), "pixels cut short"},
      {patched(18, 0), "zero width"},
      {patched(18, 0x7FFFFFFF), "enormous width"},
      {patched(22, 0x80000000u), "most negative height"},
      {patched(28, 7), "7 bits per pixel"},
      {patched(30, 4), "JPEG compression"},
      {patched(14, 9), "header size 9"},
      {patched(14, 0xFFFFFFF0u), "header larger than the file"},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, "PNG cut short"},
      {{0, 0, 1, 0, 2, 0, 32, 32}, "icon directory cut short"},
      {{0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0xFF, 0, 0, 0, 22, 0, 0, 0},
       "icon image outside the file"},
  };
  for (const auto& c : cases) {
    TBitmap bmp(3, 3);
    bmp.ScanLine(0)[0] = kRed;
    EXPECT_THROW(bmp.LoadFromMemory(c.data.data(), c.data.size()), EInvalidGraphic) << c.why;
    EXPECT_EQ(bmp.Width(), 3) << c.why;
    EXPECT_EQ(At(bmp, 0, 0), kRed) << c.why;
  }
  TBitmap bmp;
  EXPECT_THROW(bmp.LoadFromFile(TempPath("does-not-exist.png")), EInvalidGraphic);
  EXPECT_THROW(bmp.SaveToFile(TempPath("empty.png")), EInvalidGraphic);
}

// Exposes the form-file data procedures.
class DataBitmap : public TBitmap {
 public:
  using TBitmap::ReadData;
  using TBitmap::WriteData;
};

std::vector<uint8_t> HexBlock(const std::string& text, const std::string& key) {
  std::vector<uint8_t> out;
  size_t at = text.find(key + " = {");
  if (at == std::string::npos) return out;
  at = text.find('{', at) + 1;
  const size_t end = text.find('}', at);
  std::string hex;
  for (size_t i = at; i < end; ++i)
    if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(ImageTest, ReadsTheGlyphDataOfARealFormFile) {
  std::ifstream in(std::string(OMBRIX_CORPUS_DIR) + "/form07.dfm", std::ios::binary);
  ASSERT_TRUE(in) << "corpus form missing";
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<uint8_t> data = HexBlock(text.str(), "Glyph.Data");
  ASSERT_GT(data.size(), 4u);

  TMemoryStream stream;
  stream.WriteBuffer(data.data(), static_cast<Int64>(data.size()));
  stream.SetPosition(0);
  DataBitmap glyph;
  glyph.ReadData(&stream);
  // A strip of two 16 x 16 pictures (normal and disabled) in 16 colours.
  EXPECT_EQ(glyph.Width(), 32);
  EXPECT_EQ(glyph.Height(), 16);
  EXPECT_EQ(glyph.PixelFormat(), pf4bit);
  EXPECT_EQ(stream.Position(), stream.Size());

  // Written back and read again, the picture is the same.
  TMemoryStream out;
  glyph.WriteData(&out);
  out.SetPosition(0);
  DataBitmap again;
  again.ReadData(&out);
  EXPECT_TRUE(SamePixels(glyph, again));
}

std::string CorpusText(const char* name) {
  std::ifstream in(std::string(OMBRIX_CORPUS_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void LoadStream(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  stream.SetPosition(0);
}

class DataIcon : public TIcon {
 public:
  using TIcon::ReadData;
  using TIcon::WriteData;
};

class DataPicture : public TPicture {
 public:
  using TPicture::ReadData;
  using TPicture::WriteData;
};

TEST(ImageTest, ReadsAFormIconAndWritesItBackUnchanged) {
  const std::vector<uint8_t> data = HexBlock(CorpusText("form31.dfm"), "Icon.Data");
  ASSERT_GT(data.size(), 22u);
  TMemoryStream in;
  LoadStream(in, data);
  DataIcon icon;
  icon.ReadData(&in);
  // The directory lists a 32 x 32 and a 16 x 16 image; the larger is drawn.
  EXPECT_EQ(icon.Width(), 32);
  EXPECT_EQ(icon.Height(), 32);
  const TBitmap* image = icon.Image();
  ASSERT_NE(image, nullptr);
  int clear = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) clear += (image->ScanLine(y)[x] >> 24) == 0;
  EXPECT_GT(clear, 0) << "the mask makes part of the icon transparent";
  EXPECT_LT(clear, 32 * 32);
  EXPECT_THROW(icon.SetWidth(16), EInvalidGraphic);

  TMemoryStream out;
  icon.WriteData(&out);
  EXPECT_EQ(out.Bytes(), data);

  // Drawn on a canvas, the transparent part keeps the background.
  TBitmap target(32, 32);
  Fill(target, kBackground);
  icon.Draw(target.Canvas(), Rect(0, 0, 32, 32));
  EXPECT_EQ(CountColor(target, Rect(0, 0, 32, 32), kBackground), clear);
}

TEST(ImageTest, PicturesOfUnknownClassesSurviveAFormRoundTrip) {
  const std::vector<uint8_t> data = HexBlock(CorpusText("form18.dfm"), "Picture.Data");
  ASSERT_GT(data.size(), 12u);
  TMemoryStream in;
  LoadStream(in, data);
  DataPicture picture;
  picture.ReadData(&in);
  ASSERT_NE(picture.Graphic(), nullptr);  // a TJPEGImage: kept, not drawn
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_FALSE(picture.Graphic()->Empty());
  EXPECT_THROW(picture.SaveToFile(TempPath("jpeg.bmp")), EInvalidGraphic);
  TMemoryStream out;
  picture.WriteData(&out);
  EXPECT_EQ(out.Bytes(), data);

  // Copies keep it too.
  DataPicture copy;
  copy.Assign(&picture);
  TMemoryStream out2;
  copy.WriteData(&out2);
  EXPECT_EQ(out2.Bytes(), data);
}

TEST(ImageTest, PictureHoldsBitmapsAndIcons) {
  DataPicture picture;
  int changes = 0;
  picture.SetOnChange(TNotifyEvent::FromFunction([&](TObject*) { ++changes; }));
  picture.Bitmap()->SetSize(6, 5);
  EXPECT_EQ(picture.Width(), 6);
  EXPECT_GE(changes, 2);  // the new bitmap, then its size

  // Data: the class name, then the bitmap's own data; read back as a bitmap.
  TMemoryStream out;
  picture.WriteData(&out);
  ASSERT_GT(out.Size(), 8);
  EXPECT_EQ(out.Bytes()[0], 7);
  EXPECT_EQ(std::string(out.Bytes().begin() + 1, out.Bytes().begin() + 8), "TBitmap");
  out.SetPosition(0);
  DataPicture back;
  back.ReadData(&out);
  ASSERT_NE(dynamic_cast<TBitmap*>(back.Graphic()), nullptr);
  EXPECT_EQ(back.Height(), 5);

  // Asking for an icon replaces the bitmap; files load by extension.
  EXPECT_EQ(picture.Icon()->Width(), 0);
  const std::string png = TempPath("pic.png");
  TBitmap small(3, 2);
  small.SaveToFile(png);
  picture.LoadFromFile(png);
  EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 3);
  std::filesystem::remove(png);
  EXPECT_THROW(picture.LoadFromFile(TempPath("pic.gif")), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 3);
  picture.Assign(nullptr);
  EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(ImageTest, FormDataOfAnEmptyBitmapAndAShortPrefix) {
  DataBitmap empty;
  TMemoryStream out;
  empty.WriteData(&out);
  EXPECT_EQ(out.Size(), 4);
  out.SetPosition(0);
  DataBitmap back;
  back.SetSize(2, 2);
  back.ReadData(&out);
  EXPECT_TRUE(back.Empty());

  // A length prefix larger than the data is an error, not a read past the end.
  TMemoryStream bad;
  const uint8_t prefix[6] = {0xFF, 0, 0, 0, 'B', 'M'};
  bad.WriteBuffer(prefix, 6);
  bad.SetPosition(0);
  EXPECT_THROW(back.ReadData(&bad), EInvalidGraphic);
}

}  // namespace
