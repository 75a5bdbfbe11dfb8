// ombrix-docpictures: the pictures of the documentation, rendered headlessly from the form
// files kept in docs/forms.
//
//   ombrix-docpictures FORM.dfm OUT.png        writes the form's picture
//   ombrix-docpictures --check FORM.dfm PNG    exit 0 when PNG shows exactly what FORM renders
//                                              to, 1 (with a message) when it is out of date
//
// A control whose Tag is 1 is clicked into, and the text its Hint names typed into it (the
// hint itself is left out of the picture): a combo box shows its list dropped down. A Hint
// "keys: Shift+Down Ctrl+End" presses those keys instead (Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Tab, each after Shift+ or Ctrl+ as wanted). A navigator shows the glyphs of
// the resources, as the sample loads them.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "runtime/NQolCBox.h"
#include "runtime/OmbrixClasses.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/backend/Backend.h"
#include "vcl/testing/FormImage.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;

void RegisterClasses() {
  RegisterComCtrlsUnit();
  RegisterStdCtrlsUnit();
  RegisterExtCtrlsUnit();
  RegisterImgListUnit();
  RegisterSQLiteUnit();
  RegisterFormsUnit();
  ombrix::RegisterQomboBoxUnit();
  ClassInfoOf<ombrix::TNQolumnComboBox>();
  ClassInfoOf<ombrix::TQNavigator>();
  ombrix::RegisterClasses();  // the data sets, data controls and grid as well
}

// Presses the keys a "keys:" hint names.
void PressKeys(backend::TestDriver& drv, const std::string& keys) {
  static const std::map<std::string, Word> names = {
      {"Up", VK_UP},     {"Down", VK_DOWN},  {"Left", VK_LEFT},  {"Right", VK_RIGHT},
      {"Home", VK_HOME}, {"End", VK_END},    {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT},
      {"Tab", VK_TAB}};
  std::istringstream in(keys);
  for (std::string key; in >> key;) {
    TShiftState shift;
    for (const auto& [prefix, state] : {std::pair{"Shift+", ssShift}, std::pair{"Ctrl+", ssCtrl}}) {
      const std::string p = prefix;
      if (key.rfind(p, 0) == 0) {
        shift.Include(state);
        key.erase(0, p.size());
      }
    }
    const auto it = names.find(key);
    if (it == names.end()) throw Exception("Unknown key \"" + key + "\" in a keys: hint");
    drv.KeyPress(it->second, shift);
  }
}

std::unique_ptr<TBitmap> Render(const std::string& formFile) {
  backend::TestDriver drv;
  drv.SetResetOnExit(true);
  Application->SetShowHint(false);
  auto* form = dynamic_cast<TCustomForm*>(Application->CreateFormFromFile(formFile));
  if (!form) throw Exception(formFile + " does not describe a form");
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* navigator = dynamic_cast<ombrix::TQNavigator*>(form->Components(i))) {
      auto* glyphs = new TImageList(form);
      if (!glyphs->ResourceLoad("navigator-glyphs", clOlive))
        throw Exception("the navigator's glyphs (resources/navigator-glyphs.png) are missing");
      navigator->SetImageList(glyphs);
    }
  form->Show();
  drv.Process();
  for (int i = 0; i < form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(form->Components(i));
    if (!control || control->Tag() != 1) continue;
    drv.Click(control);
    const std::string hint = control->Hint();
    if (hint.rfind("keys:", 0) == 0) {
      PressKeys(drv, hint.substr(5));
    } else if (!hint.empty()) {
      drv.TypeText(hint);
    }
  }
  drv.Process();
  return backend::RenderForm(form, true);
}

bool Same(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.ScanLine(y)[x] & 0xFFFFFFu) != (b.ScanLine(y)[x] & 0xFFFFFFu)) return false;
  return true;
}

int Usage() {
  std::cerr << "usage: ombrix-docpictures FORM.dfm OUT.png\n"
               "       ombrix-docpictures --check FORM.dfm PNG\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (!check && argc != 3) return Usage();
  const std::string form = argv[check ? 2 : 1], png = argv[check ? 3 : 2];
  int rc = 0;
  try {
    backend::SetCurrent(backend::CreateBackend("headless"));
    RegisterClasses();
    const auto picture = Render(form);
    if (check) {
      TBitmap kept;
      kept.LoadFromFile(png);
      if (!Same(*picture, kept)) {
        std::cerr << png << " is not what " << form << " renders to: run scripts/docs-pictures\n";
        rc = 1;
      }
    } else {
      picture->SaveToFile(png);
    }
  } catch (const std::exception& e) {
    std::cerr << "ombrix-docpictures: " << e.what() << "\n";
    rc = 1;
  }
  Application->Reset();
  backend::SetCurrent(nullptr);
  return rc;
}
