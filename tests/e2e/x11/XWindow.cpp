// What the real-window tests ask of the X server directly: the close request a window
// manager sends, and a window's pixels as the screen shows them. Kept apart so that X11's
// macros (None, Bool, Window ...) meet no other header.
// Before X11's headers, whose macros would meet its names.
#include "e2e/XSession.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef OMBRIX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace e2e {

#ifdef OMBRIX_HAVE_X11

namespace {

::Window ParseWindow(const std::string& windowId) {
  return static_cast<::Window>(std::strtoul(windowId.c_str(), nullptr, 10));
}

// Requests for a window that is already gone are answered with an error, not a reason to end
// the test program.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool SendCloseRequest(const std::string& display, const std::string& windowId) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const ::Window window = ParseWindow(windowId);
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
}

bool HasWindowManager(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &data) == Success &&
                     items == 1;
  if (data) XFree(data);
  XCloseDisplay(d);
  return found;
}

bool GrabWindow(const std::string& display, const std::string& windowId, WindowImage& into) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  auto* previous = XSetErrorHandler(IgnoreErrors);
  const ::Window window = ParseWindow(windowId);
  XWindowAttributes wa{};
  bool ok = false;
  if (XGetWindowAttributes(d, window, &wa) && wa.map_state == IsViewable && wa.width > 0 &&
      wa.height > 0) {
    // From the root window: what the screen shows there, whoever drew it.
    // Only the part on the screen can be read.
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, window, wa.root, 0, 0, &x, &y, &child);
    const int w = std::min(wa.width, WidthOfScreen(wa.screen) - x);
    const int h = std::min(wa.height, HeightOfScreen(wa.screen) - y);
    XImage* image = x >= 0 && y >= 0 && w > 0 && h > 0
                        ? XGetImage(d, wa.root, x, y, static_cast<unsigned>(w),
                                    static_cast<unsigned>(h), AllPlanes, ZPixmap)
                        : nullptr;
    if (image) {
      into.Width = w;
      into.Height = h;
      into.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          into.Pixels[static_cast<size_t>(row) * static_cast<size_t>(w) +
                      static_cast<size_t>(col)] =
              static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu;
      XDestroyImage(image);
      ok = true;
    }
  }
  XSync(d, False);
  XSetErrorHandler(previous);
  XCloseDisplay(d);
  return ok;
}

#else

bool SendCloseRequest(const std::string&, const std::string&) { return false; }
bool HasWindowManager(const std::string&) { return false; }
bool GrabWindow(const std::string&, const std::string&, WindowImage&) { return false; }

#endif

}  // namespace e2e
