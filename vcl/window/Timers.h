// The timer list: window timers (WM_TIMER to a window, SetTimer / KillTimer) and callback
// timers (a function, for TTimer and the hint delays), on the backend's clock. Timers fire
// one at a time, the earliest due first, ties in the order they were set.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vcl/window/Messages.h"

namespace vcl {

class TimerList {
 public:
  uintptr_t SetWindowTimer(HWND h, uintptr_t id, uint32_t interval);
  bool KillWindowTimer(HWND h, uintptr_t id);
  void KillWindowTimers(HWND h);
  // A callback timer; with reuseId, the timer of that id is replaced.
  uint64_t SetCallbackTimer(uint32_t interval, std::function<void()> fn, uint64_t reuseId = 0);
  void KillCallbackTimer(uint64_t id);
  // Fires the earliest due timer; false when none is due.
  bool FireDueTimer();
  // Time of the earliest timer, or UINT64_MAX.
  uint64_t NextTimerDue() const;
  bool Empty() const { return FTimers.empty(); }
  void Clear() { FTimers.clear(); }

 private:
  struct Timer {
    HWND Window = nullptr;
    uintptr_t Id = 0;
    uint32_t Interval = 0;
    uint64_t Due = 0;
    uint64_t Seq = 0;
    std::function<void()> Callback;  // callback timers have no window
  };
  std::vector<Timer> FTimers;
  uint64_t FNextSeq = 1;
  uint64_t FNextCallbackId = 1;
};

}  // namespace vcl
