#include "vcl/core/Collation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "vcl/core/SysUtils.h"

namespace vcl {

namespace {

// The environment variables that make up the locale setting: the collation's locale, and
// the code page that says which characters the bytes are.
constexpr const char* kSettingNames[] = {"LC_ALL", "LC_COLLATE", "LANG", "LC_CTYPE",
                                         "OMBRIX_CODEPAGE"};
constexpr size_t kSettings = sizeof kSettingNames / sizeof kSettingNames[0];

// The ICU locale of the collation: LC_ALL, else LC_COLLATE, else LANG, without the codeset
// and modifier; "" (the root order) for none, "C" and "POSIX".
std::string CollationLocale(const char* const values[kSettings]) {
  for (size_t i = 0; i < 3; ++i) {
    const char* v = values[i];
    if (v == nullptr || *v == 0) continue;
    std::string s = v;
    const size_t cut = s.find_first_of(".@");
    if (cut != std::string::npos) s.resize(cut);
    if (s.empty() || s == "C" || s == "POSIX") return {};
    return s;
  }
  return {};
}

// Per thread (ICU collators are not shared between threads): the setting last read, the
// collations it selected, every collation opened so far, and how deep the scopes are.
class TCollations {
 public:
  const TCollation& Current(bool ignoreCase) {
    const int k = ignoreCase ? 1 : 0;
    // Inside a scope the setting read when it began holds.
    if (FDepth == 0) Read();
    if (FSelected[k] == nullptr) FSelected[k] = &Open(ignoreCase);
    return *FSelected[k];
  }
  void Enter() {
    if (FDepth++ == 0) Read();
  }
  void Leave() { --FDepth; }

 private:
  // Reads the setting; a changed one selects other collations.
  void Read() {
    if (!SettingUnchanged()) FSelected[0] = FSelected[1] = nullptr;
  }
  // Reads the setting; true when it is the one read last time.
  bool SettingUnchanged() {
    bool same = FRead;
    for (size_t i = 0; i < kSettings; ++i) {
      const char* v = std::getenv(kSettingNames[i]);
      const bool set = v != nullptr;
      if (same && set == FSet[i] && (!set || FValues[i] == v)) continue;
      same = false;
      FSet[i] = set;
      FValues[i] = set ? v : "";
    }
    FRead = true;
    return same;
  }
  const TCollation& Open(bool ignoreCase) {
    const char* values[kSettings];
    for (size_t i = 0; i < kSettings; ++i) values[i] = FSet[i] ? FValues[i].c_str() : nullptr;
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<char>(b);
    auto key = std::make_tuple(CollationLocale(values), AnsiToUtf16(all), ignoreCase);
    std::unique_ptr<TCollation>& entry = FOpened[key];
    if (!entry) entry = std::make_unique<TCollation>(std::get<0>(key), ignoreCase);
    return *entry;
  }

  bool FRead = false;
  bool FSet[kSettings] = {};
  std::string FValues[kSettings];
  const TCollation* FSelected[2] = {};
  int FDepth = 0;
  std::map<std::tuple<std::string, std::u16string, bool>, std::unique_ptr<TCollation>> FOpened;
};

TCollations& Collations() {
  thread_local TCollations collations;
  return collations;
}

// The bytes as UTF-16 in buffer when they fit, else in spill.
const UChar* Widen(std::string_view s, const char16_t* table, char16_t* buffer, size_t capacity,
                   std::u16string& spill) {
  char16_t* out = buffer;
  if (s.size() > capacity) {
    spill.resize(s.size());
    out = spill.data();
  }
  for (size_t i = 0; i < s.size(); ++i) out[i] = table[static_cast<unsigned char>(s[i])];
  return reinterpret_cast<const UChar*>(out);
}

}  // namespace

// --- TCollation ---------------------------------------------------------------------------------

const TCollation& TCollation::Current(bool ignoreCase) {
  return Collations().Current(ignoreCase);
}

TCollation::TCollation(const std::string& locale, bool ignoreCase) : FIgnoreCase(ignoreCase) {
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[static_cast<size_t>(b)] = static_cast<char>(b);
  const std::u16string wide = AnsiToUtf16(all);
  for (size_t b = 0; b < 256; ++b) FWide[b] = b < wide.size() ? wide[b] : u'?';
  UErrorCode status = U_ZERO_ERROR;
  FCollator = ucol_open(locale.c_str(), &status);
  if (U_FAILURE(status) || FCollator == nullptr) {
    if (FCollator != nullptr) ucol_close(FCollator);
    status = U_ZERO_ERROR;
    FCollator = ucol_open("", &status);
    if (U_FAILURE(status)) FCollator = nullptr;
  }
  if (FCollator != nullptr) ucol_setStrength(FCollator, ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY);
}

TCollation::~TCollation() {
  if (FCollator != nullptr) ucol_close(FCollator);
}

int TCollation::Fallback(std::string_view a, std::string_view b) const {
  // No ICU data: code order.
  const String sa(a), sb(b);
  const int r = FIgnoreCase ? CompareText(sa, sb) : CompareStr(sa, sb);
  return (r > 0) - (r < 0);
}

int TCollation::Compare(std::string_view a, std::string_view b) const {
  if (FCollator == nullptr) return Fallback(a, b);
  if (a == b) return 0;
  constexpr size_t kBuffer = 128;
  char16_t bufferA[kBuffer], bufferB[kBuffer];
  std::u16string spillA, spillB;
  const UChar* wa = Widen(a, FWide, bufferA, kBuffer, spillA);
  const UChar* wb = Widen(b, FWide, bufferB, kBuffer, spillB);
  const UCollationResult r = ucol_strcoll(FCollator, wa, static_cast<int32_t>(a.size()), wb,
                                          static_cast<int32_t>(b.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string TCollation::SortKey(std::string_view s) const {
  if (FCollator == nullptr) return {};
  constexpr size_t kBuffer = 128;
  char16_t buffer[kBuffer];
  std::u16string spill;
  const UChar* wide = Widen(s, FWide, buffer, kBuffer, spill);
  std::string key(64, '\0');
  for (;;) {
    const int32_t n = ucol_getSortKey(FCollator, wide, static_cast<int32_t>(s.size()),
                                      reinterpret_cast<uint8_t*>(key.data()),
                                      static_cast<int32_t>(key.size()));
    if (n <= static_cast<int32_t>(key.size())) {
      key.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);  // without the terminating zero
      return key;
    }
    key.resize(static_cast<size_t>(n));
  }
}

namespace {

// The pairs of bytes whose characters begin a contraction of the collator (such as "ch" in
// Czech): a string that begins with such a pair may begin with another weight than its
// first character's own. False when the contractions cannot be read, or a character of the
// code page combines with the one before it (a contraction could then reach past it).
bool ContractionPairs(const UCollator* collator, const char16_t* wide, bool starts[256],
                      bool* pairs) {
  for (int b = 0; b < 256; ++b)
    if (u_getCombiningClass(wide[b]) != 0) return false;
  UErrorCode status = U_ZERO_ERROR;
  USet* contractions = uset_openEmpty();
  ucol_getContractionsAndExpansions(collator, contractions, nullptr, true, &status);
  bool ok = U_SUCCESS(status);
  const int32_t n = ok ? uset_getItemCount(contractions) : 0;
  for (int32_t i = 0; ok && i < n; ++i) {
    UChar32 start = 0, end = 0;
    UChar text[64];
    status = U_ZERO_ERROR;
    const int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &status);
    if (U_FAILURE(status)) {
      ok = false;
      break;
    }
    if (length < 2) continue;  // single code points begin nothing
    for (int b = 0; b < 256; ++b) {
      if (wide[b] != text[0]) continue;
      starts[b] = true;
      for (int c = 0; c < 256; ++c)
        if (wide[c] == text[1]) pairs[b * 256 + c] = true;
    }
  }
  uset_close(contractions);
  return ok;
}

// The first non-zero primary weight (its high 16 bits, as the element iterator gives it) of
// the UTF-16 text; 0 when it has none; -1 when the iterator fails.
int64_t FirstPrimary(const UCollator* collator, const UChar* text, int32_t length) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* elements = ucol_openElements(collator, text, length, &status);
  if (U_FAILURE(status)) return -1;
  int64_t primary = 0;
  for (;;) {
    const int32_t element = ucol_next(elements, &status);
    if (U_FAILURE(status)) {
      primary = -1;
      break;
    }
    if (element == UCOL_NULLORDER) break;
    const int32_t p = ucol_primaryOrder(element);
    if (p != 0) {
      primary = p;
      break;
    }
  }
  ucol_closeElements(elements);
  return primary;
}

}  // namespace

const uint32_t* TCollation::FirstPrimaries() const {
  if (FFirst) return FFirst.get();
  FFirst = std::make_unique<uint32_t[]>(256);
  for (int b = 0; b < 256; ++b) FFirst[static_cast<size_t>(b)] = kAsk;
  if (FCollator == nullptr) return FFirst.get();
  // Attributes under which a character's own weights do not begin the string's: variable
  // characters shifted out of the primary level, and digits weighed as whole numbers.
  UErrorCode status = U_ZERO_ERROR;
  const bool shifted = ucol_getAttribute(FCollator, UCOL_ALTERNATE_HANDLING, &status) == UCOL_SHIFTED;
  const bool numeric = ucol_getAttribute(FCollator, UCOL_NUMERIC_COLLATION, &status) == UCOL_ON;
  FPairs = std::make_unique<bool[]>(256 * 256);
  if (U_FAILURE(status) || shifted || numeric ||
      !ContractionPairs(FCollator, FWide, FStarts, FPairs.get()))
    return FFirst.get();
  for (int b = 0; b < 256; ++b) {
    const UChar c = static_cast<UChar>(FWide[b]);
    const int64_t primary = FirstPrimary(FCollator, &c, 1);
    // A character without a primary weight of its own (ignorable, or only a secondary one)
    // leaves the string's first weight to the characters after it.
    if (primary > 0) FFirst[static_cast<size_t>(b)] = static_cast<uint32_t>(primary);
  }
  return FFirst.get();
}

uint32_t TCollation::FirstPrimaryOf(std::string_view text) const {
  if (FCollator == nullptr) return kAsk;
  std::u16string wide(text.size(), u'\0');
  for (size_t i = 0; i < text.size(); ++i) wide[i] = FWide[static_cast<unsigned char>(text[i])];
  const int64_t primary = FirstPrimary(FCollator, reinterpret_cast<const UChar*>(wide.data()),
                                       static_cast<int32_t>(wide.size()));
  return primary < 0 ? kAsk : static_cast<uint32_t>(primary);
}

TCollation::TEqualTo::TEqualTo(const TCollation& collation, std::string_view text)
    : FCollation(collation),
      FText(text),
      FFirst(collation.FirstPrimaries()),
      FStarts(collation.FStarts) {
  FTextFirst = collation.FirstPrimaryOf(text);
  for (int b = 0; b < 256; ++b)
    FCandidate[b] = FTextFirst == kAsk || FStarts[b] || FFirst[b] == kAsk || FFirst[b] == FTextFirst;
}

bool TCollation::TEqualTo::Ask(std::string_view s) const {
  if (!s.empty() && FTextFirst != kAsk) {
    const auto b = static_cast<unsigned char>(s[0]);
    uint32_t first = FFirst[b];
    // A contraction may begin with the first two characters (such as "ch" in Czech).
    if (FStarts[b] && s.size() > 1 &&
        FCollation.FPairs[b * 256u + static_cast<unsigned char>(s[1])])
      first = kAsk;
    if (first != kAsk && first != FTextFirst) return false;
  }
  return FCollation.Compare(s, FText) == 0;
}

// --- TCollationScope ----------------------------------------------------------------------------

TCollationScope::TCollationScope() {
  Collations().Enter();
}

TCollationScope::~TCollationScope() {
  Collations().Leave();
}

}  // namespace vcl
