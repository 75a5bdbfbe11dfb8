// The entries of the package module: its package information, Initialize, Finalize and
// the lookup of its resources. Only the module contains this file.
#include <cstddef>

#include "design/NQolEdit.h"
#include "design/OmbrixReg.h"
#include "design/PackageResources.h"
#include "runtime/NQolCBox.h"
#include "runtime/QNavigat.h"
#include "runtime/QomboBox.h"
#include "vcl/design/DsgnIntf.h"

namespace {

using namespace vcl;

const char* const kRequires[] = {"VCL30", "VCLDB30", "VCLDBX30"};

const TPackageUnitInfo kUnits[] = {
    {"NQolCBox", nullptr},
    {"QomboBox", nullptr},
    {"QNavigat", nullptr},
    {"NQolEdit", nullptr},
    {"OmbrixReg", &ombrix::Register},
};

const TPackageInfoTable kPackageInfo = {
    PackageInfoMagic,
    PackageInfoVersion,
    pfDesignOnly,
    "OmbrixPkg",
    "Ombrix components: multi-column combo box, auto-completing combo box, navigator",
    kRequires,
    sizeof(kRequires) / sizeof(kRequires[0]),
    kUnits,
    sizeof(kUnits) / sizeof(kUnits[0]),
};

bool initialized = false;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const TPackageInfoTable* GetPackageInfoTable() {
  return &kPackageInfo;
}

// The units' classes register when the module's statics are initialised; this makes sure
// of every one the designer may meet, in unit order.
__attribute__((visibility("default"))) void Initialize() {
  if (initialized) return;
  ClassInfoOf<ombrix::TColumnInfo>();
  ClassInfoOf<ombrix::TSortedListBox>();
  ClassInfoOf<ombrix::TCBList>();
  ClassInfoOf<ombrix::TNQolumnComboBox>();
  ombrix::RegisterQomboBoxUnit();
  ClassInfoOf<ombrix::TQNavButton>();
  ClassInfoOf<ombrix::TQNavigator>();
  ombrix::RegisterNQolEditUnit();
  initialized = true;
}

// Nothing of the units outlives them: their classes and editors are forgotten by the
// designer after this returns.
__attribute__((visibility("default"))) void Finalize() {
  initialized = false;
}

__attribute__((visibility("default"))) const unsigned char* FindPackageResource(const char* Name,
                                                                                size_t* Size) {
  return ombrix::PackageResource(Name, Size);
}

}  // extern "C"
