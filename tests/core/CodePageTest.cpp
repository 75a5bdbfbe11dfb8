// The one text converter: code pages from the locale, bytes <-> Unicode, best fit, UTF-8.
#include "vcl/engine/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/EnvScope.h"
#include "vcl/core/SysUtils.h"
#include "vcl/engine/AsciiCase.h"
#include "vcl/engine/Environment.h"

using namespace vcl;

namespace {

using testenv::EnvScope;

TEST(CodePageTest, TheLocalesLanguageChoosesTheCodePage) {
  const struct {
    const char* locale;
    int codePage;
  } cases[] = {
      {"pl_PL.UTF-8", 1250},
      {"cs_CZ", 1250},
      {"hu_HU.ISO-8859-2", 1250},
      {"sr_RS@latin", 1250},
      {"ru_RU.UTF-8", 1251},
      {"uk_UA", 1251},
      {"sr_RS", 1251},
      {"bg", 1251},
      {"de_DE.UTF-8", 1252},
      {"en_US", 1252},
      {"el_GR.UTF-8", 1253},
      {"tr_TR", 1254},
      {"az_AZ", 1254},
      {"lt_LT", 1257},
      {"lv_LV.UTF-8", 1257},
      {"et_EE", 1257},
      {"", 1252},
      {"C", 1252},
      {"POSIX", 1252},
      {"C.UTF-8", 1252},
      {"ar_EG.UTF-8", 1252},
      {"he_IL", 1252},
      {"ja_JP.UTF-8", 1252},
      {"zh_CN", 1252},
  };
  for (const auto& c : cases) EXPECT_EQ(codepage::ForLocale(c.locale), c.codePage) << c.locale;
}

TEST(CodePageTest, EnvironmentOrderAndOverride) {
  const struct {
    std::initializer_list<std::pair<const char*, const char*>> vars;
    int codePage;
  } cases[] = {
      {{}, 1252},
      {{{"LANG", "pl_PL.UTF-8"}}, 1250},
      {{{"LANG", "pl_PL.UTF-8"}, {"LC_CTYPE", "ru_RU.UTF-8"}}, 1251},
      {{{"LANG", "pl_PL.UTF-8"}, {"LC_CTYPE", "ru_RU"}, {"LC_ALL", "el_GR"}}, 1253},
      {{{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_CODEPAGE", "1257"}}, 1257},
      {{{"OMBRIX_CODEPAGE", "cp1254"}}, 1254},
      // An override that names no supported code page is not taken.
      {{{"LANG", "pl_PL.UTF-8"}, {"OMBRIX_CODEPAGE", "1255"}}, 1250},
      {{{"OMBRIX_CODEPAGE", "65001"}}, 1252},
      {{{"OMBRIX_CODEPAGE", "12x2"}}, 1252},
      {{{"OMBRIX_CODEPAGE", "01250"}}, 1250},
  };
  for (const auto& c : cases) {
    EnvScope env(c.vars);
    EXPECT_EQ(codepage::FromEnvironment(), c.codePage) << codepage::CharacterLocale();
  }
}

// A value that is no usable number, however long, falls back to the locale and is named in
// a message; parsing it never overflows.
TEST(CodePageTest, ABadCodePageSettingIsNamedAndTheLocaleDecides) {
  for (const char* bad : {"-0000000000", "-1252", "+", "cp", "99999999999999999999999999",
                          "1252 ", "0", "1255", "cp-1250", "\xFF"}) {
    EnvScope env({{"LANG", "ru_RU.UTF-8"}, {"OMBRIX_CODEPAGE", bad}});
    EXPECT_EQ(codepage::FromEnvironment(), 1251) << bad;
    const std::vector<std::string> problems = env::Problems();
    const std::string expected = std::string("OMBRIX_CODEPAGE=") + bad +
                                 " names no supported code page (1250, 1251, 1252, 1253, 1254 "
                                 "or 1257); the locale's code page 1251 is used";
    EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end()) << bad;
  }
}

// Letters of each code page, as UTF-8, and the byte the code page gives them.
struct Letter {
  int codePage;
  const char* utf8;
  unsigned char byte;
};
const Letter kLetters[] = {
    {1250, "\xC5\x81", 0xA3},      // Ł
    {1250, "\xC5\xBA", 0x9F},      // ź
    {1250, "\xC4\x85", 0xB9},      // ą
    {1250, "\xC5\x91", 0xF5},      // ő
    {1251, "\xD0\x96", 0xC6},      // Ж
    {1251, "\xD1\x8F", 0xFF},      // я
    {1252, "\xC3\xA9", 0xE9},      // é
    {1252, "\xE2\x82\xAC", 0x80},  // €
    {1253, "\xCE\xA9", 0xD9},      // Ω
    {1253, "\xCE\xAC", 0xDC},      // ά
    {1254, "\xC4\xB1", 0xFD},      // ı
    {1254, "\xC4\xB0", 0xDD},      // İ
    {1254, "\xC5\x9F", 0xFE},      // ş
    {1257, "\xC5\xB3", 0xF8},      // ų
    {1257, "\xC4\x97", 0xEB},      // ė
};

TEST(CodePageTest, EachCodePageHoldsItsLetters) {
  for (const Letter& l : kLetters) {
    const codepage::CodePage cp(l.codePage);
    const std::string bytes(1, static_cast<char>(l.byte));
    EXPECT_EQ(cp.FromUtf8(l.utf8), bytes) << l.codePage << " " << l.utf8;
    EXPECT_EQ(cp.ToUtf8(bytes), l.utf8) << l.codePage;
    // Another code page lacks most of them: best fit or '?', never a wrong letter.
    const codepage::CodePage western(1252);
    if (l.codePage != 1252) {
      size_t replaced = 0;
      EXPECT_EQ(western.FromUtf8(l.utf8, &replaced), "?") << l.utf8;
      EXPECT_EQ(replaced, 1u);
    }
  }
}

TEST(CodePageTest, EveryByteSurvivesTheRoundTripInEveryCodePage) {
  for (int number : {1250, 1251, 1252, 1253, 1254, 1257}) {
    const codepage::CodePage cp(number);
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    size_t replaced = 1;
    EXPECT_EQ(cp.FromUtf8(cp.ToUtf8(all), &replaced), all) << number;
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(cp.FromUtf16(cp.ToUtf16(all)), all) << number;
    EXPECT_TRUE(codepage::IsValidUtf8(cp.ToUtf8(all)));
  }
  // The bytes a code page leaves undefined stand for the Latin-1 character of their number.
  EXPECT_EQ(codepage::CodePage(1252).ToUnicode(0x81), U'\u0081');
  EXPECT_EQ(codepage::CodePage(1253).ToUnicode(0xD2), U'\u00D2');
  EXPECT_EQ(codepage::CodePage(1257).ToUnicode(0xA1), U'\u00A1');
}

TEST(CodePageTest, FromUnicodeKeepsWhatItCanAndMarksTheRest) {
  const codepage::CodePage cp(1252);
  const struct {
    const char* utf8;
    const char* bytes;
    size_t replaced;
  } cases[] = {
      {"Berlin", "Berlin", 0},
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", 0},  // curly quotes
      {"\xC5\x92uvre \xC5\xB8", "\x8Cuvre \x9F", 0},  // OE ligature, Y diaeresis
      {"a\xCE\xA9"
       "b",
       "a?b", 1},                             // Greek omega
      {"x\xF0\x9F\x98\x80y", "x?y", 1},       // emoji
      {"\xEF\xBC\xA1", "A", 0},               // fullwidth A: ICU's best fit
      {"\xE4\xB8\xAD\xE6\x96\x87", "??", 2},  // Chinese
      {"a\x80"
       "b\xC3",
       "a?b?", 2},                   // stray continuation, cut sequence
      {"\xED\xA0\x80z", "???z", 3},  // a surrogate, byte by byte
  };
  for (const auto& c : cases) {
    size_t replaced = 99;
    EXPECT_EQ(cp.FromUtf8(c.utf8, &replaced), c.bytes) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
  EXPECT_EQ(cp.ToByte(U'\u03A9'), -1);
  EXPECT_EQ(cp.ToByte(U'\uFF21'), -1);  // exact mappings only
  EXPECT_EQ(cp.BestFitByte(U'\uFF21'), 'A');
  EXPECT_THROW(codepage::CodePage(1255), std::invalid_argument);
  EXPECT_THROW(SetCodePage(65001), EInvalidArgument);
}

// Case and order follow the code page and the locale; UpperCase stays ASCII.
TEST(CodePageTest, AnsiCaseAndOrderFollowTheCodePage) {
  const struct {
    const char* locale;
    int codePage;
    const char* lower;
    const char* upper;
  } cases[] = {
      {"pl_PL.UTF-8", 1250,
       "\xB3\xF3"
       "d\x9F",
       "\xA3\xD3"
       "D\x8F"},                                                              // łódź / ŁÓDŹ
      {"ru_RU.UTF-8", 1251, "\xE6\xF3\xEA", "\xC6\xD3\xCA"},                  // жук / ЖУК
      {"el_GR.UTF-8", 1253, "\xE1\xE8\xDE\xED\xE1", "\xC1\xC8\xB9\xCD\xC1"},  // αθήνα
      {"tr_TR.UTF-8", 1254, "i\xFD", "\xDDI"},        // Turkish: i -> İ, ı -> I
      {"en_US.UTF-8", 1254, "i", "I"},                // the same code page, English rules
      {"lt_LT.UTF-8", 1257, "\xF8\xEB", "\xD8\xCB"},  // ųė / ŲĖ
  };
  for (const auto& c : cases) {
    EnvScope env({{"LC_ALL", c.locale}});
    SetCodePage(c.codePage);  // the case rules are read when the code page is chosen
    EXPECT_EQ(AnsiUpperCase(c.lower), c.upper) << c.locale;
    std::string ascii = c.lower;
    for (char& ch : ascii) ch = ascii::UpCase(ch);
    EXPECT_EQ(UpperCase(c.lower), ascii) << c.locale;  // a-z only
    EXPECT_TRUE(AnsiStartsText(c.lower, c.upper)) << c.locale;
    EXPECT_EQ(AnsiCompareText(c.lower, c.upper), 0) << c.locale;
    EXPECT_NE(AnsiCompareStr(c.lower, c.upper), 0) << c.locale;
  }
  SetCodePage(1252);
  // Cyrillic sorts by the alphabet, not by bytes: under 1251 Ё (0xA8) sorts between Е and Ж.
  SetCodePage(1251);
  EXPECT_LT(AnsiCompareStr("\xC5", "\xA8"), 0);
  EXPECT_LT(AnsiCompareStr("\xA8", "\xC6"), 0);
  SetCodePage(1252);
}

TEST(CodePageTest, OneCaselessCompareOfNames) {
  EXPECT_TRUE(ascii::SameText("Caption", "CAPTION"));
  EXPECT_TRUE(SameText("object", "OBJECT"));
  EXPECT_FALSE(SameText("\xE9", "\xC9"));  // ASCII letters only
  EXPECT_FALSE(SameText("ab", "abc"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
}

}  // namespace
