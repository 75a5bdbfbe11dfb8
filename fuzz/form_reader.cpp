// The component reader on form files of a form holding the three components. Any text
// either reads, or fails with the layer's exception and leaves the root without components;
// what reads writes back as a text that reads into an equal form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSetup.h"
#include "vcl/engine/FormSyntax.h"

using namespace vcl;

namespace {

// Classes the input may name. Data sets open files named in the input, and the application
// and the screen are singletons: inputs naming them are left out.
bool Allowed(const form::ObjectNode& node) {
  if (TPersistentClass cls = GetClass(node.ClassName)) {
    if (cls->InheritsFrom("TDataSet") || cls->InheritsFrom("TApplication") ||
        cls->InheritsFrom("TScreen"))
      return false;
  }
  for (const auto& child : node.Children)
    if (!Allowed(child)) return false;
  return true;
}

void ExpectEmpty(TForm* root, const std::string& why) {
  FUZZ_CHECK(root->ComponentCount() == 0, why);
  FUZZ_CHECK(root->ControlCount() == 0, why);
  FUZZ_CHECK(!root->ComponentState().Contains(csLoading), why);
  FUZZ_CHECK(!root->ComponentState().Contains(csReading), why);
}

std::unique_ptr<TForm> ReadBack(const String& written) {
  auto copy = std::make_unique<TForm>(nullptr);
  try {
    ReadComponentFromText(written, copy.get(), "written.dfm");
  } catch (const Exception& e) {
    ombrix_fuzz::Fail("written text reads", e.Message() + "\n" + written);
  }
  return copy;
}

// The text without its tab order numbers, and with the items of every list in sorted order.
String Canonical(const String& text) {
  std::vector<String> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    end = end == String::npos ? text.size() : end;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  String out;
  std::vector<String> items;
  bool inList = false;
  for (String line : lines) {
    const size_t indent = line.find_first_not_of(' ');
    if (indent != String::npos && line.compare(indent, 11, "TabOrder = ") == 0) continue;
    if (inList) {
      const bool last = !line.empty() && line.back() == ')';
      if (last) line.pop_back();
      items.push_back(line);
      if (last) {
        std::sort(items.begin(), items.end());
        for (const String& item : items) out += item + "\n";
        out += ")\n";
        items.clear();
        inList = false;
      }
      continue;
    }
    out += line + "\n";
    inList = line.size() >= 3 && line.compare(line.size() - 3, 3, "= (") == 0;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrix_fuzz::SetUpLayer();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    if (!Allowed(form::Parse(text))) return -1;
  } catch (const form::SyntaxError&) {
    // The reader must fail on it too (below).
  }
  const int pending = PendingFixupCount();

  auto root = std::make_unique<TForm>(nullptr);
  try {
    ReadComponentFromText(text, root.get(), "input.dfm");
  } catch (const Exception& e) {
    ExpectEmpty(root.get(), e.Message());
    FUZZ_CHECK(PendingFixupCount() == pending, e.Message());
    return 0;
  }

  // Written and read back, the form writes the same text again, but for two things that
  // settle. The tab order numbers: the drop-down list of a multi-column combo box is a
  // child window of the form, counted in its tab order but not written, and is placed last
  // when the text is read back. And the order of a sorted combo box's items whose
  // reference columns are equal: each sort by binary insertion reverses them.
  const String written = WriteComponentToText(root.get());
  auto copy = ReadBack(written);
  const String second = WriteComponentToText(copy.get());
  FUZZ_CHECK(Canonical(second) == Canonical(written),
             "first:\n" + written + "\nsecond:\n" + second);
  auto copy2 = ReadBack(second);
  auto copy3 = ReadBack(WriteComponentToText(copy2.get()));
  const String fourth = WriteComponentToText(copy3.get());
  FUZZ_CHECK(fourth == second, "second:\n" + second + "\nfourth:\n" + fourth);
  copy3.reset();
  copy2.reset();
  copy.reset();
  root.reset();
  // References to roots that never came stay pending (the platform's rule); they must not
  // outlive the components that made them.
  FUZZ_CHECK(PendingFixupCount() == pending, written);
  return 0;
}
