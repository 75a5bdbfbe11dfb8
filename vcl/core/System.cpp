/*
 * Answers run-time class questions from the class registry, with C++ type information as fallback.
 * ClassName asks ClassType first and demangles the typeid name only when the exact class is
 * unregistered; InheritsFrom by name tries ClassName, then scans the registry.
 */
#include "vcl/core/System.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "vcl/core/SysUtils.h"
#include "vcl/core/TypInfo.h"

namespace vcl {

TObject::~TObject() = default;

// TObject is the root of the registry: every chain of parents ends here.
VCL_PUBLISHED(TObject, void) {}

const TClassInfo* TObject::ClassType() const {
  return ClassInfoOfObject(this);
}

String TObject::ClassName() const {
  const TClassInfo* info = ClassType();
  // The entry may belong to a registered ancestor, so its name counts only if the exact type
  // matches.
  if (info != nullptr && *info->Type == typeid(*this)) return info->ClassName;
  String storage;
  return detail::PlainTypeName(typeid(*this), storage);
}

bool TObject::InheritsFrom(const String& className) const {
  if (SameText(ClassName(), className)) return true;
  for (const TClassInfo* info : RegisteredClasses())
    if (SameText(info->ClassName, className) && info->IsInstance(this)) return true;
  return false;
}

bool TObject::InheritsFrom(const TClassInfo* cls) const {
  return cls != nullptr && cls->IsInstance != nullptr && cls->IsInstance(this);
}

namespace detail {

// "ombrix::(anonymous namespace)::TFoo" -> "TFoo".
String ShortClassName(const char* name) {
  String full = name;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    char c = full[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    // Separators inside brackets are skipped: "ns::TList<ns::TItem>" sets start to 4 and yields
    // "TList<ns::TItem>".
    if (depth == 0 && c == ':' && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

// The result points into storage, so it is valid only while the caller keeps that string alive and
// unchanged.
const char* PlainTypeName(const std::type_info& id, String& storage) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(id.name(), nullptr, nullptr, &status);
  storage = ShortClassName(status == 0 && demangled != nullptr ? demangled : id.name());
  std::free(demangled);
  return storage.c_str();
}

}  // namespace detail
}  // namespace vcl
