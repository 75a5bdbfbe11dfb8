// Focus, activation, capture, keys and mouse buttons.
#include "vcl/window/InputState.h"

#include <algorithm>

#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// --- Focus and activation -----------------------------------------------------------------------

void FocusState::ActivateRoot(TWinControl* root) {
  TWinControl* old = FActiveRoot.As<TWinControl>();
  if (old == root) return;
  FActiveRoot = root;
  if (root) {
    FHistory.erase(std::remove_if(FHistory.begin(), FHistory.end(),
                                  [&](const TControlRef& r) { return !r || r.Raw() == root; }),
                   FHistory.end());
    FHistory.push_back(root);
    if (auto* t = WM().Surfaces().TopLevelOf(root)) WM().Backend().ActivateSurface(t->Surface);
  }
  if (auto* f = dynamic_cast<TCustomForm*>(old)) {
    f->SetActive(false);
    NotifyAccessibleWindow(f, TAccessibleEvent::WindowDeactivated);
  }
  if (FActiveRoot.Raw() != root) return;
  if (auto* f = dynamic_cast<TCustomForm*>(root)) {
    f->SetActive(true);
    if (FActiveRoot.Raw() == root) NotifyAccessibleWindow(f, TAccessibleEvent::WindowActivated);
  }
}

HWND FocusState::SetFocusWindow(HWND h) {
  HWND old = FFocus;
  if (h && !FindControl(h)) return old;
  if (h == old) return old;
  if (h) {
    TWinControl* root = Compositor::RootOf(FindControl(h));
    if (root && root->IsTopLevel()) ActivateRoot(root);
    if (!FindControl(h)) return old;
  }
  FFocus = h;
  if (old && FindControl(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (FFocus == h && h && FindControl(h)) {
    SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (FFocus == h) NotifyAccessibleFocus(FindControl(h));
  }
  return old;
}

void FocusState::SetCapture(TControl* c) {
  TControl* old = FCapture.Get();
  if (old == c) return;
  // Replaced before WM_CAPTURECHANGED is sent, so the old control's handler already finds the new
  // capture, or none when c is null.
  FCapture = c;
  if (old) old->Perform(WM_CAPTURECHANGED, 0, 0);
  auto& surfaces = WM().Surfaces();
  if (c) {
    if (TWinControl* root = Compositor::RootOf(c))
      if (auto* t = surfaces.TopLevelOf(root)) WM().Backend().CaptureMouse(t->Surface, true);
  } else if (old) {
    if (TWinControl* root = Compositor::RootOf(old))
      if (auto* t = surfaces.TopLevelOf(root)) WM().Backend().CaptureMouse(t->Surface, false);
  }
}

// Forgets the state silently: no WM_KILLFOCUS, WM_CAPTURECHANGED or SetActive call is made from
// here.
void FocusState::Reset() {
  FFocus = nullptr;
  FActiveRoot.Reset();
  FHistory.clear();
  FCapture.Reset();
}

// --- Keys ---------------------------------------------------------------------------------------

void KeyState::Press(Word key, bool repeat) {
  if (key >= 256) return;
  // The toggle flips only when a key goes from up to down: press, repeat, release, press gives 1,
  // 1, 1, 0.
  if (!repeat && !FDown[key]) FToggle[key] ^= 1;
  FDown[key] = 1;
}

void KeyState::Release(Word key) {
  if (key < 256) FDown[key] = 0;
}

void KeyState::SetModifiers(uint8_t bits) {
  // Overwrites the down state of these three keys from the bits; their toggles stay unchanged.
  FDown[VK_SHIFT] = (bits & backend::kShift) ? 1 : 0;
  FDown[VK_CONTROL] = (bits & backend::kCtrl) ? 1 : 0;
  FDown[VK_MENU] = (bits & backend::kAlt) ? 1 : 0;
}

bool KeyState::TakeKeyTypes() {
  const bool types = FKeyTypes;
  FKeyTypes = true;
  return types;
}

void KeyState::Reset() {
  std::fill(std::begin(FDown), std::end(FDown), 0);
  std::fill(std::begin(FToggle), std::end(FToggle), 0);
  FKeyTypes = true;
}

// --- Mouse --------------------------------------------------------------------------------------

void MouseState::Reset() {
  FControl.Reset();
  FButtons = 0;
  FScroll.reset();
}

// --- All of it ----------------------------------------------------------------------------------

TShiftState InputState::CurrentShift() const {
  TShiftState s;
  if (FKeys.IsDown(VK_SHIFT)) s << ssShift;
  if (FKeys.IsDown(VK_CONTROL)) s << ssCtrl;
  if (FKeys.IsDown(VK_MENU)) s << ssAlt;
  const uint8_t buttons = FMouse.Buttons();
  if (buttons & backend::kLeft) s << ssLeft;
  if (buttons & backend::kRight) s << ssRight;
  if (buttons & backend::kMiddle) s << ssMiddle;
  return s;
}

void InputState::Reset() {
  FFocus.Reset();
  FMouse.Reset();
  FDrag.Reset();
  FHints.Reset();
  FKeys.Reset();
}

}  // namespace vcl
