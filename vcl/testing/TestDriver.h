// Drives an application the way a user does: key presses, typing, mouse clicks and drags,
// and the passing of time, all as input events of the backend that travel the same path as
// real input (the backend's queue -> the application -> the focused or hit-tested control).
// With the headless backend the clock is virtual and advances only through AdvanceClock.
//
//   vcl::backend::TestDriver drv;            // resets the application when destroyed
//   auto* form = new TForm(Application); form->SetBounds(0, 0, 300, 200); form->Show();
//   drv.Click(button);                       // the middle of the button
//   drv.KeyPress(VK_TAB, {ssShift});
//   drv.TypeText("Berlin");
//   drv.AdvanceClock(400);                   // fires due timers in order
//   drv.AnswerMessageBoxes({IDOK});
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "vcl/backend/Headless.h"
#include "vcl/testing/FormImage.h"
#include "vcl/window/Controls.h"

namespace vcl {
class TCustomForm;
}

namespace vcl::backend {

class TestDriver {
 public:
  // Installs a fresh headless backend when the current backend is not headless, and sets
  // the virtual clock to 0 when no timer is pending.
  TestDriver();
  // Deletes the application's forms and data modules and clears its state (see
  // TApplication::Reset) unless told otherwise.
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;
  void SetResetOnExit(bool value) { FResetOnExit = value; }

  HeadlessBackend& Backend() const { return *FBackend; }
  // The surface of a top-level window (the active form when null), 0 when it has none.
  SurfaceId SurfaceOf(TWinControl* form) const;

  // Keys to the active form's focused control. KeyPress = down, the character the key
  // types (if any), up. Shift decides the character ('a' / 'A'); the modifiers count as
  // held from the key's down to its up.
  void KeyDown(Word key, TShiftState shift = {});
  void KeyUp(Word key, TShiftState shift = {});
  // A typed character: a byte of the active code page (Char), or Unicode as the window
  // system's text input delivers it (UnicodeChar; the layer converts it, and beeps for one
  // the code page cannot hold).
  void Char(char c);
  void UnicodeChar(char32_t c);
  void KeyPress(Word key, TShiftState shift = {});
  // Each character as the key that types it (Shift where a US keyboard needs it), or as a
  // bare Char event when no key types it.
  void TypeText(const String& text);
  // UTF-8 text as the window system's text input delivers it: one Unicode character each.
  void TypeUtf8(const std::string& utf8);

  // Mouse at client coordinates of a top-level window (the active form when null), or at a
  // point of a control's client area (the middle when no point is given).
  void MouseMove(int x, int y, TShiftState shift = {}, TWinControl* form = nullptr);
  void MouseDown(TMouseButton button, int x, int y, TShiftState shift = {},
                 TWinControl* form = nullptr, int clicks = 1);
  void MouseUp(TMouseButton button, int x, int y, TShiftState shift = {},
               TWinControl* form = nullptr);
  void Click(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {},
             TWinControl* form = nullptr);
  void DblClick(int x, int y, TWinControl* form = nullptr);
  void Wheel(int x, int y, int delta, TShiftState shift = {}, TWinControl* form = nullptr);
  void Drag(int x1, int y1, int x2, int y2, TWinControl* form = nullptr);

  void MouseMove(TControl* control, int x, int y, TShiftState shift = {});
  void MouseDown(TControl* control, int x, int y, TMouseButton button = mbLeft,
                 TShiftState shift = {});
  void MouseUp(TControl* control, int x, int y, TMouseButton button = mbLeft,
               TShiftState shift = {});
  void Click(TControl* control);
  void Click(TControl* control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
  void DblClick(TControl* control);
  void DblClick(TControl* control, int x, int y);
  // Wheel notches (delta in multiples of 120, positive away from the user) with the mouse
  // over the middle of a control's client area.
  void Wheel(TControl* control, int delta, TShiftState shift = {});
  void Drag(TControl* from, TControl* to);

  // The window asks to be closed (the frame's close button).
  void CloseRequest(TWinControl* form);

  // Advances the virtual clock by ms, delivering every timer that falls due on the way at
  // its own time, in order, with the queue processed after each.
  void AdvanceClock(uint64_t ms);
  uint64_t Now() const;

  // Message boxes are answered from this list, in order (then by the default button);
  // each question is recorded in Application->MessageBoxLog().
  void AnswerMessageBoxes(std::vector<int> answers);
  // Runs when a modal loop (ShowModal) has nothing left to do: the place to click the
  // dialog's buttons. Each action runs once, in order.
  void WhenModal(std::function<void(TCustomForm* modalForm)> action);

  // Handles everything in the queue (input, posted messages, painting, due timers).
  void Process();

  // Where a control's client point lies in its top-level window's client coordinates, and
  // that window.
  static TPoint ToWindow(TControl* control, TPoint p, TWinControl** window);
  // The colour the window shows at a client point of a control, after handling the queue
  // (so pending painting is done); -1 when the point lies outside the window.
  TColor PixelAt(TControl* control, int x, int y);

 private:
  void Push(Event e);
  void PushKey(EventKind kind, Word key, TShiftState shift);
  TWinControl* Target(TWinControl* form) const;

  HeadlessBackend* FBackend = nullptr;
  bool FResetOnExit = true;
  TShiftState FButtons;
  std::deque<int> FAnswers;
  std::deque<std::function<void(TCustomForm*)>> FModalActions;
};

// The virtual-key code and shift state that type a character on a US keyboard; false when
// no key types it.
bool KeyForChar(char c, Word& key, TShiftState& shift);

}  // namespace vcl::backend
