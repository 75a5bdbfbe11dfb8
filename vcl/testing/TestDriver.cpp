// The test driver: user input as backend events, the virtual clock, dialog answers.
#include "vcl/testing/TestDriver.h"

#include <cstdlib>

#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl::backend {

namespace {

// Turns simulated user actions into backend events and lets the application handle each one at
// once. The mouse and key methods pick a window, build an event with its surface and shift bits,
// and hand it to Push, which queues it and processes messages. Overloads that take a control first
// convert their point with ToWindow, then use the window-based ones. FButtons carries the pressed
// mouse buttons from MouseDown to MouseUp, so the two belong in pairs. AdvanceClock moves the
// virtual time, and two application hooks answer message boxes and act inside modal loops.
uint8_t Bits(TShiftState s) {
  return static_cast<uint8_t>(s.Bits());
}

// The index is the digit: entry 2 is '@', typed by Shift+2. CharForKey and KeyForChar both rely on
// this order.
const char kShiftedDigits[] = ")!@#$%^&*(";

struct OemKey {
  Word Key;
  char Plain;
  char Shifted;
};
// Searched both ways: by key in CharForKey, by either character in KeyForChar.
constexpr OemKey kOemKeys[] = {
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PLUS, '=', '+'},  {VK_OEM_4, '[', '{'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_5, '\\', '|'},    {VK_OEM_1, ';', ':'},
    {VK_OEM_7, '\'', '"'},    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},
};

// The character a key types with a shift state on a US keyboard; false when none.
bool CharForKey(Word key, TShiftState shift, char& c) {
  const bool sh = shift.Contains(ssShift);
  // Ctrl together with Alt does not count as Ctrl, so the key types its ordinary character, as
  // with AltGr.
  const bool ctrl = shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  if (key >= 'A' && key <= 'Z') {
    if (ctrl) {
      // Ctrl with a letter gives the control characters 1 to 26, with or without Shift: Ctrl+C is
      // 'C' - 'A' + 1 = 3.
      c = static_cast<char>(key - 'A' + 1);
      return true;
    }
    c = static_cast<char>(sh ? key : key - 'A' + 'a');
    return true;
  }
  // Apart from letters, only Backspace and Enter type something with Ctrl. For Ctrl+1 the result
  // is false, and KeyPress then sends no character event.
  if (ctrl) {
    if (key == VK_BACK) {
      c = 0x7F;
      return true;
    }
    if (key == VK_RETURN) {
      c = '\n';
      return true;
    }
    return false;
  }
  if (key >= '0' && key <= '9') {
    c = sh ? kShiftedDigits[key - '0'] : static_cast<char>(key);
    return true;
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    c = static_cast<char>('0' + (key - VK_NUMPAD0));
    return true;
  }
  switch (key) {
    case VK_SPACE:
      c = ' ';
      return true;
    case VK_TAB:
      c = '\t';
      return true;
    case VK_RETURN:
      c = '\r';
      return true;
    case VK_BACK:
      c = '\b';
      return true;
    case VK_ESCAPE:
      c = 0x1B;
      return true;
    case VK_MULTIPLY:
      c = '*';
      return true;
    case VK_ADD:
      c = '+';
      return true;
    case VK_SUBTRACT:
      c = '-';
      return true;
    case VK_DECIMAL:
      c = '.';
      return true;
    case VK_DIVIDE:
      c = '/';
      return true;
    default:
      break;
  }
  for (const auto& o : kOemKeys)
    if (o.Key == key) {
      c = sh ? o.Shifted : o.Plain;
      return true;
    }
  return false;
}

}  // namespace

// The reverse of CharForKey. It does not pick numeric keypad keys: '*' comes back as Shift+8, not
// VK_MULTIPLY. On false, shift is empty and key is left unset.
bool KeyForChar(char c, Word& key, TShiftState& shift) {
  shift = {};
  if (c >= 'a' && c <= 'z') {
    key = static_cast<Word>(c - 'a' + 'A');
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    key = static_cast<Word>(c);
    shift = {ssShift};
    return true;
  }
  if (c >= '0' && c <= '9') {
    key = static_cast<Word>(c);
    return true;
  }
  // '%' is found at 5 and gives key '5' with Shift. The limit of 10 keeps the string's closing
  // zero out of the search, so character 0 matches no key.
  for (int i = 0; i < 10; ++i)
    if (kShiftedDigits[i] == c) {
      key = static_cast<Word>('0' + i);
      shift = {ssShift};
      return true;
    }
  switch (c) {
    case ' ':
      key = VK_SPACE;
      return true;
    case '\t':
      key = VK_TAB;
      return true;
    case '\r':
    // Both line-end characters map to Return, so TypeText presses Return twice for "\r\n".
    case '\n':
      key = VK_RETURN;
      return true;
    case '\b':
      key = VK_BACK;
      return true;
    case 0x1B:
      key = VK_ESCAPE;
      return true;
    default:
      break;
  }
  for (const auto& o : kOemKeys) {
    if (o.Plain == c) {
      key = o.Key;
      return true;
    }
    if (o.Shifted == c) {
      key = o.Key;
      shift = {ssShift};
      return true;
    }
  }
  return false;
}

TestDriver::TestDriver() {
  // A headless backend that is already current is kept. FBackend only borrows it, so it has to
  // stay current for as long as the driver lives.
  if (!HasCurrent() || !CurrentHeadless()) SetCurrent(std::make_unique<HeadlessBackend>());
  FBackend = CurrentHeadless();
  // Each test starts its time at 0 when nothing is waiting on the clock.
  if (WM().Timers().Empty()) FBackend->SetClock(0);
}

TestDriver::~TestDriver() {
  // Both hooks capture this driver, so they are removed even when no reset is wanted. Doing it
  // before Reset also keeps a form that is being destroyed from calling them.
  Application->SetMessageBoxAnswerHook(nullptr);
  Application->SetHeadlessIdleHook(nullptr);
  if (FResetOnExit) {
    // An exception that left the destructor would end the program.
    try {
      Application->Reset();
    } catch (...) {
    }
  }
}

void TestDriver::Process() {
  Application->ProcessMessages();
}

// Processing follows at once, so the next simulated step meets the state this one left, for
// example a moved focus.
void TestDriver::Push(Event e) {
  FBackend->PushEvent(e);
  Process();
}

TWinControl* TestDriver::Target(TWinControl* form) const {
  if (form) return form;
  // The last fallback serves an active top-level window that is not a form, for which ActiveForm
  // gives null. The result can still be null; the mouse methods then raise.
  if (auto* f = Screen->ActiveForm()) return f;
  return WM().Input().Focus().ActiveRoot();
}

SurfaceId TestDriver::SurfaceOf(TWinControl* form) const {
  TWinControl* w = Target(form);
  // Without a window the surface is 0, and key events are queued all the same.
  if (!w) return 0;
  auto* t = WM().Surfaces().TopLevelOf(w);
  return t ? t->Surface : 0;
}

// --- Keys ---------------------------------------------------------------------------------------

void TestDriver::PushKey(EventKind kind, Word key, TShiftState shift) {
  Event e;
  e.Kind = kind;
  e.Key = key;
  e.Shift = Bits(shift + FButtons);
  e.Surface = SurfaceOf(nullptr);
  Push(e);
}

void TestDriver::KeyDown(Word key, TShiftState shift) {
  PushKey(EventKind::KeyDown, key, shift);
}

void TestDriver::KeyUp(Word key, TShiftState shift) {
  // The event is handled before the modifiers are cleared, so its handlers still see them.
  PushKey(EventKind::KeyUp, key, shift);
  // The modifiers go up with the key they were held for.
  WM().Input().Keys().SetModifiers(0);
}

void TestDriver::Char(char c) {
  UnicodeChar(AnsiCharToUnicode(c));
}

void TestDriver::UnicodeChar(char32_t c) {
  Event e;
  e.Kind = EventKind::Char;
  e.Char = c;
  // There is no shift parameter here: the modifiers are those the input layer holds at this
  // moment, such as those of an earlier KeyDown.
  e.Shift = Bits(WM().Input().CurrentShift());
  e.Surface = SurfaceOf(nullptr);
  Push(e);
}

// The surface is looked up anew for each of the events. If handling the key-down activates another
// form, the character and the key-up go to that form.
void TestDriver::KeyPress(Word key, TShiftState shift) {
  KeyDown(key, shift);
  char c;
  if (CharForKey(key, shift, c)) {
    Event e;
    e.Kind = EventKind::Char;
    e.Char = AnsiCharToUnicode(c);
    e.Shift = Bits(shift);
    e.Surface = SurfaceOf(nullptr);
    Push(e);
  }
  KeyUp(key, shift);
}

void TestDriver::TypeText(const String& text) {
  for (char c : text) {
    Word key;
    TShiftState shift;
    if (KeyForChar(c, key, shift))
      KeyPress(key, shift);
    else
      Char(c);
  }
}

void TestDriver::TypeUtf8(const std::string& utf8) {
  for (char32_t c : Utf8ToUtf32(utf8)) UnicodeChar(c);
}

// --- Mouse --------------------------------------------------------------------------------------

namespace {
// A button other than left or right counts as the middle one.
TShiftState ButtonState(TMouseButton b) {
  return b == mbLeft    ? TShiftState{ssLeft}
         : b == mbRight ? TShiftState{ssRight}
                        : TShiftState{ssMiddle};
}
}  // namespace

void TestDriver::MouseMove(int x, int y, TShiftState shift, TWinControl* form) {
  TWinControl* w = Target(form);
  if (!w) throw Exception("TestDriver: no window to move the mouse over");
  FBackend->SetCursorPos(w->ClientToScreen({x, y}));
  Event e;
  e.Kind = EventKind::MouseMove;
  e.Surface = SurfaceOf(w);
  e.X = x;
  e.Y = y + w->SurfaceBand();
  e.Shift = Bits(shift + FButtons);
  Push(e);
}

void TestDriver::MouseDown(TMouseButton button, int x, int y, TShiftState shift, TWinControl* form,
                           int clicks) {
  TWinControl* w = Target(form);
  if (!w) throw Exception("TestDriver: no window to click into");
  FBackend->SetCursorPos(w->ClientToScreen({x, y}));
  FButtons += ButtonState(button);
  Event e;
  e.Kind = EventKind::MouseDown;
  e.Surface = SurfaceOf(w);
  e.X = x;
  e.Y = y + w->SurfaceBand();
  e.Button = static_cast<uint8_t>(button);
  e.Clicks = static_cast<uint8_t>(clicks);
  e.Shift = Bits(shift + FButtons);
  Push(e);
}

void TestDriver::MouseUp(TMouseButton button, int x, int y, TShiftState shift, TWinControl* form) {
  TWinControl* w = Target(form);
  if (!w) throw Exception("TestDriver: no window to release the mouse over");
  FBackend->SetCursorPos(w->ClientToScreen({x, y}));
  FButtons -= ButtonState(button);
  Event e;
  e.Kind = EventKind::MouseUp;
  e.Surface = SurfaceOf(w);
  e.X = x;
  e.Y = y + w->SurfaceBand();
  e.Button = static_cast<uint8_t>(button);
  e.Shift = Bits(shift + FButtons);
  Push(e);
}

// The move lets the control under the point see the mouse before the press. With a null form each
// step looks up the active window again; pass the form when a handler may activate another one.
void TestDriver::Click(int x, int y, TMouseButton button, TShiftState shift, TWinControl* form) {
  MouseMove(x, y, shift, form);
  MouseDown(button, x, y, shift, form);
  MouseUp(button, x, y, shift, form);
}

void TestDriver::DblClick(int x, int y, TWinControl* form) {
  MouseMove(x, y, {}, form);
  MouseDown(mbLeft, x, y, {}, form, 1);
  MouseUp(mbLeft, x, y, {}, form);
  // The second press follows a complete single click and carries a click count of 2, which marks
  // it as the double click.
  MouseDown(mbLeft, x, y, {}, form, 2);
  MouseUp(mbLeft, x, y, {}, form);
}

void TestDriver::Wheel(int x, int y, int delta, TShiftState shift, TWinControl* form) {
  TWinControl* w = Target(form);
  if (!w) throw Exception("TestDriver: no window for the wheel");
  Event e;
  e.Kind = EventKind::MouseWheel;
  e.Surface = SurfaceOf(w);
  e.X = x;
  e.Y = y + w->SurfaceBand();
  e.WheelDelta = delta;
  e.Shift = Bits(shift + FButtons);
  Push(e);
}

void TestDriver::Drag(int x1, int y1, int x2, int y2, TWinControl* form) {
  MouseMove(x1, y1, {}, form);
  MouseDown(mbLeft, x1, y1, {}, form);
  // Several steps, so that a drag that waits for a threshold begins on the way.
  const int steps = 4;
  // Multiplying before dividing makes the last step land exactly on the end point: from 0 to 10
  // the moves go to 2, 5, 7 and 10.
  for (int i = 1; i <= steps; ++i)
    MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, {}, form);
  MouseUp(mbLeft, x2, y2, {}, form);
}

TPoint TestDriver::ToWindow(TControl* control, TPoint p, TWinControl** window) {
  if (!control) throw Exception("TestDriver: no control");
  TWinControl* root = Compositor::RootOf(control);
  if (!root || !WM().Surfaces().TopLevelOf(root))
    throw Exception("TestDriver: '" + control->Name() + "' is not on a shown window");
  if (window) *window = root;
  // (The window's client area starts below the band its surface has above it.)
  TPoint o = Compositor::ClientOriginInRoot(control);
  return {o.X + p.X, o.Y + p.Y - root->SurfaceBand()};
}

TColor TestDriver::PixelAt(TControl* control, int x, int y) {
  Process();
  TWinControl* window = nullptr;
  TPoint p = ToWindow(control, Point(x, y), &window);
  p.Y += window->SurfaceBand();
  auto* top = WM().Surfaces().TopLevelOf(window);
  if (!top || !top->Buffer) return -1;
  TBitmap* b = top->Buffer.get();
  if (p.X < 0 || p.Y < 0 || p.X >= b->Width() || p.Y >= b->Height()) return -1;
  return PixelToColor(b->ScanLine(p.Y)[p.X]);
}

void TestDriver::MouseMove(TControl* control, int x, int y, TShiftState shift) {
  TWinControl* w;
  TPoint p = ToWindow(control, {x, y}, &w);
  MouseMove(p.X, p.Y, shift, w);
}

void TestDriver::MouseDown(TControl* control, int x, int y, TMouseButton button,
                           TShiftState shift) {
  TWinControl* w;
  TPoint p = ToWindow(control, {x, y}, &w);
  MouseDown(button, p.X, p.Y, shift, w);
}

void TestDriver::MouseUp(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  TWinControl* w;
  TPoint p = ToWindow(control, {x, y}, &w);
  MouseUp(button, p.X, p.Y, shift, w);
}

void TestDriver::Click(TControl* control) {
  TRect r = control->ClientRect();
  // Integer halves: a client area of 75 x 25 is clicked at (37, 12).
  Click(control, r.Width() / 2, r.Height() / 2);
}

void TestDriver::Click(TControl* control, int x, int y, TMouseButton button, TShiftState shift) {
  TWinControl* w;
  TPoint p = ToWindow(control, {x, y}, &w);
  Click(p.X, p.Y, button, shift, w);
}

void TestDriver::Wheel(TControl* control, int delta, TShiftState shift) {
  TRect r = control->ClientRect();
  TWinControl* w;
  TPoint p = ToWindow(control, {r.Width() / 2, r.Height() / 2}, &w);
  MouseMove(p.X, p.Y, shift, w);
  Wheel(p.X, p.Y, delta, shift, w);
}

void TestDriver::DblClick(TControl* control) {
  TRect r = control->ClientRect();
  DblClick(control, r.Width() / 2, r.Height() / 2);
}

void TestDriver::DblClick(TControl* control, int x, int y) {
  TWinControl* w;
  TPoint p = ToWindow(control, {x, y}, &w);
  DblClick(p.X, p.Y, w);
}

void TestDriver::Drag(TControl* from, TControl* to) {
  TWinControl *w1, *w2;
  TRect a = from->ClientRect(), b = to->ClientRect();
  TPoint p1 = ToWindow(from, {a.Width() / 2, a.Height() / 2}, &w1);
  TPoint p2 = ToWindow(to, {b.Width() / 2, b.Height() / 2}, &w2);
  // One pair of window coordinates cannot describe points in two windows, so both controls need
  // the same root.
  if (w1 != w2) throw Exception("TestDriver: drag between two windows");
  Drag(p1.X, p1.Y, p2.X, p2.Y, w1);
}

void TestDriver::CloseRequest(TWinControl* form) {
  Event e;
  e.Kind = EventKind::CloseRequest;
  e.Surface = SurfaceOf(form);
  Push(e);
}

// --- Time and dialogs ---------------------------------------------------------------------------

uint64_t TestDriver::Now() const {
  return FBackend->Now();
}

void TestDriver::AdvanceClock(uint64_t ms) {
  // The target is fixed before anything runs. From 100 with ms = 400 it is 500: timers due at 250
  // and 500 fire with the clock at those values, and one due at 501 stays pending.
  const uint64_t target = FBackend->Now() + ms;
  Process();
  for (;;) {
    const uint64_t next = WM().Timers().NextTimerDue();
    if (next > target) break;
    // A timer that is already overdue fires at the present time; the clock is not turned back.
    if (next > FBackend->Now()) FBackend->SetClock(next);
    Process();
  }
  FBackend->SetClock(target);
  Process();
}

void TestDriver::AnswerMessageBoxes(std::vector<int> answers) {
  // Replaces answers left from an earlier call.
  FAnswers.assign(answers.begin(), answers.end());
  Application->SetMessageBoxAnswerHook([this](const String&, const String&, UINT) -> int {
    // 0 means no answer, and TApplication::MessageBox then goes on to its next way of getting one.
    if (FAnswers.empty()) return 0;
    int a = FAnswers.front();
    FAnswers.pop_front();
    return a;
  });
}

void TestDriver::WhenModal(std::function<void(TCustomForm*)> action) {
  FModalActions.push_back(std::move(action));
  Application->SetHeadlessIdleHook([this]() -> bool {
    // False tells the idle loop that nothing was done, so it can stop waiting for the test.
    if (FModalActions.empty()) return false;
    TCustomForm* modal = nullptr;
    // Searches from the end of the screen's list and takes the first modal form found. When none
    // is modal the action receives null.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (Screen->Forms(i)->FormState().Contains(fsModal)) {
        modal = Screen->Forms(i);
        break;
      }
    // Taken off the queue before it runs, because the action may open another modal loop that
    // calls this hook again. Left in the queue, the same action would start twice.
    auto action = std::move(FModalActions.front());
    FModalActions.pop_front();
    action(modal);
    return true;
  });
}

}  // namespace vcl::backend
