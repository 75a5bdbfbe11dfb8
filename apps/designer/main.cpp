// The Ombrix form designer.
//
//   designer [--package PATH]... [--open FILE]... [--grid N]   the windows
//   designer --package PATH --open FILE --list ...          the command-line mode
//
// See CommandLine.h for the commands.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "apps/designer/CommandLine.h"
#include "apps/designer/Designer.h"
#include "apps/designer/MainWindow.h"
#include "vcl/a11y/AtspiBridge.h"
#include "vcl/backend/Backend.h"
#include "vcl/engine/CodePage.h"
#include "vcl/engine/Environment.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Forms.h"

using namespace vcl;

namespace {

// The package module this designer came with: lib/ombrix beside an installed bin/, or the
// module of the build tree this designer was built in. Fixed places only: nothing is
// searched for. Empty when neither holds it.
String OwnPackage() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
#ifdef OMBRIX_PACKAGE_FROM_BIN
  const fs::path installed = (exe.parent_path() / OMBRIX_PACKAGE_FROM_BIN).lexically_normal();
  if (fs::is_regular_file(installed, ec)) return installed.string();
#endif
#if defined(OMBRIX_BUILD_DIR) && defined(OMBRIX_BUILD_PACKAGE)
  const fs::path inBuild = exe.lexically_relative(OMBRIX_BUILD_DIR);
  if (!inBuild.empty() && *inBuild.begin() != ".." && fs::is_regular_file(OMBRIX_BUILD_PACKAGE, ec))
    return OMBRIX_BUILD_PACKAGE;
#endif
  return {};
}

int RunWindows(designer::TDesigner& D, const std::vector<String>& Args) {
  InstallMessageDialogs();
  auto* main = new designer::TMainWindow(Application, D);
  Application->SetMainForm(main);
  Application->SetTitle(Tr("Ombrix Designer"));
  main->Show();
  main->InspectorWindow()->Show();
  if (!D.DefaultPackage().empty() &&
      std::find(Args.begin(), Args.end(), "--package") == Args.end()) {
    try {
      D.LoadPackage(D.DefaultPackage());
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK}, 0);
    }
  }
  for (size_t i = 0; i + 1 < Args.size(); i += 2) {
    try {
      if (Args[i] == "--package") {
        D.LoadPackage(Args[i + 1]);
      } else if (Args[i] == "--grid") {
        D.SetGridSize(StrToInt(Args[i + 1]));
      } else if (Args[i] == "--open") {
        designer::TDesignSurface& s = D.OpenDocument(Args[i + 1]);
        s.OnToolUsed = [main] {
          if (!main->ComponentButtons().empty()) main->ComponentButtons()[0]->SetDown(true);
        };
        s.Show();
      }
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK}, 0);
    }
  }
  Application->Run();
  // The windows hold the designer's callbacks: they go before it does.
  delete main->InspectorWindow();
  delete main;
  return 0;
}

// Settings of the environment that could not be used (a bad OMBRIX_CODEPAGE ...) are named
// once the code page and the backend have read them.
void ReportEnvironment() {
  codepage::Active();
  for (const std::string& problem : env::Problems()) std::cerr << "designer: " << problem << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<String> args(argv + 1, argv + argc);
  for (const String& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << designer::Usage();
      return 0;
    }
  }
  try {
    const char* env = std::getenv("OMBRIX_BACKEND");
    const bool told = env && *env;
    // The library's rule: SDL2 with a display, headless without one, OMBRIX_BACKEND when set.
    const String chosen = backend::DefaultBackendName();
    // Without a window system there is nothing to show: the commands run as a script.
    if (designer::IsBatch(args) || (told && chosen == "headless")) {
      // Nothing is shown: the headless backend unless told otherwise.
      backend::SetCurrent(backend::CreateBackend(told ? chosen : String("headless")));
      ReportEnvironment();
      designer::TDesigner d;
      d.SetDefaultPackage(OwnPackage());
      return designer::RunCommands(d, args, std::cout, std::cerr);
    }
    try {
      if (chosen == "headless")
        throw Exception(Tr("DISPLAY and WAYLAND_DISPLAY are unset, or the build has no SDL2"));
      backend::SetCurrent(backend::CreateBackend(chosen));
    } catch (const std::exception& e) {
      // The terminal reads UTF-8, as the command-line mode writes it.
      std::cerr << "designer: "
                << AnsiToUtf8(Format(Tr("no window system (%s); use the command-line mode "
                                        "(--list, --set, --save ...)"),
                                     String(e.what())))
                << "\n";
      return 2;
    }
    ReportEnvironment();
    // Screen readers read the designer's windows when accessibility is on in the session.
    vcl::a11y::StartAccessibility();
    designer::TDesigner d;
    d.SetDefaultPackage(OwnPackage());
    const int rc = RunWindows(d, args);
    vcl::a11y::StopAccessibility();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "designer: " << AnsiToUtf8(e.what()) << "\n";
    return 1;
  }
}
