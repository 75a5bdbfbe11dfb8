// The .mo reader and the plural rules, on files built here: what msgfmt writes, in both byte
// orders, and files that are cut short or point past their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l10n/L10nFixture.h"
#include "vcl/engine/MessageCatalog.h"

namespace {

using namespace vcl::catalog;
using l10ntest::Header;
using l10ntest::Joined;
using l10ntest::MoBytes;

const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"",
     Header(
         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);")},
    {"&Yes", "&Tak"},
    {"dialog\x04"
     "Close",
     "Zamknij"},
    {Joined({"Pasted %d component", "Pasted %d components"}),
     Joined({"Wklejono %d komponent", "Wklejono %d komponenty", "Wklejono %d komponentów"})},
};

TEST(MessageCatalog, ReadsMessagesContextsPluralsAndTheHeaderInBothByteOrders) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const MoFile mo = ParseMo(MoBytes(kEntries, bigEndian));
    EXPECT_EQ(mo.Messages.size(), 3u);
    EXPECT_EQ(mo.Messages.at("&Yes"), "&Tak");
    EXPECT_EQ(mo.Messages.at("dialog\x04"
                             "Close"),
              "Zamknij");
    const auto forms = SplitForms(mo.Messages.at("Pasted %d component"));
    EXPECT_EQ(forms,
              (std::vector<std::string_view>{"Wklejono %d komponent", "Wklejono %d komponenty",
                                             "Wklejono %d komponentów"}));
    EXPECT_EQ(mo.Plurals.size(), 1u);
    EXPECT_EQ(mo.Plurals.at("Pasted %d component"), "Pasted %d components");
    EXPECT_EQ(HeaderCharset(mo.Header), "UTF-8");
    EXPECT_EQ(HeaderField(mo.Header, "Plural-Forms").substr(0, 11), "nplurals=3;");
    EXPECT_EQ(HeaderField(mo.Header, "Language"), "");
  }
}

TEST(MessageCatalog, RefusesFilesThatDoNotHoldTogether) {
  const std::string good = MoBytes(kEntries);
  auto patched = [&](size_t at, uint32_t value) {
    std::string s = good;
    for (int i = 0; i < 4; ++i)
      s[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    return s;
  };
  const uint32_t n = static_cast<uint32_t>(kEntries.size());
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, 27)},
      {"bad magic number", patched(0, 0x12345678)},
      {"unknown major revision", patched(4, 0x20000)},
      {"original table past the end", patched(12, static_cast<uint32_t>(good.size()))},
      {"more strings than the tables hold", patched(8, 0x10000000)},
      {"a string longer than the file", patched(28, static_cast<uint32_t>(good.size()))},
      {"a string that starts past the end", patched(28 + 4, static_cast<uint32_t>(good.size()))},
      {"a string whose length wraps", patched(28 + 8, 0xfffffff0)},
      {"a translation without its NUL", good.substr(0, good.size() - 1)},
      {"cut in the middle of the strings", good.substr(0, 28 + 16 * n + 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ParseMo(c.bytes), CatalogError);
  }
  // Revision 1 adds tables of its own after the plain ones: the plain ones are read.
  EXPECT_EQ(ParseMo(patched(4, 0x10000)).Messages.size(), 3u);
}

// The rules of the shipped languages and some of gettext's table, for n = 0 ... 200.
TEST(PluralRule, PicksTheFormAsGettextDoes) {
  const struct {
    const char* rule;
    unsigned long (*expected)(unsigned long n);
  } cases[] = {
      {"nplurals=1; plural=0;", [](unsigned long) { return 0UL; }},
      {"nplurals=2; plural=(n != 1);", [](unsigned long n) { return n != 1 ? 1UL : 0UL; }},
      {"nplurals=2; plural=(n > 1);", [](unsigned long n) { return n > 1 ? 1UL : 0UL; }},
      {"nplurals=2; plural=n != 1;", [](unsigned long n) { return n != 1 ? 1UL : 0UL; }},
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
       [](unsigned long n) {
         return n == 1                                                            ? 0UL
                : (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) ? 1UL
                                                                                  : 2UL;
       }},
      {"nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;",
       [](unsigned long n) { return n == 1               ? 0UL
                                    : (n >= 2 && n <= 4) ? 1UL
                                                         : 2UL; }},
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
       "n%100>=20) ? 1 : 2);",
       [](unsigned long n) {
         return n % 10 == 1 && n % 100 != 11                                    ? 0UL
                : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1UL
                                                                                : 2UL;
       }},
      // Slovenian: four forms, n%100 compared four ways.
      {"nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);",
       [](unsigned long n) {
         return n % 100 == 1 ? 0UL : n % 100 == 2 ? 1UL : n % 100 == 3 || n % 100 == 4 ? 2UL : 3UL;
       }},
      // Arabic's six forms nest five choices.
      {"nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 "
       "? 4 : 5);",
       [](unsigned long n) {
         return n == 0                          ? 0UL
                : n == 1                        ? 1UL
                : n == 2                        ? 2UL
                : n % 100 >= 3 && n % 100 <= 10 ? 3UL
                : n % 100 >= 11                 ? 4UL
                                                : 5UL;
       }},
      {"nplurals=2; plural=!(n==1);", [](unsigned long n) { return n == 1 ? 0UL : 1UL; }},
      {"nplurals=2; plural=(n*2-1)/3 > 5 || n+1 < 2;",
       [](unsigned long n) { return (n * 2 - 1) / 3 > 5 || n + 1 < 2 ? 1UL : 0UL; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto rule = PluralRule::Parse(c.rule);
    ASSERT_TRUE(rule.has_value());
    for (unsigned long n = 0; n <= 200; ++n)
      EXPECT_EQ(rule->Index(n), c.expected(n)) << "n = " << n;
  }
}

TEST(PluralRule, RefusesWhatIsNoRuleAndFormsItDoesNotHave) {
  for (const char* bad :
       {"", "plural=(n != 1);", "nplurals=2;", "nplurals=0; plural=0;",
        "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n !=;", "nplurals=2; plural=x;",
        "nplurals=2; plural=n ? 1;", "nplurals=2; plural=1 2;",
        "nplurals=2; plural=99999999999999999999999;"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(PluralRule::Parse(bad).has_value());
  }
  // Nesting and chains far beyond any language's rule are refused, not evaluated.
  EXPECT_FALSE(PluralRule::Parse("nplurals=2; plural=" + std::string(5000, '(') + "n" +
                                 std::string(5000, ')') + ";"));
  EXPECT_FALSE(PluralRule::Parse("nplurals=2; plural=" + std::string(5000, '!') + "n;"));
  std::string chain = "n";
  for (int i = 0; i < 5000; ++i) chain += "+n";
  EXPECT_FALSE(PluralRule::Parse("nplurals=2; plural=" + chain + ";"));

  // A rule that divides by zero, or names a form past nplurals, gives no form.
  const auto byZero = PluralRule::Parse("nplurals=2; plural=n/(n-1);");
  ASSERT_TRUE(byZero);
  EXPECT_EQ(byZero->Index(1), std::nullopt);
  EXPECT_EQ(byZero->Index(3), 1UL);
  const auto tooMany = PluralRule::Parse("nplurals=2; plural=n;");
  ASSERT_TRUE(tooMany);
  EXPECT_EQ(tooMany->Index(1), 1UL);
  EXPECT_EQ(tooMany->Index(2), std::nullopt);
}

}  // namespace
