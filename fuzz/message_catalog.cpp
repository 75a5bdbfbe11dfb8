// Message catalogues: any bytes either fail as a CatalogError or read as a catalogue whose
// plural rule, when it has one, gives only forms it declares; and any text either is no
// plural rule or is one that evaluates without a crash for every number tried.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "vcl/engine/MessageCatalog.h"

namespace catalog = vcl::catalog;

namespace {

void CheckRule(const std::string& text) {
  const auto rule = catalog::PluralRule::Parse(text);
  if (!rule) return;
  FUZZ_CHECK(rule->Count() > 0, text);
  for (unsigned long n : {0UL, 1UL, 2UL, 3UL, 5UL, 11UL, 21UL, 101UL, 1000000UL, ~0UL}) {
    const auto index = rule->Index(n);
    if (index) FUZZ_CHECK(*index < rule->Count(), text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckRule(bytes);
  catalog::MoFile mo;
  try {
    mo = catalog::ParseMo(bytes);
  } catch (const catalog::CatalogError&) {
    return 0;
  }
  for (const auto& [key, translation] : mo.Messages) {
    FUZZ_CHECK(!key.empty(), "an empty original is the header");
    FUZZ_CHECK(!catalog::SplitForms(translation).empty(), ombrix_fuzz::Escaped(translation));
  }
  catalog::HeaderCharset(mo.Header);
  CheckRule(catalog::HeaderField(mo.Header, "Plural-Forms"));
  return 0;
}
