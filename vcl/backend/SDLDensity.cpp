// Kept apart from the rest of the backend because X11's headers define macros (None, Bool,
// Status) that clash with the layer's names.
#include "vcl/backend/SDLDensity.h"

#include <cstdlib>

#ifdef OMBRIX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#endif

namespace vcl::backend {

float XScreenDpi() {
#ifdef OMBRIX_HAVE_X11
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  float dpi = 0;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = std::strtof(value.addr, nullptr);
      XrmDestroyDatabase(db);
    }
  }
  if (!(dpi > 0)) {
    const int screen = DefaultScreen(display);
    const int mm = DisplayWidthMM(display, screen);
    if (mm > 0) dpi = static_cast<float>(DisplayWidth(display, screen)) * 25.4f / static_cast<float>(mm);
  }
  XCloseDisplay(display);
  return dpi;
#else
  return 0;
#endif
}

}  // namespace vcl::backend
