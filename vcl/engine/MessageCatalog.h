// Message catalogues in GNU gettext's binary format (.mo), read without libintl.
//
// A catalogue maps the English text of a message (with its context, when it has one) to its
// translation, and says in its header how the language picks a plural form. The file comes
// from outside the program: every count and offset is checked against the file's size, and a
// file that does not hold together is an error, never a read past its end.
//
// Layout of a .mo file (all numbers 32-bit, in the byte order its magic number shows):
//   magic 0x950412de, revision, N, offset of the original table, offset of the translation
//   table, hash size, hash offset; each table is N (length, offset) pairs naming
//   NUL-terminated strings. An original is "context\x04msgid" when it has a context, and
//   "msgid\0msgid_plural" for a plural message, whose translation is the forms joined by NULs.
//   The translation of the empty original is the header ("Content-Type: ...\nPlural-Forms:
//   ...\n").
//
// This unit is part of the engines: it sees the standard library only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vcl::catalog {

// Why a catalogue could not be read.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rule of a Plural-Forms header: "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && ... ? 1 : 2);".
// The expression is C's, on unsigned long, as gettext reads it: the number n, decimal
// constants, ! * / % + - < <= > >= == != && || ?: and parentheses.
class PluralRule {
 public:
  // Nullopt when the text is not a rule (no nplurals, no plural, a syntax error, nesting
  // deeper than a rule needs).
  static std::optional<PluralRule> Parse(std::string_view pluralForms);

  unsigned long Count() const noexcept { return FCount; }
  // The form for n; nullopt when the rule divides by zero or gives a form past Count().
  std::optional<unsigned long> Index(unsigned long n) const;

  struct Node;

 private:
  unsigned long FCount = 0;
  std::shared_ptr<const std::vector<Node>> FNodes;  // postfix-free tree: the root is last
};

// What a .mo file holds, its texts as bytes of the file (UTF-8 for the catalogues here).
struct MoFile {
  // The English text ("context\x04msgid" with a context; the singular for a plural message)
  // to its translation (the plural forms joined by NULs).
  std::unordered_map<std::string, std::string> Messages;
  // The English plural of each plural message, by the same key.
  std::unordered_map<std::string, std::string> Plurals;
  std::string Header;  // the translation of the empty original ("" when there is none)
};

// Parses the bytes of a .mo file; raises CatalogError for a bad magic number, an unknown
// major revision, or a table or string that does not lie within the file.
MoFile ParseMo(std::string_view bytes);

// The value of a header field ("charset" is no field: see HeaderCharset); "" when absent.
std::string HeaderField(std::string_view header, std::string_view name);
// The charset of the Content-Type field ("UTF-8"); "" when absent.
std::string HeaderCharset(std::string_view header);

// Splits a translation into its plural forms (one element for a message without plurals).
std::vector<std::string_view> SplitForms(std::string_view translation);

}  // namespace vcl::catalog
