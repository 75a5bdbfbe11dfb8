/*
 * Checks the conversion and text functions: numbers to and from strings, trimming, case mapping,
 * comparison, encodings, Format, quoting and the exception messages. Most tests compare literal
 * inputs with exact results; larger sets sit in tables that a loop runs through. Bytes from 0x80
 * up are written as Windows-1252 escapes, since the functions work on that code page and not on
 * UTF-8. The collation tests also depend on environment variables, so they set up an EnvScope
 * before they compare.
 */
#include "core/EnvScope.h"
#include "vcl/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace vcl;

namespace {

// One row drives StrToIntDef, TryStrToInt and StrToInt, so the three must agree on what counts as
// a number.
struct IntCase {
  const char* text;
  std::optional<Integer> value;  // nullopt: not accepted
};

TEST(SysUtilsTest, StrToIntDefAcceptsSignedDecimalWithin32Bits) {
  const IntCase cases[] = {
      {"", std::nullopt},
      {"0", 0},
      {"+5", 5},
      {"-0", 0},
      {"-17", -17},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"1e3", std::nullopt},
      {"12a", std::nullopt},
      {"1.0", std::nullopt},
      {"\t1", std::nullopt},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    // No row has -99 as its value, so getting it back can only mean that the text was refused.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.value.value_or(-99));
    Integer v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.value.has_value());
    if (c.value) {
      EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        // The message quotes the input unchanged, so blanks and the empty text show up between the
        // quotes.
        EXPECT_EQ(e.Message(), String("'") + c.text + "' is not a valid integer value");
      }
    }
  }
}

TEST(SysUtilsTest, Int64ConversionsCoverTheFullRange) {
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  // One above the largest 64-bit value, so the default 1 comes back instead of a wrapped number.
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 1), 1);
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum and does not cut anything off: -1 is shown as 64 bits, 16 digits,
  // although 2 were asked for.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST(SysUtilsTest, TrimRemovesCodesUpTo32OnlyAtTheEnds) {
  EXPECT_EQ(Trim(String("\x01\t a b \r\n\x1f ", 10)), "a b");
  // The length must be given, because the literal starts with a zero byte and would otherwise be
  // read as empty.
  EXPECT_EQ(Trim(String("\0x\0", 3)), "x");
  // "!" is code 33, the first one that must be kept.
  EXPECT_EQ(Trim("!x!"), "!x!");
  EXPECT_EQ(Trim("\xa0x\xa0"), "\xa0x\xa0");  // no-break space is no blank here
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(SysUtilsTest, CaseFunctionsChangeOnlyAsciiLetters) {
  // The last four characters lie directly beside the ASCII letter ranges and catch a range check
  // that is off by one.
  EXPECT_EQ(UpperCase("abz\xe9\xe4\xfe{`@["), "ABZ\xe9\xe4\xfe{`@[");
  EXPECT_EQ(LowerCase("ABZ\xc9\xc4"), "abz\xc9\xc4");
  EXPECT_EQ(UpCase('q'), 'Q');
  EXPECT_EQ(UpCase('\xe9'), '\xe9');
  EXPECT_EQ(UpCase('1'), '1');
  // The accented pairs are not all 0x20 apart: 0x9A maps to 0x8A and 0xFF to 0x9F. The division
  // sign 0xF7 is no letter and must not become 0xD7.
  EXPECT_EQ(AnsiUpperCase("a\xe9\x9a\xff\xf7"), "A\xc9\x8a\x9f\xf7");
  EXPECT_EQ(AnsiLowerCase("A\xc9\x8a\x9f\xd7"), "a\xe9\x9a\xff\xd7");
}

TEST(SysUtilsTest, CompareTextIgnoresAsciiCaseOnly) {
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_NE(CompareText("\xe9", "\xc9"), 0);
  EXPECT_TRUE(SameText("Button1", "BUTTON1"));
  EXPECT_FALSE(SameText("Button1", "Button10"));
  EXPECT_LT(CompareStr("B", "a"), 0);
  // Bytes compare as unsigned; as a signed char 0xE9 would be negative and sort before "z".
  EXPECT_GT(CompareStr("\xe9", "z"), 0);  // byte order
}

using testenv::EnvScope;

TEST(SysUtilsTest, AnsiCompareUsesTheRootCollationWithoutLocale) {
  // The cast gives the null pointer the same type as the literals, which a braced list in a range
  // loop needs.
  for (const char* locale : {static_cast<const char*>(nullptr), "C", "POSIX", "C.UTF-8"}) {
    SCOPED_TRACE(locale ? locale : "(none)");
    EnvScope env(locale);
    // Letters before case; accents after the base letter; lower case first.
    EXPECT_LT(AnsiCompareStr("a", "B"), 0);
    EXPECT_LT(AnsiCompareStr("abc", "ABC"), 0);
    EXPECT_LT(AnsiCompareStr("e", "\xe9"), 0);  // e < é
    EXPECT_LT(AnsiCompareStr("\xe9", "f"), 0);  // é < f (bytes say otherwise)
    EXPECT_LT(AnsiCompareStr("\xe4", "z"), 0);  // ä < z in the root order
    EXPECT_EQ(AnsiCompareStr("same", "same"), 0);
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_EQ(AnsiCompareText("K\xf6ln", "K\xd6LN"), 0);
    EXPECT_NE(AnsiCompareText("e", "\xe9"), 0);  // accents still count
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    // The result is exactly 1 or -1 here, not merely a number with the right sign.
    EXPECT_EQ(AnsiCompareStr("b", "a"), 1);
    EXPECT_EQ(AnsiCompareStr("a", "b"), -1);
    // Windows-1252 specials are collated as their characters: Š (0x8A) sorts with S.
    EXPECT_LT(AnsiCompareText("R", "\x8a"), 0);
    EXPECT_LT(AnsiCompareText("\x8a", "T"), 0);
  }
}

TEST(SysUtilsTest, AnsiCompareFollowsTheUserLocale) {
  {
    EnvScope env("sv_SE.UTF-8");
    EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);  // Swedish: ä after z
  }
  {
    EnvScope env(nullptr);
    setenv("LANG", "sv_SE", 1);
    EXPECT_GT(AnsiCompareText("\xc4", "z"), 0);
    // The variable changes between two comparisons in the same process, so the locale may not be
    // fixed at the first use.
    setenv("LC_COLLATE", "de_DE", 1);  // LC_COLLATE wins over LANG
    EXPECT_LT(AnsiCompareText("\xc4", "z"), 0);
  }
}

TEST(SysUtilsTest, EncodingConversions) {
  EXPECT_EQ(AnsiToUtf8("K\xf6ln \x80"), "K\xc3\xb6ln \xe2\x82\xac");
  // The last character has no place in Windows-1252, and its three bytes become a single "?".
  EXPECT_EQ(Utf8ToAnsi("K\xc3\xb6ln \xe2\x82\xac \xe4\xb8\xad"), "K\xf6ln \x80 ?");
  // A lead byte with nothing after it is replaced as well, instead of being dropped or read past
  // the end.
  EXPECT_EQ(Utf8ToAnsi("bad \xc3"), "bad ?");
  // Byte 0x80 is the euro sign, while 0x81 has no character assigned and passes through as the
  // control code of the same number.
  EXPECT_EQ(AnsiToUtf16("\x80\x81"), std::u16string(u"\u20ac\u0081"));
}

TEST(SysUtilsTest, FormatDirectives) {
  struct Case {
    String expected;
    String actual;
  };
  // Precision means digits for %d and %x, characters for %s and decimals for %f. So "%.4d" of -42
  // gives -0042, with the sign not counted, and "%.2f" of -0.001 rounds to 0.00 without a minus.
  // %u and %x show a negative int as 32 bits, "%1:s" picks an argument by its index, and "*" takes
  // the width or precision from the arguments.
  const Case cases[] = {
      {"42", Format("%d", 42)},
      {"-42", Format("%d", -42)},
      {"   42|", Format("%5d|", 42)},
      {"42   |", Format("%-5d|", 42)},
      {"-0042", Format("%.4d", -42)},
      {"4294967295", Format("%u", -1)},
      {"FF", Format("%x", 255)},
      {"00FF", Format("%.4x", 255)},
      {"FFFFFFFF", Format("%x", -1)},
      {"abc", Format("%s", "abc")},
      {"ab", Format("%.2s", String("abc"))},
      {"  abc", Format("%5s", "abc")},
      {"x", Format("%s", 'x')},
      {"3.14", Format("%.*f", 2, 3.14159)},
      {"1.50", Format("%f", 1.5)},
      {"-0.5", Format("%.1f", -0.5)},
      {"0.00", Format("%.2f", -0.001)},
      {"1,234,567.89", Format("%n", 1234567.891)},
      {"0.1", Format("%g", 0.1)},
      {"1E20", Format("%g", 1e20)},
      {"1.50000000000000E+000", Format("%e", 1.5)},
      {"100%", Format("%d%%", 100)},
      {"b a", Format("%1:s %0:s", "a", "b")},
      {"  7", Format("%*d", 3, 7)},
      {"'x' is not", Format("'%s' is not", "x")},
      {"no directives", Format("no directives")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(SysUtilsTest, FormatRejectsBadDirectives) {
  auto bad = [](auto&& f) {
    try {
      f();
      return String("no exception");
    } catch (const EConvertError& e) {
      return e.Message();
    }
  };
  EXPECT_EQ(bad([] { Format("%d", "text"); }), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(bad([] { Format("%s", 5); }), "Format '%s' invalid or incompatible with argument");
  // Types are matched strictly: an integer is not converted for %f.
  EXPECT_EQ(bad([] { Format("%f", 5); }), "Format '%f' invalid or incompatible with argument");
  // The second directive has no argument left, and the message quotes the whole format rather than
  // the directive that failed.
  EXPECT_EQ(bad([] { Format("%d and %d", 5); }),
            "Format '%d and %d' invalid or incompatible with argument");
  EXPECT_EQ(bad([] { Format("50%"); }), "Format '50%' invalid or incompatible with argument");
  EXPECT_EQ(bad([] { Format("%q", 1); }), "Format '%q' invalid or incompatible with argument");
}

TEST(SysUtilsTest, FloatToStrUsesUpTo15SignificantDigits) {
  EXPECT_EQ(FloatToStr(0), "0");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  // One third is cut to 15 threes. A whole number of 15 digits is still written out, but 1e15
  // needs 16 and switches to the exponent form.
  EXPECT_EQ(FloatToStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStr(-2.5), "-2.5");
  EXPECT_EQ(FloatToStr(123), "123");
  EXPECT_EQ(FloatToStr(123456789012345.0), "123456789012345");
  EXPECT_EQ(FloatToStr(1e15), "1E15");
  EXPECT_EQ(FloatToStr(0.00001), "0.00001");
  EXPECT_EQ(FloatToStr(1.5e-6), "1.5E-6");
  // Blanks around the number are accepted here, unlike in StrToInt.
  EXPECT_EQ(StrToFloat(" 1.5e3 "), 1500);
  EXPECT_EQ(StrToFloatDef("1,5", -1), -1);
  EXPECT_THROW(StrToFloat("abc"), EConvertError);
}

TEST(SysUtilsTest, IdentifiersAndQuoting) {
  EXPECT_TRUE(IsValidIdent("_a1"));
  EXPECT_FALSE(IsValidIdent("1a"));
  EXPECT_FALSE(IsValidIdent(""));
  EXPECT_FALSE(IsValidIdent("a.b"));
  EXPECT_FALSE(IsValidIdent("\xe9t\xe9"));
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  // With both flags on, each match is replaced whatever its case. With both off, the "X" is passed
  // over and just the first exact "x" changes.
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", true, true), "a-b-c");
  EXPECT_EQ(StringReplace("aXbxc", "x", "-", false, false), "aXb-c");
}

TEST(SysUtilsTest, ExceptionsCarryTheirMessage) {
  try {
    Abort();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Operation aborted");
    EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
  }
  // The prefix depends on what is known: file and line, line alone, or nothing. Reason keeps the
  // text without the prefix.
  EReadError located("Bad value", 7, "a.dfm");
  EXPECT_EQ(located.Message(), "a.dfm:7: Bad value");
  EXPECT_EQ(located.Line(), 7);
  EXPECT_EQ(located.Reason(), "Bad value");
  EXPECT_EQ(EReadError("Bad value", 3).Message(), "line 3: Bad value");
  EXPECT_EQ(EReadError("Bad value").Message(), "Bad value");
}

}  // namespace
