// The SDL2 backend's input: translating SDL's events, the mouse capture, double clicks and
// the wait for the next event.
#include "vcl/backend/SDLInput.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/backend/SDLKeys.h"
#include "vcl/backend/SDLWait.h"
#include "vcl/backend/SDLWindows.h"
#include "vcl/core/SysUtils.h"

namespace vcl::backend {

namespace {

uint8_t ButtonBit(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kLeft;
    case SDL_BUTTON_RIGHT:
      return kRight;
    case SDL_BUTTON_MIDDLE:
      return kMiddle;
    default:
      return 0;
  }
}

}  // namespace

SDLInput::~SDLInput() {
  if (FCaptured) SDL_CaptureMouse(SDL_FALSE);
}

// --- Taking and waiting ---------------------------------------------------------------------

bool SDLInput::Poll(Event& event) {
  Pump();
  if (FEvents.empty()) return false;
  event = FEvents.front();
  FEvents.pop_front();
  return true;
}

bool SDLInput::Wait(int32_t timeoutMs, Backend& sources) {
  Pump();
  if (!FEvents.empty()) return true;
  const Uint64 start = SDL_GetTicks64();
  for (;;) {
    int remaining = -1;
    if (timeoutMs >= 0) {
      const Uint64 spent = SDL_GetTicks64() - start;
      if (spent >= static_cast<Uint64>(timeoutMs)) return false;
      remaining = static_cast<int>(timeoutMs - spent);
    }
    std::vector<WaitFd> extra;
    uint64_t deadline = UINT64_MAX;
    sources.PrepareWaitSources(extra, deadline);
    if (deadline != UINT64_MAX) {
      const uint64_t now = Backend::MonotonicUs();
      const int until = deadline <= now ? 0
                                        : static_cast<int>(std::min<uint64_t>(
                                              (deadline - now + 999) / 1000, INT32_MAX));
      remaining = remaining < 0 ? until : std::min(remaining, until);
    }
    if (!WaitOnWindowSystem(FWindows.AnyWindow(), remaining, extra)) {
      // SDL's own wait watches no other descriptor: with sources it waits in short steps.
      if (sources.HasWaitSources()) remaining = remaining < 0 ? 20 : std::min(remaining, 20);
      SDL_Event ev;
      const int got = remaining < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, remaining);
      if (got) {
        Translate(ev);
      } else if (!sources.HasWaitSources()) {
        return !FEvents.empty() || (Pump(), !FEvents.empty());
      }
    }
    if (sources.HasWaitSources()) {
      // What the sources received may have queued work for the layer: the wait ends here.
      sources.DispatchWaitSources();
      Pump();
      return !FEvents.empty();
    }
    Pump();
    if (!FEvents.empty()) return true;
  }
}

// Translates the window system's events until the layer has one to take. One at a time, not
// all that are waiting: a mouse event is addressed by the capture as the layer holds it when
// it takes the event, so a click that follows the release of a capture, queued behind it,
// goes to its own window (and not, in the captured window's coordinates, to the window that
// held the capture).
void SDLInput::Pump() {
  SDL_Event ev;
  while (FEvents.empty() && SDL_PollEvent(&ev)) Translate(ev);
}

// --- The mouse capture ----------------------------------------------------------------------

void SDLInput::Capture(SurfaceId id, bool capture) {
  if (capture) {
    if (!FWindows.Find(id)) return;
    FCaptured = id;
    SDL_CaptureMouse(SDL_TRUE);
  } else if (FCaptured == id) {
    FCaptured = 0;
    SDL_CaptureMouse(SDL_FALSE);
  }
}

void SDLInput::Forget(SurfaceId id) {
  if (FCaptured == id) Capture(id, false);
  // Events already queued for the window name a surface the layer no longer knows.
  std::erase_if(FEvents, [id](const Event& e) { return e.Surface == id; });
}

// Mouse coordinates go to the capturing surface while it holds the capture, relative to it;
// x and y come in the window system's pixels and leave in the layer's units.
SurfaceId SDLInput::MouseTarget(Uint32 windowId, int32_t& x, int32_t& y) {
  SurfaceId id = FWindows.IdOfWindow(windowId);
  if (FCaptured && id != FCaptured) {
    SDLWindows::Surface* from = FWindows.Find(id);
    SDLWindows::Surface* to = FWindows.Find(FCaptured);
    if (to) {
      int gx = x, gy = y;
      if (from) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(from->Window, &wx, &wy);
        gx += wx;
        gy += wy;
      } else {
        SDL_GetGlobalMouseState(&gx, &gy);
      }
      int tx = 0, ty = 0;
      SDL_GetWindowPosition(to->Window, &tx, &ty);
      x = gx - tx;
      y = gy - ty;
      id = FCaptured;
    }
  }
  x = FWindows.Unscale(x);
  y = FWindows.Unscale(y);
  return id;
}

uint8_t SDLInput::ShiftBits() const {
  return static_cast<uint8_t>(ModifierBits(SDL_GetModState()) | FButtons);
}

// The platform's rule: a press of the same button, soon enough and near enough after a single
// click, is a double click; the press after a double click is a single one again.
uint8_t SDLInput::CountClick(const Event& e, Uint32 time) {
  const bool dbl = FLastClick.Clicks == 1 && FLastClick.Surface == e.Surface &&
                   FLastClick.Button == e.Button && time - FLastClick.Time <= kDoubleClickMs &&
                   std::abs(e.X - FLastClick.X) <= kDoubleClickSlop &&
                   std::abs(e.Y - FLastClick.Y) <= kDoubleClickSlop;
  FLastClick = {e.Surface, e.Button, dbl ? uint8_t{2} : uint8_t{1}, time, e.X, e.Y};
  return FLastClick.Clicks;
}

// --- Translating ----------------------------------------------------------------------------

void SDLInput::Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT: {
      Event e;
      e.Kind = EventKind::Quit;
      Push(e);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(ev.key, ev.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      TranslateText(ev.text);
      break;
    case SDL_MOUSEMOTION:
      TranslateMotion(ev.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(ev.button, ev.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(ev.wheel);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(ev.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // Textures may have lost their content: have the layer present everything again.
      for (SurfaceId id : FWindows.DropTextures()) {
        Event e;
        e.Kind = EventKind::Expose;
        e.Surface = id;
        Push(e);
      }
      break;
    default:
      break;
  }
}

// A key press or release, and the character Windows sends with a key that types no text.
void SDLInput::TranslateKey(const SDL_KeyboardEvent& key, bool down) {
  const Word vk = VirtualKey(key.keysym);
  if (!vk) return;
  Event e;
  e.Kind = down ? EventKind::KeyDown : EventKind::KeyUp;
  e.Surface = FWindows.IdOfWindow(key.windowID);
  if (!e.Surface) e.Surface = FWindows.FocusSurface();
  e.Key = vk;
  e.Repeat = key.repeat != 0;
  e.Shift = static_cast<uint8_t>(ModifierBits(key.keysym.mod) | FButtons);
  Push(e);
  if (down) {
    FLastDownKey = vk;
    FLastDownMod = key.keysym.mod;
    Event ce = e;
    ce.Kind = EventKind::Char;
    if (const char c = ControlChar(vk, e.Shift)) {
      ce.Char = c;
      Push(ce);
    } else if (IsShortcut(vk, key.keysym.mod) && (key.keysym.mod & KMOD_ALT) &&
               !(key.keysym.mod & KMOD_CTRL)) {
      // Alt with a letter or digit: the key's Latin character, whatever the layout types
      // there, so that mnemonics and accelerators work on every keyboard.
      ce.Char = LatinChar(vk, (key.keysym.mod & KMOD_SHIFT) != 0);
      Push(ce);
    }
  }
}

// Typed text, one Char event a character.
void SDLInput::TranslateText(const SDL_TextInputEvent& input) {
  // The text of a shortcut (Ctrl or Alt with a letter or digit) is not typed: its key went
  // to the layer with its Latin meaning. A layout whose letters are not Latin (Russian,
  // Greek) reports its own letter here even with Ctrl held.
  if (IsShortcut(FLastDownKey, FLastDownMod)) return;
  Event e;
  e.Kind = EventKind::Char;
  e.Surface = FWindows.IdOfWindow(input.windowID);
  if (!e.Surface) e.Surface = FWindows.FocusSurface();
  e.Shift = ShiftBits();
  // A character typed with AltGr is typed text, not an Alt accelerator: the platform reports
  // AltGr as Ctrl+Alt, which the layer types.
  if (SDL_GetModState() & (KMOD_RALT | KMOD_MODE)) e.Shift |= kCtrl | kAlt;
  // One event per character, in Unicode: the layer converts it to its code page (and beeps
  // for one the code page cannot hold).
  for (char32_t c : Utf8ToUtf32(input.text)) {
    if (c < 32) continue;
    e.Char = c;
    Push(e);
  }
}

// A mouse button pressed or released, with the count of a double click.
void SDLInput::TranslateButton(const SDL_MouseButtonEvent& button, bool down) {
  if (button.which == SDL_TOUCH_MOUSEID) return;
  const uint8_t bit = ButtonBit(button.button);
  if (!bit) return;
  Event e;
  e.Kind = down ? EventKind::MouseDown : EventKind::MouseUp;
  e.X = button.x;
  e.Y = button.y;
  e.Surface = MouseTarget(button.windowID, e.X, e.Y);
  if (down)
    FButtons |= bit;
  else
    FButtons &= static_cast<uint8_t>(~bit);
  if (!e.Surface) return;
  e.Button = bit == kLeft ? 0 : bit == kRight ? 1 : 2;
  if (down) e.Clicks = CountClick(e, button.timestamp);
  e.Shift = ShiftBits();
  if (down && e.Clicks == 2) e.Shift |= kDouble;
  Push(e);
}

void SDLInput::TranslateMotion(const SDL_MouseMotionEvent& motion) {
  if (motion.which == SDL_TOUCH_MOUSEID) return;
  Event e;
  e.Kind = EventKind::MouseMove;
  e.X = motion.x;
  e.Y = motion.y;
  e.Surface = MouseTarget(motion.windowID, e.X, e.Y);
  if (!e.Surface) return;
  e.Shift = ShiftBits();
  Push(e);
}

void SDLInput::TranslateWheel(const SDL_MouseWheelEvent& wheel) {
  if (wheel.which == SDL_TOUCH_MOUSEID || wheel.y == 0) return;
  Event e;
  e.Kind = EventKind::MouseWheel;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  e.X = x;
  e.Y = y;
  e.Surface = MouseTarget(wheel.windowID, e.X, e.Y);
  if (!e.Surface) return;
  int dy = wheel.y;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
  e.WheelDelta = dy * 120;
  e.Shift = ShiftBits();
  Push(e);
}

void SDLInput::TranslateWindowEvent(const SDL_WindowEvent& we) {
  const SurfaceId id = FWindows.IdOfWindow(we.windowID);
  SDLWindows::Surface* s = FWindows.Find(id);
  if (!s) return;
  Event e;
  e.Surface = id;
  switch (we.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      FWindows.Redraw(*s);
      if (!s->Texture) {
        e.Kind = EventKind::Expose;
        Push(e);
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (FWindows.Unscale(we.data1) == s->Width && FWindows.Unscale(we.data2) == s->Height)
        break;
      s->Width = e.Width = std::max(1, FWindows.Unscale(we.data1));
      s->Height = e.Height = std::max(1, FWindows.Unscale(we.data2));
      e.Kind = EventKind::Resize;
      Push(e);
      break;
    case SDL_WINDOWEVENT_MOVED:
      if (FWindows.Unscale(we.data1) == s->X && FWindows.Unscale(we.data2) == s->Y) break;
      s->X = e.X = FWindows.Unscale(we.data1);
      s->Y = e.Y = FWindows.Unscale(we.data2);
      e.Kind = EventKind::Move;
      Push(e);
      break;
    case SDL_WINDOWEVENT_ENTER:
      FWindows.ApplyCursor(s->Cursor);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (FCaptured == id) break;
      e.Kind = EventKind::MouseLeave;
      Push(e);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (FWindows.IsActivationEcho(we.windowID)) break;
      e.Kind = EventKind::Activate;
      Push(e);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (FWindows.ActivationPending()) break;  // on the way to a window the layer chose
      e.Kind = EventKind::Deactivate;
      Push(e);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      e.Kind = EventKind::CloseRequest;
      Push(e);
      break;
    default:
      break;
  }
}

}  // namespace vcl::backend
