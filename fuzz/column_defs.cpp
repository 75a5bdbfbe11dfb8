// Column definition texts: DecodeColStr and StrToColJust against a model written straight
// from the reading rules (trim, fields split at blanks, commas and semicolons, strict signed
// decimal numbers, the first letter for the justification), and EncodeColStr read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "runtime/NQolCBox.h"

using ombrix::TColumnInfo;
using ombrix::TColumnJust;

namespace {

struct Def {
  int32_t Width = 0;
  TColumnJust Just = ombrix::cjLeft;
  int32_t Gap = 0;
  bool operator==(const Def&) const = default;
};

std::string Show(const Def& d) {
  return std::to_string(d.Width) + "/" + std::to_string(int(d.Just)) + "/" + std::to_string(d.Gap);
}

TColumnJust ModelJust(const std::string& s) {
  if (s.empty()) return ombrix::cjLeft;
  switch (s[0]) {
    case 'C':
    case 'c':
      return ombrix::cjCenter;
    case 'R':
    case 'r':
      return ombrix::cjRight;
    default:
      return ombrix::cjLeft;
  }
}

int32_t ModelInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return 0;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    if (v > int64_t{1} << 32) return 0;  // already out of range
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

bool IsSep(char c) {
  return c == ' ' || c == ',' || c == ';';
}

Def ModelDecode(const std::string& s) {
  Def d;
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  const std::string t = s.substr(b, e - b) + " ";
  int field = 0;
  size_t start = 0;
  for (size_t i = 0; i < t.size() && field < 3;) {
    if (!IsSep(t[i])) {
      ++i;
      continue;
    }
    const std::string token = t.substr(start, i - start);
    if (field == 0) d.Width = ModelInt(token);
    if (field == 1) d.Just = ModelJust(token);
    if (field == 2) d.Gap = ModelInt(token);
    ++field;
    size_t k = i + 1;
    while (k < t.size() - 1 && IsSep(t[k])) ++k;
    start = i = k;
  }
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // A definition built from three numbers and a justification reads back as them.
  Def built;
  built.Width = in.ConsumeIntegral<int32_t>();
  built.Just = static_cast<TColumnJust>(in.ConsumeIntegralInRange<int>(0, 2));
  built.Gap = in.ConsumeIntegral<int32_t>();
  const std::string encoded = TColumnInfo::EncodeColStr(built.Width, built.Just, built.Gap);
  FUZZ_CHECK(encoded == std::to_string(built.Width) + " " + "LRC"[built.Just] + " " +
                            std::to_string(built.Gap),
             encoded);
  Def back;
  TColumnInfo::DecodeColStr(encoded, back.Width, back.Just, back.Gap);
  FUZZ_CHECK(back == built, encoded + " -> " + Show(back));

  // Any text reads as the model reads it.
  const std::string text = in.ConsumeRemainingBytesAsString();
  Def got;
  got.Width = 77;  // the outputs are set, whatever they held
  got.Just = ombrix::cjCenter;
  got.Gap = -77;
  TColumnInfo::DecodeColStr(text, got.Width, got.Just, got.Gap);
  const Def want = ModelDecode(text);
  FUZZ_CHECK(got == want,
             ombrix_fuzz::Escaped(text) + ": got " + Show(got) + ", want " + Show(want));
  FUZZ_CHECK(TColumnInfo::StrToColJust(text) == ModelJust(text), ombrix_fuzz::Escaped(text));

  // Through the class: the stored text is read on every call, and the setters rewrite it in
  // the written form.
  TColumnInfo info;
  info.ColDefs()->Add(text);
  FUZZ_CHECK(
      info.GetWidth(0) == want.Width && info.GetJust(0) == want.Just && info.GetGap(0) == want.Gap,
      ombrix_fuzz::Escaped(text));
  info.SetGap(0, built.Gap);
  FUZZ_CHECK(
      info.ColDefs()->Strings(0) == TColumnInfo::EncodeColStr(want.Width, want.Just, built.Gap),
      info.ColDefs()->Strings(0));
  return 0;
}
