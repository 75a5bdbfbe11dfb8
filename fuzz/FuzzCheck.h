// What the fuzz targets share: a check that reports the broken property and the input,
// then aborts so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace ombrix_fuzz {

// Prints a byte string with the bytes that are not printable ASCII as \xNN.
inline std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* property, const std::string& detail) {
  std::fprintf(stderr, "\n*** property broken: %s\n%s\n", property, detail.c_str());
  std::abort();
}

}  // namespace ombrix_fuzz

#define FUZZ_CHECK(cond, detail)                     \
  do {                                               \
    if (!(cond)) ::ombrix_fuzz::Fail(#cond, detail); \
  } while (0)
