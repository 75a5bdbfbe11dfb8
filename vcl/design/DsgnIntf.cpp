#include "vcl/design/DsgnIntf.h"

#include <algorithm>
#include <cstdint>

#include "vcl/core/Translation.h"
#include "vcl/window/Forms.h"

namespace vcl {

VCL_PUBLISHED(TPropertyEditor, TObject) {}

// Sizes the entry list once; the entries stay without instance and property until SetPropEntry
// fills them. Refusing a count below 1 is what lets GetName, GetPropType and the value getters use
// entry 0 without checking that there is one.
TPropertyEditor::TPropertyEditor(IFormDesigner* ADesigner, int APropCount) : FDesigner(ADesigner) {
  if (APropCount < 1)
    throw EInvalidArgument(
        Format("A property editor needs at least one component (%d)", APropCount));
  FPropList.resize(static_cast<size_t>(APropCount));
}

TPropertyEditor::~TPropertyEditor() = default;

// --- The designer's operations ------------------------------------------------------------------

void TPropertyEditor::Activate() {}

// The base class has no way to compare values, so it vouches only for a single component. Editors
// that can read their property override this with a real comparison.
bool TPropertyEditor::AllEqual() {
  return PropCount() == 1;
}

// Steps to the next value of the list, wrapping at the end. With the values False and True and the
// current value True, the match is at i = 1, so next = (1 + 1) % 2 = 0 and False is set. Editors
// without paValueList, or whose list is empty, do nothing.
void TPropertyEditor::Edit() {
  if (!GetAttributes().Contains(paValueList)) return;
  std::vector<String> values;
  GetValues(TGetStrProc::FromFunction([&values](const String& S) { values.push_back(S); }));
  if (values.empty()) return;
  const String current = GetValue();
  // Stays 0 when the current text is not in the list, so a value without a matching entry moves to
  // the first one.
  size_t next = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (SameText(values[i], current)) {
      next = (i + 1) % values.size();
      break;
    }
  }
  SetValue(values[next]);
}

TPropertyAttributes TPropertyEditor::GetAttributes() {
  return {paMultiSelect, paRevertable};
}

int TPropertyEditor::GetEditLimit() {
  return 255;
}

// All entries stand for the same property, so the first one gives the name; it is empty while that
// entry is unset.
String TPropertyEditor::GetName() {
  const TPropInfo* info = Entry(0).PropInfo;
  return info ? info->Name : String();
}

void TPropertyEditor::GetProperties(TGetPropEditProc) {}

String TPropertyEditor::GetValue() {
  return "(unknown)";
}

void TPropertyEditor::GetValues(TGetStrProc) {}

void TPropertyEditor::Initialize() {}

void TPropertyEditor::SetValue(const String&) {}

// --- Entries ------------------------------------------------------------------------------------

const TPropertyEditor::TInstProp& TPropertyEditor::Entry(int Index) const {
  // The one bounds check for entries: the getters and setters below go through here, so a bad
  // index raises EListError instead of reading past the list.
  if (Index < 0 || Index >= PropCount())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FPropList[static_cast<size_t>(Index)];
}

TPersistent* TPropertyEditor::GetComponent(int Index) const {
  return Entry(Index).Instance;
}

const TTypeInfo* TPropertyEditor::GetPropType() const {
  const TPropInfo* info = Entry(0).PropInfo;
  return info ? info->PropType : nullptr;
}

// Fills one entry. It must be called for each index before Initialize and before any value is
// read, since the getters raise EPropertyError on an unset entry.
void TPropertyEditor::SetPropEntry(int Index, TPersistent* AInstance, const TPropInfo* APropInfo) {
  Entry(Index);  // checks the index
  FPropList[static_cast<size_t>(Index)] = TInstProp{AInstance, APropInfo};
}

// Finds out whether the property can be read by reading it from every object and dropping the
// result. An unset entry or an exception from a getter gives false, so a caller can ask this first
// instead of catching the error itself.
bool TPropertyEditor::ValueAvailable() {
  try {
    for (const TInstProp& e : FPropList) {
      if (e.Instance == nullptr || e.PropInfo == nullptr) return false;
      // Each kind has its own reader; kinds not named here are read as ordinals, the same split
      // the value getters use.
      switch (e.PropInfo->PropType->Kind) {
        case tkString:
          GetStrProp(e.Instance, e.PropInfo);
          break;
        case tkFloat:
          GetFloatProp(e.Instance, e.PropInfo);
          break;
        case tkMethod:
          GetMethodProp(e.Instance, e.PropInfo);
          break;
        case tkClass:
          GetObjectProp(e.Instance, e.PropInfo);
          break;
        default:
          GetOrdProp(e.Instance, e.PropInfo);
          break;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// --- Reading and writing the property -----------------------------------------------------------

namespace {

// Shared by the getters and setters, so that an entry SetPropEntry never filled gives an error
// naming its index rather than a null dereference.
[[noreturn]] void ThrowUnset(int Index) {
  throw EPropertyError(Format("Property editor entry %d has no component or property", Index));
}

}  // namespace

Int64 TPropertyEditor::GetOrdValue() const {
  return GetOrdValueAt(0);
}

Int64 TPropertyEditor::GetOrdValueAt(int Index) const {
  const TInstProp& e = Entry(Index);
  if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(Index);
  // A class property's value travels as the object's address in an Int64. SetOrdValue makes the
  // opposite cast, so the two must be changed together.
  if (e.PropInfo->PropType->Kind == tkClass)
    return static_cast<Int64>(reinterpret_cast<intptr_t>(GetObjectProp(e.Instance, e.PropInfo)));
  return GetOrdProp(e.Instance, e.PropInfo);
}

TObject* TPropertyEditor::GetObjValue() const {
  return GetObjValueAt(0);
}

TObject* TPropertyEditor::GetObjValueAt(int Index) const {
  const TInstProp& e = Entry(Index);
  if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(Index);
  return GetObjectProp(e.Instance, e.PropInfo);
}

String TPropertyEditor::GetStrValue() const {
  return GetStrValueAt(0);
}

String TPropertyEditor::GetStrValueAt(int Index) const {
  const TInstProp& e = Entry(Index);
  if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(Index);
  return GetStrProp(e.Instance, e.PropInfo);
}

double TPropertyEditor::GetFloatValue() const {
  return GetFloatValueAt(0);
}

double TPropertyEditor::GetFloatValueAt(int Index) const {
  const TInstProp& e = Entry(Index);
  if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(Index);
  return GetFloatProp(e.Instance, e.PropInfo);
}

std::any TPropertyEditor::GetMethodValue() const {
  return GetMethodValueAt(0);
}

std::any TPropertyEditor::GetMethodValueAt(int Index) const {
  const TInstProp& e = Entry(Index);
  if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(Index);
  return GetMethodProp(e.Instance, e.PropInfo);
}

// Gives every selected object the same value. Modified comes once, after the last entry, so one
// edit counts as one change however many objects are selected. The setters for the other kinds
// follow the same pattern.
void TPropertyEditor::SetOrdValue(Int64 Value) {
  for (int i = 0; i < PropCount(); ++i) {
    const TInstProp& e = Entry(i);
    if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(i);
    if (e.PropInfo->PropType->Kind == tkClass)
      SetObjectProp(e.Instance, e.PropInfo,
                    reinterpret_cast<TObject*>(static_cast<intptr_t>(Value)));
    else
      SetOrdProp(e.Instance, e.PropInfo, Value);
  }
  Modified();
}

void TPropertyEditor::SetObjValue(TObject* Value) {
  for (int i = 0; i < PropCount(); ++i) {
    const TInstProp& e = Entry(i);
    if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(i);
    SetObjectProp(e.Instance, e.PropInfo, Value);
  }
  Modified();
}

void TPropertyEditor::SetStrValue(const String& Value) {
  for (int i = 0; i < PropCount(); ++i) {
    const TInstProp& e = Entry(i);
    if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(i);
    SetStrProp(e.Instance, e.PropInfo, Value);
  }
  Modified();
}

void TPropertyEditor::SetFloatValue(double Value) {
  for (int i = 0; i < PropCount(); ++i) {
    const TInstProp& e = Entry(i);
    if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(i);
    SetFloatProp(e.Instance, e.PropInfo, Value);
  }
  Modified();
}

void TPropertyEditor::SetMethodValue(const std::any& Value) {
  for (int i = 0; i < PropCount(); ++i) {
    const TInstProp& e = Entry(i);
    if (e.Instance == nullptr || e.PropInfo == nullptr) ThrowUnset(i);
    SetMethodProp(e.Instance, e.PropInfo, Value);
  }
  Modified();
}

// An editor may be created without a designer; its changes then reach the objects but are reported
// to nobody.
void TPropertyEditor::Modified() {
  if (FDesigner != nullptr) FDesigner->Modified();
}

// --- The designer interface's defaults ----------------------------------------------------------

String IFormDesigner::GetMethodName(TPersistent* Instance, const TPropInfo* Prop) {
  // Method names are resolved against the root, so a handler is known by the name the form's class
  // gives it.
  return GetMethodPropName(Instance, Prop, GetRoot());
}

void IFormDesigner::SetMethodName(TPersistent* Instance, const TPropInfo* Prop,
                                  const String& MethodName) {
  SetMethodPropByName(Instance, Prop, GetRoot(), MethodName);
}

// Reports the root's methods that could handle an event of the given type, from the root's own
// class up through its ancestors. Without a root or a method type there is nothing to report.
void IFormDesigner::GetMethodNames(const TTypeInfo* MethodType, TGetStrProc Proc) {
  TComponent* root = GetRoot();
  if (root == nullptr || MethodType == nullptr || MethodType->MethodId == nullptr) return;
  std::vector<String> seen;
  for (const TClassInfo* c = root->ClassType(); c != nullptr; c = c->Parent()) {
    for (const auto& m : c->OwnMethods) {
      // The closure types are compared by content, not by address; methods that carry no closure
      // type cannot be matched and are left out.
      if (m->ClosureType == nullptr || *m->ClosureType != *MethodType->MethodId) continue;
      bool dup = false;
      // A method redeclared in a derived class shows up again in the ancestor. Names compare
      // without regard to case, and the most derived one is met first, so that spelling is the one
      // reported.
      for (const String& s : seen) dup = dup || SameText(s, m->Name);
      if (dup) continue;
      seen.push_back(m->Name);
      Proc(m->Name);
    }
  }
}

// --- TRootDesigner ------------------------------------------------------------------------------

class TRootDesigner::TLink : public TComponent {
 public:
  // A component without an owner, whose only task is to receive the root's free notification on
  // behalf of the designer. ~TRootDesigner deletes it.
  explicit TLink(TRootDesigner* Designer) : TComponent(nullptr), FDesigner(Designer) {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Forgets the root once it goes away. The designer's methods test FRoot for null, so they then
    // give empty answers instead of following a dangling pointer.
    if (Operation == opRemove && AComponent == FDesigner->FRoot) FDesigner->FRoot = nullptr;
  }

 private:
  TRootDesigner* FDesigner;
};

// Root may be null: the designer then has no link and its lookups find nothing. The root is not
// owned and may be destroyed before the designer; the link takes care of that.
TRootDesigner::TRootDesigner(TComponent* Root, bool MarkDesigning) : FRoot(Root) {
  if (FRoot == nullptr) return;
  FLink = new TLink(this);
  FRoot->FreeNotification(FLink);
  if (MarkDesigning) FRoot->SetDesigning(true, true);
}

TRootDesigner::~TRootDesigner() {
  // The link keeps a plain pointer back to this designer, so it must not outlive it.
  delete FLink;
}

TComponent* TRootDesigner::GetRoot() {
  return FRoot;
}

// The count goes up before the handler runs, so a handler that reads it sees the change it is
// being told about.
void TRootDesigner::Modified() {
  ++FModifiedCount;
  if (OnModified) OnModified();
}

void TRootDesigner::SetOtherRoots(std::function<std::vector<TComponent*>()> Roots) {
  FOtherRoots = std::move(Roots);
}

// Lists the roots whose components may be referred to from this one: those the callback of
// SetOtherRoots supplies, or, when none is set, the forms and data modules among Application's
// components. The list is built anew on each call, so it follows forms as they come and go.
std::vector<TComponent*> TRootDesigner::OtherRoots() const {
  std::vector<TComponent*> all;
  if (FOtherRoots) {
    all = FOtherRoots();
  } else {
    TApplication* app = Application;
    for (int i = 0; i < app->ComponentCount(); ++i) {
      TComponent* c = app->Components(i);
      if (dynamic_cast<TCustomForm*>(c) || dynamic_cast<TDataModule*>(c)) all.push_back(c);
    }
  }
  // Removing the own root keeps its components from being listed a second time with a qualified
  // name; removing nulls lets callers use each entry unchecked.
  std::erase(all, FRoot);
  std::erase(all, nullptr);
  return all;
}

// Finds a component by the name GetComponentName gives. "Edit1" is looked up in the root, while
// "Data1.Table1" splits into the root name "Data1" and the component "Table1". Returns null when
// nothing fits.
TComponent* TRootDesigner::GetComponent(const String& Name) {
  if (Name.empty() || FRoot == nullptr) return nullptr;
  const size_t dot = Name.find('.');
  if (dot == String::npos) {
    // A component in the root is preferred to the root itself, whose own name is tried only when
    // the search fails.
    if (TComponent* c = FRoot->FindComponent(Name)) return c;
    return SameText(FRoot->Name(), Name) ? FRoot : nullptr;
  }
  const String rootName = Name.substr(0, dot);
  const String rest = Name.substr(dot + 1);
  // Only one level of qualification is understood: "Data1." and "Data1.Table1.Field1" are both
  // refused.
  if (rest.empty() || rest.find('.') != String::npos) return nullptr;
  if (SameText(FRoot->Name(), rootName)) return FRoot->FindComponent(rest);
  // The first root with a matching name settles the answer, even if it has no such component;
  // later roots of the same name are not tried.
  for (TComponent* other : OtherRoots())
    if (!other->Name().empty() && SameText(other->Name(), rootName))
      return other->FindComponent(rest);
  return nullptr;
}

// The counterpart of GetComponent: the root and the components it owns go by their bare name,
// others by "Owner.Name". With an owner missing or unnamed there is nothing to qualify with, so
// the bare name is returned.
String TRootDesigner::GetComponentName(TComponent* Component) {
  if (Component == nullptr) return {};
  if (Component == FRoot || Component->Owner() == FRoot || FRoot == nullptr)
    return Component->Name();
  if (TComponent* owner = Component->Owner(); owner && !owner->Name().empty())
    return owner->Name() + "." + Component->Name();
  return Component->Name();
}

// Offers the components that fit the property's type, the root's own first and unqualified, then
// those of the other roots as "Root.Name". TComponentProperty::SetValue makes the same IsInstance
// test on the name that is chosen.
void TRootDesigner::GetComponentNames(const TTypeInfo* TypeData, TGetStrProc Proc) {
  if (FRoot == nullptr || TypeData == nullptr || TypeData->IsInstance == nullptr) return;
  auto report = [&](TComponent* root, bool qualified) {
    for (int i = 0; i < root->ComponentCount(); ++i) {
      TComponent* c = root->Components(i);
      // Without a name a component could not be found again from the text, so it is not offered.
      if (c->Name().empty() || !TypeData->IsInstance(c)) continue;
      Proc(qualified ? root->Name() + "." + c->Name() : c->Name());
    }
  };
  report(FRoot, false);
  // An unnamed root would give names starting with a dot, which lead nowhere, so its components
  // are skipped.
  for (TComponent* other : OtherRoots())
    if (!other->Name().empty()) report(other, true);
}

// --- Editor classes -----------------------------------------------------------------------------

String TPropertyEditorClass::ClassName() const {
  return ClassInfo ? ClassInfo->ClassName : String();
}

namespace {

// Created on first use, so registrations made from static initializers work whatever order the
// program's files are initialized in. It is never destroyed, so it can still be used while other
// statics are torn down.
std::vector<TPropertyEditorRegistration>& EditorRegistry() {
  static auto* list = new std::vector<TPropertyEditorRegistration>;  // program lifetime
  return *list;
}

std::vector<TPalettePage>& PaletteRegistry() {
  static auto* pages = new std::vector<TPalettePage>;
  return *pages;
}

// Whether a property of type Prop may take an editor registered for type Registered: the
// same type, or class types with Prop's class derived from Registered's.
bool TypeMatches(const TTypeInfo* Registered, const TTypeInfo* Prop) {
  // Checked first because it settles every kind: for types that are not classes, only the very
  // same type information matches.
  if (Registered == Prop) return true;
  if (Registered == nullptr || Prop == nullptr) return false;
  if (Registered->Kind != tkClass || Prop->Kind != tkClass) return false;
  // The same class may be described by two separate type information objects, so the class
  // identities are compared as well as the addresses.
  if (Registered->ClassId && Prop->ClassId && *Registered->ClassId == *Prop->ClassId) return true;
  // Derivation is asked of the registered class's catcher, which exists only when that
  // very class (not merely an ancestor) is registered.
  const TClassInfo* rc = Registered->ClassData();
  if (rc == nullptr || Registered->ClassId == nullptr || *rc->Type != *Registered->ClassId)
    return false;
  // A C++ handler for a pointer to a base class also catches a pointer to a derived one. The
  // registered class's catcher is therefore given the property type's thrower, which answers the
  // question without class information for the property's class.
  return Prop->ThrowNull != nullptr && rc->CatchesNull && rc->CatchesNull(Prop->ThrowNull);
}

// A null registered class means any component. A null actual class fits only such a registration.
bool ComponentClassMatches(TClass Registered, TClass Actual) {
  if (Registered == nullptr) return true;
  return Actual != nullptr && Actual->InheritsFrom(Registered);
}

// The editor for a property nobody registered one for. The special cases by name come first,
// because the switch on the kind would otherwise give them the general string or integer editor.
TPropertyEditorClass StandardEditorClass(const TPropInfo* Prop, TClass ComponentClass) {
  const TTypeInfo* type = Prop->PropType;
  if (type == nullptr) return PropertyEditorClassOf<TPropertyEditor>();
  if (type->Kind == tkString) {
    // Only a component's Name gets the name editor; a string property called Name on another
    // object is edited as plain text.
    if (SameText(Prop->Name, "Name") && ComponentClass && ComponentClass->IsComponent)
      return PropertyEditorClassOf<TComponentNameProperty>();
    if (SameText(Prop->Name, "Caption") || SameText(Prop->Name, "Text"))
      return PropertyEditorClassOf<TCaptionProperty>();
  }
  // These types share the kind of a plain integer, so only the type's name tells them apart.
  if (type->Kind == tkInteger) {
    if (SameText(type->Name, "TColor")) return PropertyEditorClassOf<TColorProperty>();
    if (SameText(type->Name, "TCursor")) return PropertyEditorClassOf<TCursorProperty>();
    if (SameText(type->Name, "TModalResult")) return PropertyEditorClassOf<TModalResultProperty>();
  }
  switch (type->Kind) {
    case tkInteger:
    case tkInt64:
      return PropertyEditorClassOf<TIntegerProperty>();
    case tkChar:
      return PropertyEditorClassOf<TCharProperty>();
    case tkEnumeration:
      return PropertyEditorClassOf<TEnumProperty>();
    case tkSet:
      return PropertyEditorClassOf<TSetProperty>();
    case tkFloat:
      return PropertyEditorClassOf<TFloatProperty>();
    case tkString:
      return PropertyEditorClassOf<TStringProperty>();
    case tkClass:
      // A component property refers to an object that lives elsewhere and is chosen by name; any
      // other object is shown through its own properties.
      return type->IsComponent ? PropertyEditorClassOf<TComponentProperty>()
                               : PropertyEditorClassOf<TClassProperty>();
    case tkMethod:
      return PropertyEditorClassOf<TMethodProperty>();
    default:
      return PropertyEditorClassOf<TPropertyEditor>();
  }
}

TTypeKind KindOfProp(const TPropInfo* Prop) {
  return Prop && Prop->PropType ? Prop->PropType->Kind : tkUnknown;
}

}  // namespace

void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass,
                            const String& PropertyName, TPropertyEditorClass EditorClass) {
  if (PropertyType == nullptr)
    throw EInvalidArgument("RegisterPropertyEditor needs the property's type information");
  if (!EditorClass) throw EInvalidArgument("RegisterPropertyEditor needs a creatable editor class");
  // Appended without looking for duplicates: GetEditorClass searches from the end, so a later
  // registration overrides an earlier one while leaving it in the list.
  EditorRegistry().push_back(
      TPropertyEditorRegistration{PropertyType, ComponentClass, PropertyName, EditorClass});
}

// Returns a copy in order of registration; later registrations do not change it.
std::vector<TPropertyEditorRegistration> PropertyEditorRegistrations() {
  return EditorRegistry();
}

// The newest registration that fits wins, not the most specific one. If an editor is registered
// for one named property and later another for the whole type with no class or name, the later one
// is used for that property too.
TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, TClass ComponentClass) {
  if (Prop == nullptr) return {};
  const auto& list = EditorRegistry();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!TypeMatches(it->PropertyType, Prop->PropType)) continue;
    if (!ComponentClassMatches(it->ComponentClass, ComponentClass)) continue;
    // An empty name in the registration stands for every property of the type.
    if (!it->PropertyName.empty() && !SameText(it->PropertyName, Prop->Name)) continue;
    return it->EditorClass;
  }
  return StandardEditorClass(Prop, ComponentClass);
}

// Makes the editor for one known property of the given objects, with the editor class chosen from
// the first object alone. Other objects need only have a property of that name; unlike
// GetPropertyEditors, this does not compare their types or editor classes. The unique_ptr frees
// the editor if an object lacks the property.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IFormDesigner* Designer,
                                                      const std::vector<TPersistent*>& Objects,
                                                      const TPropInfo* Prop) {
  if (Objects.empty() || Prop == nullptr)
    throw EInvalidArgument("A property editor needs objects and a property");
  const TPropertyEditorClass cls = GetEditorClass(Prop, Objects[0]->ClassType());
  std::unique_ptr<TPropertyEditor> editor(cls.Create(Designer, static_cast<int>(Objects.size())));
  for (size_t i = 0; i < Objects.size(); ++i) {
    // Property information belongs to an object's class, so each further object is asked for its
    // own by name.
    const TPropInfo* p = i == 0 ? Prop : GetPropInfo(Objects[i], Prop->Name);
    if (p == nullptr)
      throw EPropertyError(Format("%s has no property %s", Objects[i]->ClassName(), Prop->Name));
    editor->SetPropEntry(static_cast<int>(i), Objects[i], p);
  }
  // Comes after all entries are set, so an Initialize override can read the property.
  editor->Initialize();
  return editor;
}

// Makes the editors for the properties a selection has in common. The first object supplies the
// candidates and their order; a candidate is dropped as soon as another object has no such
// property, or has it with another type or editor class. A null first object gives an empty
// result.
std::vector<std::unique_ptr<TPropertyEditor>> GetPropertyEditors(
    const std::vector<TPersistent*>& Selection, IFormDesigner* Designer, TTypeKinds Filter) {
  std::vector<std::unique_ptr<TPropertyEditor>> result;
  if (Selection.empty() || Selection[0] == nullptr) return result;
  TPersistent* first = Selection[0];
  const TClass firstClass = first->ClassType();
  const int count = static_cast<int>(Selection.size());
  for (const TPropInfo* prop : GetPropList(first)) {
    const TTypeKind kind = KindOfProp(prop);
    if (!Filter.Contains(kind)) continue;
    // A property that cannot be written has nothing to edit, except when it holds an object: that
    // object's own properties may still be changed.
    if (!prop->IsWritable() && kind != tkClass) continue;
    const TPropertyEditorClass cls = GetEditorClass(prop, firstClass);
    if (!cls) continue;
    std::vector<const TPropInfo*> props{prop};
    bool common = true;
    for (int i = 1; i < count && common; ++i) {
      TPersistent* obj = Selection[static_cast<size_t>(i)];
      const TPropInfo* p = obj ? GetPropInfo(obj, prop->Name) : nullptr;
      // A null object further along the selection makes every property fail here. The null test on
      // p must come first, since the rest of the condition relies on both p and obj.
      common = p != nullptr && p->PropType == prop->PropType &&
               GetEditorClass(p, obj->ClassType()) == cls;
      props.push_back(p);
    }
    if (!common) continue;
    std::unique_ptr<TPropertyEditor> editor(cls.Create(Designer, count));
    for (int i = 0; i < count; ++i)
      editor->SetPropEntry(i, Selection[static_cast<size_t>(i)], props[static_cast<size_t>(i)]);
    editor->Initialize();
    // Attributes are asked of the finished editor, after Initialize. TComponentNameProperty
    // returns an empty set, for example, so Name disappears when two components are selected.
    if (count > 1 && !editor->GetAttributes().Contains(paMultiSelect)) continue;
    result.push_back(std::move(editor));
  }
  return result;
}

void GetComponentProperties(const std::vector<TPersistent*>& Selection, TTypeKinds Filter,
                            IFormDesigner* Designer, TGetPropEditProc Proc) {
  // The release hands each editor over to Proc, which from then on must free it.
  for (auto& editor : GetPropertyEditors(Selection, Designer, Filter)) Proc(editor.release());
}

// --- The palette --------------------------------------------------------------------------------

void RegisterComponents(const String& Page, std::initializer_list<TComponentClass> Classes) {
  RegisterComponents(Page, std::vector<TComponentClass>(Classes));
}

void RegisterComponents(const String& Page, const std::vector<TComponentClass>& Classes) {
  if (Trim(Page).empty()) throw EInvalidArgument("A palette page needs a name");
  // All classes are checked before the registry is touched, so a call that fails leaves the
  // palette as it was.
  for (TComponentClass c : Classes) {
    if (c == nullptr) throw EInvalidArgument("RegisterComponents was given no class");
    if (c->Factory == nullptr)
      throw EComponentError(Format("Class %s cannot be placed on a form", c->ClassName));
  }
  auto& pages = PaletteRegistry();
  // Page names match without regard to case; the spelling of the first registration is kept.
  auto page = std::find_if(pages.begin(), pages.end(),
                           [&](const TPalettePage& p) { return SameText(p.Name, Page); });
  if (page == pages.end()) {
    pages.push_back(TPalettePage{Page, {}});
    // The push_back may move the list's storage, which invalidates the old iterator, so it is
    // taken afresh.
    page = pages.end() - 1;
  }
  // Registering a class again on the same page has no effect. The classes keep the order in which
  // they were first registered.
  for (TComponentClass c : Classes)
    if (std::find(page->Classes.begin(), page->Classes.end(), c) == page->Classes.end())
      page->Classes.push_back(c);
}

std::vector<TPalettePage> PalettePages() {
  return PaletteRegistry();
}

// --- Packages -----------------------------------------------------------------------------------

namespace {

std::vector<String>& PackageNames() {
  // The layer is one library holding the platform's core, data-access and data-set
  // packages, so it stands for all three.
  static auto* names = new std::vector<String>{"VCL30", "VCLDB30", "VCLDBX30"};
  return *names;
}

}  // namespace

void RegisterPackageName(const String& Name) {
  if (Trim(Name).empty()) throw EInvalidArgument("A package needs a name");
  // A name already present, in whatever case, is not added again, so one UnregisterPackageName is
  // enough to remove it.
  if (!IsPackageRegistered(Name)) PackageNames().push_back(Name);
}

void UnregisterPackageName(const String& Name) {
  std::erase_if(PackageNames(), [&](const String& n) { return SameText(n, Name); });
}

bool IsPackageRegistered(const String& Name) {
  for (const String& n : PackageNames())
    if (SameText(n, Name)) return true;
  return false;
}

std::vector<String> RegisteredPackageNames() {
  return PackageNames();
}

// Removes what a module contributed to the editor and palette registries; left in place, those
// entries would point at code and data that vanish when the module is unloaded. The result counts
// editors and palette classes but not pages: 2 editors and 3 classes give 5, even if a page goes
// with them.
int UnregisterModuleDesignItems(const TModulePredicate& InModule) {
  // The predicate judges addresses, so the function pointer is passed as a plain one. A null
  // function belongs to no module.
  auto fnInModule = [&](auto* fn) {
    return fn != nullptr && InModule(reinterpret_cast<const void*>(fn));
  };
  int removed = 0;
  removed +=
      static_cast<int>(std::erase_if(EditorRegistry(), [&](const TPropertyEditorRegistration& r) {
        // One hit is enough, since each of these four is a pointer the registry would go on using:
        // a module's editor may serve another module's type, and the other way round.
        return fnInModule(r.EditorClass.Create) ||
               ClassBelongsToModule(r.EditorClass.ClassInfo, InModule) ||
               ClassBelongsToModule(r.ComponentClass, InModule) ||
               TypeBelongsToModule(r.PropertyType, InModule);
      }));
  for (TPalettePage& page : PaletteRegistry())
    removed += static_cast<int>(std::erase_if(
        page.Classes, [&](TComponentClass c) { return ClassBelongsToModule(c, InModule); }));
  // Pages left without classes go too, including those that were registered empty.
  std::erase_if(PaletteRegistry(), [](const TPalettePage& p) { return p.Classes.empty(); });
  return removed;
}

// --- Standard editors ---------------------------------------------------------------------------

namespace {

[[noreturn]] void InvalidValue() {
  throw EPropertyError(Tr("Invalid property value"));
}

// Reads decimal, or hexadecimal after "$" or "0x", with an optional sign in front: "$FF" gives 255
// and "-0x10" gives -16. Value is written only on success, so a caller's variable survives a
// failed attempt.
bool ParseInteger(const String& Text, Int64& Value) {
  String t = Trim(Text);
  if (t.empty()) return false;
  bool negative = false;
  size_t pos = 0;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    pos = 1;
  }
  int base = 10;
  if (pos < t.size() && t[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < t.size() && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  // Catches a sign or a prefix with no digits after it, such as "-" or "$".
  if (pos >= t.size()) return false;
  uint64_t v = 0;
  for (; pos < t.size(); ++pos) {
    const char c = t[pos];
    // Stays -1 for anything that is not a digit of the base, so "12F" fails without a hexadecimal
    // prefix.
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    // Tests for overflow before multiplying. For base 10 and d = 6 the limit is
    // (18446744073709551615 - 6) / 10 = 1844674407370955160, so v = 1844674407370955161 is
    // refused, while with d = 5 the limit is one higher and it passes.
    if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  // The two signs have different limits: a negative number may be one larger in magnitude, which
  // admits the smallest Int64. Hexadecimal follows the same rule, so "$FFFFFFFFFFFFFFFF" is
  // refused and not read as -1.
  if (!negative && v > static_cast<uint64_t>(INT64_MAX)) return false;
  if (negative && v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
  // Negating while still unsigned avoids signed overflow for the smallest Int64, whose magnitude
  // has no positive counterpart.
  Value = negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  return true;
}

// The identifiers a type may spell, kept where the identifier functions accept them.
void ReportIdents(const TTypeInfo* Type, std::initializer_list<const char*> Candidates,
                  TGetStrProc Proc) {
  if (Type == nullptr || Type->IdentToInt == nullptr) return;
  for (const char* c : Candidates) {
    Int64 v = 0;
    // A name the type does not know is passed over, so every name offered is one that SetValue can
    // turn back into a number.
    if (Type->IdentToInt(c, v)) Proc(c);
  }
}

}  // namespace

// Compares each further object with the first; a single object is equal by definition. The float,
// string and component editors do the same with their own values.
bool TOrdinalProperty::AllEqual() {
  const Int64 first = GetOrdValue();
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValueAt(i) != first) return false;
  return true;
}

int TOrdinalProperty::GetEditLimit() {
  return 63;
}

// Shows the identifier when the type has one for the value, and the decimal number otherwise.
String TIntegerProperty::GetValue() {
  const Int64 v = GetOrdValue();
  const TTypeInfo* type = GetPropType();
  String ident;
  if (type && type->IntToIdent && type->IntToIdent(v, ident)) return ident;
  return IntToStr(v);
}

void TIntegerProperty::SetValue(const String& Value) {
  const TTypeInfo* type = GetPropType();
  Int64 v = 0;
  const String text = Trim(Value);
  if (!(type && type->IdentToInt && type->IdentToInt(text, v)) && !ParseInteger(text, v))
    throw EConvertError(Format(Tr("'%s' is not a valid integer value"), Value));
  if (type && (v < type->MinValue || v > type->MaxValue))
    throw EPropertyError(
        Format(Tr("Value must be between %d and %d"), type->MinValue, type->MaxValue));
  SetOrdValue(v);
}

// Visible characters, codes 33 to 126, show as themselves and the rest as "#" and the code: "A"
// stays "A", while a space becomes "#32" because it could not be seen.
String TCharProperty::GetValue() {
  const auto c = static_cast<unsigned char>(GetOrdValue());
  if (c > ' ' && c < 127) return String(1, static_cast<char>(c));
  String text(1, '#');
  return text.append(IntToStr(c));
}

void TCharProperty::SetValue(const String& Value) {
  // A single character is taken literally, so "#" means the character itself and "5" the digit,
  // not code 5. The text is not trimmed, because a space is a valid value. The cast keeps bytes
  // above 127 positive where char is signed.
  if (Value.size() == 1) {
    SetOrdValue(static_cast<unsigned char>(Value[0]));
    return;
  }
  Int64 v = 0;
  // The code goes through ParseInteger, so "#65" and "#$41" both give "A"; the range test refuses
  // "#256" and "#-1".
  if (Value.size() > 1 && Value[0] == '#' && ParseInteger(Value.substr(1), v) && v >= 0 &&
      v <= 255) {
    SetOrdValue(v);
    return;
  }
  InvalidValue();
}

TPropertyAttributes TEnumProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

String TEnumProperty::GetValue() {
  const TTypeInfo* type = GetPropType();
  const Int64 v = GetOrdValue();
  String name = type ? type->EnumName(v) : String();
  // A value outside the enumeration has no name and is shown as its number.
  return name.empty() ? IntToStr(v) : name;
}

void TEnumProperty::GetValues(TGetStrProc Proc) {
  if (const TTypeInfo* type = GetPropType())
    for (const String& n : type->EnumNames) Proc(n);
}

void TEnumProperty::SetValue(const String& Value) {
  const TTypeInfo* type = GetPropType();
  const int v = type ? type->EnumValue(Trim(Value)) : -1;
  // A negative result stands for an unknown name, and so does a property without type information.
  if (v < 0) InvalidValue();
  SetOrdValue(v);
}

TPropertyAttributes TSetProperty::GetAttributes() {
  return {paMultiSelect, paSubProperties, paReadOnly, paRevertable};
}

// Splits the set into one True/False editor per member, each covering the same objects as this
// one. The editors are passed to Proc, which takes them over.
void TSetProperty::GetProperties(TGetPropEditProc Proc) {
  const TTypeInfo* type = GetPropType();
  if (type == nullptr || type->CompType == nullptr) return;
  // Members beyond the set's storage have no bit to edit: a set of 1 byte over an enumeration of
  // 10 names gives 8 editors.
  const int members = std::min(static_cast<int>(type->CompType->EnumNames.size()), type->Size * 8);
  for (int k = 0; k < members; ++k) {
    auto* element = new TSetElementProperty(Designer(), PropCount());
    for (int i = 0; i < PropCount(); ++i)
      element->SetPropEntry(i, GetComponent(i), GetPropInfoAt(i));
    // The element must be known before Initialize and before Proc sees the editor, because its
    // name and value depend on it.
    element->SetElement(k);
    element->Initialize();
    Proc(element);
  }
}

String TSetProperty::GetValue() {
  const TTypeInfo* type = GetPropType();
  return type ? type->SetToString(GetOrdValue(), true) : String();
}

void TSetProperty::SetValue(const String& Value) {
  const TTypeInfo* type = GetPropType();
  if (type == nullptr) InvalidValue();
  SetOrdValue(type->StringToSet(Value));
}

// Looks only at this member's bit, so sets that differ elsewhere can still agree: for element 2,
// the sets 5 and 4 both have the bit and count as equal.
bool TSetElementProperty::AllEqual() {
  auto bit = [this](int i) { return (static_cast<uint64_t>(GetOrdValueAt(i)) >> FElement) & 1; };
  for (int i = 1; i < PropCount(); ++i)
    if (bit(i) != bit(0)) return false;
  return true;
}

TPropertyAttributes TSetElementProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList};
}

// The property's own name is that of the whole set, so the member's name is shown instead, or its
// position when it has none.
String TSetElementProperty::GetName() {
  const TTypeInfo* type = GetPropType();
  String name = type && type->CompType ? type->CompType->EnumName(FElement) : String();
  return name.empty() ? IntToStr(FElement) : name;
}

String TSetElementProperty::GetValue() {
  return ((static_cast<uint64_t>(GetOrdValue()) >> FElement) & 1) ? "True" : "False";
}

void TSetElementProperty::GetValues(TGetStrProc Proc) {
  Proc("False");
  Proc("True");
}

// Accepts True or False in any case. Anything else is refused before an object is touched.
void TSetElementProperty::SetValue(const String& Value) {
  bool on = false;
  if (SameText(Trim(Value), "True"))
    on = true;
  else if (!SameText(Trim(Value), "False"))
    InvalidValue();
  // Each object keeps its other members.
  for (int i = 0; i < PropCount(); ++i) {
    // For a set of 5, switching element 1 on uses the mask 2 and gives 7, while switching element
    // 2 off uses the mask 4 and gives 1.
    auto bits = static_cast<uint64_t>(GetOrdValueAt(i));
    const uint64_t mask = uint64_t{1} << FElement;
    bits = on ? (bits | mask) : (bits & ~mask);
    // Written object by object, as SetOrdValue would give all of them one and the same set and
    // lose their differences.
    SetOrdProp(GetComponent(i), GetPropInfoAt(i), static_cast<Int64>(bits));
  }
  // SetOrdProp bypasses the setters that report a change, so it is reported here, once for all
  // objects.
  Modified();
}

bool TFloatProperty::AllEqual() {
  // The comparison is exact, with no tolerance. Two values can therefore count as different
  // although FloatToStr shows the same text for both.
  const double first = GetFloatValue();
  for (int i = 1; i < PropCount(); ++i)
    if (GetFloatValueAt(i) != first) return false;
  return true;
}

String TFloatProperty::GetValue() {
  return FloatToStr(GetFloatValue());
}

void TFloatProperty::SetValue(const String& Value) {
  double v = 0;
  if (!TryStrToFloat(Trim(Value), v))
    throw EConvertError(Format(Tr("'%s' is not a valid floating point value"), Value));
  SetFloatValue(v);
}

bool TStringProperty::AllEqual() {
  const String first = GetStrValue();
  for (int i = 1; i < PropCount(); ++i)
    if (GetStrValueAt(i) != first) return false;
  return true;
}

int TStringProperty::GetEditLimit() {
  return 255;
}

String TStringProperty::GetValue() {
  return GetStrValue();
}

void TStringProperty::SetValue(const String& Value) {
  SetStrValue(Value);
}

TPropertyAttributes TCaptionProperty::GetAttributes() {
  return {paMultiSelect, paAutoUpdate, paRevertable};
}

// The empty set leaves out paMultiSelect on purpose of the selection rule in GetPropertyEditors:
// components of one owner need distinct names, so one name must not be written to several of them.
TPropertyAttributes TComponentNameProperty::GetAttributes() {
  return {};
}

int TComponentNameProperty::GetEditLimit() {
  return 63;
}

TPropertyAttributes TClassProperty::GetAttributes() {
  return {paMultiSelect, paSubProperties, paReadOnly};
}

// Treats the objects held by the property as a selection of their own, so the sub-properties
// offered are those all of them share, and a change is written to each.
void TClassProperty::GetProperties(TGetPropEditProc Proc) {
  std::vector<TPersistent*> objects;
  for (int i = 0; i < PropCount(); ++i) {
    auto* obj = dynamic_cast<TPersistent*>(GetObjValueAt(i));
    // If one component holds no object, there is nothing to edit in common, so no sub-properties
    // are shown at all.
    if (obj == nullptr) return;
    objects.push_back(obj);
  }
  GetComponentProperties(objects, tkAny, Designer(), Proc);
}

// Shows the property's declared type in parentheses, such as "(TFont)", not the class of the
// object it holds.
String TClassProperty::GetValue() {
  const TTypeInfo* type = GetPropType();
  return "(" + (type ? type->Name : String("TObject")) + ")";
}

// Compares identity: the components must refer to the very same object.
bool TComponentProperty::AllEqual() {
  TObject* first = GetObjValue();
  for (int i = 1; i < PropCount(); ++i)
    if (GetObjValueAt(i) != first) return false;
  return true;
}

TPropertyAttributes TComponentProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

int TComponentProperty::GetEditLimit() {
  return 127;
}

// The designer supplies the name, so a component of another root appears qualified and
// GetComponent can find it again. An empty text stands for no component.
String TComponentProperty::GetValue() {
  auto* c = dynamic_cast<TComponent*>(GetObjValue());
  if (c == nullptr) return {};
  return Designer() ? Designer()->GetComponentName(c) : c->Name();
}

void TComponentProperty::GetValues(TGetStrProc Proc) {
  if (Designer()) Designer()->GetComponentNames(GetPropType(), Proc);
}

// Empty text clears the reference. A name must lead to a component that fits the property's type;
// without a designer names cannot be resolved, so only the empty text is accepted.
void TComponentProperty::SetValue(const String& Value) {
  TComponent* c = nullptr;
  const String name = Trim(Value);
  if (!name.empty()) {
    c = Designer() ? Designer()->GetComponent(name) : nullptr;
    const TTypeInfo* type = GetPropType();
    if (c == nullptr || type == nullptr || type->IsInstance == nullptr || !type->IsInstance(c))
      InvalidValue();
  }
  // For a class property SetOrdValue casts the number back to an object pointer, so the address is
  // passed as an integer here, null included.
  SetOrdValue(static_cast<Int64>(reinterpret_cast<intptr_t>(c)));
}

// Handlers are compared by name, without regard to case, as the designer gives them. With no
// designer every name is empty, so the objects count as equal.
bool TMethodProperty::AllEqual() {
  const String first = GetValue();
  for (int i = 1; i < PropCount(); ++i) {
    const String other =
        Designer() ? Designer()->GetMethodName(GetComponent(i), GetPropInfoAt(i)) : String();
    if (!SameText(other, first)) return false;
  }
  return true;
}

TPropertyAttributes TMethodProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

int TMethodProperty::GetEditLimit() {
  return 63;
}

String TMethodProperty::GetValue() {
  return Designer() ? Designer()->GetMethodName(GetComponent(0), GetPropInfo()) : String();
}

void TMethodProperty::GetValues(TGetStrProc Proc) {
  if (Designer()) Designer()->GetMethodNames(GetPropType(), Proc);
}

void TMethodProperty::SetValue(const String& Value) {
  const String name = Trim(Value);
  if (!name.empty() && !IsValidIdent(name))
    throw EPropertyError(Format(Tr("'%s' is not a valid identifier"), name));
  for (int i = 0; i < PropCount(); ++i) {
    if (Designer())
      Designer()->SetMethodName(GetComponent(i), GetPropInfoAt(i), name);
    else
      SetMethodPropByName(GetComponent(i), GetPropInfoAt(i), nullptr, name);
  }
  Modified();
}

// Leaves out paSortList, unlike the cursor editor, so the colours can be listed in the order
// GetValues reports them and not alphabetically.
TPropertyAttributes TColorProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paRevertable};
}

void TColorProperty::GetValues(TGetStrProc Proc) {
  // The list is only what is offered: the inherited SetValue also takes other identifiers the type
  // knows, and plain numbers such as "$FF".
  ReportIdents(GetPropType(),
               {"clBlack",        "clMaroon",      "clGreen",         "clOlive",
                "clNavy",         "clPurple",      "clTeal",          "clGray",
                "clSilver",       "clRed",         "clLime",          "clYellow",
                "clBlue",         "clFuchsia",     "clAqua",          "clWhite",
                "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
                "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
                "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
                "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
                "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
                "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
                "clInfoBk",       "clNone",        "clDefault"},
               Proc);
}

TPropertyAttributes TCursorProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

void TCursorProperty::GetValues(TGetStrProc Proc) {
  ReportIdents(GetPropType(), {"crDefault",   "crNone",    "crArrow",    "crCross",    "crIBeam",
                               "crSizeNESW",  "crSizeNS",  "crSizeNWSE", "crSizeWE",   "crUpArrow",
                               "crHourGlass", "crDrag",    "crNoDrop",   "crHSplit",   "crVSplit",
                               "crMultiDrag", "crSQLWait", "crNo",       "crAppStart", "crHelp",
                               "crHandPoint", "crSizeAll"},
               Proc);
}

// Without paSortList, as for colours, so the results keep the order given below.
TPropertyAttributes TModalResultProperty::GetAttributes() {
  return {paMultiSelect, paValueList, paRevertable};
}

void TModalResultProperty::GetValues(TGetStrProc Proc) {
  ReportIdents(GetPropType(),
               {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo",
                "mrAll", "mrNoToAll", "mrYesToAll"},
               Proc);
}

VCL_PUBLISHED(TOrdinalProperty, TPropertyEditor) {}
VCL_PUBLISHED(TIntegerProperty, TOrdinalProperty) {}
VCL_PUBLISHED(TCharProperty, TOrdinalProperty) {}
VCL_PUBLISHED(TEnumProperty, TOrdinalProperty) {}
VCL_PUBLISHED(TSetProperty, TOrdinalProperty) {}
VCL_PUBLISHED(TSetElementProperty, TPropertyEditor) {}
VCL_PUBLISHED(TFloatProperty, TPropertyEditor) {}
VCL_PUBLISHED(TStringProperty, TPropertyEditor) {}
VCL_PUBLISHED(TCaptionProperty, TStringProperty) {}
VCL_PUBLISHED(TComponentNameProperty, TStringProperty) {}
VCL_PUBLISHED(TClassProperty, TPropertyEditor) {}
VCL_PUBLISHED(TComponentProperty, TPropertyEditor) {}
VCL_PUBLISHED(TMethodProperty, TPropertyEditor) {}
VCL_PUBLISHED(TColorProperty, TIntegerProperty) {}
VCL_PUBLISHED(TCursorProperty, TIntegerProperty) {}
VCL_PUBLISHED(TModalResultProperty, TIntegerProperty) {}

// Asks for the class information of every editor class defined here. The results are not used; a
// new editor class needs a line here as well as its VCL_PUBLISHED entry above.
void RegisterDsgnIntfUnit() {
  ClassInfoOf<TPropertyEditor>();
  ClassInfoOf<TOrdinalProperty>();
  ClassInfoOf<TIntegerProperty>();
  ClassInfoOf<TCharProperty>();
  ClassInfoOf<TEnumProperty>();
  ClassInfoOf<TSetProperty>();
  ClassInfoOf<TSetElementProperty>();
  ClassInfoOf<TFloatProperty>();
  ClassInfoOf<TStringProperty>();
  ClassInfoOf<TCaptionProperty>();
  ClassInfoOf<TComponentNameProperty>();
  ClassInfoOf<TClassProperty>();
  ClassInfoOf<TComponentProperty>();
  ClassInfoOf<TMethodProperty>();
  ClassInfoOf<TColorProperty>();
  ClassInfoOf<TCursorProperty>();
  ClassInfoOf<TModalResultProperty>();
}

}  // namespace vcl
