// The form designer's property-editor framework.
//
// A property editor shows and edits one published property of the components selected in
// the designer. The designer creates an editor for a property, tells it which components
// (or persistent sub-objects) it edits and which property (SetPropEntry for 0 .. PropCount-1),
// calls Initialize, and from then on asks it for the value text, the attributes and the list
// of values, and calls Edit (the ellipsis button, a double click) and SetValue (typed text).
// Editors keep nothing between the designer's calls; the designer may free and recreate
// them at any time.
//
// Writing an editor
// -----------------
//   class TMyProperty : public vcl::TPropertyEditor {
//     VCL_DECLARE_CLASS(TMyProperty);
//    public:
//     using inherited = vcl::TPropertyEditor;
//     using inherited::inherited;            // the constructor the designer calls
//     vcl::TPropertyAttributes GetAttributes() override { return {vcl::paDialog}; }
//     vcl::String GetValue() override { return "(My)"; }
//     void Edit() override { ...; SetOrdValue(...); }   // writes every edited component
//   };
//
// The Set*Value writers store into every edited component through the property's writer
// and then tell the designer that the form changed (Modified). The Get*Value readers read
// the first edited component.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/core/System.h"
#include "vcl/core/TypInfo.h"

namespace vcl {

class TPropertyEditor;

// What the designer offers for a property, in bit order.
enum TPropertyAttribute : uint8_t {
  paValueList,      // a drop-down list of values (GetValues)
  paSubProperties,  // unfolds into sub-properties (GetProperties)
  paDialog,         // an ellipsis button that calls Edit
  paMultiSelect,    // shown while several components are selected
  paAutoUpdate,     // SetValue on every change of the typed text
  paSortList,       // the value list is sorted by the designer
  paReadOnly,       // the value cannot be typed
  paRevertable,     // may be reverted to the inherited value
};
VCL_ENUM_INFO(TPropertyAttribute, "paValueList", "paSubProperties", "paDialog", "paMultiSelect",
              "paAutoUpdate", "paSortList", "paReadOnly", "paRevertable");
using TPropertyAttributes = Set<TPropertyAttribute, uint8_t>;

// Callbacks of the designer: one value text, one sub-property editor (which the receiver
// takes over and frees).
using TGetStrProc = Closure<void(const String& S)>;
using TGetPropEditProc = Closure<void(TPropertyEditor* Prop)>;

// What a property editor may ask of the designer that created it: the form being designed,
// its components by name, and the notice that the form changed.
class IFormDesigner {
 public:
  virtual ~IFormDesigner() = default;

  // The form (or data module) being designed.
  virtual TComponent* GetRoot() = 0;
  // The form was changed: the designer refreshes its views and marks the file as changed.
  virtual void Modified() = 0;
  // A component known to the designer by name ("Table1", or "DataModule1.Table1" on another
  // root); null when no component bears the name (an empty name included).
  virtual TComponent* GetComponent(const String& Name) = 0;
  // The name under which GetComponent finds the component ("" for null).
  virtual String GetComponentName(TComponent* Component) = 0;
  // Reports the name of every known component whose class is the type's class or derives
  // from it.
  virtual void GetComponentNames(const TTypeInfo* TypeData, TGetStrProc Proc) = 0;

  // Event handlers by name, for the method editor. The defaults work on the root's
  // published methods: the name of the one bound to the event ("" when none), binding one
  // (an empty name clears the event; an unknown one raises EPropertyError), and the names
  // of the root's methods whose type is MethodType. A designer that keeps handler names of
  // methods the root does not have overrides all three.
  virtual String GetMethodName(TPersistent* Instance, const TPropInfo* Prop);
  virtual void SetMethodName(TPersistent* Instance, const TPropInfo* Prop,
                             const String& MethodName);
  virtual void GetMethodNames(const TTypeInfo* MethodType, TGetStrProc Proc);
};
using TFormDesigner = IFormDesigner;

// Base of every property editor.
class TPropertyEditor : public TObject {
  VCL_DECLARE_CLASS(TPropertyEditor);

 public:
  // The designer creates an editor for PropCount edited components (at least 1) and then
  // fills every entry with SetPropEntry. Descendants inherit this constructor.
  TPropertyEditor(IFormDesigner* ADesigner, int APropCount);
  ~TPropertyEditor() override;

  // The designer's operations, in the order of the platform's slots.

  // Called when the property becomes the selected one in the designer's list.
  virtual void Activate();
  // True when the property has the same value in every edited component; the base says
  // True only for a single component.
  virtual bool AllEqual();
  // The ellipsis button or a double click. The base steps a value list (paValueList) to
  // the value after the current one, wrapping around; otherwise it does nothing.
  virtual void Edit();
  // The base: paMultiSelect and paRevertable.
  virtual TPropertyAttributes GetAttributes();
  // Longest text that may be typed as the value; the base allows 255 characters.
  virtual int GetEditLimit();
  // The property's name as the designer lists it.
  virtual String GetName();
  // Reports one editor per sub-property (paSubProperties); the base reports none.
  virtual void GetProperties(TGetPropEditProc Proc);
  // The value text; the base shows "(unknown)".
  virtual String GetValue();
  // Reports the texts of the value list (paValueList); the base reports none.
  virtual void GetValues(TGetStrProc Proc);
  // Called once after every entry is set and before any other operation.
  virtual void Initialize();
  // Takes a value typed or chosen by the user; the base ignores it.
  virtual void SetValue(const String& Value);

  // Edited components and the property.
  int PropCount() const { return static_cast<int>(FPropList.size()); }
  // The Index-th edited object; raises EListError for a bad index.
  TPersistent* GetComponent(int Index) const;
  const TPropInfo* GetPropInfo() const { return Entry(0).PropInfo; }
  // The property of the Index-th edited object (objects of different classes may declare
  // a property of the same name each).
  const TPropInfo* GetPropInfoAt(int Index) const { return Entry(Index).PropInfo; }
  const TTypeInfo* GetPropType() const;
  IFormDesigner* Designer() const { return FDesigner; }
  // The value text (GetValue / SetValue).
  String Value() { return GetValue(); }
  // Sets entry Index (0 .. PropCount-1): the edited object and its property.
  void SetPropEntry(int Index, TPersistent* AInstance, const TPropInfo* APropInfo);
  // Whether the value can be read from every edited object (a property whose reader raises
  // is not available).
  bool ValueAvailable();

 protected:
  // Readers: the value of the first edited object. GetOrdValue reads ordinals,
  // enumerations, characters and sets (as bits), and the object of a class property as
  // its address, as the platform does; GetObjValue is the typed form of the latter.
  Int64 GetOrdValue() const;
  Int64 GetOrdValueAt(int Index) const;
  TObject* GetObjValue() const;
  TObject* GetObjValueAt(int Index) const;
  String GetStrValue() const;
  String GetStrValueAt(int Index) const;
  double GetFloatValue() const;
  double GetFloatValueAt(int Index) const;
  std::any GetMethodValue() const;
  std::any GetMethodValueAt(int Index) const;

  // Writers: store into every edited object through the property's writer, then Modified.
  // SetOrdValue on a class property takes an object address (what GetOrdValue gave).
  void SetOrdValue(Int64 Value);
  void SetObjValue(TObject* Value);
  void SetStrValue(const String& Value);
  void SetFloatValue(double Value);
  void SetMethodValue(const std::any& Value);

  // Tells the designer that the form changed (nothing without a designer).
  void Modified();

 private:
  struct TInstProp {
    TPersistent* Instance = nullptr;
    const TPropInfo* PropInfo = nullptr;
  };
  const TInstProp& Entry(int Index) const;

  IFormDesigner* FDesigner;
  std::vector<TInstProp> FPropList;
};

// --- Designers ----------------------------------------------------------------------------------

// A designer of one root (a form or data module) that finds components on it and, by
// qualified name ("DataModule1.Table1"), on the other open roots; by default those are the
// forms and data modules the application owns. Marks the root and everything it owns as
// being designed (csDesigning). Forgets the root when the root is destroyed.
class TRootDesigner : public IFormDesigner {
 public:
  explicit TRootDesigner(TComponent* Root, bool MarkDesigning = true);
  ~TRootDesigner() override;
  TRootDesigner(const TRootDesigner&) = delete;
  TRootDesigner& operator=(const TRootDesigner&) = delete;

  TComponent* GetRoot() override;
  // Counts the change and runs OnModified.
  void Modified() override;
  TComponent* GetComponent(const String& Name) override;
  String GetComponentName(TComponent* Component) override;
  void GetComponentNames(const TTypeInfo* TypeData, TGetStrProc Proc) override;

  // The other roots whose components references may name; null restores the default.
  void SetOtherRoots(std::function<std::vector<TComponent*>()> Roots);
  std::vector<TComponent*> OtherRoots() const;
  int ModifiedCount() const { return FModifiedCount; }
  std::function<void()> OnModified;

 private:
  class TLink;
  TComponent* FRoot = nullptr;
  TLink* FLink = nullptr;  // drops FRoot when the root goes
  std::function<std::vector<TComponent*>()> FOtherRoots;
  int FModifiedCount = 0;
};

// --- Editor classes and their registration ------------------------------------------------------

// A creatable property-editor class: its registered class and a factory.
struct TPropertyEditorClass {
  const TClassInfo* ClassInfo = nullptr;
  TPropertyEditor* (*Create)(IFormDesigner* Designer, int PropCount) = nullptr;

  explicit operator bool() const { return Create != nullptr; }
  String ClassName() const;
  bool operator==(const TPropertyEditorClass& Other) const {
    return ClassInfo == Other.ClassInfo && Create == Other.Create;
  }
};

// The editor class of E (any TPropertyEditor descendant with the inherited constructor).
template <class E>
TPropertyEditorClass PropertyEditorClassOf() {
  static_assert(std::is_base_of_v<TPropertyEditor, E>, "not a property editor");
  return TPropertyEditorClass{
      ClassInfoOf<E>(), [](IFormDesigner* d, int n) -> TPropertyEditor* { return new E(d, n); }};
}

// Makes EditorClass the editor of every published property whose type is PropertyType (or,
// for a class type, a class derived from it), named PropertyName (compared without case;
// empty: any name), in components of ComponentClass or a class derived from it (null: any
// class). The registration made last wins over earlier ones that also match. Raises
// EInvalidArgument for a missing type or editor class.
void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass,
                            const String& PropertyName, TPropertyEditorClass EditorClass);

struct TPropertyEditorRegistration {
  const TTypeInfo* PropertyType = nullptr;
  TClass ComponentClass = nullptr;
  String PropertyName;
  TPropertyEditorClass EditorClass;
};
// Every registration, in the order made.
std::vector<TPropertyEditorRegistration> PropertyEditorRegistrations();

// The editor class for a property of objects of class ComponentClass: the last matching
// registration, else the standard editor of the property's type and kind.
TPropertyEditorClass GetEditorClass(const TPropInfo* Prop, TClass ComponentClass);
// A new editor of that class for the properties' objects, its entries set and Initialize
// run; the caller owns it.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IFormDesigner* Designer,
                                                      const std::vector<TPersistent*>& Objects,
                                                      const TPropInfo* Prop);

using TTypeKinds = Set<TTypeKind, uint16_t>;
inline constexpr TTypeKinds tkProperties{tkInteger, tkChar, tkEnumeration, tkFloat,
                                         tkString,  tkSet,  tkClass,       tkInt64};
inline constexpr TTypeKinds tkMethods{tkMethod};
inline constexpr TTypeKinds tkAny{tkInteger, tkChar,  tkEnumeration, tkFloat, tkString,
                                  tkSet,     tkClass, tkMethod,      tkInt64};

// The editors the designer lists for a selection of objects: one per published property
// whose kind is in Filter and that every object has (same name, same type, same editor
// class), in the first object's declaration order. A property without a writer is listed
// only when it is a class property (its object's own properties are edited). With more
// than one object only editors with paMultiSelect are listed.
std::vector<std::unique_ptr<TPropertyEditor>> GetPropertyEditors(
    const std::vector<TPersistent*>& Selection, IFormDesigner* Designer, TTypeKinds Filter = tkAny);
// The same, each editor handed to Proc, which takes it over.
void GetComponentProperties(const std::vector<TPersistent*>& Selection, TTypeKinds Filter,
                            IFormDesigner* Designer, TGetPropEditProc Proc);

// --- The palette --------------------------------------------------------------------------------

// Adds the classes, in this order, to the end of the named palette page (created on first
// use, pages in order of creation). Raises EInvalidArgument for an empty page name and
// EComponentError for a class that cannot be placed (no component factory). A class
// already on the page stays where it is.
void RegisterComponents(const String& Page, std::initializer_list<TComponentClass> Classes);
void RegisterComponents(const String& Page, const std::vector<TComponentClass>& Classes);

struct TPalettePage {
  String Name;
  std::vector<TComponentClass> Classes;
};
std::vector<TPalettePage> PalettePages();

// --- Packages -----------------------------------------------------------------------------------

// A package module is a shared library of components and editors that the designer loads.
// It exports, with C linkage:
//   const vcl::TPackageInfoTable* GetPackageInfoTable();   its package information
//   void Initialize();                                      initialises the contained units
//   void Finalize();                                        run before the module is unloaded
//   const unsigned char* FindPackageResource(const char* Name, size_t* Size);
//                                                           a resource by name, or null
// After Initialize the designer calls the Register procedure of every contained unit that
// has one, once.
constexpr uint32_t PackageInfoMagic = 0x58424D4F;  // "OMBX"
constexpr uint32_t PackageInfoVersion = 1;
constexpr uint32_t pfRunOnly = 0x1;     // for applications only
constexpr uint32_t pfDesignOnly = 0x2;  // for the designer only

struct TPackageUnitInfo {
  const char* Name;
  void (*Register)();  // may be null
};

// Plain data with C layout, so that a host can read it before trusting anything else.
struct TPackageInfoTable {
  uint32_t Magic;
  uint32_t Version;
  uint32_t Flags;
  const char* Name;
  const char* Description;
  const char* const* Requires;
  uint32_t RequiresCount;
  const TPackageUnitInfo* Units;
  uint32_t UnitCount;
};

inline constexpr const char* PackageInfoEntry = "GetPackageInfoTable";
inline constexpr const char* PackageInitializeEntry = "Initialize";
inline constexpr const char* PackageFinalizeEntry = "Finalize";
inline constexpr const char* PackageResourceEntry = "FindPackageResource";

// The packages present in this process: the layer's own libraries under the platform's
// names ("VCL30" for the core and controls, "VCLDB30" for data access, "VCLDBX30" for the
// SQLite data sets), and the package modules loaded (registered by the loader).
// Names compare without case.
void RegisterPackageName(const String& Name);
void UnregisterPackageName(const String& Name);
bool IsPackageRegistered(const String& Name);
std::vector<String> RegisteredPackageNames();

// Forgets every palette entry and editor registration that involves code of a module about
// to be unloaded (InModule tells whether an address lies in it). Returns how many went.
int UnregisterModuleDesignItems(const TModulePredicate& InModule);

// --- Standard editors ---------------------------------------------------------------------------

// Ordinal properties: AllEqual compares the values.
class TOrdinalProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TOrdinalProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  bool AllEqual() override;
  int GetEditLimit() override;
};

// Integers, shown as a number or, for types with identifier spellings (TColor, TCursor,
// TModalResult), as the identifier. SetValue takes either; a number outside the type's
// range raises EPropertyError.
class TIntegerProperty : public TOrdinalProperty {
  VCL_DECLARE_CLASS(TIntegerProperty);

 public:
  using inherited = TOrdinalProperty;
  using inherited::inherited;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// Characters: a printable character as itself, any other as #n.
class TCharProperty : public TOrdinalProperty {
  VCL_DECLARE_CLASS(TCharProperty);

 public:
  using inherited = TOrdinalProperty;
  using inherited::inherited;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// Enumerations (Boolean included): a value list of the member names.
class TEnumProperty : public TOrdinalProperty {
  VCL_DECLARE_CLASS(TEnumProperty);

 public:
  using inherited = TOrdinalProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues(TGetStrProc Proc) override;
  void SetValue(const String& Value) override;
};

// Sets: shown as [a,b], edited member by member through sub-properties.
class TSetProperty : public TOrdinalProperty {
  VCL_DECLARE_CLASS(TSetProperty);

 public:
  using inherited = TOrdinalProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  void GetProperties(TGetPropEditProc Proc) override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// One member of a set: True or False.
class TSetElementProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TSetElementProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  void SetElement(int Element) { FElement = Element; }
  int Element() const { return FElement; }
  bool AllEqual() override;
  TPropertyAttributes GetAttributes() override;
  String GetName() override;
  String GetValue() override;
  void GetValues(TGetStrProc Proc) override;
  void SetValue(const String& Value) override;

 private:
  int FElement = 0;
};

class TFloatProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TFloatProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  bool AllEqual() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TStringProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TStringProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  bool AllEqual() override;
  int GetEditLimit() override;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// Caption and Text: written on every change of the typed text.
class TCaptionProperty : public TStringProperty {
  VCL_DECLARE_CLASS(TCaptionProperty);

 public:
  using inherited = TStringProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
};

// A component's Name: one component at a time; renaming checks the name.
class TComponentNameProperty : public TStringProperty {
  VCL_DECLARE_CLASS(TComponentNameProperty);

 public:
  using inherited = TStringProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  int GetEditLimit() override;
};

// Sub-objects (TFont, TStrings ...): shown as (TClassName), their own published properties
// as sub-properties.
class TClassProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TClassProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  void GetProperties(TGetPropEditProc Proc) override;
  String GetValue() override;
};

// References to other components: a value list of the designer's components of the
// property's class. An empty name clears the reference; a name that designates no
// component of that class raises EPropertyError "Invalid property value".
class TComponentProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TComponentProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  bool AllEqual() override;
  TPropertyAttributes GetAttributes() override;
  int GetEditLimit() override;
  String GetValue() override;
  void GetValues(TGetStrProc Proc) override;
  void SetValue(const String& Value) override;
};

// Events: the handler's name, through the designer's method operations; a value list of
// the handlers of the same type. A name must be an identifier (EPropertyError otherwise).
class TMethodProperty : public TPropertyEditor {
  VCL_DECLARE_CLASS(TMethodProperty);

 public:
  using inherited = TPropertyEditor;
  using inherited::inherited;
  bool AllEqual() override;
  TPropertyAttributes GetAttributes() override;
  int GetEditLimit() override;
  String GetValue() override;
  void GetValues(TGetStrProc Proc) override;
  void SetValue(const String& Value) override;
};

// Integers with identifier spellings, their identifiers as a value list.
class TColorProperty : public TIntegerProperty {
  VCL_DECLARE_CLASS(TColorProperty);

 public:
  using inherited = TIntegerProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  void GetValues(TGetStrProc Proc) override;
};

class TCursorProperty : public TIntegerProperty {
  VCL_DECLARE_CLASS(TCursorProperty);

 public:
  using inherited = TIntegerProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  void GetValues(TGetStrProc Proc) override;
};

class TModalResultProperty : public TIntegerProperty {
  VCL_DECLARE_CLASS(TModalResultProperty);

 public:
  using inherited = TIntegerProperty;
  using inherited::inherited;
  TPropertyAttributes GetAttributes() override;
  void GetValues(TGetStrProc Proc) override;
};

// Class registrations of this unit.
void RegisterDsgnIntfUnit();

}  // namespace vcl
