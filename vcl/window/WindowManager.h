// Internal to the window layer: the one object that owns the layer's state, each concern
// in a class of its own with its own header:
//   ControlRegistry  live controls and the window table (ControlRegistry.h)
//   Compositor       top-level surfaces, back buffers, invalidation, painting (Compositor.h)
//   InputState       focus, activation, capture, keys, mouse, drag, hints (InputState.h)
//   TimerList        window and callback timers (Timers.h)
//   MessageQueue     posted messages (MessageQueue.h)
// The sources of vcl/window and the test support in vcl/testing use it; nothing outside
// vcl/ includes it.
#pragma once

#include <cstdint>

#include "vcl/backend/Backend.h"
#include "vcl/window/Compositor.h"
#include "vcl/window/ControlRegistry.h"
#include "vcl/window/Controls.h"
#include "vcl/window/InputState.h"
#include "vcl/window/MessageQueue.h"
#include "vcl/window/Timers.h"

namespace vcl {

class WindowManager {
 public:
  static WindowManager& Get();

  ControlRegistry& Registry() { return FRegistry; }
  Compositor& Surfaces() { return FSurfaces; }
  InputState& Input() { return FInput; }
  TimerList& Timers() { return FTimers; }
  MessageQueue& Queue() { return FQueue; }

  backend::Backend& Backend();
  uint64_t Now();

  // Forgets the input state, the timers and the queue (application reset).
  void Reset();

 private:
  WindowManager() = default;

  ControlRegistry FRegistry;
  Compositor FSurfaces;
  InputState FInput;
  TimerList FTimers;
  MessageQueue FQueue;
};

// Geometry of a window's scroll bar in the window's own coordinates (top-left of its
// bounds); Active is false when there is nothing to scroll (no thumb).
struct ScrollBarGeometry {
  bool Shown = false;
  bool Active = false;
  bool Vertical = true;
  TRect Bar, Arrow1, Arrow2, Thumb;
  int TrackStart = 0;  // first pixel of the track along the bar
  int TrackLength = 0;
  int ThumbLength = 0;
  int MinPos = 0, MaxPos = 0;  // the range of positions the thumb can take
};
ScrollBarGeometry GetScrollBarGeometry(const TWinControl* w, int bar);

// Input events from the backend, routed to controls (ControlInput.cpp).
void DispatchInputEvent(const backend::Event& e);

// The window manager of the program.
inline WindowManager& WM() {
  return WindowManager::Get();
}

}  // namespace vcl
