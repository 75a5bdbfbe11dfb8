// Focus and input state: the focused window, the active top-level window and the order in
// which windows were active, the mouse capture, the control under the mouse, the buttons and
// keys held, a scroll bar thumb being tracked, a drag in progress and the hint.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vcl/backend/Backend.h"
#include "vcl/window/Controls.h"

namespace vcl {

class THintWindow;

// The focused window, the active top-level window (with the order of activation, most
// recent last) and the control that has captured the mouse.
class FocusState {
 public:
  HWND Focus() const { return FFocus; }
  // Moves the focus, sending WM_KILLFOCUS and WM_SETFOCUS; activates the new window's root.
  HWND SetFocusWindow(HWND h);
  // Forgets the focus without telling anyone (its window is going).
  void DropFocus() { FFocus = nullptr; }
  void ForgetWindow(HWND h) {
    if (FFocus == h) FFocus = nullptr;
  }

  TWinControl* ActiveRoot() const { return FActiveRoot.As<TWinControl>(); }
  bool IsActiveRoot(const TWinControl* w) const { return FActiveRoot.Raw() == w; }
  void ActivateRoot(TWinControl* root);
  void ForgetActiveRoot(const TWinControl* w) {
    if (FActiveRoot.Raw() == w) FActiveRoot.Reset();
  }
  const std::vector<TControlRef>& ActivationHistory() const { return FHistory; }

  TControl* Capture() const { return FCapture.Get(); }
  void SetCapture(TControl* c);

  void Reset();

 private:
  HWND FFocus = nullptr;
  TControlRef FActiveRoot;
  std::vector<TControlRef> FHistory;
  TControlRef FCapture;
};

// The keys held and toggled, and whether the last key pressed types its character: a key
// handled before its window saw it (a dialog key, a shortcut) types nothing. The keyboard
// route alone (ControlInput.cpp) sets and asks it.
class KeyState {
 public:
  void Press(Word key, bool repeat);
  void Release(Word key);
  // Shift, Ctrl and Alt as an event's modifier bits (backend k* bits) give them.
  void SetModifiers(uint8_t shiftBits);
  bool IsDown(int vk) const { return vk >= 0 && vk < 256 && FDown[vk] != 0; }
  bool IsToggled(int vk) const { return vk >= 0 && vk < 256 && FToggle[vk] != 0; }
  void SetKeyTypes(bool value) { FKeyTypes = value; }
  // Whether the character now arriving is typed; it is the last key's, so the answer is
  // given once.
  bool TakeKeyTypes();
  void Reset();

 private:
  uint8_t FDown[256] = {};
  uint8_t FToggle[256] = {};
  bool FKeyTypes = true;
};

// The control under the mouse (for enter/leave and hints), the buttons held and a scroll
// bar thumb being dragged.
class MouseState {
 public:
  struct ScrollTrack {
    TControlRef Window;
    int Bar = 0;
    int GrabOffset = 0;
    int Pos = 0;
  };

  TControl* Control() const { return FControl.Get(); }
  void SetControl(TControl* c) { FControl = c; }
  uint8_t Buttons() const { return FButtons; }  // backend k* bits
  void Press(uint8_t bit) { FButtons |= bit; }
  void Release(uint8_t bit) { FButtons &= static_cast<uint8_t>(~bit); }

  ScrollTrack* Scroll() const { return FScroll.get(); }
  void BeginScroll(const ScrollTrack& track) { FScroll = std::make_unique<ScrollTrack>(track); }
  void EndScroll() { FScroll.reset(); }

  void Reset();

 private:
  TControlRef FControl;
  uint8_t FButtons = 0;
  std::unique_ptr<ScrollTrack> FScroll;
};

// A drag in progress (BeginDrag until the drop or the cancel), ControlInput.cpp.
class DragTracker {
 public:
  DragTracker();
  ~DragTracker();
  bool Active() const { return FDrag != nullptr; }
  bool IsSource(const TControl* c) const;
  // A drag from a control; it starts when the mouse has moved threshold pixels from
  // startPos (screen), or at once.
  void Begin(TControl* source, int threshold, TPoint startPos, bool immediate);
  // The mouse over a top-level window while dragging.
  void Mouse(TWinControl* root, TPoint pos, backend::EventKind kind);
  // Drops on the accepting target or cancels.
  void Finish(bool drop);
  void Reset();

 private:
  struct State;
  void Start();
  std::unique_ptr<State> FDrag;
};

// The hint: the control whose hint is waiting or shown, the hint window and its timer
// (ControlInput.cpp).
class HintState {
 public:
  TControl* Control() const { return FControl.Get(); }
  bool IsFor(const TControl* c) const { return FControl.Raw() == c; }
  THintWindow* ShownWindow() const { return FShown ? FWindow.get() : nullptr; }
  // Waits the hint pause, then shows the control's hint.
  void Start(TControl* c);
  void Cancel();
  // Cancels and deletes the hint window.
  void Reset();

 private:
  void ShowNow();

  TControlRef FControl;
  std::unique_ptr<THintWindow> FWindow;
  bool FShown = false;
  uint64_t FTimer = 0;  // callback timer id, 0 when none
};

class InputState {
 public:
  FocusState& Focus() { return FFocus; }
  KeyState& Keys() { return FKeys; }
  MouseState& Mouse() { return FMouse; }
  DragTracker& Drag() { return FDrag; }
  HintState& Hints() { return FHints; }
  // The modifier keys and mouse buttons held now.
  TShiftState CurrentShift() const;
  void Reset();

 private:
  FocusState FFocus;
  KeyState FKeys;
  MouseState FMouse;
  DragTracker FDrag;
  HintState FHints;
};

}  // namespace vcl
