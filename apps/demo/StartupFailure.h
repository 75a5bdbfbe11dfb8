// How the sample reports that it cannot start: on stderr always, and in a message box too
// when it runs in a window, so that a user who started it from a menu sees why it ends.
#pragma once

#include "vcl/core/System.h"

namespace demo {

void ReportStartupFailure(const vcl::String& message, bool inWindow);

}  // namespace demo
