// Numbers from environment variables (OMBRIX_CODEPAGE, OMBRIX_SCALE): parsed within a
// bound, never by a conversion that can overflow, and a value that is set but unusable is
// named in a message instead of being taken silently as something else.
// Depends only on the standard library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::env {

// Text that is a whole decimal number from Min to Max: an optional sign, then digits
// (leading zeros allowed), nothing else. nullopt for anything else, however long.
std::optional<int64_t> ParseNumber(std::string_view Text, int64_t Min, int64_t Max);

// The variable's value when it is such a number; nullopt when it is unset or empty, and
// also when it is set to something else, which is then reported ("OMBRIX_SCALE=99 is not a
// whole number from 1 to 4; it is ignored").
std::optional<int64_t> Number(const char* Name, int64_t Min, int64_t Max);

// Records a message about the environment (each text once); the tools print them.
void Report(const std::string& Message);
// The messages recorded so far, in order.
std::vector<std::string> Problems();

}  // namespace vcl::env
