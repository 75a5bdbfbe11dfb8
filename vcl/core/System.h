// Basic types of the platform layer: strings, integers, sets, method closures and the root
// class TObject.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vcl {

// Strings are 8-bit characters of the active code page (vcl/engine/CodePage.h: from the
// locale, Windows-1252 by default); the length counts characters.
using String = std::string;

using Integer = int32_t;
using Longint = int32_t;
using Smallint = int16_t;
using Word = uint16_t;
using Byte = uint8_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using Boolean = bool;

// A set of an enumeration: bit k stands for the member with ordinal k, kept in exactly
// sizeof(Storage) bytes, as the form files and the type information expect.
template <class E, class Storage = uint32_t>
class Set {
  static_assert(std::is_unsigned_v<Storage>, "set storage must be an unsigned integer");

 public:
  using Element = E;
  using StorageType = Storage;
  static constexpr int MaxMembers = static_cast<int>(sizeof(Storage) * 8);

  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> members) {
    for (E e : members) Include(e);
  }

  static constexpr Set FromBits(Storage bits) {
    Set s;
    s.bits_ = bits;
    return s;
  }
  constexpr Storage Bits() const { return bits_; }

  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr Set& Include(E e) {
    bits_ = static_cast<Storage>(bits_ | Bit(e));
    return *this;
  }
  constexpr Set& Exclude(E e) {
    bits_ = static_cast<Storage>(bits_ & ~Bit(e));
    return *this;
  }
  constexpr bool Empty() const { return bits_ == 0; }

  // Set arithmetic as the platform writes it: + union, - difference, * intersection.
  constexpr Set operator+(Set o) const { return FromBits(static_cast<Storage>(bits_ | o.bits_)); }
  constexpr Set operator-(Set o) const { return FromBits(static_cast<Storage>(bits_ & ~o.bits_)); }
  constexpr Set operator*(Set o) const { return FromBits(static_cast<Storage>(bits_ & o.bits_)); }
  constexpr Set operator+(E e) const { return Set(*this).Include(e); }
  constexpr Set operator-(E e) const { return Set(*this).Exclude(e); }
  constexpr Set& operator+=(Set o) { return *this = *this + o; }
  constexpr Set& operator-=(Set o) { return *this = *this - o; }
  constexpr Set& operator*=(Set o) { return *this = *this * o; }
  constexpr Set& operator<<(E e) { return Include(e); }
  constexpr Set& operator>>(E e) { return Exclude(e); }
  constexpr bool operator==(const Set&) const = default;
  // Subset test.
  constexpr bool operator<=(Set o) const { return (bits_ & ~o.bits_) == 0; }

 private:
  static constexpr Storage Bit(E e) {
    return static_cast<Storage>(Storage{1} << static_cast<unsigned>(e));
  }
  Storage bits_ = 0;
};

template <class Sig>
class Closure;

// A procedure bound to an object: the object and one of its member functions, as the
// platform's events are. Two closures are equal when they name the same object and the
// same member function. A lambda or other callable may be bound too; such a closure is
// equal only to its own copies.
template <class R, class... Args>
class Closure<R(Args...)> {
 public:
  Closure() = default;
  Closure(std::nullptr_t) {}

  template <class T, class M>
  requires std::is_member_function_pointer_v<M> Closure(T* object, M method) {
    if (object == nullptr || method == nullptr) return;
    static_assert(sizeof(M) <= sizeof(method_), "member function pointer too large");
    object_ = const_cast<void*>(static_cast<const void*>(object));
    std::memcpy(method_, &method, sizeof(M));
    thunk_ = &InvokeMember<T, M>;
  }

  // Binds any callable; the closure's object is `data` (may be null).
  template <class F>
  static Closure FromFunction(F&& f, void* data = nullptr) {
    Closure c;
    c.function_ = std::make_shared<std::function<R(Args...)>>(std::forward<F>(f));
    c.object_ = data;
    c.thunk_ = &InvokeFunction;
    return c;
  }

  bool Assigned() const { return thunk_ != nullptr; }
  explicit operator bool() const { return Assigned(); }

  // The bound object (the platform's TMethod.Data).
  void* Object() const { return object_; }

  R operator()(Args... args) const {
    if (!thunk_) throw std::bad_function_call();
    return thunk_(*this, std::forward<Args>(args)...);
  }

  bool operator==(const Closure& o) const {
    if (thunk_ != o.thunk_ || object_ != o.object_) return false;
    if (function_ || o.function_) return function_ == o.function_;
    return std::memcmp(method_, o.method_, sizeof(method_)) == 0;
  }
  bool operator==(std::nullptr_t) const { return !Assigned(); }

 private:
  using Thunk = R (*)(const Closure&, Args&&...);

  template <class T, class M>
  static R InvokeMember(const Closure& c, Args&&... args) {
    M method;
    std::memcpy(&method, c.method_, sizeof(M));
    return (static_cast<T*>(c.object_)->*method)(std::forward<Args>(args)...);
  }
  static R InvokeFunction(const Closure& c, Args&&... args) {
    return (*c.function_)(std::forward<Args>(args)...);
  }

  void* object_ = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  Thunk thunk_ = nullptr;
  std::shared_ptr<std::function<R(Args...)>> function_;
};

struct TClassInfo;  // the registered type information of a class (vcl/core/TypInfo.h)

// The root of every class of the layer.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  // The registered type information of this object's class, or of its nearest registered
  // ancestor when the class itself is not registered; null when none is.
  const TClassInfo* ClassType() const;
  // The class's name: the registered one, else the C++ class name without namespaces.
  String ClassName() const;
  // True when this object's class is the named class or descends from it (the name is
  // compared without regard to case). Looks at the C++ class hierarchy through the
  // registry, so registered ancestors are always found.
  bool InheritsFrom(const String& className) const;
  bool InheritsFrom(const TClassInfo* cls) const;
};

}  // namespace vcl
