// The bridge's events: the layer's notifications as AT-SPI signals.
#include <cstring>

#include "vcl/a11y/AtspiState.h"

namespace vcl::a11y {

namespace {

// Appends (so) for a part.
void AppendRef(sd_bus_message* m, const std::string& unique, TAccessiblePart part) {
  const std::string path = PathOf(part);
  sd_bus_message_append(m, "(so)", unique.c_str(), path.c_str());
}

}  // namespace

void AtspiBridge::State::Emit(const std::string& Path, const char* Iface, const char* Member,
                              const char* Detail, int32_t D1, int32_t D2, char AnyType,
                              const void* Any) {
  if (!Bus) return;
  sd_bus_message* m = nullptr;
  if (sd_bus_message_new_signal(Bus, &m, Path.c_str(), Iface, Member) < 0) return;
  sd_bus_message_append(m, "sii", Detail, D1, D2);
  switch (AnyType) {
    case 's':
      sd_bus_message_append(m, "v", "s", static_cast<const char*>(Any));
      break;
    case 'r': {  // an object reference
      const auto* part = static_cast<const TAccessiblePart*>(Any);
      sd_bus_message_open_container(m, 'v', "(so)");
      AppendRef(m, UniqueName, *part);
      sd_bus_message_close_container(m);
      break;
    }
    default:
      sd_bus_message_append(m, "v", "i", 0);
      break;
  }
  sd_bus_message_open_container(m, 'a', "{sv}");
  sd_bus_message_close_container(m);
  sd_bus_send(Bus, m, nullptr);
  sd_bus_message_unref(m);
}

void AtspiBridge::State::EmitObject(const std::string& Path, const char* Member,
                                    const char* Detail, int32_t D1, int32_t D2) {
  Emit(Path, "org.a11y.atspi.Event.Object", Member, Detail, D1, D2, 'i', nullptr);
}

void AtspiBridge::State::EmitStateChanged(const std::string& Path, const char* StateName,
                                          bool Value) {
  EmitObject(Path, "StateChanged", StateName, Value ? 1 : 0, 0);
}

void AtspiBridge::State::EmitChildrenChanged(TAccessiblePart Parent, TAccessiblePart Child,
                                             bool Added) {
  int32_t index = -1;
  if (Added) {
    const std::vector<TAccessiblePart> children = AccessibleChildrenOf(Parent);
    for (size_t i = 0; i < children.size(); ++i)
      if (children[i] == Child) index = static_cast<int32_t>(i);
  }
  Emit(PathOf(Parent), "org.a11y.atspi.Event.Object", "ChildrenChanged",
       Added ? "add" : "remove", index, 0, 'r', &Child);
}

void AtspiBridge::State::FollowCaret(TAccessiblePart Part) {
  TAccessibleText text;
  if (!Part.Control->GetAccessibleText(Part.Part, text)) return;
  const std::string path = PathOf(Part);
  CaretMemo& memo = Carets[path];
  const bool caretMoved = memo.Caret != text.Caret;
  const bool selectionMoved = memo.SelStart != text.SelStart || memo.SelLength != text.SelLength;
  memo = {text.Caret, text.SelStart, text.SelLength};
  if (caretMoved) EmitObject(path, "TextCaretMoved", "", text.Caret, 0);
  if (selectionMoved) EmitObject(path, "TextSelectionChanged", "", 0, 0);
}

void AtspiBridge::State::AccessibleEvent(const TAccessibleEventData& E) {
  if (!Bus) return;
  switch (E.Kind) {
    case TAccessibleEvent::Focus: {
      const std::string path = PathOf(E.Source);
      if (path == FocusPath) return;
      if (!FocusPath.empty()) EmitStateChanged(FocusPath, "focused", false);
      FocusPath = path;
      EmitStateChanged(path, "focused", true);
      // A text part that takes the focus starts its caret from what it is now.
      TAccessibleText text;
      if (E.Source.Control->GetAccessibleText(E.Source.Part, text))
        Carets[path] = {text.Caret, text.SelStart, text.SelLength};
      return;
    }
    case TAccessibleEvent::WindowActivated:
    case TAccessibleEvent::WindowDeactivated: {
      const bool on = E.Kind == TAccessibleEvent::WindowActivated;
      const std::string path = PathOf(E.Source);
      const std::string name = ToBus(AccessibleInfoOf(E.Source).Name);
      EmitStateChanged(path, "active", on);
      Emit(path, "org.a11y.atspi.Event.Window", on ? "Activate" : "Deactivate", "", 0, 0, 's',
           name.c_str());
      return;
    }
    case TAccessibleEvent::WindowShown:
    case TAccessibleEvent::WindowHidden:
      return;
    case TAccessibleEvent::TextInserted:
    case TAccessibleEvent::TextDeleted: {
      // A password's characters never cross: the screen reader hears as many stars.
      const TAccessibleInfo info = AccessibleInfoOf(E.Source);
      const std::string text = info.Role == TAccessibleRole::PasswordText
                                   ? std::string(E.Text.size(), '*')
                                   : ToBus(E.Text);
      Emit(PathOf(E.Source), "org.a11y.atspi.Event.Object", "TextChanged",
           E.Kind == TAccessibleEvent::TextInserted ? "insert" : "delete", E.Offset, E.Length, 's',
           text.c_str());
      return;
    }
    case TAccessibleEvent::CaretMoved:
      FollowCaret(E.Source);
      return;
    case TAccessibleEvent::StateChanged:
      EmitStateChanged(PathOf(E.Source), AtspiStateName(E.State), E.Value);
      if (E.State == asExpanded)
        EmitStateChanged(PathOf(E.Source), AtspiStateName(asCollapsed), !E.Value);
      return;
    case TAccessibleEvent::SelectionChanged:
      EmitObject(PathOf(E.Source), "SelectionChanged", "", 0, 0);
      return;
    case TAccessibleEvent::ActiveDescendant:
      Emit(PathOf(E.Source), "org.a11y.atspi.Event.Object", "ActiveDescendantChanged", "",
           E.Child.Part - 1, 0, 'r', &E.Child);
      return;
    case TAccessibleEvent::ChildAdded:
    case TAccessibleEvent::ChildRemoved:
      EmitChildrenChanged(E.Source, E.Child, E.Kind == TAccessibleEvent::ChildAdded);
      return;
    case TAccessibleEvent::NameChanged: {
      const std::string name = ToBus(AccessibleInfoOf(E.Source).Name);
      Emit(PathOf(E.Source), "org.a11y.atspi.Event.Object", "PropertyChange", "accessible-name",
           0, 0, 's', name.c_str());
      return;
    }
  }
}

void AtspiBridge::State::AccessibleGone(TControl* Control) {
  if (!Bus) return;
  const std::string path = PathOf({Control, 0});
  // Whatever a client holds of the control is dead from now on.
  EmitStateChanged(path, "defunct", true);
  if (!Control->Parent() && Control->Visible())
    EmitChildrenChanged({nullptr, 0}, {Control, 0}, false);
  if (FocusPath.compare(0, path.size(), path) == 0 &&
      (FocusPath.size() == path.size() || FocusPath[path.size()] == '_'))
    FocusPath.clear();
  for (auto it = Carets.lower_bound(path); it != Carets.end() &&
                                           it->first.compare(0, path.size(), path) == 0;)
    it = Carets.erase(it);
}

}  // namespace vcl::a11y
