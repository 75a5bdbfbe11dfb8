// Numbers from the environment: within a bound, never overflowing, a bad value named.
#include "vcl/engine/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "core/EnvScope.h"

namespace {

using vcl::env::ParseNumber;

TEST(EnvironmentTest, NumbersAreTakenOnlyWhenWholeAndWithinTheBound) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const struct {
    const char* Text;
    int64_t Min, Max;
    std::optional<int64_t> Value;
  } cases[] = {
      {"4", 1, 4, 4},
      {"0004", 1, 4, 4},
      {"+3", 1, 4, 3},
      {"-0000000000", 1, 4, std::nullopt},
      {"-0000000000", -5, 5, 0},
      {"5", 1, 4, std::nullopt},
      {"0", 1, 4, std::nullopt},
      {"", 1, 4, std::nullopt},
      {"-", -4, 4, std::nullopt},
      {"3 ", 1, 4, std::nullopt},
      {" 3", 1, 4, std::nullopt},
      {"3x", 1, 4, std::nullopt},
      {"99999999999999999999999999999", 1, 4, std::nullopt},
      {"-99999999999999999999999999999", kMin, kMax, std::nullopt},
      {"9223372036854775807", kMin, kMax, kMax},
      {"9223372036854775808", kMin, kMax, std::nullopt},
      {"-9223372036854775808", kMin, kMax, kMin},
      {"-9223372036854775809", kMin, kMax, std::nullopt},
      {"2147483648", 0, std::numeric_limits<int32_t>::max(), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseNumber(c.Text, c.Min, c.Max), c.Value) << c.Text << " in " << c.Min << ".." << c.Max;
}

TEST(EnvironmentTest, ABadSettingIsReportedOnceAndIgnored) {
  testenv::EnvScope env({{"OMBRIX_TEST_NUMBER", "-0000000000"}});
  EXPECT_EQ(vcl::env::Number("OMBRIX_TEST_NUMBER", 1, 4), std::nullopt);
  EXPECT_EQ(vcl::env::Number("OMBRIX_TEST_NUMBER", 1, 4), std::nullopt);
  const auto problems = vcl::env::Problems();
  const std::string expected =
      "OMBRIX_TEST_NUMBER=-0000000000 is not a whole number from 1 to 4; it is ignored";
  EXPECT_EQ(std::count(problems.begin(), problems.end(), expected), 1);
  testenv::EnvScope good({{"OMBRIX_TEST_NUMBER", "2"}});
  EXPECT_EQ(vcl::env::Number("OMBRIX_TEST_NUMBER", 1, 4), 2);
  testenv::EnvScope unset({{"OMBRIX_TEST_NUMBER", ""}});
  EXPECT_EQ(vcl::env::Number("OMBRIX_TEST_NUMBER", 1, 4), std::nullopt);
}

}  // namespace
