// The SDL2 backend's input: SDL's events become the layer's (SDLInput.cpp). Key codes become
// virtual-key codes, typed text becomes Unicode characters (the window layer converts them to
// its code page), and the keys for which Windows sends a character without text (Backspace,
// Tab, Return, Escape, Ctrl+letter) send one here too, so that the layer's keyboard path sees
// what it expects. Mouse events go to the surface holding the capture; presses count double
// clicks by the platform's rule.
#pragma once

#include <SDL.h>

#include <deque>

#include "vcl/backend/Backend.h"

namespace vcl::backend {

class SDLWindows;

class SDLInput {
 public:
  explicit SDLInput(SDLWindows& windows) : FWindows(windows) {}
  ~SDLInput();
  SDLInput(const SDLInput&) = delete;
  SDLInput& operator=(const SDLInput&) = delete;

  // Takes the next event without waiting.
  bool Poll(Event& event);
  // Waits up to timeoutMs (negative: without limit) for an event; whether one is there.
  // Every wait also serves the backend's wait sources, and returns after running them.
  bool Wait(int32_t timeoutMs, Backend& sources);

  // Keeps mouse events going to the surface while a button is held outside it.
  void Capture(SurfaceId id, bool capture);
  // The surface is gone: its capture ends and the events queued for it are dropped.
  void Forget(SurfaceId id);

 private:
  void Pump();
  void Push(const Event& e) { FEvents.push_back(e); }
  void Translate(const SDL_Event& ev);
  void TranslateKey(const SDL_KeyboardEvent& key, bool down);
  void TranslateText(const SDL_TextInputEvent& input);
  void TranslateButton(const SDL_MouseButtonEvent& button, bool down);
  void TranslateMotion(const SDL_MouseMotionEvent& motion);
  void TranslateWheel(const SDL_MouseWheelEvent& wheel);
  void TranslateWindowEvent(const SDL_WindowEvent& we);
  SurfaceId MouseTarget(Uint32 windowId, int32_t& x, int32_t& y);
  uint8_t ShiftBits() const;
  uint8_t CountClick(const Event& e, Uint32 time);

  SDLWindows& FWindows;
  std::deque<Event> FEvents;
  // The last key that went down and its modifiers: the text SDL reports after it belongs
  // to it.
  Word FLastDownKey = 0;
  Uint16 FLastDownMod = 0;
  SurfaceId FCaptured = 0;
  uint8_t FButtons = 0;
  static constexpr Uint32 kDoubleClickMs = 500;
  static constexpr int32_t kDoubleClickSlop = 4;
  struct {
    SurfaceId Surface = 0;
    uint8_t Button = 0;
    uint8_t Clicks = 0;
    Uint32 Time = 0;
    int32_t X = 0, Y = 0;
  } FLastClick;
};

}  // namespace vcl::backend
