// The bridge's objects: paths from the control registry, and the model's roles and states
// in AT-SPI's numbers.
#include <cstdlib>
#include <cstring>

#include "vcl/a11y/AtspiState.h"
#include "vcl/core/SysUtils.h"

namespace vcl::a11y {

// --- Paths --------------------------------------------------------------------------------------

std::string PathOf(TAccessiblePart Part) {
  if (!Part.Control) return kRootPath;
  const TAccessibleId id = AccessibleIdOf(Part.Control);
  std::string path = kAccessiblePrefix;
  path += '/';
  path += std::to_string(id.Slot);
  path += '_';
  path += std::to_string(id.Serial);
  if (Part.Part != 0) {
    path += '_';
    path += std::to_string(Part.Part);
  }
  return path;
}

namespace {

// Reads a decimal number at p up to the next '_' or the end; false when there is none.
bool ReadNumber(const char*& p, uint64_t& value) {
  if (*p < '0' || *p > '9') return false;
  value = 0;
  while (*p >= '0' && *p <= '9') {
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
    ++p;
  }
  return *p == '\0' || *p == '_';
}

}  // namespace

ObjectRef Resolve(const char* Path) {
  ObjectRef ref;
  if (!Path) return ref;
  if (std::strcmp(Path, kRootPath) == 0) {
    ref.Root = true;
    return ref;
  }
  const size_t prefix = std::strlen(kAccessiblePrefix);
  if (std::strncmp(Path, kAccessiblePrefix, prefix) != 0 || Path[prefix] != '/') return ref;
  const char* p = Path + prefix + 1;
  uint64_t slot = 0, serial = 0, part = 0;
  if (!ReadNumber(p, slot) || *p != '_') return ref;
  ++p;
  if (!ReadNumber(p, serial)) return ref;
  if (*p == '_') {
    ++p;
    if (!ReadNumber(p, part) || *p != '\0' || part == 0 || part > INT32_MAX) return ref;
  }
  if (slot > UINT32_MAX) return ref;
  TControl* c = FindAccessible({static_cast<uint32_t>(slot), serial});
  if (!c) return ref;
  ref.Part = {c, static_cast<int32_t>(part)};
  // A part number the control does not have (an item past the end) names nothing.
  if (part != 0 && AccessibleInfoOf(ref.Part).Role == TAccessibleRole::Unknown)
    ref.Part = {};
  return ref;
}

// --- Roles and states ---------------------------------------------------------------------------

namespace {

struct RoleEntry {
  TAccessibleRole Role;
  uint32_t Number;
  const char* Name;
};

constexpr RoleEntry kRoles[] = {
    {TAccessibleRole::Unknown, 67, "unknown"},
    {TAccessibleRole::Frame, 23, "frame"},
    {TAccessibleRole::Dialog, 16, "dialog"},
    {TAccessibleRole::Alert, 2, "alert"},
    {TAccessibleRole::Panel, 39, "panel"},
    {TAccessibleRole::Filler, 20, "filler"},
    {TAccessibleRole::Label, 29, "label"},
    {TAccessibleRole::PushButton, 43, "push button"},
    {TAccessibleRole::CheckBox, 7, "check box"},
    {TAccessibleRole::RadioButton, 44, "radio button"},
    {TAccessibleRole::Text, 61, "text"},
    {TAccessibleRole::PasswordText, 40, "password text"},
    {TAccessibleRole::ComboBox, 11, "combo box"},
    {TAccessibleRole::List, 31, "list"},
    {TAccessibleRole::ListItem, 32, "list item"},
    {TAccessibleRole::ToolBar, 63, "tool bar"},
    {TAccessibleRole::Table, 55, "table"},
    {TAccessibleRole::TableCell, 56, "table cell"},
    {TAccessibleRole::ScrollBar, 48, "scroll bar"},
    {TAccessibleRole::ToolTip, 64, "tool tip"},
    {TAccessibleRole::Window, 69, "window"},
};

const RoleEntry& EntryOf(TAccessibleRole Role) {
  for (const RoleEntry& e : kRoles)
    if (e.Role == Role) return e;
  return kRoles[0];
}

struct StateEntry {
  uint8_t Number;
  const char* Name;
};

// Indexed by TAccessibleState.
constexpr StateEntry kStates[] = {
    {1, "active"},          {4, "checked"},
    {5, "collapsed"},       {7, "editable"},
    {8, "enabled"},         {9, "expandable"},
    {10, "expanded"},       {11, "focusable"},
    {12, "focused"},        {16, "modal"},
    {17, "multi-line"},     {21, "resizable"},
    {22, "selectable"},     {23, "selected"},
    {24, "sensitive"},      {25, "showing"},
    {26, "single-line"},    {28, "transient"},
    {30, "visible"},        {31, "manages-descendants"},
    {41, "checkable"},      {43, "read-only"},
    {20, "pressed"},        {32, "indeterminate"},
    {42, "has-popup"},      {39, "is-default"},
    {18, "multiselectable"}, {38, "selectable-text"},
    {37, "supports-autocompletion"},
};
static_assert(std::size(kStates) == asSupportsAutocompletion + 1);

}  // namespace

uint32_t AtspiRole(TAccessibleRole Role) {
  return EntryOf(Role).Number;
}

const char* AtspiRoleName(TAccessibleRole Role) {
  return EntryOf(Role).Name;
}

void AtspiStates(TAccessibleStates States, uint32_t Words[2]) {
  Words[0] = Words[1] = 0;
  for (size_t i = 0; i < std::size(kStates); ++i) {
    if (!States.Contains(static_cast<TAccessibleState>(i))) continue;
    const unsigned n = kStates[i].Number;
    Words[n / 32] |= 1u << (n % 32);
  }
}

const char* AtspiStateName(TAccessibleState State) {
  const auto i = static_cast<size_t>(State);
  return i < std::size(kStates) ? kStates[i].Name : "invalid";
}

// --- Text ---------------------------------------------------------------------------------------

std::string ToBus(const String& S) {
  return AnsiToUtf8(S);
}

String FromBus(const char* Utf8) {
  return Utf8 ? Utf8ToAnsi(Utf8) : String();
}

}  // namespace vcl::a11y
