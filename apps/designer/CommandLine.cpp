#include "apps/designer/CommandLine.h"

#include <algorithm>
#include <iostream>
#include <ostream>

#include "apps/designer/MainWindow.h"
#include "vcl/backend/Backend.h"
#include "vcl/backend/Headless.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/testing/FormImage.h"
#include "vcl/window/Windows.h"

namespace designer {

using namespace vcl;

namespace {

// A mistake in how the arguments are written, as opposed to a command that fails: RunCommands
// answers it with the usage text and exit code 2.
class EUsage : public Exception {
 public:
  using Exception::Exception;
};

// An option that cannot be carried out here (an editor that needs its dialog): reported,
// and the run goes on with the next option, but ends with exit code 1.
class ERefused : public Exception {
 public:
  using Exception::Exception;
};

// A dialog that wants a person: the command-line mode has none.
class EDialogNeeded : public Exception {
 public:
  using Exception::Exception;
};

// Gives one part more than there are separators, empty parts included: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. Callers can therefore rely on at least one element.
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
  if (D.Current() == nullptr) throw EInvalidOperation(Tr("No document is open"));
  return *D.Current();
}

// Selects the named components of the current document (comma-separated).
void SelectNamed(TDesigner& D, const String& Names) {
  TDesignSurface& s = Current(D);
  std::vector<TComponent*> chosen;
  for (const String& name : Split(Names, ',')) {
    TComponent* c = D.FindComponent(Trim(name));
    if (c == nullptr)
      throw EComponentError(Format(Tr("%s has no component named %s"), s.Root()->Name(), name));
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
    // TRANSLATORS: keep the words in capitals: they are the option's syntax.
    throw EUsage(Format(Tr("Expected COMPONENT.PROPERTY, not '%s'"), Argument));
  SelectNamed(D, Argument.substr(0, dot));
  const String path = Argument.substr(dot + 1);
  const int row = D.Inspector().Find(path);
  if (row < 0)
    throw EPropertyError(
        Format(Tr("The inspector shows no entry %s for %s"), path, Argument.substr(0, dot)));
  return row;
}

// "a\nb" -> {"a", "b"}; \t is a tab, \\ a backslash.
std::vector<String> LinesOf(const String& Text) {
  // Starts with one open line. Each \n opens another, so a text that ends in \n gives an empty
  // last line.
  std::vector<String> lines(1);
  for (size_t i = 0; i < Text.size(); ++i) {
    const char ch = Text[i];
    // A backslash at the very end has nothing to escape and is kept as a character.
    if (ch != '\\' || i + 1 == Text.size()) {
      lines.back() += ch;
      continue;
    }
    // Steps over the escaped character as well, so the second backslash of a pair cannot start an
    // escape of its own.
    const char next = Text[++i];
    if (next == 'n')
      lines.emplace_back();
    else if (next == 't')
      lines.back() += '\t';
    else if (next == '\\')
      lines.back() += '\\';
    else
      lines.back() += String{'\\', next};
  }
  // An empty value means no lines at all, not one empty line, so that "--set A.B=" can clear a
  // list.
  if (Text.empty()) lines.clear();
  return lines;
}

// Records the names of the entries an object defines for itself in form files.
class TEntryProbe : public TFiler {
 public:
  // Has no stream to work on: the probe is handed to DefineProperties just to hear the names, and
  // the reader and writer procedures are ignored.
  TEntryProbe() : TFiler(nullptr) {}
  void DefineProperty(const String& Name, TReaderProc, TWriterProc, bool) override {
    Names.push_back(Name);
  }
  void DefineBinaryProperty(const String&, TStreamProc, TStreamProc, bool) override {}
  std::vector<String> Names;
};

// Sets an object-valued entry that holds lines (a string list, column definitions) from
// lines of text: a fresh component of the same class reads them through the object's own
// form-file entry, and its object is handed to the property's writer, as the entry's
// dialog would. False when the entry is not of that kind.
bool SetLines(TDesigner& D, int Row, const String& Text) {
  const auto& r = D.Inspector().Rows()[static_cast<size_t>(Row)];
  TPropertyEditor* e = r.Editor;
  const TPropInfo* info = e->GetPropInfo();
  auto* owner = dynamic_cast<TComponent*>(e->GetComponent(0));
  if (r.Level != 0 || owner == nullptr || info == nullptr || info->PropType == nullptr ||
      info->PropType->Kind != tkClass || info->PropType->IsComponent || !info->GetObj)
    return false;
  auto* current = dynamic_cast<TPersistent*>(info->GetObj(owner));
  if (current == nullptr) return false;
  TEntryProbe probe;
  current->DefineProperties(&probe);
  if (probe.Names.size() != 1)
    throw EPropertyError(
        Format(Tr("%s takes no lines of text; set its sub-properties instead"), info->Name));
  std::vector<form::Value> items;
  for (const String& line : LinesOf(Text)) items.push_back(form::Value::MakeString(line));
  form::ObjectNode node(form::ObjectKind::Object, "LinesHolder", owner->ClassName());
  node.AddProperty(info->Name + "." + probe.Names[0], form::Value::MakeList(std::move(items)));
  std::unique_ptr<TComponent> holder(owner->ClassType()->Create(nullptr));
  ReadComponentFromText(form::Print(node), holder.get());
  TObject* value = info->GetObj(holder.get());
  for (int i = 0; i < e->PropCount(); ++i) e->GetPropInfoAt(i)->SetObj(e->GetComponent(i), value);
  if (e->Designer()) e->Designer()->Modified();
  for (int i = 0; i < e->PropCount(); ++i)
    if (D.Inspector().OnValueSet) D.Inspector().OnValueSet(e->GetComponent(i), info->Name);
  D.Inspector().Refresh();
  return true;
}

// Standard input, within the size limit of a form file: an endless stream is refused once
// it passes the limit.
String ReadStandardInput() {
  String text;
  char buffer[65536];
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(std::cin.gcount()));
    if (text.size() > kDefaultMaxFormFileSize)
      throw EReadError(Format(Tr("Standard input is larger than the limit of %s bytes"),
                              String(std::to_string(kDefaultMaxFormFileSize))));
  }
  return text;
}

// "--align lefts:Button1,Button2": the first named is the one the others follow.
void AlignNamed(TDesigner& D, const String& Argument) {
  using A = TDesignSurface::TAlign;
  static const std::vector<std::pair<String, A>> kinds{
      {"lefts", A::Lefts},     {"rights", A::Rights},        {"tops", A::Tops},
      {"bottoms", A::Bottoms}, {"hcentres", A::HorzCentres}, {"vcentres", A::VertCentres},
      {"widths", A::Widths},   {"heights", A::Heights}};
  const size_t colon = Argument.find(':');
  // TRANSLATORS: keep the words in capitals: they are the option's syntax.
  if (colon == String::npos)
    throw EUsage(Format(Tr("Expected HOW:NAME,NAME..., not '%s'"), Argument));
  const String how = Argument.substr(0, colon);
  auto it = std::find_if(kinds.begin(), kinds.end(),
                         [&](const auto& k) { return SameText(k.first, how); });
  if (it == kinds.end())
    throw EUsage(
        // TRANSLATORS: lefts, rights ... heights are the words the option takes: keep them.
        Format(Tr("Cannot align by '%s' (lefts, rights, tops, bottoms, hcentres, vcentres, "
                  "widths, heights)"),
               how));
  SelectNamed(D, Argument.substr(colon + 1));
  if (Current(D).Selection().size() < 2)
    throw EInvalidOperation(Tr("Aligning takes two components or more"));
  Current(D).AlignSelection(it->second);
}

// "--set A.B=V": through the entry's editor, or as lines for an entry that holds them.
void SetEntry(TDesigner& D, const String& Argument, std::ostream& Out) {
  const size_t eq = Argument.find('=');
  if (eq == String::npos)
    // TRANSLATORS: keep the words in capitals: they are the option's syntax.
    throw EUsage(Format(Tr("Expected COMPONENT.PROPERTY=VALUE, not '%s'"), Argument));
  const String entry = Argument.substr(0, eq), value = Argument.substr(eq + 1);
  const int row = EntryRow(D, entry);
  const auto& r = D.Inspector().Rows()[static_cast<size_t>(row)];
  const TPropInfo* info = r.Editor->GetPropInfo();
  const bool objectValued =
      info && info->PropType && info->PropType->Kind == tkClass && !info->PropType->IsComponent;
  if (objectValued) {
    if (r.Attributes.Contains(paReadOnly) || !SetLines(D, row, value))
      throw EPropertyError(Format(Tr("%s takes no value of its own"), entry));
    Out << entry << " = " << LinesOf(value).size() << " lines\n";
    return;
  }
  D.Inspector().SetValue(row, value);
  Out << entry << " = " << D.Inspector().Rows()[static_cast<size_t>(row)].Value << "\n";
}

// "--edit A.B": the entry's editor; one that needs a dialog is refused.
void EditEntry(TDesigner& D, const String& Argument) {
  const int row = EntryRow(D, Argument);
  const auto attributes = D.Inspector().Rows()[static_cast<size_t>(row)].Attributes;
  if (!attributes.Contains(paDialog) && !attributes.Contains(paValueList))
    throw EPropertyError(Format(Tr("%s has no editor to run"), Argument));
  try {
    D.Inspector().Edit(row);
  } catch (const EDialogNeeded& e) {
    throw ERefused(Format("--edit %s: %s", Argument, e.Message()));
  }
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
      // The picture is a resource named after the class in capitals, in the package that brought
      // the class. Classes without a package or a picture are left out of the list.
      const String name = UpperCase(c->ClassName);
      const std::vector<unsigned char> bytes = package->Resource(name);
      auto picture = D.Packages().PalettePicture(c);
      if (!picture) continue;
      // Colours from the bitmap file's own header (bits per pixel).
      const int bits = bytes.size() > 29 ? bytes[28] | (bytes[29] << 8) : 0;
      // Up to 8 bits are shown as a number of colours and more as a depth: 4 bits print "16
      // colours", 24 print "24 bits". The two header bytes are read low byte first, and data too
      // short to hold them prints "0 bits".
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
      // The container is named only when it is not the root, so a control directly on the form has
      // no "in" part.
      if (auto* control = dynamic_cast<TControl*>(c); control && control->Parent())
        if (control->Parent() != doc.Root()) Out << " in " << control->Parent()->Name();
      Out << "\n";
    }
  }
}

void PrintProps(TDesigner& D, std::ostream& Out) {
  // Prints whatever the inspector shows, so the caller selects first. Sub-properties are indented
  // by two spaces a level.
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
      // TRANSLATORS: keep the words in capitals: they are the option's syntax.
      throw EUsage(Tr("Expected =LEFT,TOP or =LEFT,TOP,WIDTH,HEIGHT"));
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
  // TRANSLATORS: keep the words in capitals: they are the option's syntax.
  if (colon == String::npos) throw EUsage(Format(Tr("Expected NAME:CLASS, not '%s'"), Argument));
  const String name = rest.substr(0, colon);
  const String className = rest.substr(colon + 1);
  TClass cls = GetClassInfo(className);
  bool onPalette = false;
  for (const TPalettePage& page : PalettePages())
    for (TClass c : page.Classes) onPalette = onPalette || c == cls;
  if (cls == nullptr || !onPalette)
    throw EComponentError(Format(Tr("Class %s is on no palette page"), className));
  TWinControl* parent = nullptr;
  if (!parentName.empty()) {
    parent = dynamic_cast<TWinControl*>(D.FindComponent(parentName));
    if (parent == nullptr) throw EComponentError(Format(Tr("No container named %s"), parentName));
  }
  s.Place(cls, parent, bounds, name);
}

// Pictures of the designer's windows as they would show now: the main window with the
// last palette page, the inspector and every design window.
void Snapshot(TDesigner& D, const String& Dir, std::ostream& Out) {
  // Kept and put back on both ways out, so that messages of later commands still reach the output
  // if the main window installs a handler of its own.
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
    // Lets the windows work off their waiting messages before the pictures are taken.
    Application->ProcessMessages();
    for (const auto& [name, window] : shots) {
      const String path = Dir + "/" + name + ".png";
      backend::SaveFormToPng(window, path, true);
      Out << "snapshot " << path << "\n";
    }
  } catch (...) {
    // The windows are held by plain pointers, so a failed picture has to delete them here before
    // the error goes on. The inspector goes before the main window it was obtained from, as on the
    // normal way out.
    delete inspector;
    delete main;
    D.OnMessage = onMessage;
    throw;
  }
  delete inspector;
  delete main;
  D.OnMessage = onMessage;
}

// The editing commands; false for another option.
bool EditingOption(TDesigner& D, const String& a, const std::function<String(const String&)>& next,
                   std::ostream& Out, std::ostream& Status) {
  if (a == "--undo" || a == "--redo") {
    TDesignSurface& s = Current(D);
    if (!(a == "--undo" ? s.Undo() : s.Redo()))
      throw EInvalidOperation(a == "--undo" ? Tr("Nothing to undo") : Tr("Nothing to redo"));
    D.InspectSelection();
  } else if (a == "--copy" || a == "--cut") {
    SelectNamed(D, next(a));
    if (Current(D).Selection()[0] == Current(D).Root())
      throw EInvalidOperation(Tr("The form itself cannot be copied; name its components"));
    a == "--copy" ? Current(D).CopySelection() : Current(D).CutSelection();
    Out << Utf8ToAnsi(backend::Current().GetClipboardText());
  } else if (a == "--paste") {
    TDesignSurface& s = Current(D);
    const String file = next(a);
    // A form-file text, as --open reads one (a regular file within the size limit), in
    // the code page; the clipboard holds UTF-8.
    const String text = file == "-" ? ReadStandardInput() : ReadFormFile(file);
    backend::Current().SetClipboardText(AnsiToUtf8(text));
    s.Paste();
    for (TComponent* c : s.Selection())
      Status << "pasted " << c->Name() << ": " << c->ClassName() << "\n";
  } else if (a == "--align") {
    AlignNamed(D, next(a));
  } else if (a == "--grid") {
    D.SetGridSize(StrToInt(next(a)));
  } else {
    return false;
  }
  return true;
}

}  // namespace

String Usage() {
  return "Usage: designer [--package PATH]... [--open FILE]... [--grid N]   (the windows)\n"
         "       designer COMMAND...                           (the command-line mode)\n"
         "The package the designer came with (lib/ombrix/libombrixpkg.so beside an\n"
         "installed bin/, or the module of its build tree) is loaded first, unless\n"
         "--package names the packages to load.\n"
         "Commands, run in order on the current document:\n"
         "  --package PATH              load a package module (only that file)\n"
         "  --unload NAME|PATH          unload a package\n"
         "  --new-form NAME             a new form\n"
         "  --new-datamodule NAME       a new data module\n"
         "  --open FILE                 open a form file\n"
         "  --add NAME:CLASS[@PARENT][=LEFT,TOP[,WIDTH,HEIGHT]]\n"
         "                              place a component\n"
         "  --select NAME[,NAME...]     select components\n"
         "  --set COMPONENT.PROPERTY=VALUE\n"
         "                              set a value; an entry that holds lines (Columns,\n"
         "                              Items, Lines ...) takes them as one text with \\n\n"
         "                              between the lines (\\t a tab, \\\\ a backslash):\n"
         "                              --set 'Cities.Columns=100, C, 0\\n50 L 4'\n"
         "  --values COMPONENT.PROPERTY print the entry's value list\n"
         "  --props COMPONENT[,...]     print the inspector's entries\n"
         "  --edit COMPONENT.PROPERTY   run the entry's editor (one that needs a dialog is\n"
         "                              refused here: use --set)\n"
         "  --undo, --redo              the current document one change back or on\n"
         "  --copy NAME[,NAME...]       put the components on the clipboard and print them\n"
         "  --cut NAME[,NAME...]        the same, and delete them\n"
         "  --paste FILE|-              add the components of a form-file text (- reads\n"
         "                              standard input)\n"
         "  --align HOW:NAME,NAME...    line up with the first named: lefts, rights, tops,\n"
         "                              bottoms, hcentres, vcentres, widths, heights\n"
         "  --grid N                    the design grid in pixels (8; 1 for none)\n"
         "  --list                      print packages, palette pages and documents\n"
         "  --print                     print the current document's form file (a run that\n"
         "                              prints form text, with --print, --copy or --cut,\n"
         "                              reports on standard error, so that\n"
         "                              --print > FILE makes a valid form file)\n"
         "  --save FILE                 save the current document\n"
         "  --snapshot DIR              write pictures of the windows to DIR\n"
         "  --batch                     the command-line mode even without another command\n";
}

bool IsBatch(const std::vector<String>& Args) {
  // Looks at every argument that begins with two dashes, known or not: a misspelt "--lst" also
  // chooses the command-line mode, where it is reported as unknown. A plain file name does not.
  for (const String& a : Args)
    if (a.rfind("--", 0) == 0 && a != "--package" && a != "--open" && a != "--grid") return true;
  return false;
}

int RunCommands(TDesigner& D, const std::vector<String>& Args, std::ostream& Out,
                std::ostream& Err) {
  // A run that writes form-file text (--print, --copy, --cut) keeps it alone on Out, so that
  // `--print > Form.dfm` makes a valid file: what happens on the way goes to Err.
  const bool formText = std::any_of(Args.begin(), Args.end(), [](const String& a) {
    return a == "--print" || a == "--copy" || a == "--cut";
  });
  std::ostream& Status = formText ? Err : Out;
  // Message boxes are printed and answered with their first button: nothing waits. Messages
  // (which may be in the user's language) leave in UTF-8, as the terminal reads them.
  Application->SetMessageBoxAnswerHook([&Status](const String& Text, const String& Caption, UINT) {
    String text = Text;
    for (char& c : text)
      if (c == '\r') c = '|';
    Status << "message box " << AnsiToUtf8(Caption) << ": " << AnsiToUtf8(text) << "\n";
    return IDOK;
  });
  D.OnMessage = [&Status](const String& Text) { Status << AnsiToUtf8(Text) << "\n"; };
  // A modal dialog waits for a person: there is none, so it is refused at once.
  Application->SetHeadlessIdleHook([]() -> bool {
    String caption;
    for (int k = 0; k < Screen->FormCount(); ++k)
      if (Screen->Forms(k)->FormState().Contains(fsModal)) caption = Screen->Forms(k)->Caption();
    throw EDialogNeeded(Format(Tr("its editor needs the dialog \"%s\", which the command-line mode "
                                  "cannot show"),
                               caption));
  });
  bool refused = false;
  bool acted = false;
  size_t i = 0;
  auto next = [&](const String& option) -> String {
    if (i + 1 >= Args.size()) throw EUsage(Format(Tr("%s needs a value"), option));
    return Args[++i];
  };
  try {
    // The designer's own package, unless the run names its packages itself (or only asks
    // for the command-line mode).
    const bool namesPackages = std::find(Args.begin(), Args.end(), "--package") != Args.end();
    const bool onlyAsks = std::all_of(Args.begin(), Args.end(),
                                      [](const String& a) { return a == "--batch"; });
    if (!D.DefaultPackage().empty() && !namesPackages && !onlyAsks)
      D.LoadPackage(D.DefaultPackage());
    for (; i < Args.size(); ++i) {
      const String& a = Args[i];
      if (a != "--batch") acted = true;
      if (a == "--batch") {
        // Only asks for the command-line mode.
      } else if (a == "--package") {
        D.LoadPackage(next(a));
      } else if (a == "--unload") {
        const String which = next(a);
        TPackage* p = D.Packages().Find(which);
        if (p == nullptr) throw EInvalidOperation(Format(Tr("No package %s is loaded"), which));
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
        SetEntry(D, next(a), Status);
      } else if (a == "--values") {
        const String argument = next(a);
        const int row = EntryRow(D, argument);
        if (!D.Inspector().Rows()[static_cast<size_t>(row)].Attributes.Contains(paValueList))
          throw EPropertyError(Format(Tr("%s has no list of values"), argument));
        for (const String& v : D.Inspector().ValueList(row)) Out << v << "\n";
      } else if (a == "--props") {
        SelectNamed(D, next(a));
        PrintProps(D, Out);
      } else if (a == "--edit") {
        const String argument = next(a);
        try {
          EditEntry(D, argument);
        } catch (const ERefused& e) {
          Err << "designer: " << AnsiToUtf8(e.Message()) << "\n";
          refused = true;
        }
      } else if (EditingOption(D, a, next, Out, Status)) {
        // Undo, the clipboard, the grid and alignment.
      } else if (a == "--list") {
        ListEverything(D, Out);
      } else if (a == "--print") {
        Out << Current(D).Document().Text();
      } else if (a == "--snapshot") {
        Snapshot(D, next(a), Status);
      } else if (a == "--save") {
        D.SaveDocument(Current(D), next(a));
      } else {
        throw EUsage(Format(Tr("Unknown argument '%s'"), a));
      }
    }
    if (!acted) throw EUsage(Tr("Nothing to do"));
  } catch (const EUsage& e) {
    Err << "designer: " << AnsiToUtf8(e.Message()) << "\n" << Usage();
    return 2;
  } catch (const std::exception& e) {
    Err << "designer: " << AnsiToUtf8(e.what()) << "\n";
    return 1;
  }
  return refused ? 1 : 0;
}

}  // namespace designer
