/*
 * Stores button pictures as text, one character for a pixel, and translates them on request. A
 * caller asks KindArt for the picture of a kind, walks its rows up to Height and Width, and passes
 * each character to ColorOf to get a colour. The tables are constant and have static lifetime, so
 * a returned pointer stays valid and needs no freeing. Nothing here draws: creating a bitmap and
 * treating the olive pixels as transparent is left to the caller.
 */
#include "vcl/controls/ButtonsGlyphs.h"

namespace vcl::glyphart {

namespace {

// Kinds in ordinal order: bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort,
// bkRetry, bkIgnore, bkAll.

const char* const kCheck[] = {
    "................", "................", "................", "............GG..",
    "...........GgG..", "..........GgG...", ".........GgG....", "..GG....GgG.....",
    ".GgGG..GgG......", "..GgGGGgG.......", "...GgGgG........", "....GgG.........",
    ".....G..........", "................", "................", "................",
};

const char* const kCross[] = {
    "................", "................", "..RR.......RR...", "..RrR.....RrR...",
    "...RrR...RrR....", "....RrR.RrR.....", ".....RrRrR......", "......RrR.......",
    ".....RrRrR......", "....RrR.RrR.....", "...RrR...RrR....", "..RrR.....RrR...",
    "..RR.......RR...", "................", "................", "................",
};

const char* const kHelp[] = {
    "................", ".....BBBBBB.....", "....BBbbbbBB....", "...BBb....bBB...",
    "...BBb....bBB...", "..........bBB...", ".........bBB....", "........bBB.....",
    ".......bBB......", ".......BBb......", ".......BBb......", "................",
    ".......BBb......", ".......BBb......", "................", "................",
};

// The inside of the ring is '.', so whatever lies behind the picture shows through it. kAbort
// differs here: its disc is filled with 'r' and has no holes.
const char* const kNo[] = {
    "................", ".....RRRRRR.....", "...RRr....rRR...", "..RR......rrRR..",
    "..R......rrr.R..", ".R......rrr...R.", ".R.....rrr....R.", ".R....rrr.....R.",
    ".R...rrr......R.", ".R..rrr.......R.", "..Rrrr.......R..", "..RRr......RR...",
    "...RRr....rRR...", ".....RRRRRR.....", "................", "................",
};

const char* const kClose[] = {
    "................", "..KKKKKKKKK.....", "..KYYYYYYYK.....", "..KYDDDDDYK.....",
    "..KYDDDDDYK.....", "..KYDDDDDYK..G..", "..KYDDDKDYK..GG.", "..KYDDDKDYKGGgGG",
    "..KYDDDDDYKGggGG", "..KYDDDDDYK..GG.", "..KYDDDDDYK..G..", "..KYDDDDDYK.....",
    "..KYYYYYYYK.....", "..KKKKKKKKK.....", "................", "................",
};

const char* const kAbort[] = {
    "................", ".....RRRRRR.....", "...RRrrrrrrRR...", "..RrrrrrrrrrrR..",
    "..RrrWWrrWWrrR..", ".RrrrrWWWWrrrrR.", ".RrrrrrWWrrrrrR.", ".RrrrrWWWWrrrrR.",
    ".RrrrWWrrWWrrrR.", ".RrrrrrrrrrrrrR.", "..RrrrrrrrrrrR..", "..RRrrrrrrrrRR..",
    "...RRrrrrrrRR...", ".....RRRRRR.....", "................", "................",
};

const char* const kRetry[] = {
    "................", ".....GGGGG......", "...GGgggggGG....", "..GgG.....GgG.G.",
    ".GgG.......GgGG.", ".GgG.......GggG.", ".GgG......GgggG.", ".GgG.....GGGGGG.",
    ".GgG............", ".GgG............", "..GgG.....GgG...", "...GGgggggGG....",
    ".....GGGGG......", "................", "................", "................",
};

const char* const kIgnore[] = {
    "................", ".......KK.......", "......KYYK......", "......KYYK......",
    ".......KK.......", ".....KKKKKK.....", "....KBBBBBBK....", "...KBKBBBBKBK...",
    "...KK.KBBK.KK...", "......KBBK......", ".....KBKKBK.....", ".....KBK.KBK....",
    "....KBK...KBK...", "....KK.....KK...", "................", "................",
};

const char* const kAll[] = {
    "................", "................", "................", "..............GG",
    ".......GG....GgG", "......GgG...GgG.", ".....GgG...GgG..", "..G.GgG.G.GgG...",
    ".GgGgG.GgGgG....", "..GgG...GgG.....", "...G.....G......", "................",
    "................", "................", "................", "................",
};

// Entry i belongs to kind i + 1, because bkCustom has no picture and takes no slot. kCheck appears
// twice, for bkOK (entry 0) and bkYes (entry 3). The sizes are typed by hand and not derived from
// the arrays, so a picture of another size needs its numbers changed here too.
const Art kArts[] = {
    {16, 16, kCheck}, {16, 16, kCross}, {16, 16, kHelp},  {16, 16, kCheck},  {16, 16, kNo},
    {16, 16, kClose}, {16, 16, kAbort}, {16, 16, kRetry}, {16, 16, kIgnore}, {16, 16, kAll},
};

}  // namespace

const Art* KindArt(int kind) {
  // The upper bound follows the size of kArts: with ten entries, kinds 1 to 10 pass, and 0,
  // negatives and 11 give null. Kind 6 (bkClose) reads entry 5, kClose.
  if (kind < 1 || kind > static_cast<int>(sizeof(kArts) / sizeof(kArts[0]))) return nullptr;
  return &kArts[kind - 1];
}

// For red, green and blue the capital is the dark shade and the small letter the bright one. Red
// sits in the high byte, the reverse of a Windows COLORREF, so 'R' (0x800000) would come out dark
// blue if used as one unswapped.
uint32_t ColorOf(char c) {
  switch (c) {
    case 'K':
      return 0x000000;
    case 'W':
      return 0xFFFFFF;
    case 'R':
      return 0x800000;
    case 'r':
      return 0xFF0000;
    case 'G':
      return 0x008000;
    case 'g':
      return 0x00FF00;
    case 'B':
      return 0x000080;
    case 'b':
      return 0x0000FF;
    case 'Y':
      return 0xFFFF00;
    case 'D':
      return 0x808080;
    case 'S':
      return 0xC0C0C0;
    case 'T':
      return 0x008080;
    default:
      // Unlisted characters land here as well as '.', so a mistyped letter in a picture becomes a
      // hole. No letter may be given this value for a visible pixel, since it could not be told
      // from the background.
      return 0x808000;  // olive: transparent
  }
}

}  // namespace vcl::glyphart
