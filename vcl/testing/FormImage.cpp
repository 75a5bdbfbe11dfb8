// Form pictures: the composed back-buffer of a top-level window and its real window's pixels.
#include "vcl/testing/FormImage.h"

#include "vcl/graphics/Graphics.h"
#include "vcl/window/WindowManager.h"
#ifdef OMBRIX_HAVE_SDL2
#include "vcl/backend/SDLBackend.h"
#endif

namespace vcl::backend {

// Pictures a top-level window in two ways. RenderForm brings the compositor's back-buffer up to
// date and hands out a copy, which SaveFormToPng writes to disk; ReadWindowPixels reads the
// backend's surface instead and asks for no painting first.
std::unique_ptr<TBitmap> RenderForm(TWinControl* form, bool full) {
  if (!form) throw Exception("RenderForm: no window");
  auto& surfaces = WM().Surfaces();
  form->HandleNeeded();
  Compositor::TopLevel* t = surfaces.TopLevelOf(form);
  if (!t) throw Exception("RenderForm: '" + form->Name() + "' is not a top-level window");
  if (!t->Shown) throw Exception("RenderForm: '" + form->Name() + "' is not shown");
  // Resized before the invalidation below, which takes its rectangle from the buffer's size.
  surfaces.ResizeBuffer(*t);
  if (full) surfaces.InvalidateRootRect(form, Rect(0, 0, t->Buffer->Width(), t->Buffer->Height()));
  surfaces.PaintTopLevel(*t);
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(t->Buffer.get());
  return copy;
}

void SaveFormToPng(TWinControl* form, const String& path, bool full) {
  auto bmp = RenderForm(form, full);
  bmp->SaveToFile(path);
}

bool ReadWindowPixels(TWinControl* window, TBitmap& image) {
#ifdef OMBRIX_HAVE_SDL2
  // A null window skips the lookup and ends in false, where RenderForm would raise.
  Compositor::TopLevel* t = window ? WM().Surfaces().TopLevelOf(window) : nullptr;
  return t && ReadSurfacePixels(t->Surface, image);
#else
  (void)window;
  (void)image;
  return false;
#endif
}

}  // namespace vcl::backend
