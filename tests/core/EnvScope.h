// Sets environment variables for one test, the locale's and the code page's cleared first,
// and puts all of them back after.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

class EnvScope {
 public:
  EnvScope(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const char* n : {"LC_ALL", "LC_COLLATE", "LC_CTYPE", "LANG", "OMBRIX_CODEPAGE"}) {
      const char* v = std::getenv(n);
      FSaved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
      unsetenv(n);
    }
    for (const auto& [n, v] : vars) setenv(n, v, 1);
  }
  // LC_ALL alone (nothing when null).
  explicit EnvScope(const char* lcAll) : EnvScope({}) {
    if (lcAll) setenv("LC_ALL", lcAll, 1);
  }
  ~EnvScope() {
    for (const auto& [n, v] : FSaved) {
      if (v)
        setenv(n, v->c_str(), 1);
      else
        unsetenv(n);
    }
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> FSaved;
};

}  // namespace testenv
