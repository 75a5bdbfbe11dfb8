// Form-file reading and writing of component trees, on the syntax tree of vcl/engine/FormSyntax.h
// and the published-property tables of vcl/core/TypInfo.h.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "vcl/core/ScopeExit.h"
#include "vcl/core/Classes.h"
#include "vcl/core/FormInheritance.h"
#include "vcl/core/OpenTable.h"
#include "vcl/engine/FormSyntax.h"
#include "vcl/engine/RegularFile.h"

namespace vcl {

using form::FormString;
using form::ObjectNode;
using form::Value;
using form::ValueKind;

// The reader and writer set the loading and writing states of components.
struct TStreamingAccess {
  static void Include(TComponent* c, TComponentStateItem s) { c->IncludeState(s); }
  static void Exclude(TComponent* c, TComponentStateItem s) { c->ExcludeState(s); }
};

namespace {

// A value as the file spells it, shortened for a message.
String Spelling(const Value& v) {
  std::string text;
  try {
    text = form::PrintValue(v);
  } catch (const std::exception&) {
    text = form::KindName(v.Kind());
  }
  const size_t newline = text.find('\n');
  constexpr size_t kLongest = 40;
  if (newline != std::string::npos || text.size() > kLongest)
    text = text.substr(0, std::min(newline, kLongest)) + "...";
  return text;
}

// "a, b or c" of the names.
String NameList(const std::vector<String>& names) {
  String list;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// What a property of the type takes, for the message that rejects a value.
String ExpectedOf(const TTypeInfo* type) {
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      const TTypeInfo* full = IntegerTypeInfo(type->Size, type->Signed);
      String what = "an integer";
      if (type->MinValue != full->MinValue || type->MaxValue != full->MaxValue ||
          type->Size < 4)
        what += " from " + std::to_string(type->MinValue) + " to " +
                std::to_string(type->MaxValue);
      if (type->IdentToInt) what += " or a " + type->Name + " constant";
      return what;
    }
    case tkChar:
      return "a string of one character or a character code from 0 to 255";
    case tkEnumeration:
      return "one of " + NameList(type->EnumNames);
    case tkSet:
      return "a set of " + (type->CompType ? NameList(type->CompType->EnumNames) : String("?")) +
             ", as [a, b]";
    case tkString:
      return "a string";
    case tkFloat:
      return "a number";
    case tkClass:
      return "a component name or nil";
    case tkMethod:
      return "a method name or nil";
    default:
      return "nothing: the property cannot be read from a form file";
  }
}

// The result holds at least one part, so callers may take parts[0] without a test: "Font.Name"
// gives "Font" and "Name", a name with no dot gives itself, an empty name gives one empty part,
// and a trailing dot gives an empty last part.
std::vector<String> SplitDots(const String& name) {
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == String::npos ? String::npos : dot - start));
    if (dot == String::npos) break;
    start = dot + 1;
  }
  return parts;
}

// A component reference waiting for a root that did not exist when it was read.
struct TPendingFixup {
  // Instance carries the csFixups state and is what ForgetComponent matches when a component goes;
  // Target is where SetObj is applied. They differ when the reference sits in a sub-object, for
  // example a property inside a component's Font-like object.
  TComponent* Instance;  // the component whose property (or sub-object's property) it is
  TObject* Target;       // the object that has the property
  const TPropInfo* Prop;
  TComponent* Root;  // names are relative to this root
  String Path;
};

// State shared by all reads of the process: references still waiting for a root, the reads in
// progress (more than one when a read starts another), and the finders of global roots. Nothing
// here takes a lock, so callers must not use it from several threads at once.
struct TStreamingGlobals {
  std::vector<TPendingFixup> Pending;
  std::vector<TReaderState*> ActiveReaders;
  std::vector<std::pair<int, std::function<TComponent*(const String&)>>> Finders;
  int NextFinderId = 1;
};

// Created at the first use and not destroyed, so that components deleted while static objects are
// being torn down can still reach the lists.
TStreamingGlobals& Globals() {
  static TStreamingGlobals* globals = new TStreamingGlobals;
  return *globals;
}

// The component a reference path names, relative to root: an owned component, the root
// itself, or another root found globally, then owned components of it.
TComponent* ResolveReference(const String& path, TComponent* root) {
  // The order of the three look-ups decides which component wins when names repeat: one owned by
  // root, then root itself, then a global root. Later parts are looked up among the components
  // owned by the one found so far, so "Data1.Table1" finds Data1 first and then asks it for
  // Table1. A part that is not found ends the walk with null, which callers take as not resolvable
  // yet.
  std::vector<String> parts = SplitDots(path);
  TComponent* c = root ? root->FindComponent(parts[0]) : nullptr;
  if (c == nullptr && root != nullptr && SameText(parts[0], root->Name())) c = root;
  if (c == nullptr) c = FindGlobalComponent(parts[0]);
  for (size_t k = 1; k < parts.size() && c != nullptr; ++k) c = c->FindComponent(parts[k]);
  return c;
}

// A component may have no name, so messages fall back to its class name.
String ContextName(TComponent* c) {
  return c->Name().empty() ? c->ClassName() : c->Name();
}

}  // namespace

// --- Reader state -------------------------------------------------------------------------------

struct TReaderState {
  struct Frame {
    const Value* Items;
    size_t Count;
    size_t Pos;
    int Line;
  };
  struct Fixup {
    TComponent* Instance;
    TObject* Target;
    const TPropInfo* Prop;
    String Path;
    String Context;
    String Name;  // the property as the file names it
    int Line;
    TComponent* Root;  // names are relative to this root first (a frame), then the read's
  };

  TReader Reader{this};
  TComponent* Root = nullptr;
  TComponent* Parent = nullptr;
  // Inside an inline frame: the frame's own file is read with the frame as the owner of
  // what it holds and as the root of its names, methods and references; the host's
  // differences after it change the frame's objects (Scope) and add objects of the host.
  TComponent* Owner = nullptr;       // of the objects created
  TComponent* Scope = nullptr;       // where an inherited object is found; null: none
  TComponent* MethodRoot = nullptr;  // whose methods handlers name
  TComponent* RefRoot = nullptr;     // what references are relative to
  std::vector<String> FramesBeingRead;  // the classes of the inline frames being read
  TFormReadOptions Options;
  // The bottom frame is the defined property's single value, and each ReadListBegin puts one more
  // on top. It is empty outside a defined property, where the reading methods fail with "No value
  // to read".
  std::vector<Frame> Stack;
  // The property that ApplyProperty offers to DefineProperties, and its value. Both are null at
  // other times, which makes the DefineProperty calls of the reader do nothing. Handled tells
  // whether one of those calls took the property.
  const String* WantedName = nullptr;
  const Value* WantedValue = nullptr;
  bool Handled = false;
  // In order of creation. DiscardRead deletes from the back; the root is not in this list, even
  // when the read created it, because DiscardRead treats it separately.
  std::vector<TComponent*> Created;
  // The components whose Loaded has to run, with the root first. Unlike Created it includes a root
  // that the caller supplied.
  std::vector<TComponent*> Loaded;
  std::vector<Fixup> Fixups;
  // Created and Loaded as sets: a component deleted while the read runs is forgotten in
  // constant time, not by a search of every component read.
  TPointerSet<TComponent> Members;
  TPointerSet<TComponent> LoadedMembers;

  TReaderState() { Globals().ActiveReaders.push_back(this); }
  ~TReaderState() {
    auto& readers = Globals().ActiveReaders;
    readers.erase(std::remove(readers.begin(), readers.end(), this), readers.end());
  }
  TReaderState(const TReaderState&) = delete;
  TReaderState& operator=(const TReaderState&) = delete;

  void SetRoot(TComponent* root) {
    Root = root;
    Owner = MethodRoot = RefRoot = root;
    Reader.FRoot = root;
  }

  [[noreturn]] void Fail(const String& reason, int line) const {
    throw EReadError(reason, line, Options.FileName);
  }

  // The text of a string value in the active code page. A wide character (#1060, as later
  // versions of the platform write) that the code page cannot hold is an error naming the
  // line, not a silent '?'.
  String TextOf(const Value& v) const {
    const FormString& s = v.AsString();
    // Text that is already in the code page is returned as it is; other text goes through the
    // exact conversion, which yields no value when a character would be lost.
    if (s.IsAnsi()) return s.Ansi();
    if (auto text = s.ExactAnsi()) return *text;
    Fail("Text holds a character that code page " + IntToStr(ActiveCodePage()) + " cannot hold",
         v.Line());
  }

  // The line of the next value, or of the enclosing list when that is used up, or 0 when no list
  // is open.
  int Line() const {
    if (Stack.empty()) return 0;
    const Frame& f = Stack.back();
    return f.Pos < f.Count ? f.Items[f.Pos].Line() : f.Line;
  }

  const Value* Peek() const {
    if (Stack.empty()) return nullptr;
    const Frame& f = Stack.back();
    return f.Pos < f.Count ? &f.Items[f.Pos] : nullptr;
  }

  const Value& Next() {
    if (Stack.empty()) Fail("No value to read", 0);
    Frame& f = Stack.back();
    // Reading past the end is reported at the line of the list, as there is no value whose line
    // could be named.
    if (f.Pos >= f.Count) Fail("Unexpected end of list", f.Line);
    return f.Items[f.Pos++];
  }

  // Runs an accessor of the syntax tree, turning its errors into read errors.
  template <class F>
  auto Guard(F f) -> decltype(f()) {
    // Catches syntax-tree errors alone: an EReadError from Next inside f passes through unchanged,
    // with its own line.
    try {
      return f();
    } catch (const form::SyntaxError& e) {
      Fail(e.Message(), e.Line());
    }
  }

  // Reads `value` through a defined-property procedure.
  template <class F>
  void ReadDefined(const Value& value, F call) {
    // The value is shown to the procedure as a list of one, so that NextValue, EndOfList and
    // ReadListBegin work on it as on any list. The frames of an outer property are set aside and
    // put back on return or exception, so a nested read cannot disturb them.
    std::vector<Frame> saved = std::move(Stack);
    Stack = {Frame{&value, 1, 0, value.Line()}};
    ScopeExit restore([&] { Stack = std::move(saved); });
    call();
    // Only the nesting is tested: a list that was begun must have been ended. A procedure that
    // leaves the value itself unread is accepted.
    if (Stack.size() != 1) Fail("List not ended", value.Line());
  }

  void ReadProperty(TComponent* instance, const form::Property& prop);
  // Sets `prop` on `start` (the instance when null), for the instance being read.
  void ApplyProperty(TComponent* instance, const form::Property& prop, TObject* start = nullptr);
  // Clears `collection` and reads the items of `v` into it.
  void ReadCollection(TComponent* instance, TCollection& collection, const Value& v);
  void SetValue(TComponent* instance, TObject* obj, const TPropInfo* pi, const String& name,
                const Value& v);
  TComponent* ReadComponent(const ObjectNode& node, TComponent* parent);
  // An inline frame: its own file, then the host's differences.
  TComponent* ReadInline(const ObjectNode& node, TComponent* parent);
  // An inherited object: the frame's object of that name, changed.
  TComponent* ReadInherited(const ObjectNode& node);
  // Creates the component of a node (its class, or stand-in for a frame class the
  // program does not have), named and placed, in the loading state.
  TComponent* CreateComponent(const ObjectNode& node, TComponent* parent, TComponentClass cls,
                              bool standIn);
  void ReadBody(TComponent* c, const ObjectNode& node);
  void AddCreated(TComponent* c) {
    Created.push_back(c);
    Members.Insert(c);
  }
  void AddLoaded(TComponent* c) {
    Loaded.push_back(c);
    LoadedMembers.Insert(c);
  }
  bool IsLoaded(TComponent* c) const { return LoadedMembers.Contains(c); }
  void Forget(TComponent* c) {
    if (Members.Erase(c)) EraseLast(Created, c);
    if (LoadedMembers.Erase(c)) EraseLast(Loaded, c);
    if (!Fixups.empty() && HasFixups.Contains(c)) {
      HasFixups.Erase(c);
      Fixups.erase(std::remove_if(Fixups.begin(), Fixups.end(),
                                  [c](const Fixup& f) { return f.Instance == c; }),
                   Fixups.end());
    }
  }
  TPointerSet<TComponent> HasFixups;  // the instances of Fixups

  static void EraseLast(std::vector<TComponent*>& v, TComponent* c) {
    // Searches from the back, where the newest components are. A reverse iterator's base() is one
    // element further on, so next(it).base() is the element found: for A, B, C and c equal to C,
    // it is rbegin and the expression points at C.
    auto it = std::find(v.rbegin(), v.rend(), c);
    if (it != v.rend()) v.erase(std::next(it).base());
  }
};

namespace detail {
void ForgetComponent(TComponent* component) {
  // Drops a component from everything that would later use its address: references waiting in it
  // or relative to it as root, and the lists of every read in progress, including outer reads when
  // one runs inside another.
  TStreamingGlobals& g = Globals();
  g.Pending.erase(std::remove_if(g.Pending.begin(), g.Pending.end(),
                                 [component](const TPendingFixup& f) {
                                   return f.Instance == component || f.Root == component;
                                 }),
                  g.Pending.end());
  for (TReaderState* r : g.ActiveReaders) r->Forget(component);
}
}  // namespace detail

void TReaderState::ReadProperty(TComponent* instance, const form::Property& prop) {
  auto wrap = [&](const String& reason, int line) {
    if (Options.OnPropertyError && Options.OnPropertyError(instance, prop.Name, reason)) return;
    Fail("Error reading " + ContextName(instance) + "." + prop.Name + ": " + reason,
         line > 0 ? line : prop.Line);
  };
  try {
    ApplyProperty(instance, prop);
  } catch (const EReadError& e) {
    wrap(e.Reason(), e.Line());
  } catch (const form::SyntaxError& e) {
    wrap(e.Message(), e.Line());
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    wrap(e.Message(), prop.Line);
  }
}

void TReaderState::ReadCollection(TComponent* instance, TCollection& collection,
                                  const Value& v) {
  collection.Clear();
  for (const form::CollectionItem& item : v.CollectionItems()) {
    TPersistent* target = collection.AddItem();
    if (target == nullptr) throw EReadError("Cannot add an item to the collection", item.Line);
    for (const form::Property& p : item.Properties) {
      // An item's fault is reported at the item's line.
      try {
        ApplyProperty(instance, p, target);
      } catch (const EReadError& e) {
        if (e.Line() > 0) throw;
        throw EReadError(e.Reason(), p.Line);
      } catch (const EAbort&) {
        throw;
      } catch (const Exception& e) {
        throw EReadError(e.Message(), p.Line);
      }
    }
  }
}

void TReaderState::ApplyProperty(TComponent* instance, const form::Property& prop,
                                 TObject* start) {
  // Most names have no dots: they are looked up as they are, with no list of parts made.
  TObject* obj = start != nullptr ? start : instance;
  std::vector<String> parts;
  const String* lastPart = &prop.Name;
  if (prop.Name.find('.') != String::npos) {
    parts = SplitDots(prop.Name);
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
      const TPropInfo* pi = GetPropInfo(obj, parts[k]);
      if (pi == nullptr) throw EReadError("Property " + prop.Name + " does not exist");
      if (pi->PropType->Kind != tkClass || pi->PropType->IsComponent || !pi->GetObj)
        throw EReadError("Invalid property path");
      obj = pi->GetObj(obj);
      if (obj == nullptr) throw EReadError("Invalid property path");
    }
    lastPart = &parts.back();
  }
  const String& last = *lastPart;
  if (const TPropInfo* pi = GetPropInfo(obj, last)) {
    SetValue(instance, obj, pi, prop.Name, prop.Val);
    return;
  }
  if (auto* persistent = DownCast<TPersistent>(obj)) {
    WantedName = &last;
    WantedValue = &prop.Val;
    Handled = false;
    ScopeExit clear([&] {
      WantedName = nullptr;
      WantedValue = nullptr;
    });
    persistent->DefineProperties(&Reader);
    if (Handled) return;
  }
  throw EReadError("Property " + prop.Name + " does not exist");
}

void TReaderState::SetValue(TComponent* instance, TObject* obj, const TPropInfo* pi,
                            const String& name, const Value& v) {
  const TTypeInfo* type = pi->PropType;
  auto invalid = [&]() -> void {
    throw EReadError("Invalid property value " + Spelling(v) + ": expected " + ExpectedOf(type),
                     v.Line());
  };
  if (!pi->IsWritable() && !(type->Kind == tkClass && !type->IsComponent))
    throw EReadError("Property " + name + " is read-only", v.Line());
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      Int64 n = 0;
      if (v.Is(ValueKind::Integer)) {
        n = v.AsInteger();
        if (n < type->MinValue || n > type->MaxValue) invalid();
      } else if (!(v.Is(ValueKind::Ident) && type->IdentToInt &&
                   type->IdentToInt(v.AsIdent(), n))) {
        invalid();
      }
      pi->SetOrd(obj, n);
      return;
    }
    case tkChar: {
      Int64 n = 0;
      if (v.Is(ValueKind::String) && v.AsString().Length() == 1)
        n = static_cast<unsigned char>(TextOf(v)[0]);
      else if (v.Is(ValueKind::Integer) && v.AsInteger() >= 0 && v.AsInteger() <= 255)
        n = v.AsInteger();
      else
        invalid();
      pi->SetOrd(obj, n);
      return;
    }
    case tkEnumeration: {
      if (!v.Is(ValueKind::Ident)) invalid();
      int n = type->EnumValue(v.AsIdent());
      if (n < 0) invalid();
      pi->SetOrd(obj, n);
      return;
    }
    case tkSet: {
      if (!v.Is(ValueKind::Set)) invalid();
      uint64_t bits = 0;
      for (const std::string& e : v.SetElements()) {
        int n = type->CompType ? type->CompType->EnumValue(e) : -1;
        if (n < 0 || n >= type->Size * 8)
          throw EReadError("Invalid set member " + e + ": expected one of " +
                               (type->CompType ? NameList(type->CompType->EnumNames)
                                               : String("no members")),
                           v.Line());
        bits |= uint64_t{1} << n;
      }
      pi->SetOrd(obj, static_cast<Int64>(bits));
      return;
    }
    case tkString:
      if (!v.Is(ValueKind::String)) invalid();
      pi->SetStr(obj, TextOf(v));
      return;
    case tkFloat:
      if (!v.Is(ValueKind::Float) && !v.Is(ValueKind::Integer)) invalid();
      pi->SetFloat(obj, v.AsFloat());
      return;
    case tkClass:
      if (!type->IsComponent && v.Is(ValueKind::Collection)) {
        auto* collection = pi->GetObj ? DownCast<TCollection>(DownCast<TPersistent>(pi->GetObj(obj)))
                                      : nullptr;
        if (collection == nullptr) invalid();
        ReadCollection(instance, *collection, v);
        return;
      }
      if (!type->IsComponent || !v.Is(ValueKind::Ident)) invalid();
      if (SameText(v.AsIdent(), "nil")) {
        pi->SetObj(obj, nullptr);
      } else {
        Fixups.push_back(
            Fixup{instance, obj, pi, v.AsIdent(), ContextName(instance) + "." + name, name,
                  v.Line(), RefRoot});
        HasFixups.Insert(instance);
      }
      return;
    case tkMethod: {
      if (!v.Is(ValueKind::Ident)) invalid();
      const String& method = v.AsIdent();
      if (SameText(method, "nil")) {
        pi->SetMethod(obj, std::any());
        return;
      }
      if (!Options.BindMethods) return;
      std::any closure = MethodAddress(MethodRoot, method);
      if (!closure.has_value() && MethodRoot != Root) closure = MethodAddress(Root, method);
      if (!closure.has_value() && Options.FindMethod)
        closure = Options.FindMethod(MethodRoot, method, pi);
      if (!closure.has_value()) {
        if (Options.LeaveUnboundHandlers) return;
        throw EReadError("Method " + method + " not found", v.Line());
      }
      pi->SetMethod(obj, closure);
      return;
    }
    default:
      invalid();
  }
}

void TReaderState::ReadBody(TComponent* c, const ObjectNode& node) {
  // The component's own properties come before its children, so children find their parent already
  // set up. During these properties Parent is still the component around c, and it becomes c only
  // for the children.
  for (const form::Property& p : node.Properties) ReadProperty(c, p);
  TComponent* savedParent = Parent;
  Parent = c;
  for (const ObjectNode& child : node.Children) ReadComponent(child, c);
  Parent = savedParent;
}

TComponent* TReaderState::CreateComponent(const ObjectNode& node, TComponent* parent,
                                          TComponentClass cls, bool standIn) {
  if (cls->Factory == nullptr)
    Fail("Cannot create an instance of class " + cls->ClassName, node.Line);
  TComponent* c = nullptr;
  try {
    c = cls->Create(Owner);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    Fail("Error creating " + node.ClassName + ": " + e.Message(), node.Line);
  }
  AddCreated(c);
  if (standIn && !c->StandInFor(node.ClassName))
    Fail("Class " + node.ClassName + " not found", node.Line);
  // Loaded runs in the order the components were created, each before the ones inside it.
  AddLoaded(c);
  TStreamingAccess::Include(c, csLoading);
  TStreamingAccess::Include(c, csReading);
  try {
    c->SetName(node.Name);
    c->SetParentComponent(parent);
  } catch (const EAbort&) {
    throw;
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& e) {
    Fail(e.Message(), node.Line);
  }
  return c;
}

TComponent* TReaderState::ReadComponent(const ObjectNode& node, TComponent* parent) {
  if (node.Kind == form::ObjectKind::Inline) return ReadInline(node, parent);
  if (node.Kind == form::ObjectKind::Inherited) return ReadInherited(node);
  TComponentClass cls = GetClass(node.ClassName);
  if (cls == nullptr || !cls->IsComponent)
    Fail("Class " + node.ClassName + " not found", node.Line);
  if (cls->Factory == nullptr)
    Fail("Cannot create an instance of class " + node.ClassName, node.Line);
  TComponent* c = CreateComponent(node, parent, cls, false);
  ReadBody(c, node);
  TStreamingAccess::Exclude(c, csReading);
  return c;
}

TComponent* TReaderState::ReadInline(const ObjectNode& node, TComponent* parent) {
  TComponentClass registered = GetClass(node.ClassName);
  if (registered != nullptr && !registered->IsComponent) registered = nullptr;
  ObjectNode frame;
  String path;
  {
    if (!inheritance::FindFrame(node.ClassName, registered, Options, frame, path))
      Fail("The form file " + FormFileNameOfClass(node.ClassName) + " of frame " +
               node.ClassName + " was not found",
           node.Line);
  }
  // A frame whose file holds the frame again (itself or through others) never ends.
  for (const String& outer : FramesBeingRead)
    if (SameText(outer, node.ClassName))
      Fail("Frame " + node.ClassName + " holds itself", node.Line);
  FramesBeingRead.push_back(node.ClassName);
  ScopeExit popFrame([&] { FramesBeingRead.pop_back(); });
  // A frame class the program does not have stands in as a plain frame.
  TComponentClass cls = registered != nullptr ? registered : GetClass("TFrame");
  if (cls == nullptr || !cls->IsComponent)
    Fail("Class " + node.ClassName + " not found", node.Line);
  TComponent* c = CreateComponent(node, parent, cls, registered == nullptr);
  TStreamingAccess::Include(c, csInline);
  {
    // The frame's own file: its objects are the frame's, their lines the file's.
    const String savedFile = Options.FileName;
    TComponent* savedOwner = Owner;
    TComponent* savedScope = Scope;
    TComponent* savedMethods = MethodRoot;
    TComponent* savedRefs = RefRoot;
    ScopeExit restore([&] {
      Options.FileName = savedFile;
      Owner = savedOwner;
      Scope = savedScope;
      MethodRoot = savedMethods;
      RefRoot = savedRefs;
    });
    Options.FileName = path;
    Owner = MethodRoot = RefRoot = c;
    Scope = nullptr;
    ReadBody(c, frame);
  }
  // Then what the host changes in it and adds to it.
  TComponent* savedScope = Scope;
  Scope = c;
  ScopeExit restore([&] { Scope = savedScope; });
  ReadBody(c, node);
  TStreamingAccess::Exclude(c, csReading);
  return c;
}

TComponent* TReaderState::ReadInherited(const ObjectNode& node) {
  if (Scope == nullptr)
    Fail("The ancestor has no component named " + node.Name, node.Line);
  TComponent* c = Scope->FindComponent(node.Name);
  if (c == nullptr)
    Fail("Frame " + Scope->StreamedClassName() + " has no component named " + node.Name,
         node.Line);
  ReadBody(c, node);
  return c;
}

// --- TFiler / TReader ---------------------------------------------------------------------------

TFiler::~TFiler() = default;

TReader::TReader(TReaderState* State) : TFiler(nullptr), FState(State) {}
TReader::~TReader() = default;

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
  TReaderState& s = *FState;
  // DefineProperties of a class typically calls this once for each property it knows; the call
  // whose name matches, without regard to case, takes the value. Later calls are ignored once
  // Handled is set.
  if (s.Handled || s.WantedName == nullptr || !SameText(Name, *s.WantedName)) return;
  s.Handled = true;
  // A matching name without a read procedure still counts as handled, so the value is dropped
  // without an error.
  if (!ReadData.Assigned()) return;
  s.ReadDefined(*s.WantedValue, [&] { ReadData(this); });
}

void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, bool) {
  TReaderState& s = *FState;
  if (s.Handled || s.WantedName == nullptr || !SameText(Name, *s.WantedName)) return;
  s.Handled = true;
  if (!ReadData.Assigned()) return;
  const Value& v = *s.WantedValue;
  if (!v.Is(ValueKind::Binary)) s.Fail("Binary data expected", v.Line());
  TMemoryStream stream;
  const std::string& bytes = v.BinaryBytes();
  stream.WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  // Writing left the position at the end; the procedure has to start at the first byte.
  stream.SetPosition(0);
  ReadData(&stream);
}

TComponent* TReader::Owner() const {
  return FState->Owner;
}
TComponent* TReader::Parent() const {
  return FState->Parent;
}

TValueType TReader::NextValue() const {
  const Value* v = FState->Peek();
  // Both a used-up list and the absence of any open list give vaNull, the same cases in which
  // EndOfList is true.
  if (v == nullptr) return vaNull;
  switch (v->Kind()) {
    case ValueKind::Integer: {
      Int64 n = v->AsInteger();
      // The value decides, not the way it is written: 2147483647 is vaInt32 and 2147483648 is
      // vaInt64.
      return (n >= INT32_MIN && n <= INT32_MAX) ? vaInt32 : vaInt64;
    }
    case ValueKind::Float:
      return vaExtended;
    case ValueKind::String:
      return vaString;
    case ValueKind::Ident: {
      const std::string& id = v->AsIdent();
      if (SameText(id, "True")) return vaTrue;
      if (SameText(id, "False")) return vaFalse;
      if (SameText(id, "nil")) return vaNil;
      return vaIdent;
    }
    case ValueKind::Set:
      return vaSet;
    case ValueKind::List:
      return vaList;
    case ValueKind::Binary:
      return vaBinary;
    case ValueKind::Collection:
      return vaCollection;
  }
  return vaNull;
}

bool TReader::EndOfList() const {
  return FState->Peek() == nullptr;
}

void TReader::ReadListBegin() {
  TReaderState& s = *FState;
  // Next moves the outer frame past the list before the inner frame is added, so reading goes on
  // behind the list after ReadListEnd. The reference v points into the syntax tree, not into
  // Stack, and survives the growth of Stack.
  const Value& v = s.Next();
  if (!v.Is(ValueKind::List))
    s.Fail(String("List expected but ") + form::KindName(v.Kind()) + " found", v.Line());
  s.Stack.push_back(TReaderState::Frame{v.ListItems().data(), v.ListItems().size(), 0, v.Line()});
}

void TReader::ReadListEnd() {
  TReaderState& s = *FState;
  // The bottom frame belongs to ReadDefined and is not a list the procedure began, so at least two
  // frames are needed. Items left unread are an error, not skipped.
  if (s.Stack.size() < 2) s.Fail("No list to end", s.Line());
  if (!EndOfList()) s.Fail("End of list expected", s.Line());
  s.Stack.pop_back();
}

String TReader::ReadString() {
  const Value& v = FState->Next();
  // Tests the kind under Guard first, because TextOf calls AsString without it and a wrong kind
  // would escape as a syntax error.
  FState->Guard([&]() -> const FormString& { return v.AsString(); });
  return FState->TextOf(v);
}

Integer TReader::ReadInteger() {
  const Value& v = FState->Next();
  Int64 n = FState->Guard([&] { return v.AsInteger(); });
  if (n < INT32_MIN || n > INT32_MAX) FState->Fail("Integer out of range", v.Line());
  return static_cast<Integer>(n);
}

Int64 TReader::ReadInt64() {
  return FState->Guard([&] { return FState->Next().AsInteger(); });
}

bool TReader::ReadBoolean() {
  return FState->Guard([&] { return FState->Next().AsBoolean(); });
}

String TReader::ReadIdent() {
  return FState->Guard([&] { return FState->Next().AsIdent(); });
}

double TReader::ReadFloat() {
  return FState->Guard([&] { return FState->Next().AsFloat(); });
}

char TReader::ReadChar() {
  const Value& v = FState->Next();
  const FormString& s = FState->Guard([&]() -> const FormString& { return v.AsString(); });
  if (s.Length() != 1) FState->Fail("Character expected", v.Line());
  return FState->TextOf(v)[0];
}

std::vector<String> TReader::ReadSet() {
  return FState->Guard([&] { return FState->Next().SetElements(); });
}

void TReader::SkipValue() {
  // A list, set or collection is one value here and is skipped whole.
  FState->Next();
}

int TReader::CurrentLine() const {
  return FState->Line();
}

// --- Writer state -------------------------------------------------------------------------------

// Levels of sub-objects below one component that the writer follows.
constexpr int kMaxPropertyDepth = 64;

struct TWriterState {
  TWriter Writer{this};
  TComponent* Root = nullptr;
  // Writing an inline frame's own objects (Root is the frame): the form that holds it,
  // whose methods the frame's events may name.
  TComponent* HostRoot = nullptr;
  TFormWriteOptions Options;
  std::vector<std::vector<Value>> Stack;
  // The text is printed as the components are met: no tree of the whole form is built.
  String Text;
  form::ObjectPrinter Printer{Text};
  bool Defining = false;  // inside DefineProperties, where TWriter may add properties
  String Prefix;
  std::vector<TComponent*> Path;  // the components being written, root first
  int PropertyDepth = 0;          // sub-objects (Font, Columns ...) being written
  form::CollectionItem* Collecting = nullptr;  // the item of a collection being written

  // Where a message points: the components' names from the root, then the property prefix.
  String Where(const String& prefix) const {
    // Prefixes end in a dot, and the last character is cut off: with Form1 and Panel1 in Path, the
    // prefix "Font.Size." gives "Form1.Panel1.Font.Size". Callers that want to name a property
    // therefore pass its name with a dot added.
    String where;
    for (TComponent* c : Path) {
      if (!where.empty()) where += '.';
      where += ContextName(c);
    }
    if (!prefix.empty()) {
      where += '.';
      where.append(prefix, 0, prefix.size() - 1);
    }
    return where;
  }

  void SetRoot(TComponent* root) {
    Root = root;
    Writer.FRoot = root;
  }

  void Emit(Value v) {
    // Values go to the innermost open list, or to the property itself when no list is open.
    if (Stack.empty()) throw EWriteError("Value written outside a defined property");
    Stack.back().push_back(std::move(v));
  }

  template <class F>
  static Value Make(F f) {
    // The makers of syntax-tree values reject text that cannot be written with
    // std::invalid_argument; callers of the writer see EWriteError instead.
    try {
      return f();
    } catch (const std::invalid_argument& e) {
      throw EWriteError(e.what());
    }
  }

  String ReferencePath(TComponent* target) const {
    // Gives what ResolveReference can find again: the bare name for the root, for components owned
    // by it and for those with no named owner, otherwise owner and name, as in "Data1.Table1". An
    // unnamed target gives an empty path, and PropertyValue then writes nothing.
    if (target == Root) return Root->Name();
    if (target->Name().empty()) return {};
    TComponent* owner = target->Owner();
    if (owner == Root || owner == nullptr || owner->Name().empty()) return target->Name();
    return owner->Name() + "." + target->Name();
  }

  void AddProperty(const String& prefix, const String& name, const Value& value) {
    if (Collecting != nullptr) {
      Collecting->Add(prefix + name, value);
      return;
    }
    if (prefix.empty()) {
      Printer.AddProperty(name, value);
      return;
    }
    NameScratch.assign(prefix).append(name);
    Printer.AddProperty(NameScratch, value);
  }

  void WriteProperties(TObject* obj, const String& prefix);
  // The value of one property as the form file writes it; false when nothing is written
  // for it (a default, an empty value, or an object whose properties were written as
  // prefix.Name.Sub lines).
  bool PropertyValue(TObject* obj, const TPropInfo* pi, const String& prefix, Value& value);
  void WriteComponent(TComponent* c);
  // An inline frame: its differences from its form file, and the objects the host added.
  void WriteInline(TComponent* c, const ObjectNode& Frame, const String& Path);
  void PrintNode(const ObjectNode& node);

 private:
  String NameScratch;  // prefix.Name of a sub-object's property
};

// Writes the published properties first and then lets DefineProperties add its own. It calls
// itself through PropertyValue for sub-objects, each time with a longer prefix. The component
// counts as level 1, so 63 levels of sub-objects below it are written and one more raises an
// error, which ends a cycle before the call stack runs out.
void TWriterState::WriteProperties(TObject* obj, const String& prefix) {
  // Sub-objects reached from a component's properties; only a cycle of them goes this deep.
  if (++PropertyDepth > kMaxPropertyDepth)
    throw EWriteError("Properties nested too deeply at " + Where(prefix));
  ScopeExit leave([&] { --PropertyDepth; });
  for (const TPropInfo* pi : GetPropList(obj)) {
    if (!pi->IsStored(obj)) continue;
    Value value;
    if (PropertyValue(obj, pi, prefix, value)) AddProperty(prefix, pi->Name, value);
  }
  if (auto* persistent = DownCast<TPersistent>(obj)) {
    const bool savedDefining = Defining;
    String savedPrefix = Prefix;
    Defining = true;
    Prefix = prefix;
    // DefineProperty takes its prefix from this state, not from an argument, so the previous
    // values have to return even when the procedure throws.
    ScopeExit restore([&] {
      Defining = savedDefining;
      Prefix = std::move(savedPrefix);
    });
    persistent->DefineProperties(&Writer);
  }
}

bool TWriterState::PropertyValue(TObject* obj, const TPropInfo* pi, const String& prefix,
                                 Value& value) {
  const TTypeInfo* type = pi->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      if (IsDefaultPropValue(obj, pi)) return false;
      Int64 n = pi->GetOrd(obj);
      String ident;
      if (type->IntToIdent && type->IntToIdent(n, ident) && form::IsIdent(ident, true))
        value = Value::MakeIdent(ident);
      else
        value = Value::MakeInteger(n);
      return true;
    }
    case tkChar: {
      if (IsDefaultPropValue(obj, pi)) return false;
      value = Value::MakeString(String(1, static_cast<char>(pi->GetOrd(obj))));
      return true;
    }
    case tkEnumeration: {
      if (IsDefaultPropValue(obj, pi)) return false;
      String n = type->EnumName(pi->GetOrd(obj));
      if (n.empty()) throw EWriteError("Invalid value of property " + Where(prefix + pi->Name + "."));
      value = Make([&] { return Value::MakeIdent(n); });
      return true;
    }
    case tkSet: {
      if (IsDefaultPropValue(obj, pi)) return false;
      uint64_t bits = static_cast<uint64_t>(pi->GetOrd(obj));
      std::vector<std::string> names;
      for (int k = 0; k < type->Size * 8 && k < 64; ++k) {
        if ((bits >> k & 1) == 0) continue;
        String n = type->CompType ? type->CompType->EnumName(k) : String();
        if (n.empty()) throw EWriteError("Invalid value of property " + Where(prefix + pi->Name + "."));
        names.push_back(n);
      }
      value = Make([&] { return Value::MakeSet(std::move(names)); });
      return true;
    }
    case tkString: {
      String s = pi->GetStr(obj);
      if (s.empty()) return false;
      value = Value::MakeString(FormString::FromAnsi(s));
      return true;
    }
    case tkFloat: {
      double d = pi->GetFloat(obj);
      if (d == 0 || !std::isfinite(d)) return false;
      value = Value::MakeFloat(d);
      return true;
    }
    case tkMethod: {
      std::any closure = pi->GetMethod(obj);
      if (!closure.has_value()) return false;
      String name = GetMethodPropName(obj, pi, Root);
      if (name.empty() && HostRoot != nullptr) name = GetMethodPropName(obj, pi, HostRoot);
      if (name.empty() && Options.FindMethodName)
        name = Options.FindMethodName(Root, closure, pi);
      if (name.empty()) return false;
      value = Make([&] { return Value::MakeIdent(name); });
      return true;
    }
    case tkClass: {
      TObject* sub = pi->GetObj ? pi->GetObj(obj) : nullptr;
      if (sub == nullptr) return false;
      if (type->IsComponent) {
        auto* target = DownCast<TComponent>(sub);
        String path = target ? ReferencePath(target) : String();
        if (path.empty() || !form::IsIdent(path, true)) return false;
        value = Value::MakeIdent(path);
        return true;
      }
      if (auto* collection = DownCast<TCollection>(DownCast<TPersistent>(sub))) {
        if (collection->Count() == 0) return false;
        std::vector<form::CollectionItem> items;
        form::CollectionItem* saved = Collecting;
        ScopeExit restore([&] { Collecting = saved; });
        for (int i = 0; i < collection->Count(); ++i) {
          form::CollectionItem item;
          Collecting = &item;
          if (TPersistent* entry = collection->Items(i)) WriteProperties(entry, String());
          items.push_back(std::move(item));
        }
        Collecting = saved;
        value = Value::MakeCollection(std::move(items));
        return true;
      }
      WriteProperties(sub, prefix + pi->Name + ".");
      return false;
    }
    default:
      return false;
  }
}

void TWriterState::WriteComponent(TComponent* c) {
  // The reader takes form::kMaxNesting levels of objects: so many the writer writes too.
  Path.push_back(c);
  ScopeExit leave([&] { Path.pop_back(); });
  if (static_cast<int>(Path.size()) > form::kMaxNesting)
    throw EWriteError("Components nested too deeply (more than " +
                      std::to_string(form::kMaxNesting) + " levels) at " + Where({}));
  if (c != Root && c->ClassType()->InheritsFrom("TCustomFrame")) {
    TFormReadOptions find;
    find.FileName = Options.FileName;
    find.SearchPath = Options.SearchPath;
    find.BindMethods = false;
    ObjectNode frame;
    String path;
    const TComponentClass registered = GetClass(c->StreamedClassName());
    if (inheritance::FindFrame(c->StreamedClassName(), registered == c->ClassType() ? registered : nullptr,
                               find, frame, path)) {
      WriteInline(c, frame, path);
      return;
    }
  }
  try {
    Printer.BeginObject(form::ObjectKind::Object, c->Name(), c->StreamedClassName());
  } catch (const std::invalid_argument& e) {
    throw EWriteError("Cannot write component " + c->Name() + " of class " +
                      c->StreamedClassName());
  }
  bool wasWriting = c->ComponentState().Contains(csWriting);
  TStreamingAccess::Include(c, csWriting);
  ScopeExit done([&] {
    if (!wasWriting) TStreamingAccess::Exclude(c, csWriting);
  });
  WriteProperties(c, String());
  std::vector<TComponent*> children;
  c->GetChildren(TGetChildProc::FromFunction([&](TComponent* child) { children.push_back(child); }),
                 Root);
  for (TComponent* child : children) WriteComponent(child);
  Printer.EndObject();
}

void TWriterState::PrintNode(const ObjectNode& node) {
  try {
    Printer.BeginObject(node.Kind, node.Name, node.ClassName, node.ChildPos);
  } catch (const std::invalid_argument& e) {
    throw EWriteError("Cannot write component " + node.Name + " of class " + node.ClassName);
  }
  for (const form::Property& p : node.Properties) Printer.AddProperty(p.Name, p.Val);
  for (const ObjectNode& child : node.Children) PrintNode(child);
  Printer.EndObject();
}

namespace {

// The whole of one component with its stored properties and what it holds, written as the
// root of its own text.
ObjectNode WrittenTree(TComponent* root, TComponent* host, const TFormWriteOptions& options) {
  TWriterState st;
  st.Options = options;
  st.SetRoot(root);
  st.HostRoot = host;
  st.WriteComponent(root);
  return form::Parse(st.Text);
}

// The node of Target (a frame's own object) in a frame's differences, made an inherited
// object (with its parents) when the differences leave it out.
ObjectNode& NodeOf(ObjectNode& top, TComponent* frame, TComponent* target) {
  if (target == frame) return top;
  ObjectNode& parent = NodeOf(top, frame, target->GetParentComponent() ? target->GetParentComponent() : frame);
  for (ObjectNode& child : parent.Children)
    if (SameText(child.Name, target->Name())) return child;
  parent.Children.emplace_back(form::ObjectKind::Inherited, target->Name(),
                               target->StreamedClassName());
  return parent.Children.back();
}

}  // namespace

void TWriterState::WriteInline(TComponent* c, const ObjectNode& Frame, const String& Path) {
  // Both sides written the same way: the frame now, and a frame read from its file.
  const ObjectNode now = WrittenTree(c, Root, Options);
  std::unique_ptr<TComponent> fresh(c->ClassType()->Create(nullptr));
  if (c->StreamedClassName() != c->ClassName()) fresh->StandInFor(c->StreamedClassName());
  TFormReadOptions read;
  read.FileName = Path;
  read.SearchPath = Options.SearchPath;
  read.BindMethods = false;
  read.OnPropertyError = [](TComponent*, const String&, const String&) { return true; };
  ReadComponentFromTree(Frame, fresh.get(), read);
  TFormWriteOptions freshOptions = Options;
  freshOptions.FileName = Path;
  ObjectNode out = inheritance::Differences(now, WrittenTree(fresh.get(), nullptr, freshOptions));
  out.Kind = form::ObjectKind::Inline;
  out.Name = c->Name();
  out.ClassName = c->StreamedClassName();
  // The objects the host put into the frame (its own, not the frame's), whole.
  std::function<void(TComponent*)> hosted = [&](TComponent* inside) {
    std::vector<TComponent*> own, added;
    inside->GetChildren(TGetChildProc::FromFunction([&](TComponent* x) { own.push_back(x); }), c);
    inside->GetChildren(TGetChildProc::FromFunction([&](TComponent* x) { added.push_back(x); }),
                        Root);
    for (TComponent* x : added) {
      if (x->Owner() != Root) continue;
      ObjectNode whole;
      {
        TWriterState st;
        st.Options = Options;
        st.SetRoot(Root);
        st.WriteComponent(x);
        whole = form::Parse(st.Text);
      }
      NodeOf(out, c, inside).Children.push_back(std::move(whole));
    }
    for (TComponent* x : own)
      if (x->Owner() == c) hosted(x);
  };
  hosted(c);
  PrintNode(out);
}

TWriter::TWriter(TWriterState* State) : TFiler(nullptr), FState(State) {}
TWriter::~TWriter() = default;

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  TWriterState& s = *FState;
  if (!HasData || !WriteData.Assigned() || !s.Defining) return;
  // There is one stack for the property being written, so a second property begun inside the first
  // would mix its values with it.
  if (!s.Stack.empty()) throw EWriteError("Defined property " + Name + " inside another");
  s.Stack.emplace_back();
  // Clears lists left open by an exception too, or the next defined property would be refused as
  // nested.
  ScopeExit clear([&] { s.Stack.clear(); });
  WriteData(this);
  if (s.Stack.size() != 1) throw EWriteError("List not ended in property " + Name);
  std::vector<Value>& values = s.Stack.front();
  // A procedure that writes nothing leaves no property in the text. Several values have to be put
  // in a list, since a property has room for one.
  if (values.empty()) return;
  if (values.size() > 1) throw EWriteError("Property " + Name + " wrote more than one value");
  s.AddProperty(s.Prefix, Name, values.front());
}

void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  TWriterState& s = *FState;
  if (!HasData || !WriteData.Assigned() || !s.Defining) return;
  TMemoryStream stream;
  WriteData(&stream);
  const auto& bytes = stream.Bytes();
  s.AddProperty(s.Prefix, Name, Value::MakeBinary(std::string(bytes.begin(), bytes.end())));
}

void TWriter::WriteListBegin() {
  // A list needs a property around it: only DefineProperty opens the first level.
  if (FState->Stack.empty()) throw EWriteError("Value written outside a defined property");
  FState->Stack.emplace_back();
}

void TWriter::WriteListEnd() {
  // Level one is the property itself, so a list is open only from two levels on. The finished list
  // is taken off before Emit, so that it lands as one value in the list or property around it.
  if (FState->Stack.size() < 2) throw EWriteError("No list to end");
  std::vector<Value> items = std::move(FState->Stack.back());
  FState->Stack.pop_back();
  FState->Emit(Value::MakeList(std::move(items)));
}

void TWriter::WriteString(const String& Value) {
  FState->Emit(form::Value::MakeString(FormString::FromAnsi(Value)));
}

void TWriter::WriteInteger(Int64 Value) {
  FState->Emit(form::Value::MakeInteger(Value));
}
void TWriter::WriteBoolean(bool Value) {
  FState->Emit(form::Value::MakeBoolean(Value));
}

void TWriter::WriteIdent(const String& Value) {
  FState->Emit(TWriterState::Make([&] { return form::Value::MakeIdent(Value); }));
}

void TWriter::WriteFloat(double Value) {
  FState->Emit(TWriterState::Make([&] { return form::Value::MakeFloat(Value); }));
}

void TWriter::WriteChar(char Value) {
  FState->Emit(form::Value::MakeString(String(1, Value)));
}

void TWriter::WriteSet(const std::vector<String>& Members) {
  FState->Emit(TWriterState::Make([&] { return form::Value::MakeSet(Members); }));
}

// --- Top level ----------------------------------------------------------------------------------

namespace {

ObjectNode ParseForm(const String& text, const String& fileName) {
  try {
    return form::Parse(text, fileName);
  } catch (const form::SyntaxError& e) {
    // Gives syntax errors the same exception type as other read failures, with the file name
    // attached.
    throw EReadError(e.Message(), e.Line(), fileName);
  }
}

void RunLoaded(TReaderState& st) {
  // Loaded may delete components, which changes st.Loaded through Forget, so a copy is walked and
  // each entry is checked against the set before it is used. It is checked again after the call,
  // since a component may delete itself there.
  std::vector<TComponent*> loaded = st.Loaded;
  std::exception_ptr failure;
  for (TComponent* c : loaded) {
    if (!st.IsLoaded(c)) continue;
    if (!failure) {
      try {
        c->Loaded();
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // Goes on after a failure: the remaining components no longer get Loaded but do leave the
    // loading state, and the first exception is thrown at the end.
    if (st.IsLoaded(c)) TStreamingAccess::Exclude(c, csLoading);
  }
  if (failure) std::rethrow_exception(failure);
}

// Leaves nothing half built: the components the read created go again, and so does the root
// when the read created it.
void DiscardRead(TReaderState& st, TComponent* root, bool createdRoot) {
  // The lists that are no longer needed are emptied first, so that Forget has less to search while
  // the components are deleted.
  st.Fixups.clear();
  st.HasFixups.Clear();
  st.Loaded.clear();
  st.LoadedMembers.Clear();
  while (!st.Created.empty()) {
    TComponent* c = st.Created.back();
    // Taken out before the delete, so the list does not hold a dead pointer while the destructor
    // runs. Forget may remove further entries during the delete, which is why the loop looks at
    // the list afresh each time. Going from the back deletes inner components before the ones
    // around them.
    st.Created.pop_back();
    st.Members.Erase(c);
    delete c;
  }
  if (root != nullptr) {
    if (createdRoot) {
      delete root;
    } else {
      // The caller's own root survives a failed read; only the states this read set are taken
      // back. Property values already read into it stay.
      TStreamingAccess::Exclude(root, csLoading);
      TStreamingAccess::Exclude(root, csReading);
    }
  }
}

// The registered class that stands in for a root class no program declares: TForm when
// anything in the file says it is a form (a form's own property, a control inside it), else
// TDataModule. Null for an object with nothing in it, and when that class is not registered.
TComponentClass StandInRootClass(const ObjectNode& node) {
  // A bare object says nothing of what it is.
  if (node.Properties.empty() && node.Children.empty()) return nullptr;
  bool isForm = false;
  for (const char* formOnly : {"ClientHeight", "ClientWidth", "Caption", "PixelsPerInch",
                               "BorderStyle", "BorderIcons", "Position", "Font.Name"})
    if (node.FindProperty(formOnly)) isForm = true;
  for (const ObjectNode& child : node.Children) {
    const TClassInfo* cls = GetClass(child.ClassName);
    if (cls && cls->InheritsFrom("TControl")) isForm = true;
  }
  TComponentClass cls = GetClass(isForm ? "TForm" : "TDataModule");
  return cls && cls->IsComponent && cls->Factory ? cls : nullptr;
}

// Reads node into root (creating root when it is null). Returns the root.
TComponent* ReadTree(const ObjectNode& file, TComponent* root, TComponent* owner,
                     const TFormReadOptions& options) {
  TReaderState st;
  st.Options = options;
  bool createdRoot = false;
  // A failed read leaves nothing behind: what it made goes again.
  ScopeExit discard([&] { DiscardRead(st, root, createdRoot); });
  // An inherited form: its ancestor's file with this file's differences applied.
  ObjectNode whole;
  if (file.Kind == form::ObjectKind::Inherited) {
    TComponentClass cls = root ? root->ClassType() : GetClass(file.ClassName);
    ObjectNode ancestor;
    if (cls == nullptr || !inheritance::FindAncestor(cls, options, ancestor))
      st.Fail("The form file of the ancestor of " + file.ClassName + " was not found", file.Line);
    whole = inheritance::Apply(ancestor, file, options.FileName);
  } else if (file.Kind != form::ObjectKind::Object) {
    st.Fail("A form file begins with an object or an inherited form, not an inline frame",
            file.Line);
  }
  const ObjectNode& node = file.Kind == form::ObjectKind::Inherited ? whole : file;
  if (root == nullptr) {
    TComponentClass cls = GetClass(node.ClassName);
    // A designer's form of a class the program does not declare (TForm1): a plain form or
    // data module with the same components.
    if (cls == nullptr) cls = StandInRootClass(node);
    if (cls == nullptr || !cls->IsComponent)
      st.Fail("Class " + node.ClassName + " not found", node.Line);
    if (cls->Factory == nullptr)
      st.Fail("Cannot create an instance of class " + node.ClassName, node.Line);
    try {
      root = cls->Create(owner);
    } catch (const Exception& e) {
      st.Fail("Error creating " + node.ClassName + ": " + e.Message(), node.Line);
    }
    createdRoot = true;
  } else if (!SameText(root->StreamedClassName(), node.ClassName)) {
    st.Fail("Cannot read a " + node.ClassName + " into a " + root->StreamedClassName(),
            node.Line);
  }
  st.SetRoot(root);
  st.Parent = root;
  TStreamingAccess::Include(root, csLoading);
  TStreamingAccess::Include(root, csReading);
  if (!node.Name.empty() && root->Name() != node.Name) {
    String name = node.Name;
    if (createdRoot && root->Owner() != nullptr) {
      for (int k = 1;; ++k) {
        TComponent* other = root->Owner()->FindComponent(name);
        if (other == nullptr || other == root) break;
        name = node.Name + "_" + std::to_string(k);
      }
    }
    try {
      root->SetName(name);
    } catch (const Exception& e) {
      st.Fail(e.Message(), node.Line);
    }
  }
  st.AddLoaded(root);
  st.ReadBody(root, node);
  TStreamingAccess::Exclude(root, csReading);

  std::vector<TPendingFixup> pending;
  for (const auto& fx : std::vector<TReaderState::Fixup>(st.Fixups)) {
    // Inside a frame, its own names first, then the form's.
    TComponent* target = fx.Root != nullptr && fx.Root != root
                             ? ResolveReference(fx.Path, fx.Root)
                             : nullptr;
    if (target == nullptr) target = ResolveReference(fx.Path, root);
    if (target == nullptr) {
      pending.push_back(TPendingFixup{fx.Instance, fx.Target, fx.Prop, root, fx.Path});
      continue;
    }
    try {
      fx.Prop->SetObj(fx.Target, target);
    } catch (const Exception& e) {
      // A component of another class than the property takes: named, with the class.
      const TTypeInfo* type = fx.Prop->PropType;
      const String reason = type->IsInstance && !type->IsInstance(target)
                                ? "Invalid property value " + fx.Path +
                                      ": expected a component of class " + type->Name
                                : String(e.Message());
      if (options.OnPropertyError && options.OnPropertyError(fx.Instance, fx.Name, reason))
        continue;
      st.Fail("Error reading " + fx.Context + ": " + reason, fx.Line);
    }
  }
  for (const TPendingFixup& p : pending) {
    TStreamingAccess::Include(p.Instance, csFixups);
    Globals().Pending.push_back(p);
  }
  discard.Dismiss();
  GlobalFixupReferences();
  {
    // A component that fails in Loaded (a data set whose table is missing) fails the read
    // like malformed input.
    ScopeExit discardLoaded([&] { DiscardRead(st, root, createdRoot); });
    RunLoaded(st);
    discardLoaded.Dismiss();
  }
  return root;
}

}  // namespace

void ReadComponentFromText(const String& Text, TComponent* Root, const String& FileName) {
  TFormReadOptions options;
  options.FileName = FileName;
  ReadComponentFromText(Text, Root, options);
}

void ReadComponentFromText(const String& Text, TComponent* Root, const TFormReadOptions& Options) {
  if (Root == nullptr) throw EReadError("No component to read into");
  ObjectNode node = ParseForm(Text, Options.FileName);
  ReadTree(node, Root, nullptr, Options);
}

void ReadComponentFromTree(const ObjectNode& Tree, TComponent* Root,
                           const TFormReadOptions& Options) {
  if (Root == nullptr) throw EReadError("No component to read into");
  // The tree is only read, so the caller may keep one parsed tree and read it into several roots.
  ReadTree(Tree, Root, nullptr, Options);
}

TComponent* ReadRootFromText(const String& Text, TComponent* Owner, const String& FileName) {
  TFormReadOptions options;
  options.FileName = FileName;
  return ReadRootFromText(Text, Owner, options);
}

TComponent* ReadRootFromText(const String& Text, TComponent* Owner,
                             const TFormReadOptions& Options) {
  ObjectNode node = ParseForm(Text, Options.FileName);
  return ReadTree(node, nullptr, Owner, Options);
}

String ReadFormFile(const String& Path, uint64_t MaxSize) {
  try {
    return files::ReadRegularFile(SystemFileName(Path), MaxSize);
  } catch (const files::FileError& e) {
    throw EReadError("Cannot read form file \"" + Path + "\": " + e.Reason(), 0, Path);
  }
}

void ReadComponentFromFile(const String& Path, TComponent* Root) {
  TFormReadOptions options;
  ReadComponentFromFile(Path, Root, options);
}

void ReadComponentFromFile(const String& Path, TComponent* Root, const TFormReadOptions& Options) {
  TFormReadOptions options = Options;
  // The path replaces any FileName in the caller's options, so errors name the file actually read.
  options.FileName = Path;
  ReadComponentFromText(ReadFormFile(Path, Options.MaxFileSize), Root, options);
}

String WriteComponentToText(TComponent* Root) {
  return WriteComponentToText(Root, {});
}

namespace {

// The whole form, every component with its stored properties.
String WriteWhole(TComponent* Root, const TFormWriteOptions& Options) {
  TWriterState st;
  st.Options = Options;
  st.SetRoot(Root);
  try {
    st.WriteComponent(Root);
  } catch (const std::invalid_argument& e) {
    throw EWriteError(e.what());
  }
  return std::move(st.Text);
}

}  // namespace

String WriteComponentToText(TComponent* Root, const TFormWriteOptions& Options) {
  if (Root == nullptr) throw EWriteError("No component to write");
  String text = WriteWhole(Root, Options);
  // A form of a class derived from one with a form file: only what differs from the
  // ancestor as its file makes it (read into an instance of the ancestor's class and
  // written the same way, so that both sides state the same defaults).
  TFormReadOptions find;
  find.FileName = Options.FileName;
  find.SearchPath = Options.SearchPath;
  find.BindMethods = false;
  ObjectNode ancestor;
  const TClassInfo* ancestorClass = nullptr;
  if (!inheritance::FindAncestor(Root->ClassType(), find, ancestor, &ancestorClass) ||
      ancestorClass->Factory == nullptr)
    return text;
  std::unique_ptr<TComponent> instance(ancestorClass->Create(nullptr));
  ReadComponentFromTree(ancestor, instance.get(), find);
  const ObjectNode before = form::Parse(WriteWhole(instance.get(), Options));
  return form::Print(inheritance::Differences(form::Parse(text), before));
}

void WriteComponentToFile(TComponent* Root, const String& Path) {
  const String text = WriteComponentToText(Root);
  try {
    files::WriteFileReplacing(SystemFileName(Path), text);
  } catch (const files::FileError& e) {
    throw EWriteError("Cannot write file \"" + Path + "\": " + e.Reason());
  }
}

// --- Global references --------------------------------------------------------------------------

int RegisterFindGlobalComponent(std::function<TComponent*(const String& Name)> Find) {
  TStreamingGlobals& g = Globals();
  // Numbers start at 1 and are not used again after a finder is removed, so an old id cannot
  // remove a newer finder.
  int id = g.NextFinderId++;
  g.Finders.emplace_back(id, std::move(Find));
  return id;
}

void UnregisterFindGlobalComponent(int Id) {
  auto& f = Globals().Finders;
  f.erase(std::remove_if(f.begin(), f.end(), [Id](const auto& e) { return e.first == Id; }),
          f.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  // A copy: a finder may register or unregister others.
  auto finders = Globals().Finders;
  // Finders are asked in the order of registration and the first answer counts; an empty function
  // is passed over.
  for (auto& [id, find] : finders)
    if (TComponent* c = find ? find(Name) : nullptr) return c;
  return nullptr;
}

void GlobalFixupReferences() {
  auto& pending = Globals().Pending;
  bool progress = true;
  while (progress) {
    // Each round settles one reference and then starts again from the first. SetObj runs a
    // property setter, which may itself change the pending list, so no index is used after it. The
    // work ends with a round that resolves nothing.
    progress = false;
    for (size_t i = 0; i < pending.size(); ++i) {
      TComponent* target = ResolveReference(pending[i].Path, pending[i].Root);
      if (target == nullptr) continue;
      // Copied and removed before the setter is called, so a nested call does not handle the same
      // reference twice, and the copy stays valid whatever happens to the list.
      TPendingFixup fx = pending[i];
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      // A component can wait for several references; csFixups goes only with the last of them.
      bool more = std::any_of(pending.begin(), pending.end(),
                              [&](const TPendingFixup& p) { return p.Instance == fx.Instance; });
      if (!more) TStreamingAccess::Exclude(fx.Instance, csFixups);
      try {
        fx.Prop->SetObj(fx.Target, target);
      } catch (const Exception&) {
        // A component of another class than the property takes: the reference stays unset.
      }
      progress = true;
      break;
    }
  }
}

int PendingFixupCount() {
  return static_cast<int>(Globals().Pending.size());
}

}  // namespace vcl
