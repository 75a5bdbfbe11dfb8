// The control registry and TControlRef.
#include "vcl/window/ControlRegistry.h"

#include "vcl/window/WindowManager.h"

namespace vcl {

// --- TControlRef --------------------------------------------------------------------------------

TControlRef::TControlRef(TControl* c) {
  if (c && WM().Registry().Identify(c, FSlot, FSerial)) FPtr = c;
}

TControl* TControlRef::Get() const {
  if (!FPtr) return nullptr;
  return WM().Registry().IsLiveSlot(FSlot, FSerial) ? FPtr : nullptr;
}

// --- Live controls ------------------------------------------------------------------------------

uint64_t ControlRegistry::Register(TControl* c) {
  const uint64_t serial = FNextSerial++;
  uint32_t slot;
  if (!FFreeSlots.empty()) {
    slot = FFreeSlots.back();
    FFreeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(FSlots.size());
    FSlots.emplace_back();
  }
  FSlots[slot] = Slot{c, serial};
  FSlotOf.Set(c, slot);
  return serial;
}

void ControlRegistry::Unregister(TControl* c) {
  const uint32_t* slot = FSlotOf.Find(c);
  if (slot == nullptr) return;
  const uint32_t index = *slot;
  FSlotOf.Erase(c);
  FSlots[index] = Slot{};
  FFreeSlots.push_back(index);
}

bool ControlRegistry::IsLive(const TControl* c, uint64_t serial) const {
  return serial != 0 && SerialOf(c) == serial;
}

uint64_t ControlRegistry::SerialOf(const TControl* c) const {
  const uint32_t* slot = FSlotOf.Find(c);
  return slot == nullptr ? 0 : FSlots[*slot].Serial;
}

bool ControlRegistry::Identify(const TControl* c, uint32_t& slot, uint64_t& serial) const {
  const uint32_t* found = FSlotOf.Find(c);
  if (found == nullptr) return false;
  slot = *found;
  serial = FSlots[slot].Serial;
  return true;
}

// --- Window handles -----------------------------------------------------------------------------

HWND ControlRegistry::AllocateHandle(TWinControl* c) {
  uint32_t slot;
  if (!FFreeWindows.empty()) {
    slot = FFreeWindows.back();
    FFreeWindows.pop_back();
  } else {
    slot = static_cast<uint32_t>(FWindows.size());
    FWindows.emplace_back();
  }
  FWindows[slot].Control = c;
  const uint64_t id = static_cast<uint64_t>(FWindows[slot].Generation) << 32 | (uint64_t{slot} + 1);
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

void ControlRegistry::ReleaseHandle(HWND h) {
  const uint64_t id = reinterpret_cast<uintptr_t>(h);
  const uint64_t low = id & 0xffffffffu;
  if (low == 0 || low > FWindows.size()) return;
  const uint32_t slot = static_cast<uint32_t>(low - 1);
  Window& w = FWindows[slot];
  if (w.Control == nullptr || w.Generation != id >> 32) return;
  w.Control = nullptr;
  if (w.Generation == UINT32_MAX) return;  // used up: never taken again
  ++w.Generation;
  FFreeWindows.push_back(slot);
}

TWinControl* ControlRegistry::Find(HWND h) const {
  const uint64_t id = reinterpret_cast<uintptr_t>(h);
  const uint64_t low = id & 0xffffffffu;
  if (low == 0 || low > FWindows.size()) return nullptr;
  const Window& w = FWindows[low - 1];
  return w.Generation == id >> 32 ? w.Control : nullptr;
}

}  // namespace vcl
