/*
 * Supplies the default behaviour of a property editor and its typed access to the edited
 * components. Each entry in FPropList pairs an object with its property info; the constructor
 * fixes how many there are and SetPropEntry fills them, which has to happen before a value is read
 * or written. The readers look at one entry, the first unless an index is given, while the writers
 * loop over all entries and then send the designer a Modified notice.
 */
#include "vcl/DsgnIntf.h"

#include <cstdint>

namespace vcl {

VCL_PUBLISHED(TPropertyEditor, TObject) {}

// The count is checked before the cast because a negative int would become a huge size_t. No
// method resizes the list later, so Entry(0) stays in range for the editor's whole life, though
// its pointers are null until SetPropEntry runs.
TPropertyEditor::TPropertyEditor(IFormDesigner* ADesigner, int APropCount) : FDesigner(ADesigner) {
  if (APropCount < 1)
    throw EInvalidArgument(
        Format("A property editor needs at least one component (%d)", APropCount));
  FPropList.resize(static_cast<size_t>(APropCount));
}

TPropertyEditor::~TPropertyEditor() = default;

// --- The designer's operations ------------------------------------------------------------------

void TPropertyEditor::Activate() {}

bool TPropertyEditor::AllEqual() {
  return PropCount() == 1;
}

void TPropertyEditor::Edit() {
  if (!GetAttributes().Contains(paValueList)) return;
  std::vector<String> values;
  // The closure refers to the local vector, so a GetValues override has to report its values
  // before it returns.
  GetValues(TGetStrProc::FromFunction([&values](const String& S) { values.push_back(S); }));
  if (values.empty()) return;
  const String current = GetValue();
  // Index 0 remains when the current text matches no value, so Edit then picks the first one. With
  // Red, Green, Blue and the current text Blue, the match at i = 2 gives (2 + 1) % 3 = 0, which
  // wraps to Red.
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

String TPropertyEditor::GetName() {
  // The first entry stands for the whole selection; while its property is unset the name is empty
  // and no exception is raised.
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

// Null pointers are accepted here; the value readers and writers reject such an entry through
// ThrowUnset, and ValueAvailable returns false for it.
void TPropertyEditor::SetPropEntry(int Index, TPersistent* AInstance, const TPropInfo* APropInfo) {
  Entry(Index);  // checks the index
  FPropList[static_cast<size_t>(Index)] = TInstProp{AInstance, APropInfo};
}

// Reads the property of each entry just to learn whether its reader raises; the results are
// dropped. The first unset entry or std::exception ends the check with false.
bool TPropertyEditor::ValueAvailable() {
  try {
    for (const TInstProp& e : FPropList) {
      if (e.Instance == nullptr || e.PropInfo == nullptr) return false;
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
        // Kinds without a case of their own are read as ordinals, so a kind that needs a different
        // reader has to get its case here.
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

// Covers an index that is in range but whose entry was not filled in; an index outside the list
// already raises EListError in Entry.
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
  // An object reference travels as its address: intptr_t carries the pointer into Int64, and
  // SetOrdValue makes the same casts in reverse.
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
  // Runs once after the loop, so three edited components give three stores but one notice.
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

void TPropertyEditor::Modified() {
  if (FDesigner != nullptr) FDesigner->Modified();
}

void RegisterDsgnIntfUnit() {
  ClassInfoOf<TPropertyEditor>();
}

}  // namespace vcl
