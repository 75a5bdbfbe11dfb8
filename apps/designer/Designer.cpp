#include "apps/designer/Designer.h"
#include "apps/designer/GridColumnsEditor.h"

#include "apps/designer/Placeholder.h"

#include <algorithm>

#include "vcl/controls/Buttons.h"
#include "vcl/controls/ComCtrls.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Translation.h"
#include "vcl/db/DB.h"
#include "vcl/db/PgQuery.h"
#include "vcl/db/PgTable.h"
#include "vcl/db/SQLiteQuery.h"
#include "vcl/db/SQLiteTable.h"
#include "vcl/dbctrls/DBCtrls.h"
#include "vcl/dbctrls/DBGrids.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/Frames.h"
#include "vcl/window/ScrollBox.h"

namespace designer {

using namespace vcl;

namespace {

// The host's editor of string lists (Items, Lines, Hints ...): a dialog with a memo.
class TStringListProperty : public TClassProperty {
  VCL_DECLARE_CLASS(TStringListProperty);

 public:
  using TClassProperty::TClassProperty;

  // The inspector grid reads paDialog to show its "..." button and to let Ctrl+Return open the
  // editor.
  TPropertyAttributes GetAttributes() override { return {paDialog}; }

  void Edit() override {
    auto* strings = dynamic_cast<TStrings*>(GetObjValue());
    if (strings == nullptr) return;
    std::unique_ptr<TForm> dlg(new TForm(Application));
    dlg->SetCaption(Tr("String List Editor"));
    dlg->SetBorderStyle(bsDialog);
    dlg->SetPosition(poScreenCenter);
    dlg->SetClientWidth(360);
    dlg->SetClientHeight(260);
    auto* memo = new TMemo(dlg.get());
    memo->SetParent(dlg.get());
    memo->SetBounds(8, 8, 344, 210);
    memo->SetScrollBars(ssBoth);
    memo->Lines()->Assign(strings);
    auto* ok = new TButton(dlg.get());
    ok->SetParent(dlg.get());
    ok->SetCaption(Tr("OK"));
    ok->SetModalResult(mrOk);
    ok->SetDefault(false);  // Return starts a new line in the memo
    ok->SetBounds(196, 226, 75, 25);
    auto* cancel = new TButton(dlg.get());
    cancel->SetParent(dlg.get());
    cancel->SetCaption(Tr("Cancel"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(277, 226, 75, 25);
    dlg->SetActiveControl(memo);
    if (dlg->ShowModal() != mrOk) return;
    // Through the writer, from a copy: a list assigned from itself would lose its lines.
    TStringList copy;
    copy.Assign(memo->Lines());
    SetObjValue(&copy);
  }
};

VCL_PUBLISHED(TStringListProperty, TClassProperty) {}

}  // namespace

void RegisterHostComponents() {
  static const bool done = [] {
    RegisterDsgnIntfUnit();
    RegisterPlaceholders();
    RegisterFormsUnit();
    RegisterStdCtrlsUnit();
    RegisterButtonsUnit();
    RegisterExtCtrlsUnit();
    RegisterExtCtrlsPanels();
    RegisterComCtrlsUnit();
    RegisterImgListUnit();
    RegisterDBUnit();
    RegisterSQLiteUnit();
    RegisterPgUnit();
    RegisterComponents("Standard",
                       {ClassInfoOf<TLabel>(), ClassInfoOf<TEdit>(), ClassInfoOf<TMemo>(),
                        ClassInfoOf<TButton>(), ClassInfoOf<TCheckBox>(), ClassInfoOf<TListBox>(),
                        ClassInfoOf<TComboBox>(), ClassInfoOf<TGroupBox>(), ClassInfoOf<TPanel>(),
                        ClassInfoOf<TMainMenu>(), ClassInfoOf<TPopupMenu>(),
                        ClassInfoOf<TRadioGroup>(), ClassInfoOf<TActionList>(),
                        ClassInfoOf<TFrame>()});
    RegisterComponents("Additional", {ClassInfoOf<TBitBtn>(), ClassInfoOf<TSpeedButton>(),
                                      ClassInfoOf<TImageList>(), ClassInfoOf<TImage>(),
                                      ClassInfoOf<TBevel>(), ClassInfoOf<TSplitter>(),
                                      ClassInfoOf<TStaticText>(), ClassInfoOf<TScrollBox>()});
    RegisterComponents("Win32", {ClassInfoOf<TPageControl>(), ClassInfoOf<TTrackBar>(),
                                 ClassInfoOf<TProgressBar>(), ClassInfoOf<TUpDown>(),
                                 ClassInfoOf<TStatusBar>(), ClassInfoOf<TToolBar>()});
    RegisterComponents("System", {ClassInfoOf<TTimer>()});
    RegisterDBCtrlsUnit();
    RegisterDBGridsUnit();
    RegisterComponents("Data Access",
                       {ClassInfoOf<TDataSource>(), ClassInfoOf<TSQLiteTable>(),
                        ClassInfoOf<TSQLiteQuery>(), ClassInfoOf<TPgTable>(), ClassInfoOf<TPgQuery>()});
    RegisterComponents("Data Controls",
                       {ClassInfoOf<TDBEdit>(), ClassInfoOf<TDBText>(), ClassInfoOf<TDBMemo>(),
                        ClassInfoOf<TDBCheckBox>(), ClassInfoOf<TDBComboBox>(),
                        ClassInfoOf<TDBGrid>()});
    RegisterPropertyEditor(TypeInfo<TStrings*>(), nullptr, "",
                           PropertyEditorClassOf<TStringListProperty>());
    RegisterGridColumnsEditor();
    return true;
  }();
  (void)done;
}

// --- TDesigner ----------------------------------------------------------------------------------

TDesigner::TDesigner() {
  RegisterHostComponents();
  FInspector.KeptValue = [this](TPersistent* Instance, const String& Property) -> String {
    auto* c = dynamic_cast<TComponent*>(Instance);
    return FCurrent && c ? FCurrent->Document().UnresolvedReference(c, Property) : String();
  };
  FInspector.OnValueSet = [this](TPersistent* Instance, const String& Property) {
    auto* c = dynamic_cast<TComponent*>(Instance);
    if (c == nullptr || FCurrent == nullptr) return;
    if (OnStatus) OnStatus(Format(Tr("Set %s.%s"), c->Name(), Property));
    FCurrent->Document().PropertySet(c, Property);
    // A form's Visible goes to its file; its design window stays shown.
    if (c == FCurrent->Root() && SameText(Property, "Visible") && !FCurrent->Window()->Visible())
      FCurrent->Show();
  };
  FPackages.BeforeUnload = [this](TPackage& package) {
    // Nothing of the package may outlive it: its editors, and every document that holds
    // one of its components.
    FInspector.Clear();
    std::vector<TDesignSurface*> doomed;
    for (const TEntry& e : FEntries)
      if (UsesPackage(*e.Document, package)) doomed.push_back(e.Surface.get());
    for (TDesignSurface* s : doomed) {
      Say(Format(Tr("Closing %s: it uses package %s"), s->Root()->Name(), package.Name()));
      CloseDocument(*s);
    }
  };
}

TDesigner::~TDesigner() {
  // Documents go before packages, so no component is left when its package's code is unloaded.
  // CloseDocument still fires the callbacks here, so their targets must be alive or the callbacks
  // reset.
  FInspector.Clear();
  while (!FEntries.empty()) CloseDocument(*FEntries.back().Surface);
  FPackages.UnloadAll();
}

void TDesigner::Say(const String& Text) {
  if (OnMessage) OnMessage(Text);
}

TPackage& TDesigner::LoadPackage(const String& Path) {
  TPackage& p = FPackages.Load(Path);
  Say(Format(Tr("Package %s loaded from %s"), p.Name(), p.Path()));
  if (OnPaletteChanged) OnPaletteChanged();
  for (const TPalettePage& page : PalettePages()) {
    const bool ours = std::any_of(page.Classes.begin(), page.Classes.end(),
                                  [&](TClass c) { return FPackages.PackageOfClass(c) == &p; });
    if (!ours) continue;
    Say(Format(Tr("Its components are on the %s page of the palette"), page.Name));
    if (OnPackagePage) OnPackagePage(page.Name);
    break;
  }
  return p;
}

bool TDesigner::UnloadPackage(TPackage& Package) {
  const String name = Package.Name();
  const bool gone = FPackages.Unload(Package);
  Say(gone ? Format(Tr("Package %s unloaded"), name)
           : Format(Tr("Package %s unregistered, but the system keeps its module loaded"), name));
  if (OnPaletteChanged) OnPaletteChanged();
  InspectSelection();
  return gone;
}

// Walks the tree of owned components depth first from the root and stops at the first one whose
// class belongs to the package's module. The lambda is held in a std::function so that it can call
// itself.
bool TDesigner::UsesPackage(TDesignDocument& Document, TPackage& Package) const {
  const TModulePredicate inModule = [&Package](const void* a) { return Package.Contains(a); };
  std::function<bool(TComponent*)> uses = [&](TComponent* c) {
    if (ClassBelongsToModule(c->ClassType(), inModule)) return true;
    for (int i = 0; i < c->ComponentCount(); ++i)
      if (uses(c->Components(i))) return true;
    return false;
  };
  return uses(Document.Root());
}

TDesignSurface& TDesigner::Adopt(std::unique_ptr<TDesignDocument> Document) {
  TEntry entry;
  entry.Document = std::move(Document);
  entry.Surface = std::make_unique<TDesignSurface>(*entry.Document, &FPackages);
  // The callbacks capture this plain pointer and not the entry: the entry is moved into FEntries,
  // while the surface stays at its address on the heap.
  TDesignSurface* surface = entry.Surface.get();
  surface->SetGridSize(FGridSize);
  surface->OnStatus = [this](const String& Text) {
    if (OnStatus) OnStatus(Text);
  };
  // Undo and redo read the components anew: the inspector lets go of the old ones first.
  entry.Document->OnBeforeRestore = [this] { FInspector.Clear(); };
  surface->OnSelectionChanged = [this, surface] {
    FCurrent = surface;
    InspectSelection();
  };
  // A change in a background document leaves the inspector alone, as its rows belong to the
  // current one.
  entry.Document->OnChanged = [this, surface] {
    if (FCurrent == surface) FInspector.Refresh();
    if (OnDocumentsChanged) OnDocumentsChanged();
  };
  FEntries.push_back(std::move(entry));
  SetCurrent(surface);
  if (OnDocumentsChanged) OnDocumentsChanged();
  return *surface;
}

TDesignSurface& TDesigner::NewDocument(TRootKind Kind, const String& Name) {
  const String name =
      Name.empty()
          ? TDocumentList::Get().UniqueRootName(Kind == TRootKind::Form ? "Form" : "DataModule")
          : Name;
  return Adopt(TDesignDocument::New(Kind, name));
}

TDesignSurface& TDesigner::OpenDocument(const String& Path) {
  TDesignSurface& s = Adopt(TDesignDocument::Open(Path));
  Say(Format(Tr("Opened %s (%s)"), Path, s.Document().RootClassName()));
  // An inherited form designed without its ancestor, frames standing as placeholders: why.
  if (!s.Document().AncestorProblem().empty()) Say(s.Document().AncestorProblem());
  const auto& frames = s.Document().FrameProblems();
  for (const auto& [name, problem] : frames) Say(problem);
  // Objects of classes no loaded package registers stand as placeholders: say which package
  // to load.
  std::vector<String> missing;
  for (int i = 0; i < s.Root()->ComponentCount(); ++i)
    if (const TKeptObjectInfo* kept = KeptObjectInfo(s.Root()->Components(i)))
      if (!frames.count(kept->KeptName) &&
          std::find(missing.begin(), missing.end(), kept->KeptClass) == missing.end())
        missing.push_back(kept->KeptClass);
  if (!missing.empty()) {
    String names;
    for (const String& m : missing) names += (names.empty() ? "" : ", ") + m;
    if (!FDefaultPackage.empty() && !FPackages.Find(FDefaultPackage))
      Say(Format(Tr("No loaded package registers %s, shown as placeholders: load the package "
                    "that does (the Ombrix components are in %s)"),
                 names, FDefaultPackage));
    else
      Say(Format(Tr("No loaded package registers %s, shown as placeholders: load the package "
                    "that does"),
                 names));
  }
  return s;
}

void TDesigner::SaveDocument(TDesignSurface& Surface, const String& Path) {
  const String path = Path.empty() ? Surface.Document().FileName() : Path;
  if (path.empty()) throw EWriteError(Tr("The document has no file name yet"));
  Surface.Document().Save(path);
  Say(Format(Tr("Saved %s"), path));
  if (OnDocumentsChanged) OnDocumentsChanged();
}

// A surface that is not in the list is ignored. After a successful close the caller's reference is
// dead.
void TDesigner::CloseDocument(TDesignSurface& Surface) {
  auto it = std::find_if(FEntries.begin(), FEntries.end(),
                         [&](const TEntry& e) { return e.Surface.get() == &Surface; });
  if (it == FEntries.end()) return;
  if (FCurrent == &Surface) {
    FCurrent = nullptr;
    FInspector.Clear();
  }
  // The surface goes first: it hooks the root's controls.
  TEntry entry = std::move(*it);
  // Out of the list before it is destroyed, so that code called during the teardown finds only
  // whole documents in FEntries.
  FEntries.erase(it);
  entry.Surface.reset();
  entry.Document.reset();
  // Only when the current document was closed: the last one in the list takes over.
  if (FCurrent == nullptr && !FEntries.empty()) SetCurrent(FEntries.back().Surface.get());
  if (OnDocumentsChanged) OnDocumentsChanged();
}

std::vector<TDesignSurface*> TDesigner::Surfaces() const {
  std::vector<TDesignSurface*> all;
  for (const TEntry& e : FEntries) all.push_back(e.Surface.get());
  return all;
}

// A null Surface is allowed and leaves the inspector empty.
void TDesigner::SetCurrent(TDesignSurface* Surface) {
  FCurrent = Surface;
  InspectSelection();
}

TDesignSurface* TDesigner::FindSurface(const String& RootName) const {
  for (const TEntry& e : FEntries)
    if (SameText(e.Document->Root()->Name(), RootName)) return e.Surface.get();
  return nullptr;
}

void TDesigner::SetGridSize(int Value) {
  if (Value < 1 || Value > 64)
    throw EInvalidOperation(Format(Tr("A grid of %d pixels is not offered (1 to 64)"), Value));
  for (const TEntry& e : FEntries) e.Surface->SetGridSize(Value);
  FGridSize = Value;
}

void TDesigner::InspectSelection() {
  if (FCurrent == nullptr) {
    FInspector.Clear();
  } else {
    // The copy turns the surface's selection into the TPersistent pointers that the model takes.
    std::vector<TPersistent*> selection(FCurrent->Selection().begin(), FCurrent->Selection().end());
    FInspector.SetSelection(&FCurrent->Document().Designer(), selection);
  }
  if (OnSelectionChanged) OnSelectionChanged();
}

TComponent* TDesigner::FindComponent(const String& Name) const {
  if (FCurrent == nullptr) return nullptr;
  TComponent* root = FCurrent->Root();
  // FindComponent searches what the root owns, not the root itself, so its own name is compared
  // first.
  if (SameText(root->Name(), Name)) return root;
  return root->FindComponent(Name);
}

}  // namespace designer
