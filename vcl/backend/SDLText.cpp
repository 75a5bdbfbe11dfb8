// Windows-1252 <-> UTF-8 for the SDL backend (window captions, typed text, the clipboard).
#include <array>
#include <cstdint>

#include "vcl/engine/FontEngine.h"
#include "vcl/backend/SDLBackend.h"

namespace vcl::backend {

namespace {

// The byte for a Unicode character, or -1 when Windows-1252 has none. The five unassigned
// bytes of 0x80..0x9F decode to C1 controls; those are never typed text, so they have no byte.
int Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  if (c < 0xA0) return -1;
  for (int b = 0x80; b <= 0x9F; ++b)
    if (fontengine::Cp1252ToUnicode(static_cast<uint8_t>(b)) == c) return b;
  return -1;
}

}  // namespace

String Utf8ToCp1252(const std::string& utf8) {
  String out;
  out.reserve(utf8.size());
  size_t i = 0;
  const size_t n = utf8.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    int len = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      len = 1;
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
      len = 2;
      c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
      len = 4;
      c = b0 & 0x07;
    } else {
      ++i;  // a stray continuation or an invalid lead byte
      continue;
    }
    if (i + len > n) break;
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto bk = static_cast<unsigned char>(utf8[i + k]);
      if ((bk & 0xC0) != 0x80) {
        ok = false;
        len = k;  // resynchronise at the byte that broke the sequence
        break;
      }
      c = (c << 6) | (bk & 0x3F);
    }
    i += len;
    // Overlong forms and surrogates are not characters.
    if (!ok || (len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (len == 4 && (c < 0x10000 || c > 0x10FFFF)))
      continue;
    const int byte = Cp1252Byte(c);
    if (byte >= 0) out.push_back(static_cast<char>(byte));
  }
  return out;
}

std::string Cp1252ToUtf8(const String& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const char32_t c = fontengine::Cp1252ToUnicode(static_cast<uint8_t>(ch));
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace vcl::backend
