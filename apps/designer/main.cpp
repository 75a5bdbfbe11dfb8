// The Ombrix form designer.
//
//   designer [--package PATH]... [--open FILE]... [--grid N]   the windows
//   designer --package PATH --open FILE --list ...          the command-line mode
//
// See CommandLine.h for the commands.
#include <cstdlib>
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

int RunWindows(designer::TDesigner& D, const std::vector<String>& Args) {
  InstallMessageDialogs();
  auto* main = new designer::TMainWindow(Application, D);
  Application->SetMainForm(main);
  Application->SetTitle(Tr("Ombrix Designer"));
  main->Show();
  main->InspectorWindow()->Show();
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
      return designer::RunCommands(d, args, std::cout, std::cerr);
    }
    try {
      if (chosen == "headless")
        throw Exception("DISPLAY and WAYLAND_DISPLAY are unset, or the build has no SDL2");
      backend::SetCurrent(backend::CreateBackend(chosen));
    } catch (const std::exception& e) {
      std::cerr << "designer: no window system (" << e.what()
                << "); use the command-line mode (--list, --set, --save ...)\n";
      return 2;
    }
    ReportEnvironment();
    // Screen readers read the designer's windows when accessibility is on in the session.
    vcl::a11y::StartAccessibility();
    designer::TDesigner d;
    const int rc = RunWindows(d, args);
    vcl::a11y::StopAccessibility();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "designer: " << e.what() << "\n";
    return 1;
  }
}
