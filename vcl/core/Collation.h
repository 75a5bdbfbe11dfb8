// The collation of the user's locale, as AnsiCompareStr and AnsiCompareText compare: one
// ICU collator per locale setting and strength, opened once and kept.
//
// The locale setting is the environment's locale and code-page variables. It is read once
// per operation, never per comparison: TCollation::Current reads it (a few variable
// look-ups, no allocation while it stays the same), and while a TCollationScope lives on a
// thread every comparison there uses the collations the scope found, so that a sort or a
// search over many strings reads the setting once and compares all of them by one locale.
// A changed setting selects (or opens) the collator of the new locale at the next operation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct UCollator;

namespace vcl {

class TCollation {
 public:
  // The collation of the current locale setting: case-sensitive, or caseless.
  static const TCollation& Current(bool ignoreCase);

  TCollation(const std::string& locale, bool ignoreCase);
  ~TCollation();
  TCollation(const TCollation&) = delete;
  TCollation& operator=(const TCollation&) = delete;

  // -1, 0 or 1 as a sorts before, equal to or after b. Strings are the code page's bytes.
  int Compare(std::string_view a, std::string_view b) const;
  bool IgnoreCase() const { return FIgnoreCase; }
  // The bytes whose order (as strcmp orders them) is this collation's order of the strings:
  // comparing two keys gives the sign Compare gives. Empty when the collation has no
  // collator (no ICU data); Compare is then the order.
  std::string SortKey(std::string_view s) const;
  bool HasSortKeys() const { return FCollator != nullptr; }

  // A text prepared for many tests of whether a string collates equal to it (what IndexOf
  // asks of every item): Compare(s, text) == 0, answered from the first byte of s alone for
  // most strings. Two strings that collate equal have the same sequence of primary weights,
  // so a string whose first character is a plain letter (no contraction starts with it, and
  // it has a primary weight of its own) cannot equal a text whose first primary weight is
  // another one.
  class TEqualTo {
   public:
    TEqualTo(const TCollation& collation, std::string_view text);
    bool operator()(std::string_view s) const {
      return (s.empty() || FCandidate[static_cast<unsigned char>(s[0])]) && Ask(s);
    }
    // The index of the first string of [first, last) (read through text(element)) that
    // collates equal to the text; -1 when none does.
    template <class It, class Text>
    int IndexIn(It first, It last, Text text) const {
      const bool* candidate = FCandidate;
      for (It i = first; i != last; ++i) {
        const std::string_view s = text(*i);
        if ((s.empty() || candidate[static_cast<unsigned char>(s[0])]) && Ask(s))
          return static_cast<int>(i - first);
      }
      return -1;
    }

   private:
    const TCollation& FCollation;
    std::string_view FText;
    // Whether s, whose first byte may begin a string equal to the text, is equal to it.
    bool Ask(std::string_view s) const;

    const uint32_t* FFirst;
    const bool* FStarts;
    uint32_t FTextFirst = 0;
    bool FCandidate[256];  // first bytes of strings that the first byte alone does not rule out
  };

 private:
  friend class TEqualTo;
  static constexpr uint32_t kAsk = 0xFFFFFFFFu;  // the first byte alone does not tell
  // Per byte: the first primary weight of a string beginning with it, or kAsk.
  const uint32_t* FirstPrimaries() const;
  uint32_t FirstPrimaryOf(std::string_view text) const;
  int Fallback(std::string_view a, std::string_view b) const;

  UCollator* FCollator = nullptr;
  bool FIgnoreCase = false;
  char16_t FWide[256];  // the code page's bytes as UTF-16
  mutable std::unique_ptr<uint32_t[]> FFirst;
  mutable bool FStarts[256] = {};  // bytes that begin a contraction
  mutable std::unique_ptr<bool[]> FPairs;  // [first * 256 + second]: the two begin one
};

// Keeps the collations of the locale setting as it is when the scope begins for all
// comparisons on this thread until the scope ends. Scopes nest; the outermost one counts.
class TCollationScope {
 public:
  TCollationScope();
  ~TCollationScope();
  TCollationScope(const TCollationScope&) = delete;
  TCollationScope& operator=(const TCollationScope&) = delete;
};

}  // namespace vcl
