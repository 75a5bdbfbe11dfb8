#include "apps/designer/DesignDocument.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <fstream>
#include <regex>
#include <sstream>
#include "apps/designer/Clipboard.h"

#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/engine/RegularFile.h"

namespace designer {

using namespace vcl;

// --- TDocumentDesigner --------------------------------------------------------------------------

TDocumentDesigner::TDocumentDesigner(TDesignDocument& Document, TComponent* Root)
    : TRootDesigner(Root), FDocument(Document) {
  // The lambda reads the list when it is called, not now, so a call sees documents opened or
  // closed since.
  SetOtherRoots([] { return TDocumentList::Get().Roots(); });
  OnModified = [this] { FDocument.Changed(); };
}

// Handlers of components are names kept in the document, since no method stands behind them.
// Persistents that are not components go on to the base class. SetMethodName splits the same way,
// so the two must be changed together.
String TDocumentDesigner::GetMethodName(TPersistent* Instance, const TPropInfo* Prop) {
  if (auto* c = dynamic_cast<TComponent*>(Instance)) return FDocument.HandlerName(c, Prop->Name);
  return TRootDesigner::GetMethodName(Instance, Prop);
}

void TDocumentDesigner::SetMethodName(TPersistent* Instance, const TPropInfo* Prop,
                                      const String& MethodName) {
  if (auto* c = dynamic_cast<TComponent*>(Instance)) {
    FDocument.SetHandlerName(c, Prop, MethodName);
    return;
  }
  TRootDesigner::SetMethodName(Instance, Prop, MethodName);
}

void TDocumentDesigner::GetMethodNames(const TTypeInfo* MethodType, TGetStrProc Proc) {
  for (const String& name : FDocument.HandlerNames(MethodType)) Proc(name);
}

bool TDocumentDesigner::IsInherited(const TComponent* Component) const {
  return FDocument.IsInherited(Component);
}

// --- TDesignDocument ----------------------------------------------------------------------------

class TDesignDocument::TWatcher : public TComponent {
 public:
  explicit TWatcher(TDesignDocument& Document) : TComponent(nullptr), FDocument(Document) {}

 protected:
  // Arrives because the document calls FreeNotification on components it holds map entries for.
  // The maps are keyed by raw pointer, so an entry that outlived its component could be taken for
  // that of a new one at the same address. The pointer serves as a key only, as the component is
  // already being destroyed.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
      FDocument.FHandlers.erase(AComponent);
      FDocument.FUnresolved.erase(AComponent);
    }
  }

 private:
  TDesignDocument& FDocument;
};

namespace {

// What a form file's root is, when its class is not one the designer knows.
TRootKind KindOfRoot(const form::ObjectNode& Node) {
  // A registered class decides first. Otherwise one of the listed properties, then a child that is
  // a control, makes it a form, and what remains is a data module. A root of an unknown class with
  // nothing but data sets on it and no Caption therefore opens as a data module.
  if (const TClassInfo* cls = GetClassInfo(Node.ClassName)) {
    if (cls->InheritsFrom("TDataModule")) return TRootKind::DataModule;
    if (cls->InheritsFrom("TCustomForm")) return TRootKind::Form;
  }
  for (const char* formOnly : {"ClientHeight", "ClientWidth", "Caption", "PixelsPerInch",
                               "BorderStyle", "BorderIcons", "Position", "Font.Name"})
    if (Node.FindProperty(formOnly)) return TRootKind::Form;
  for (const form::ObjectNode& child : Node.Children) {
    const TClassInfo* cls = GetClassInfo(child.ClassName);
    if (cls && cls->InheritsFrom("TControl")) return TRootKind::Form;
  }
  return TRootKind::DataModule;
}

struct TFoundHandler {
  String Component;  // the object's name in the file (inside a frame: "Frame.Name")
  String Event;
  const TTypeInfo* Type;
  String Handler;
};

// Takes the event properties out of the tree: the designer keeps them by name.
void TakeEvents(form::ObjectNode& Node, const TClassInfo* Class,
                std::vector<TFoundHandler>& Found, const String& Prefix = {}) {
  if (Class == nullptr && Node.Kind == form::ObjectKind::Inline) Class = GetClassInfo("TFrame");
  if (Class) {
    auto& props = Node.Properties;
    for (auto it = props.begin(); it != props.end();) {
      const TPropInfo* p =
          it->Name.find('.') == String::npos ? Class->FindProperty(it->Name) : nullptr;
      if (p && p->PropType && p->PropType->Kind == tkMethod && it->Val.Is(form::ValueKind::Ident) &&
          !SameText(it->Val.AsIdent(), "nil")) {
        Found.push_back(
            TFoundHandler{Prefix + Node.Name, p->Name, p->PropType, it->Val.AsIdent()});
        it = props.erase(it);
      } else {
        ++it;
      }
    }
  }
  const String inside = Node.Kind == form::ObjectKind::Inline ? Prefix + Node.Name + "." : Prefix;
  for (form::ObjectNode& child : Node.Children)
    TakeEvents(child, GetClassInfo(child.ClassName), Found, inside);
}

constexpr int kMaxDepth = 16;  // of ancestors, and of frames inside frames

// The class a form's Pascal unit (the form file's name with .pas) declares ClassName to
// derive from (`TOrderForm = class(TBaseForm)`), or that a package registered it under.
String DeclaredAncestor(const String& ClassName, const String& FormFile) {
  if (const TClassInfo* cls = GetClassInfo(ClassName))
    if (const TClassInfo* parent = cls->Parent())
      if (!SameText(parent->ClassName, "TForm") && !SameText(parent->ClassName, "TDataModule") &&
          !SameText(parent->ClassName, "TFrame"))
        return parent->ClassName;
  if (FormFile.empty() || !IsValidIdent(ClassName)) return {};
  std::filesystem::path unit(FormFile);
  unit.replace_extension(".pas");
  String text;
  try {
    text = files::ReadRegularFile(unit.string(), 16 << 20);
  } catch (const files::FileError&) {
    return {};
  }
  const std::regex declaration("\\b" + ClassName +
                                   "\\s*=\\s*class\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_.]*)",
                               std::regex::icase);
  std::smatch m;
  if (!std::regex_search(text, m, declaration)) return {};
  String base = m[1].str();
  if (const size_t dot = base.rfind('.'); dot != String::npos) base.erase(0, dot + 1);
  return base;
}

form::ObjectNode ParseFormText(const String& Path) {
  try {
    return form::Parse(ReadFormFile(Path), Path);
  } catch (const form::SyntaxError& e) {
    throw EReadError(e.Message(), e.Line(), Path);
  }
}

// The whole form of the ancestor of ClassName (whose file is FormFile), its own ancestors
// applied. Raises EReadError saying what is missing.
form::ObjectNode AncestorTree(const String& ClassName, const String& FormFile, int Depth,
                              String& AncestorClass, String& AncestorFile) {
  if (Depth > kMaxDepth)
    throw EReadError(Format(Tr("Form files inherit too deeply (more than %d ancestors)"), kMaxDepth));
  const String base = DeclaredAncestor(ClassName, FormFile);
  if (base.empty()) {
    std::filesystem::path unit(FormFile);
    unit.replace_extension(".pas");
    throw EReadError(Format(Tr("The ancestor of %s is not known: no package has the class and "
                               "its unit %s does not declare it"),
                            ClassName, unit.filename().string()));
  }
  TFormReadOptions find;
  find.FileName = FormFile;
  const String path = LocateFormFile(base, find);
  if (path.empty())
    throw EReadError(Format(Tr("The form file %s of %s, the ancestor of %s, was not found"),
                            FormFileNameOfClass(base), base, ClassName));
  form::ObjectNode tree = ParseFormText(path);
  if (tree.Kind == form::ObjectKind::Inherited) {
    String aboveClass, aboveFile;
    const form::ObjectNode above = AncestorTree(tree.ClassName, path, Depth + 1, aboveClass, aboveFile);
    tree = ApplyFormDifferences(above, tree, path);
  }
  tree.Kind = form::ObjectKind::Object;
  AncestorClass = base;
  AncestorFile = path;
  return tree;
}

// Every object below Node is of a class the designer has, and every inline frame's file is
// found (FileName: the file Node is in) and holds only such classes.
bool AllKnown(const form::ObjectNode& Node, const String& FileName, int Depth) {
  if (Depth > kMaxDepth) return false;
  for (const form::ObjectNode& child : Node.Children) {
    if (child.Kind == form::ObjectKind::Inline) {
      TFormReadOptions find;
      find.FileName = FileName;
      const String path = LocateFormFile(child.ClassName, find);
      if (path.empty()) return false;
      try {
        const form::ObjectNode frame = ParseFormText(path);
        if (frame.Kind != form::ObjectKind::Object || !AllKnown(frame, path, Depth + 1))
          return false;
      } catch (const Exception&) {
        return false;
      }
    } else if (child.Kind == form::ObjectKind::Object) {
      const TClassInfo* cls = GetClassInfo(child.ClassName);
      if (cls == nullptr || !cls->IsComponent || cls->Factory == nullptr) return false;
    }
    if (!AllKnown(child, FileName, Depth + 1)) return false;
  }
  return true;
}

// The names of a tree's objects, outside its frames (whose objects are the frames' own).
void CollectNames(const form::ObjectNode& Node, std::set<String>& Names) {
  for (const form::ObjectNode& child : Node.Children) {
    if (!child.Name.empty()) Names.insert(LowerCase(child.Name));
    if (child.Kind != form::ObjectKind::Inline) CollectNames(child, Names);
  }
}

}  // namespace

// The order matters. The document leaves the list first, so Roots() no longer offers a dying root.
// The watcher goes before the root, so deleting the components sends no notices into a
// half-destroyed document, and the designer goes while the root it was built on still exists.
TDesignDocument::~TDesignDocument() {
  TDocumentList::Get().Remove(this);
  delete FWatcher;
  FWatcher = nullptr;
  FHandlers.clear();
  FDesigner.reset();
  delete FRoot;
}

// Both New and FromText call this before naming the root or reading into it. From here on the
// document's destructor deletes the root, so a later exception needs no cleanup of its own.
void TDesignDocument::Attach(TComponent* Root, TRootKind Kind) {
  FRoot = Root;
  FKind = Kind;
  FWatcher = new TWatcher(*this);
  // The designer marks the root as designed before anything is read into it, so that
  // every component created in it is designed too.
  FDesigner = std::make_unique<TDocumentDesigner>(*this, Root);
  TDocumentList::Get().Add(this);
}

std::unique_ptr<TDesignDocument> TDesignDocument::New(TRootKind Kind, const String& Name) {
  if (!IsValidIdent(Name))
    throw EComponentError(Format(Tr("'%s' is not a valid component name"), Name));
  if (Application->FindComponent(Name))
    throw EComponentError(Format(Tr("A component named %s already exists"), Name));
  std::unique_ptr<TDesignDocument> doc(new TDesignDocument);
  TComponent* root = nullptr;
  if (Kind == TRootKind::Form)
    root = new TForm(Application);
  else
    root = new TDataModule(Application);
  doc->Attach(root, Kind);
  root->SetName(Name);
  if (auto* form = dynamic_cast<TForm*>(root)) {
    form->SetCaption(Name);
    form->SetBounds(320, 160, 480, 360);
  }
  doc->FRootClassName = "T" + Name;
  doc->FSavedText = doc->FLastText = doc->Text();
  return doc;
}

std::unique_ptr<TDesignDocument> TDesignDocument::Open(const String& Path) {
  auto doc = FromText(ReadFormFile(Path), Path);
  doc->FFileName = Path;
  return doc;
}

std::unique_ptr<TDesignDocument> TDesignDocument::FromText(const String& Text,
                                                           const String& FileName) {
  form::ObjectNode node;
  try {
    node = form::Parse(Text, FileName);
  } catch (const form::SyntaxError& e) {
    throw EReadError(e.Message(), e.Line(), FileName);
  }
  const TRootKind kind = KindOfRoot(node);
  if (!node.Name.empty() && Application->FindComponent(node.Name))
    throw EReadError(Format(Tr("A form or data module named %s is already open"), node.Name),
                     node.Line, FileName);
  std::unique_ptr<TDesignDocument> doc(new TDesignDocument);
  TComponent* root = kind == TRootKind::Form ? static_cast<TComponent*>(new TForm(Application))
                                             : new TDataModule(Application);
  doc->Attach(root, kind);
  doc->FRootClassName = node.ClassName;
  doc->FFileName = FileName;
  try {
    doc->ReadNode(std::move(node));
  } catch (...) {
    doc.reset();  // deletes the root and everything read into it
    throw;
  }
  doc->FModified = false;
  doc->FSavedText = doc->FLastText = doc->Text();
  return doc;
}

void TDesignDocument::FindAncestor(const form::ObjectNode& File) {
  FAncestorLooked = true;
  try {
    TAncestor a;
    a.Tree = AncestorTree(File.ClassName, FFileName, 0, a.ClassName, a.FileName);
    if (!AllKnown(a.Tree, a.FileName, 0) || !AllKnown(File, FFileName, 0))
      throw EReadError(Format(Tr("%s or its ancestor %s holds classes or frames the designer "
                                 "does not have"),
                              File.ClassName, a.ClassName));
    // The ancestor read and written as this document will be, so that the two compare.
    std::unique_ptr<TDesignDocument> scratch(new TDesignDocument);
    scratch->Attach(FKind == TRootKind::Form ? static_cast<TComponent*>(new TForm(Application))
                                             : new TDataModule(Application),
                    FKind);
    scratch->FFileName = a.FileName;
    scratch->FRootClassName = a.ClassName;
    form::ObjectNode tree = a.Tree;
    tree.Name.clear();  // the ancestor's own form may be open
    scratch->ReadNode(std::move(tree));
    a.Written = scratch->WholeTree();
    CollectNames(a.Tree, a.Names);
    FAncestor = std::move(a);
    FAncestorProblem.clear();
  } catch (const Exception& e) {
    FAncestorProblem = e.Message();
  }
}

bool TDesignDocument::ReadsFrame(const form::ObjectNode& Inline) const {
  form::ObjectNode holder;
  holder.Children.push_back(Inline);
  return AllKnown(holder, FFileName, 0);
}

TComponent* TDesignDocument::FindByPath(const String& Path) const {
  if (SameText(Path, FRoot->Name())) return FRoot;
  TComponent* c = FRoot;
  size_t start = 0;
  while (c != nullptr) {
    const size_t dot = Path.find('.', start);
    const String part = Path.substr(start, dot == String::npos ? String::npos : dot - start);
    TComponent* next = c->FindComponent(part);
    // What the form added to a frame is the form's.
    if (next == nullptr && c != FRoot && dot == String::npos) next = FRoot->FindComponent(part);
    c = next;
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return c;
}

bool TDesignDocument::IsInherited(const TComponent* Component) const {
  if (Component == nullptr || Component == FRoot) return false;
  if (Component->Owner() != FRoot) return true;  // a frame's own
  return FAncestor && FAncestor->Names.count(LowerCase(Component->Name())) > 0;
}

String TDesignDocument::InheritedFrom(const TComponent* Component) const {
  if (!IsInherited(Component)) return {};
  if (Component->Owner() != FRoot && Component->Owner() != nullptr)
    return Component->Owner()->StreamedClassName();
  return FAncestor ? FAncestor->ClassName : String();
}

void TDesignDocument::ReadNode(form::ObjectNode File) {
  if (File.Kind == form::ObjectKind::Inherited && !FAncestorLooked) FindAncestor(File);
  std::optional<form::ObjectNode> whole;
  if (File.Kind == form::ObjectKind::Inherited && FAncestor)
    whole = ApplyFormDifferences(FAncestor->Tree, File, FFileName);
  FFrameProblems.clear();
  form::ObjectNode Node =
      FOriginal.Prepare(File, whole ? &*whole : nullptr, [this](const form::ObjectNode& n) {
        if (ReadsFrame(n)) return true;
        TFormReadOptions find;
        find.FileName = FFileName;
        FFrameProblems[n.Name] =
            LocateFormFile(n.ClassName, find).empty()
                ? Format(Tr("The form file %s of frame %s was not found: %s stands as a "
                            "placeholder"),
                         FormFileNameOfClass(n.ClassName), n.ClassName, n.Name)
                : Format(Tr("Frame %s holds classes or frames the designer does not have: %s "
                            "stands as a placeholder"),
                         n.ClassName, n.Name);
        return false;
      });
  std::vector<TFoundHandler> found;
  TakeEvents(Node, FRoot->ClassType(), found);
  Node.ClassName = FRoot->ClassName();
  TFormReadOptions options;
  options.FileName = FFileName;
  // The handlers of the frames' own files name methods of classes the designer has not.
  options.LeaveUnboundHandlers = true;
  options.OnPropertyError = [this](TComponent* Instance, const String& Property, const String&) {
    // A frame's own objects are written as their differences from its file, which keeps it.
    if (Instance != FRoot && Instance->Owner() != FRoot) return true;
    return FOriginal.PropertyError(Instance, FRoot, Property);
  };
  ReadComponentFromTree(Node, FRoot, options);
  for (const TFoundHandler& h : found) {
    TComponent* c = FindByPath(h.Component);
    if (c == nullptr) continue;
    FHandlers[c].push_back(THandler{h.Event, h.Type, h.Handler});
    c->FreeNotification(FWatcher);
  }
  const form::Property* visible = Node.FindProperty("Visible");
  FRootVisible = visible && visible->Val.Is(form::ValueKind::Ident) &&
                 SameText(visible->Val.AsIdent(), "True");
  KeepUnresolved(Node);
  FOriginal.Attach(FRoot, WrittenTree());
}

// --- The clipboard ------------------------------------------------------------------------------

String TDesignDocument::ComponentsText(const std::vector<TComponent*>& Components) const {
  // An inherited form's text holds only differences: the clipboard takes the whole objects.
  if (FAncestor) return ClipboardText(WholeTree(), Components);
  return ClipboardText(form::Parse(Text()), Components);
}

std::vector<TComponent*> TDesignDocument::Paste(const String& Text) {
  form::ObjectNode holder = ParseClipboard(Text);
  PrepareForPaste(holder, FRoot, FKind == TRootKind::DataModule);
  // Read into the root as objects of its own, the root's own properties untouched.
  form::ObjectNode node(form::ObjectKind::Object, FRoot->Name(), FRoot->ClassName());
  node.Children = holder.Children;
  // The pasted controls come after the root's own in the tab order, in the order their
  // TabOrder had among themselves: read without it, they are appended, and numbered below.
  std::vector<std::pair<Int64, String>> tabOrder;  // old TabOrder, name
  for (form::ObjectNode& child : node.Children) {
    Int64 old = std::numeric_limits<Int64>::max();
    std::erase_if(child.Properties, [&](const form::Property& p) {
      if (!SameText(p.Name, "TabOrder")) return false;
      if (p.Val.Is(form::ValueKind::Integer)) old = p.Val.AsInteger();
      return true;
    });
    tabOrder.emplace_back(old, child.Name);
  }
  std::vector<TFoundHandler> found;
  TakeEvents(node, FRoot->ClassType(), found);
  ReadComponentFromText(form::Print(node), FRoot, "clipboard");
  for (const TFoundHandler& h : found)
    if (TComponent* c = FRoot->FindComponent(h.Component)) {
      FHandlers[c].push_back(THandler{h.Event, h.Type, h.Handler});
      c->FreeNotification(FWatcher);
    }
  std::vector<TComponent*> added;
  for (const form::ObjectNode& n : holder.Children)
    if (TComponent* c = FRoot->FindComponent(n.Name)) added.push_back(c);
  std::stable_sort(tabOrder.begin(), tabOrder.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TWinControl*> pasted;
  for (const auto& entry : tabOrder)
    if (auto* w = dynamic_cast<TWinControl*>(FRoot->FindComponent(entry.second));
        w && w->Parent() == FRoot)
      pasted.push_back(w);
  if (!pasted.empty()) {
    TTabOrder first = std::numeric_limits<TTabOrder>::max();
    for (TWinControl* w : pasted) first = std::min(first, w->TabOrder());
    for (size_t i = 0; i < pasted.size(); ++i)
      pasted[i]->SetTabOrder(static_cast<TTabOrder>(first + static_cast<int>(i)));
  }
  Changed();
  return added;
}

// --- Undo and redo ------------------------------------------------------------------------------

void TDesignDocument::Restore(const String& Text) {
  // Listeners let go of their pointers first, because the components are about to be deleted.
  // FRestoring then makes Changed() return at once, so deleting and reading do not become undo
  // steps. The component count is read anew in each pass, as one deletion can take others with it.
  if (OnBeforeRestore) OnBeforeRestore();
  FRestoring = true;
  try {
    while (FRoot->ComponentCount() > 0) delete FRoot->Components(FRoot->ComponentCount() - 1);
    FHandlers.clear();
    FUnresolved.clear();
    ReadNode(form::Parse(Text, FFileName));
  } catch (...) {
    FRestoring = false;
    throw;
  }
  FRestoring = false;
  FLastText = Text;
  // Comparing texts means that stepping back to the saved state clears Modified and stepping away
  // from it sets it again.
  FModified = FLastText != FSavedText;
  if (OnChanged) OnChanged();
}

// Absorbs a change made outside the undo steps. In an unmodified document the saved text moves
// along; otherwise undoing to this state would count as a modification.
void TDesignDocument::Rebase() {
  FLastText = Text();
  if (!FModified) FSavedText = FLastText;
}

bool TDesignDocument::Undo() {
  if (FUndo.empty()) return false;
  // The current text becomes the redo step before an older one replaces it. After states A, B and
  // C, FUndo holds A and B and FLastText is C; one undo leaves A in FUndo, C in FRedo and B as the
  // document. Redo does the same with the stacks swapped.
  FRedo.push_back(FLastText);
  const String text = std::move(FUndo.back());
  FUndo.pop_back();
  Restore(text);
  return true;
}

bool TDesignDocument::Redo() {
  if (FRedo.empty()) return false;
  FUndo.push_back(FLastText);
  const String text = std::move(FRedo.back());
  FRedo.pop_back();
  Restore(text);
  return true;
}

void TDesignDocument::KeepUnresolved(const form::ObjectNode& Node) {
  TComponent* c = SameText(Node.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(Node.Name);
  const TClassInfo* cls = c ? c->ClassType() : nullptr;
  for (size_t i = 0; cls && i < Node.Properties.size(); ++i) {
    const form::Property& p = Node.Properties[i];
    const TPropInfo* info = p.Name.find('.') == String::npos ? cls->FindProperty(p.Name) : nullptr;
    // Kept only if the file names an object for a published class-typed property that can be read
    // and is still null after reading. Dotted names, nil and references that did resolve are
    // passed over.
    if (!info || !info->PropType || info->PropType->Kind != tkClass || !info->GetObj ||
        !p.Val.Is(form::ValueKind::Ident) || SameText(p.Val.AsIdent(), "nil") ||
        info->GetObj(c) != nullptr)
      continue;
    // The name of the property before it is remembered so that PutBack can restore the place: from
    // Left, DataSet, Top the entry for DataSet gets After = Left.
    TUnresolved kept{info->Name, p.Val, i > 0 ? Node.Properties[i - 1].Name : String(), {}};
    // Entries the class defines for itself (no published property of that name) go
    // with the reference: they are what tells another root's component by name.
    for (const form::Property& other : Node.Properties)
      if (other.Name.find('.') == String::npos && cls->FindProperty(other.Name) == nullptr)
        kept.Entries.push_back(other);
    FUnresolved[c].push_back(std::move(kept));
    c->FreeNotification(FWatcher);
  }
  for (const form::ObjectNode& child : Node.Children) KeepUnresolved(child);
}

String TDesignDocument::UnresolvedReference(TComponent* Component, const String& Property) const {
  auto it = FUnresolved.find(Component);
  if (it == FUnresolved.end()) return {};
  for (const TUnresolved& u : it->second) {
    // The live property decides. Once it has a value the name from the file is not reported,
    // though the entry itself stays in the map.
    if (!SameText(u.Property, Property)) continue;
    const TPropInfo* info = Component->ClassType()->FindProperty(u.Property);
    if (info && info->GetObj && info->GetObj(Component) == nullptr) return u.Value.AsIdent();
  }
  return {};
}

void TDesignDocument::PropertySet(TComponent* Component, const String& Property) {
  auto it = FUnresolved.find(Component);
  if (it != FUnresolved.end()) {
    // Dropped whatever the new value is. If the property was set to nil by hand, a kept entry
    // would make PutBack write the old reference again.
    std::erase_if(it->second, [&](const TUnresolved& u) { return SameText(u.Property, Property); });
    if (it->second.empty()) FUnresolved.erase(it);
  }
  // FRootVisible is what reaches the file, not the window's real state, so an edit of the root's
  // Visible has to be copied over.
  if (Component == FRoot && SameText(Property, "Visible"))
    if (auto* control = dynamic_cast<TControl*>(FRoot)) FRootVisible = control->Visible();
}

void TDesignDocument::PutBack(form::ObjectNode& Node, TComponent* Component) const {
  if (Component == FRoot) {
    // The design window's own state is not the form's.
    std::erase_if(Node.Properties,
                  [](const form::Property& p) { return SameText(p.Name, "Visible"); });
    if (FRootVisible) Node.AddProperty("Visible", form::Value::MakeBoolean(true));
  }
  auto it = FUnresolved.find(Component);
  if (it == FUnresolved.end()) return;
  for (const TUnresolved& u : it->second) {
    if (UnresolvedReference(Component, u.Property).empty() || Node.FindProperty(u.Property))
      continue;
    // The reference goes back right behind its old neighbour, or to the end if that property is
    // not written now. With After = Left, the list Left, Top becomes Left, DataSet, Top.
    auto at = std::find_if(Node.Properties.begin(), Node.Properties.end(),
                           [&](const form::Property& p) { return SameText(p.Name, u.After); });
    Node.Properties.insert(at == Node.Properties.end() ? at : at + 1,
                           form::Property{u.Property, u.Value, 0});
    for (const form::Property& e : u.Entries)
      if (!Node.FindProperty(e.Name)) Node.Properties.push_back(e);
  }
}

String TDesignDocument::Text() const {
  form::ObjectNode node = WrittenTree();
  FOriginal.Apply(FRoot, node);
  return form::Print(node);
}

form::ObjectNode TDesignDocument::WholeTree() const {
  TFormWriteOptions options;
  options.FileName = FFileName;  // the frames' files next to the form
  form::ObjectNode node = form::Parse(WriteComponentToText(FRoot, options));
  node.ClassName = FRootClassName;
  // Scope: where the children's names are looked up (the root, or the frame they are in).
  std::function<void(form::ObjectNode&, TComponent*, TComponent*)> put =
      [&](form::ObjectNode& n, TComponent* c, TComponent* scope) {
        if (c) PutBack(n, c);
        if (auto it = FHandlers.find(c); c && it != FHandlers.end())
          for (const THandler& h : it->second)
            n.AddProperty(h.Event, form::Value::MakeIdent(h.Handler));
        for (form::ObjectNode& child : n.Children) {
          TComponent* inner = scope->FindComponent(child.Name);
          if (inner == nullptr && scope != FRoot) inner = FRoot->FindComponent(child.Name);
          put(child, inner,
              inner && inner->ComponentState().Contains(csInline) ? inner : scope);
        }
      };
  put(node, FRoot, FRoot);
  return node;
}

form::ObjectNode TDesignDocument::WrittenTree() const {
  form::ObjectNode node = WholeTree();
  if (!FAncestor) return node;
  // An inherited form: what differs from its ancestor.
  form::ObjectNode differences = FormDifferences(node, FAncestor->Written);
  differences.Name = node.Name;
  differences.ClassName = FRootClassName;
  return differences;
}

void TDesignDocument::Save(const String& Path) {
  const String text = Text();
  // The file is replaced whole or not at all: a full disk leaves the last good version.
  try {
    files::WriteFileReplacing(SystemFileName(Path), text);
  } catch (const files::FileError& e) {
    throw EWriteError(Format(Tr("Cannot write form file %s: %s"), Path, e.Reason()));
  }
  FFileName = Path;
  FModified = false;
  FSavedText = text;
}

String TDesignDocument::HandlerName(TComponent* Component, const String& Event) const {
  auto it = FHandlers.find(Component);
  if (it == FHandlers.end()) return {};
  for (const THandler& h : it->second)
    if (SameText(h.Event, Event)) return h.Handler;
  return {};
}

void TDesignDocument::SetHandlerName(TComponent* Component, const TPropInfo* Event,
                                     const String& Handler) {
  if (Component == nullptr || Event == nullptr) return;
  auto& list = FHandlers[Component];
  // Removing first keeps a single entry for the event. An empty Handler only removes, and a
  // component left without entries is taken out of the map.
  std::erase_if(list, [&](const THandler& h) { return SameText(h.Event, Event->Name); });
  if (!Handler.empty()) list.push_back(THandler{Event->Name, Event->PropType, Handler});
  if (list.empty())
    FHandlers.erase(Component);
  else
    Component->FreeNotification(FWatcher);
}

std::vector<String> TDesignDocument::HandlerNames(const TTypeInfo* MethodType) const {
  std::vector<String> names;
  for (const auto& [component, list] : FHandlers) {
    for (const THandler& h : list) {
      // Types match by address or by equal MethodId, so two type records with the same MethodId
      // count as one event type. A handler used by several events is listed once, ignoring case.
      const bool sameType = h.Type == MethodType ||
                            (h.Type && MethodType && h.Type->MethodId && MethodType->MethodId &&
                             *h.Type->MethodId == *MethodType->MethodId);
      if (!sameType) continue;
      if (std::none_of(names.begin(), names.end(),
                       [&](const String& n) { return SameText(n, h.Handler); }))
        names.push_back(h.Handler);
    }
  }
  return names;
}

void TDesignDocument::ForgetComponent(TComponent* Component) {
  FHandlers.erase(Component);
}

void TDesignDocument::Changed() {
  if (FRestoring) return;
  // Every change is one step back: the text before it.
  String text = Text();
  // A report that leaves the text unchanged makes no undo step, though Modified is set and
  // listeners are told all the same. A real step clears FRedo, because those texts followed a
  // state that has now been left.
  if (text != FLastText) {
    FUndo.push_back(std::move(FLastText));
    // With 100 texts kept, the 101st pushes out the oldest.
    if (FUndo.size() > kUndoLimit) FUndo.erase(FUndo.begin());
    FRedo.clear();
    FLastText = std::move(text);
  }
  FModified = true;
  if (OnChanged) OnChanged();
}

// --- TDocumentList ------------------------------------------------------------------------------

TDocumentList& TDocumentList::Get() {
  static TDocumentList list;
  return list;
}

// Stores a bare pointer and takes no ownership. The document must remove itself before it is gone,
// since Roots() and FindByRoot() call what is listed here.
void TDocumentList::Add(TDesignDocument* Document) {
  FDocuments.push_back(Document);
}

void TDocumentList::Remove(TDesignDocument* Document) {
  std::erase(FDocuments, Document);
}

std::vector<TComponent*> TDocumentList::Roots() const {
  std::vector<TComponent*> roots;
  for (TDesignDocument* d : FDocuments)
    if (d->Root()) roots.push_back(d->Root());
  return roots;
}

TDesignDocument* TDocumentList::FindByRoot(const TComponent* Root) const {
  for (TDesignDocument* d : FDocuments)
    if (d->Root() == Root) return d;
  return nullptr;
}

String TDocumentList::UniqueRootName(const String& Base) const {
  // Counts up from 1, so gaps are filled: with Form1 and Form3 taken, the base Form gives Form2.
  for (int i = 1;; ++i) {
    const String name = Base + IntToStr(i);
    if (Application->FindComponent(name) == nullptr) return name;
  }
}

String UniqueComponentName(TComponent* Root, TClass Class) {
  String base = Class ? Class->ClassName : String("Component");
  // TButton gives Button1, then Button2. The length test keeps a class named just T from leaving
  // an empty base.
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  for (int i = 1;; ++i) {
    const String name = base + IntToStr(i);
    if (Root == nullptr) return name;
    // FindComponent looks among the components the root owns, so the root's own name is tested
    // separately.
    if (Root->FindComponent(name) == nullptr && !SameText(Root->Name(), name)) return name;
  }
}

}  // namespace designer
