// The SDL2 backend: one real window per surface, input from the keyboard, the mouse and the
// window system, real time, and the system clipboard.
//
// Only vcl/backend/SDL*.cpp see SDL; this header is free of it so that the factory and
// applications can use the backend without SDL's headers. Its sources are compiled when SDL2
// is found (the build then defines OMBRIX_HAVE_SDL2 for the layer).
#pragma once

#include <memory>
#include <string>

#include "vcl/backend/Backend.h"

namespace vcl {
class TWinControl;
}

namespace vcl::backend {

// Opens the video subsystem; raises vcl::Exception when no display can be opened.
std::unique_ptr<Backend> CreateSDLBackend();

// What the window of a surface of the SDL backend in use shows now, read back from the
// window's renderer; false when the SDL backend is not in use or the surface is unknown.
bool ReadSurfacePixels(SurfaceId surface, TBitmap& image);
// The same for the window of a top-level control (a form).
bool ReadWindowPixels(TWinControl* window, TBitmap& image);

}  // namespace vcl::backend
