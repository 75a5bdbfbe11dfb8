// The layer's one ASCII case fold: only the 26 ASCII letters fold, every other byte
// compares as it is. Identifiers, property, class and component names, keywords of form
// files and the like are compared this way in every layer; SysUtils gives it to the layer
// above the engines as SameText and CompareText, and the two completing combo boxes match
// what is typed against their items with UpCase. Text in the code page's own case rules is
// SysUtils' AnsiCompareText and AnsiUpperCase.
#pragma once

#include <cstddef>
#include <string_view>

namespace vcl::ascii {

constexpr char UpCase(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char LoCase(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Negative, 0 or positive, as the upper-cased bytes order.
constexpr int CompareText(std::string_view a, std::string_view b) noexcept {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int d =
        static_cast<unsigned char>(UpCase(a[i])) - static_cast<unsigned char>(UpCase(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

constexpr bool SameText(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && UpCase(a[i]) != UpCase(b[i])) return false;
  return true;
}

}  // namespace vcl::ascii
