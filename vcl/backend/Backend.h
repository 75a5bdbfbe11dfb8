// The interface between the window layer and the system it runs on.
//
// A backend provides top-level surfaces (one per form or popup window), a queue of input
// events, a millisecond clock, the clipboard, the beep and the screen size. Text crosses this
// interface in Unicode (captions and the clipboard in UTF-8, typed characters as code
// points): the window layer converts it to and from the code page through the one
// converter (vcl/engine/CodePage.h), so no backend decides what a byte means. The layer composes
// every window of a surface into one bitmap and hands it over with Present; the backend
// never sees child windows.
//
// Every program gets its backend from one rule (DefaultBackendName), the first time a window
// needs one: OMBRIX_BACKEND ("headless" or "sdl") decides when it is set; otherwise SDL2 when
// a display is available (DISPLAY or WAYLAND_DISPLAY is set), headless when none is. A
// program that must not open windows (the test programs, a renderer of PNG files) asks for
// the headless backend itself: SetCurrent(CreateBackend("headless")).
//
// An SDL2 backend plugs in by providing vcl/backend/SDLBackend.h, which declares
//     std::unique_ptr<vcl::backend::Backend> vcl::backend::CreateSDLBackend();
// and its source in vcl/backend/SDL*.cpp; CreateBackend("sdl") then calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/core/System.h"
#include "vcl/core/Types.h"

namespace vcl {
class TBitmap;
}

namespace vcl::backend {

using SurfaceId = uint32_t;  // 0 names no surface

enum class SurfaceKind : uint8_t {
  Normal,  // a form with a frame
  Dialog,  // a form with a dialog frame (not resizable)
  Popup,   // no frame, no activation (hint windows, drop-downs)
};

struct SurfaceParams {
  std::string Caption;  // UTF-8
  int32_t X = 0;  // client area position on the screen
  int32_t Y = 0;
  int32_t Width = 0;  // client area size
  int32_t Height = 0;
  SurfaceKind Kind = SurfaceKind::Normal;
  bool Resizable = true;
  bool TopMost = false;
};

// Modifier and button bits of an event, as TShiftState stores them (bit 0 Shift, 1 Alt,
// 2 Ctrl, 3 left, 4 right, 5 middle button, 6 double click).
constexpr uint8_t kShift = 1u << 0;
constexpr uint8_t kAlt = 1u << 1;
constexpr uint8_t kCtrl = 1u << 2;
constexpr uint8_t kLeft = 1u << 3;
constexpr uint8_t kRight = 1u << 4;
constexpr uint8_t kMiddle = 1u << 5;
constexpr uint8_t kDouble = 1u << 6;

enum class EventKind : uint8_t {
  None,
  KeyDown,       // Key = virtual-key code, Repeat for auto-repeat
  KeyUp,         // Key
  Char,          // Char = the typed character (Unicode; control characters below 32)
  MouseMove,     // X, Y in the surface's client coordinates
  MouseDown,     // Button 0 left, 1 right, 2 middle; Clicks 1 or 2 (double click)
  MouseUp,       // Button
  MouseWheel,    // WheelDelta in multiples of 120 (positive: away from the user)
  MouseLeave,    // the mouse left the surface
  CloseRequest,  // the user asked to close the surface's window
  Resize,        // Width, Height: the new client size
  Move,          // X, Y: the new client position on the screen
  Activate,      // the surface became the active window
  Deactivate,    // it lost activation
  Expose,        // the surface needs presenting again
  Quit,          // the system asked the application to end
};

struct Event {
  EventKind Kind = EventKind::None;
  SurfaceId Surface = 0;
  uint16_t Key = 0;
  char32_t Char = 0;
  bool Repeat = false;
  uint8_t Shift = 0;  // k* bits
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Button = 0;
  uint8_t Clicks = 1;
  int32_t WheelDelta = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// A descriptor a wait also watches, with the poll(2) events wanted.
struct WaitFd {
  int Fd = -1;
  short Events = 0;
};

// Something besides the window system that every wait of the layer serves (the
// accessibility bus): before each wait Prepare adds its descriptors and may bring the
// deadline (microseconds of CLOCK_MONOTONIC) forward; after each wait that its descriptors
// or its deadline ended, Dispatch runs. The backend knows nothing else of it.
struct WaitSource {
  std::function<void(std::vector<WaitFd>& Fds, uint64_t& DeadlineUs)> Prepare;
  std::function<void()> Dispatch;
};

class Backend {
 public:
  virtual ~Backend();
  virtual const char* Name() const = 0;

  // Extra wait sources; the id removes it. A backend that cannot wait (headless) never
  // calls them: its programs and tests pump them themselves.
  uint32_t AddWaitSource(WaitSource Source);
  void RemoveWaitSource(uint32_t Id);
  bool HasWaitSources() const { return !FSources.empty(); }
  // For the backends' waits: the sources' descriptors and first deadline, and running
  // their Dispatch.
  void PrepareWaitSources(std::vector<WaitFd>& Fds, uint64_t& DeadlineUs) const;
  void DispatchWaitSources();
  // Now on the clock of the deadlines.
  static uint64_t MonotonicUs();

  // Surfaces.
  virtual SurfaceId CreateSurface(const SurfaceParams& params) = 0;
  virtual void DestroySurface(SurfaceId surface) = 0;
  virtual void ShowSurface(SurfaceId surface, bool show, bool activate) = 0;
  // Client area position (screen) and size.
  virtual void SetSurfaceBounds(SurfaceId surface, int32_t x, int32_t y, int32_t width,
                                int32_t height) = 0;
  virtual void SetSurfaceCaption(SurfaceId surface, const std::string& utf8) = 0;
  virtual void ActivateSurface(SurfaceId surface) = 0;
  // The surface is about to be shown as a modal dialog of owner (0: of none): the window
  // system keeps it in front of its owner, treats it as a dialog and offers no minimize or
  // maximize. Called before the surface is shown.
  virtual void SetSurfaceModal(SurfaceId surface, SurfaceId owner) {
    (void)surface;
    (void)owner;
  }
  // The surface's whole image; dirty is the part that changed since the last Present. False
  // when the surface does not show it (the backend says why on stderr): the layer then hands
  // that part over again with the next Present.
  virtual bool Present(SurfaceId surface, const TBitmap& image, const TRect& dirty) = 0;
  // Mouse pointer shape (a TCursor value) over the surface.
  virtual void SetCursor(SurfaceId surface, int cursor) = 0;
  // Keep delivering mouse events to this surface while a button is held outside it.
  virtual void CaptureMouse(SurfaceId surface, bool capture) = 0;

  // Input. PollEvent takes the next event without waiting; WaitEvent waits up to timeoutMs
  // (negative: without limit) for one to arrive and tells whether one is there.
  virtual bool PollEvent(Event& event) = 0;
  virtual bool WaitEvent(int32_t timeoutMs) = 0;
  // False when waiting can never produce input (headless: only tests feed events).
  virtual bool CanWait() const = 0;

  // Milliseconds since some fixed start.
  virtual uint64_t Now() const = 0;

  // The clipboard's text, UTF-8.
  virtual std::string GetClipboardText() = 0;
  virtual void SetClipboardText(const std::string& utf8) = 0;
  // The system's alert sound (MessageBeep); silent where there is none.
  virtual void Beep() {}
  virtual TSize ScreenSize() const = 0;
  virtual TPoint CursorPos() const = 0;

 private:
  std::vector<std::pair<uint32_t, WaitSource>> FSources;
  uint32_t FNextSource = 1;
};

// The backend in use, created on first use by CreateBackend() (the default rule).
Backend& Current();
bool HasCurrent();
// Replaces the backend (before any window exists); returns the previous one.
std::unique_ptr<Backend> SetCurrent(std::unique_ptr<Backend> backend);

// The backend a program gets when it does not choose one: the value of OMBRIX_BACKEND when
// that is set (in lower case); else "sdl" when DISPLAY or WAYLAND_DISPLAY names a display and
// the build has the SDL2 backend; else "headless".
String DefaultBackendName();
// A backend by name: "headless" or "sdl" ("sdl2" too); raises vcl::Exception for an unknown
// or unavailable one. An empty name applies DefaultBackendName: when that picked SDL2 from
// the display and SDL2 cannot start there, the program runs headless, saying so on stderr
// (a backend named by OMBRIX_BACKEND raises instead).
std::unique_ptr<Backend> CreateBackend(const String& name = {});

}  // namespace vcl::backend
