// The environment of one language test: the variables that choose the language, the code
// page and the catalogue folder are cleared and set for the test and put back after it; the
// catalogues are read again on both sides. Builds .mo files for the reader's own tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/core/SysUtils.h"
#include "vcl/core/Translation.h"
#include "vcl/engine/CodePage.h"

namespace l10ntest {

// The shipped catalogues, compiled into the build tree.
inline const char* const kBuildLocaleDir = OMBRIX_BINARY_DIR "/locale";

class LanguageEnv {
 public:
  LanguageEnv(std::initializer_list<std::pair<const char*, const char*>> vars, int codePage) {
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG", "LANGUAGE",
                          "OMBRIX_LANGUAGE", "OMBRIX_LOCALE_DIR", "OMBRIX_CODEPAGE"}) {
      const char* v = std::getenv(n);
      FSaved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(n);
    }
    for (const auto& [n, v] : vars) setenv(n, v, 1);
    FCodePage = vcl::codepage::Active().Number();
    vcl::codepage::SetActive(codePage);
    vcl::l10n::SetLanguage("");
    vcl::l10n::Reload();
  }
  ~LanguageEnv() {
    for (const auto& [n, v] : FSaved) {
      if (v)
        setenv(n, v->c_str(), 1);
      else
        unsetenv(n);
    }
    vcl::codepage::SetActive(FCodePage);
    vcl::l10n::SetLanguage("");
    vcl::l10n::Reload();
  }
  LanguageEnv(const LanguageEnv&) = delete;
  LanguageEnv& operator=(const LanguageEnv&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
  int FCodePage = vcl::codepage::kDefault;
};

// The bytes of a .mo file holding these (original, translation) pairs, in either byte order.
// Originals are "context\x04msgid" or "singular\0plural"; translations join plural forms
// with NULs; the empty original carries the header.
inline std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                           bool bigEndian = false) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((v >> shift) & 0xff);
    }
  };
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t strings = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(0);
  std::string data;
  for (int side = 0; side < 2; ++side)
    for (const auto& e : entries) {
      const std::string& s = side == 0 ? e.first : e.second;
      word(static_cast<uint32_t>(s.size()));
      word(strings + static_cast<uint32_t>(data.size()));
      data += s;
      data += '\0';
    }
  return out + data;
}

// Texts joined by NULs: a plural original ("one", "many") or the forms of a translation.
inline std::string Joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty() || &p != parts.begin()) out += '\0';
    out += p;
  }
  return out;
}

inline std::string Header(const std::string& pluralForms = "nplurals=2; plural=(n != 1);",
                          const std::string& charset = "UTF-8") {
  return "Content-Type: text/plain; charset=" + charset + "\nPlural-Forms: " + pluralForms + "\n";
}

// The bytes of a UTF-8 text in a code page (every character must be there).
inline std::string InCodePage(int number, const std::string& utf8) {
  size_t lost = 0;
  std::string bytes = vcl::codepage::CodePage(number).FromUtf8(utf8, &lost);
  EXPECT_EQ(lost, 0u) << utf8 << " in " << number;
  return bytes;
}

}  // namespace l10ntest
