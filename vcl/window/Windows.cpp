// The window API on the layer's window table.
#include "vcl/window/Windows.h"

#include <algorithm>
#include <cmath>

#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// Carries out calls on window handles by looking the handle up in the window manager's registry
// and acting on the control found; a handle that is not found usually ends the call with 0, false
// or null. Nothing is stored here: focus, capture, keys, timers and posted messages live in the
// window manager, scroll state in each control. Scroll bar setters meet in SetScrollInfo, which
// corrects the position and decides whether the bar shows, and a change of visibility goes through
// SetBarShown, which sends WM_SIZE before the call returns. Message box buttons, fixed metrics and
// MulDiv need no handle.
int MessageBoxButtons(UINT flags, int out[3]) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      out[0] = IDOK, out[1] = IDCANCEL;
      return 2;
    case MB_ABORTRETRYIGNORE:
      out[0] = IDABORT, out[1] = IDRETRY, out[2] = IDIGNORE;
      return 3;
    case MB_YESNOCANCEL:
      out[0] = IDYES, out[1] = IDNO, out[2] = IDCANCEL;
      return 3;
    case MB_YESNO:
      out[0] = IDYES, out[1] = IDNO;
      return 2;
    case MB_RETRYCANCEL:
      out[0] = IDRETRY, out[1] = IDCANCEL;
      return 2;
    default:
      out[0] = IDOK;
      return 1;
  }
}

// The default button is a zero-based index in bits 8 to 11 of the flags. MB_YESNO | MB_DEFBUTTON2
// gives index 1 and so IDNO; MB_OK | MB_DEFBUTTON2 also gives 1, but only one button exists, so
// the answer falls back to the first, IDOK.
int MessageBoxDefaultAnswer(UINT flags) {
  int buttons[3] = {IDOK, IDOK, IDOK};
  int n = MessageBoxButtons(flags, buttons);
  int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
  if (index >= n) index = 0;
  return buttons[index];
}

TWinControl* FindControl(HWND hwnd) {
  return WM().Registry().Find(hwnd);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return 0;
  return c->Perform(msg, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null handle skips the lookup, so a message without a window is accepted and queued; only a
  // non-null handle that names no window is refused.
  if (hwnd && !WM().Registry().Find(hwnd)) return false;
  TMessage m;
  m.Msg = msg;
  m.WParam = wParam;
  m.LParam = lParam;
  WM().Queue().Post(hwnd, m);
  return true;
}

HWND GetFocus() {
  return WM().Input().Focus().Focus();
}
HWND SetFocus(HWND hwnd) {
  return WM().Input().Focus().SetFocusWindow(hwnd);
}

HWND GetActiveWindow() {
  auto* w = WM().Input().Focus().ActiveRoot();
  return w ? w->WindowHandle() : nullptr;
}

HWND GetCapture() {
  TControl* c = WM().Input().Focus().Capture();
  // The capture may be held by a control without a window of its own, so the search climbs the
  // parents to the nearest one whose handle is already allocated. Checking HandleAllocated first
  // leaves controls without a window out of the answer.
  for (; c; c = c->Parent())
    if (auto* w = c->AsWinControl(); w && w->HandleAllocated())
      return w->WindowHandle();
  return nullptr;
}

HWND SetCapture(HWND hwnd) {
  // Read before the switch, since the old holder can't be found afterwards. A handle that names no
  // window passes null on, the same request ReleaseCapture makes.
  HWND old = GetCapture();
  WM().Input().Focus().SetCapture(WM().Registry().Find(hwnd));
  return old;
}

bool ReleaseCapture() {
  WM().Input().Focus().SetCapture(nullptr);
  return true;
}

bool IsWindow(HWND hwnd) {
  return WM().Registry().Find(hwnd) != nullptr;
}

bool IsWindowVisible(HWND hwnd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  return c && c->Showing();
}

bool IsWindowEnabled(HWND hwnd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  return c && c->Enabled();
}

// The result is the earlier state, not success: true means the window was disabled before the
// call. An unknown handle also gives false.
bool EnableWindow(HWND hwnd, bool enable) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  const bool wasDisabled = !c->Enabled();
  c->SetEnabled(enable);
  return wasDisabled;
}

bool ShowWindow(HWND hwnd, int cmd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  const bool wasVisible = c->Visible();
  // Every command except SW_HIDE only makes the control visible; minimize, maximize and restore
  // codes have no further effect here. The result tells whether it was visible before.
  c->SetVisible(cmd != SW_HIDE);
  return wasVisible;
}

HWND GetParent(HWND hwnd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return nullptr;
  // The parent control takes precedence; ParentWindow is consulted only for a control that has
  // none.
  if (c->Parent()) return c->Parent()->WindowHandle();
  return c->ParentWindow();
}

bool GetClientRect(HWND hwnd, TRect& rect) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  rect = c->ClientRect();
  return true;
}

bool GetWindowRect(HWND hwnd, TRect& rect) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  // The window's corner is found by going back from the client area's screen origin by the client
  // offset. With an origin of (103, 122) and an offset of (3, 22) the rectangle starts at (100,
  // 100), and it takes the full Width and Height.
  TPoint origin = c->ClientOrigin();
  TPoint off = c->ClientOffset();
  rect = Bounds(origin.X - off.X, origin.Y - off.Y, c->Width(), c->Height());
  return true;
}

bool ClientToScreen(HWND hwnd, TPoint& point) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  point = c->ClientToScreen(point);
  return true;
}

bool ScreenToClient(HWND hwnd, TPoint& point) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  point = c->ScreenToClient(point);
  return true;
}

bool InvalidateRect(HWND hwnd, const TRect* rect, bool /*erase*/) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  if (rect)
    c->InvalidateRect(*rect);
  else
    c->InvalidateRect(c->ClientRect());
  return true;
}

bool UpdateWindow(HWND hwnd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  c->Update();
  return true;
}

namespace {

// Shows or hides a bar of a window; the client area changes, so the window learns its new
// size as after a resize.
void SetBarShown(TWinControl* c, int bar, bool show) {
  // ScrollBar returns a const reference to the control's own state, so the cast lets the change
  // reach the control instead of a copy.
  auto& state = const_cast<TWinControl::ScrollBarState&>(c->ScrollBar(bar));
  // Without this exit each repeated request would send another WM_SIZE. Shown is updated before
  // the message goes out, so a size handler that asks for the same state again stops here instead
  // of recursing.
  if (state.Shown == show) return;
  state.Shown = show;
  c->Invalidate();
  // Must be read after Shown has changed, so that WM_SIZE carries the new client size.
  TRect cr = c->ClientRect();
  c->Perform(WM_SIZE, static_cast<WPARAM>(SIZE_RESTORED),
             MakeLParam(static_cast<Word>(cr.Width()), static_cast<Word>(cr.Height())));
}

// The last position is the one where the final page just fits: for 0..99 with a page of 10 it is
// 90. With a page of 200 the formula gives -100, and the inner max lifts it to nMin, which also
// keeps the bounds of std::clamp in order.
int ClampPos(const TScrollInfo& si, int pos) {
  const int maxPos = si.nPage > 0 ? si.nMax - static_cast<int>(si.nPage) + 1 : si.nMax;
  return std::clamp(pos, si.nMin, std::max(si.nMin, maxPos));
}

}  // namespace

bool ShowScrollBar(HWND hwnd, int bar, bool show) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return false;
  if (bar == SB_HORZ || bar == SB_BOTH) SetBarShown(c, SB_HORZ, show);
  if (bar == SB_VERT || bar == SB_BOTH) SetBarShown(c, SB_VERT, show);
  return true;
}

// Merges the fields selected by fMask into the stored state and returns the position after
// clamping, which may differ from the one asked for.
int SetScrollInfo(HWND hwnd, int bar, const TScrollInfo& info, bool redraw) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  auto& state = const_cast<TWinControl::ScrollBarState&>(c->ScrollBar(bar));
  TScrollInfo& si = state.Info;
  if (info.fMask & SIF_RANGE) {
    // Keeps nMin <= nMax, which ClampPos relies on: a request for 5..2 is stored as 5..5.
    si.nMin = info.nMin;
    si.nMax = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) si.nPage = info.nPage;
  if (info.fMask & SIF_POS) si.nPos = info.nPos;
  if (info.fMask & SIF_TRACKPOS) si.nTrackPos = info.nTrackPos;
  // Runs whatever the mask holds, because a smaller range or a larger page can push the old
  // position out of bounds. It has to follow all the assignments above.
  si.nPos = ClampPos(si, si.nPos);
  // A bar with nothing to scroll disappears, unless asked to stay (disabled).
  if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
    // Calculated in 64 bits, as the full int32 range has more values than an int can hold. For
    // 0..99 the range is 100: a page of 99 needs the bar, a page of 100 does not.
    const int64_t range = int64_t(si.nMax) - si.nMin + 1;
    const bool needed = range > 1 && (si.nPage == 0 || int64_t(si.nPage) < range);
    if (needed)
      SetBarShown(c, bar, true);
    else if (!(info.fMask & SIF_DISABLENOSCROLL))
      SetBarShown(c, bar, false);
  }
  if (redraw) c->Invalidate();
  // si refers to the control's live state, so a position changed by a WM_SIZE handler during
  // SetBarShown is what the caller gets.
  return si.nPos;
}

bool GetScrollInfo(HWND hwnd, int bar, TScrollInfo& info) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c || (bar != SB_HORZ && bar != SB_VERT)) return false;
  const TScrollInfo& si = c->ScrollBar(bar).Info;
  // The caller's fMask is input here: fields it does not select keep the values they came with.
  const UINT mask = info.fMask;
  if (mask & SIF_RANGE) info.nMin = si.nMin, info.nMax = si.nMax;
  if (mask & SIF_PAGE) info.nPage = si.nPage;
  if (mask & SIF_POS) info.nPos = si.nPos;
  if (mask & SIF_TRACKPOS) info.nTrackPos = si.nTrackPos;
  return true;
}

// Returns the position before the change, unlike SetScrollInfo. With SIF_POS alone the new
// position is still clamped, but the bar is neither shown nor hidden.
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  const int old = c->ScrollBar(bar).Info.nPos;
  TScrollInfo si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return c->ScrollBar(bar).Info.nPos;
}

bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw) {
  TScrollInfo si;
  // The range alone is replaced; the stored page stays, the old position is clamped to the new
  // range, and the bar may appear or vanish.
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  if (!WM().Registry().Find(hwnd)) return false;
  SetScrollInfo(hwnd, bar, si, redraw);
  return true;
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapse) {
  return WM().Timers().SetWindowTimer(hwnd, id, elapse);
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  return WM().Timers().KillWindowTimer(hwnd, id);
}

uint64_t SetCallbackTimer(uint32_t interval, std::function<void()> callback) {
  return WM().Timers().SetCallbackTimer(interval, std::move(callback));
}

void KillCallbackTimer(uint64_t id) {
  WM().Timers().KillCallbackTimer(id);
}

DWORD GetTickCount() {
  // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; unsigned subtraction of
  // two readings stays right across one wrap.
  return static_cast<DWORD>(WM().Now());
}
UINT GetDoubleClickTime() {
  return 500;
}

UINT GetCaretBlinkTime() {
  return 530;
}

int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const KeyState& keys = WM().Input().Keys();
  const uint8_t buttons = WM().Input().Mouse().Buttons();
  uint16_t v = 0;
  bool down = keys.IsDown(vk);
  // Mouse buttons come from the mouse state and override the key table. A left or right modifier
  // also counts as down when only its general key is recorded, so VK_SHIFT alone makes both
  // VK_LSHIFT and VK_RSHIFT report down.
  switch (vk) {
    case VK_LBUTTON:
      down = (buttons & backend::kLeft) != 0;
      break;
    case VK_RBUTTON:
      down = (buttons & backend::kRight) != 0;
      break;
    case VK_MBUTTON:
      down = (buttons & backend::kMiddle) != 0;
      break;
    case VK_LSHIFT:
    case VK_RSHIFT:
      down = down || keys.IsDown(VK_SHIFT);
      break;
    case VK_LCONTROL:
    case VK_RCONTROL:
      down = down || keys.IsDown(VK_CONTROL);
      break;
    case VK_LMENU:
    case VK_RMENU:
      down = down || keys.IsDown(VK_MENU);
      break;
    default:
      break;
  }
  // Bit 15 becomes the sign in the cast: a key that is down and toggled gives 0x8001, which is
  // -32767.
  if (down) v |= 0x8000;
  if (keys.IsToggled(vk)) v |= 0x0001;
  return static_cast<int16_t>(v);
}

int16_t GetAsyncKeyState(int vk) {
  // Drops the toggle bit, leaving 0 or -32768. The state is the one GetKeyState reads, not a fresh
  // query of the keyboard.
  return static_cast<int16_t>(GetKeyState(vk) & 0x8000);
}

bool GetCursorPos(TPoint& point) {
  point = WM().Backend().CursorPos();
  return true;
}

// Only the screen size is asked of the backend; the other metrics are constants, and an index not
// listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return WM().Backend().ScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
      return WM().Backend().ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 19;
    case SM_CYSMCAPTION:
      return 15;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    default:
      return 0;
  }
}

int MessageBox(HWND /*owner*/, const String& text, const String& caption, UINT flags) {
  return Application->MessageBox(text, caption, flags);
}

bool MessageBeep(UINT /*type*/) {
  backend::Current().Beep();
  return true;
}

UINT GetACP() {
  return static_cast<UINT>(ActiveCodePage());
}

HDC GetDC(HWND hwnd) {
  TWinControl* c = WM().Registry().Find(hwnd);
  if (!c) return nullptr;
  return c->DeviceCanvas();
}

// Does no work and answers 1 for any arguments, so GetDC calls need no matching count here.
int ReleaseDC(HWND /*hwnd*/, HDC /*dc*/) {
  return 1;
}

bool GetTextMetrics(HDC dc, TTextMetric& metrics) {
  if (!dc) return false;
  dc->GetTextMetrics(metrics);
  return true;
}

// Checks the pointer only; a null dc is caught by the reference overload.
bool GetTextMetrics(HDC dc, TTextMetric* metrics) {
  return metrics && GetTextMetrics(dc, *metrics);
}

bool DrawFocusRect(HDC dc, const TRect& rect) {
  if (!dc) return false;
  dc->DrawFocusRect(rect);
  return true;
}

bool DrawFocusRect(HDC dc, const TRect* rect) {
  return rect && DrawFocusRect(dc, *rect);
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // Widening one factor before multiplying keeps the product exact, since two 32-bit factors
  // always fit in 64 bits.
  int64_t product = int64_t(number) * numerator;
  // Round half away from zero.
  int64_t half = std::abs(int64_t(denominator)) / 2;
  // Division truncates toward zero, so half the divisor is first added in the product's own
  // direction. For -7 * 1 / 2 the product -7 becomes -8 and the result is -4; for 5 * 1 / 3 half
  // is 1, and 6 / 3 gives 2.
  int64_t q;
  if ((product < 0) != (denominator < 0))
    q = (product - (product < 0 ? half : -half)) / denominator;
  else
    q = (product + (product < 0 ? -half : half)) / denominator;
  // Must precede the cast, which would otherwise cut off the high bits.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

}  // namespace vcl
