/*
 * Keeps the program's tables of classes and property types, and reads or writes object properties
 * by name through them. Classes enter through RegisterClassInfoObject and types are made on
 * request; one registry behind one recursive mutex owns both. A C++ class that is not registered
 * is answered with its nearest registered ancestor, found by throw or cast tests and then
 * remembered. Registering a class or unloading a module raises a generation number, so parents and
 * property lists are worked out again on their next use. The named accessors go from object to
 * class to TPropInfo, check the property's kind and then call the function stored there.
 */
#include "vcl/core/TypInfo.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "vcl/core/Classes.h"

namespace vcl {

namespace {

// Folds case so that map look-ups ignore it. Insertions and searches in ByName and TypesByName
// must both go through here, or a stored name would not be found.
String Key(const String& name) {
  return UpperCase(name);
}

struct Registry {
  // Recursive because locked functions call each other: MakeIntegerTypeInfo calls IntegerTypeInfo,
  // and Properties calls Parent and the parent's Properties.
  std::recursive_mutex Mutex;
  // Owns the classes, in registration order. The class maps below hold plain pointers into it, so
  // an entry has to leave them before its class is destroyed.
  std::vector<std::unique_ptr<TClassInfo>> Classes;
  std::unordered_map<std::type_index, const TClassInfo*> ByType;
  std::map<String, const TClassInfo*> ByName;
  // Nearest registered class of unregistered C++ types; cleared on every registration.
  std::unordered_map<std::type_index, const TClassInfo*> Nearest;
  // What ByType or Nearest gave, by the address of the type_info object looked up: no hash
  // of the type's name. Cleared with Nearest, and when a module goes (its type_info objects
  // go with it, and another's may later take their address).
  std::unordered_map<const std::type_info*, const TClassInfo*> ByAddress;

  // Owns the type objects; the maps after it hold plain pointers. A type may be here without being
  // in TypesByName, as "String" and the plain integer types are.
  std::vector<std::unique_ptr<TTypeInfo>> Types;
  std::map<String, const TTypeInfo*> TypesByName;
  // Keyed by element type and size in bytes, so equal set types share one object and can be
  // compared by pointer.
  std::map<std::pair<const TTypeInfo*, int>, const TTypeInfo*> Sets;
  std::map<std::pair<int, bool>, const TTypeInfo*> Integers;
  std::map<int, const TTypeInfo*> Floats;
  std::unordered_map<std::type_index, const TTypeInfo*> ClassTypes;
  std::unordered_map<std::type_index, const TTypeInfo*> MethodTypes;
  // Bumped by every class registration and module unload: what was found of classes
  // (parents, property lists) is found again.
  std::atomic<uint64_t> Generation{1};
};

// Never destroyed: registrations and look-ups may run from static destructors.
Registry& Reg() {
  static Registry* registry = new Registry;
  return *registry;
}

// The caller must hold the registry's lock, since this appends to the shared list. The pointer
// stays good when the vector grows, because only the owning pointers move, not the objects.
TTypeInfo* NewType(TTypeKind kind, String name) {
  auto t = std::make_unique<TTypeInfo>();
  t->Kind = kind;
  t->Name = std::move(name);
  TTypeInfo* raw = t.get();
  Reg().Types.push_back(std::move(t));
  return raw;
}

// Among classes that all match, the most derived one (every other match is its ancestor).
const TClassInfo* MostDerived(const std::vector<const TClassInfo*>& matches) {
  // CatchesNull(c->ThrowNull) is true when c is best's class or derives from it, so best only
  // moves down the hierarchy. With C deriving from B and B from A, the order A, C, B goes from A
  // to C and then stays, as C does not catch a B. An empty list gives null.
  const TClassInfo* best = nullptr;
  for (const TClassInfo* c : matches) {
    if (best == nullptr || (best->CatchesNull && best->CatchesNull(c->ThrowNull))) best = c;
  }
  return best;
}

}  // namespace

// --- Type information ---------------------------------------------------------------------------

const TTypeInfo* BooleanTypeInfo() {
  // The order of the names fixes the ordinals: False is 0, True is 1. Being made as an
  // enumeration, the type is also found by FindTypeInfo and reads and writes as these names.
  static const TTypeInfo* info = MakeEnumTypeInfo("Boolean", 1, {"False", "True"});
  return info;
}

const TTypeInfo* CharTypeInfo() {
  static const TTypeInfo* info = [] {
    // The static makes this run once, but the lock is still needed: other threads may be adding
    // other types to the same list.
    std::lock_guard lock(Reg().Mutex);
    TTypeInfo* t = NewType(tkChar, "Char");
    t->Size = 1;
    t->MinValue = 0;
    t->MaxValue = 255;
    return t;
  }();
  return info;
}

const TTypeInfo* StringTypeInfo() {
  static const TTypeInfo* info = [] {
    std::lock_guard lock(Reg().Mutex);
    return NewType(tkString, "String");
  }();
  return info;
}

// Makes one object per size and signedness and returns it on later calls. The reference into the
// map stays valid while the new type is filled in, and it is set last, when the object is
// complete.
const TTypeInfo* IntegerTypeInfo(int size, bool isSigned) {
  std::lock_guard lock(Reg().Mutex);
  auto& slot = Reg().Integers[{size, isSigned}];
  if (slot) return slot;
  const char* name = "Integer";
  switch (size) {
    case 1:
      name = isSigned ? "ShortInt" : "Byte";
      break;
    case 2:
      name = isSigned ? "SmallInt" : "Word";
      break;
    case 4:
      name = isSigned ? "Integer" : "Cardinal";
      break;
    default:
      name = isSigned ? "Int64" : "UInt64";
      break;
  }
  // The kind follows the size, not the name: 8 bytes and up become tkInt64, whether signed or not.
  TTypeInfo* t = NewType(size >= 8 ? tkInt64 : tkInteger, name);
  t->Size = size;
  t->Signed = isSigned;
  if (size >= 8) {
    t->MinValue = isSigned ? std::numeric_limits<Int64>::min() : 0;
    // The limits are held in an Int64, so the range recorded for an unsigned 8-byte type stops at
    // the largest Int64.
    t->MaxValue = std::numeric_limits<Int64>::max();
  } else if (isSigned) {
    // For 2 bytes the shift is 15, which gives -32768 to 32767. The 1 has to be an Int64, because
    // a 4-byte type shifts it by 31.
    t->MinValue = -(Int64{1} << (size * 8 - 1));
    t->MaxValue = (Int64{1} << (size * 8 - 1)) - 1;
  } else {
    t->MinValue = 0;
    // One byte gives 256 - 1 = 255; four bytes give 4294967295, which fits only because the
    // arithmetic is done in Int64.
    t->MaxValue = (Int64{1} << (size * 8)) - 1;
  }
  slot = t;
  return t;
}

const TTypeInfo* FloatTypeInfo(int size) {
  std::lock_guard lock(Reg().Mutex);
  auto& slot = Reg().Floats[size];
  if (slot) return slot;
  // A size other than 4 or 8 is named "Extended", which covers long double where it is wider than
  // double.
  TTypeInfo* t = NewType(tkFloat, size == 4 ? "Single" : (size == 8 ? "Double" : "Extended"));
  t->Size = size;
  slot = t;
  return t;
}

// Makes a new object on each call, unlike IntegerTypeInfo, so the caller should keep the result.
// Kind, size and range are copied from the plain integer type of the same size, so the two agree.
const TTypeInfo* MakeIntegerTypeInfo(const char* name, int size, bool isSigned,
                                     bool (*intToIdent)(Int64, String&),
                                     bool (*identToInt)(const String&, Int64&)) {
  std::lock_guard lock(Reg().Mutex);
  const TTypeInfo* base = IntegerTypeInfo(size, isSigned);
  TTypeInfo* t = NewType(base->Kind, name);
  t->Size = base->Size;
  t->Signed = base->Signed;
  t->MinValue = base->MinValue;
  t->MaxValue = base->MaxValue;
  t->IntToIdent = intToIdent;
  t->IdentToInt = identToInt;
  // emplace leaves an existing entry alone: a second type of the same name is created and
  // returned, but FindTypeInfo goes on giving the first.
  Reg().TypesByName.emplace(Key(name), t);
  return t;
}

// Makes a new type on each call; VCL_ENUM_INFO holds the result in a static so that an enumeration
// has one identity. That matters to MakeSetTypeInfo, which keys its sets by the element type's
// pointer.
const TTypeInfo* MakeEnumTypeInfo(const char* name, int size,
                                  std::initializer_list<const char*> names) {
  std::lock_guard lock(Reg().Mutex);
  TTypeInfo* t = NewType(tkEnumeration, detail::ShortClassName(name));
  t->Size = size;
  for (const char* n : names) t->EnumNames.emplace_back(n);
  t->MinValue = 0;
  // Ordinals are positions in the list, so three names give the range 0 to 2 and an empty list
  // gives a maximum of -1. Enumerators with explicit values that leave gaps do not fit this
  // scheme.
  t->MaxValue = static_cast<Int64>(t->EnumNames.size()) - 1;
  Reg().TypesByName.emplace(Key(t->Name), t);
  return t;
}

// compType must not be null: its name becomes part of the set's name, as in "set of TColumnJust".
const TTypeInfo* MakeSetTypeInfo(const TTypeInfo* compType, int size) {
  std::lock_guard lock(Reg().Mutex);
  auto& slot = Reg().Sets[{compType, size}];
  if (slot) return slot;
  TTypeInfo* t = NewType(tkSet, "set of " + compType->Name);
  t->Size = size;
  t->CompType = compType;
  slot = t;
  return t;
}

// One object per C++ class. The functions given by the first call are kept, and those of later
// calls for the same class are ignored.
const TTypeInfo* MakeClassTypeInfo(const std::type_info& id, bool (*isInstance)(const TObject*),
                                   void (*throwNull)(), bool isComponent) {
  std::lock_guard lock(Reg().Mutex);
  auto& slot = Reg().ClassTypes[std::type_index(id)];
  if (slot) return slot;
  String storage;
  TTypeInfo* t = NewType(tkClass, detail::PlainTypeName(id, storage));
  // The property's value is a pointer to the object, so this is the pointer's size and not the
  // object's.
  t->Size = static_cast<int>(sizeof(void*));
  t->ClassId = &id;
  t->IsInstance = isInstance;
  t->ThrowNull = throwNull;
  t->IsComponent = isComponent;
  slot = t;
  return t;
}

const TTypeInfo* MakeMethodTypeInfo(const std::type_info& id) {
  std::lock_guard lock(Reg().Mutex);
  auto& slot = Reg().MethodTypes[std::type_index(id)];
  if (slot) return slot;
  String storage;
  TTypeInfo* t = NewType(tkMethod, detail::PlainTypeName(id, storage));
  t->MethodId = &id;
  slot = t;
  return t;
}

const TTypeInfo* FindTypeInfo(const String& name) {
  std::lock_guard lock(Reg().Mutex);
  auto it = Reg().TypesByName.find(Key(name));
  return it == Reg().TypesByName.end() ? nullptr : it->second;
}

// Looks the class up on each call instead of keeping it, so a class registered later, or one
// removed with its module, is taken into account. ThrowNull lets an unregistered class resolve to
// an ancestor.
const TClassInfo* TTypeInfo::ClassData() const {
  if (Kind != tkClass || ClassId == nullptr) return nullptr;
  return ClassInfoOfType(*ClassId, ThrowNull);
}

String TTypeInfo::EnumName(Int64 value) const {
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  if (value < 0 || value >= static_cast<Int64>(EnumNames.size())) return {};
  return EnumNames[static_cast<size_t>(value)];
}

int TTypeInfo::EnumValue(const String& name) const {
  // The index found is the ordinal. If two names differ only in case, the lower ordinal wins.
  for (size_t i = 0; i < EnumNames.size(); ++i)
    if (SameText(EnumNames[i], name)) return static_cast<int>(i);
  return -1;
}

// Goes through the bits from the lowest, so the names come out in ordinal order whatever order
// they were set in. With cjLeft, cjRight, cjCenter, the value 5 (bits 0 and 2) gives
// "[cjLeft,cjCenter]"; an empty set gives "[]".
String TTypeInfo::SetToString(Int64 bits, bool brackets) const {
  String r;
  const TTypeInfo* comp = CompType;
  int members = Size * 8;
  for (int k = 0; k < members; ++k) {
    // The shift is done unsigned so that a set using bit 63, a negative Int64, is read bit by bit
    // like the others.
    if ((static_cast<uint64_t>(bits) >> k & 1) == 0) continue;
    if (!r.empty()) r += ',';
    String name = comp ? comp->EnumName(k) : String();
    // A bit without a member name is written as its number, so it still shows in the text.
    r += name.empty() ? std::to_string(k) : name;
  }
  return brackets ? "[" + r + "]" : r;
}

// The reverse of SetToString: "[cjLeft, cjCenter]" sets bits 0 and 2 and returns 5. Each bracket
// is optional, blanks around items are dropped, empty items are skipped, and a repeated name sets
// the same bit again. Blank text gives 0.
Int64 TTypeInfo::StringToSet(const String& text) const {
  String s = Trim(text);
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  uint64_t bits = 0;
  size_t pos = 0;
  // The test is <= so that a position just past a trailing comma is still valid: substr then
  // yields an empty item, no comma is found and the loop ends.
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    String item = Trim(s.substr(pos, comma == String::npos ? String::npos : comma - pos));
    if (!item.empty()) {
      int v = CompType ? CompType->EnumValue(item) : -1;
      // The upper limit guards the shift below and the set's storage: a one-byte set takes
      // ordinals 0 to 7, even if its enumeration has more names. Without an element type no item
      // is accepted.
      if (v < 0 || v >= Size * 8) throw EPropertyError("Invalid property element: " + item);
      bits |= uint64_t{1} << v;
    }
    if (comma == String::npos) break;
    pos = comma + 1;
  }
  return static_cast<Int64>(bits);
}

// --- Properties and classes ---------------------------------------------------------------------

bool TPropInfo::IsWritable() const noexcept {
  // A property is writable when the setter for its own kind is there. Integers, chars,
  // enumerations and sets share SetOrd, hence the default case.
  switch (PropType ? PropType->Kind : tkUnknown) {
    case tkString:
      return static_cast<bool>(SetStr);
    case tkFloat:
      return static_cast<bool>(SetFloat);
    case tkClass:
      return static_cast<bool>(SetObj);
    case tkMethod:
      return static_cast<bool>(SetMethod);
    default:
      return static_cast<bool>(SetOrd);
  }
}

bool TPropInfo::IsStored(TObject* instance) const {
  // A predicate takes precedence over the constant; TPropBuilder::Stored(bool) clears it for that
  // reason.
  if (StoredFunction) return StoredFunction(instance);
  return StoredConst;
}

// Returns a remembered parent while the registry's generation is unchanged, without taking the
// lock. Otherwise it looks again under the lock, so a class whose named parent registers later
// moves from a farther ancestor to that parent.
const TClassInfo* TClassInfo::Parent() const {
  if (ParentType == nullptr) return nullptr;
  Registry& r = Reg();
  // The generation starts at 1 and FParentGeneration at 0, so the first call cannot mistake the
  // initial null for an answer.
  if (FParentGeneration.load(std::memory_order_acquire) ==
      r.Generation.load(std::memory_order_acquire))
    return FParent.load(std::memory_order_relaxed);
  std::lock_guard lock(r.Mutex);
  const TClassInfo* parent = nullptr;
  if (auto it = r.ByType.find(std::type_index(*ParentType)); it != r.ByType.end()) {
    parent = it->second;
  } else {
    // The named parent is not registered: the nearest registered ancestor instead.
    std::vector<const TClassInfo*> matches;
    // A class catches its own thrown pointer, so it has to be left out or it would become its own
    // parent and the walks up the chain would never end.
    for (const auto& c : r.Classes)
      if (c.get() != this && c->CatchesNull && c->CatchesNull(ThrowNull))
        matches.push_back(c.get());
    parent = MostDerived(matches);
  }
  FParent.store(parent, std::memory_order_relaxed);
  // Generation is raised with the mutex held, so the value read here belongs to the tables just
  // searched.
  FParentGeneration.store(r.Generation.load(std::memory_order_relaxed),
                          std::memory_order_release);
  return parent;
}

// Walks up from the class itself, so a class inherits from itself. A null argument gives false,
// since the loop stops before comparing null.
bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent())
    if (c == other) return true;
  return false;
}

bool TClassInfo::InheritsFrom(const String& className) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent())
    if (SameText(c->ClassName, className)) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  // DoRegisterClass sets a factory only for component classes that are not abstract and can be
  // built from an owner pointer; the others end here.
  if (Factory == nullptr)
    throw EInvalidOperation("Cannot create an instance of class " + ClassName);
  return Factory(owner);
}

// Copies the parent's full list and lays this class's properties over it. A parent with Name and
// Tag, and a class publishing Tag and Width, give Name, Tag, Width, where Tag is the class's own
// entry. As a match replaces the earlier entry, no name occurs twice in the result, ignoring case.
const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  std::lock_guard lock(Reg().Mutex);
  // FPropertyGeneration starts at 0, below any registry generation, so a list has been built by
  // the time back() is used here.
  if (FPropertyGeneration == Reg().Generation) return *FPropertyLists.back();
  std::vector<const TPropInfo*> all;
  // The parent brings its own list up to date first, in the same way, with the mutex locked again
  // by this thread.
  if (const TClassInfo* parent = Parent()) all = parent->Properties();
  for (const auto& own : OwnProperties) {
    bool replaced = false;
    for (auto& p : all) {
      if (SameText(p->Name, own->Name)) {  // republished: keeps the ancestor's place
        p = own.get();
        replaced = true;
        break;
      }
    }
    if (!replaced) all.push_back(own.get());
  }
  // Only this class's own entries are numbered, because Index means the place in the declarer's
  // list and an ancestor's entry may sit in many lists. In the example above, Tag gets 1 and Width
  // 2.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->Declarer == this) const_cast<TPropInfo*>(all[i])->Index = static_cast<int>(i);
  // Adds a list instead of changing the last one, so references returned earlier stay usable after
  // a rebuild, for as long as the class exists.
  FPropertyLists.push_back(std::make_unique<std::vector<const TPropInfo*>>(std::move(all)));
  FPropertyGeneration = Reg().Generation;
  return *FPropertyLists.back();
}

const TPropInfo* TClassInfo::FindProperty(const String& name) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const String& name) const {
  // The class itself is searched before its ancestors, so a method published again under the same
  // name hides the inherited one.
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent())
    for (const auto& m : c->OwnMethods)
      if (SameText(m->Name, name)) return m.get();
  return nullptr;
}

// The reverse of FindMethod followed by Bind: it compares the closure with each published method
// bound to instance. A closure bound to another object therefore has no name here.
String TClassInfo::MethodName(TObject* instance, const std::any& closure) const {
  if (!closure.has_value()) return {};
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent())
    for (const auto& m : c->OwnMethods)
      if (m->Matches(instance, closure)) return m->Name;
  return {};
}

const TFieldInfo* TClassInfo::FindField(const String& name) const {
  if (name.empty()) return nullptr;
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent())
    for (const auto& f : c->OwnFields)
      if (SameText(f->Name, name)) return f.get();
  return nullptr;
}

// --- Registry -----------------------------------------------------------------------------------

const TClassInfo* RegisterClassInfoObject(std::unique_ptr<TClassInfo> info) {
  Registry& r = Reg();
  std::lock_guard lock(r.Mutex);
  auto it = r.ByType.find(std::type_index(*info->Type));
  if (it != r.ByType.end()) return it->second;
  const TClassInfo* raw = info.get();
  r.ByType.emplace(std::type_index(*info->Type), raw);
  // The maps are filled before info is moved into Classes, since info is empty afterwards. An
  // existing name keeps its first class.
  r.ByName.emplace(Key(info->ClassName), raw);
  r.Classes.push_back(std::move(info));
  // The new class may be a nearer ancestor for types that were resolved before, and that includes
  // types for which nothing had been found.
  r.Nearest.clear();
  r.ByAddress.clear();
  ++r.Generation;
  return raw;
}

const TClassInfo* GetClassInfo(const String& name) {
  std::lock_guard lock(Reg().Mutex);
  auto it = Reg().ByName.find(Key(name));
  return it == Reg().ByName.end() ? nullptr : it->second;
}

namespace {

// The class ByType or Nearest holds for type (remembered by its address), or false when
// neither has it yet. Called with the registry locked.
bool KnownClassOf(Registry& r, const std::type_info& type, const TClassInfo*& found) {
  // Answers from the cheapest table first. Null can be a remembered answer, meaning no registered
  // ancestor, so the result is told by the return value and not by found.
  if (auto it = r.ByAddress.find(&type); it != r.ByAddress.end()) {
    found = it->second;
    return true;
  }
  std::type_index key(type);
  if (auto it = r.ByType.find(key); it != r.ByType.end())
    found = it->second;
  else if (auto near = r.Nearest.find(key); near != r.Nearest.end())
    found = near->second;
  else
    return false;
  r.ByAddress.emplace(&type, found);
  return true;
}

}  // namespace

// An exact or remembered match comes first. Otherwise each registered class is asked whether it
// catches the type's null pointer, which costs an exception per class, so the outcome is stored
// even when it is null.
const TClassInfo* ClassInfoOfType(const std::type_info& type, void (*throwNull)()) {
  Registry& r = Reg();
  std::lock_guard lock(r.Mutex);
  const TClassInfo* found = nullptr;
  if (KnownClassOf(r, type, found)) return found;
  // Without throwNull the ancestors cannot be tested. Nothing is stored, so a later call that
  // passes one can still search.
  if (throwNull == nullptr) return nullptr;
  std::vector<const TClassInfo*> matches;
  for (const auto& c : r.Classes)
    if (c->CatchesNull && c->CatchesNull(throwNull)) matches.push_back(c.get());
  found = MostDerived(matches);
  r.Nearest.emplace(std::type_index(type), found);
  r.ByAddress.emplace(&type, found);
  return found;
}

const TClassInfo* ClassInfoOfObject(const TObject* object) {
  if (object == nullptr) return nullptr;
  Registry& r = Reg();
  std::lock_guard lock(r.Mutex);
  // The dynamic type is the key, not the type of the pointer. The tables are shared with
  // ClassInfoOfType, so an answer found by either function serves both.
  const std::type_info& type = typeid(*object);
  const TClassInfo* found = nullptr;
  if (KnownClassOf(r, type, found)) return found;
  std::vector<const TClassInfo*> matches;
  for (const auto& c : r.Classes)
    if (c->IsInstance && c->IsInstance(object)) matches.push_back(c.get());
  found = MostDerived(matches);
  r.Nearest.emplace(std::type_index(type), found);
  r.ByAddress.emplace(&type, found);
  return found;
}

// Returns a copy, so the caller can go through it without the lock while other classes register.
std::vector<const TClassInfo*> RegisteredClasses() {
  std::lock_guard lock(Reg().Mutex);
  std::vector<const TClassInfo*> all;
  for (const auto& c : Reg().Classes) all.push_back(c.get());
  return all;
}

// --- Unloading modules --------------------------------------------------------------------------

namespace {

template <class F>
bool InModuleFn(const TModulePredicate& InModule, F* fn) {
  return fn != nullptr && InModule(reinterpret_cast<const void*>(fn));
}

}  // namespace

// One address inside the module is enough, since any of these pointers would dangle once it is
// unloaded. Factory may be null, which InModuleFn counts as outside.
bool ClassBelongsToModule(const TClassInfo* Class, const TModulePredicate& InModule) {
  if (Class == nullptr) return false;
  return InModule(Class->Type) || InModuleFn(InModule, Class->Factory) ||
         InModuleFn(InModule, Class->IsInstance) || InModuleFn(InModule, Class->ThrowNull) ||
         InModuleFn(InModule, Class->CatchesNull);
}

bool TypeBelongsToModule(const TTypeInfo* Type, const TModulePredicate& InModule) {
  if (Type == nullptr) return false;
  // Only class types have a ClassId and only method types a MethodId, so each is tested for null
  // before it is passed on.
  return (Type->ClassId && InModule(Type->ClassId)) ||
         (Type->MethodId && InModule(Type->MethodId)) || InModuleFn(InModule, Type->IsInstance) ||
         InModuleFn(InModule, Type->ThrowNull) || InModuleFn(InModule, Type->IntToIdent) ||
         InModuleFn(InModule, Type->IdentToInt);
}

// First splits the classes and rebuilds their maps, then drops the types, and destroys the removed
// classes last, when no table refers to them any more.
int UnregisterModuleClasses(const TModulePredicate& InModule) {
  Registry& r = Reg();
  std::lock_guard lock(r.Mutex);
  // Set kinds hold their element type; a set of a removed type goes with it.
  std::vector<std::unique_ptr<TClassInfo>> removed;
  std::vector<std::unique_ptr<TClassInfo>> kept;
  for (auto& c : r.Classes)
    (ClassBelongsToModule(c.get(), InModule) ? removed : kept).push_back(std::move(c));
  r.Classes = std::move(kept);
  // The maps are keyed by type_info objects of the module: rebuild rather than look up.
  r.ByType.clear();
  r.ByName.clear();
  for (const auto& c : r.Classes) {
    r.ByType.emplace(std::type_index(*c->Type), c.get());
    // The kept classes are still in registration order, so the first of a name wins again. A class
    // that was hidden behind a removed one of the same name can now be found.
    r.ByName.emplace(Key(c->ClassName), c.get());
  }
  r.Nearest.clear();
  r.ByAddress.clear();

  // Collected before anything is erased, because the map scans below compare pointers to objects
  // that must still exist. Integers and Floats need no scan: their types hold no identity or
  // functions.
  std::vector<const TTypeInfo*> goneTypes;
  for (const auto& t : r.Types)
    if (TypeBelongsToModule(t.get(), InModule)) goneTypes.push_back(t.get());
  auto gone = [&](const TTypeInfo* t) {
    return std::find(goneTypes.begin(), goneTypes.end(), t) != goneTypes.end();
  };
  for (auto it = r.ClassTypes.begin(); it != r.ClassTypes.end();)
    it = gone(it->second) ? r.ClassTypes.erase(it) : std::next(it);
  for (auto it = r.MethodTypes.begin(); it != r.MethodTypes.end();)
    it = gone(it->second) ? r.MethodTypes.erase(it) : std::next(it);
  for (auto it = r.TypesByName.begin(); it != r.TypesByName.end();)
    it = gone(it->second) ? r.TypesByName.erase(it) : std::next(it);
  for (auto it = r.Sets.begin(); it != r.Sets.end();)
    it = gone(it->second) || gone(it->first.first) ? r.Sets.erase(it) : std::next(it);
  // Comes after the map scans, as it destroys the objects the map entries pointed to.
  std::erase_if(r.Types, [&](const std::unique_ptr<TTypeInfo>& t) { return gone(t.get()); });
  // Makes remaining classes drop a remembered parent or property list that may point into the
  // removed ones.
  ++r.Generation;
  // Taken before removed is emptied.
  const int count = static_cast<int>(removed.size());
  removed.clear();  // runs the module's destructors of the property accessors
  return count;
}

// --- Generic access -----------------------------------------------------------------------------

namespace {

// A null instance ends in the same "Unknown property" error, as GetPropInfo answers null for it.
const TPropInfo* RequireProp(const TObject* instance, const String& name) {
  const TPropInfo* p = GetPropInfo(instance, name);
  if (p == nullptr) throw EPropertyError("Unknown property: " + name);
  return p;
}

// A property without a type counts as tkUnknown, which fails the kind check of each typed
// accessor.
TTypeKind KindOf(const TPropInfo* prop) {
  return prop->PropType ? prop->PropType->Kind : tkUnknown;
}

[[noreturn]] void InvalidType() {
  throw EPropertyError("Invalid property type");
}
[[noreturn]] void ReadOnly() {
  throw EPropertyError("Property is read-only");
}

// These kinds share GetOrd and SetOrd; a set travels as its bits in an Int64.
bool IsOrdinalKind(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

}  // namespace

const TPropInfo* GetPropInfo(const TObject* instance, const String& name) {
  return instance ? GetPropInfo(instance->ClassType(), name) : nullptr;
}

const TPropInfo* GetPropInfo(const TClassInfo* cls, const String& name) {
  return cls ? cls->FindProperty(name) : nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TObject* instance) {
  return instance ? GetPropList(instance->ClassType()) : std::vector<const TPropInfo*>{};
}

// Copies the list, so unlike the reference from Properties it does not depend on the class staying
// registered, though the entries it points to do.
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls) {
  return cls ? cls->Properties() : std::vector<const TPropInfo*>{};
}

bool IsPublishedProp(const TObject* instance, const String& name) {
  return GetPropInfo(instance, name) != nullptr;
}

bool PropIsType(const TObject* instance, const String& name, TTypeKind kind) {
  const TPropInfo* p = GetPropInfo(instance, name);
  return p != nullptr && KindOf(p) == kind;
}

Int64 GetOrdProp(TObject* instance, const TPropInfo* prop) {
  if (!IsOrdinalKind(KindOf(prop)) || !prop->GetOrd) InvalidType();
  return prop->GetOrd(instance);
}
Int64 GetOrdProp(TObject* instance, const String& name) {
  return GetOrdProp(instance, RequireProp(instance, name));
}
void SetOrdProp(TObject* instance, const TPropInfo* prop, Int64 value) {
  // The kind is tested before the setter, so a property of the wrong kind reports "Invalid
  // property type" even when it is read-only too.
  if (!IsOrdinalKind(KindOf(prop))) InvalidType();
  if (!prop->SetOrd) ReadOnly();
  prop->SetOrd(instance, value);
}
void SetOrdProp(TObject* instance, const String& name, Int64 value) {
  SetOrdProp(instance, RequireProp(instance, name), value);
}

String GetEnumProp(TObject* instance, const String& name) {
  const TPropInfo* p = RequireProp(instance, name);
  if (KindOf(p) != tkEnumeration) InvalidType();
  return p->PropType->EnumName(GetOrdProp(instance, p));
}
void SetEnumProp(TObject* instance, const String& name, const String& value) {
  const TPropInfo* p = RequireProp(instance, name);
  if (KindOf(p) != tkEnumeration) InvalidType();
  // The name is resolved before the setter runs, so an unknown name leaves the property as it was.
  int v = p->PropType->EnumValue(value);
  if (v < 0) throw EPropertyError("Invalid property element: " + value);
  SetOrdProp(instance, p, v);
}
String GetSetProp(TObject* instance, const String& name, bool brackets) {
  const TPropInfo* p = RequireProp(instance, name);
  if (KindOf(p) != tkSet) InvalidType();
  return p->PropType->SetToString(GetOrdProp(instance, p), brackets);
}
void SetSetProp(TObject* instance, const String& name, const String& value) {
  const TPropInfo* p = RequireProp(instance, name);
  if (KindOf(p) != tkSet) InvalidType();
  // StringToSet parses the whole text before anything is written, so one bad element leaves the
  // old set in place.
  SetOrdProp(instance, p, p->PropType->StringToSet(value));
}

String GetStrProp(TObject* instance, const TPropInfo* prop) {
  if (KindOf(prop) != tkString || !prop->GetStr) InvalidType();
  return prop->GetStr(instance);
}
String GetStrProp(TObject* instance, const String& name) {
  return GetStrProp(instance, RequireProp(instance, name));
}
void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value) {
  if (KindOf(prop) != tkString) InvalidType();
  if (!prop->SetStr) ReadOnly();
  prop->SetStr(instance, value);
}
void SetStrProp(TObject* instance, const String& name, const String& value) {
  SetStrProp(instance, RequireProp(instance, name), value);
}

double GetFloatProp(TObject* instance, const TPropInfo* prop) {
  if (KindOf(prop) != tkFloat || !prop->GetFloat) InvalidType();
  return prop->GetFloat(instance);
}
double GetFloatProp(TObject* instance, const String& name) {
  return GetFloatProp(instance, RequireProp(instance, name));
}
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value) {
  if (KindOf(prop) != tkFloat) InvalidType();
  if (!prop->SetFloat) ReadOnly();
  // Values travel as double; the setter made by TClassBuilder narrows them to the property's own
  // type, such as float.
  prop->SetFloat(instance, value);
}
void SetFloatProp(TObject* instance, const String& name, double value) {
  SetFloatProp(instance, RequireProp(instance, name), value);
}

Int64 GetInt64Prop(TObject* instance, const String& name) {
  // Goes through the ordinal accessor, so it takes any ordinal kind and not just tkInt64.
  return GetOrdProp(instance, name);
}
void SetInt64Prop(TObject* instance, const String& name, Int64 value) {
  SetOrdProp(instance, name, value);
}

TObject* GetObjectProp(TObject* instance, const TPropInfo* prop) {
  if (KindOf(prop) != tkClass || !prop->GetObj) InvalidType();
  return prop->GetObj(instance);
}
TObject* GetObjectProp(TObject* instance, const String& name) {
  return GetObjectProp(instance, RequireProp(instance, name));
}
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value) {
  if (KindOf(prop) != tkClass) InvalidType();
  if (!prop->SetObj) ReadOnly();
  // The check of value's class is in the stored setter: null passes and clears the reference,
  // while an object of another class raises an error.
  prop->SetObj(instance, value);
}
void SetObjectProp(TObject* instance, const String& name, TObject* value) {
  SetObjectProp(instance, RequireProp(instance, name), value);
}

std::any GetMethodProp(TObject* instance, const TPropInfo* prop) {
  if (KindOf(prop) != tkMethod || !prop->GetMethod) InvalidType();
  return prop->GetMethod(instance);
}
std::any GetMethodProp(TObject* instance, const String& name) {
  return GetMethodProp(instance, RequireProp(instance, name));
}
void SetMethodProp(TObject* instance, const TPropInfo* prop, const std::any& closure) {
  if (KindOf(prop) != tkMethod) InvalidType();
  if (!prop->SetMethod) ReadOnly();
  // An empty closure unassigns the event. The signature is compared inside the stored setter,
  // which knows the Closure type.
  prop->SetMethod(instance, closure);
}
void SetMethodProp(TObject* instance, const String& name, const std::any& closure) {
  SetMethodProp(instance, RequireProp(instance, name), closure);
}

// Gives a name only when the handler is a published method bound to root itself; a handler on
// another object yields "".
String GetMethodPropName(TObject* instance, const TPropInfo* prop, TObject* root) {
  std::any closure = GetMethodProp(instance, prop);
  if (!closure.has_value() || root == nullptr) return {};
  const TClassInfo* cls = root->ClassType();
  return cls ? cls->MethodName(root, closure) : String();
}

std::any MethodAddress(TObject* root, const String& name) {
  if (root == nullptr) return {};
  const TClassInfo* cls = root->ClassType();
  const TMethodInfo* m = cls ? cls->FindMethod(name) : nullptr;
  return m ? m->Bind(root) : std::any();
}

void SetMethodPropByName(TObject* instance, const TPropInfo* prop, TObject* root,
                         const String& methodName) {
  if (methodName.empty()) {
    SetMethodProp(instance, prop, std::any());
    return;
  }
  // The method is looked up before the event is touched, so a wrong name keeps the old handler. A
  // null root also ends in the "not found" error.
  std::any closure = MethodAddress(root, methodName);
  if (!closure.has_value()) throw EPropertyError("Method " + methodName + " not found");
  SetMethodProp(instance, prop, closure);
}

// Calls the getters directly without the checks of the typed accessors, so the property must have
// the getter of its kind.
bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop) {
  switch (KindOf(prop)) {
    case tkString:
      return prop->GetStr(instance).empty();
    case tkFloat:
      return prop->GetFloat(instance) == 0;
    case tkMethod:
      return !prop->GetMethod(instance).has_value();
    case tkClass:
      // A sub-object is written through its own properties; only references can be "nil".
      return prop->PropType->IsComponent && prop->GetObj(instance) == nullptr;
    case tkUnknown:
      return true;
    default:
      // With Default(10), a value of 10 gives true and 11 gives false; with no declared default
      // the answer is false whatever the value.
      return prop->HasDefault && prop->GetOrd(instance) == prop->Default;
  }
}

bool IsStoredProp(TObject* instance, const TPropInfo* prop) {
  // Independent of IsDefaultPropValue: a property can be marked as stored while it holds its
  // default.
  return prop->IsStored(instance);
}

}  // namespace vcl
