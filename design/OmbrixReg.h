// The package's entry into the form designer.
#pragma once

namespace ombrix {

// Puts the three components on the palette page "Ombrix" and binds their property
// editors (the navigator's DataSet, the two About entries, the column definitions). The
// designer calls it once after loading the package; it catches nothing.
void Register();

}  // namespace ombrix
