#include "vcl/engine/ImageCodec.h"

#include <png.h>

#include "vcl/engine/RegularFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vcl::imagecodec {

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;
constexpr uint32_t kBiAlphaBitFields = 6;
// The info header follows directly after these 14 bytes in a BMP file. An icon's image has no such
// header, so its DIB is read from offset 0.
constexpr size_t kFileHeaderSize = 14;

// Assembling the value from single bytes makes it little-endian on any host and puts no alignment
// demand on p. The caller checks the bounds.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t S32(const uint8_t* p) {
  return static_cast<int32_t>(U32(p));
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The parts are not masked, so each must be at most 255 or it would spill into its neighbour.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Takes 64-bit values so that a height of -2^31 can be negated before the call. The sides are
// tested before the product, so the multiplication is reached with bounded factors.
void CheckDimensions(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) throw CodecError("image has no pixels");
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    throw CodecError("image is too large");
}

// A channel described by a bit mask, widened to 8 bits.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;

  explicit Channel(uint32_t mask = 0) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
    // Masks with holes are taken up to their highest bit.
    if (Max > 0xFFFFFF) Max = 0xFFFFFF;
  }
  // Scales with rounding to the nearest value. With the mask 0x7C00, Max is 31: x = 16 gives (4080
  // + 15) / 31 = 132, and x = 31 gives 255. An empty mask returns absent, which also avoids
  // dividing by a Max of zero.
  uint32_t Get(uint32_t v, uint32_t absent) const {
    if (Mask == 0) return absent;
    uint32_t x = (v & Mask) >> Shift;
    if (x > Max) x = Max;
    return static_cast<uint32_t>((static_cast<uint64_t>(x) * 255 + Max / 2) / Max);
  }
};

// Reads one image per instance: ReadDib fills the fields from the header, then the masks, the
// palette and the pixels in that order, each step relying on the ones before. The data is borrowed
// and must outlive the reader.
class BmpReader {
 public:
  BmpReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  Image Read() {
    // The minimum of 26 bytes covers the file header and the smallest info header, so the pixel
    // offset at byte 10 can be read without another check.
    if (FSize < kFileHeaderSize + 12 || FData[0] != 'B' || FData[1] != 'M')
      throw CodecError("not a BMP image");
    return ReadDib(kFileHeaderSize, U32(FData + 10), false);
  }

  // An icon's image: a DIB without file header whose height counts the colour
  // rows and the transparency mask rows that follow them.
  Image ReadIconDib() { return ReadDib(0, 0, true); }

 private:
  // The DIB whose info header starts at `at`; offBits is where the pixels
  // start (0: right after the palette).
  Image ReadDib(size_t at, uint32_t offBits, bool icon) {
    if (!Has(at, 4)) throw CodecError("BMP header is truncated");
    const uint32_t hdr = U32(FData + at);
    // Once the whole header is known to lie in the buffer, the reads through h need only be
    // compared with hdr.
    if (hdr < 12 || !Has(at, hdr)) throw CodecError("BMP header is truncated");
    const uint8_t* h = FData + at;

    int64_t width, height;
    size_t paletteEntry = 4;
    // The core header has unsigned 16-bit sides and 3-byte palette entries. It has no compression
    // field, so FCompression keeps its default of kBiRgb.
    if (hdr == 12) {  // core header
      width = U16(h + 4);
      height = U16(h + 6);
      FBpp = U16(h + 10);
      paletteEntry = 3;
    } else {
      if (hdr < 16) throw CodecError("BMP header is truncated");
      width = S32(h + 4);
      height = S32(h + 8);
      FBpp = U16(h + 14);
      // Fields beyond the end of a short header keep their defaults: no compression and a full
      // palette.
      if (hdr >= 20) FCompression = U32(h + 16);
      if (hdr >= 36) FClrUsed = U32(h + 32);
      // The OS/2 2.x header gives 3 and 4 other meanings (Huffman, RLE24).
      if (hdr == 64 && FCompression >= 3) throw CodecError("unsupported BMP compression");
    }
    // A negative height means that the file stores its top row first; Row uses this flag to place
    // the rows.
    FTopDown = height < 0;
    if (FTopDown) height = -height;
    if (icon) {
      if (FTopDown || FCompression != kBiRgb) throw CodecError("malformed icon image");
      // A stored height of 64 means 32 colour rows and 32 mask rows. A height of 1 becomes 0 and
      // is rejected by the check below.
      height /= 2;
    }
    CheckDimensions(width, height);
    FWidth = static_cast<int32_t>(width);
    FHeight = static_cast<int32_t>(height);

    size_t afterHeader = at + hdr;
    // May move afterHeader past masks stored behind the header, so it has to run before the
    // palette and the pixels are located.
    ReadMasks(h, hdr, afterHeader);
    // A depth of 0 also takes this path and is rejected by ReadPalette.
    if (FBpp <= 8) ReadPalette(afterHeader, paletteEntry, offBits);

    // An offset that is zero or points into the header is replaced by the end of the palette. For
    // a file with a 40-byte header and 16 colours that is 14 + 40 + 16 * 4 = 118.
    size_t pixels = offBits;
    if (offBits == 0 || offBits < afterHeader)
      pixels = afterHeader + FPalette.size() * paletteEntry;
    if (pixels >= FSize) throw CodecError("BMP pixel data is missing");

    Image img;
    img.Width = FWidth;
    img.Height = FHeight;
    img.SourceBitsPerPixel = FBpp;
    img.Pixels.assign(static_cast<size_t>(FWidth) * FHeight, Argb(255, 0, 0, 0));
    switch (FCompression) {
      case kBiRgb:
      case kBiBitFields:
      case kBiAlphaBitFields:
        ReadUncompressed(pixels, img);
        break;
      case kBiRle8:
      case kBiRle4:
        if (FTopDown || FBpp != (FCompression == kBiRle8 ? 8 : 4))
          throw CodecError("malformed RLE BMP");
        ReadRle(pixels, img);
        break;
      default:
        throw CodecError("unsupported BMP compression");
    }
    // The mask starts after the padded colour rows, hence the full stride times the height.
    if (icon) ApplyIconMask(pixels + Stride(FBpp) * FHeight, img);
    return img;
  }

  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
  // 32 * 4 gives 16 bytes for 15 bytes of data.
  size_t Stride(uint32_t bpp) const { return (static_cast<size_t>(FWidth) * bpp + 31) / 32 * 4; }

  // The 1-bit mask after an icon's colour rows: set bits are transparent. A
  // 32-bit image that carries alpha of its own keeps it; a missing mask
  // leaves the image opaque.
  void ApplyIconMask(size_t at, Image& img) {
    // A 32-bit image whose alpha was zero throughout has already been made opaque by
    // ReadUncompressed, so it fails this test and gets the mask.
    if (FBpp == 32 && std::any_of(img.Pixels.begin(), img.Pixels.end(),
                                  [](uint32_t p) { return (p >> 24) != 0xFF; }))
      return;
    // Mask rows have a padding of their own, at 1 bit per pixel: a width of 48 takes 8 bytes a
    // row.
    const size_t stride = Stride(1);
    if (!Has(at, stride * FHeight)) return;
    for (int32_t r = 0; r < FHeight; ++r) {
      const uint8_t* src = FData + at + stride * r;
      uint32_t* dst = Row(img, r);
      // The leftmost pixel is the highest bit of its byte. Masking clears the alpha and leaves the
      // colour bits as they were.
      for (int32_t x = 0; x < FWidth; ++x)
        if ((src[x >> 3] >> (7 - (x & 7))) & 1) dst[x] &= 0x00FFFFFFu;
    }
  }

  // Comparing len with what remains after off avoids the sum off + len, which could wrap around
  // for large values.
  bool Has(size_t off, size_t len) const { return off <= FSize && len <= FSize - off; }

  // Sets the default layouts first, 5-5-5 for 16 bits and 8-8-8-8 for 32, and replaces them when
  // the header announces bit fields. Without them a 16-bit image leaves FAlpha empty, so its
  // pixels come out opaque.
  void ReadMasks(const uint8_t* h, uint32_t hdr, size_t& afterHeader) {
    const bool fields = FCompression == kBiBitFields || FCompression == kBiAlphaBitFields;
    if (fields && FBpp != 16 && FBpp != 32) throw CodecError("malformed BMP bit fields");
    if (FBpp == 16) {
      FRed = Channel(0x7C00), FGreen = Channel(0x03E0), FBlue = Channel(0x001F);
    } else if (FBpp == 32) {
      FRed = Channel(0x00FF0000), FGreen = Channel(0x0000FF00), FBlue = Channel(0x000000FF);
      FAlpha = Channel(0xFF000000);
    }
    if (!fields) return;
    const size_t count = FCompression == kBiAlphaBitFields ? 4 : 3;
    uint32_t m[4] = {0, 0, 0, 0};
    // Headers of 52 bytes or more hold the masks themselves, from byte 40. The alpha mask needs 56
    // bytes; with 52 it stays 0, which Channel treats as absent.
    if (hdr >= 52) {
      for (size_t i = 0; i < 4 && 40 + 4 * i + 4 <= hdr; ++i) m[i] = U32(h + 40 + 4 * i);
    } else {
      // With a shorter header the masks follow it, and afterHeader steps over them so that they
      // are not taken for palette or pixels.
      if (!Has(afterHeader, 4 * count)) throw CodecError("BMP bit fields are truncated");
      for (size_t i = 0; i < count; ++i) m[i] = U32(FData + afterHeader + 4 * i);
      afterHeader += 4 * count;
    }
    FRed = Channel(m[0]), FGreen = Channel(m[1]), FBlue = Channel(m[2]), FAlpha = Channel(m[3]);
  }

  void ReadPalette(size_t at, size_t entry, uint32_t offBits) {
    if (FBpp != 1 && FBpp != 4 && FBpp != 8) throw CodecError("unsupported BMP bit depth");
    size_t count = size_t{1} << FBpp;
    // A colour count of 0 stands for the full table, and a count beyond what the depth can index
    // is ignored.
    if (FClrUsed != 0 && FClrUsed < count) count = FClrUsed;
    // The palette ends where the pixels begin, whatever the header claims.
    size_t limit = FSize;
    if (offBits > at && offBits < FSize) limit = offBits;
    // Entries that the data does not reach stay opaque black. The table keeps its declared size,
    // which ReadDib uses to find the pixels when the offset is unusable.
    FPalette.assign(count, Argb(255, 0, 0, 0));
    for (size_t i = 0; i < count; ++i) {
      size_t p = at + i * entry;
      // Entries are stored blue, green, red. Just these three bytes must be present; the fourth
      // byte of a 4-byte entry is not read.
      if (p + 3 > limit) break;
      FPalette[i] = Argb(255, FData[p + 2], FData[p + 1], FData[p]);
    }
  }

  // An index beyond a shortened palette yields opaque black instead of reading past the table.
  uint32_t PaletteColor(uint32_t index) const {
    return index < FPalette.size() ? FPalette[index] : Argb(255, 0, 0, 0);
  }

  // Maps a row in file order to its place in the image, whose top row comes first. In a bottom-up
  // file 10 rows high, file row 0 lands on y = 9.
  uint32_t* Row(Image& img, int32_t fileRow) const {
    int32_t y = FTopDown ? fileRow : FHeight - 1 - fileRow;
    return img.Pixels.data() + static_cast<size_t>(y) * FWidth;
  }

  void ReadUncompressed(size_t at, Image& img) {
    if (FBpp != 1 && FBpp != 4 && FBpp != 8 && FBpp != 16 && FBpp != 24 && FBpp != 32)
      throw CodecError("unsupported BMP bit depth");
    const size_t rowBytes = (static_cast<size_t>(FWidth) * FBpp + 7) / 8;
    const size_t stride = (static_cast<size_t>(FWidth) * FBpp + 31) / 32 * 4;
    // The last row may lack its padding. Two rows of three 24-bit pixels have a stride of 12 but
    // need only 12 + 9 = 21 bytes.
    if (!Has(at, stride * (FHeight - 1) + rowBytes))
      throw CodecError("BMP pixel data is truncated");
    bool anyAlpha = false;
    for (int32_t r = 0; r < FHeight; ++r) {
      const uint8_t* src = FData + at + stride * r;
      uint32_t* dst = Row(img, r);
      for (int32_t x = 0; x < FWidth; ++x) {
        switch (FBpp) {
          case 1:
            dst[x] = PaletteColor((src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
          case 4:
            // Even pixels sit in the high half of the byte, odd ones in the low half.
            dst[x] = PaletteColor((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
            break;
          case 8:
            dst[x] = PaletteColor(src[x]);
            break;
          case 24:
            dst[x] = Argb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
          default: {
            uint32_t v = FBpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
            // Without an alpha mask this gives 255, which also sets anyAlpha and so skips the
            // correction after the loop.
            uint32_t a = FAlpha.Get(v, 255);
            anyAlpha = anyAlpha || a != 0;
            dst[x] = Argb(a, FRed.Get(v, 0), FGreen.Get(v, 0), FBlue.Get(v, 0));
          }
        }
      }
    }
    // The alpha byte of a plain 32-bit bitmap is mostly left zero by its
    // writer; such an image is opaque, not invisible.
    if (FBpp >= 16 && !anyAlpha)
      for (uint32_t& p : img.Pixels) p |= 0xFF000000u;
  }

  // Decodes a stream of byte pairs: a non-zero count repeats a value, a zero count introduces an
  // escape. A stream that ends early is no error; the pixels not reached keep the background
  // colour.
  void ReadRle(size_t at, Image& img) {
    // Pixels that the stream skips keep palette entry 0.
    std::fill(img.Pixels.begin(), img.Pixels.end(), PaletteColor(0));
    const bool four = FCompression == kBiRle4;
    // 64-bit positions leave room for x to run on past the right edge through long runs and
    // repeated deltas.
    int64_t x = 0, y = 0;  // y counts file rows, bottom first
    size_t p = at;
    // Pixels outside the image are dropped, but x still advances, so an overlong run does not wrap
    // onto the next row.
    auto put = [&](uint32_t index) {
      if (x < FWidth && y < FHeight) Row(img, static_cast<int32_t>(y))[x] = PaletteColor(index);
      ++x;
    };
    while (p + 1 < FSize && y < FHeight) {
      uint8_t count = FData[p], value = FData[p + 1];
      p += 2;
      if (count > 0) {
        // In RLE4 the two halves of the value alternate: count 5 with value 0x12 draws 1, 2, 1, 2,
        // 1.
        for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        ++y;
      } else if (value == 1) {  // end of bitmap
        break;
      } else if (value == 2) {  // delta
        // A delta moves the position by two unsigned bytes, so it goes right and towards later
        // file rows, which are higher up in the picture.
        if (p + 1 >= FSize) break;
        x += FData[p];
        y += FData[p + 1];
        p += 2;
      } else {  // absolute run of `value` pixels, padded to 16 bits
        // Five 4-bit pixels take 3 bytes, and one padding byte is then skipped to stay on a 16-bit
        // boundary. A run that is cut off is not drawn at all and ends the decoding.
        size_t bytes = four ? (value + 1) / 2 : value;
        if (!Has(p, bytes)) break;
        for (int i = 0; i < value; ++i)
          put(four ? ((i & 1) ? FData[p + i / 2] & 0xF : FData[p + i / 2] >> 4) : FData[p + i]);
        p += bytes + (bytes & 1);
      }
    }
  }

  const uint8_t* FData;
  size_t FSize;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  uint32_t FBpp = 0;
  uint32_t FCompression = kBiRgb;
  uint32_t FClrUsed = 0;
  bool FTopDown = false;
  Channel FRed, FGreen, FBlue, FAlpha;
  std::vector<uint32_t> FPalette;
};

// Ties libpng's state to a scope, so that it is released when a CodecError is thrown halfway as
// well.
struct PngImage {
  png_image img;
  PngImage() {
    // libpng expects the structure to be zeroed, with the version set, before its first use.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&img); }
  std::string Message() const {
    return img.message[0] ? std::string(img.message) : "malformed PNG image";
  }
};

}  // namespace

Format DetectFormat(const uint8_t* data, size_t size) {
  static constexpr uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, png, 8) == 0) return Format::Png;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Format::Bmp;
  // Accepts type 1, icons. DecodeIco, when called directly, takes type 2 as well.
  if (size >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0) return Format::Ico;
  return Format::Unknown;
}

Format FormatOfFileName(const std::string& fileName) {
  auto dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return Format::Unknown;
  std::string ext = fileName.substr(dot + 1);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF, and char may be signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "bmp" || ext == "dib") return Format::Bmp;
  if (ext == "png") return Format::Png;
  if (ext == "ico") return Format::Ico;
  return Format::Unknown;
}

Image DecodeBmp(const uint8_t* data, size_t size) {
  return BmpReader(data, size).Read();
}

Image DecodePng(const uint8_t* data, size_t size) {
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.img, data, size)) throw CodecError(png.Message());
  // So far just the header has been read, so oversized images are refused before the pixel buffer
  // is allocated.
  CheckDimensions(png.img.width, png.img.height);
  // Must be noted before the next line replaces the file's format with the requested one.
  const bool alpha = (png.img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.img.format = PNG_FORMAT_BGRA;
  // PNG_IMAGE_SIZE depends on the format, so the buffer can be sized only after BGRA has been set.
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png.img));
  if (!png_image_finish_read(&png.img, nullptr, bytes.data(), 0, nullptr))
    throw CodecError(png.Message());
  Image out;
  out.Width = static_cast<int32_t>(png.img.width);
  out.Height = static_cast<int32_t>(png.img.height);
  out.SourceBitsPerPixel = alpha ? 32 : 24;
  out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height);
  for (size_t i = 0; i < out.Pixels.size(); ++i)
    out.Pixels[i] = Argb(bytes[4 * i + 3], bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]);
  return out;
}

Image DecodeIco(const uint8_t* data, size_t size) {
  if (size < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
    throw CodecError("not an icon");
  const size_t count = U16(data + 4);
  if (count == 0 || size < 6 + 16 * count) throw CodecError("icon directory is truncated");
  // The largest image, the deepest of equal sizes.
  const uint8_t* best = nullptr;
  size_t bestSize = 0;
  int64_t bestArea = -1, bestBits = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    const uint32_t bytes = U32(e + 8), offset = U32(e + 12);
    // Skips entries that reach outside the data, so one bad entry does not spoil the others.
    // Subtracting after the first test keeps the comparison free of overflow.
    if (offset > size || bytes > size - offset || bytes < 8) continue;
    // The directory stores each side in one byte, where 0 stands for 256.
    const int64_t area = int64_t{e[0] ? e[0] : 256} * (e[1] ? e[1] : 256);
    const int64_t bits = U16(e + 6);
    // Starting from -1 lets any usable entry win at first; on a full tie the earlier entry stays.
    if (area > bestArea || (area == bestArea && bits > bestBits)) {
      best = data + offset;
      bestSize = bytes;
      bestArea = area;
      bestBits = bits;
    }
  }
  if (!best) throw CodecError("icon has no readable image");
  // An entry holds either a complete PNG stream or a DIB without file header, and its signature
  // tells which.
  if (DetectFormat(best, bestSize) == Format::Png) return DecodePng(best, bestSize);
  return BmpReader(best, bestSize).ReadIconDib();
}

Image Decode(const uint8_t* data, size_t size) {
  switch (DetectFormat(data, size)) {
    case Format::Ico:
      return DecodeIco(data, size);
    case Format::Png:
      return DecodePng(data, size);
    case Format::Bmp:
      return DecodeBmp(data, size);
    default:
      throw CodecError("unknown image format");
  }
}

// Any depth other than 32 produces 24 bits and drops the alpha.
std::vector<uint8_t> EncodeBmp(const Image& image, int32_t bitsPerPixel) {
  CheckDimensions(image.Width, image.Height);
  // The loops below index by Width and Height, so the buffer must hold exactly that many pixels.
  if (image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height)
    throw CodecError("image buffer does not match its size");
  const uint32_t bpp = bitsPerPixel == 32 ? 32 : 24;
  const size_t stride = (static_cast<size_t>(image.Width) * bpp + 31) / 32 * 4;
  const size_t dataSize = stride * image.Height;
  const uint32_t offBits = kFileHeaderSize + 40;
  std::vector<uint8_t> out;
  out.reserve(offBits + dataSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(offBits + dataSize));
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.Width));
  Put32(out, static_cast<uint32_t>(image.Height));  // positive: bottom-up
  Put16(out, 1);
  Put16(out, bpp);
  Put32(out, kBiRgb);
  Put32(out, static_cast<uint32_t>(dataSize));
  // Both resolutions, the number of colours used and the number of important ones, all left at
  // zero.
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int32_t y = image.Height - 1; y >= 0; --y) {
    const uint32_t* row = image.Pixels.data() + static_cast<size_t>(y) * image.Width;
    size_t start = out.size();
    for (int32_t x = 0; x < image.Width; ++x) {
      uint32_t p = row[x];
      out.push_back(static_cast<uint8_t>(p));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p >> 16));
      if (bpp == 32) out.push_back(static_cast<uint8_t>(p >> 24));
    }
    // Pads the row to its stride with zeros: three 24-bit pixels write 9 bytes, extended here to
    // 12.
    out.resize(start + stride, 0);
  }
  return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  CheckDimensions(image.Width, image.Height);
  if (image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height)
    throw CodecError("image buffer does not match its size");
  // A fully opaque image is stored without an alpha channel. The byte loop and the format given to
  // libpng must both follow this choice.
  const bool opaque = std::all_of(image.Pixels.begin(), image.Pixels.end(),
                                  [](uint32_t p) { return (p >> 24) == 0xFF; });
  const size_t channels = opaque ? 3 : 4;
  std::vector<uint8_t> bytes;
  bytes.reserve(image.Pixels.size() * channels);
  for (uint32_t p : image.Pixels) {
    bytes.push_back(static_cast<uint8_t>(p));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
    bytes.push_back(static_cast<uint8_t>(p >> 16));
    if (!opaque) bytes.push_back(static_cast<uint8_t>(p >> 24));
  }
  PngImage png;
  png.img.width = static_cast<png_uint_32>(image.Width);
  png.img.height = static_cast<png_uint_32>(image.Height);
  png.img.format = opaque ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // The first call, without a buffer, only finds the size needed; the second writes, and size then
  // holds the length actually written.
  if (!png_image_write_to_memory(&png.img, nullptr, &size, 0, bytes.data(), 0, nullptr))
    throw CodecError(png.Message());
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&png.img, out.data(), &size, 0, bytes.data(), 0, nullptr))
    throw CodecError(png.Message());
  out.resize(size);
  return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CodecError("cannot open " + path);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw CodecError("cannot read " + path);
  return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  try {
    files::WriteFileReplacing(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const files::FileError& e) {
    throw CodecError(e.what());
  }
}

}  // namespace vcl::imagecodec
