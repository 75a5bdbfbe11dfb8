#include "vcl/core/SysUtils.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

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
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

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

char UpCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

namespace {
char LoCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Windows-1252 letter case pairs outside ASCII.
unsigned char AnsiUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
    default:
      return c;
  }
}
unsigned char AnsiLower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}
}  // namespace

String UpperCase(const String& s) {
  String r = s;
  for (char& c : r) c = UpCase(c);
  return r;
}

String LowerCase(const String& s) {
  String r = s;
  for (char& c : r) c = LoCase(c);
  return r;
}

String AnsiUpperCase(const String& s) {
  String r = s;
  for (char& c : r) c = static_cast<char>(AnsiUpper(static_cast<unsigned char>(c)));
  return r;
}

String AnsiLowerCase(const String& s) {
  String r = s;
  for (char& c : r) c = static_cast<char>(AnsiLower(static_cast<unsigned char>(c)));
  return r;
}

bool AnsiStartsText(std::string_view prefix, std::string_view text) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(prefix[i]);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (a != b && AnsiUpper(a) != AnsiUpper(b)) return false;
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

int CompareText(const String& a, const String& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(UpCase(a[i])) - static_cast<unsigned char>(UpCase(b[i]));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(const String& a, const String& b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

namespace {

const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiCharToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

// The ICU locale named by the environment, "" for the root order.
std::string CollationLocale() {
  const char* names[] = {"LC_ALL", "LC_COLLATE", "LANG"};
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v == nullptr || *v == 0) continue;
    std::string s = v;
    size_t cut = s.find_first_of(".@");
    if (cut != std::string::npos) s.resize(cut);
    if (s.empty() || s == "C" || s == "POSIX") return {};
    return s;
  }
  return {};
}

// One collator per locale and strength, per thread (collators are not shared across
// threads).
UCollator* Collator(bool ignoreCase) {
  struct Closer {
    void operator()(UCollator* c) const { ucol_close(c); }
  };
  thread_local std::map<std::pair<std::string, bool>, std::unique_ptr<UCollator, Closer>> cache;
  auto key = std::make_pair(CollationLocale(), ignoreCase);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  UCollator* c = ucol_open(key.first.c_str(), &status);
  if (U_FAILURE(status) || c == nullptr) {
    status = U_ZERO_ERROR;
    c = ucol_open("", &status);
  }
  if (c != nullptr) {
    ucol_setStrength(c, ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY);
  }
  cache[key].reset(c);
  return c;
}

int AnsiCompare(const String& a, const String& b, bool ignoreCase) {
  std::u16string ua = AnsiToUtf16(a), ub = AnsiToUtf16(b);
  UCollator* c = Collator(ignoreCase);
  if (c == nullptr) {  // no ICU data: fall back to code order
    int r = ignoreCase ? CompareText(a, b) : CompareStr(a, b);
    return (r > 0) - (r < 0);
  }
  UCollationResult r =
      ucol_strcoll(c, reinterpret_cast<const UChar*>(ua.data()), static_cast<int32_t>(ua.size()),
                   reinterpret_cast<const UChar*>(ub.data()), static_cast<int32_t>(ub.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace

int AnsiCompareStr(const String& a, const String& b) {
  return AnsiCompare(a, b, false);
}
int AnsiCompareText(const String& a, const String& b) {
  return AnsiCompare(a, b, true);
}
bool AnsiSameStr(const String& a, const String& b) {
  return a == b;
}
bool AnsiSameText(const String& a, const String& b) {
  return AnsiCompareText(a, b) == 0;
}

std::u16string AnsiToUtf16(std::string_view s) {
  std::u16string r;
  r.reserve(s.size());
  for (char c : s) r.push_back(AnsiCharToUnicode(static_cast<unsigned char>(c)));
  return r;
}

std::string AnsiToUtf8(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    char32_t u = AnsiCharToUnicode(static_cast<unsigned char>(c));
    if (u < 0x80) {
      r.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      r.push_back(static_cast<char>(0xC0 | (u >> 6)));
      r.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      r.push_back(static_cast<char>(0xE0 | (u >> 12)));
      r.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return r;
}

String Utf8ToAnsi(std::string_view utf8) {
  String r;
  size_t i = 0;
  auto unicodeToAnsi = [](char32_t u) -> char {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == u) return static_cast<char>(0x80 + k);
    return '?';
  };
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t u = 0;
    int extra = 0;
    if (c < 0x80) {
      u = c;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07, extra = 3;
    } else {
      r.push_back('?');
      ++i;
      continue;
    }
    bool ok = true;
    size_t j = 1;
    for (; ok && j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= utf8.size()) {
        ok = false;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(utf8[i + j]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      u = (u << 6) | (cc & 0x3F);
    }
    if (!ok) {
      r.push_back('?');
      i += j;
      continue;
    }
    r.push_back(unicodeToAnsi(u));
    i += static_cast<size_t>(extra) + 1;
  }
  return r;
}

// --- Numbers ------------------------------------------------------------------------------------

bool TryStrToInt64(const String& s, Int64& value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size()) return false;
  uint64_t magnitude = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    uint64_t digit = static_cast<uint64_t>(s[i] - '0');
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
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
  if (digits == "0") return "0";
  int e10 = exponent - 1;
  if (e10 >= precision || e10 < -5) {
    r += digits[0];
    if (digits.size() > 1) r += "." + digits.substr(1);
    r += "E" + std::to_string(e10);
    return r;
  }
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

String FloatToStr(double value) {
  return GeneralFloat(value, 15);
}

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
  if (from.empty()) return s;
  String hay = ignoreCase ? UpperCase(s) : s;
  String needle = ignoreCase ? UpperCase(from) : from;
  String r;
  size_t pos = 0;
  while (true) {
    size_t hit = hay.find(needle, pos);
    if (hit == String::npos) break;
    r.append(s, pos, hit - pos);
    r += to;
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
  while (digits.size() < 3) digits.insert(0, "0");
  return mant + "E" + sign + digits;
}

// One conversion (the type letter of a %-specifier) of an argument, before the padding to
// the width.
String FormatOne(const String& format, char type, int precision, const TFormatArg& a) {
  String text;
  auto isInt = a.ArgKind() == TFormatArg::kInt || a.ArgKind() == TFormatArg::kUInt;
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

String FormatV(const String& format, const std::vector<TFormatArg>& args) {
  String out;
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = format.size();
  auto nextArg = [&]() -> const TFormatArg& {
    if (argIndex >= args.size()) FormatError(format);
    return args[argIndex++];
  };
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
      size_t save = i;
      int index = 0;
      bool star = i < n && format[i] == '*';
      if (!star && readNumber(index) && i < n && format[i] == ':') {
        ++i;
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
    if (hasWidth && width < 0) {
      leftAlign = true;
      width = -width;
    }
    if (i < n && format[i] == '.') {
      ++i;
      int p = 0;
      if (!readNumber(p)) p = 0;
      precision = p < 0 ? -1 : p;
    }
    if (i >= n) FormatError(format);
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i++])));
    const TFormatArg& a = nextArg();
    String text = FormatOne(format, type, precision, a);
    if (static_cast<int>(text.size()) < width) {
      String pad(static_cast<size_t>(width) - text.size(), ' ');
      text = leftAlign ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace vcl
