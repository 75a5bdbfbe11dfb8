// Internal to the window layer: the window table, the live-control registry, focus and
// capture, top-level surfaces with their back buffers and invalid regions, the timer list,
// the posted-message queue and the key state. Controls.cpp, WinControl.cpp, Forms.cpp,
// Application.cpp, ControlInput.cpp and Windows.cpp share it; nothing outside vcl/ includes
// it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vcl/window/Controls.h"
#include "vcl/backend/Backend.h"

namespace vcl {

class TCustomForm;
class THintWindow;

// A pointer to a control that knows when the control is gone.
class TControlRef {
 public:
  TControlRef() = default;
  TControlRef(TControl* c);  // NOLINT: implicit on purpose
  TControl* Get() const;
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  explicit operator bool() const { return Get() != nullptr; }
  TControl* Raw() const { return FPtr; }
  void Reset() { FPtr = nullptr, FSerial = 0; }

 private:
  TControl* FPtr = nullptr;
  uint64_t FSerial = 0;
};

struct WindowManager {
  static WindowManager& Get();

  // --- live controls ------------------------------------------------------------------------
  uint64_t RegisterControl(TControl* c);
  void UnregisterControl(TControl* c);
  bool IsLive(const TControl* c, uint64_t serial) const;
  bool IsLive(const TControl* c) const { return FLive.count(c) != 0; }
  uint64_t SerialOf(const TControl* c) const;

  // --- window table ---------------------------------------------------------------------------
  HWND AllocateHandle(TWinControl* c);
  void ReleaseHandle(HWND h);
  TWinControl* Find(HWND h) const;

  // --- top-level windows ----------------------------------------------------------------------
  struct TopLevel {
    TWinControl* Window = nullptr;
    backend::SurfaceId Surface = 0;
    std::unique_ptr<TBitmap> Buffer;
    std::vector<TRect> Invalid;  // client coordinates
    TRect Dirty;                 // painted since the last Present
    bool Shown = false;
    bool Disabled = false;  // by a modal form
  };
  TopLevel* TopLevelOf(const TWinControl* w);
  TopLevel* TopLevelForSurface(backend::SurfaceId s);
  void CreateTopLevel(TWinControl* w, const TCreateParams& params);
  void DestroyTopLevel(TWinControl* w);
  // The outermost parent (a top-level window or a parentless control).
  static TWinControl* RootOf(const TControl* c);
  // Position of the control's top-left corner (its bounds origin) and of its client origin
  // in the client coordinates of its root.
  static TPoint OriginInRoot(const TControl* c);
  static TPoint ClientOriginInRoot(const TControl* c);
  // The part of the control (bounds) visible through its parents, in root client
  // coordinates.
  static TRect VisibleRectInRoot(const TControl* c);

  // --- invalidation and painting --------------------------------------------------------------
  void InvalidateRootRect(TWinControl* root, const TRect& r);
  // Marks a control's bounds (or a client-coordinate part of it) for repainting.
  void InvalidateControl(const TControl* c, const TRect* clientPart = nullptr);
  bool HasInvalid() const;
  // Paints everything that is invalid in one top-level window and presents it.
  void PaintTopLevel(TopLevel& t);
  // Paints one pending top-level window; false when none was invalid.
  bool PaintOne();
  void PaintAll();
  void PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip);
  void ResizeBuffer(TopLevel& t);

  // --- focus, activation, capture ---------------------------------------------------------------
  HWND Focus = nullptr;
  TControlRef ActiveRoot;  // the active top-level window
  std::vector<TControlRef> ActivationHistory;
  HWND SetFocusWindow(HWND h);
  void ActivateRoot(TWinControl* root);
  TControlRef Capture;
  void SetCapture(TControl* c);
  TControl* CaptureControl() const { return Capture.Get(); }

  // --- mouse state ----------------------------------------------------------------------------
  TControlRef MouseControl;  // under the mouse (for enter/leave and hints)
  TPoint LastMouseRoot;      // last position in the root's client coordinates
  TControlRef LastMouseRootWindow;
  uint8_t Buttons = 0;  // backend k* bits of the mouse buttons held

  // --- drag ------------------------------------------------------------------------------------
  struct DragState {
    TControlRef Source;
    TDragObject* Object = nullptr;
    bool OwnObject = false;
    bool Started = false;
    TPoint StartPos;  // screen
    int Threshold = 5;
    TControlRef Target;
    bool Accepted = false;
  };
  std::unique_ptr<DragState> Drag;
  void DragMouse(TWinControl* root, TPoint pos, backend::EventKind kind);
  void FinishDrag(bool drop);
  void StartDrag();

  // --- scroll bar tracking --------------------------------------------------------------------
  struct ScrollTrack {
    TControlRef Window;
    int Bar = 0;
    int GrabOffset = 0;
    int Pos = 0;
  };
  std::unique_ptr<ScrollTrack> Scroll;

  // --- hints ----------------------------------------------------------------------------------
  TControlRef HintControl;
  THintWindow* HintWindow = nullptr;  // owned
  bool HintShown = false;
  uint64_t HintTimer = 0;  // callback timer id, 0 when none

  // --- timers -----------------------------------------------------------------------------------
  struct Timer {
    HWND Window = nullptr;
    uintptr_t Id = 0;
    uint32_t Interval = 0;
    uint64_t Due = 0;
    uint64_t Seq = 0;
    std::function<void()> Callback;  // callback timers have no window
  };
  std::vector<Timer> Timers;
  uint64_t NextTimerSeq = 1;
  uint64_t NextCallbackId = 1;
  uintptr_t SetWindowTimer(HWND h, uintptr_t id, uint32_t interval);
  bool KillWindowTimer(HWND h, uintptr_t id);
  void KillWindowTimers(HWND h);
  uint64_t SetCallbackTimer(uint32_t interval, std::function<void()> fn, uint64_t reuseId = 0);
  void KillCallbackTimer(uint64_t id);
  // Fires the earliest due timer; false when none is due.
  bool FireDueTimer();
  // Time of the earliest timer, or UINT64_MAX.
  uint64_t NextTimerDue() const;

  // --- the posted-message queue ---------------------------------------------------------------
  struct Posted {
    HWND Window = nullptr;
    TMessage Message;
    std::function<void()> Callback;
  };
  std::deque<Posted> Queue;
  bool DeliverPosted();

  // --- keys -------------------------------------------------------------------------------------
  uint8_t KeyDown[256] = {};
  uint8_t KeyToggle[256] = {};
  bool SuppressChar = false;
  void SetModifiers(uint8_t shiftBits);
  TShiftState CurrentShift() const;

  // --- backend ----------------------------------------------------------------------------------
  backend::Backend& Backend();
  uint64_t Now();

  // Forgets everything (application reset).
  void Reset();

 private:
  std::unordered_map<const TControl*, uint64_t> FLive;
  uint64_t FNextSerial = 1;
  std::unordered_map<uintptr_t, TWinControl*> FWindows;
  uintptr_t FNextHandle = 1;
  std::map<const TWinControl*, std::unique_ptr<TopLevel>> FTopLevels;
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
void CancelHintState();
void StartHintFor(TControl* c);
void EndDragState(bool drop);

// The window table's view used by Windows.cpp.
inline WindowManager& WM() {
  return WindowManager::Get();
}

}  // namespace vcl
