// The timer list.
#include "vcl/window/Timers.h"

#include <algorithm>
#include <limits>

#include "vcl/backend/Backend.h"
#include "vcl/window/Windows.h"

namespace vcl {

// Keeps window timers and callback timers in one vector and fires them one at a time by the
// backend's clock. Setting a timer computes its Due time and takes a fresh Seq number;
// FireDueTimer picks the smallest Due, then the smallest Seq, and re-arms the timer before
// delivering it. A filled Callback is what tells the two kinds apart.
uintptr_t TimerList::SetWindowTimer(HWND h, uintptr_t id, uint32_t interval) {
  if (h && !FindControl(h)) return 0;
  // A timer with neither window nor id takes its id from the counter that callback timers use.
  if (!h && id == 0) id = static_cast<uintptr_t>(FNextCallbackId++);
  const uint64_t now = backend::Current().Now();
  for (Timer& t : FTimers) {
    if (t.Window == h && t.Id == id && !t.Callback) {
      t.Interval = interval;
      // Interval 0 counts as 1: set at time 500, the timer is due at 501, not at once.
      t.Due = now + std::max<uint32_t>(interval, 1);
      t.Seq = FNextSeq++;
      return id;
    }
  }
  Timer t;
  t.Window = h;
  t.Id = id;
  t.Interval = interval;
  t.Due = now + std::max<uint32_t>(interval, 1);
  t.Seq = FNextSeq++;
  FTimers.push_back(std::move(t));
  return id == 0 ? 1 : id;
}

bool TimerList::KillWindowTimer(HWND h, uintptr_t id) {
  auto it = std::find_if(FTimers.begin(), FTimers.end(), [&](const Timer& t) {
    return t.Window == h && t.Id == id && !t.Callback;
  });
  if (it == FTimers.end()) return false;
  FTimers.erase(it);
  return true;
}

void TimerList::KillWindowTimers(HWND h) {
  FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(),
                               [&](const Timer& t) { return h && t.Window == h; }),
                FTimers.end());
}

uint64_t TimerList::SetCallbackTimer(uint32_t interval, std::function<void()> fn,
                                     uint64_t reuseId) {
  // The old timer goes first, so one id never names two callback timers.
  if (reuseId) KillCallbackTimer(reuseId);
  Timer t;
  t.Id = static_cast<uintptr_t>(reuseId ? reuseId : FNextCallbackId++);
  t.Interval = interval;
  t.Due = backend::Current().Now() + std::max<uint32_t>(interval, 1);
  t.Seq = FNextSeq++;
  t.Callback = std::move(fn);
  const uint64_t id = t.Id;
  FTimers.push_back(std::move(t));
  return id;
}

void TimerList::KillCallbackTimer(uint64_t id) {
  FTimers.erase(std::remove_if(FTimers.begin(), FTimers.end(),
                               [&](const Timer& t) { return t.Callback && t.Id == id; }),
                FTimers.end());
}

uint64_t TimerList::NextTimerDue() const {
  uint64_t due = std::numeric_limits<uint64_t>::max();
  for (const Timer& t : FTimers) due = std::min(due, t.Due);
  return due;
}

bool TimerList::FireDueTimer() {
  const uint64_t now = backend::Current().Now();
  Timer* best = nullptr;
  for (Timer& t : FTimers)
    if (t.Due <= now && (!best || t.Due < best->Due || (t.Due == best->Due && t.Seq < best->Seq)))
      best = &t;
  if (!best) return false;
  if (best->Window && !FindControl(best->Window)) {
    const HWND h = best->Window;
    KillWindowTimers(h);
    // Dropping the timers of a vanished window counts as work done, so the caller asks again.
    return true;
  }
  // The next period counts from now, as a window timer restarts when it is delivered.
  best->Due = now + std::max<uint32_t>(best->Interval, 1);
  // A new Seq puts this timer behind others due at the same time.
  best->Seq = FNextSeq++;
  const HWND h = best->Window;
  const uintptr_t id = best->Id;
  if (best->Callback) {
    // A copy, because the function may kill its own timer or add others, which would destroy or
    // move the entry best points to.
    std::function<void()> fn = best->Callback;
    fn();
  } else {
    SendMessage(h, WM_TIMER, id, 0);
  }
  return true;
}

}  // namespace vcl
