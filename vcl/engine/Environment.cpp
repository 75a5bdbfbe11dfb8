#include "vcl/engine/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace vcl::env {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

}  // namespace

std::optional<int64_t> ParseNumber(std::string_view Text, int64_t Min, int64_t Max) {
  if (Min > Max) return std::nullopt;
  bool negative = false;
  if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (Text.empty()) return std::nullopt;
  // The magnitude is kept below the bound it is compared with: no step can overflow.
  const uint64_t limit = negative ? (Min < 0 ? uint64_t{0} - static_cast<uint64_t>(Min) : 0)
                                  : (Max > 0 ? static_cast<uint64_t>(Max) : 0);
  uint64_t magnitude = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  const int64_t value = negative ? (magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1)
                                 : static_cast<int64_t>(magnitude);
  if (value < Min || value > Max) return std::nullopt;
  return value;
}

std::optional<int64_t> Number(const char* Name, int64_t Min, int64_t Max) {
  const char* value = std::getenv(Name);
  if (value == nullptr || *value == 0) return std::nullopt;
  if (auto n = ParseNumber(value, Min, Max)) return n;
  Report(std::string(Name) + "=" + value + " is not a whole number from " + std::to_string(Min) +
         " to " + std::to_string(Max) + "; it is ignored");
  return std::nullopt;
}

void Report(const std::string& Message) {
  std::lock_guard<std::mutex> hold(Lock());
  auto& all = Messages();
  if (std::find(all.begin(), all.end(), Message) == all.end()) all.push_back(Message);
}

std::vector<std::string> Problems() {
  std::lock_guard<std::mutex> hold(Lock());
  return Messages();
}

}  // namespace vcl::env
