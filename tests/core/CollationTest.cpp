// The kept collators: equality tests answered from the first byte agree with the collation
// in every locale, and a scope compares by the locale setting it began with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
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
  // Built once and handed out by reference. Where a hex escape is followed by a letter that is
  // itself a hex digit, the literal is split: "\xdf" "e" is two characters, while "\xdfe" would be
  // read as one escape too large for a char.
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
  // The cast gives the braced list a single element type; a bare nullptr beside string literals
  // would leave that type undeduced. Null means that no locale variable is set, since EnvScope
  // clears them before it looks at its argument.
  for (const char* locale : {static_cast<const char*>(nullptr), "cs_CZ", "sk_SK", "sv_SE",
                             "da_DK", "de_DE", "es_ES", "hu_HU", "cy_GB", "fr_FR", "tr_TR",
                             "de_DE@collation=phonebook", "en_US@colNumeric=yes",
                             "en_US@colAlternate=shifted"}) {
    SCOPED_TRACE(locale ? locale : "(root)");
    EnvScope env(locale);
    for (bool ignoreCase : {true, false}) {
      const TCollation& collation = TCollation::Current(ignoreCase);
      for (const String& text : Strings()) {
        // One object answers for a whole row of strings, so an answer that depended on the strings
        // tested before it would show up too.
        const TCollation::TEqualTo equal(collation, text);
        for (const String& s : Strings()) {
          const int compare = ignoreCase ? AnsiCompareText(s, text) : AnsiCompareStr(s, text);
          EXPECT_EQ(equal(s), compare == 0) << "'" << s << "' against '" << text << "'";
        }
      }
    }
  }
}

TEST(CollationTest, PartialSortKeysOrderAsTheCollation) {
  for (const char* locale : {static_cast<const char*>(nullptr), "cs_CZ", "sv_SE", "de_DE",
                             "es_ES", "hu_HU", "tr_TR", "de_DE@collation=phonebook",
                             "en_US@colNumeric=yes", "en_US@colAlternate=shifted"}) {
    SCOPED_TRACE(locale ? locale : "(root)");
    EnvScope env(locale);
    for (bool ignoreCase : {true, false}) {
      const TCollation& collation = TCollation::Current(ignoreCase);
      for (const String& a : Strings()) {
        std::string keyA;
        collation.AppendPartialSortKey(a, keyA);
        // A key shorter than eight bytes is padded with zeros and a longer one is cut. The shift
        // loop puts the first byte in the highest place, so a key of the two bytes 2A 05 gives
        // 0x2A05000000000000, and heads compare as numbers the way keys compare as bytes.
        unsigned char head[8] = {};
        for (size_t k = 0; k < 8 && k < keyA.size(); ++k) head[k] = static_cast<unsigned char>(keyA[k]);
        uint64_t h = 0;
        for (const unsigned char b : head) h = (h << 8) | b;
        EXPECT_EQ(collation.PartialSortKeyHead(a), h) << "'" << a << "'";
        for (const String& b : Strings()) {
          std::string keyB;
          collation.AppendPartialSortKey(b, keyB);
          const int c = keyA.compare(keyB);
          // string::compare compares bytes as unsigned but promises just a sign, so the
          // subtraction reduces it to -1, 0 or 1, the values Compare has to return.
          EXPECT_EQ((c > 0) - (c < 0), collation.Compare(a, b)) << "'" << a << "' against '" << b << "'";
        }
      }
    }
  }
}

TEST(CollationTest, IndexOfFindsTheFirstItemThatCollatesEqual) {
  EnvScope env("cs_CZ");
  TListBox list(nullptr);
  // The last item, at 5, has the very bytes of "ch", yet the search must stop at CH in position 3:
  // the lowest position wins over the closer match.
  for (const char* s : {"Hat", "cha", "Chata", "CH", "\xad" "ch", "ch"}) list.Items()->Add(s);
  EXPECT_EQ(list.Items()->IndexOf("ch"), 3);   // CH: case does not count
  EXPECT_EQ(list.Items()->IndexOf("cHA"), 1);
  EXPECT_EQ(list.Items()->IndexOf("hat"), 0);
  EXPECT_EQ(list.Items()->IndexOf("c"), -1);
  EXPECT_EQ(list.Items()->IndexOf(""), -1);
  list.Items()->Add("\xad");  // a soft hyphen alone collates as the empty text
  EXPECT_EQ(list.Items()->IndexOf(""), 6);
}

// The first item that AnsiCompareText finds equal, item by item.
int IndexByScan(TStrings* items, const String& text) {
  for (int i = 0; i < items->Count(); ++i)
    if (AnsiCompareText(items->Strings(i), text) == 0) return i;
  return -1;
}

TEST(CollationTest, IndexOfFollowsEveryChangeOfTheItems) {
  EnvScope env("cs_CZ");
  TListBox list(nullptr);
  TStrings* items = list.Items();
  // The edits run in this order on one list, each starting from what the one before left, so
  // moving or dropping a step changes the items that later steps work on.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"added", [&] {
         for (const char* s : {"beta", "Alpha", "ch", "", "gamma", "\xad"}) items->Add(s);
         // The length is given because the text starts with a zero byte; built from the pointer
         // alone the String would come out empty.
         items->Add(String("\0beta", 5));  // the same first byte as the empty text
       }},
      {"IndexOf between two adds", [&] { items->IndexOf("x"); items->Add("ALPHA"); items->Add("Ch"); }},
      {"inserted at the top", [&] { items->Insert(0, "GAMMA"); }},
      {"replaced", [&] { items->Put(1, ""); items->Put(2, "CH"); }},
      {"exchanged", [&] { items->Exchange(0, items->Count() - 1); }},
      {"moved", [&] { items->Move(1, 4); }},
      {"deleted", [&] { items->Delete(0); items->Delete(2); }},
      {"sorted", [&] { list.SetSorted(true); }},
      {"added sorted", [&] { items->Add("Beta"); items->Add("a"); }},
      {"cleared and added", [&] { list.SetSorted(false); items->Clear(); items->Add("gamma"); }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    items->IndexOf("alpha");  // the index exists before the change
    edit();
    // "c" and "zeta" are never added, so they catch a false hit after a change. "" must give the
    // first item that collates as empty, be it the empty text or the soft hyphen.
    for (const char* text : {"alpha", "beta", "gamma", "ch", "c", "", "zeta"})
      EXPECT_EQ(items->IndexOf(text), IndexByScan(items, text)) << "'" << text << "'";
  }
}

TEST(CollationTest, AScopeComparesByTheSettingItBeganWith) {
  EnvScope env("sv_SE");
  {
    const TCollationScope scope;
    EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);  // Swedish: ä after z
    setenv("LC_ALL", "de_DE", 1);
    EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);  // still Swedish inside the scope
    {
      // This scope begins when LC_ALL already names German, and Swedish order still holds: a
      // nested scope keeps the setting of the outer one.
      const TCollationScope inner;
      EXPECT_GT(AnsiCompareStr("\xe4", "z"), 0);
    }
    EXPECT_GT(AnsiCompareText("\xc4", "z"), 0);  // the other strength too
  }
  EXPECT_LT(AnsiCompareStr("\xe4", "z"), 0);  // German once the scope ended
  EXPECT_LT(AnsiCompareText("\xc4", "z"), 0);
}

}  // namespace
