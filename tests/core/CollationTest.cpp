// The kept collators: equality tests answered from the first byte agree with the collation
// in every locale, and a scope compares by the locale setting it began with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/EnvScope.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Collation.h"
#include "vcl/core/SysUtils.h"

namespace {

using namespace vcl;

using testenv::EnvScope;

// Strings that collate equal without being the same bytes, or that begin with contractions,
// expansions, ignorable characters or letters that some locale treats apart.
const std::vector<String>& Strings() {
  static const std::vector<String> strings = {
      "", "a", "A", "ab", "AB", "b", "c", "C", "ch", "Ch", "CH", "cH", "cha", "Chata", "h", "hat",
      "l", "L", "l\xb7", "L\xb7l", "la", "ss", "SS", "\xdf", "\xdf" "e", "...", "\x85", "2", "\xb2",
      "a", "\xaa", "o", "\xba", "ae", "AE", "\xe6", "\xc6", "aa", "AA", "\xe5", "\xc5", "oe",
      "\xf6", "\xd6", "\x9c", "\x8c", "e", "\xe9", "\xc9", "\xad", "\xad" "a", "\x01", "\x01" "a",
      "\x7f", "\x81", "\x8d" "x", " ", " a", "\t", "\ta", "-", "-a", "z", "Z", "\x9a", "\x8a",
      "s", "i", "I", "\xfd", "y", "\xff", "\x9f", "tm", "TM", "\x99", "1/2", "\xbd", "th", "\xfe",
      "d", "\xf0", "dz", "DZ", "ll", "LL", "ny", "NY", "cs", "CS", "gy", "GY", "rr"};
  return strings;
}

TEST(CollationTest, EqualityFromTheFirstByteAgreesWithTheCollation) {
  for (const char* locale : {static_cast<const char*>(nullptr), "cs_CZ", "sk_SK", "sv_SE",
                             "da_DK", "de_DE", "es_ES", "hu_HU", "cy_GB", "fr_FR", "tr_TR",
                             "de_DE@collation=phonebook", "en_US@colNumeric=yes",
                             "en_US@colAlternate=shifted"}) {
    SCOPED_TRACE(locale ? locale : "(root)");
    EnvScope env(locale);
    for (bool ignoreCase : {true, false}) {
      const TCollation& collation = TCollation::Current(ignoreCase);
      for (const String& text : Strings()) {
        const TCollation::TEqualTo equal(collation, text);
        for (const String& s : Strings()) {
          const int compare = ignoreCase ? AnsiCompareText(s, text) : AnsiCompareStr(s, text);
          EXPECT_EQ(equal(s), compare == 0) << "'" << s << "' against '" << text << "'";
        }
      }
    }
  }
}

TEST(CollationTest, IndexOfFindsTheFirstItemThatCollatesEqual) {
  EnvScope env("cs_CZ");
  TListBox list(nullptr);
  for (const char* s : {"Hat", "cha", "Chata", "CH", "\xad" "ch", "ch"}) list.Items()->Add(s);
  EXPECT_EQ(list.Items()->IndexOf("ch"), 3);   // CH: case does not count
  EXPECT_EQ(list.Items()->IndexOf("cHA"), 1);
  EXPECT_EQ(list.Items()->IndexOf("hat"), 0);
  EXPECT_EQ(list.Items()->IndexOf("c"), -1);
  EXPECT_EQ(list.Items()->IndexOf(""), -1);
  list.Items()->Add("\xad");  // a soft hyphen alone collates as the empty text
  EXPECT_EQ(list.Items()->IndexOf(""), 6);
}

TEST(CollationTest, AScopeComparesByTheSettingItBeganWith) {
  EnvScope env("sv_SE");
  {
    const TCollationScope scope;
    EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);  // Swedish: ä after z
    setenv("LC_ALL", "de_DE", 1);
    EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);  // still Swedish inside the scope
    {
      const TCollationScope inner;
      EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);
    }
    EXPECT_GT(AnsiCompareText("\xc4", "z"), 0);  // the other strength too
  }
  EXPECT_LT(AnsiCompareStr("\xe4", "z"), 0);  // German once the scope ended
  EXPECT_LT(AnsiCompareText("\xc4", "z"), 0);
}

}  // namespace
