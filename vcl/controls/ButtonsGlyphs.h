// The built-in pictures of the bitmap button kinds, drawn as character art so that they
// live in the code and need no resource files.
#pragma once

#include <cstdint>

namespace vcl::glyphart {

// One picture: Height rows of Width characters. '.' is transparent; every other character
// names a colour of ColorOf.
struct Art {
  int32_t Width;
  int32_t Height;
  const char* const* Rows;
};

// Picture of a bitmap button kind by its ordinal (bkCustom = 0 has none: null).
const Art* KindArt(int kind);

// RGB (0xRRGGBB) of an art character; the transparent '.' gives the classic olive used
// as a transparent colour in glyph strips.
uint32_t ColorOf(char c);

}  // namespace vcl::glyphart
