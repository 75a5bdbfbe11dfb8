// The common controls: status bar, progress bar, track bar, up-down buttons, tool bar, page
// control. Each sits in a header of its own; this one brings them together.
#pragma once

#include "vcl/controls/ComCtrlsBars.h"
#include "vcl/controls/ComCtrlsPages.h"
#include "vcl/controls/ComCtrlsStatusBar.h"
#include "vcl/controls/ComCtrlsToolBar.h"
#include "vcl/controls/ComCtrlsUpDown.h"

namespace vcl {

void RegisterComCtrlsUnit();

}  // namespace vcl
