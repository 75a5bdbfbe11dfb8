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
#include <vector>

#include "vcl/Classes.h"
#include "vcl/System.h"
#include "vcl/TypInfo.h"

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

// Class registrations of this unit.
void RegisterDsgnIntfUnit();

}  // namespace vcl
