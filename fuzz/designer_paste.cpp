// The designer's Paste on clipboard text from anywhere (UTF-8, as the clipboard holds it).
// Any text either pastes, and what it added reads back from the document's text and is
// taken away again by one Undo, or fails with the layer's exception and adds nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/designer/Clipboard.h"
#include "apps/designer/Designer.h"
#include "design/OmbrixReg.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSetup.h"
#include "vcl/backend/Backend.h"

using namespace vcl;

namespace {

// Data sets open the files a text names, and the application and the screen are
// singletons: texts naming them are left out.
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

designer::TDesigner& Designer() {
  static designer::TDesigner* d = [] {
    ombrix_fuzz::SetUpLayer();
    backend::SetCurrent(backend::CreateBackend("headless"));
    ombrix::Register();
    return new designer::TDesigner;
  }();
  return *d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  designer::TDesigner& d = Designer();
  const String text = Utf8ToAnsi(std::string(reinterpret_cast<const char*>(data), size));
  try {
    if (!Allowed(designer::ParseClipboard(text))) return 0;
  } catch (const Exception&) {
    return 0;  // the same text fails Paste the same way, before anything is added
  }
  designer::TDesignSurface& surface = d.NewDocument(designer::TRootKind::Form, "Pasted");
  designer::TDesignDocument& doc = surface.Document();
  const int before = doc.Root()->ComponentCount();
  bool pasted = false;
  try {
    doc.Paste(text);
    pasted = true;
  } catch (const Exception& e) {
    FUZZ_CHECK(doc.Root()->ComponentCount() == before, "a failed paste adds nothing: " + e.Message());
  }
  if (pasted) {
    const String written = doc.Text();
    try {
      form::Parse(written);
    } catch (const std::exception& e) {
      ombrix_fuzz::Fail("the pasted document's text parses", e.what() + std::string("\n") + written);
    }
    FUZZ_CHECK(doc.Undo(), "a paste is undone");
    FUZZ_CHECK(doc.Root()->ComponentCount() == before, "undo takes the pasted components away");
  }
  d.CloseDocument(surface);
  return 0;
}
