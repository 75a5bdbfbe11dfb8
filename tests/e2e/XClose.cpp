// What a window manager sends when the user clicks a window's close box. Kept apart so that
// X11's macros (None, Bool, Window ...) meet no other header.
#include <cstdlib>
#include <string>

#ifdef OMBRIX_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace e2e {

bool SendCloseRequest(const std::string& display, const std::string& windowId) {
#ifdef OMBRIX_HAVE_X11
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const auto window = static_cast<::Window>(std::strtoul(windowId.c_str(), nullptr, 10));
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &ev) != 0;
  XFlush(d);
  XCloseDisplay(d);
  return sent;
#else
  (void)display;
  (void)windowId;
  return false;
#endif
}

}  // namespace e2e
