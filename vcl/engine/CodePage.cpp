#include "vcl/engine/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "vcl/engine/Environment.h"

namespace vcl::codepage {

namespace {

// Every number in kLanguages, and kDefault, must also be listed here: Active constructs a page
// from whatever ForLocale returns, and the constructor throws for a number that is missing.
constexpr int kSupported[] = {1250, 1251, 1252, 1253, 1254, 1257};

// Languages by the code page their users had, as the platform's system code page gave it.
struct LanguageCodePage {
  const char* Language;
  int Number;
};
// Serbian stands here with its Cyrillic page; ForLocale handles the Latin variant before it
// searches this table.
constexpr LanguageCodePage kLanguages[] = {
    {"cs", 1250}, {"sk", 1250}, {"pl", 1250}, {"hu", 1250}, {"sl", 1250},
    {"hr", 1250}, {"ro", 1250}, {"sq", 1250}, {"bs", 1250}, {"ru", 1251},
    {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
    {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"el", 1253},
    {"tr", 1254}, {"az", 1254}, {"et", 1257}, {"lv", 1257}, {"lt", 1257},
};

// An ICU converter that is closed with its owner.
struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(int number) {
  UErrorCode status = U_ZERO_ERROR;
  const std::string name = "windows-" + std::to_string(number);
  Converter c(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status) || !c) throw std::runtime_error("ICU has no converter for " + name);
  // With the stop callbacks a byte or character without a mapping fails the call. ICU's default
  // callbacks would put in a substitute, and the tables would record that as a real mapping.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return c;
}

// The character ICU gives byte b, or -1 when the code page leaves it undefined.
int32_t DecodeByIcu(UConverter* c, uint8_t b) {
  UErrorCode status = U_ZERO_ERROR;
  const char in = static_cast<char>(b);
  UChar out[4];
  ucnv_resetToUnicode(c);
  const int32_t n = ucnv_toUChars(c, out, 4, &in, 1, &status);
  // A result of more than one UTF-16 unit is refused too, since the caller stores a single unit
  // per byte.
  if (U_FAILURE(status) || n != 1) return -1;
  return out[0];
}

// The byte ICU gives c with its fallbacks on, or -1.
int EncodeByIcu(UConverter* c, char32_t ch) {
  UChar in[2];
  int32_t len = 0;
  UBool error = false;
  // Writes one unit, or a surrogate pair for a character above U+FFFF; the error flag is raised
  // beyond U+10FFFF.
  U16_APPEND(in, len, 2, static_cast<UChar32>(ch), error);
  if (error) return -1;
  UErrorCode status = U_ZERO_ERROR;
  char out[4];
  ucnv_resetFromUnicode(c);
  const int32_t n = ucnv_fromUChars(c, out, 4, in, len, &status);
  if (U_FAILURE(status) || n != 1) return -1;
  // The cast keeps high bytes positive: 0xFF read as a signed char would be -1 and look like a
  // failure.
  return static_cast<unsigned char>(out[0]);
}

std::string Trimmed(std::string s) {
  const size_t cut = s.find_first_of(".@");
  if (cut != std::string::npos) s.resize(cut);
  return s;
}

}  // namespace

bool IsSupported(int number) noexcept {
  return std::find(std::begin(kSupported), std::end(kSupported), number) != std::end(kSupported);
}

int ForLocale(std::string_view locale) {
  // "pl_PL.UTF-8" is cut to "pl_PL", then to "pl", which the table gives as 1250. A name such as
  // "C" matches no entry and ends at kDefault.
  const std::string full(locale);
  const std::string name = Trimmed(full);
  const std::string language = name.substr(0, name.find_first_of("_-"));
  // Trimmed has already cut the modifier off name, so the script has to be looked for in the full
  // string.
  if (language == "sr" && full.find("@latin") != std::string::npos) return 1250;
  for (const LanguageCodePage& l : kLanguages)
    if (language == l.Language) return l.Number;
  return kDefault;
}

std::string CharacterLocale() {
  for (const char* n : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(n);
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (v != nullptr && *v != 0) return v;
  }
  return {};
}

int FromEnvironment() {
  const int fromLocale = ForLocale(CharacterLocale());
  if (const char* v = std::getenv("OMBRIX_CODEPAGE"); v != nullptr && *v != 0) {
    std::string_view s = v;
    if (s.size() > 2 && (s.substr(0, 2) == "cp" || s.substr(0, 2) == "CP")) s.remove_prefix(2);
    const std::optional<int64_t> number = env::ParseNumber(s, 1, 99999);
    if (number && IsSupported(static_cast<int>(*number))) return static_cast<int>(*number);
    env::Report(std::string("OMBRIX_CODEPAGE=") + v +
                " names no supported code page (1250, 1251, 1252, 1253, 1254 or 1257); the "
                "locale's code page " + std::to_string(fromLocale) + " is used");
  }
  return fromLocale;
}

// --- CodePage -----------------------------------------------------------------------------------

CodePage::CodePage(int number) : FNumber(number) {
  if (!IsSupported(number))
    throw std::invalid_argument("code page " + std::to_string(number) + " is not supported");
  Converter c = OpenConverter(number);
  for (int b = 0; b < 256; ++b) {
    const int32_t u = DecodeByIcu(c.get(), static_cast<uint8_t>(b));
    FDecode[b] = u >= 0 ? static_cast<char32_t>(u) : static_cast<char32_t>(b);
    FEncode.emplace(FDecode[b], static_cast<uint8_t>(b));
  }
  // ICU's one-way mappings: every character it can convert, less the exact ones.
  UErrorCode status = U_ZERO_ERROR;
  USet* set = uset_openEmpty();
  ucnv_setFallback(c.get(), true);
  ucnv_getUnicodeSet(c.get(), set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
  for (int32_t i = 0, n = uset_getItemCount(set); U_SUCCESS(status) && i < n; ++i) {
    UChar32 start = 0, end = 0;
    if (uset_getItem(set, i, &start, &end, nullptr, 0, &status) != 0) continue;
    for (UChar32 ch = start; ch <= end; ++ch) {
      if (FEncode.count(static_cast<char32_t>(ch)) != 0) continue;
      const int b = EncodeByIcu(c.get(), static_cast<char32_t>(ch));
      if (b >= 0) FFallback.emplace(static_cast<char32_t>(ch), static_cast<uint8_t>(b));
    }
  }
  uset_close(set);
}

int CodePage::ToByte(char32_t c) const noexcept {
  if (c < 0x80) return static_cast<int>(c);
  auto it = FEncode.find(c);
  return it == FEncode.end() ? -1 : it->second;
}

int CodePage::BestFitByte(char32_t c) const noexcept {
  const int b = ToByte(c);
  if (b >= 0) return b;
  auto it = FFallback.find(c);
  return it == FFallback.end() ? -1 : it->second;
}

std::u16string CodePage::ToUtf16(std::string_view bytes) const {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const char32_t c = ToUnicode(static_cast<uint8_t>(b));
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {  // no supported code page has one, but keep the form right
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  return out;
}

std::string CodePage::ToUtf8(std::string_view bytes) const {
  std::string out;
  // Room for a quarter of the bytes to need a second UTF-8 byte; the string grows by itself when
  // more do.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char b : bytes) AppendUtf8(out, ToUnicode(static_cast<uint8_t>(b)));
  return out;
}

namespace {
// Encodes the code points next() gives (negative: a malformed sequence) until it says done.
template <class Next>
std::string Encode(const CodePage& cp, std::size_t size, Next next, std::size_t* replaced) {
  std::string out;
  // Enough for the whole result: each step writes one byte and consumes at least one input unit.
  out.reserve(size);
  std::size_t lost = 0;
  for (int32_t c = 0; next(c);) {
    // The sign is tested before the cast, which would turn -1 into a huge character number.
    const int b = c < 0 ? -1 : cp.BestFitByte(static_cast<char32_t>(c));
    out += b >= 0 ? static_cast<char>(b) : '?';
    lost += b < 0;
  }
  if (replaced) *replaced = lost;
  return out;
}
}  // namespace

std::string CodePage::FromUtf16(std::u16string_view text, std::size_t* replaced) const {
  std::size_t i = 0;
  auto next = [&](int32_t& c) {
    if (i >= text.size()) return false;
    UChar32 u = 0;
    U16_NEXT(text.data(), i, text.size(), u);
    // U16_NEXT has already joined proper pairs into one code point, so a surrogate left here is
    // unpaired.
    c = U_IS_SURROGATE(u) ? -1 : u;
    return true;
  };
  return Encode(*this, text.size(), next, replaced);
}

std::string CodePage::FromUtf8(std::string_view utf8, std::size_t* replaced) const {
  std::size_t pos = 0;
  auto next = [&](int32_t& c) {
    if (pos >= utf8.size()) return false;
    c = NextUtf8(utf8, pos);
    return true;
  };
  return Encode(*this, utf8.size(), next, replaced);
}

// --- The active code page -----------------------------------------------------------------------

namespace {

std::mutex& PagesMutex() {
  static std::mutex m;
  return m;
}

// Built once per number and kept for the life of the process, so that a reference
// returned by Active() stays valid after SetActive.
const CodePage& PageOf(int number) {
  static std::map<int, std::unique_ptr<const CodePage>> pages;
  std::lock_guard<std::mutex> lock(PagesMutex());
  auto& slot = pages[number];
  // If the constructor throws, the slot stays null and the next call for that number tries again.
  // The mutex is held while building, so two threads cannot build the same page twice.
  if (!slot) slot = std::make_unique<const CodePage>(number);
  return *slot;
}

std::atomic<const CodePage*> gActive{nullptr};
// Starts at 1 so that a cache whose stamp starts at 0, as in CachedFont, finds itself out of date
// at its first use.
std::atomic<uint32_t> gGeneration{1};

}  // namespace

const CodePage& Active() {
  if (const CodePage* p = gActive.load(std::memory_order_acquire)) return *p;
  const CodePage* p = &PageOf(FromEnvironment());
  const CodePage* expected = nullptr;
  // If another thread or SetActive has stored a page meanwhile, the exchange fails and that page
  // stands; the reload below returns whichever won.
  gActive.compare_exchange_strong(expected, p, std::memory_order_acq_rel);
  return *gActive.load(std::memory_order_acquire);
}

void SetActive(int number) {
  // Raises before anything is stored, so an unsupported number leaves the active page and the
  // counter as they were.
  const CodePage& p = PageOf(number);
  gActive.store(&p, std::memory_order_release);
  // Bumped after the pointer is stored: a reader that sees the new number also sees the new page.
  // The other way round, it could file the old page's data under the new number.
  gGeneration.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t Generation() noexcept {
  return gGeneration.load(std::memory_order_acquire);
}

// --- UTF-8 --------------------------------------------------------------------------------------

bool IsValidUtf8(std::string_view text) noexcept {
  // NextUtf8 moves pos forward at each call, so the loop ends; empty text is valid.
  for (std::size_t pos = 0; pos < text.size();)
    if (NextUtf8(text, pos) < 0) return false;
  return true;
}

int32_t NextUtf8(std::string_view text, std::size_t& pos) noexcept {
  // ICU's macros index with int32_t, so the text must be shorter than 2 GiB. pos must be below
  // text.size(), because the macro reads a byte before it checks the end.
  int32_t i = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  pos = static_cast<std::size_t>(i);
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  uint8_t buf[U8_MAX_LENGTH];
  int32_t len = 0;
  UBool error = false;
  U8_APPEND(buf, len, U8_MAX_LENGTH, static_cast<UChar32>(c), error);
  // Raised for a surrogate or a value above U+10FFFF; U+FFFD is written in its place, as three
  // bytes.
  if (error) {
    len = 0;
    U8_APPEND_UNSAFE(buf, len, 0xFFFD);
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    UChar32 c = 0;
    U16_NEXT(text.data(), i, text.size(), c);
    AppendUtf8(out, U_IS_SURROGATE(c) ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

}  // namespace vcl::codepage
