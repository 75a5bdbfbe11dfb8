#include "apps/designer/CommandLine.h"

#include <ostream>

#include "apps/designer/MainWindow.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/window/Windows.h"
#include "vcl/backend/Headless.h"
#include "vcl/testing/FormImage.h"

namespace designer {

using namespace vcl;

namespace {

class EUsage : public Exception {
 public:
  using Exception::Exception;
};

std::vector<String> Split(const String& Text, char Separator) {
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    const size_t at = Text.find(Separator, start);
    parts.push_back(Text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + 1;
  }
  return parts;
}

String AttributesText(TPropertyAttributes Attributes) {
  return TypeInfo<TPropertyAttributes>()->SetToString(Attributes.Bits(), true);
}

TDesignSurface& Current(TDesigner& D) {
  if (D.Current() == nullptr) throw EInvalidOperation("No document is open");
  return *D.Current();
}

// Selects the named components of the current document (comma-separated).
void SelectNamed(TDesigner& D, const String& Names) {
  TDesignSurface& s = Current(D);
  std::vector<TComponent*> chosen;
  for (const String& name : Split(Names, ',')) {
    TComponent* c = D.FindComponent(Trim(name));
    if (c == nullptr)
      throw EComponentError(Format("%s has no component named %s", s.Root()->Name(), name));
    chosen.push_back(c);
  }
  if (chosen.size() == 1 && chosen[0] == s.Root())
    s.Select(s.Root());
  else
    s.SelectMany(chosen);
  D.InspectSelection();
}

// "Cities,Towns.Font.Name": selects the components and finds the entry's row.
int EntryRow(TDesigner& D, const String& Argument) {
  const size_t dot = Argument.find('.');
  if (dot == String::npos || dot == 0 || dot + 1 == Argument.size())
    throw EUsage(Format("Expected COMPONENT.PROPERTY, not '%s'", Argument));
  SelectNamed(D, Argument.substr(0, dot));
  const String path = Argument.substr(dot + 1);
  const int row = D.Inspector().Find(path);
  if (row < 0)
    throw EPropertyError(
        Format("The inspector shows no entry %s for %s", path, Argument.substr(0, dot)));
  return row;
}

void ListEverything(TDesigner& D, std::ostream& Out) {
  for (const auto& p : D.Packages().Packages()) {
    Out << "package " << p->Name() << ":" << ((p->Flags() & pfDesignOnly) ? " design-only" : "")
        << ", requires";
    for (const String& r : p->Requires()) Out << " " << r;
    Out << ", units";
    for (const String& u : p->Units()) Out << " " << u;
    Out << "\n";
  }
  for (const TPalettePage& page : PalettePages()) {
    Out << "page " << page.Name << ":";
    for (TClass c : page.Classes) Out << " " << c->ClassName;
    Out << "\n";
  }
  for (const TPalettePage& page : PalettePages()) {
    for (TClass c : page.Classes) {
      TPackage* package = D.Packages().PackageOfClass(c);
      if (package == nullptr) continue;
      const String name = UpperCase(c->ClassName);
      const std::vector<unsigned char> bytes = package->Resource(name);
      auto picture = D.Packages().PalettePicture(c);
      if (!picture) continue;
      // Colours from the bitmap file's own header (bits per pixel).
      const int bits = bytes.size() > 29 ? bytes[28] | (bytes[29] << 8) : 0;
      Out << "picture " << name << ": " << picture->Width() << "x" << picture->Height() << ", "
          << (bits > 0 && bits <= 8 ? std::to_string(1 << bits) + " colours"
                                    : std::to_string(bits) + " bits")
          << "\n";
    }
  }
  for (TDesignSurface* s : D.Surfaces()) {
    TDesignDocument& doc = s->Document();
    Out << "document " << doc.Root()->Name() << ": " << doc.RootClassName() << " ("
        << (doc.Kind() == TRootKind::Form ? "form" : "data module") << ")"
        << (doc.Modified() ? ", modified" : "") << "\n";
    for (int i = 0; i < doc.Root()->ComponentCount(); ++i) {
      TComponent* c = doc.Root()->Components(i);
      Out << "  " << c->Name() << ": " << c->ClassName();
      if (auto* control = dynamic_cast<TControl*>(c); control && control->Parent())
        if (control->Parent() != doc.Root()) Out << " in " << control->Parent()->Name();
      Out << "\n";
    }
  }
}

void PrintProps(TDesigner& D, std::ostream& Out) {
  for (const auto& row : D.Inspector().Rows())
    Out << String(static_cast<size_t>(row.Level) * 2, ' ') << row.Name << " = " << row.Value << " "
        << AttributesText(row.Attributes) << "\n";
}

// NAME:CLASS[@PARENT][=LEFT,TOP[,WIDTH,HEIGHT]]
void AddComponent(TDesigner& D, const String& Argument) {
  TDesignSurface& s = Current(D);
  String rest = Argument;
  TRect bounds;
  if (size_t eq = rest.find('='); eq != String::npos) {
    const std::vector<String> n = Split(rest.substr(eq + 1), ',');
    if (n.size() != 2 && n.size() != 4)
      throw EUsage("Expected =LEFT,TOP or =LEFT,TOP,WIDTH,HEIGHT");
    const int l = StrToInt(n[0]), t = StrToInt(n[1]);
    bounds = n.size() == 4 ? Bounds(l, t, StrToInt(n[2]), StrToInt(n[3])) : Rect(l, t, l, t);
    rest = rest.substr(0, eq);
  }
  String parentName;
  if (size_t at = rest.find('@'); at != String::npos) {
    parentName = rest.substr(at + 1);
    rest = rest.substr(0, at);
  }
  const size_t colon = rest.find(':');
  if (colon == String::npos) throw EUsage(Format("Expected NAME:CLASS, not '%s'", Argument));
  const String name = rest.substr(0, colon);
  const String className = rest.substr(colon + 1);
  TClass cls = GetClassInfo(className);
  bool onPalette = false;
  for (const TPalettePage& page : PalettePages())
    for (TClass c : page.Classes) onPalette = onPalette || c == cls;
  if (cls == nullptr || !onPalette)
    throw EComponentError(Format("Class %s is on no palette page", className));
  TWinControl* parent = nullptr;
  if (!parentName.empty()) {
    parent = dynamic_cast<TWinControl*>(D.FindComponent(parentName));
    if (parent == nullptr) throw EComponentError(Format("No container named %s", parentName));
  }
  s.Place(cls, parent, bounds, name);
}

// Pictures of the designer's windows as they would show now: the main window with the
// last palette page, the inspector and every design window.
void Snapshot(TDesigner& D, const String& Dir, std::ostream& Out) {
  auto onMessage = D.OnMessage;
  auto* main = new TMainWindow(Application, D);
  TInspectorWindow* inspector = main->InspectorWindow();
  std::vector<std::pair<String, TWinControl*>> shots{{"main", main}, {"inspector", inspector}};
  for (TDesignSurface* s : D.Surfaces()) shots.emplace_back(s->Root()->Name(), s->Window());
  try {
    main->Show();
    inspector->Show();
    inspector->SelectionChanged();
    for (TDesignSurface* s : D.Surfaces()) s->Show();
    Application->ProcessMessages();
    for (const auto& [name, window] : shots) {
      const String path = Dir + "/" + name + ".png";
      backend::SaveFormToPng(window, path, true);
      Out << "snapshot " << path << "\n";
    }
  } catch (...) {
    delete inspector;
    delete main;
    D.OnMessage = onMessage;
    throw;
  }
  delete inspector;
  delete main;
  D.OnMessage = onMessage;
}

}  // namespace

bool IsBatch(const std::vector<String>& Args) {
  for (const String& a : Args)
    if (a.rfind("--", 0) == 0 && a != "--package" && a != "--open") return true;
  return false;
}

int RunCommands(TDesigner& D, const std::vector<String>& Args, std::ostream& Out,
                std::ostream& Err) {
  // Message boxes are printed and answered with their first button: nothing waits.
  Application->SetMessageBoxAnswerHook([&Out](const String& Text, const String& Caption, UINT) {
    String text = Text;
    for (char& c : text)
      if (c == '\r') c = '|';
    Out << "message box " << Caption << ": " << text << "\n";
    return IDOK;
  });
  D.OnMessage = [&Out](const String& Text) { Out << Text << "\n"; };
  size_t i = 0;
  auto next = [&](const String& option) -> String {
    if (i + 1 >= Args.size()) throw EUsage(option + " needs a value");
    return Args[++i];
  };
  try {
    for (; i < Args.size(); ++i) {
      const String& a = Args[i];
      if (a == "--batch") {
        // Only asks for the command-line mode.
      } else if (a == "--package") {
        D.LoadPackage(next(a));
      } else if (a == "--unload") {
        const String which = next(a);
        TPackage* p = D.Packages().Find(which);
        if (p == nullptr) throw EInvalidOperation(Format("No package %s is loaded", which));
        if (!D.UnloadPackage(*p)) return 1;
      } else if (a == "--new-form") {
        D.NewDocument(TRootKind::Form, next(a));
      } else if (a == "--new-datamodule") {
        D.NewDocument(TRootKind::DataModule, next(a));
      } else if (a == "--open") {
        D.OpenDocument(next(a));
      } else if (a == "--add") {
        AddComponent(D, next(a));
      } else if (a == "--select") {
        SelectNamed(D, next(a));
      } else if (a == "--set") {
        const String argument = next(a);
        const size_t eq = argument.find('=');
        if (eq == String::npos)
          throw EUsage(Format("Expected COMPONENT.PROPERTY=VALUE, not '%s'", argument));
        const int row = EntryRow(D, argument.substr(0, eq));
        D.Inspector().SetValue(row, argument.substr(eq + 1));
        Out << argument.substr(0, eq) << " = "
            << D.Inspector().Rows()[static_cast<size_t>(row)].Value << "\n";
      } else if (a == "--values") {
        const int row = EntryRow(D, next(a));
        for (const String& v : D.Inspector().ValueList(row)) Out << v << "\n";
      } else if (a == "--props") {
        SelectNamed(D, next(a));
        PrintProps(D, Out);
      } else if (a == "--edit") {
        D.Inspector().Edit(EntryRow(D, next(a)));
      } else if (a == "--list") {
        ListEverything(D, Out);
      } else if (a == "--print") {
        Out << Current(D).Document().Text();
      } else if (a == "--snapshot") {
        Snapshot(D, next(a), Out);
      } else if (a == "--save") {
        D.SaveDocument(Current(D), next(a));
      } else {
        throw EUsage(Format("Unknown argument '%s'", a));
      }
    }
  } catch (const EUsage& e) {
    Err << "designer: " << e.Message() << "\n"
        << "Usage: designer [--package PATH] [--open FILE] [--list] "
           "[--set COMPONENT.PROPERTY=VALUE] [--save FILE] ...\n";
    return 2;
  } catch (const std::exception& e) {
    Err << "designer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace designer
