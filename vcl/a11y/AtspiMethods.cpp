// The bridge's methods: Accessible, Application, Component, Action, Text, EditableText,
// Selection and their properties, for every object below /org/a11y/atspi/accessible, and
// the (empty) cache.
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>

#include "vcl/a11y/AtspiState.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"

namespace vcl::a11y {

namespace {

using State = AtspiBridge::State;

constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

// A reply under construction, freed on every way out.
class Reply {
 public:
  explicit Reply(sd_bus_message* call) { sd_bus_message_new_method_return(call, &FMsg); }
  ~Reply() { sd_bus_message_unref(FMsg); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  sd_bus_message* operator*() const { return FMsg; }
  int Send() { return sd_bus_send(nullptr, FMsg, nullptr); }

 private:
  sd_bus_message* FMsg = nullptr;
};

// What a handler needs: the call, the bridge and the object.
struct Call {
  sd_bus_message* M;
  State* S;
  ObjectRef Obj;
  std::string_view Member;
};

void AppendRef(sd_bus_message* m, const State& s, const ObjectRef& obj) {
  const std::string path = obj.Root ? std::string(kRootPath) : PathOf(obj.Part);
  sd_bus_message_append(m, "(so)", s.UniqueName.c_str(), path.c_str());
}

void AppendPartRef(sd_bus_message* m, const State& s, TAccessiblePart part) {
  ObjectRef r;
  r.Root = part.Control == nullptr;
  r.Part = part;
  AppendRef(m, s, r);
}

void AppendNullRef(sd_bus_message* m) {
  sd_bus_message_append(m, "(so)", "", kNullPath);
}

TAccessiblePart PartOf(const ObjectRef& obj) {
  return obj.Root ? TAccessiblePart{} : obj.Part;
}

TAccessibleInfo InfoOf(const ObjectRef& obj) {
  if (obj.Root) {
    TAccessibleInfo info;
    info.Name = Application ? Application->Title() : String();
    return info;
  }
  return AccessibleInfoOf(obj.Part);
}

std::vector<TAccessiblePart> ChildrenOf(const ObjectRef& obj) {
  return AccessibleChildrenOf(PartOf(obj));
}

std::vector<std::string> InterfacesOf(const ObjectRef& obj, const TAccessibleInfo& info) {
  std::vector<std::string> list{"org.a11y.atspi.Accessible"};
  if (obj.Root) {
    list.emplace_back("org.a11y.atspi.Application");
    return list;
  }
  list.emplace_back("org.a11y.atspi.Component");
  if (info.Features.Contains(afAction)) list.emplace_back("org.a11y.atspi.Action");
  if (info.Features.Contains(afText)) list.emplace_back("org.a11y.atspi.Text");
  if (info.Features.Contains(afEditableText)) list.emplace_back("org.a11y.atspi.EditableText");
  if (info.Features.Contains(afSelection)) list.emplace_back("org.a11y.atspi.Selection");
  return list;
}

bool HasInterface(const ObjectRef& obj, const TAccessibleInfo& info, std::string_view iface) {
  for (const std::string& i : InterfacesOf(obj, info))
    if (i == iface) return true;
  return false;
}

// --- Properties ---------------------------------------------------------------------------------

bool TextOf(const ObjectRef& obj, TAccessibleText& text) {
  return !obj.Root && obj.Part.Control->GetAccessibleText(obj.Part.Part, text);
}

int32_t CharCount(const TAccessibleText& text) {
  return static_cast<int32_t>(text.Text.size());
}

// Appends the value of one property as a variant; false when the interface has none of
// that name.
bool AppendProperty(sd_bus_message* m, const Call& c, std::string_view iface,
                    std::string_view name) {
  const TAccessibleInfo info = InfoOf(c.Obj);
  if (iface == "org.a11y.atspi.Accessible") {
    if (name == "Name") return sd_bus_message_append(m, "v", "s", ToBus(info.Name).c_str()) >= 0;
    if (name == "Description")
      return sd_bus_message_append(m, "v", "s", ToBus(info.Description).c_str()) >= 0;
    if (name == "HelpText") return sd_bus_message_append(m, "v", "s", "") >= 0;
    if (name == "Locale") return sd_bus_message_append(m, "v", "s", "") >= 0;
    if (name == "AccessibleId") {
      const std::string id =
          c.Obj.Root || !c.Obj.Part.Control ? std::string() : c.Obj.Part.Control->Name();
      return sd_bus_message_append(m, "v", "s", c.Obj.Part.Part ? "" : id.c_str()) >= 0;
    }
    if (name == "ChildCount")
      return sd_bus_message_append(m, "v", "i", static_cast<int32_t>(ChildrenOf(c.Obj).size())) >=
             0;
    if (name == "Parent") {
      sd_bus_message_open_container(m, 'v', "(so)");
      if (c.Obj.Root)
        sd_bus_message_append(m, "(so)", c.S->DesktopName.c_str(), c.S->DesktopPath.c_str());
      else
        AppendPartRef(m, *c.S, c.Obj.Part.Control->AccessibleParent(c.Obj.Part.Part));
      return sd_bus_message_close_container(m) >= 0;
    }
    return false;
  }
  if (iface == "org.a11y.atspi.Application" && c.Obj.Root) {
    if (name == "ToolkitName") return sd_bus_message_append(m, "v", "s", "Ombrix") >= 0;
    if (name == "Version") return sd_bus_message_append(m, "v", "s", "0.1") >= 0;
    if (name == "AtspiVersion") return sd_bus_message_append(m, "v", "s", "2.1") >= 0;
    if (name == "Id") return sd_bus_message_append(m, "v", "i", c.S->AppId) >= 0;
    return false;
  }
  if (iface == "org.a11y.atspi.Text") {
    TAccessibleText text;
    if (!TextOf(c.Obj, text)) return false;
    if (name == "CharacterCount") return sd_bus_message_append(m, "v", "i", CharCount(text)) >= 0;
    if (name == "CaretOffset") return sd_bus_message_append(m, "v", "i", text.Caret) >= 0;
    return false;
  }
  if (iface == "org.a11y.atspi.Action") {
    if (name == "NActions")
      return sd_bus_message_append(m, "v", "i", static_cast<int32_t>(info.Actions.size())) >= 0;
    return false;
  }
  if (iface == "org.a11y.atspi.Selection") {
    if (name == "NSelectedChildren") {
      int32_t n = 0;
      for (const TAccessiblePart& p : ChildrenOf(c.Obj))
        if (AccessibleInfoOf(p).States.Contains(asSelected)) ++n;
      return sd_bus_message_append(m, "v", "i", n) >= 0;
    }
    return false;
  }
  return false;
}

const std::vector<std::pair<const char*, std::vector<const char*>>>& PropertyNames() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> names{
      {"org.a11y.atspi.Accessible",
       {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"}},
      {"org.a11y.atspi.Application", {"ToolkitName", "Version", "AtspiVersion", "Id"}},
      {"org.a11y.atspi.Text", {"CharacterCount", "CaretOffset"}},
      {"org.a11y.atspi.Action", {"NActions"}},
      {"org.a11y.atspi.Selection", {"NSelectedChildren"}},
  };
  return names;
}

int Properties(const Call& c) {
  if (c.Member == "Get") {
    const char* iface = nullptr;
    const char* name = nullptr;
    if (sd_bus_message_read(c.M, "ss", &iface, &name) < 0)
      return sd_bus_reply_method_errorf(c.M, kInvalidArgs, "Get takes (ss)");
    Reply r(c.M);
    if (!AppendProperty(*r, c, iface, name))
      return sd_bus_reply_method_errorf(c.M, "org.freedesktop.DBus.Error.UnknownProperty",
                                        "No property %s.%s", iface, name);
    return r.Send();
  }
  if (c.Member == "GetAll") {
    const char* iface = nullptr;
    if (sd_bus_message_read(c.M, "s", &iface) < 0)
      return sd_bus_reply_method_errorf(c.M, kInvalidArgs, "GetAll takes (s)");
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "{sv}");
    for (const auto& [i, names] : PropertyNames()) {
      if (std::strcmp(i, iface) != 0) continue;
      for (const char* n : names) {
        sd_bus_message_open_container(*r, 'e', "sv");
        sd_bus_message_append(*r, "s", n);
        if (!AppendProperty(*r, c, i, n)) sd_bus_message_append(*r, "v", "s", "");
        sd_bus_message_close_container(*r);
      }
    }
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  if (c.Member == "Set") {
    const char* iface = nullptr;
    const char* name = nullptr;
    if (sd_bus_message_read(c.M, "ss", &iface, &name) >= 0 && c.Obj.Root &&
        std::strcmp(iface, "org.a11y.atspi.Application") == 0 && std::strcmp(name, "Id") == 0) {
      int32_t id = 0;
      if (sd_bus_message_read(c.M, "v", "i", &id) >= 0) {
        c.S->AppId = id;
        return sd_bus_reply_method_return(c.M, "");
      }
    }
    return sd_bus_reply_method_errorf(c.M, "org.freedesktop.DBus.Error.PropertyReadOnly",
                                      "The property cannot be set");
  }
  return 0;
}

// --- Accessible ---------------------------------------------------------------------------------

int Accessible(const Call& c) {
  const TAccessibleInfo info = InfoOf(c.Obj);
  const std::string_view m = c.Member;
  if (m == "GetRole")
    return sd_bus_reply_method_return(c.M, "u", c.Obj.Root ? 75u : AtspiRole(info.Role));
  if (m == "GetRoleName" || m == "GetLocalizedRoleName")
    return sd_bus_reply_method_return(c.M, "s",
                                      c.Obj.Root ? "application" : AtspiRoleName(info.Role));
  if (m == "GetState") {
    uint32_t words[2];
    AtspiStates(info.States, words);
    Reply r(c.M);
    sd_bus_message_append(*r, "au", 2, words[0], words[1]);
    return r.Send();
  }
  if (m == "GetChildAtIndex") {
    int32_t index = 0;
    sd_bus_message_read(c.M, "i", &index);
    const std::vector<TAccessiblePart> children = ChildrenOf(c.Obj);
    Reply r(c.M);
    if (index >= 0 && static_cast<size_t>(index) < children.size())
      AppendPartRef(*r, *c.S, children[static_cast<size_t>(index)]);
    else
      AppendNullRef(*r);
    return r.Send();
  }
  if (m == "GetChildren") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "(so)");
    for (const TAccessiblePart& p : ChildrenOf(c.Obj)) AppendPartRef(*r, *c.S, p);
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  if (m == "GetIndexInParent") {
    int32_t index = -1;
    if (!c.Obj.Root) {
      const TAccessiblePart parent = c.Obj.Part.Control->AccessibleParent(c.Obj.Part.Part);
      const std::vector<TAccessiblePart> siblings = AccessibleChildrenOf(parent);
      for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == c.Obj.Part) index = static_cast<int32_t>(i);
    }
    return sd_bus_reply_method_return(c.M, "i", index);
  }
  if (m == "GetRelationSet") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "(ua(so))");
    // Relation numbers: LABEL_FOR 1, LABELLED_BY 2.
    for (auto [type, target] : {std::pair<uint32_t, TControl*>{2, info.LabelledBy},
                                std::pair<uint32_t, TControl*>{1, info.LabelFor}}) {
      if (!target) continue;
      sd_bus_message_open_container(*r, 'r', "ua(so)");
      sd_bus_message_append(*r, "u", type);
      sd_bus_message_open_container(*r, 'a', "(so)");
      AppendPartRef(*r, *c.S, target->AccessibleFocus());
      sd_bus_message_close_container(*r);
      sd_bus_message_close_container(*r);
    }
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  if (m == "GetAttributes") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "{ss}");
    sd_bus_message_append(*r, "{ss}", "toolkit", "Ombrix");
    if (!c.Obj.Root && c.Obj.Part.Part == 0) {
      const std::string cls = c.Obj.Part.Control->ClassName();
      sd_bus_message_append(*r, "{ss}", "class", cls.c_str());
    }
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  if (m == "GetApplication") {
    Reply r(c.M);
    sd_bus_message_append(*r, "(so)", c.S->UniqueName.c_str(), kRootPath);
    return r.Send();
  }
  if (m == "GetInterfaces") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "s");
    for (const std::string& i : InterfacesOf(c.Obj, info)) sd_bus_message_append(*r, "s", i.c_str());
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  return 0;
}

int ApplicationCall(const Call& c) {
  if (c.Member == "GetLocale") return sd_bus_reply_method_return(c.M, "s", "");
  // No GetApplicationBusAddress: a client that gets an address connects to it as to a
  // private socket of the application's; the application has none.
  return 0;
}

// --- Component ----------------------------------------------------------------------------------

// Bounds in the coordinates asked for: 0 the screen, 1 the top-level window, 2 the parent.
TRect BoundsIn(const Call& c, uint32_t coords) {
  const TRect r = InfoOf(c.Obj).Bounds;
  if (c.Obj.Root || coords == 0) return r;
  TAccessiblePart base = c.Obj.Part;
  if (coords == 2) {
    base = c.Obj.Part.Control->AccessibleParent(c.Obj.Part.Part);
  } else {
    TControl* top = c.Obj.Part.Control;
    while (top->Parent()) top = top->Parent();
    base = {top, 0};
  }
  if (!base.Control) return r;
  const TRect b = AccessibleInfoOf(base).Bounds;
  return Bounds(r.Left - b.Left, r.Top - b.Top, r.Width(), r.Height());
}

TAccessiblePart PartAt(TAccessiblePart from, TPoint screen) {
  for (const TAccessiblePart& child : AccessibleChildrenOf(from)) {
    const TAccessibleInfo info = AccessibleInfoOf(child);
    if (!info.States.Contains(asShowing)) continue;
    const TRect& b = info.Bounds;
    if (screen.X >= b.Left && screen.X < b.Right && screen.Y >= b.Top && screen.Y < b.Bottom)
      return PartAt(child, screen);
  }
  return from;
}

int Component(const Call& c) {
  if (c.Obj.Root) return 0;
  const std::string_view m = c.Member;
  if (m == "GetExtents") {
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "u", &coords);
    const TRect b = BoundsIn(c, coords);
    Reply r(c.M);
    sd_bus_message_append(*r, "(iiii)", b.Left, b.Top, b.Width(), b.Height());
    return r.Send();
  }
  if (m == "GetPosition") {
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "u", &coords);
    const TRect b = BoundsIn(c, coords);
    return sd_bus_reply_method_return(c.M, "ii", b.Left, b.Top);
  }
  if (m == "GetSize") {
    const TRect b = BoundsIn(c, 0);
    return sd_bus_reply_method_return(c.M, "ii", b.Width(), b.Height());
  }
  if (m == "Contains" || m == "GetAccessibleAtPoint") {
    int32_t x = 0, y = 0;
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "iiu", &x, &y, &coords);
    const TRect local = BoundsIn(c, coords);
    const TRect screen = BoundsIn(c, 0);
    const TPoint p{x - local.Left + screen.Left, y - local.Top + screen.Top};
    const bool inside = p.X >= screen.Left && p.X < screen.Right && p.Y >= screen.Top &&
                        p.Y < screen.Bottom;
    if (m == "Contains") return sd_bus_reply_method_return(c.M, "b", inside ? 1 : 0);
    Reply r(c.M);
    if (inside)
      AppendPartRef(*r, *c.S, PartAt(c.Obj.Part, p));
    else
      AppendNullRef(*r);
    return r.Send();
  }
  if (m == "GetLayer") {
    const bool window = !c.Obj.Part.Control->Parent() && c.Obj.Part.Part == 0;
    return sd_bus_reply_method_return(c.M, "u", window ? 7u : 3u);
  }
  if (m == "GetMDIZOrder") return sd_bus_reply_method_return(c.M, "n", int16_t{0});
  if (m == "GetAlpha") return sd_bus_reply_method_return(c.M, "d", 1.0);
  if (m == "GrabFocus") {
    TWinControl* w = c.Obj.Part.Control->AsWinControl();
    if (!w || !w->CanFocus()) return sd_bus_reply_method_return(c.M, "b", 0);
    TControlRef ref(w);
    PostAccessibleCall([ref] {
      if (auto* target = ref.As<TWinControl>(); target && target->CanFocus()) target->SetFocus();
    });
    return sd_bus_reply_method_return(c.M, "b", 1);
  }
  return 0;
}

// --- Action -------------------------------------------------------------------------------------

int Action(const Call& c) {
  const TAccessibleInfo info = InfoOf(c.Obj);
  const std::string_view m = c.Member;
  const auto count = static_cast<int32_t>(info.Actions.size());
  if (m == "GetActions") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "(sss)");
    for (const String& a : info.Actions) sd_bus_message_append(*r, "(sss)", a.c_str(), "", "");
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  int32_t index = -1;
  sd_bus_message_read(c.M, "i", &index);
  const bool valid = index >= 0 && index < count;
  if (m == "GetName" || m == "GetLocalizedName")
    return sd_bus_reply_method_return(
        c.M, "s", valid ? info.Actions[static_cast<size_t>(index)].c_str() : "");
  if (m == "GetDescription" || m == "GetKeyBinding")
    return sd_bus_reply_method_return(c.M, "s", "");
  if (m == "DoAction") {
    if (!valid || !info.States.Contains(asEnabled))
      return sd_bus_reply_method_return(c.M, "b", 0);
    // The reply goes first; the action runs from the layer's queue, so that a modal dialog
    // it opens (a confirmation) never holds the screen reader's call.
    TControlRef ref(c.Obj.Part.Control);
    const int32_t part = c.Obj.Part.Part;
    PostAccessibleCall([ref, part, index] {
      if (TControl* target = ref.Get()) target->DoAccessibleAction(part, index);
    });
    return sd_bus_reply_method_return(c.M, "b", 1);
  }
  return 0;
}

// --- Text ---------------------------------------------------------------------------------------

bool IsWordChar(char ch) {
  const auto u = static_cast<unsigned char>(ch);
  return u >= 0x80 || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
         (ch >= 'A' && ch <= 'Z') || ch == '_';
}

// The range [start, end) of the unit at offset: 0 a character, 1 a word (with the spaces
// after it), 2 a sentence and 3 a line (a line), 4 a paragraph (a line).
void UnitAt(const String& text, int32_t offset, uint32_t unit, int32_t& start, int32_t& end) {
  const auto n = static_cast<int32_t>(text.size());
  offset = std::clamp(offset, 0, n);
  if (unit == 0) {
    start = offset;
    end = std::min(offset + 1, n);
    return;
  }
  if (unit == 1) {
    start = offset;
    while (start > 0 && IsWordChar(text[static_cast<size_t>(start - 1)])) --start;
    end = offset;
    while (end < n && IsWordChar(text[static_cast<size_t>(end)])) ++end;
    while (end < n && !IsWordChar(text[static_cast<size_t>(end)])) ++end;
    return;
  }
  start = offset;
  while (start > 0 && text[static_cast<size_t>(start - 1)] != '\n') --start;
  end = offset;
  while (end < n && text[static_cast<size_t>(end)] != '\n') ++end;
  if (end < n) ++end;
}

String Slice(const String& text, int32_t start, int32_t end) {
  const auto n = static_cast<int32_t>(text.size());
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, n);
  if (end < start) return String();
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The character extents of one offset: the part's bounds split evenly along one line.
TRect CharacterBox(const Call& c, const TAccessibleText& text, int32_t offset, uint32_t coords) {
  const TRect b = BoundsIn(c, coords);
  const int32_t n = std::max<int32_t>(CharCount(text), 1);
  const int32_t w = std::max<int32_t>(b.Width() / n, 1);
  return Bounds(b.Left + std::clamp(offset, 0, n) * w, b.Top, w, b.Height());
}

int Text(const Call& c) {
  TAccessibleText text;
  if (!TextOf(c.Obj, text)) return 0;
  const std::string_view m = c.Member;
  if (m == "GetText") {
    int32_t start = 0, end = -1;
    sd_bus_message_read(c.M, "ii", &start, &end);
    return sd_bus_reply_method_return(c.M, "s", ToBus(Slice(text.Text, start, end)).c_str());
  }
  if (m == "GetCharacterAtOffset") {
    int32_t offset = 0;
    sd_bus_message_read(c.M, "i", &offset);
    int32_t ch = 0;
    if (offset >= 0 && offset < CharCount(text)) {
      const std::string u = ToBus(text.Text.substr(static_cast<size_t>(offset), 1));
      // One character of the code page as a code point.
      const auto b0 = static_cast<unsigned char>(u.empty() ? 0 : u[0]);
      if (b0 < 0x80)
        ch = b0;
      else if (u.size() == 2)
        ch = ((b0 & 0x1f) << 6) | (static_cast<unsigned char>(u[1]) & 0x3f);
      else if (u.size() == 3)
        ch = ((b0 & 0x0f) << 12) | ((static_cast<unsigned char>(u[1]) & 0x3f) << 6) |
             (static_cast<unsigned char>(u[2]) & 0x3f);
    }
    return sd_bus_reply_method_return(c.M, "i", ch);
  }
  if (m == "GetStringAtOffset" || m == "GetTextAtOffset" || m == "GetTextBeforeOffset" ||
      m == "GetTextAfterOffset") {
    int32_t offset = 0;
    uint32_t kind = 0;
    sd_bus_message_read(c.M, "iu", &offset, &kind);
    // GetTextAtOffset's boundaries: 0 char, 1-2 word, 3-4 sentence, 5-6 line.
    uint32_t unit = kind;
    if (m != "GetStringAtOffset") unit = kind == 0 ? 0 : kind <= 2 ? 1 : kind <= 4 ? 2 : 3;
    int32_t start = 0, end = 0;
    UnitAt(text.Text, offset, unit, start, end);
    if (m == "GetTextBeforeOffset" && start > 0) UnitAt(text.Text, start - 1, unit, start, end);
    if (m == "GetTextAfterOffset") {
      if (end < CharCount(text))
        UnitAt(text.Text, end, unit, start, end);
      else
        start = end;
    }
    return sd_bus_reply_method_return(c.M, "sii", ToBus(Slice(text.Text, start, end)).c_str(),
                                      start, end);
  }
  if (m == "GetNSelections")
    return sd_bus_reply_method_return(c.M, "i", text.SelLength > 0 ? 1 : 0);
  if (m == "GetSelection") {
    int32_t index = 0;
    sd_bus_message_read(c.M, "i", &index);
    if (index != 0 || text.SelLength <= 0) return sd_bus_reply_method_return(c.M, "ii", 0, 0);
    return sd_bus_reply_method_return(c.M, "ii", text.SelStart, text.SelStart + text.SelLength);
  }
  if (m == "SetCaretOffset" || m == "AddSelection" || m == "SetSelection" ||
      m == "RemoveSelection") {
    int32_t a = 0, b = 0, index = 0;
    if (m == "SetCaretOffset") {
      sd_bus_message_read(c.M, "i", &a);
      b = a;
    } else if (m == "AddSelection") {
      sd_bus_message_read(c.M, "ii", &a, &b);
    } else if (m == "SetSelection") {
      sd_bus_message_read(c.M, "iii", &index, &a, &b);
    } else {
      sd_bus_message_read(c.M, "i", &index);
      a = b = text.Caret;
    }
    const bool done = index == 0 && c.Obj.Part.Control->SetAccessibleSelection(c.Obj.Part.Part, a, b);
    return sd_bus_reply_method_return(c.M, "b", done ? 1 : 0);
  }
  if (m == "GetCharacterExtents") {
    int32_t offset = 0;
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "iu", &offset, &coords);
    const TRect r = CharacterBox(c, text, offset, coords);
    return sd_bus_reply_method_return(c.M, "iiii", r.Left, r.Top, r.Width(), r.Height());
  }
  if (m == "GetRangeExtents") {
    int32_t start = 0, end = 0;
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "iiu", &start, &end, &coords);
    const TRect a = CharacterBox(c, text, start, coords);
    const TRect b = CharacterBox(c, text, std::max(start, end - 1), coords);
    return sd_bus_reply_method_return(c.M, "iiii", a.Left, a.Top, b.Right - a.Left, a.Height());
  }
  if (m == "GetOffsetAtPoint") {
    int32_t x = 0, y = 0;
    uint32_t coords = 0;
    sd_bus_message_read(c.M, "iiu", &x, &y, &coords);
    const TRect b = BoundsIn(c, coords);
    const int32_t n = CharCount(text);
    const int32_t w = std::max<int32_t>(b.Width() / std::max<int32_t>(n, 1), 1);
    const bool inside = x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
    return sd_bus_reply_method_return(c.M, "i", inside ? std::min((x - b.Left) / w, n) : -1);
  }
  if (m == "GetAttributes" || m == "GetAttributeRun") {
    int32_t offset = 0;
    sd_bus_message_read(c.M, "i", &offset);
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "{ss}");
    sd_bus_message_close_container(*r);
    sd_bus_message_append(*r, "ii", 0, CharCount(text));
    return r.Send();
  }
  if (m == "GetDefaultAttributes" || m == "GetDefaultAttributeSet") {
    Reply r(c.M);
    sd_bus_message_open_container(*r, 'a', "{ss}");
    sd_bus_message_close_container(*r);
    return r.Send();
  }
  return 0;
}

int EditableText(const Call& c) {
  TAccessibleText text;
  if (!TextOf(c.Obj, text)) return 0;
  TControl* control = c.Obj.Part.Control;
  const int32_t part = c.Obj.Part.Part;
  const std::string_view m = c.Member;
  bool done = false;
  if (m == "SetTextContents") {
    const char* s = nullptr;
    sd_bus_message_read(c.M, "s", &s);
    done = control->EditAccessibleText(part, 0, CharCount(text), FromBus(s));
  } else if (m == "InsertText") {
    int32_t position = 0, length = 0;
    const char* s = nullptr;
    sd_bus_message_read(c.M, "isi", &position, &s, &length);
    String insert = FromBus(s);
    if (length >= 0 && static_cast<size_t>(length) < insert.size())
      insert.resize(static_cast<size_t>(length));
    done = control->EditAccessibleText(part, position, position, insert);
  } else if (m == "DeleteText" || m == "CutText") {
    int32_t start = 0, end = 0;
    sd_bus_message_read(c.M, "ii", &start, &end);
    done = control->EditAccessibleText(part, start, end, String());
  } else if (m == "CopyText") {
    return sd_bus_reply_method_return(c.M, "");
  } else if (m == "PasteText") {
    done = false;
  } else {
    return 0;
  }
  return sd_bus_reply_method_return(c.M, "b", done ? 1 : 0);
}

// --- Selection ----------------------------------------------------------------------------------

int Selection(const Call& c) {
  if (c.Obj.Root) return 0;
  const std::string_view m = c.Member;
  const std::vector<TAccessiblePart> children = ChildrenOf(c.Obj);
  std::vector<size_t> selected;
  for (size_t i = 0; i < children.size(); ++i)
    if (AccessibleInfoOf(children[i]).States.Contains(asSelected)) selected.push_back(i);
  int32_t index = 0;
  if (m != "SelectAll" && m != "ClearSelection") sd_bus_message_read(c.M, "i", &index);
  if (m == "GetSelectedChild") {
    Reply r(c.M);
    if (index >= 0 && static_cast<size_t>(index) < selected.size())
      AppendPartRef(*r, *c.S, children[selected[static_cast<size_t>(index)]]);
    else
      AppendNullRef(*r);
    return r.Send();
  }
  if (m == "IsChildSelected") {
    const bool is = std::find(selected.begin(), selected.end(), static_cast<size_t>(index)) !=
                    selected.end();
    return sd_bus_reply_method_return(c.M, "b", index >= 0 && is ? 1 : 0);
  }
  if (m == "SelectChild") {
    const bool done = c.Obj.Part.Control->SelectAccessibleChild(c.Obj.Part.Part, index);
    return sd_bus_reply_method_return(c.M, "b", done ? 1 : 0);
  }
  if (m == "DeselectSelectedChild" || m == "DeselectChild" || m == "SelectAll" ||
      m == "ClearSelection")
    return sd_bus_reply_method_return(c.M, "b", 0);
  return 0;
}

int Dispatch(const Call& c, std::string_view iface) {
  if (iface == "org.freedesktop.DBus.Properties") return Properties(c);
  const TAccessibleInfo info = InfoOf(c.Obj);
  if (!HasInterface(c.Obj, info, iface)) return 0;
  if (iface == "org.a11y.atspi.Accessible") return Accessible(c);
  if (iface == "org.a11y.atspi.Application") return ApplicationCall(c);
  if (iface == "org.a11y.atspi.Component") return Component(c);
  if (iface == "org.a11y.atspi.Action") return Action(c);
  if (iface == "org.a11y.atspi.Text") return Text(c);
  if (iface == "org.a11y.atspi.EditableText") return EditableText(c);
  if (iface == "org.a11y.atspi.Selection") return Selection(c);
  return 0;
}

}  // namespace

int HandleAccessibleCall(sd_bus_message* M, void* UserData, sd_bus_error* /*Error*/) {
  uint8_t type = 0;
  if (sd_bus_message_get_type(M, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
  const char* path = sd_bus_message_get_path(M);
  const char* iface = sd_bus_message_get_interface(M);
  const char* member = sd_bus_message_get_member(M);
  if (!iface || !member) return 0;
  if (std::strcmp(iface, "org.freedesktop.DBus.Introspectable") == 0 ||
      std::strcmp(iface, "org.freedesktop.DBus.Peer") == 0)
    return 0;
  Call c{M, static_cast<State*>(UserData), Resolve(path), member};
  // A path of a control that is gone (or never was) names no object, never another one.
  if (!c.Obj.Valid())
    return sd_bus_reply_method_errorf(M, kUnknownObject, "Unknown object '%s'", path);
  try {
    const int r = Dispatch(c, iface);
    if (r != 0) return r < 0 ? r : 1;
  } catch (const std::exception& e) {
    return sd_bus_reply_method_errorf(M, "org.freedesktop.DBus.Error.Failed", "%s", e.what());
  }
  return sd_bus_reply_method_errorf(M, kUnknownMethod, "No method %s.%s on '%s'", iface, member,
                                    path);
}

int HandleCacheCall(sd_bus_message* M, void* /*UserData*/, sd_bus_error* /*Error*/) {
  uint8_t type = 0;
  if (sd_bus_message_get_type(M, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
  const char* iface = sd_bus_message_get_interface(M);
  const char* member = sd_bus_message_get_member(M);
  if (!iface || !member || std::strcmp(iface, "org.a11y.atspi.Cache") != 0) return 0;
  if (std::strcmp(member, "GetItems") != 0) return 0;
  // The tree is read object by object; the cache holds nothing.
  sd_bus_message* reply = nullptr;
  sd_bus_message_new_method_return(M, &reply);
  sd_bus_message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
  sd_bus_message_close_container(reply);
  const int r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r < 0 ? r : 1;
}

}  // namespace vcl::a11y
