/*
 * Implements byte-string utilities: trimming, case mapping, comparison, encoding conversion,
 * number parsing and printing, quoting, replacing and printf-like formatting. The Ansi functions
 * depend on the active code page; case mapping goes through 256-entry tables that are rebuilt when
 * the code page's generation number changes, while conversions ask the code page directly. Number
 * parsing comes in layers: a Try function reports failure by its result, and the Def and throwing
 * forms are built on it. FormatV parses a format string and hands each conversion to FormatOne,
 * which uses the same digit routines as FloatToStr and IntToHex, then pads the result.
 */
#include "vcl/core/SysUtils.h"

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include "vcl/core/Collation.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "vcl/engine/CodePage.h"

namespace vcl {

// --- Exceptions ---------------------------------------------------------------------------------

Exception::~Exception() = default;

namespace {
String LocatedMessage(const String& reason, int line, const String& fileName) {
  if (line <= 0) return reason;
  String where =
      fileName.empty() ? "line " + std::to_string(line) : fileName + ":" + std::to_string(line);
  return where + ": " + reason;
}
}  // namespace

// The base class is initialised before the members, so LocatedMessage still sees the full reason
// and fileName; the moves into FReason and FFileName come afterwards. FReason keeps the text
// without the position prefix.
EReadError::EReadError(String reason, int line, String fileName)
    : EFilerError(LocatedMessage(reason, line, fileName)),
      FReason(std::move(reason)),
      FFileName(std::move(fileName)),
      FLine(line) {}

void Abort() {
  throw EAbort("Operation aborted");
}

// --- Trimming and case --------------------------------------------------------------------------

namespace {
// Counts every control character as blank as well as the space. The unsigned cast matters where
// char is signed: bytes from 128 up would otherwise be negative and be trimmed as blanks.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

// The two scans stop when they meet, so a string of blanks only gives b == e and an empty result.
String Trim(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}

String TrimRight(const String& s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

namespace {
// The active code page's case pairs by the locale's rules, one byte for one, built with ICU
// when the code page is chosen and kept (the hot prefix tests read them per byte).
struct CaseTables {
  // The codepage::Generation() value read before the tables were filled; Cases() compares it with
  // the current one to decide whether they are stale.
  uint32_t Generation = 0;
  std::array<unsigned char, 256> Upper{};
  std::array<unsigned char, 256> Lower{};
};

// Maps one byte through Unicode and back. A byte whose counterpart does not exist in the code page
// is returned unchanged, so the result is one byte in each case and string lengths never alter.
unsigned char CaseOf(const codepage::CodePage& cp, unsigned char b, const char* locale,
                     bool upper) {
  const char32_t c = cp.ToUnicode(b);
  UChar src[2] = {static_cast<UChar>(c), 0};
  UChar dst[4];
  UErrorCode status = U_ZERO_ERROR;
  // The locale's full mapping (Turkish i -> İ) when it gives one character the code page has,
  // else the simple one (Greek ή -> Ή, where the Greek rules drop the accent).
  const int32_t n = upper ? u_strToUpper(dst, 4, src, 1, locale, &status)
                          : u_strToLower(dst, 4, src, 1, locale, &status);
  // A mapping to several characters cannot fit one byte: ß in upper case becomes "SS", so n is 2
  // and the simple mapping below is tried instead.
  int to = (U_SUCCESS(status) && n == 1) ? cp.ToByte(dst[0]) : -1;
  if (to < 0) {
    const UChar32 simple =
        upper ? u_toupper(static_cast<UChar32>(c)) : u_tolower(static_cast<UChar32>(c));
    to = cp.ToByte(static_cast<char32_t>(simple));
  }
  return to >= 0 ? static_cast<unsigned char>(to) : b;
}

// Returns the tables for the current generation, building them on first use or after a change. The
// usual path is one atomic load without the lock. Threads that find the tables stale together may
// each build a set; that costs time only, since the sets are kept and the last one stored becomes
// current.
const CaseTables& Cases() {
  static std::atomic<const CaseTables*> current{nullptr};
  static std::mutex m;
  static std::vector<std::unique_ptr<CaseTables>> built;  // earlier tables stay valid
  // Read before Active(), so that a code page switch in between leaves the new tables tagged with
  // the older number and the next call rebuilds them. Reading it afterwards could mark old
  // mappings as current.
  const uint32_t generation = codepage::Generation();
  const CaseTables* t = current.load(std::memory_order_acquire);
  if (t != nullptr && t->Generation == generation) return *t;
  std::lock_guard<std::mutex> lock(m);
  auto tables = std::make_unique<CaseTables>();
  tables->Generation = generation;
  const codepage::CodePage& cp = codepage::Active();
  std::string locale = codepage::CharacterLocale();
  // ICU wants the bare locale name, so an encoding or modifier is cut off: "tr_TR.UTF-8" becomes
  // "tr_TR". Without either, find_first_of gives npos and the whole name stays.
  locale = locale.substr(0, locale.find_first_of(".@"));
  // An empty name selects ICU's root locale, that is, the language-neutral rules. A null pointer
  // would mean ICU's default locale instead.
  if (locale == "C" || locale == "POSIX") locale.clear();
  for (int b = 0; b < 256; ++b) {
    tables->Upper[b] = CaseOf(cp, static_cast<unsigned char>(b), locale.c_str(), true);
    tables->Lower[b] = CaseOf(cp, static_cast<unsigned char>(b), locale.c_str(), false);
  }
  // The vector owns the tables through pointers, so its growth does not move them and references
  // handed out earlier hold. The release store comes last and pairs with the acquire load above,
  // so a reader that sees the pointer also sees filled arrays.
  built.push_back(std::move(tables));
  current.store(built.back().get(), std::memory_order_release);
  return *built.back();
}
}  // namespace

String UpperCase(const String& s) {
  String r = s;
  for (char& c : r) c = UpCase(c);
  return r;
}

String LowerCase(const String& s) {
  String r = s;
  for (char& c : r) c = ascii::LoCase(c);
  return r;
}

// The table is fetched once, so the whole string is mapped by one code page even if another is
// chosen during the loop. The result has the same length as the input.
String AnsiUpperCase(const String& s) {
  const auto& upper = Cases().Upper;
  String r = s;
  for (char& c : r) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
  return r;
}

String AnsiLowerCase(const String& s) {
  const auto& lower = Cases().Lower;
  String r = s;
  for (char& c : r) c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
  return r;
}

// Compares the upper-case forms byte by byte without copying either string; equal bytes skip the
// lookup. An empty prefix matches any text.
bool AnsiStartsText(std::string_view prefix, std::string_view text) {
  if (prefix.size() > text.size()) return false;
  const auto& upper = Cases().Upper;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(prefix[i]);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (a != b && upper[a] != upper[b]) return false;
  }
  return true;
}

// --- Comparison ---------------------------------------------------------------------------------

int CompareStr(const String& a, const String& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameStr(const String& a, const String& b) {
  return a == b;
}

namespace {

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b) {
  return TCollation::Current(false).Compare(a, b);
}
int AnsiCompareText(std::string_view a, std::string_view b) {
  return TCollation::Current(true).Compare(a, b);
}
// Plain byte equality, with no collation involved, unlike AnsiSameText, which asks the collation
// whether the two compare as equal.
bool AnsiSameStr(const String& a, const String& b) {
  return a == b;
}
bool AnsiSameText(const String& a, const String& b) {
  return AnsiCompareText(a, b) == 0;
}

std::u16string AnsiToUtf16(std::string_view s) {
  return codepage::Active().ToUtf16(s);
}

std::string AnsiToUtf8(std::string_view s) {
  return codepage::Active().ToUtf8(s);
}

String Utf8ToAnsi(std::string_view utf8, size_t* replaced) {
  return codepage::Active().FromUtf8(utf8, replaced);
}

String Utf16ToAnsi(std::u16string_view utf16, size_t* replaced) {
  return codepage::Active().FromUtf16(utf16, replaced);
}

char32_t AnsiCharToUnicode(char c) {
  return codepage::Active().ToUnicode(static_cast<unsigned char>(c));
}

int UnicodeToAnsiChar(char32_t c) {
  return codepage::Active().ToByte(c);
}

bool IsValidUtf8(std::string_view s) {
  return codepage::IsValidUtf8(s);
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
  std::u32string out;
  for (size_t pos = 0; pos < utf8.size();) {
    // The loop has no increment of its own: NextUtf8 moves pos forward. A negative result marks a
    // sequence that gives no character, and it is dropped from the output.
    const int32_t c = codepage::NextUtf8(utf8, pos);
    if (c >= 0) out += static_cast<char32_t>(c);
  }
  return out;
}

std::string SystemFileName(const String& fileName) {
  return AnsiToUtf8(fileName);
}

int ActiveCodePage() {
  return codepage::Active().Number();
}

void SetCodePage(int number) {
  // Checked before SetActive, so an unsupported number throws and leaves the current code page in
  // force.
  if (!codepage::IsSupported(number))
    throw EInvalidArgument(Format("Code page %d is not supported", number));
  codepage::SetActive(number);
}

// --- Numbers ------------------------------------------------------------------------------------

bool TryStrToInt64(const String& s, Int64& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size()) return false;
  uint64_t magnitude = 0;
  // The negative range reaches one further than the positive, so "-9223372036854775808" is
  // accepted but the same digits without the sign are not.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    uint64_t digit = static_cast<uint64_t>(s[i] - '0');
    // Tests for overflow before multiplying. For a positive number with magnitude
    // 922337203685477580, the digit 7 gives a bound of 922337203685477580 and passes; the digit 8
    // gives 922337203685477579 and fails.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // Negating in unsigned arithmetic avoids signed overflow for the lowest value, whose magnitude
  // 2^63 has no positive Int64 counterpart.
  value = negative ? static_cast<Int64>(0 - magnitude) : static_cast<Int64>(magnitude);
  return true;
}

bool TryStrToInt(const String& s, Integer& value) {
  Int64 v;
  if (!TryStrToInt64(s, v)) return false;
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToIntDef(const String& s, Integer Default) {
  Integer v;
  return TryStrToInt(s, v) ? v : Default;
}

Integer StrToInt(const String& s) {
  Integer v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
  return v;
}

Int64 StrToInt64Def(const String& s, Int64 Default) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : Default;
}

Int64 StrToInt64(const String& s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
  return v;
}

String IntToStr(Int64 value) {
  return std::to_string(value);
}

// Negative values print as their 64-bit two's complement, so -1 gives sixteen F's. The digits
// argument is a minimum: 255 with 4 gives "00FF", and longer results are not cut. The do loop runs
// at least once so that zero gives "0".
String IntToHex(Int64 value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  uint64_t v = static_cast<uint64_t>(value);
  String r;
  do {
    r.insert(r.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<size_t>(digits) - r.size(), '0');
  return r;
}

namespace {

// Significant digits and decimal exponent of |value| rounded to `precision` digits:
// value = 0.d1d2d3... * 10^exponent. Trailing zeros removed.
void DecimalDigits(double value, int precision, std::string& digits, int& exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
  // buf: d.ddddde[+-]xx
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  exponent = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") exponent = 0;
}

// The platform's general format: fixed when -4 <= exponent-1 < precision, else scientific
// with a bare exponent ("1E20", "1.5E-5").
String GeneralFloat(double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  std::string digits;
  int exponent;
  DecimalDigits(value, precision, digits, exponent);
  String r = (std::signbit(value) && digits != "0") ? "-" : "";
  // Zero leaves here without a sign, so negative zero, or a zero of any precision, prints as "0".
  if (digits == "0") return "0";
  int e10 = exponent - 1;
  // e10 is the power of ten of the first digit. At precision 15, 1e14 is still written out in
  // full, while 1e15 becomes "1E15".
  if (e10 >= precision || e10 < -5) {
    r += digits[0];
    if (digits.size() > 1) r.append(1, '.').append(digits, 1, String::npos);
    r.append(1, 'E').append(std::to_string(e10));
    return r;
  }
  // Places the point by exponent. 0.05 has digits "5" and exponent -1, giving "0." + "0" + "5";
  // 1200 has "12" and 4, so two zeros are appended; 1234.5 has "12345" and 4, so the digits are
  // split after the fourth.
  if (exponent <= 0) {
    r += "0." + String(static_cast<size_t>(-exponent), '0') + digits;
  } else if (static_cast<size_t>(exponent) >= digits.size()) {
    r += digits + String(static_cast<size_t>(exponent) - digits.size(), '0');
  } else {
    r += digits.substr(0, static_cast<size_t>(exponent)) + "." +
         digits.substr(static_cast<size_t>(exponent));
  }
  return r;
}

}  // namespace

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3"; the text
// need not read back as exactly the same double.
String FloatToStr(double value) {
  return GeneralFloat(value, 15);
}

// Checks the grammar by hand before calling strtod, which would also take "inf", "nan" and
// hexadecimal. Surrounding blanks are allowed here, unlike in TryStrToInt64. "5." and ".5" pass
// because one digit on either side of the point is enough; "." and "1e" fail.
bool TryStrToFloat(const String& s, double& value) {
  String t = Trim(s);
  if (t.empty()) return false;
  // Only plain decimal notation: sign, digits, '.', digits, exponent.
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digitsBefore = 0, digitsAfter = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digitsBefore;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digitsAfter;
  }
  if (digitsBefore + digitsAfter == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod reports both overflow and underflow as ERANGE. Only overflow, which yields infinity, is
  // refused; a number too small to represent is accepted as the tiny or zero result. errno is
  // cleared beforehand because strtod does not reset it on success.
  if (errno == ERANGE && std::isinf(v)) return false;
  value = v;
  return true;
}

double StrToFloat(const String& s) {
  double v;
  if (!TryStrToFloat(s, v))
    throw EConvertError(Format("'%s' is not a valid floating point value", s));
  return v;
}

double StrToFloatDef(const String& s, double Default) {
  double v;
  return TryStrToFloat(s, v) ? v : Default;
}

// --- Identifiers and quoting --------------------------------------------------------------------

bool IsValidIdent(const String& s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Doubles each quote inside the text, so it's becomes 'it''s' with a single quote as the mark. An
// empty string gives just the two quotes.
String AnsiQuotedStr(const String& s, char quote) {
  String r(1, quote);
  for (char c : s) {
    r += c;
    if (c == quote) r += c;
  }
  r += quote;
  return r;
}

String QuotedStr(const String& s) {
  return AnsiQuotedStr(s, '\'');
}

String StringReplace(const String& s, const String& from, const String& to, bool all,
                     bool ignoreCase) {
  // An empty search text would be found at the same position again and again without pos
  // advancing.
  if (from.empty()) return s;
  // Searching is done in the upper-cased copy but the pieces are copied from s, so UpperCase must
  // keep the length for offsets to agree. Text left in place thus keeps its case.
  String hay = ignoreCase ? UpperCase(s) : s;
  String needle = ignoreCase ? UpperCase(from) : from;
  String r;
  size_t pos = 0;
  while (true) {
    size_t hit = hay.find(needle, pos);
    if (hit == String::npos) break;
    r.append(s, pos, hit - pos);
    r += to;
    // Continues after the match in the source, so inserted text is never searched again and
    // replacing "a" with "aa" ends.
    pos = hit + from.size();
    if (!all) break;
  }
  r.append(s, pos, String::npos);
  return r;
}

// --- Format -------------------------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(const String& format) {
  throw EConvertError(Format("Format '%s' invalid or incompatible with argument", format));
}

// Puts a comma wherever a multiple of three integer digits remains: "-1234567.89" gives
// "-1,234,567.89". The sign and fraction are set aside first. "INF" and "NAN" pass unchanged,
// being only three characters long.
String Thousands(const String& fixed) {
  // fixed: [-]digits[.digits]
  size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  size_t dot = fixed.find('.');
  size_t intEnd = dot == String::npos ? fixed.size() : dot;
  String intPart = fixed.substr(start, intEnd - start);
  String grouped;
  int n = static_cast<int>(intPart.size());
  for (int i = 0; i < n; ++i) {
    grouped += intPart[static_cast<size_t>(i)];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) grouped += ',';
  }
  return fixed.substr(0, start) + grouped + fixed.substr(intEnd);
}

String FixedFloat(double v, int precision) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  // The cap also keeps the output within buf: the largest double has 309 integer digits, and sign,
  // point and 18 decimals still fit in 512 bytes.
  if (precision > 18) precision = 18;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  String r = buf;
  // No negative zero: "-0.00" -> "0.00".
  if (r[0] == '-' && r.find_first_not_of("-0.") == String::npos) r.erase(0, 1);
  return r;
}

// The platform's scientific format: d.ddd...E+ddd with `precision` digits in all and an
// exponent of at least three digits.
String ScientificFloat(double v, int precision) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", precision - 1, v);
  String r = buf;
  size_t e = r.find('E');
  String mant = r.substr(0, e);
  String ex = r.substr(e + 1);
  char sign = ex[0];
  String digits = ex.substr(1);
  // printf writes at least two exponent digits, so a zero is added: 1500 at precision 3 goes from
  // "1.50E+03" to "1.50E+003".
  if (digits.size() < 3) digits = String(3 - digits.size(), '0') + digits;
  return mant + "E" + sign + digits;
}

// One conversion (the type letter of a %-specifier) of an argument, before the padding to
// the width.
String FormatOne(const String& format, char type, int precision, const TFormatArg& a) {
  String text;
  auto isInt = a.ArgKind() == TFormatArg::kInt || a.ArgKind() == TFormatArg::kUInt;
  // Integers are not widened: %f, %n, %m, %e and %g accept float arguments only.
  auto asDouble = [&]() -> double {
    if (a.ArgKind() == TFormatArg::kFloat) return a.AsFloat();
    FormatError(format);
  };
  switch (type) {
    case 'd':
    case 'u': {
      if (!isInt) FormatError(format);
      bool negative;
      uint64_t mag;
      if (a.ArgKind() == TFormatArg::kUInt) {
        negative = false;
        mag = a.AsUInt();
      } else if (type == 'u') {
        // Unsigned view of a 32-bit value, as the platform's Cardinal.
        Int64 v = a.AsInt();
        negative = false;
        mag = (v < 0 && v >= std::numeric_limits<int32_t>::min())
                  ? static_cast<uint32_t>(static_cast<int32_t>(v))
                  : static_cast<uint64_t>(v);
      } else {
        Int64 v = a.AsInt();
        negative = v < 0;
        // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest Int64.
        // Precision then pads the digits, not the sign: -5 with %.3d gives "-005".
        mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
      }
      String digits = std::to_string(mag);
      if (precision > 0 && static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      text = (negative ? "-" : "") + digits;
      break;
    }
    case 'x': {
      if (!isInt) FormatError(format);
      Int64 v = a.AsInt();
      // A negative value that fits 32 bits is shown as 32 bits, so -1 gives FFFFFFFF and not
      // sixteen F's; anything lower keeps its 64-bit form.
      uint64_t u =
          (a.ArgKind() == TFormatArg::kInt && v < 0 && v >= std::numeric_limits<int32_t>::min())
              ? static_cast<uint32_t>(static_cast<int32_t>(v))
              : static_cast<uint64_t>(v);
      text = IntToHex(static_cast<Int64>(u), precision > 0 ? precision : 0);
      break;
    }
    case 'f':
      text = FixedFloat(asDouble(), precision < 0 ? 2 : precision);
      break;
    case 'n':
      text = Thousands(FixedFloat(asDouble(), precision < 0 ? 2 : precision));
      break;
    case 'm':
      text = Thousands(FixedFloat(asDouble(), precision < 0 ? 2 : precision));
      break;
    case 'e':
      text = ScientificFloat(asDouble(), precision < 0 ? 15 : precision);
      break;
    case 'g':
      text = GeneralFloat(asDouble(), precision < 0 ? 15 : precision);
      break;
    case 's':
      if (a.ArgKind() == TFormatArg::kString)
        text = a.AsString();
      else if (a.ArgKind() == TFormatArg::kChar)
        text = String(1, static_cast<char>(a.AsInt()));
      else
        FormatError(format);
      // For strings precision is a maximum length in bytes, whereas for integers it is a minimum
      // number of digits.
      if (precision >= 0 && text.size() > static_cast<size_t>(precision))
        text.resize(static_cast<size_t>(precision));
      break;
    case 'c':
      if (a.ArgKind() != TFormatArg::kChar && !isInt) FormatError(format);
      text = String(1, static_cast<char>(a.AsInt()));
      break;
    case 'p':
      if (a.ArgKind() != TFormatArg::kPointer) FormatError(format);
      text = IntToHex(static_cast<Int64>(a.AsUInt()), 2 * static_cast<int>(sizeof(void*)));
      break;
    default:
      FormatError(format);
  }
  return text;
}

}  // namespace

// Expands specifiers of the form %[index:][-][width][.precision]type. Arguments are consumed from
// left to right, a '*' taking one ahead of the value it applies to. Surplus arguments are ignored;
// a missing one raises an error.
String FormatV(const String& format, const std::vector<TFormatArg>& args) {
  String out;
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = format.size();
  auto nextArg = [&]() -> const TFormatArg& {
    if (argIndex >= args.size()) FormatError(format);
    return args[argIndex++];
  };
  // Reads a width, precision or index, either as digits or, for '*', from the next integer
  // argument. Returns false with value 0 if neither is there. The limit on written digits stops
  // the multiplication long before int could overflow.
  auto readNumber = [&](int& value) -> bool {
    if (i < n && format[i] == '*') {
      ++i;
      const TFormatArg& a = nextArg();
      if (a.ArgKind() != TFormatArg::kInt && a.ArgKind() != TFormatArg::kUInt) FormatError(format);
      value = static_cast<int>(a.AsInt());
      return true;
    }
    bool any = false;
    value = 0;
    while (i < n && format[i] >= '0' && format[i] <= '9') {
      value = value * 10 + (format[i++] - '0');
      if (value > 100000) FormatError(format);
      any = true;
    }
    return any;
  };
  while (i < n) {
    char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index ":"]
    {
      // Digits after '%' may be an index or a width, and only the ':' tells which, so the position
      // is restored when none follows. '*' is excluded because reading it would use up an
      // argument, which resetting i would not give back.
      size_t save = i;
      int index = 0;
      bool star = i < n && format[i] == '*';
      if (!star && readNumber(index) && i < n && format[i] == ':') {
        ++i;
        // Later specifiers count on from here: "%1:s %s" prints arguments 1 and 2, counted from
        // zero. The range is checked when nextArg fetches the argument.
        argIndex = static_cast<size_t>(index);
      } else {
        i = save;
      }
    }
    bool leftAlign = false;
    if (i < n && format[i] == '-') {
      leftAlign = true;
      ++i;
    }
    int width = 0, precision = -1;
    bool hasWidth = readNumber(width);
    // A negative width can only come from a '*' argument, since '-' in the format was consumed
    // above; it means left alignment, so -8 pads to 8 on the right.
    if (hasWidth && width < 0) {
      leftAlign = true;
      width = -width;
    }
    if (i < n && format[i] == '.') {
      ++i;
      int p = 0;
      if (!readNumber(p)) p = 0;
      // A point without digits means precision 0, while a negative '*' argument counts as no
      // precision at all.
      precision = p < 0 ? -1 : p;
    }
    if (i >= n) FormatError(format);
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i++])));
    const TFormatArg& a = nextArg();
    String text = FormatOne(format, type, precision, a);
    // Width is a minimum in bytes: longer text is kept whole, and padding uses spaces even for
    // numbers.
    if (static_cast<int>(text.size()) < width) {
      String pad(static_cast<size_t>(width) - text.size(), ' ');
      text = leftAlign ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace vcl
