// Input from the backend to the controls: the keyboard path (key preview, dialog keys,
// WM_KEYDOWN / WM_CHAR / WM_KEYUP to the focused control), the mouse path (capture,
// hit-testing in z-order, clicks and double clicks, enter/leave, scroll bars), dragging
// and hints.
#include <algorithm>
#include <cstdlib>

#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/window/MenuLoop.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

using backend::EventKind;

namespace {

// Builds the lParam that key messages carry: repeat count 1 in the low bits, the Alt flag, bit 30
// for a key that was down before, bit 31 for a release. Releasing a key without Alt gives bits 0,
// 30 and 31, so 0xC0000001.
int32_t KeyData(bool alt, bool repeat, bool up) {
  int32_t d = 1;
  if (alt) d |= AltMask;
  if (repeat || up) d |= 1 << 30;
  // Shifted as unsigned because 1 << 31 does not fit a signed int.
  if (up) d |= static_cast<int32_t>(1u << 31);
  return d;
}

// The control keys go to: the focused window, else the active top-level window.
TWinControl* KeyTarget() {
  // The fallback root must have a handle and be showing; with neither it nor a focused control the
  // result is null, and the callers drop the key.
  auto& focus = WM().Input().Focus();
  if (TWinControl* f = FindControl(focus.Focus())) return f;
  auto* root = focus.ActiveRoot();
  if (root && root->HandleAllocated() && root->Showing()) return root;
  return nullptr;
}

// The one answer of a notification (CN_KEYDOWN, CN_KEYUP, CN_CHAR): handled, or the key or
// character it leaves for the window; 0 when it goes no further.
Word PassedOn(const TMessage& m, Word mask) {
  return m.Result != 0 ? Word{0} : static_cast<Word>(m.WParam & mask);
}

void RouteKeyDown(const backend::Event& e) {
  auto& keys = WM().Input().Keys();
  const bool alt = (e.Shift & backend::kAlt) && !(e.Shift & backend::kCtrl);
  keys.SetKeyTypes(true);
  TWinControl* target = KeyTarget();
  if (!target) return;
  TControlRef ref(target);
  const int32_t data = KeyData(alt, e.Repeat, false);
  TMessage m;
  m.Msg = CN_KEYDOWN;
  m.WParam = e.Key;
  m.LParam = data;
  target->Perform(m);
  // Handled before the window saw it: the key types nothing either.
  if (m.Result != 0) keys.SetKeyTypes(false);
  const Word key = PassedOn(m, 0xFFFF);
  target = ref.As<TWinControl>();
  if (!key || !target) return;
  target->Perform(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data);
}

void RouteKeyUp(const backend::Event& e) {
  const bool alt = (e.Shift & backend::kAlt) && !(e.Shift & backend::kCtrl);
  TWinControl* target = KeyTarget();
  if (!target) return;
  TControlRef ref(target);
  const int32_t data = KeyData(alt, false, true);
  TMessage m;
  m.Msg = CN_KEYUP;
  m.WParam = e.Key;
  m.LParam = data;
  target->Perform(m);
  const Word key = PassedOn(m, 0xFFFF);
  target = ref.As<TWinControl>();
  if (!key || !target) return;
  target->Perform(alt ? WM_SYSKEYUP : WM_KEYUP, key, data);
}

void RouteChar(const backend::Event& e) {
  if (!WM().Input().Keys().TakeKeyTypes()) return;
  TWinControl* target = KeyTarget();
  if (!target) return;
  TControlRef ref(target);
  const bool alt = (e.Shift & backend::kAlt) && !(e.Shift & backend::kCtrl);
  const int32_t data = KeyData(alt, false, false);
  // The code page's byte for the typed character; one it cannot hold is refused with a beep
  // rather than dropped without a sign.
  const int byte = UnicodeToAnsiChar(e.Char);
  if (byte < 0) {
    MessageBeep(MB_OK);
    return;
  }
  const Word ch = static_cast<Word>(byte);
  if (alt) {
    // Alt with a character: an accelerator of the form's controls.
    TCustomForm* form = GetParentForm(target);
    if (!form && target->IsTopLevel()) form = dynamic_cast<TCustomForm*>(target);
    if (form && form->Perform(CM_DIALOGCHAR, ch, data) != 0) return;
    if (auto* t = ref.As<TWinControl>()) t->Perform(WM_SYSCHAR, ch, data);
    return;
  }
  TMessage m;
  m.Msg = CN_CHAR;
  m.WParam = ch;
  m.LParam = data;
  target->Perform(m);
  const Word passed = PassedOn(m, 0xFF);
  target = ref.As<TWinControl>();
  if (!passed || !target) return;
  target->Perform(WM_CHAR, passed, data);
}

Word MouseKeys(uint8_t shift, uint8_t buttons) {
  Word k = 0;
  if (shift & backend::kShift) k |= MK_SHIFT;
  if (shift & backend::kCtrl) k |= MK_CONTROL;
  if (buttons & backend::kLeft) k |= MK_LBUTTON;
  if (buttons & backend::kRight) k |= MK_RBUTTON;
  if (buttons & backend::kMiddle) k |= MK_MBUTTON;
  return k;
}

// The answer of HitTest. WindowPoint is filled in only together with NonClient; for a client hit,
// RouteMouse works out the client point itself with ToClient.
struct Hit {
  TControl* Control = nullptr;
  bool NonClient = false;  // on the border or a scroll bar of the windowed Control
  TPoint WindowPoint;      // in the control's bounds coordinates when NonClient
};

// The deepest enabled, visible control under a point of the root's client area; windowed
// children lie above graphic ones, and among siblings the one raised last wins.
Hit HitTest(TWinControl* root, TPoint p) {
  Hit h;
  h.Control = root;
  // A surface point: the client area lies below the band the layer draws (the menu bar).
  if (const int band = root->SurfaceBand(); band > 0) {
    if (p.Y < band) {
      h.NonClient = true;
      h.WindowPoint = p;
      return h;
    }
    p.Y -= band;
  }
  TWinControl* w = root;
  while (w) {
    TControl* child = w->ControlAtPos(p, false, true, false);
    if (!child) break;
    TPoint cp{p.X - child->Left(), p.Y - child->Top()};
    auto* cw = child->AsWinControl();
    if (!cw) {
      h.Control = child;
      break;
    }
    TPoint off = cw->ClientOffset();
    TPoint inClient{cp.X - off.X, cp.Y - off.Y};
    h.Control = cw;
    if (!cw->ClientRect().Contains(inClient)) {
      h.NonClient = true;
      h.WindowPoint = cp;
      break;
    }
    w = cw;
    p = inClient;
  }
  return h;
}

TPoint ToClient(TControl* c, TPoint rootPoint) {
  TPoint o = Compositor::ClientOriginInRoot(c);
  return {rootPoint.X - o.X, rootPoint.Y - o.Y};
}

// Goes through int16_t so that negative positions survive, as when a captured mouse is left of the
// control: -3 is packed as 0xFFFD and reads back as -3 once sign-extended. Values outside
// -32768..32767 wrap.
LPARAM PosParam(TPoint p) {
  return MakeLParam(static_cast<Word>(static_cast<int16_t>(p.X)),
                    static_cast<Word>(static_cast<int16_t>(p.Y)));
}

// Moves the mouse from one control to the next; null means it is over none. The new control is
// stored before the old one hears CM_MOUSELEAVE, and CM_MOUSEENTER is sent only if that handler
// did not change the control again.
void UpdateMouseControl(TControl* c) {
  auto& mouse = WM().Input().Mouse();
  TControl* old = mouse.Control();
  if (old == c) return;
  mouse.SetControl(c);
  if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
  if (c && mouse.Control() == c) c->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(c));
}

// Scroll bars: a press on an arrow scrolls a line, on the track a page, on the thumb starts
// tracking it.
bool ScrollBarMouseDown(TWinControl* w, TPoint wp) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    ScrollBarGeometry g = GetScrollBarGeometry(w, bar);
    if (!g.Shown || !g.Bar.Contains(wp)) continue;
    const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // A bar that is shown but inactive still uses up the press, without scrolling.
    if (!g.Active) return true;
    int code = -1;
    if (g.Arrow1.Contains(wp))
      code = SB_LINEUP;
    else if (g.Arrow2.Contains(wp))
      code = SB_LINEDOWN;
    else if (g.ThumbLength > 0 && g.Thumb.Contains(wp)) {
      // GrabOffset is where on the thumb the press landed. ScrollTrackMouse subtracts it, so the
      // thumb does not jump to put its start under the pointer.
      MouseState::ScrollTrack t;
      t.Window = w;
      t.Bar = bar;
      t.GrabOffset = (g.Vertical ? wp.Y - g.Thumb.Top : wp.X - g.Thumb.Left);
      t.Pos = w->ScrollBar(bar).Info.nPos;
      WM().Input().Mouse().BeginScroll(t);
      return true;
    } else {
      // Neither arrow nor thumb was hit, so this is the track. With the thumb starting at 40, a
      // press at 25 pages up and one at 90 pages down. The same codes serve both directions, as
      // the horizontal ones have equal values.
      const int along = g.Vertical ? wp.Y : wp.X;
      const int thumbStart = g.Vertical ? g.Thumb.Top : g.Thumb.Left;
      code = along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
    }
    // The scroll handler may destroy the window, so SB_ENDSCROLL goes out only if it is still
    // there.
    TControlRef ref(w);
    w->Perform(msg, MakeWParam(static_cast<Word>(code), 0), 0);
    if (auto* ww = ref.As<TWinControl>()) ww->Perform(msg, SB_ENDSCROLL, 0);
    return true;
  }
  return false;
}

// Takes over the mouse events between BeginScroll and the release. Moves and releases act here;
// other kinds are swallowed by the caller.
void ScrollTrackMouse(TPoint rootPoint, EventKind kind) {
  auto& mouse = WM().Input().Mouse();
  MouseState::ScrollTrack* track = mouse.Scroll();
  auto* w = track->Window.As<TWinControl>();
  if (!w) {
    mouse.EndScroll();
    return;
  }
  const int bar = track->Bar;
  const UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  ScrollBarGeometry g = GetScrollBarGeometry(w, bar);
  TPoint o = Compositor::OriginInRoot(w);
  TPoint wp{rootPoint.X - o.X, rootPoint.Y - o.Y};
  int pos = track->Pos;
  // Requires a track longer than the thumb, which keeps span above 0 for the division below.
  // Otherwise the last position stands.
  if (g.Active && g.TrackLength > g.ThumbLength) {
    const int along = (g.Vertical ? wp.Y : wp.X) - track->GrabOffset - g.TrackStart;
    const int span = g.TrackLength - g.ThumbLength;
    const int clamped = std::clamp(along, 0, span);
    // Maps the thumb's travel to the scroll range, rounded to nearest. With span 80, a range of 0
    // to 50 and the thumb at 33, (33 * 50 + 40) / 80 gives 21. The product is 64-bit so that large
    // ranges do not overflow, and the clamp above keeps the result within MinPos and MaxPos.
    pos = g.MinPos + static_cast<int>((int64_t(clamped) * (g.MaxPos - g.MinPos) + span / 2) / span);
  }
  TControlRef ref(w);
  if (kind == EventKind::MouseMove) {
    if (pos != track->Pos) {
      // Stored before the message goes out, so track is not touched again once a handler has run.
      track->Pos = pos;
      w->Perform(msg, MakeWParam(SB_THUMBTRACK, static_cast<Word>(pos)), 0);
    }
  } else if (kind == EventKind::MouseUp) {
    // Tracking ends before the final messages, so their handlers already find it over.
    mouse.EndScroll();
    w->Perform(msg, MakeWParam(SB_THUMBPOSITION, static_cast<Word>(pos)), 0);
    if (auto* ww = ref.As<TWinControl>()) ww->Perform(msg, SB_ENDSCROLL, 0);
  }
}

// The pointer shape over a control: the screen's when set, else what the window answers to
// WM_SETCURSOR, else the Cursor of the control or its nearest parent that has one.
void UpdateCursor(Compositor::TopLevel* t, TControl* c, bool nonClient) {
  // crDefault means "no choice made" at each stage. A non-zero answer to WM_SETCURSOR means the
  // window has dealt with the pointer itself, and nothing is set here.
  TCursor cursor = Screen->Cursor();
  if (cursor == crDefault) {
    TWinControl* w = c->AsWinControl();
    if (!w) w = c->Parent();
    TControlRef ref(c);
    if (w && w->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(w->WindowHandle()),
                        MakeLParam(nonClient ? 0 : 1, WM_MOUSEMOVE)) != 0)
      return;
    if (!ref) return;
    for (TControl* p = c; p && cursor == crDefault; p = p->Parent()) cursor = p->Cursor();
    if (cursor == crDefault) cursor = crArrow;
  }
  WM().Backend().SetCursor(t->Surface, cursor);
}

// The innermost modal form (the one shown, whose window no other disabled) to the front.
void BringModalFormToFront() {
  auto& surfaces = WM().Surfaces();
  for (int i = Screen->FormCount() - 1; i >= 0; --i) {
    TCustomForm* f = Screen->Forms(i);
    if (!f->FormState().Contains(fsModal) || !f->Showing()) continue;
    Compositor::TopLevel* t = surfaces.TopLevelOf(f);
    if (!t || t->Disabled) continue;
    f->SetWindowFocus();
    WM().Backend().ActivateSurface(t->Surface);
    return;
  }
}

void RouteMouse(const backend::Event& e) {
  auto& wm = WM();
  auto& input = wm.Input();
  Compositor::TopLevel* t = wm.Surfaces().ForSurface(e.Surface);
  if (!t) return;
  TWinControl* root = t->Window;
  TControlRef rootRef(root);
  const TPoint pos{e.X, e.Y};
  uint8_t bit = e.Button == 0 ? backend::kLeft : e.Button == 1 ? backend::kRight : backend::kMiddle;
  if (e.Kind == EventKind::MouseDown) input.Mouse().Press(bit);
  if (e.Kind == EventKind::MouseUp) input.Mouse().Release(bit);

  if (input.Mouse().Scroll()) {
    ScrollTrackMouse(pos, e.Kind);
    return;
  }
  if (input.Drag().Active()) {
    input.Drag().Mouse(root, pos, e.Kind);
    return;
  }
  if (t->Disabled || !root->Enabled()) {
    if (e.Kind == EventKind::MouseDown) {
      MessageBeep(0);
      // A window a modal form disabled: the modal form comes to the front, where the user
      // can answer it.
      if (t->Disabled) BringModalFormToFront();
    }
    return;
  }

  // A menu in use: the bar of a form follows the mouse; a press anywhere but on the menu
  // closes it and goes no further.
  auto& menus = MenuTracker::Get();
  if (auto* form = dynamic_cast<TCustomForm*>(root)) {
    if ((e.Kind == EventKind::MouseDown && e.Button == 0) ||
        (e.Kind == EventKind::MouseMove && menus.Active()))
      if (menus.BarMouse(form, pos, e.Kind == EventKind::MouseDown)) return;
  }
  if (e.Kind == EventKind::MouseDown && menus.MouseDownOn(root)) return;

  TControl* capture = input.Focus().Capture();
  Hit hit;
  if (capture && Compositor::RootOf(capture) == root)
    hit.Control = capture;
  else
    hit = HitTest(root, pos);
  TControlRef target(hit.Control);

  auto& hints = input.Hints();
  if (e.Kind == EventKind::MouseDown || e.Kind == EventKind::MouseUp) hints.Cancel();
  if (!capture) UpdateMouseControl(hit.Control);
  if (e.Kind == EventKind::MouseMove && !capture) {
    if (!hints.IsFor(hit.Control)) {
      hints.Cancel();
      hints.Start(hit.Control);
    }
  }

  if (e.Kind == EventKind::MouseDown && !input.Focus().IsActiveRoot(root)) {
    // A click into an inactive window activates it.
    if (auto* f = dynamic_cast<TCustomForm*>(root)) {
      f->SetWindowFocus();
      if (!rootRef || !target) return;
    }
  }

  TControl* c = target.Get();
  if (!c) return;
  if (e.Kind == EventKind::MouseMove) UpdateCursor(t, c, hit.NonClient);
  if (!target) return;
  // Over a frame or a scroll bar only the wheel goes on to the control.
  if (hit.NonClient && !capture && e.Kind != EventKind::MouseWheel) {
    if (e.Kind == EventKind::MouseDown && e.Button == 0)
      ScrollBarMouseDown(static_cast<TWinControl*>(c), hit.WindowPoint);
    return;
  }
  const TPoint local = ToClient(c, pos);
  const Word keys = MouseKeys(e.Shift, input.Mouse().Buttons());
  switch (e.Kind) {
    case EventKind::MouseMove:
      c->Perform(WM_MOUSEMOVE, keys, PosParam(local));
      break;
    case EventKind::MouseDown: {
      static const UINT down[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
      static const UINT dbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
      const int b = std::min<int>(e.Button, 2);
      c->Perform(e.Clicks >= 2 ? dbl[b] : down[b], keys, PosParam(local));
      break;
    }
    case EventKind::MouseUp: {
      static const UINT up[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
      c->Perform(up[std::min<int>(e.Button, 2)], keys, PosParam(local));
      break;
    }
    case EventKind::MouseWheel: {
      // The wheel scrolls what is under the mouse (the control that holds the mouse while
      // it is captured), focused or not; a control that does not scroll passes it to its
      // parent (TControl::WMMouseWheel).
      TPoint screen = c->ClientToScreen(local);
      c->Perform(WM_MOUSEWHEEL,
                 MakeWParam(keys, static_cast<Word>(static_cast<int16_t>(e.WheelDelta))),
                 PosParam(screen));
      break;
    }
    default:
      break;
  }
}

void RouteResize(const backend::Event& e) {
  if (Compositor::TopLevel* t = WM().Surfaces().ForSurface(e.Surface))
    t->Window->SetClientSize(e.Width, e.Height - t->Window->SurfaceBand());
}

void RouteMove(const backend::Event& e) {
  if (Compositor::TopLevel* t = WM().Surfaces().ForSurface(e.Surface)) {
    TRect in = t->Window->NonClientInsets();
    t->Window->SetBounds(e.X - in.Left, e.Y - in.Top + t->Window->SurfaceBand(),
                         t->Window->Width(), t->Window->Height());
  }
}

}  // namespace

void DispatchInputEvent(const backend::Event& e) {
  auto& wm = WM();
  auto& input = wm.Input();
  switch (e.Kind) {
    case EventKind::KeyDown:
      input.Keys().SetModifiers(e.Shift);
      input.Keys().Press(e.Key, e.Repeat);
      input.Hints().Cancel();
      if (input.Drag().Active() && e.Key == VK_ESCAPE) {
        input.Drag().Finish(false);
        return;
      }
      // A menu in use takes the keys (and a key that starts using one); such a key types
      // nothing.
      if (MenuTracker::Get().KeyDown(e.Key, input.CurrentShift())) {
        input.Keys().SetKeyTypes(false);
        return;
      }
      RouteKeyDown(e);
      break;
    case EventKind::KeyUp:
      input.Keys().Release(e.Key);
      input.Keys().SetModifiers(e.Shift);
      if (MenuTracker::Get().KeyUp(e.Key, input.CurrentShift())) return;
      RouteKeyUp(e);
      break;
    case EventKind::Char:
      RouteChar(e);
      break;
    case EventKind::MouseMove:
    case EventKind::MouseDown:
    case EventKind::MouseUp:
    case EventKind::MouseWheel:
      input.Keys().SetModifiers(e.Shift);
      RouteMouse(e);
      break;
    case EventKind::MouseLeave:
      UpdateMouseControl(nullptr);
      input.Hints().Cancel();
      break;
    case EventKind::CloseRequest:
      if (auto* t = wm.Surfaces().ForSurface(e.Surface)) {
        if (t->Disabled) break;
        t->Window->Perform(WM_CLOSE);
      }
      break;
    case EventKind::Resize:
      RouteResize(e);
      break;
    case EventKind::Move:
      RouteMove(e);
      break;
    case EventKind::Activate:
      if (auto* t = wm.Surfaces().ForSurface(e.Surface)) {
        if (auto* f = dynamic_cast<TCustomForm*>(t->Window); f && !t->Disabled) f->SetWindowFocus();
      }
      break;
    case EventKind::Deactivate:
      break;
    case EventKind::Expose:
      if (auto* t = wm.Surfaces().ForSurface(e.Surface))
        wm.Surfaces().InvalidateRootRect(
            t->Window, Rect(0, 0, t->Window->ClientWidth(),
                            t->Window->ClientHeight() + t->Window->SurfaceBand()));
      break;
    case EventKind::Quit:
      Application->Terminate();
      break;
    default:
      break;
  }
}

// --- Dragging -----------------------------------------------------------------------------------

struct DragTracker::State {
  TControlRef Source;
  TDragObject* Object = nullptr;  // the source's own object, or OwnedObject
  std::unique_ptr<TDragObject> OwnedObject;
  // False while the pointer has not yet passed Threshold; such a drag ends without any drag event.
  bool Started = false;
  TPoint StartPos;  // screen
  int Threshold = 5;
  TControlRef Target;
  // The target's latest answer to DragOver; a drop happens only when it is true.
  bool Accepted = false;
};

namespace {
// Handlers are given the dragged control itself when the object merely wraps one, else the drag
// object.
TObject* DragSourceObject(const TDragObject* object) {
  if (auto* co = dynamic_cast<const TDragControlObject*>(object)) return co->Control();
  return const_cast<TDragObject*>(object);
}
}  // namespace

DragTracker::DragTracker() = default;
DragTracker::~DragTracker() = default;

// Compares addresses only, and is also true for a drag that is still waiting to start.
bool DragTracker::IsSource(const TControl* c) const {
  return FDrag && FDrag->Source.Raw() == c;
}

void DragTracker::Begin(TControl* source, int threshold, TPoint startPos, bool immediate) {
  auto d = std::make_unique<State>();
  d->Source = source;
  d->Threshold = threshold;
  d->StartPos = startPos;
  FDrag = std::move(d);
  WM().Input().Focus().SetCapture(nullptr);
  // Otherwise the drag stays pending until Mouse sees enough movement.
  if (!immediate) return;
  Start();
  // The start handler may have ended the drag. DragPos is set here because no mouse move has
  // supplied it yet.
  if (FDrag && FDrag->Started) FDrag->Object->DragPos = startPos;
}

void DragTracker::Start() {
  TControl* src = FDrag->Source.Get();
  if (!src) return;
  TDragObject* obj = nullptr;
  src->DoStartDrag(obj);
  if (!FDrag) return;
  if (!obj) {
    FDrag->OwnedObject = std::make_unique<TDragControlObject>(src);
    obj = FDrag->OwnedObject.get();
  }
  FDrag->Object = obj;
  FDrag->Started = true;
}

void DragTracker::Mouse(TWinControl* root, TPoint pos, backend::EventKind kind) {
  TControl* src = FDrag->Source.Get();
  if (!src) {
    Finish(false);
    return;
  }
  TPoint screen = root->ClientToScreen(pos);
  if (!FDrag->Started) {
    if (kind == backend::EventKind::MouseUp) {
      FDrag.reset();  // released before the drag began: nothing was dragged
      return;
    }
    if (kind != backend::EventKind::MouseMove) return;
    // Stays pending while both distances are below the threshold. With 5, going from (100, 100) to
    // (104, 104) starts nothing, while (105, 100) does.
    if (std::abs(screen.X - FDrag->StartPos.X) < FDrag->Threshold &&
        std::abs(screen.Y - FDrag->StartPos.Y) < FDrag->Threshold)
      return;
    Start();
    if (!FDrag || !FDrag->Started) return;
  }
  FDrag->Object->DragPos = screen;
  Hit hit = HitTest(root, pos);
  TControl* target = hit.Control;
  TObject* source = DragSourceObject(FDrag->Object);
  if (kind == backend::EventKind::MouseMove) {
    TControl* old = FDrag->Target.Get();
    // On a change of target the old one gets dsDragLeave before the new one gets dsDragEnter. Each
    // DragOver may end the drag and free the state, so FDrag is tested after every call.
    if (old != target) {
      if (old) {
        bool acc = false;
        TPoint lp = old->ScreenToClient(screen);
        old->DragOver(source, lp.X, lp.Y, dsDragLeave, acc);
        if (!FDrag) return;
      }
      // Set before dsDragEnter, so that a handler that finishes the drag has the leave sent to the
      // new target.
      FDrag->Target = target;
      FDrag->Accepted = false;
      if (target) {
        bool acc = false;
        TPoint lp = target->ScreenToClient(screen);
        target->DragOver(source, lp.X, lp.Y, dsDragEnter, acc);
        if (!FDrag) return;
        FDrag->Accepted = acc;
      }
    } else if (target) {
      bool acc = false;
      TPoint lp = target->ScreenToClient(screen);
      target->DragOver(source, lp.X, lp.Y, dsDragMove, acc);
      if (!FDrag) return;
      FDrag->Accepted = acc;
    }
    FDrag->Object->DragTarget = FDrag->Accepted ? target : nullptr;
    if (auto* t = WM().Surfaces().TopLevelOf(root))
      WM().Backend().SetCursor(t->Surface, FDrag->Accepted ? src->DragCursor() : crNoDrop);
  } else if (kind == backend::EventKind::MouseUp) {
    // The release may come over a control that no move has reported; it is asked now whether it
    // accepts.
    if (target != FDrag->Target.Get()) {
      FDrag->Target = target;
      bool acc = false;
      if (target) {
        TPoint lp = target->ScreenToClient(screen);
        target->DragOver(source, lp.X, lp.Y, dsDragMove, acc);
        if (!FDrag) return;
      }
      FDrag->Accepted = acc;
    }
    Finish(true);
  }
}

void DragTracker::Finish(bool drop) {
  if (!FDrag) return;
  std::unique_ptr<State> d = std::move(FDrag);
  if (!d->Started) return;
  TControl* src = d->Source.Get();
  TControl* target = d->Target.Get();
  TObject* source = DragSourceObject(d->Object);
  TPoint screen = d->Object ? d->Object->DragPos : TPoint{};
  const bool dropped = drop && target && d->Accepted;
  TPoint lp = target ? target->ScreenToClient(screen) : TPoint{};
  if (target && !dropped) {
    bool acc = false;
    target->DragOver(source, lp.X, lp.Y, dsDragLeave, acc);
  }
  if (dropped) {
    d->Object->Dropped = true;
    target->DragDrop(source, lp.X, lp.Y);
  }
  if ((src = d->Source.Get()) != nullptr) {
    TControl* t = dropped ? d->Target.Get() : nullptr;
    TPoint sp = t ? lp : TPoint{};
    src->DoEndDrag(t, sp.X, sp.Y);
  }
}

void DragTracker::Reset() {
  FDrag.reset();
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  // Over the top-level windows, the active one first.
  auto& focus = WM().Input().Focus();
  const auto& history = focus.ActivationHistory();
  std::vector<TWinControl*> roots;
  if (auto* a = focus.ActiveRoot()) roots.push_back(a);
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (auto* r = it->As<TWinControl>(); r && r != roots.front()) roots.push_back(r);
  for (TWinControl* root : roots) {
    if (!root->Showing()) continue;
    TPoint p = root->ScreenToClient(Pos);
    if (!root->ClientRect().Contains(p)) continue;
    if (AllowDisabled) {
      TControl* c = root->ControlAtPos(p, true, true, true);
      return c ? c : root;
    }
    return HitTest(root, Point(p.X, p.Y + root->SurfaceBand())).Control;
  }
  return nullptr;
}

// --- Hints --------------------------------------------------------------------------------------

namespace {

// The part shown beside the pointer: "Save|Saves the file" gives "Save". A hint that begins with
// the bar gives an empty text, and no window appears.
String ShortHint(const String& hint) {
  auto bar = hint.find('|');
  return bar == String::npos ? hint : hint.substr(0, bar);
}

}  // namespace

void HintState::ShowNow() {
  FTimer = 0;
  TControl* c = FControl.Get();
  if (!c || !Application->ShowHint() || !c->CanShowHint()) return;
  String text = ShortHint(c->Hint());
  if (text.empty()) return;
  if (!FWindow) {
    FWindow = std::make_unique<THintWindow>(nullptr);
    FWindow->SetColor(Application->HintColor());
  }
  TRect r = FWindow->CalcHintRect(300, text);
  TPoint cursor;
  GetCursorPos(cursor);
  OffsetRect(r, cursor.X, cursor.Y + 20);
  FWindow->ActivateHint(r, text);
  FShown = true;
  Application->SetHint(c->Hint());
  FTimer = WM().Timers().SetCallbackTimer(static_cast<uint32_t>(Application->HintHidePause()),
                                          [this] { Cancel(); });
}

void HintState::Start(TControl* c) {
  // Stored even when no hint will follow, so the control under the pointer stays known.
  FControl = c;
  if (!c || !Application->ShowHint() || !c->CanShowHint() || ShortHint(c->Hint()).empty())
    return;
  // A negative pause counts as 0.
  FTimer = WM().Timers().SetCallbackTimer(
      static_cast<uint32_t>(std::max(0, Application->HintPause())), [this] { ShowNow(); });
}

void HintState::Cancel() {
  // Stops a pending show or hide before taking the window down; harmless to call when nothing is
  // shown.
  if (FTimer) {
    WM().Timers().KillCallbackTimer(FTimer);
    FTimer = 0;
  }
  if (FShown && FWindow) FWindow->ReleaseHandle();
  FShown = false;
  FControl.Reset();
}

void HintState::Reset() {
  FControl.Reset();
  FShown = false;
  FTimer = 0;
  FWindow.reset();  // empty before the window is freed, which may come back here
}

}  // namespace vcl
