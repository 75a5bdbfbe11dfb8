// What a screen reader is told about the controls: the accessible model.
//
// Every control answers, for itself and for the parts it draws without being a control of
// their own (a list's items, the edit part of an edit-based combo box), a role, a name, a
// description, states, its children and, where it has them, text, actions and selectable
// children. A part is named by its control and a number: 0 is the control itself, other
// numbers are the control's own (a list box numbers its items from 1).
//
// The layer tells a listener (the accessibility bridge, when one runs) what changes, from the
// places that know: focus, activation, text, caret, states, selection and children. Without a
// listener a notification costs one test of a pointer.
//
// The model is the layer's own and knows no protocol: vcl/a11y turns it into AT-SPI2.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "vcl/core/System.h"
#include "vcl/core/Types.h"

namespace vcl {

class TControl;

enum class TAccessibleRole : uint8_t {
  Unknown,
  Frame,       // a form
  Dialog,      // a form with a dialog border, shown modally
  Alert,       // a message box
  Panel,       // a panel, a group box
  Filler,      // a plain container
  Label,
  PushButton,
  CheckBox,
  RadioButton,
  Text,        // a one-line or multi-line edit field
  PasswordText,
  ComboBox,
  List,
  ListItem,
  ToolBar,
  Table,
  TableCell,
  ScrollBar,
  ToolTip,
  Window,      // a top-level window that is not a form (a popup)
};

enum TAccessibleState : uint8_t {
  asActive,
  asChecked,
  asCollapsed,
  asEditable,
  asEnabled,
  asExpandable,
  asExpanded,
  asFocusable,
  asFocused,
  asModal,
  asMultiLine,
  asResizable,
  asSelectable,
  asSelected,
  asSensitive,
  asShowing,
  asSingleLine,
  asTransient,
  asVisible,
  asManagesDescendants,
  asCheckable,
  asReadOnly,
  asPressed,
  asIndeterminate,
  asHasPopup,
  asIsDefault,
  asMultiSelectable,
  asSelectableText,
  asSupportsAutocompletion,
};
using TAccessibleStates = Set<TAccessibleState, uint32_t>;

// What a part offers beyond the basic questions.
enum TAccessibleFeature : uint8_t {
  afText,          // GetAccessibleText answers
  afEditableText,  // EditAccessibleText changes the text
  afAction,        // Actions lists what DoAccessibleAction runs
  afSelection,     // its children can be selected (SelectAccessibleChild)
};
using TAccessibleFeatures = Set<TAccessibleFeature, uint8_t>;

// A control or one of its parts.
struct TAccessiblePart {
  TControl* Control = nullptr;
  int32_t Part = 0;
  friend bool operator==(const TAccessiblePart&, const TAccessiblePart&) = default;
};

struct TAccessibleInfo {
  TAccessibleRole Role = TAccessibleRole::Unknown;
  String Name;         // in the code page, as the control holds it
  String Description;
  TAccessibleStates States;
  TAccessibleFeatures Features;
  std::vector<String> Actions;  // names of the actions, when afAction
  TRect Bounds;                 // on the screen
  // The control that names this one (a label whose FocusControl it is), or null.
  TControl* LabelledBy = nullptr;
  // The control this one names (a label's FocusControl), or null.
  TControl* LabelFor = nullptr;
};

// The text of a part, with the caret and the selection in characters (one byte is one
// character of the code page).
struct TAccessibleText {
  String Text;
  int32_t Caret = 0;
  int32_t SelStart = 0;
  int32_t SelLength = 0;
};

// --- Notifications ------------------------------------------------------------------------------

enum class TAccessibleEvent : uint8_t {
  Focus,              // the part has the keyboard focus now
  WindowActivated,    // a top-level control became the active window
  WindowDeactivated,
  WindowShown,
  WindowHidden,
  TextInserted,       // Offset, Length, Text: the inserted characters
  TextDeleted,        // Offset, Length, Text: the deleted characters
  CaretMoved,         // the caret or the selection may have moved
  StateChanged,       // State, Value
  SelectionChanged,   // a list's selected child changed
  ActiveDescendant,   // Child: the list's highlighted item
  ChildAdded,         // Child: the part added
  ChildRemoved,       // Child: the part removed (its control may be going)
  NameChanged,
};

struct TAccessibleEventData {
  TAccessibleEvent Kind = TAccessibleEvent::Focus;
  TAccessiblePart Source;
  TAccessiblePart Child;
  TAccessibleState State = asEnabled;
  bool Value = false;
  int32_t Offset = 0;
  int32_t Length = 0;
  String Text;
};

class TAccessibleListener {
 public:
  virtual ~TAccessibleListener() = default;
  virtual void AccessibleEvent(const TAccessibleEventData& Event) = 0;
  // The control is being destroyed: whatever names it is to be forgotten.
  virtual void AccessibleGone(TControl* Control) = 0;
};

namespace accessible_detail {
inline TAccessibleListener* Listener = nullptr;
void Send(const TAccessibleEventData& Event);
}  // namespace accessible_detail

// The listener told of every change (null: none); returns the previous one.
TAccessibleListener* SetAccessibleListener(TAccessibleListener* Listener);
inline bool AccessibleListening() {
  return accessible_detail::Listener != nullptr;
}

// Each takes the control's focus part (the part that holds its text) as the source where
// the event concerns text or focus.
void NotifyAccessibleFocus(TControl* Control);
void NotifyAccessibleWindow(TControl* Form, TAccessibleEvent Kind);
void NotifyAccessibleText(TControl* Control, TAccessibleEvent Kind, int32_t Offset,
                          const String& Text);
// The caret or the selection of the control's text may have moved (the listener compares).
void NotifyAccessibleCaret(TControl* Control);
void NotifyAccessibleState(TAccessiblePart Part, TAccessibleState State, bool Value);
void NotifyAccessibleSelection(TAccessiblePart List, TAccessiblePart Item);
void NotifyAccessibleChild(TAccessiblePart Parent, TAccessiblePart Child, bool Added);
void NotifyAccessibleName(TAccessiblePart Part);
inline void NotifyAccessibleGone(TControl* Control) {
  if (accessible_detail::Listener) accessible_detail::Listener->AccessibleGone(Control);
}

// The text change from Before to After as the screen reader hears it: the deleted part,
// then the inserted one (either may be empty), around their common beginning and end.
void NotifyAccessibleTextChange(TControl* Control, const String& Before, const String& After);

// --- Identity -----------------------------------------------------------------------------------

// A control's identity while it lives: its place in the live-control registry and its
// serial number there, which no other control ever has.
struct TAccessibleId {
  uint32_t Slot = 0;
  uint64_t Serial = 0;
};
TAccessibleId AccessibleIdOf(const TControl* Control);
// The live control of that identity, or null (a control freed since is never found, nor
// one that took its slot).
TControl* FindAccessible(TAccessibleId Id);

// Runs Call from the application's queue, after what is queued now (an action asked by a
// screen reader runs after its reply has gone).
void PostAccessibleCall(std::function<void()> Call);

// The top-level controls (forms first, in the screen's order; other windows after), the
// children of the application.
void GetAccessibleWindows(std::vector<TControl*>& Windows);

// The part's info and children, with the defaults filled in for any control.
TAccessibleInfo AccessibleInfoOf(TAccessiblePart Part);
std::vector<TAccessiblePart> AccessibleChildrenOf(TAccessiblePart Part);

}  // namespace vcl
