// DownCast<T>(p): what dynamic_cast<T*>(p) gives, quicker where it succeeds through single
// inheritance, as it does for the layer's classes.
//
// The GNU library's dynamic_cast compares the names of the classes it passes on the way up
// from the object's class (a strcmp each), since two shared objects may each hold a
// type_info of the same class. Here the chain of single, non-virtual bases is first walked
// comparing type_info addresses only: the same address is the same class, so a match is
// the answer. Anything else (no match, a class of several or virtual bases, a type_info of
// another shared object) goes to dynamic_cast, so a failing cast and its error stay as they
// were; only a successful one is quicker.
#pragma once

#include <type_traits>
#include <typeinfo>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

namespace vcl {

template <class T, class From>
requires std::is_class_v<T> && std::is_polymorphic_v<From> && std::is_base_of_v<From, T>
T* DownCast(From* p) {
  if (p == nullptr) return nullptr;
#if defined(__GLIBCXX__)
  const std::type_info* const target = &typeid(T);
  const std::type_info* t = &typeid(*p);
  for (;;) {
    // Every class from the object's own up to T has one base, at offset 0, so p's From is
    // the one inside T and the static cast is exact.
    if (t == target) return static_cast<T*>(p);
    if (&typeid(*t) != &typeid(abi::__si_class_type_info)) break;
    t = static_cast<const abi::__si_class_type_info*>(t)->__base_type;
  }
#endif
  return dynamic_cast<T*>(p);
}

}  // namespace vcl
