// Form-file syntax: any text either fails with a SyntaxError, or parses into a tree whose
// printed text parses into the same tree and prints as the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "vcl/engine/FormSyntax.h"

namespace form = vcl::form;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  form::ObjectNode tree;
  try {
    tree = form::Parse(text, "input.dfm");
  } catch (const form::SyntaxError& e) {
    FUZZ_CHECK(e.Line() >= 0, e.what());
    return 0;
  }
  std::string printed = form::Print(tree);
  form::ObjectNode again;
  try {
    again = form::Parse(printed, "printed.dfm");
  } catch (const form::SyntaxError& e) {
    ombrix_fuzz::Fail("printed text parses", std::string(e.what()) + "\n" + printed);
  }
  FUZZ_CHECK(again == tree, "printed:\n" + printed);
  std::string printedAgain = form::Print(again);
  FUZZ_CHECK(printedAgain == printed, "first:\n" + printed + "\nsecond:\n" + printedAgain);
  return 0;
}
