// Reading and writing of BMP and PNG images (and reading of icons), to and
// from a 32-bit pixel buffer. Used by TBitmap; depends only on the standard library and libpng.
//
// Pixels are 0xAARRGGBB values, top row first (on a little-endian machine the
// bytes are B, G, R, A, the layout of a 32-bit device-independent bitmap).
// Input is untrusted: every size and offset is checked against the data, and
// images larger than kMaxPixels are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vcl::imagecodec {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Format { Unknown, Bmp, Png, Ico };

// Largest image accepted, in pixels (16M: 64 MB of pixels, e.g. 4096 x 4096)
// and per side. A compressed file of a few kilobytes must not be able to
// claim gigabytes.
constexpr int64_t kMaxPixels = int64_t{1} << 24;
constexpr int32_t kMaxSide = 1 << 15;

struct Image {
  int32_t Width = 0;
  int32_t Height = 0;
  // Bits per pixel of the file the image was read from (1, 4, 8, 16, 24, 32);
  // 32 for images made in memory.
  int32_t SourceBitsPerPixel = 32;
  std::vector<uint32_t> Pixels;  // Width * Height
};

Format DetectFormat(const uint8_t* data, size_t size);
// Format named by a file name's extension (.bmp, .png, .ico, any case).
Format FormatOfFileName(const std::string& fileName);

// Decoders accept a whole file in memory. A BMP may carry any of the usual
// headers (core, info, V4, V5), 1/4/8 bits with a palette (uncompressed or
// RLE), 16, 24 or 32 bits (with or without bit fields). 32-bit BMPs whose
// alpha bytes are all zero are read as opaque, as the platform writes them.
Image DecodeBmp(const uint8_t* data, size_t size);
Image DecodePng(const uint8_t* data, size_t size);
// An icon or cursor file: its largest image (BMP-style with its 1-bit mask
// as transparency, or PNG).
Image DecodeIco(const uint8_t* data, size_t size);
// By signature; CodecError when it is none of these.
Image Decode(const uint8_t* data, size_t size);

// BMP: uncompressed, bottom-up, 24 or 32 bits per pixel (other values give
// 24). 24 bits drop the alpha channel.
std::vector<uint8_t> EncodeBmp(const Image& image, int32_t bitsPerPixel);
// PNG: 8 bits per channel; RGB when every pixel is opaque, RGBA otherwise.
std::vector<uint8_t> EncodePng(const Image& image);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vcl::imagecodec
