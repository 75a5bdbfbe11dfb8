// Resources of the package: the palette pictures and the column dialog's form data,
// embedded from resources/ when the package is built.
#pragma once

#include <cstddef>
#include <vector>

#include "vcl/core/System.h"

namespace ombrix {

// The bytes of a resource by name (compared without case) and their count; null when the
// package has no such resource.
const unsigned char* PackageResource(const char* Name, size_t* Size);
// Every resource name, in capitals.
std::vector<vcl::String> PackageResourceNames();

}  // namespace ombrix
