// ombrix-demo: a small order-entry application that shows the three components.
//
//   ombrix-demo [--database PATH|URI]             in a window (SDL2), or headless without display
//   ombrix-demo --screenshot FILE.png [--scene S] renders the form headlessly and exits
//
// For automation (the real-window test): --status FILE keeps FILE up to date with what the
// form shows (key=value lines, rewritten whole on every change), and --control FILE makes the
// application carry out the commands written to FILE ("screenshot PATH", "quit"), one per
// line, deleting the file once they are done; "screenshot-active PATH" takes the active
// window, a dialog while one is shown.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "OrderForm.h"
#include "SampleData.h"
#include "StartupFailure.h"
#include "vcl/a11y/AtspiBridge.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/core/SysUtils.h"
#include "vcl/backend/Headless.h"
#include "vcl/testing/TestDriver.h"

#ifdef OMBRIX_HAVE_SDL2
#include "vcl/backend/SDLBackend.h"
#endif

namespace {

using namespace vcl;
using demo::TOrderForm;

struct Options {
  String Database;
  String FormFile;
  String Screenshot;
  String Scene = "main";
  String StatusFile;
  String ControlFile;
  int64_t Rows = -1;  // --rows: the customers table filled up to this many rows
};

void Usage(std::ostream& out) {
  out << "usage: ombrix-demo [--database PATH] [--form FILE] [--screenshot FILE.png [--scene NAME]]\n"
         "                   [--status FILE] [--control FILE] [--rows N]\n"
         "  --database PATH    the database file (default: $XDG_DATA_HOME/ombrix-demo/"
         "demo.sqlite,\n"
         "                     else ~/.local/share/ombrix-demo/demo.sqlite), or a PostgreSQL\n"
         "                     server: postgresql://USER@HOST/DATABASE or 'host=... dbname=...'\n"
         "                     (passwords from ~/.pgpass, never on the command line)\n"
         "  --form FILE        the form file (default: OrderForm.dfm beside the program)\n"
         "  --rows N           fill the customers table with generated customers up to N\n"
         "                     rows (at most 1000000) before the form opens\n"
         "  --screenshot FILE  render the form headlessly into a PNG file and exit\n"
         "  --scene NAME       what the screenshot shows: main, cities, bold, standard,"
         " countries, delete\n"
         "  --status FILE      keep FILE up to date with what the form shows\n"
         "  --control FILE     carry out the commands written to FILE (screenshot PATH,\n"
         "                     screenshot-active PATH, quit)\n"
         "The backend is SDL2 when a display is available, else headless; OMBRIX_BACKEND\n"
         "(headless or sdl) overrides.\n";
}

// False (after a message) when the command line is wrong.
bool ParseArgs(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const String a = argv[i];
    auto value = [&](String& into) {
      if (i + 1 >= argc) {
        std::cerr << "ombrix-demo: " << a << " needs a value\n";
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--database") {
      if (!value(o.Database)) return false;
    } else if (a == "--form") {
      if (!value(o.FormFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.Screenshot)) return false;
    } else if (a == "--scene") {
      if (!value(o.Scene)) return false;
    } else if (a == "--status") {
      if (!value(o.StatusFile)) return false;
    } else if (a == "--control") {
      if (!value(o.ControlFile)) return false;
    } else if (a == "--rows") {
      String rows;
      if (!value(rows)) return false;
      if (!TryStrToInt64(rows, o.Rows) || o.Rows < 0 || o.Rows > demo::kMaxGeneratedCustomers) {
        std::cerr << "ombrix-demo: --rows takes a number from 0 to "
                  << demo::kMaxGeneratedCustomers << ", not " << rows << "\n";
        return false;
      }
    } else {
      std::cerr << "ombrix-demo: unknown argument " << a << "\n";
      return false;
    }
  }
  return true;
}

// The folder of the program, where the build puts the form file and the city list.
std::filesystem::path ProgramDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

String DataFile(const char* name) {
  const auto beside = ProgramDir() / name;
  if (std::filesystem::exists(beside)) return beside.string();
#ifdef OMBRIX_DEMO_INSTALLED_DATA
  const auto installed = ProgramDir() / OMBRIX_DEMO_INSTALLED_DATA / name;
  if (std::filesystem::exists(installed)) return installed.lexically_normal().string();
#endif
#ifdef OMBRIX_DEMO_SOURCE_DIR
  const auto source = std::filesystem::path(OMBRIX_DEMO_SOURCE_DIR) / name;
  if (std::filesystem::exists(source)) return source.string();
#endif
  throw Exception(String("Cannot find ") + name + " beside the program");
}

// A screenshot is rendered without a window; otherwise the library's rule decides (SDL2
// when a display is available, else headless; OMBRIX_BACKEND when set).
void ChooseBackend(bool screenshot) {
  backend::SetCurrent(backend::CreateBackend(screenshot ? "headless" : ""));
}

// SDL talks to D-Bus (screen saver, input methods) and leaves the shutdown of the D-Bus
// library's global state to the application, since only the application knows that nobody
// else in the process still uses it. Here nobody does.
// --- Automation ---------------------------------------------------------------------------------

TRect RectInForm(TControl* c, TCustomForm* form) {
  const TPoint p = c->ClientToScreen(TPoint{0, 0});
  const TPoint f = form->ClientToScreen(TPoint{0, 0});
  return TRect{p.X - f.X, p.Y - f.Y, p.X - f.X + c->Width(), p.Y - f.Y + c->Height()};
}

String RectText(const TRect& r) {
  return IntToStr(r.Left) + "," + IntToStr(r.Top) + "," + IntToStr(r.Width()) + "," +
         IntToStr(r.Height());
}

bool SaveScreenshot(TCustomForm* form, const String& path) {
#ifdef OMBRIX_HAVE_SDL2
  // What the real window shows, read back from it.
  if (String(backend::Current().Name()) == "sdl") {
    TBitmap shot;
    if (!backend::ReadWindowPixels(form, shot)) return false;
    shot.SaveToFile(path);
    return true;
  }
#endif
  backend::SaveFormToPng(form, path, true);
  return true;
}

class Automation {
 public:
  Automation(TOrderForm* form, Options options) : FForm(form), FOptions(std::move(options)) {
    auto* timer = new TTimer(form);
    timer->SetInterval(50);
    timer->SetOnTimer(TNotifyEvent::FromFunction([this](TObject*) { Tick(); }));
  }

  void Tick() {
    if (!FOptions.ControlFile.empty()) RunCommands();
    if (!FOptions.StatusFile.empty()) WriteStatus();
  }

 private:
  String Status() const {
    TOrderForm* f = FForm;
    std::ostringstream s;
    s << "backend=" << backend::Current().Name() << "\n";
    s << "codepage=" << ActiveCodePage() << "\n";
    s << "city.text=" << f->Cities->Text() << "\n";
    s << "city.sel=" << f->Cities->SelStart() << "," << f->Cities->SelLength() << "\n";
    s << "city.dropped=" << (f->Cities->GetDroppedDown() ? 1 : 0) << "\n";
    s << "city.item=" << f->Cities->GetItemIndex() << "\n";
    s << "city.focused=" << (f->Cities->Focused() ? 1 : 0) << "\n";
    s << "country.text=" << f->Countries->Text() << "\n";
    s << "customer.name=" << f->NameEdit->Text() << "\n";
    s << "customer.city=" << f->CustCityEdit->Text() << "\n";
    s << "customer.record=" << f->RecordLabel->Caption() << "\n";
    s << "status=" << f->StatusLabel->Caption() << "\n";
    s << "rect.form=" << RectText(TRect{0, 0, f->ClientWidth(), f->ClientHeight()}) << "\n";
    s << "rect.city=" << RectText(RectInForm(f->Cities, f)) << "\n";
    s << "rect.close=" << RectText(RectInForm(f->CloseButton, f)) << "\n";
    s << "rect.name=" << RectText(RectInForm(f->NameEdit, f)) << "\n";
    s << "rect.email=" << RectText(RectInForm(f->EmailEdit, f)) << "\n";
    if (f->Cities->GetDroppedDown() && f->Cities->ListBox())
      s << "rect.list=" << RectText(RectInForm(f->Cities->ListBox(), f)) << "\n";
    static const char* const kButtons[] = {"first",  "prior", "next", "last",   "insert",
                                           "delete", "edit",  "post", "cancel", "refresh"};
    for (int b = ombrix::nbFirst; b <= ombrix::nbRefresh; ++b)
      if (auto* btn = f->Navigator->Buttons(static_cast<ombrix::TQNavBtn>(b)))
        s << "rect.nav." << kButtons[b] << "=" << RectText(RectInForm(btn, f)) << " "
          << (btn->Enabled() ? "enabled" : "disabled") << "\n";
    TCustomForm* active = Screen->ActiveForm();
    s << "active=" << (active ? active->Caption() : String()) << "\n";
    s << "control.done=" << FDone << "\n";
    return s.str();
  }

  void WriteStatus() {
    const String text = AnsiToUtf8(Status());  // the file is UTF-8, as the system's text
    if (text == FLastStatus) return;
    FLastStatus = text;
    // Written aside and renamed, so that a reader never sees half a file.
    const String tmp = FOptions.StatusFile + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << text;
    }
    std::rename(tmp.c_str(), FOptions.StatusFile.c_str());
  }

  void RunCommands() {
    std::ifstream in(FOptions.ControlFile);
    if (!in) return;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    in.close();
    std::remove(FOptions.ControlFile.c_str());
    for (const std::string& line : lines) {
      if (line.rfind("screenshot ", 0) == 0) {
        if (!SaveScreenshot(FForm, line.substr(11)))
          std::cerr << "ombrix-demo: the window could not be read back\n";
      } else if (line.rfind("screenshot-active ", 0) == 0) {
        // The active window: a dialog while one is shown.
        TCustomForm* active = Screen->ActiveForm();
        if (!active || !SaveScreenshot(active, line.substr(18)))
          std::cerr << "ombrix-demo: no active window to read back\n";
      } else if (line == "quit") {
        FForm->Close();
      } else {
        std::cerr << "ombrix-demo: unknown control command: " << line << "\n";
      }
      ++FDone;
    }
  }

  TOrderForm* FForm;
  Options FOptions;
  String FLastStatus;
  int FDone = 0;
};

// --- Screenshots for the documentation ----------------------------------------------------------

// The dialog drawn over the middle of the form's picture, in a plain frame with its caption
// (the headless backend draws no window frames).
void DrawDialogOver(TBitmap& picture, TCustomForm* dialog) {
  auto inner = backend::RenderForm(dialog, true);
  constexpr int kBorder = 3, kCaption = 18;
  const int w = inner->Width() + 2 * kBorder, h = inner->Height() + 2 * kBorder + kCaption;
  const int x = (picture.Width() - w) / 2, y = (picture.Height() - h) / 2;
  TCanvas* c = picture.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect{x, y, x + w, y + h});
  c->Brush()->SetColor(clWindowFrame);
  c->FrameRect(TRect{x, y, x + w, y + h});
  c->Brush()->SetColor(clActiveCaption);
  c->FillRect(TRect{x + kBorder, y + kBorder, x + w - kBorder, y + kBorder + kCaption});
  c->Font()->SetColor(clCaptionText);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Brush()->SetStyle(bsClear);
  c->TextOut(x + kBorder + 4, y + kBorder + 2, dialog->Caption());
  c->Draw(x + kBorder, y + kBorder + kCaption, inner.get());
}

// Plays the scene and returns its picture when it is not simply the form's.
std::unique_ptr<TBitmap> PlayScene(TOrderForm* form, const String& scene) {
  backend::TestDriver drv;
  drv.SetResetOnExit(false);
  drv.Process();
  if (scene == "main") {
    // The first customer and an order for him, the list closed.
    drv.Click(form->Cities);
    drv.TypeText("Berl");
    form->NameEdit->SetFocus();
  } else if (scene == "cities" || scene == "bold" || scene == "standard") {
    if (scene != "cities") {
      drv.Click(form->StyleBox);
      drv.KeyPress(VK_ESCAPE);
      form->StyleBox->SetItemIndex(scene == "bold" ? ombrix::psBoldStyle : ombrix::psStandard);
      form->Cities->SetStyle(scene == "bold" ? ombrix::psBoldStyle : ombrix::psStandard);
    }
    drv.Click(form->Cities);
    drv.TypeText(scene == "cities" ? "Mon" : "Sa");
  } else if (scene == "countries") {
    drv.Click(form->Countries);
    drv.TypeText("Swi");
  } else if (scene == "delete") {
    // The navigator's delete confirmation, answered "Cancel" once it is pictured.
    std::unique_ptr<TBitmap> picture;
    drv.WhenModal([&](TCustomForm* dialog) {
      picture = backend::RenderForm(form, true);
      if (dialog) {
        DrawDialogOver(*picture, dialog);
        dialog->SetModalResult(mrCancel);
      }
    });
    drv.Click(form->Navigator->Buttons(ombrix::nbDelete));
    drv.Process();
    return picture;
  } else {
    throw Exception("Unknown scene '" + scene +
                    "' (main, cities, bold, standard, countries, delete)");
  }
  drv.Process();
  return nullptr;
}

// The form with its data; null (after telling why, naming the file) when the sample cannot
// start.
TOrderForm* OpenOrderForm(const Options& o) {
  try {
    const String database = o.Database.empty() ? demo::DefaultDatabasePath() : o.Database;
    demo::EnsureDatabase(database);
    if (o.Rows >= 0) {
      bool filled = false;
      demo::FillCustomers(database, o.Rows, [&filled](int64_t done, int64_t rows) {
        std::cerr << "\rFilling the customers table: " << done << " of " << rows << " rows"
                  << std::flush;
        filled = true;
      });
      if (filled) std::cerr << "\n";
    }
    const auto cities = demo::LoadCities(DataFile("cities.csv"));
    const String formFile = o.FormFile.empty() ? DataFile("OrderForm.dfm") : o.FormFile;
    return demo::CreateOrderForm(formFile, cities, database);
  } catch (const std::exception& e) {
    demo::ReportStartupFailure(e.what(), o.Screenshot.empty() && backend::Current().CanWait());
    return nullptr;
  }
}

int RunApp(const Options& o) {
  Application->SetTitle("Ombrix Orders");
  TOrderForm* form = OpenOrderForm(o);
  if (!form) return 1;

  if (!o.Screenshot.empty()) {
    form->Show();
    if (auto picture = PlayScene(form, o.Scene))
      picture->SaveToFile(o.Screenshot);
    else
      backend::SaveFormToPng(form, o.Screenshot, true);
    std::cout << "ombrix-demo: wrote " << o.Screenshot << "\n";
    delete form;
    return 0;
  }

  if (!backend::Current().CanWait()) {
    std::cerr << "ombrix-demo: no display to show the window on.\n"
                 "  Run it under a virtual X server:   xvfb-run -a scripts/demo\n"
                 "  or render a picture of the form:   ombrix-demo --screenshot form.png\n";
    delete form;
    return 2;
  }

  std::unique_ptr<Automation> automation;
  if (!o.StatusFile.empty() || !o.ControlFile.empty())
    automation = std::make_unique<Automation>(form, o);
  // Screen readers read the form when accessibility is on in the session.
  a11y::StartAccessibility();
  Application->Run();
  a11y::StopAccessibility();
  if (automation) automation->Tick();
  automation.reset();
  delete form;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  if (!ParseArgs(argc, argv, o, help)) {
    Usage(std::cerr);
    return 2;
  }
  if (help) {
    Usage(std::cout);
    return 0;
  }
  int rc = 1;
  try {
    ChooseBackend(!o.Screenshot.empty());
    rc = RunApp(o);
  } catch (const std::exception& e) {
    std::cerr << "ombrix-demo: " << e.what() << "\n";
    rc = 1;
  }
  // Windows first, then the backend that shows them.
  Application->Reset();
  backend::SetCurrent(nullptr);
  return rc;
}
