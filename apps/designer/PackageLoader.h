// Loading and unloading package modules.
//
// A package module is code: it runs as soon as it is loaded. The loader therefore loads
// only the file the user names (a relative name is taken from the current directory, no
// search path is tried), and refuses a module that is not a design-time package or whose
// required packages are not present, undoing what its loading registered.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "vcl/design/DsgnIntf.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/core/SysUtils.h"

namespace designer {

using vcl::String;

class EPackageError : public vcl::Exception {
 public:
  using vcl::Exception::Exception;
};

// One loaded module.
class TPackage {
 public:
  ~TPackage();
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  const String& Path() const { return FPath; }
  String Name() const;
  String Description() const;
  uint32_t Flags() const;
  std::vector<String> Requires() const;
  std::vector<String> Units() const;
  // Whether an address (code or data) lies in the module.
  bool Contains(const void* Address) const;
  // A resource of the module by name, as bytes; empty when it has none.
  std::vector<unsigned char> Resource(const String& Name) const;

 private:
  friend class TPackageManager;
  TPackage() = default;

  String FPath;
  void* FHandle = nullptr;
  const vcl::TPackageInfoTable* FInfo = nullptr;
  void (*FInitialize)() = nullptr;
  void (*FFinalize)() = nullptr;
  const unsigned char* (*FFindResource)(const char*, size_t*) = nullptr;
  std::vector<std::pair<uintptr_t, uintptr_t>> FSegments;  // [begin, end)
  bool FInitialized = false;
};

class TPackageManager {
 public:
  TPackageManager() = default;
  ~TPackageManager();  // unloads every package
  TPackageManager(const TPackageManager&) = delete;
  TPackageManager& operator=(const TPackageManager&) = delete;

  // Loads the module at Path, checks its package information, runs Initialize and the
  // Register procedures of its units (once each) and registers its name. Raises
  // EPackageError, leaving nothing of the module behind, when the file is missing, is not
  // a package module, is not design-only, requires a package that is not present, is
  // loaded already, or its initialisation raises.
  TPackage& Load(const String& Path);
  // Runs BeforeUnload, the module's Finalize, forgets its classes, editors and palette
  // entries, and unloads it. Returns false when the system kept the module mapped
  // (something else still holds it).
  bool Unload(TPackage& Package);
  void UnloadAll();

  const std::vector<std::unique_ptr<TPackage>>& Packages() const { return FPackages; }
  TPackage* Find(const String& NameOrPath) const;
  // The package whose code a class belongs to, or null (a class of the host).
  TPackage* PackageOfClass(vcl::TClass Class) const;
  // The palette picture of a class: the resource named after the class in capitals, from
  // the package that registered it. Null when there is none.
  std::unique_ptr<vcl::TBitmap> PalettePicture(vcl::TClass Class) const;

  // Called before a package is unloaded, so that whatever uses its classes (forms being
  // designed, editors) is freed first.
  std::function<void(TPackage&)> BeforeUnload;

 private:
  void Discard(TPackage& Package);  // forgets registrations and closes the handle
  std::vector<std::unique_ptr<TPackage>> FPackages;
};

}  // namespace designer
