// The control registry and TControlRef.
#include "vcl/window/ControlRegistry.h"

#include "vcl/window/WindowManager.h"

namespace vcl {

namespace {

// A slot of `slots` to fill: the last one freed, else a new one at the end.
template <class T>
uint32_t TakeSlot(std::vector<T>& slots, std::vector<uint32_t>& freed) {
  // A freed slot comes back as it was left, so a window slot keeps its Generation. The caller
  // fills in the rest.
  if (freed.empty()) {
    slots.emplace_back();
    return static_cast<uint32_t>(slots.size() - 1);
  }
  const uint32_t slot = freed.back();
  freed.pop_back();
  return slot;
}

}  // namespace

// --- TControlRef --------------------------------------------------------------------------------

TControlRef::TControlRef(TControl* c) {
  // IsLive looks c up by address alone, so a dangling pointer is turned away before FSerial is
  // read through it. The reference then stays empty.
  if (c == nullptr || !WM().Registry().IsLive(c)) return;
  FPtr = c;
  FSerial = c->FSerial;
  FSlot = c->FRegistrySlot;
}

// The stored pointer is never followed to test it. If the control had serial 7 in slot 3, that
// slot later holds 0 or a higher serial, and the result is null.
TControl* TControlRef::Get() const {
  if (!FPtr) return nullptr;
  return WM().Registry().IsLiveSlot(FSlot, FSerial) ? FPtr : nullptr;
}

// --- Live controls ------------------------------------------------------------------------------

uint64_t ControlRegistry::Register(TControl* c, uint32_t& slot) {
  const uint64_t serial = FNextSerial++;
  slot = TakeSlot(FSlots, FFreeSlots);
  FSlots[slot] = Slot{c, serial};
  FLive.Insert(c);
  return serial;
}

void ControlRegistry::Unregister(TControl* c, uint32_t slot) {
  // The slot must still belong to c. Otherwise a second call would free it twice, and two controls
  // could be given the same slot.
  if (slot >= FSlots.size() || FSlots[slot].Control != c || FSlots[slot].Serial == 0) return;
  FLive.Erase(c);
  FSlots[slot] = Slot{};
  FFreeSlots.push_back(slot);
}

// --- Window handles -----------------------------------------------------------------------------

HWND ControlRegistry::AllocateHandle(TWinControl* c) {
  const uint32_t slot = TakeSlot(FWindows, FFreeWindows);
  FWindows[slot].Control = c;
  // Slot 4 in generation 2 gives 0x200000005. After its release the slot is in generation 3, so
  // Find no longer matches the old handle.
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
