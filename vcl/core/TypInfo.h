// Run-time type information: the registry of classes and, per class, its published
// properties (in declaration order) and published methods. Form-file streaming and the
// designer's property inspector work on these tables only.
//
// Registering a class. In the class body (any access section):
//
//   class TFoo : public vcl::TComponent {
//     VCL_DECLARE_CLASS(TFoo);
//     ...
//   };
//
// and in its .cpp, inside the class's namespace:
//
//   VCL_PUBLISHED(TFoo, vcl::TComponent) {
//     p.Property("Width", &TFoo::GetWidth, &TFoo::SetWidth).Default(10);
//     p.Property("Just", &TFoo::GetJust, &TFoo::SetJust).Default(cjLeft);
//     p.Property("Caption", &TFoo::GetCaption, &TFoo::SetCaption);   // strings: no default
//     p.Property("Font", &TFoo::GetFont, &TFoo::SetFont);            // TPersistent sub-object
//     p.Property("DataSet", &TFoo::GetDataSet, &TFoo::SetDataSet);   // component reference
//     p.Property("Flag", &TFoo::GetFlag, &TFoo::SetFlag).Stored(&TFoo::IsFlagStored);
//     p.Event("OnChange", &TFoo::FOnChange);                          // a Closure field
//     p.Method("Button1Click", &TFoo::Button1Click);                 // for event properties
//     p.ComponentField("Button1", &TFoo::Button1);                   // set by name
//   }
//
// Getters and setters may be member functions of any base class (TEdit publishing
// TCustomEdit's Text), data members (fields), or callables taking (T&) / (T&, value).
// The second argument of VCL_PUBLISHED is the nearest registered ancestor (normally the
// direct base); the class inherits its table and appends its own. Components (classes with
// a public constructor T(TComponent* owner)) get a factory, so that the form reader can
// create them by class name.
//
// Registration runs when the object file holding VCL_PUBLISHED is linked and initialised,
// and again on demand: vcl::ClassInfoOf<TFoo>() registers TFoo (through the function that
// VCL_DECLARE_CLASS declares), so any code naming the class links its registration. A unit
// also offers an explicit function (RegisterClassesUnit(), ...) that tools call.
//
// Enumerations need their member names, declared beside the enumeration (same namespace):
//
//   enum TColumnJust : uint8_t { cjLeft, cjRight, cjCenter };
//   VCL_ENUM_INFO(TColumnJust, "cjLeft", "cjRight", "cjCenter");
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vcl/core/DownCast.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/System.h"

namespace vcl {

class TPersistent;
class TComponent;
struct TClassInfo;

enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,  // Boolean included (False, True)
  tkFloat,
  tkString,
  tkSet,
  tkClass,   // a TPersistent sub-object, or a component reference (IsComponent)
  tkMethod,  // an event: a vcl::Closure
  tkInt64,
};

// Type information of a property's type.
struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;   // "Integer", "Boolean", "TColumnJust", "TFont" ...
  int Size = 0;  // bytes of the value: ordinals, sets, floats
  bool Signed = false;
  Int64 MinValue = 0;  // ordinal range (enumerations: 0 .. count-1)
  Int64 MaxValue = 0;

  // tkEnumeration: member names in ordinal order.
  std::vector<String> EnumNames;
  // tkSet: the element type (an enumeration).
  const TTypeInfo* CompType = nullptr;
  // tkInteger: optional identifier spelling of values, as colours have (clBtnFace).
  bool (*IntToIdent)(Int64 value, String& ident) = nullptr;
  bool (*IdentToInt)(const String& ident, Int64& value) = nullptr;

  // tkClass: the C++ class, an instance test, and whether it is a component class.
  const std::type_info* ClassId = nullptr;
  bool (*IsInstance)(const TObject* object) = nullptr;
  void (*ThrowNull)() = nullptr;  // throws a null pointer of the class (ancestor tests)
  bool IsComponent = false;
  // tkMethod: typeid of the vcl::Closure type.
  const std::type_info* MethodId = nullptr;

  // The registered class of a tkClass type (or its nearest registered ancestor), or null.
  const TClassInfo* ClassData() const;
  // Enumerations: the member name of an ordinal ("" when out of range), the ordinal of a
  // name compared without case (-1 when none).
  String EnumName(Int64 value) const;
  int EnumValue(const String& name) const;
  // Sets: "[a,b]" (without the brackets when asked) from the bits, and back. StringToSet
  // raises EPropertyError "Invalid property element: %s" for an unknown member.
  String SetToString(Int64 bits, bool brackets = true) const;
  Int64 StringToSet(const String& text) const;
};

// Built-in and constructed type information. The returned objects live for the program.
const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* CharTypeInfo();
const TTypeInfo* StringTypeInfo();
const TTypeInfo* IntegerTypeInfo(int size, bool isSigned);  // "Integer", "Word", "Byte" ...
const TTypeInfo* FloatTypeInfo(int size);                   // "Double", "Single"
// An integer type of its own name (e.g. "TColor"), optionally with identifier spellings.
const TTypeInfo* MakeIntegerTypeInfo(const char* name, int size, bool isSigned,
                                     bool (*intToIdent)(Int64, String&) = nullptr,
                                     bool (*identToInt)(const String&, Int64&) = nullptr);
const TTypeInfo* MakeEnumTypeInfo(const char* name, int size,
                                  std::initializer_list<const char*> names);
const TTypeInfo* MakeSetTypeInfo(const TTypeInfo* compType, int size);
const TTypeInfo* MakeClassTypeInfo(const std::type_info& id, bool (*isInstance)(const TObject*),
                                   void (*throwNull)(), bool isComponent);
const TTypeInfo* MakeMethodTypeInfo(const std::type_info& id);
// A named type registered by MakeEnumTypeInfo / MakeIntegerTypeInfo, or null.
const TTypeInfo* FindTypeInfo(const String& name);

// A published property.
struct TPropInfo {
  String Name;
  const TTypeInfo* PropType = nullptr;
  const TClassInfo* Declarer = nullptr;  // the class whose table lists the property
  int Index = 0;                         // position in the full property list of Declarer
  bool HasDefault = false;               // ordinals and sets: Default is the declared default
  Int64 Default = 0;
  bool StoredConst = true;                       // stored false / true ...
  std::function<bool(TObject*)> StoredFunction;  // ... or a predicate

  // The accessors of the property's kind; a read-only property has no setter. The object
  // passed is an instance of Declarer (or a descendant).
  std::function<Int64(TObject*)> GetOrd;  // ordinals, enumerations, chars, sets (bits)
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<TObject*(TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;
  std::function<std::any(TObject*)> GetMethod;  // the Closure, in a std::any
  std::function<void(TObject*, const std::any&)> SetMethod;

  bool IsWritable() const noexcept;
  bool IsStored(TObject* instance) const;
};

// A published method: the handlers that event properties in form files name.
struct TMethodInfo {
  String Name;
  const std::type_info* ClosureType = nullptr;  // typeid of the Closure it binds to
  // A closure of the method bound to instance (in a std::any).
  std::function<std::any(TObject* instance)> Bind;
  // True when closure (a std::any holding a Closure) is this method bound to instance.
  std::function<bool(TObject* instance, const std::any& closure)> Matches;
};

// A published component field of a root class (a form's `TButton* Button1`): set to the
// component of that name when the root gets (or loses) one, as the form reader creates it.
struct TFieldInfo {
  String Name;
  // Sets the field to value (null clears); a value of another class clears it.
  std::function<void(TObject* instance, TComponent* value)> Set;
  std::function<TComponent*(TObject* instance)> Get;
};

// The registered information of a class.
struct TClassInfo {
  String ClassName;
  const std::type_info* Type = nullptr;
  const std::type_info* ParentType = nullptr;  // null for TObject
  bool IsComponent = false;
  TComponent* (*Factory)(TComponent* owner) = nullptr;  // null when not creatable
  bool (*IsInstance)(const TObject* object) = nullptr;
  void (*ThrowNull)() = nullptr;
  bool (*CatchesNull)(void (*throwNull)()) = nullptr;  // true when the thrown class is this or
                                                       // derives from it
  std::vector<std::unique_ptr<TPropInfo>> OwnProperties;
  std::vector<std::unique_ptr<TMethodInfo>> OwnMethods;
  std::vector<std::unique_ptr<TFieldInfo>> OwnFields;

  TClassInfo() = default;
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  // The registered parent (nearest registered ancestor), null for TObject.
  const TClassInfo* Parent() const;
  // True for this class and its descendants.
  bool InheritsFrom(const TClassInfo* other) const;
  bool InheritsFrom(const String& className) const;  // without case
  // A new instance through the factory; raises EInvalidOperation when the class has none.
  TComponent* Create(TComponent* owner) const;
  // Published properties: the ancestors' first, then this class's, in declaration order.
  const std::vector<const TPropInfo*>& Properties() const;
  const TPropInfo* FindProperty(const String& name) const;  // without case; null when none
  // Published methods of this class and its ancestors; FindMethod looks without case.
  const TMethodInfo* FindMethod(const String& name) const;
  // Name of the published method that closure binds on instance, "" when none.
  String MethodName(TObject* instance, const std::any& closure) const;
  // Published component field of this class or an ancestor (without case), or null.
  const TFieldInfo* FindField(const String& name) const;

 private:
  // Built on demand; rebuilt when classes were registered since (a parent may have been
  // missing). Old lists stay alive for callers still holding them.
  mutable std::vector<std::unique_ptr<std::vector<const TPropInfo*>>> FPropertyLists;
  mutable uint64_t FPropertyGeneration = 0;
  // Parent() as found at registry generation FParentGeneration (0: not yet looked up). Read
  // without the registry's lock: the generation is stored after the parent, so whoever sees
  // the current generation sees its parent too.
  mutable std::atomic<const TClassInfo*> FParent{nullptr};
  mutable std::atomic<uint64_t> FParentGeneration{0};
};

using TClass = const TClassInfo*;

// --- The class registry -------------------------------------------------------------------------

// Adds a class (done by VCL_PUBLISHED); the registry keeps it for the program's life.
// A second registration of the same C++ class returns the first. Two classes of the same
// name are both kept; lookups by name find the first.
const TClassInfo* RegisterClassInfoObject(std::unique_ptr<TClassInfo> info);
// Registered class by name (without case), or null.
const TClassInfo* GetClassInfo(const String& name);
// The class of that C++ type, or of its nearest registered ancestor (throwNull throws a null
// pointer of the type, used to find the ancestor), or null.
const TClassInfo* ClassInfoOfType(const std::type_info& type, void (*throwNull)() = nullptr);
// The class of an object's dynamic type, or of its nearest registered ancestor.
const TClassInfo* ClassInfoOfObject(const TObject* object);
// Every registered class, in registration order.
std::vector<const TClassInfo*> RegisteredClasses();

// Unloading a module (a package): InModule tells whether an address lies in the module.
// A class belongs to it when its C++ type or its code (factory, instance test) does; a
// type when its C++ identity or its functions do.
using TModulePredicate = std::function<bool(const void* Address)>;
bool ClassBelongsToModule(const TClassInfo* Class, const TModulePredicate& InModule);
bool TypeBelongsToModule(const TTypeInfo* Type, const TModulePredicate& InModule);
// Removes every class and type that belongs to the module, while its code is still
// loaded (their tables hold the module's functions). Returns the number of classes
// removed. Objects of those classes must be gone before.
int UnregisterModuleClasses(const TModulePredicate& InModule);

// --- Generic property access (what streaming and the property inspector use) --------------------

// Property of the object's class by name (without case), or null.
const TPropInfo* GetPropInfo(const TObject* instance, const String& name);
const TPropInfo* GetPropInfo(const TClassInfo* cls, const String& name);
// The published properties of the object's class, in declaration order.
std::vector<const TPropInfo*> GetPropList(const TObject* instance);
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls);
bool IsPublishedProp(const TObject* instance, const String& name);
bool PropIsType(const TObject* instance, const String& name, TTypeKind kind);

// Accessors by property; by name raise EPropertyError "Unknown property: %s" when the class
// has no such property, and every accessor raises EPropertyError when the property's kind
// does not fit ("Invalid property type") or it cannot be written ("Property is read-only").
Int64 GetOrdProp(TObject* instance, const TPropInfo* prop);
Int64 GetOrdProp(TObject* instance, const String& name);
void SetOrdProp(TObject* instance, const TPropInfo* prop, Int64 value);
void SetOrdProp(TObject* instance, const String& name, Int64 value);
String GetEnumProp(TObject* instance, const String& name);  // member name
void SetEnumProp(TObject* instance, const String& name, const String& value);
String GetSetProp(TObject* instance, const String& name, bool brackets = false);
void SetSetProp(TObject* instance, const String& name, const String& value);
String GetStrProp(TObject* instance, const TPropInfo* prop);
String GetStrProp(TObject* instance, const String& name);
void SetStrProp(TObject* instance, const TPropInfo* prop, const String& value);
void SetStrProp(TObject* instance, const String& name, const String& value);
double GetFloatProp(TObject* instance, const TPropInfo* prop);
double GetFloatProp(TObject* instance, const String& name);
void SetFloatProp(TObject* instance, const TPropInfo* prop, double value);
void SetFloatProp(TObject* instance, const String& name, double value);
Int64 GetInt64Prop(TObject* instance, const String& name);
void SetInt64Prop(TObject* instance, const String& name, Int64 value);
TObject* GetObjectProp(TObject* instance, const TPropInfo* prop);
TObject* GetObjectProp(TObject* instance, const String& name);
// Raises EPropertyError "Invalid property value" when value is not of the property's class.
void SetObjectProp(TObject* instance, const TPropInfo* prop, TObject* value);
void SetObjectProp(TObject* instance, const String& name, TObject* value);
// Events: the Closure in a std::any (empty any for an unassigned event). SetMethodProp raises
// EPropertyError "Incompatible method type" for a closure of another signature.
std::any GetMethodProp(TObject* instance, const TPropInfo* prop);
std::any GetMethodProp(TObject* instance, const String& name);
void SetMethodProp(TObject* instance, const TPropInfo* prop, const std::any& closure);
void SetMethodProp(TObject* instance, const String& name, const std::any& closure);
// Events by handler name on a root: the name of root's published method bound to the event
// ("" when unassigned or bound to anything else), and binding one by name (empty name
// clears; raises EPropertyError "Method %s not found").
String GetMethodPropName(TObject* instance, const TPropInfo* prop, TObject* root);
void SetMethodPropByName(TObject* instance, const TPropInfo* prop, TObject* root,
                         const String& methodName);
// A closure of root's published method `name` (empty any when root has none).
std::any MethodAddress(TObject* root, const String& name);

// True when the property's current value is its default (ordinals with a declared default
// equal to it, empty strings, zero floats, null objects/references, unassigned events);
// nodefault ordinals never are.
bool IsDefaultPropValue(TObject* instance, const TPropInfo* prop);
bool IsStoredProp(TObject* instance, const TPropInfo* prop);

// --- Compile-time mapping of C++ types to type information --------------------------------------

namespace detail {

template <class V>
struct IsVclSet : std::false_type {};
template <class E, class S>
struct IsVclSet<Set<E, S>> : std::true_type {};

template <class V>
struct IsVclClosure : std::false_type {};
template <class Sig>
struct IsVclClosure<Closure<Sig>> : std::true_type {};

template <class E>
concept HasEnumInfo = requires {
  VclEnumTypeInfo(static_cast<E*>(nullptr));
};

template <class V>
concept ObjectPointer = std::is_pointer_v<V> && std::is_class_v<std::remove_pointer_t<V>> &&
    std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<V>>>;

template <class U>
bool IsInstanceOf(const TObject* o) {
  return DownCast<const U>(o) != nullptr;
}
template <class U>
void ThrowNullOf() {
  throw static_cast<U*>(nullptr);
}
template <class U>
bool CatchesNullOf(void (*throwNull)()) {
  try {
    throwNull();
  } catch (U*) {
    return true;
  } catch (...) {
  }
  return false;
}

template <class V>
inline constexpr bool IsOrdinal = std::is_integral_v<V> || std::is_enum_v<V> || IsVclSet<V>::value;

template <class V>
Int64 ToOrd(const V& v) {
  if constexpr (IsVclSet<V>::value)
    return static_cast<Int64>(v.Bits());
  else
    return static_cast<Int64>(v);
}
template <class V>
V FromOrd(Int64 v) {
  if constexpr (IsVclSet<V>::value)
    return V::FromBits(static_cast<typename V::StorageType>(v));
  else if constexpr (std::is_same_v<V, bool>)
    return v != 0;
  else
    return static_cast<V>(v);
}

// Member-function traits for published methods.
template <class M>
struct MethodTraits;
#define VCL_METHOD_TRAITS_(QUAL)                 \
  template <class C, class R, class... A>        \
  struct MethodTraits<R (C::*)(A...) QUAL> {     \
    using Class = C;                             \
    using ClosureType = ::vcl::Closure<R(A...)>; \
  };
VCL_METHOD_TRAITS_()
VCL_METHOD_TRAITS_(const)
VCL_METHOD_TRAITS_(noexcept)
VCL_METHOD_TRAITS_(const noexcept)
#undef VCL_METHOD_TRAITS_

const char* PlainTypeName(const std::type_info& id, String& storage);

}  // namespace detail

// The type information of a C++ property type.
template <class V>
const TTypeInfo* TypeInfo() {
  using T = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<T, bool>) {
    return BooleanTypeInfo();
  } else if constexpr (std::is_same_v<T, char>) {
    return CharTypeInfo();
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(detail::HasEnumInfo<T>,
                  "declare the enumeration's names with VCL_ENUM_INFO beside it");
    return VclEnumTypeInfo(static_cast<T*>(nullptr));
  } else if constexpr (std::is_integral_v<T>) {
    return IntegerTypeInfo(static_cast<int>(sizeof(T)), std::is_signed_v<T>);
  } else if constexpr (std::is_floating_point_v<T>) {
    return FloatTypeInfo(static_cast<int>(sizeof(T)));
  } else if constexpr (std::is_same_v<T, String>) {
    return StringTypeInfo();
  } else if constexpr (detail::IsVclSet<T>::value) {
    return MakeSetTypeInfo(TypeInfo<typename T::Element>(),
                           static_cast<int>(sizeof(typename T::StorageType)));
  } else if constexpr (detail::ObjectPointer<T>) {
    using U = std::remove_cv_t<std::remove_pointer_t<T>>;
    return MakeClassTypeInfo(typeid(U), &detail::IsInstanceOf<U>, &detail::ThrowNullOf<U>,
                             std::is_base_of_v<TComponent, U>);
  } else if constexpr (detail::IsVclClosure<T>::value) {
    return MakeMethodTypeInfo(typeid(T));
  } else {
    static_assert(sizeof(T) == 0, "type has no published-property mapping");
  }
}

// Fluent modifiers of one published property.
template <class T>
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo* prop) : FProp(prop) {}

  // The declared default of an ordinal, enumeration, Boolean or set property.
  template <class V>
  TPropBuilder& Default(const V& value) {
    FProp->HasDefault = true;
    FProp->Default = detail::ToOrd(value);
    return *this;
  }
  TPropBuilder& NoDefault() {
    FProp->HasDefault = false;
    return *this;
  }
  TPropBuilder& Stored(bool stored) {
    FProp->StoredConst = stored;
    FProp->StoredFunction = nullptr;
    return *this;
  }
  // A predicate: a member function of T (or a base) returning bool, or a callable (T&).
  template <class F>
  requires(!std::is_same_v<F, bool>) TPropBuilder& Stored(F predicate) {
    FProp->StoredFunction = [predicate](TObject* o) -> bool {
      return static_cast<bool>(std::invoke(predicate, Self(o)));
    };
    return *this;
  }
  // Replaces the type information (e.g. TColor's, which is an Integer in C++).
  TPropBuilder& Type(const TTypeInfo* type) {
    FProp->PropType = type;
    return *this;
  }

  // The object an accessor was called on, as a T. It comes from outside (a property of one
  // class applied to an object of another raises EInvalidCast), so it is checked.
  static T& Self(TObject* o) {
    T* t = DownCast<T>(o);
    if (!t) throw EInvalidCast("Invalid class typecast");
    return *t;
  }

 private:
  TPropInfo* FProp;
};

// Fills a class's tables; handed to the body of VCL_PUBLISHED as `p`.
template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  // A read-write property; setter may be nullptr (read-only). The value type is the
  // getter's result type.
  template <class G, class S>
  TPropBuilder<T> Property(const char* name, G getter, S setter) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, T&>>;
    auto prop = std::make_unique<TPropInfo>();
    prop->Name = name;
    prop->PropType = TypeInfo<V>();
    Bind<V>(*prop, getter, setter);
    return Add(std::move(prop));
  }
  template <class G>
  TPropBuilder<T> Property(const char* name, G getter) {
    return Property(name, getter, nullptr);
  }
  // A property read and written through a data member.
  template <class F>
  requires std::is_member_object_pointer_v<F> TPropBuilder<T> Field(const char* name, F field) {
    return Property(name, field, field);
  }
  // An event stored in a Closure field (or through getter and setter).
  template <class F>
  requires std::is_member_object_pointer_v<F> TPropBuilder<T> Event(const char* name, F field) {
    return Property(name, field, field);
  }
  template <class G, class S>
  TPropBuilder<T> Event(const char* name, G getter, S setter) {
    return Property(name, getter, setter);
  }

  // A published method, for event properties of form files.
  template <class M>
  requires std::is_member_function_pointer_v<M>
  void Method(const char* name, M method) {
    using C = typename detail::MethodTraits<M>::Class;
    using CL = typename detail::MethodTraits<M>::ClosureType;
    static_assert(std::is_base_of_v<C, T>, "method of another class");
    auto info = std::make_unique<TMethodInfo>();
    info->Name = name;
    info->ClosureType = &typeid(CL);
    info->Bind = [method](TObject* o) -> std::any {
      return CL(static_cast<C*>(&TPropBuilder<T>::Self(o)), method);
    };
    info->Matches = [method](TObject* o, const std::any& a) -> bool {
      const CL* c = std::any_cast<CL>(&a);
      T* t = DownCast<T>(o);
      if (!c || !t) return false;
      return *c == CL(static_cast<C*>(t), method) || *c == CL(t, method);
    };
    FInfo.OwnMethods.push_back(std::move(info));
  }

  // A component field that follows the owned component of that name (see TFieldInfo).
  template <class F>
  requires std::is_member_object_pointer_v<F>
  void ComponentField(const char* name, F field) {
    using V = std::remove_cvref_t<std::invoke_result_t<F, T&>>;
    static_assert(std::is_pointer_v<V>, "a component field is a pointer");
    using U = std::remove_pointer_t<V>;
    auto info = std::make_unique<TFieldInfo>();
    info->Name = name;
    info->Set = [field](TObject* o, TComponent* value) {
      T* t = DownCast<T>(o);
      if (t) std::invoke(field, *t) = DownCast<U>(value);
    };
    info->Get = [field](TObject* o) -> TComponent* {
      T* t = DownCast<T>(o);
      return t ? std::invoke(field, *t) : nullptr;
    };
    FInfo.OwnFields.push_back(std::move(info));
  }

  TClassInfo& Info() { return FInfo; }

 private:
  TPropBuilder<T> Add(std::unique_ptr<TPropInfo> prop) {
    prop->Declarer = &FInfo;
    TPropInfo* raw = prop.get();
    FInfo.OwnProperties.push_back(std::move(prop));
    return TPropBuilder<T>(raw);
  }

  template <class V, class S>
  static void Assign(T& self, S setter, V value) {
    if constexpr (std::is_member_object_pointer_v<S>)
      std::invoke(setter, self) = std::move(value);
    else
      std::invoke(setter, self, std::move(value));
  }

  template <class V, class G, class S>
  static void Bind(TPropInfo& prop, G getter, S setter) {
    constexpr bool writable = !std::is_same_v<S, std::nullptr_t>;
    auto self = &TPropBuilder<T>::Self;
    if constexpr (detail::IsOrdinal<V>) {
      prop.GetOrd = [getter, self](TObject* o) -> Int64 {
        return detail::ToOrd<V>(std::invoke(getter, self(o)));
      };
      if constexpr (writable)
        prop.SetOrd = [setter, self](TObject* o, Int64 v) {
          Assign<V>(self(o), setter, detail::FromOrd<V>(v));
        };
    } else if constexpr (std::is_same_v<V, String>) {
      prop.GetStr = [getter, self](TObject* o) -> String { return std::invoke(getter, self(o)); };
      if constexpr (writable)
        prop.SetStr = [setter, self](TObject* o, const String& v) {
          Assign<V>(self(o), setter, v);
        };
    } else if constexpr (std::is_floating_point_v<V>) {
      prop.GetFloat = [getter, self](TObject* o) -> double {
        return static_cast<double>(std::invoke(getter, self(o)));
      };
      if constexpr (writable)
        prop.SetFloat = [setter, self](TObject* o, double v) {
          Assign<V>(self(o), setter, static_cast<V>(v));
        };
    } else if constexpr (detail::ObjectPointer<V>) {
      using U = std::remove_pointer_t<V>;
      prop.GetObj = [getter, self](TObject* o) -> TObject* {
        return const_cast<std::remove_cv_t<U>*>(std::invoke(getter, self(o)));
      };
      if constexpr (writable)
        prop.SetObj = [setter, self](TObject* o, TObject* v) {
          U* typed = DownCast<U>(v);
          if (v && !typed) throw EPropertyError("Invalid property value");
          Assign<V>(self(o), setter, typed);
        };
    } else if constexpr (detail::IsVclClosure<V>::value) {
      prop.GetMethod = [getter, self](TObject* o) -> std::any {
        V c = std::invoke(getter, self(o));
        if (!c.Assigned()) return std::any();
        return c;
      };
      if constexpr (writable)
        prop.SetMethod = [setter, self](TObject* o, const std::any& a) {
          if (!a.has_value()) {
            Assign<V>(self(o), setter, V());
            return;
          }
          const V* c = std::any_cast<V>(&a);
          if (!c) throw EPropertyError("Incompatible method type");
          Assign<V>(self(o), setter, *c);
        };
    } else {
      static_assert(sizeof(V) == 0, "type has no published-property mapping");
    }
  }

  TClassInfo& FInfo;
};

namespace detail {
String ShortClassName(const char* qualifiedName);

template <class T, class Parent>
const TClassInfo* DoRegisterClass(const char* name, void (*publish)(TClassBuilder<T>&)) {
  auto info = std::make_unique<TClassInfo>();
  info->ClassName = ShortClassName(name);
  info->Type = &typeid(T);
  if constexpr (!std::is_void_v<Parent>) {
    static_assert(std::is_base_of_v<Parent, T>, "the parent must be a base class");
    info->ParentType = &typeid(Parent);
  }
  info->IsComponent = std::is_base_of_v<TComponent, T>;
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                std::is_constructible_v<T, TComponent*>) {
    info->Factory = [](TComponent* owner) -> TComponent* { return new T(owner); };
  }
  info->IsInstance = &IsInstanceOf<T>;
  info->ThrowNull = &ThrowNullOf<T>;
  info->CatchesNull = &CatchesNullOf<T>;
  if (publish) {
    TClassBuilder<T> builder(*info);
    publish(builder);
  }
  return RegisterClassInfoObject(std::move(info));
}

template <class T>
concept HasClassRegistration = requires {
  VclRegister(static_cast<T*>(nullptr));
};
}  // namespace detail

// Registers T once (later calls return the first registration).
template <class T, class Parent>
const TClassInfo* RegisterClassInfo(const char* name, void (*publish)(TClassBuilder<T>&)) {
  static const TClassInfo* const info = detail::DoRegisterClass<T, Parent>(name, publish);
  return info;
}

// The registered class of T (registering it first when T declares VCL_DECLARE_CLASS), or of
// its nearest registered ancestor.
template <class T>
const TClassInfo* ClassInfoOf() {
  if constexpr (detail::HasClassRegistration<T>) {
    const TClassInfo* info = VclRegister(static_cast<T*>(nullptr));
    if (info && *info->Type == typeid(T)) return info;
  }
  return ClassInfoOfType(typeid(T), &detail::ThrowNullOf<T>);
}

}  // namespace vcl

#define VCL_PP_CAT_(a, b) a##b
#define VCL_PP_CAT(a, b) VCL_PP_CAT_(a, b)

// In a class body: gives the registration code access to the class's private members and
// lets ClassInfoOf<T>() register the class on demand.
#define VCL_DECLARE_CLASS(T)                          \
  friend void VclPublish(::vcl::TClassBuilder<T>& p); \
  friend const ::vcl::TClassInfo* VclRegister(T*)

// In the class's .cpp, in the class's namespace, followed by the body that fills `p`.
#define VCL_PUBLISHED(T, Parent)                                                                   \
  void VclPublish(::vcl::TClassBuilder<T>& p);                                                     \
  const ::vcl::TClassInfo* VclRegister(T*) {                                                       \
    return ::vcl::RegisterClassInfo<T, Parent>(#T,                                                 \
                                               [](::vcl::TClassBuilder<T>& b) { VclPublish(b); }); \
  }                                                                                                \
  [[maybe_unused]] static const ::vcl::TClassInfo* const VCL_PP_CAT(vclClassInfo_, __LINE__) =     \
      VclRegister(static_cast<T*>(nullptr));                                                       \
  void VclPublish([[maybe_unused]] ::vcl::TClassBuilder<T>& p)

// Beside an enumeration (same namespace): its member names in ordinal order.
#define VCL_ENUM_INFO(E, ...)                                                    \
  [[maybe_unused]] inline const ::vcl::TTypeInfo* VclEnumTypeInfo(E*) {          \
    static const ::vcl::TTypeInfo* const info =                                  \
        ::vcl::MakeEnumTypeInfo(#E, static_cast<int>(sizeof(E)), {__VA_ARGS__}); \
    return info;                                                                 \
  }                                                                              \
  static_assert(true, "")
