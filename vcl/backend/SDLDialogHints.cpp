// Kept apart from the rest of the backend because X11's headers define macros (None, Bool,
// Status) that clash with the layer's names.
#include "vcl/backend/SDLDialogHints.h"

#include <SDL_syswm.h>

#ifdef OMBRIX_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace vcl::backend {

void MarkAsModalDialog(SDL_Window* window, bool resizable) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(OMBRIX_HAVE_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window w = info.info.x11.window;
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  Atom type = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  XChangeProperty(display, w, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  Atom state = atom("_NET_WM_STATE_MODAL");
  XChangeProperty(display, w, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                  reinterpret_cast<unsigned char*>(&state), 1);
  // The Motif hints: which functions and decorations the frame offers.
  constexpr long kFunctions = 1L << 0, kDecorations = 1L << 1;
  constexpr long kFuncResize = 1L << 1, kFuncMove = 1L << 2, kFuncClose = 1L << 5;
  constexpr long kDecorBorder = 1L << 1, kDecorResize = 1L << 2, kDecorTitle = 1L << 3,
                 kDecorMenu = 1L << 4;
  long hints[5] = {kFunctions | kDecorations,
                   kFuncMove | kFuncClose | (resizable ? kFuncResize : 0),
                   kDecorBorder | kDecorTitle | kDecorMenu | (resizable ? kDecorResize : 0), 0, 0};
  const Atom motif = atom("_MOTIF_WM_HINTS");
  XChangeProperty(display, w, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(display);
#else
  (void)window;
  (void)resizable;
#endif
}

}  // namespace vcl::backend
