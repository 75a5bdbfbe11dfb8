// Item strings: GetColumnFromString and PutColumnIntoString against the plain model of an
// item (its tab-separated columns). Putting a column's own text back reproduces the item,
// and putting any text changes that column alone, padding with empty columns when needed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "runtime/NQolCBox.h"

namespace {

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> cols(1);
  for (char c : s) {
    if (c == '\t') {
      cols.emplace_back();
    } else {
      cols.back() += c;
    }
  }
  return cols;
}

std::string Join(const std::vector<std::string>& cols) {
  std::string s;
  for (size_t i = 0; i < cols.size(); ++i) s += (i ? "\t" : "") + cols[i];
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto column = in.ConsumeIntegral<ombrix::TColumnRange>();
  const std::string text = in.ConsumeRandomLengthString(64);
  const std::string item = in.ConsumeRemainingBytesAsString();
  const std::vector<std::string> cols = Split(item);
  const std::string where = ombrix_fuzz::Escaped(item) + " column " + std::to_string(column) +
                            " text " + ombrix_fuzz::Escaped(text);

  // Reading.
  const std::string got = ombrix::GetColumnFromString(item, column);
  FUZZ_CHECK(got == (column < cols.size() ? cols[column] : std::string()), where);

  // Putting the column's text back.
  if (column < cols.size())
    FUZZ_CHECK(ombrix::PutColumnIntoString(item, got, column) == item, where);

  // Putting any text.
  std::vector<std::string> want = cols;
  if (want.size() <= column) want.resize(column + 1u);
  want[column] = text;
  const std::string put = ombrix::PutColumnIntoString(item, text, column);
  FUZZ_CHECK(put == Join(want), where + " -> " + ombrix_fuzz::Escaped(put));
  if (text.find('\t') == std::string::npos)
    FUZZ_CHECK(ombrix::GetColumnFromString(put, column) == text, where);
  return 0;
}
