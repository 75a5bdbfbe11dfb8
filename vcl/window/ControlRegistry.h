// The control registry: which controls are alive (each with a serial number, so that a
// TControlRef can tell a destroyed control from a new one at the same address) and the
// window table that maps window handles to windowed controls.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "vcl/window/Messages.h"

namespace vcl {

class TControl;
class TWinControl;

class ControlRegistry {
 public:
  // Live controls: a control registers when it is made and unregisters when its
  // destruction begins.
  uint64_t Register(TControl* c);
  void Unregister(TControl* c);
  bool IsLive(const TControl* c, uint64_t serial) const;
  bool IsLive(const TControl* c) const { return FLive.count(c) != 0; }
  uint64_t SerialOf(const TControl* c) const;

  // Window handles: allocated when a windowed control creates its window. A released
  // handle is never found again.
  HWND AllocateHandle(TWinControl* c);
  void ReleaseHandle(HWND h);
  TWinControl* Find(HWND h) const;

 private:
  std::unordered_map<const TControl*, uint64_t> FLive;
  uint64_t FNextSerial = 1;
  std::unordered_map<uintptr_t, TWinControl*> FWindows;
  uintptr_t FNextHandle = 1;
};

}  // namespace vcl
