// Text and number conversions, formatting and the exception classes of the platform layer.
//
// Strings are bytes of the active code page (vcl/engine/CodePage.h: chosen from the locale,
// Windows-1252 by default). The ASCII functions (UpperCase, CompareText, SameText ...)
// change or compare only a-z/A-Z; the Ansi functions follow the locale's rules on the
// Unicode form of the text (ICU).
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "vcl/core/System.h"
#include "vcl/engine/AsciiCase.h"

namespace vcl {

// ---------------------------------------------------------------------------------------------
// Exceptions

// The base of the layer's exceptions: a message, also returned by what().
class Exception : public std::exception {
 public:
  Exception() = default;
  explicit Exception(String message) : FMessage(std::move(message)) {}
  ~Exception() override;

  const String& Message() const noexcept { return FMessage; }
  void SetMessage(String message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  String FMessage;
};

// The "silent" exception: an operation was cancelled on purpose (Abort()).
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
// Raises EAbort("Operation aborted").
[[noreturn]] void Abort();

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};
class EListError : public Exception {
 public:
  using Exception::Exception;
};
class EStringListError : public EListError {
 public:
  using EListError::EListError;
};
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EFilerError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// A form file could not be read. When the failure has a place in the file, Line() is its
// 1-based line (0 when none) and FileName() the file given to the reader (may be empty);
// Message() then reads "file:line: reason" ("line N: reason" without a file name) and
// Reason() is the reason alone.
class EReadError : public EFilerError {
 public:
  explicit EReadError(String reason, int line = 0, String fileName = {});
  int Line() const noexcept { return FLine; }
  const String& FileName() const noexcept { return FFileName; }
  const String& Reason() const noexcept { return FReason; }

 private:
  String FReason;
  String FFileName;
  int FLine = 0;
};

class EWriteError : public EFilerError {
 public:
  using EFilerError::EFilerError;
};
class EClassNotFound : public EFilerError {
 public:
  using EFilerError::EFilerError;
};
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};
class EPropertyError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidCast : public Exception {
 public:
  using Exception::Exception;
};
class EOutOfMemory : public Exception {
 public:
  using Exception::Exception;
};
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};
class EAbstractError : public Exception {
 public:
  using Exception::Exception;
};
class EInvalidArgument : public Exception {
 public:
  using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// Trimming and case

// Remove every character with a code from 0 to 32 from both ends / the start / the end.
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// ASCII only: a-z become A-Z (UpCase, UpperCase), A-Z become a-z (LowerCase); every other
// byte, the code page's letters included, stays as it is.
using ascii::UpCase;
String UpperCase(const String& s);
String LowerCase(const String& s);
// Every letter of the code page, by the locale's case rules (LC_ALL, else LC_CTYPE, else
// LANG: Turkish i becomes İ under 1254) applied to the Unicode form, one character for one:
// a letter whose other case the code page lacks, or that would become two (ß), stays.
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
// True when text begins with prefix, letters compared as AnsiUpperCase folds them: the
// caseless prefix search of list and combo boxes. No allocation; linear in the prefix.
bool AnsiStartsText(std::string_view prefix, std::string_view text);

// ---------------------------------------------------------------------------------------------
// Comparison

// Byte order (CompareStr) and ASCII case-insensitive order (CompareText): negative, 0 or
// positive. SameText is the layer's one caseless comparison of names (vcl/engine/AsciiCase.h).
int CompareStr(const String& a, const String& b);
bool SameStr(const String& a, const String& b);
using ascii::CompareText;
using ascii::SameText;

// Collation of the user's locale (LC_ALL, else LC_COLLATE, else LANG; ICU's root order
// when none is set or it is "C"/"POSIX"). AnsiCompareStr tells case apart, AnsiCompareText
// ignores it. Result -1, 0 or 1. One collator per locale is kept, and inside a
// TCollationScope the setting is not read again (vcl/core/Collation.h).
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameStr(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);

// The active code page <-> UTF-16 / UTF-8, through the one converter (vcl/engine/CodePage.h):
// every byte has a character; a character the code page lacks becomes its best fit or '?'
// (as does malformed UTF-8). `replaced` receives how many '?' were put in.
std::u16string AnsiToUtf16(std::string_view s);
std::string AnsiToUtf8(std::string_view s);
String Utf8ToAnsi(std::string_view utf8, size_t* replaced = nullptr);
String Utf16ToAnsi(std::u16string_view utf16, size_t* replaced = nullptr);
// The character of one byte, and the byte of one character (-1 when the code page has none).
char32_t AnsiCharToUnicode(char c);
int UnicodeToAnsiChar(char32_t c);
bool IsValidUtf8(std::string_view s);
// The code points of UTF-8 text; malformed sequences are left out.
std::u32string Utf8ToUtf32(std::string_view utf8);
// A file name as the operating system and SQLite take it (UTF-8), from the layer's string.
std::string SystemFileName(const String& fileName);
// The number of the active code page (1250 ... 1257); SetCodePage makes another active
// (EInvalidArgument for one that is not supported). Text already held is not converted.
int ActiveCodePage();
void SetCodePage(int number);

// ---------------------------------------------------------------------------------------------
// Numbers

// A signed decimal integer within 32 (64) bits: an optional '+' or '-' and at least one
// digit, nothing else (no blanks, no hex). Anything else gives Default / raises
// EConvertError "'%s' is not a valid integer value".
Integer StrToIntDef(const String& s, Integer Default);
Integer StrToInt(const String& s);
bool TryStrToInt(const String& s, Integer& value);
Int64 StrToInt64Def(const String& s, Int64 Default);
Int64 StrToInt64(const String& s);
bool TryStrToInt64(const String& s, Int64& value);

String IntToStr(Int64 value);
// Upper-case hex digits, at least `digits` of them.
String IntToHex(Int64 value, int digits);

// Shortest text of up to 15 significant digits; scientific ("1E20", "1.5E-6") for values below
// 0.00001 or with more than 15 integer digits. The decimal separator is '.'.
String FloatToStr(double value);
// A decimal number with optional sign, fraction and exponent ("1.5", "-2e3"); blanks at
// both ends are allowed. Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const String& s);
double StrToFloatDef(const String& s, double Default);
bool TryStrToFloat(const String& s, double& value);

// ---------------------------------------------------------------------------------------------
// Identifiers and quoting

// Letters, digits and '_', not starting with a digit; not empty.
bool IsValidIdent(const String& s);
// 'it''s' : the text between quote characters, embedded quotes doubled.
String QuotedStr(const String& s);
String AnsiQuotedStr(const String& s, char quote);
// Every occurrence (or the first) of `from`, optionally without regard to ASCII case.
String StringReplace(const String& s, const String& from, const String& to, bool all = true,
                     bool ignoreCase = false);

// ---------------------------------------------------------------------------------------------
// Format

// One argument of Format: an integer, a floating-point number, a string or a pointer.
class TFormatArg {
 public:
  enum Kind : uint8_t { kInt, kUInt, kFloat, kString, kChar, kPointer };

  TFormatArg(bool v) : FKind(kInt), FInt(v) {}
  TFormatArg(char v) : FKind(kChar), FInt(static_cast<unsigned char>(v)) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, bool>) TFormatArg(T v)
      : FKind(kInt), FInt(v) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, bool>) TFormatArg(T v)
      : FKind(kUInt), FUInt(v) {}
  template <class T>
  requires std::is_enum_v<T> TFormatArg(T v) : FKind(kInt), FInt(static_cast<Int64>(v)) {}
  TFormatArg(double v) : FKind(kFloat), FFloat(v) {}
  TFormatArg(const String& v) : FKind(kString), FStr(v) {}
  TFormatArg(std::string_view v) : FKind(kString), FStr(v) {}
  TFormatArg(const char* v) : FKind(kString), FStr(v ? v : "") {}
  TFormatArg(const void* v) : FKind(kPointer), FUInt(reinterpret_cast<uintptr_t>(v)) {}

  Kind ArgKind() const noexcept { return FKind; }
  Int64 AsInt() const noexcept { return FInt; }
  uint64_t AsUInt() const noexcept { return FUInt; }
  double AsFloat() const noexcept { return FFloat; }
  const String& AsString() const noexcept { return FStr; }

 private:
  Kind FKind;
  union {
    Int64 FInt;
    uint64_t FUInt;
    double FFloat = 0;
  };
  String FStr;
};

// The platform's Format: directives "%" [index ":"] ["-"] [width] ["." precision] type,
// width and precision may be "*" (taken from the arguments). Types: d (signed; precision =
// minimum digits), u (unsigned), x (upper-case hex), s (string; precision = maximum
// length), c (character), f (fixed, 2 decimals by default), e (scientific, 15 digits),
// g (general, 15 digits), n (fixed with thousands separators), p (pointer), and %%. A
// directive that does not fit its argument, or missing arguments, raise EConvertError
// "Format '%s' invalid or incompatible with argument".
String FormatV(const String& format, const std::vector<TFormatArg>& args);
template <class... Args>
String Format(const String& format, const Args&... args) {
  return FormatV(format, std::vector<TFormatArg>{TFormatArg(args)...});
}

}  // namespace vcl
