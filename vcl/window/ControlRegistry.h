// The control registry: which controls are alive (each with a serial number, so that a
// TControlRef can tell a destroyed control from a new one at the same address) and the
// window table that maps window handles to windowed controls.
//
// Both tables are arrays of slots, taken in the order controls and windows are made and
// reused once freed: a TControlRef and a window handle name their slot, so that checking one
// reads one entry of an array that lies in creation order, whatever the number of controls.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/core/OpenTable.h"
#include "vcl/window/Messages.h"

namespace vcl {

class TControl;
class TWinControl;

class ControlRegistry {
 public:
  // Live controls: a control registers when it is made (and keeps the slot it is given)
  // and unregisters when its destruction begins (a second Unregister does nothing).
  uint64_t Register(TControl* c, uint32_t& slot);
  void Unregister(TControl* c, uint32_t slot);
  // Whether c (which may point to a control already gone) is a live control.
  bool IsLive(const TControl* c) const { return FLive.Contains(c); }
  // Whether the control that had `serial` in `slot` is still alive.
  bool IsLiveSlot(uint32_t slot, uint64_t serial) const {
    return slot < FSlots.size() && FSlots[slot].Serial == serial;
  }
  // The live control that had `serial` in `slot`, or null.
  const TControl* At(uint32_t slot, uint64_t serial) const {
    return serial != 0 && IsLiveSlot(slot, serial) ? FSlots[slot].Control : nullptr;
  }

  // Window handles: allocated when a windowed control creates its window. A released
  // handle is never found again.
  HWND AllocateHandle(TWinControl* c);
  void ReleaseHandle(HWND h);
  TWinControl* Find(HWND h) const;

 private:
  struct Slot {
    const TControl* Control = nullptr;
    uint64_t Serial = 0;  // 0 while free
  };
  std::vector<Slot> FSlots;
  std::vector<uint32_t> FFreeSlots;  // the last freed is taken first
  // Live controls by address, for the questions asked with a bare pointer (which may be
  // one to a control already gone).
  TPointerSet<TControl> FLive;
  uint64_t FNextSerial = 1;

  // A handle is its window slot (plus one, so that none is null) in the low 32 bits and the
  // slot's generation in the high ones; releasing a handle moves its slot to the next
  // generation. A slot whose generations are used up is not taken again.
  struct Window {
    TWinControl* Control = nullptr;
    uint32_t Generation = 1;
  };
  std::vector<Window> FWindows;
  std::vector<uint32_t> FFreeWindows;
};

}  // namespace vcl
