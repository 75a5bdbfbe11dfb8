// Waiting for input without SDL's wake-up messages.
//
// SDL's own wait (SDL_WaitEventTimeout) can be woken from other threads: it sends a message to
// the newest of the program's windows over a second connection to the X server. The server
// reads its connections in no fixed order, so under load a window that the program destroys
// on its main connection right after can be gone before the server reads the wake-up
// addressed to it, and the X error that follows ends the program. The layer runs on one
// thread and needs no waking: on X11 the backend waits on the main connection itself, and no
// request ever names a window that is going away.
//
// Kept apart from the rest of the backend because X11's headers define macros (None, Bool,
// Status ...) that no other header should meet.
#include "vcl/backend/SDLWait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace vcl::backend {

bool WaitOnWindowSystem(SDL_Window* anyWindow, int timeoutMs, const std::vector<WaitFd>& extra) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(OMBRIX_HAVE_X11)
  if (!anyWindow) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(anyWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // Requests still in the output buffer may be what the server has to answer.
  XFlush(display);
  if (XPending(display) > 0) return true;
  std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}};
  for (const WaitFd& w : extra) fds.push_back({w.Fd, w.Events, 0});
  // A signal (SDL turns SIGINT into a quit request) ends the wait early, as input does.
  poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
  return true;
#else
  (void)anyWindow;
  (void)timeoutMs;
  (void)extra;
  return false;
#endif
}

}  // namespace vcl::backend
