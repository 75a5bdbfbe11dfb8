// The window manager: the owner of the layer's state.
#include "vcl/window/WindowManager.h"

namespace vcl {

WindowManager& WindowManager::Get() {
  static WindowManager* wm = new WindowManager();  // lives for the whole program
  return *wm;
}

backend::Backend& WindowManager::Backend() {
  return backend::Current();
}

uint64_t WindowManager::Now() {
  return Backend().Now();
}

void WindowManager::Reset() {
  FQueue.Clear();
  FTimers.Clear();
  FInput.Reset();
}

}  // namespace vcl
