#include "vcl/controls/ComCtrls.h"

namespace vcl {

void RegisterComCtrlsUnit() {
  RegisterCollectionsUnit();
  RegisterActnListUnit();
  RegisterComCtrlsStatusBar();
  RegisterComCtrlsBars();
  RegisterComCtrlsUpDown();
  RegisterComCtrlsToolBar();
  RegisterComCtrlsPages();
}

}  // namespace vcl
