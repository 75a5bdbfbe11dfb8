// Small package modules for the loader's tests. Each is built with one TEST_PACKAGE_KIND;
// none uses the platform layer, so that any program can load them. The calls they get are
// appended to the file that OMBRIX_TESTPKG_LOG names (when set).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "vcl/design/DsgnIntf.h"

namespace {

void Log(const char* what) {
  const char* path = std::getenv("OMBRIX_TESTPKG_LOG");
  if (path == nullptr || *path == 0) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fputs(what, f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

void Register() {
  Log("register");
#if TEST_PACKAGE_KIND == 4
  throw std::runtime_error("the registration failed on purpose");
#endif
}

#if TEST_PACKAGE_KIND == 1
constexpr uint32_t kFlags = vcl::pfRunOnly;
#else
constexpr uint32_t kFlags = vcl::pfDesignOnly;
#endif

#if TEST_PACKAGE_KIND == 2
const char* const kRequires[] = {"VCL30", "NOSUCHPACKAGE50"};
#else
const char* const kRequires[] = {"VCL30"};
#endif

const vcl::TPackageUnitInfo kUnits[] = {{"TestUnit", &Register}, {"Other", nullptr}};

const vcl::TPackageInfoTable kInfo = {
    vcl::PackageInfoMagic,
    vcl::PackageInfoVersion,
    kFlags,
    "TestPkg",
    "A package for the loader's tests",
    kRequires,
    sizeof(kRequires) / sizeof(kRequires[0]),
    kUnits,
    2,
};

const unsigned char kPicture[] = {'B', 'M'};

}  // namespace

extern "C" {

#if TEST_PACKAGE_KIND != 3
__attribute__((visibility("default"))) const vcl::TPackageInfoTable* GetPackageInfoTable() {
  return &kInfo;
}
#endif

__attribute__((visibility("default"))) void Initialize() {
  Log("initialize");
}

__attribute__((visibility("default"))) void Finalize() {
  Log("finalize");
}

__attribute__((visibility("default"))) const unsigned char* FindPackageResource(const char* Name,
                                                                                size_t* Size) {
  if (Name && std::string_view(Name) == "TESTPICTURE") {
    *Size = sizeof(kPicture);
    return kPicture;
  }
  return nullptr;
}

}  // extern "C"
