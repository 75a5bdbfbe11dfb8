// What SDL does not say to the window manager about a modal dialog (SDLDialogHints.cpp).
#pragma once

#include <SDL.h>

namespace vcl::backend {

// On X11: the window is a dialog (_NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_STATE_MODAL) with a
// title, a close box and a menu, and without minimize and maximize (_MOTIF_WM_HINTS), which
// a resizable one keeps its border to resize by. Elsewhere nothing. Before the window is
// mapped: the window manager reads these when it shows the window.
void MarkAsModalDialog(SDL_Window* window, bool resizable);

}  // namespace vcl::backend
