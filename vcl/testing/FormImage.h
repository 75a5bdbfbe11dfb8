// The picture of a form: what the window layer composed for a top-level window, and what
// the SDL backend's real window shows.
#pragma once

#include <memory>

#include "vcl/core/System.h"

namespace vcl {
class TBitmap;
class TWinControl;
}  // namespace vcl

namespace vcl::backend {

// The picture of a top-level window's client area (a form), after painting everything
// that is invalid. With Full, the whole window is painted again first. The caller owns the
// bitmap.
std::unique_ptr<TBitmap> RenderForm(TWinControl* form, bool full = false);
// RenderForm saved as a PNG file; raises on a write failure.
void SaveFormToPng(TWinControl* form, const String& path, bool full = false);

// What the real window of a top-level control (a form) shows now, read back from the SDL
// backend's renderer; false when the SDL backend is not in use or the window has no surface.
bool ReadWindowPixels(TWinControl* window, TBitmap& image);

}  // namespace vcl::backend
