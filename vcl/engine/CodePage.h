// The layer's one text converter: 8-bit code-page bytes <-> Unicode, and UTF-8.
//
// The layer's strings are bytes of one 8-bit code page, the process's active code page
// (the platform's "ANSI code page"). It is chosen from the environment at first use:
// OMBRIX_CODEPAGE when it names a supported code page, else the language of the locale
// (LC_ALL, else LC_CTYPE, else LANG). Every place where text leaves or enters the layer
// (the window system, the clipboard, fonts, file names, databases, form files) converts
// here, so the code page is the only thing that decides what a byte means.
//
// The tables come from ICU's converters, read once per code page; converting afterwards is
// a table look-up and thread-safe. Every byte decodes to a distinct character: the code
// page's own, and for the few bytes it leaves undefined the Latin-1 character of the same
// number (the C1 controls in 0x80..0x9F, U+00D2/U+00FF in 1253, U+00A1/U+00A5 in 1257), so
// that bytes survive a round trip through Unicode.
//
// This unit is part of the engines: it sees ICU and the standard library, nothing of the
// layer above. SysUtils wraps it for the layer's own code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vcl::codepage {

// Windows-1250 (Central European), 1251 (Cyrillic), 1252 (Western, the default), 1253
// (Greek), 1254 (Turkish) and 1257 (Baltic). Right-to-left and multi-byte code pages are
// not supported.
bool IsSupported(int number) noexcept;
inline constexpr int kDefault = 1252;

// The code page of a locale name such as "pl_PL.UTF-8" or "sr_RS@latin", by its language:
// 1252 for an empty, "C"/"POSIX" or unknown one.
int ForLocale(std::string_view locale);
// The locale that decides character handling: LC_ALL, else LC_CTYPE, else LANG ("" when
// none is set).
std::string CharacterLocale();
// OMBRIX_CODEPAGE when it names a supported code page ("1250" or "cp1250"), else
// ForLocale(CharacterLocale()).
int FromEnvironment();

class CodePage {
 public:
  // Raises std::invalid_argument for an unsupported number.
  explicit CodePage(int number);

  int Number() const noexcept { return Number_; }

  // The character of byte b.
  char32_t ToUnicode(uint8_t b) const noexcept { return Decode_[b]; }
  // The byte of character c, or -1 when the code page has none (exact mappings only).
  int ToByte(char32_t c) const noexcept;
  // The byte the platform's best-fit rule gives c: its exact byte, else ICU's fallback
  // (fullwidth A -> A), else -1.
  int BestFitByte(char32_t c) const noexcept;

  std::u16string ToUtf16(std::string_view bytes) const;
  std::string ToUtf8(std::string_view bytes) const;
  // Unicode to bytes by best fit; a character with no byte, and a malformed UTF-16 or UTF-8
  // sequence, becomes '?'. `replaced` (when given) receives how many '?' were put in.
  std::string FromUtf16(std::u16string_view text, std::size_t* replaced = nullptr) const;
  std::string FromUtf8(std::string_view utf8, std::size_t* replaced = nullptr) const;

 private:
  int Number_;
  std::array<char32_t, 256> Decode_{};
  std::unordered_map<char32_t, uint8_t> Encode_;    // exact round-trip mappings
  std::unordered_map<char32_t, uint8_t> Fallback_;  // ICU's one-way best-fit mappings
};

// The active code page: FromEnvironment() at first use.
const CodePage& Active();
// Makes another code page active (raises std::invalid_argument for an unsupported one):
// the seam for tests and for applications that choose their code page themselves. Text
// already held in the old code page is not converted.
void SetActive(int number);
// Changes with every SetActive: caches keyed by byte (glyphs, case tables) compare it.
uint32_t Generation() noexcept;

// UTF-8 helpers on ICU's macros.
// True when text is well-formed UTF-8 (no overlong forms, surrogates or stray bytes).
bool IsValidUtf8(std::string_view text) noexcept;
// The code point at text[pos], advancing pos; -1 for a malformed sequence (pos then moves
// past it).
int32_t NextUtf8(std::string_view text, std::size_t& pos) noexcept;
void AppendUtf8(std::string& out, char32_t c);
// UTF-16 -> UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace vcl::codepage
