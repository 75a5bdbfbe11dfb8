#include "apps/designer/PackageLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"

namespace designer {

using namespace vcl;

namespace {

String DlError() {
  const char* e = dlerror();
  return e ? String(e) : Tr("unknown error");
}

// The address ranges of the loaded object whose load address is Base.
std::vector<std::pair<uintptr_t, uintptr_t>> SegmentsOf(uintptr_t Base, const char* Name) {
  struct Query {
    uintptr_t Base;
    const char* Name;
    std::vector<std::pair<uintptr_t, uintptr_t>> Segments;
  } q{Base, Name, {}};
  // The callback is a plain C function pointer and cannot capture, so the query travels through
  // the data pointer. Returning 0 goes on to the next object, 1 ends the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* q = static_cast<Query*>(data);
        if (info->dlpi_addr != q->Base) return 0;
        // The name is a second test for objects that report the same load address; it is skipped
        // when either name is null.
        if (q->Name && info->dlpi_name && std::strcmp(q->Name, info->dlpi_name) != 0) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_LOAD) continue;
          const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
          // Uses the size in memory, not in the file, so zero-initialized data counts too. The end
          // is exclusive: base 0x10000 with p_vaddr 0x2000 and p_memsz 0x500 covers 0x12000 up to
          // but not including 0x12500.
          q->Segments.emplace_back(begin, begin + ph.p_memsz);
        }
        return 1;
      },
      &q);
  return q.Segments;
}

// The ELF header of this program, to compare a module's machine and layout with.
const void* ElfMagicOfThisProgram() {
  // Looked up on the first call and kept, as the program's own header does not move while it runs.
  static const void* header = [] {
    const void* found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
          // The first object is the program; its first loaded segment starts with the header.
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            // The segment mapped from file offset 0 begins with the ELF header, so its address is
            // the header's address.
            if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_offset == 0) {
              *static_cast<const void**>(data) =
                  reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
              return 1;
            }
          }
          return 1;
        },
        &found);
    return found;
  }();
  return header;
}

// Checks that the file is a whole shared library for this machine before the system's
// loader sees it: that loader maps what the headers promise without comparing it with the
// file's size, and a cut copy would fault when its missing pages are touched. Returns why
// the file is not loadable, or "" when it is.
String CheckModuleFile(const String& Path) {
  std::ifstream in(Path, std::ios::binary | std::ios::ate);
  if (!in) return Tr("it cannot be read");
  const auto size = static_cast<uint64_t>(in.tellg());
  ElfW(Ehdr) eh{};
  if (size < sizeof(eh)) return Tr("it is not a shared library");
  in.seekg(0);
  in.read(reinterpret_cast<char*>(&eh), sizeof(eh));
  if (!in || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return Tr("it is not a shared library");
  const ElfW(Ehdr)& self = *reinterpret_cast<const ElfW(Ehdr)*>(ElfMagicOfThisProgram());
  if (eh.e_ident[EI_CLASS] != self.e_ident[EI_CLASS] ||
      eh.e_ident[EI_DATA] != self.e_ident[EI_DATA] || eh.e_machine != self.e_machine)
    return Tr("it is built for another kind of machine");
  if (eh.e_type != ET_DYN) return Tr("it is not a shared library");
  if (eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 ||
      eh.e_phoff + uint64_t{eh.e_phnum} * sizeof(ElfW(Phdr)) > size)
    return Tr("the file is cut short or damaged");
  if (eh.e_shoff != 0 && eh.e_shoff + uint64_t{eh.e_shnum} * eh.e_shentsize > size)
    return Tr("the file is cut short");
  std::vector<ElfW(Phdr)> phs(eh.e_phnum);
  in.seekg(static_cast<std::streamoff>(eh.e_phoff));
  in.read(reinterpret_cast<char*>(phs.data()),
          static_cast<std::streamsize>(phs.size() * sizeof(ElfW(Phdr))));
  if (!in) return Tr("the file is cut short or damaged");
  for (const ElfW(Phdr) & ph : phs)
    if ((ph.p_type == PT_LOAD || ph.p_type == PT_DYNAMIC) && ph.p_offset + ph.p_filesz > size)
      return Tr("the file is cut short");
  return {};
}

// Gives different spellings of one file, relative, with dots or through links, the same text, so
// that Load and Find can compare paths as strings. If it cannot be resolved, the path comes back
// as given.
String CanonicalPath(const String& Path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(Path, ec), ec);
  return ec ? Path : p.string();
}

}  // namespace

// --- TPackage -----------------------------------------------------------------------------------

TPackage::~TPackage() = default;

// FInfo is null until Load has obtained the table, so the accessors here answer with empty values
// or 0 until then.
String TPackage::Name() const {
  return FInfo && FInfo->Name ? String(FInfo->Name) : String();
}

String TPackage::Description() const {
  return FInfo && FInfo->Description ? String(FInfo->Description) : String();
}

uint32_t TPackage::Flags() const {
  return FInfo ? FInfo->Flags : 0;
}

// Null entries are left out here, so positions may differ from the table; Units keeps unnamed ones
// as empty strings and its positions match.
std::vector<String> TPackage::Requires() const {
  std::vector<String> r;
  if (FInfo && FInfo->Requires)
    for (uint32_t i = 0; i < FInfo->RequiresCount; ++i)
      if (FInfo->Requires[i]) r.emplace_back(FInfo->Requires[i]);
  return r;
}

std::vector<String> TPackage::Units() const {
  std::vector<String> r;
  if (FInfo && FInfo->Units)
    for (uint32_t i = 0; i < FInfo->UnitCount; ++i)
      r.emplace_back(FInfo->Units[i].Name ? FInfo->Units[i].Name : "");
  return r;
}

// Ranges include their start and exclude their end. A package without recorded ranges contains no
// address.
bool TPackage::Contains(const void* Address) const {
  const auto a = reinterpret_cast<uintptr_t>(Address);
  for (const auto& [begin, end] : FSegments)
    if (a >= begin && a < end) return true;
  return false;
}

// Empty when the module has no resource function, does not know the name or holds no bytes for it.
// The bytes are copied, so the result stays valid after the module is closed.
std::vector<unsigned char> TPackage::Resource(const String& Name) const {
  if (FFindResource == nullptr) return {};
  size_t size = 0;
  const unsigned char* data = FFindResource(Name.c_str(), &size);
  if (data == nullptr) return {};
  return std::vector<unsigned char>(data, data + size);
}

// --- TPackageManager ----------------------------------------------------------------------------

TPackageManager::~TPackageManager() {
  try {
    UnloadAll();
  } catch (...) {
    // Nothing sensible is left to do at exit.
  }
}

// Shared by a refused Load and by Unload. The handle is closed last, because registered items may
// refer to code and data in the module; Contains works on recorded numbers. It does not finalize
// the package: the caller does that first where needed.
void TPackageManager::Discard(TPackage& Package) {
  const TModulePredicate inModule = [&Package](const void* a) { return Package.Contains(a); };
  // Editors and palette entries name classes and types: they go first.
  UnregisterModuleDesignItems(inModule);
  UnregisterModuleClasses(inModule);
  if (Package.FHandle) dlclose(Package.FHandle);
  Package.FHandle = nullptr;
}

TPackage& TPackageManager::Load(const String& Path) {
  if (Trim(Path).empty()) throw EPackageError(Tr("No package module was named"));
  const String path = CanonicalPath(Path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw EPackageError(Format(Tr("Package module %s not found"), Path));
  for (const auto& p : FPackages)
    if (p->FPath == path)
      throw EPackageError(Format(Tr("Package module %s is already loaded"), Path));

  if (const String why = CheckModuleFile(path); !why.empty())
    throw EPackageError(Format(Tr("Cannot load package module %s: %s"), Path, why));

  auto package = std::unique_ptr<TPackage>(new TPackage);
  package->FPath = path;
  // The path holds a slash, so nothing is searched for; every symbol the module needs
  // must be there now.
  dlerror();
  package->FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (package->FHandle == nullptr)
    throw EPackageError(Format(Tr("Cannot load package module %s: %s"), Path, DlError()));
  link_map* map = nullptr;
  if (dlinfo(package->FHandle, RTLD_DI_LINKMAP, &map) == 0 && map)
    package->FSegments = SegmentsOf(map->l_addr, map->l_name);

  auto refuse = [&](const String& why) {
    Discard(*package);
    throw EPackageError(why);
  };
  using TInfoFn = const TPackageInfoTable* (*)();
  auto info = reinterpret_cast<TInfoFn>(dlsym(package->FHandle, PackageInfoEntry));
  package->FInitialize =
      reinterpret_cast<void (*)()>(dlsym(package->FHandle, PackageInitializeEntry));
  package->FFinalize = reinterpret_cast<void (*)()>(dlsym(package->FHandle, PackageFinalizeEntry));
  package->FFindResource = reinterpret_cast<const unsigned char* (*)(const char*, size_t*)>(
      dlsym(package->FHandle, PackageResourceEntry));
  if (info == nullptr || package->FInitialize == nullptr || package->FFinalize == nullptr)
    refuse(Format(Tr("%s is not a package module"), Path));
  package->FInfo = info();
  if (package->FInfo == nullptr || package->FInfo->Magic != PackageInfoMagic ||
      package->FInfo->Version != PackageInfoVersion || package->FInfo->Name == nullptr ||
      Trim(package->FInfo->Name).empty())
    refuse(Format(Tr("%s has no valid package information"), Path));
  const String name = package->Name();
  if ((package->FInfo->Flags & pfDesignOnly) == 0)
    refuse(Format(Tr("Package %s is not a design-time package"), name));
  for (const String& required : package->Requires())
    if (!IsPackageRegistered(required))
      refuse(Format(Tr("Package %s requires package %s, which is not loaded"), name, required));
  if (IsPackageRegistered(name)) refuse(Format(Tr("A package named %s is already loaded"), name));

  try {
    package->FInitialize();
    package->FInitialized = true;
    for (uint32_t i = 0; i < package->FInfo->UnitCount; ++i) {
      const TPackageUnitInfo& unit = package->FInfo->Units[i];
      if (unit.Register) unit.Register();
    }
  } catch (const std::exception& e) {
    if (package->FInitialized) package->FFinalize();
    refuse(Format(Tr("Package %s could not be registered: %s"), name, String(e.what())));
  }
  RegisterPackageName(name);
  FPackages.push_back(std::move(package));
  return *FPackages.back();
}

bool TPackageManager::Unload(TPackage& Package) {
  auto it = std::find_if(FPackages.begin(), FPackages.end(),
                         [&](const std::unique_ptr<TPackage>& p) { return p.get() == &Package; });
  if (it == FPackages.end()) throw EPackageError(Tr("The package is not loaded"));
  if (BeforeUnload) BeforeUnload(Package);
  if (Package.FInitialized && Package.FFinalize) Package.FFinalize();
  Package.FInitialized = false;
  UnregisterPackageName(Package.Name());
  const String path = Package.FPath;
  std::unique_ptr<TPackage> owned = std::move(*it);
  FPackages.erase(it);
  Discard(*owned);
  // Whether the system really let go of the module.
  void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still == nullptr) return true;
  dlclose(still);
  return false;
}

// Goes from the last loaded to the first, so a package leaves before the ones it required when it
// was loaded.
void TPackageManager::UnloadAll() {
  while (!FPackages.empty()) Unload(*FPackages.back());
}

// Matches a package name without regard to case, or the module's path in any spelling that
// resolves to the same file. Null when neither fits.
TPackage* TPackageManager::Find(const String& NameOrPath) const {
  const String path = CanonicalPath(NameOrPath);
  for (const auto& p : FPackages)
    if (SameText(p->Name(), NameOrPath) || p->FPath == path) return p.get();
  return nullptr;
}

TPackage* TPackageManager::PackageOfClass(TClass Class) const {
  if (Class == nullptr) return nullptr;
  for (const auto& p : FPackages) {
    // Asks whether the class lies in this package's address ranges; a class built into the program
    // matches none and gives null.
    const TModulePredicate inModule = [&p](const void* a) { return p->Contains(a); };
    if (ClassBelongsToModule(Class, inModule)) return p.get();
  }
  return nullptr;
}

std::unique_ptr<TBitmap> TPackageManager::PalettePicture(TClass Class) const {
  TPackage* package = PackageOfClass(Class);
  if (package == nullptr) return nullptr;
  // Pictures are looked up under the class name in capitals: TOrderGrid is sought as TORDERGRID.
  const std::vector<unsigned char> bytes = package->Resource(UpperCase(Class->ClassName));
  if (bytes.empty()) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadFromMemory(bytes.data(), bytes.size());
  } catch (const std::exception&) {
    // A picture that cannot be read counts as none, so the palette falls back to the class's
    // initials instead of failing.
    return nullptr;
  }
  return bitmap;
}

}  // namespace designer
