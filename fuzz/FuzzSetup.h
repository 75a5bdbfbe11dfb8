// Start-up shared by the fuzz targets that read form files or drive controls: the headless
// backend and every class a form file may name.
#pragma once

#include <cstdlib>

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/Buttons.h"
#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"
#include "vcl/db/DB.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Menus.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"

namespace ombrix_fuzz {

inline void SetUpLayer() {
  static const bool done = [] {
    setenv("OMBRIX_BACKEND", "headless", 1);
    vcl::RegisterClassesUnit();
    vcl::RegisterGraphicsUnit();
    vcl::RegisterControlsUnit();
    vcl::RegisterStdCtrlsUnit();
    vcl::RegisterExtCtrlsUnit();
    vcl::RegisterButtonsUnit();
    vcl::RegisterImgListUnit();
    vcl::RegisterMenusUnit();
    vcl::RegisterDialogsUnit();
    vcl::RegisterFormsUnit();
    vcl::RegisterSQLiteUnit();
    ombrix::RegisterQomboBoxUnit();
    vcl::ClassInfoOf<ombrix::TNQolumnComboBox>();
    vcl::ClassInfoOf<ombrix::TQNavigator>();
    return true;
  }();
  (void)done;
}

}  // namespace ombrix_fuzz
