// The accessible model: notifications, identities and what every control and form answers.
#include "vcl/window/Accessible.h"

#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// --- Notifications ------------------------------------------------------------------------------

void accessible_detail::Send(const TAccessibleEventData& Event) {
  if (Listener) Listener->AccessibleEvent(Event);
}

TAccessibleListener* SetAccessibleListener(TAccessibleListener* Listener) {
  TAccessibleListener* old = accessible_detail::Listener;
  accessible_detail::Listener = Listener;
  return old;
}

namespace {

TAccessiblePart FocusPartOf(TControl* Control) {
  return {Control, Control->AccessibleFocusPart()};
}

TAccessiblePart FocusOf(TControl* Control) {
  return Control->AccessibleFocus();
}

}  // namespace

void NotifyAccessibleFocus(TControl* Control) {
  if (!AccessibleListening() || !Control) return;
  TAccessibleEventData e;
  e.Kind = TAccessibleEvent::Focus;
  e.Source = FocusOf(Control);
  accessible_detail::Send(e);
}

void NotifyAccessibleWindow(TControl* Form, TAccessibleEvent Kind) {
  if (!AccessibleListening() || !Form) return;
  TAccessibleEventData e;
  e.Kind = Kind;
  e.Source = {Form, 0};
  accessible_detail::Send(e);
}

void NotifyAccessibleText(TControl* Control, TAccessibleEvent Kind, int32_t Offset,
                          const String& Text) {
  if (!AccessibleListening() || !Control || Text.empty()) return;
  TAccessibleEventData e;
  e.Kind = Kind;
  e.Source = FocusPartOf(Control);
  e.Offset = Offset;
  e.Length = static_cast<int32_t>(Text.size());
  e.Text = Text;
  accessible_detail::Send(e);
}

void NotifyAccessibleTextChange(TControl* Control, const String& Before, const String& After) {
  if (!AccessibleListening() || Before == After) return;
  size_t head = 0;
  const size_t shorter = std::min(Before.size(), After.size());
  while (head < shorter && Before[head] == After[head]) ++head;
  size_t tail = 0;
  while (tail < shorter - head &&
         Before[Before.size() - 1 - tail] == After[After.size() - 1 - tail])
    ++tail;
  const auto offset = static_cast<int32_t>(head);
  NotifyAccessibleText(Control, TAccessibleEvent::TextDeleted, offset,
                       Before.substr(head, Before.size() - head - tail));
  NotifyAccessibleText(Control, TAccessibleEvent::TextInserted, offset,
                       After.substr(head, After.size() - head - tail));
}

void NotifyAccessibleCaret(TControl* Control) {
  if (!AccessibleListening() || !Control) return;
  TAccessibleEventData e;
  e.Kind = TAccessibleEvent::CaretMoved;
  e.Source = FocusPartOf(Control);
  accessible_detail::Send(e);
}

void NotifyAccessibleState(TAccessiblePart Part, TAccessibleState State, bool Value) {
  if (!AccessibleListening() || !Part.Control) return;
  TAccessibleEventData e;
  e.Kind = TAccessibleEvent::StateChanged;
  e.Source = Part;
  e.State = State;
  e.Value = Value;
  accessible_detail::Send(e);
}

void NotifyAccessibleSelection(TAccessiblePart List, TAccessiblePart Item) {
  if (!AccessibleListening() || !List.Control) return;
  TAccessibleEventData e;
  e.Kind = TAccessibleEvent::SelectionChanged;
  e.Source = List;
  e.Child = Item;
  accessible_detail::Send(e);
  if (!Item.Control) return;
  e.Kind = TAccessibleEvent::ActiveDescendant;
  accessible_detail::Send(e);
}

void NotifyAccessibleChild(TAccessiblePart Parent, TAccessiblePart Child, bool Added) {
  if (!AccessibleListening()) return;
  TAccessibleEventData e;
  e.Kind = Added ? TAccessibleEvent::ChildAdded : TAccessibleEvent::ChildRemoved;
  e.Source = Parent;
  e.Child = Child;
  accessible_detail::Send(e);
}

void NotifyAccessibleName(TAccessiblePart Part) {
  if (!AccessibleListening() || !Part.Control) return;
  TAccessibleEventData e;
  e.Kind = TAccessibleEvent::NameChanged;
  e.Source = Part;
  accessible_detail::Send(e);
}

// --- Identity -----------------------------------------------------------------------------------

TAccessibleId AccessibleIdOf(const TControl* Control) {
  if (!Control) return {};
  return {Control->FRegistrySlot, Control->FSerial};
}

TControl* FindAccessible(TAccessibleId Id) {
  if (Id.Serial == 0) return nullptr;
  return const_cast<TControl*>(WM().Registry().At(Id.Slot, Id.Serial));
}

void PostAccessibleCall(std::function<void()> Call) {
  WM().Queue().Post(std::move(Call));
}

void GetAccessibleWindows(std::vector<TControl*>& Windows) {
  Windows.clear();
  if (!Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->Visible()) Windows.push_back(f);
  }
}

TAccessibleInfo AccessibleInfoOf(TAccessiblePart Part) {
  TAccessibleInfo info;
  if (!Part.Control) return info;
  Part.Control->GetAccessibleInfo(Part.Part, info);
  // A control without a name of its own takes the caption of the label that names it.
  if (Part.Part == 0 && info.Name.empty() && !info.LabelledBy) {
    if (TWinControl* parent = Part.Control->Parent()) {
      for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == Part.Control || c->AccessibleLabelFor() != Part.Control) continue;
        TAccessibleInfo other;
        c->GetAccessibleInfo(0, other);
        info.LabelledBy = c;
        info.Name = other.Name;
        break;
      }
    }
  }
  return info;
}

std::vector<TAccessiblePart> AccessibleChildrenOf(TAccessiblePart Part) {
  std::vector<TAccessiblePart> list;
  if (!Part.Control) {
    std::vector<TControl*> windows;
    GetAccessibleWindows(windows);
    for (TControl* w : windows) list.push_back({w, 0});
    return list;
  }
  Part.Control->GetAccessibleChildren(Part.Part, list);
  return list;
}

// --- TControl -----------------------------------------------------------------------------------

void TControl::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  if (Part != 0) return;
  const TWinControl* w = AsWinControl();
  Info.Role = w ? (w->IsTopLevel() ? TAccessibleRole::Window : TAccessibleRole::Filler)
                : TAccessibleRole::Unknown;
  Info.Description = FHint;
  if (FVisible) Info.States << asVisible;
  if (Showing()) Info.States << asShowing;
  if (IsEnabledInTree()) Info.States << asEnabled << asSensitive;
  if (w) {
    if (w->TabStop()) Info.States << asFocusable;
    if (AccessibleFocus() == TAccessiblePart{const_cast<TControl*>(this), 0} &&
        w->HandleAllocated() && w->Focused())
      Info.States << asFocused;
  }
  const TPoint origin = ClientOrigin();
  const TPoint offset = ClientOffset();
  Info.Bounds = Bounds(origin.X - offset.X, origin.Y - offset.Y, FWidth, FHeight);
}

void TControl::GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const {
  const TWinControl* w = AsWinControl();
  if (Part != 0 || !w) return;
  for (TControl* c : w->FControls) {
    if (!c->FVisible) continue;
    if (c->AccessibleParent(0) != TAccessiblePart{const_cast<TControl*>(this), 0}) continue;
    List.push_back({c, 0});
  }
}

TAccessiblePart TControl::AccessibleParent(int32_t Part) const {
  if (Part != 0) return {const_cast<TControl*>(this), 0};
  return {FParent, 0};
}

bool TControl::GetAccessibleText(int32_t /*Part*/, TAccessibleText& /*Text*/) const {
  return false;
}

bool TControl::EditAccessibleText(int32_t /*Part*/, int32_t /*Start*/, int32_t /*End*/,
                                  const String& /*Insert*/) {
  return false;
}

bool TControl::SetAccessibleSelection(int32_t /*Part*/, int32_t /*Start*/, int32_t /*End*/) {
  return false;
}

bool TControl::DoAccessibleAction(int32_t /*Part*/, int /*Index*/) {
  return false;
}

bool TControl::SelectAccessibleChild(int32_t /*Part*/, int /*Index*/) {
  return false;
}

// --- Forms --------------------------------------------------------------------------------------

void TCustomForm::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  const bool modal = FFormState.Contains(fsModal);
  Info.Role = modal || FBorderStyle == bsDialog ? TAccessibleRole::Dialog : TAccessibleRole::Frame;
  Info.Name = GetText();
  Info.States >> asFocusable;
  if (FActive) Info.States << asActive;
  if (modal) Info.States << asModal;
  if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) Info.States << asResizable;
}

}  // namespace vcl
