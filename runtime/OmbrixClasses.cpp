#include "runtime/OmbrixClasses.h"

#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/Buttons.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/db/DB.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Menus.h"

namespace ombrix {

void RegisterClasses() {
  static const bool done = [] {
    vcl::RegisterClassesUnit();
    vcl::RegisterGraphicsUnit();
    vcl::RegisterControlsUnit();
    vcl::RegisterFormsUnit();
    vcl::RegisterMenusUnit();
    vcl::RegisterStdCtrlsUnit();
    vcl::RegisterExtCtrlsUnit();
    vcl::RegisterExtCtrlsPanels();
    vcl::RegisterButtonsUnit();
    vcl::RegisterComCtrlsUnit();
    vcl::RegisterDialogsUnit();
    vcl::RegisterImgListUnit();
    vcl::RegisterDBUnit();
    vcl::RegisterSQLiteUnit();
    vcl::RegisterPgUnit();
    vcl::RegisterDBCtrlsUnit();
    vcl::RegisterDBGridsUnit();
    RegisterQomboBoxUnit();
    RegisterNQolCBoxUnit();
    vcl::ClassInfoOf<TNQolumnComboBox>();
    vcl::ClassInfoOf<TQNavigator>();
    return true;
  }();
  (void)done;
}

}  // namespace ombrix
