/*
 * Writes the message to stderr before trying the message box, so it is not lost when the box
 * itself fails.
 */
#include "StartupFailure.h"

#include <iostream>

#include "vcl/controls/Dialogs.h"

namespace demo {

void ReportStartupFailure(const vcl::String& message, bool inWindow) {
  std::cerr << "ombrix-demo: " << message << "\n";
  if (!inWindow) return;
  try {
    vcl::MessageDlg(message, vcl::mtError, {vcl::mbOK}, 0);
  } catch (const std::exception& e) {
    std::cerr << "ombrix-demo: the message could not be shown (" << e.what() << ")\n";
  }
}

}  // namespace demo
