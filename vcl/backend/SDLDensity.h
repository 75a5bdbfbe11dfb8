// The density of an X screen whose outputs report no physical size (SDLDensity.cpp).
#pragma once

namespace vcl::backend {

// Dots per inch of the X display SDL uses: Xft.dpi from the display's resource database (the
// density the desktop chose) when set, else the core screen's resolution (its width in pixels
// over its width in millimetres). 0 without an X display or a build without Xlib.
float XScreenDpi();

}  // namespace vcl::backend
