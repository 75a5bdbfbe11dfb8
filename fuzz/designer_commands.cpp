// The designer's command-line mode on argument lists from anywhere (one argument a line),
// the commands that only edit documents in memory: whatever they say, the run ends with an
// exit code and a message, never with a crash, and leaves no document behind.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "apps/designer/CommandLine.h"
#include "apps/designer/Designer.h"
#include "design/OmbrixReg.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzSetup.h"
#include "vcl/backend/Backend.h"

using namespace vcl;

namespace {

// Options that reach files, modules or the screen are left out: the others only change
// documents in memory and print.
bool Allowed(const std::vector<String>& args) {
  static const char* const kOutside[] = {"--package", "--unload", "--open", "--save",
                                         "--snapshot", "--paste"};
  for (const String& a : args)
    for (const char* o : kOutside)
      if (a == o) return false;
  return true;
}

void SetUp() {
  static const bool done = [] {
    ombrix_fuzz::SetUpLayer();
    backend::SetCurrent(backend::CreateBackend("headless"));
    ombrix::Register();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUp();
  std::vector<String> args;
  String arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  if (args.size() > 64 || !Allowed(args)) return 0;
  const int before = Application->ComponentCount();
  {
    designer::TDesigner d;
    std::ostringstream out, err;
    const int rc = designer::RunCommands(d, args, out, err);
    FUZZ_CHECK(rc == 0 || rc == 1 || rc == 2, "an exit code of 0, 1 or 2");
    FUZZ_CHECK(rc == 0 || !err.str().empty(), "a failure is told: " + out.str());
  }
  Application->SetMessageBoxAnswerHook(nullptr);
  Application->SetHeadlessIdleHook(nullptr);
  FUZZ_CHECK(Application->ComponentCount() == before, "the designer's documents go with it");
  return 0;
}
