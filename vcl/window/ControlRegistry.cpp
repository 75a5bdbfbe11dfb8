// The control registry and TControlRef.
#include "vcl/window/ControlRegistry.h"

#include "vcl/window/WindowManager.h"

namespace vcl {

// --- TControlRef --------------------------------------------------------------------------------

TControlRef::TControlRef(TControl* c) : FPtr(c), FSerial(c ? WM().Registry().SerialOf(c) : 0) {
  if (FSerial == 0) FPtr = nullptr;
}

TControl* TControlRef::Get() const {
  if (!FPtr) return nullptr;
  return WM().Registry().IsLive(FPtr, FSerial) ? FPtr : nullptr;
}

// --- Live controls ------------------------------------------------------------------------------

uint64_t ControlRegistry::Register(TControl* c) {
  uint64_t serial = FNextSerial++;
  FLive[c] = serial;
  return serial;
}

void ControlRegistry::Unregister(TControl* c) {
  FLive.erase(c);
}

bool ControlRegistry::IsLive(const TControl* c, uint64_t serial) const {
  auto it = FLive.find(c);
  return it != FLive.end() && it->second == serial;
}

uint64_t ControlRegistry::SerialOf(const TControl* c) const {
  auto it = FLive.find(c);
  return it == FLive.end() ? 0 : it->second;
}

// --- Window handles -----------------------------------------------------------------------------

HWND ControlRegistry::AllocateHandle(TWinControl* c) {
  uintptr_t id = FNextHandle++;
  FWindows[id] = c;
  return reinterpret_cast<HWND>(id);
}

void ControlRegistry::ReleaseHandle(HWND h) {
  FWindows.erase(reinterpret_cast<uintptr_t>(h));
}

TWinControl* ControlRegistry::Find(HWND h) const {
  if (!h) return nullptr;
  auto it = FWindows.find(reinterpret_cast<uintptr_t>(h));
  return it == FWindows.end() ? nullptr : it->second;
}

}  // namespace vcl
