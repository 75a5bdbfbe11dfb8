// The window manager: window table, live controls, focus and activation, top-level
// surfaces with their back buffers, invalidation and compositing, timers and the queue.
#include "vcl/window/WindowManager.h"

#include <algorithm>
#include <limits>

#include "vcl/window/Forms.h"

namespace vcl {

// --- TControlRef --------------------------------------------------------------------------------

TControlRef::TControlRef(TControl* c) : FPtr(c), FSerial(c ? WM().SerialOf(c) : 0) {
  // A serial of 0 is what SerialOf returns for a control that is not in FLive, so such a reference
  // starts out null instead of holding a pointer that could never be checked.
  if (FSerial == 0) FPtr = nullptr;
}

// The pointer alone proves nothing, since a new control may be allocated at the address of a freed
// one. The serial taken at construction settles it: if the address now belongs to serial 12 and
// this reference holds 7, the result is null.
TControl* TControlRef::Get() const {
  if (!FPtr) return nullptr;
  return WM().IsLive(FPtr, FSerial) ? FPtr : nullptr;
}

// --- Live controls and the window table ---------------------------------------------------------

WindowManager& WindowManager::Get() {
  // Being allocated and never deleted, the manager can still be reached from destructors that run
  // while the program exits.
  static WindowManager* wm = new WindowManager();  // lives for the whole program
  return *wm;
}

// Each registration takes a fresh serial, which is what lets IsLive tell two controls apart that
// used the same address one after the other.
uint64_t WindowManager::RegisterControl(TControl* c) {
  uint64_t serial = FNextSerial++;
  FLive[c] = serial;
  return serial;
}

void WindowManager::UnregisterControl(TControl* c) {
  FLive.erase(c);
}

bool WindowManager::IsLive(const TControl* c, uint64_t serial) const {
  auto it = FLive.find(c);
  return it != FLive.end() && it->second == serial;
}

uint64_t WindowManager::SerialOf(const TControl* c) const {
  auto it = FLive.find(c);
  return it == FLive.end() ? 0 : it->second;
}

// The handle is a counter value cast to HWND, not a pointer, so it must only be looked up through
// Find and never dereferenced. Since the counter moves on, a handle kept after its window is gone
// does not match a later window.
HWND WindowManager::AllocateHandle(TWinControl* c) {
  uintptr_t id = FNextHandle++;
  FWindows[id] = c;
  return reinterpret_cast<HWND>(id);
}

// Focus is cleared without a WM_KILLFOCUS, as Find can no longer reach the window. Timers of the
// handle are not touched here; FireDueTimer drops them once one of them comes due.
void WindowManager::ReleaseHandle(HWND h) {
  FWindows.erase(reinterpret_cast<uintptr_t>(h));
  if (Focus == h) Focus = nullptr;
}

TWinControl* WindowManager::Find(HWND h) const {
  if (!h) return nullptr;
  auto it = FWindows.find(reinterpret_cast<uintptr_t>(h));
  return it == FWindows.end() ? nullptr : it->second;
}

backend::Backend& WindowManager::Backend() {
  return backend::Current();
}
uint64_t WindowManager::Now() {
  return Backend().Now();
}

// --- Geometry -----------------------------------------------------------------------------------

TWinControl* WindowManager::RootOf(const TControl* c) {
  if (!c) return nullptr;
  const TControl* top = c;
  while (top->FParent) top = top->FParent;
  // A control without a parent is its own top. If it is not a TWinControl the cast gives null, so
  // callers have to check the result.
  return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(top));
}

// Root coordinates start at the corner of the root's client area, so the root's own frame lies at
// negative positions: with a client offset of 4, 23 its origin is -4, -23. For other controls the
// parent's client origin is found first, in mutual recursion with ClientOriginInRoot. Sums are
// made in 64 bits and then narrowed, so extreme positions do not wrap.
TPoint WindowManager::OriginInRoot(const TControl* c) {
  if (!c->FParent) {
    TPoint off = c->ClientOffset();
    return {-off.X, -off.Y};
  }
  TPoint p = ClientOriginInRoot(c->FParent);
  return {Saturate32(int64_t{p.X} + c->FLeft), Saturate32(int64_t{p.Y} + c->FTop)};
}

TPoint WindowManager::ClientOriginInRoot(const TControl* c) {
  if (!c->FParent) return {0, 0};
  TPoint o = OriginInRoot(c);
  TPoint off = c->ClientOffset();
  return {Saturate32(int64_t{o.X} + off.X), Saturate32(int64_t{o.Y} + off.Y)};
}

TRect WindowManager::VisibleRectInRoot(const TControl* c) {
  if (!c->FParent) {
    TPoint o = OriginInRoot(c);
    TRect r = Bounds(o.X, o.Y, c->FWidth, c->FHeight);
    TRect cr = c->ClientRect();
    IntersectRect(r, r, cr);
    return r;
  }
  // One walk up the parents, then their client areas from the root down: the cost is the
  // depth of c, not its square.
  std::vector<const TWinControl*> chain;
  // The chain is collected from the parent up to the root and read backwards below, because a
  // client origin can only be worked out once the one above it is known.
  for (const TWinControl* p = c->FParent; p; p = p->FParent) chain.push_back(p);
  TRect r;
  bool first = true;
  TPoint po{0, 0};  // client origin of the parent in turn; the root's is 0, 0
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TWinControl* p = *it;
    if (p->FParent) {
      const TPoint off = p->ClientOffset();
      // For example, a panel at 10, 10 in the root with a client offset of 2, 2 moves po to 12,
      // 12, and a control at 5, 5 in that panel then starts at 17, 17.
      po = {Saturate32(int64_t{po.X} + p->FLeft + off.X),
            Saturate32(int64_t{po.Y} + p->FTop + off.Y)};
    }
    TRect cr = p->ClientRect();
    OffsetRect(cr, po.X, po.Y);
    if (first) {
      r = cr;
      first = false;
    } else if (!IntersectRect(r, r, cr)) {
      // Once an ancestor's client area is clipped away entirely, nothing deeper can show, so the
      // walk stops with an empty rectangle.
      return TRect{};
    }
  }
  TRect own = Bounds(Saturate32(int64_t{po.X} + c->FLeft), Saturate32(int64_t{po.Y} + c->FTop),
                     c->FWidth, c->FHeight);
  if (!IntersectRect(r, r, own)) return TRect{};
  return r;
}

// --- Top-level windows --------------------------------------------------------------------------

WindowManager::TopLevel* WindowManager::TopLevelOf(const TWinControl* w) {
  auto it = FTopLevels.find(w);
  return it == FTopLevels.end() ? nullptr : it->second.get();
}

WindowManager::TopLevel* WindowManager::TopLevelForSurface(backend::SurfaceId s) {
  for (auto& [w, t] : FTopLevels)
    if (t->Surface == s) return t.get();
  return nullptr;
}

void WindowManager::CreateTopLevel(TWinControl* w, const TCreateParams& params) {
  auto t = std::make_unique<TopLevel>();
  t->Window = w;
  TRect in = w->NonClientInsets();
  TRect cr = w->ClientRect();
  backend::SurfaceParams sp;
  sp.Caption = AnsiToUtf8(params.Caption);
  // The surface covers the client area only: its position is moved in by the non-client insets and
  // its size is that of the client rectangle.
  sp.X = w->Left() + in.Left;
  sp.Y = w->Top() + in.Top;
  sp.Width = cr.Width();
  sp.Height = cr.Height();
  // A form never becomes a popup surface, even with WS_POPUP set; it falls through to the choice
  // by WS_THICKFRAME.
  const bool popup = (params.Style & WS_POPUP) != 0 && !dynamic_cast<TCustomForm*>(w);
  sp.Kind = popup ? backend::SurfaceKind::Popup
                  : ((params.Style & WS_THICKFRAME) ? backend::SurfaceKind::Normal
                                                    : backend::SurfaceKind::Dialog);
  sp.Resizable = (params.Style & WS_THICKFRAME) != 0;
  sp.TopMost = (params.ExStyle & WS_EX_TOPMOST) != 0;
  t->Surface = Backend().CreateSurface(sp);
  // A client area may be empty, but the buffer is kept at least 1 by 1. ResizeBuffer applies the
  // same minimum, so its size comparison agrees with what is made here.
  t->Buffer = std::make_unique<TBitmap>(std::max(1, cr.Width()), std::max(1, cr.Height()));
  t->Invalid.push_back(Rect(0, 0, cr.Width(), cr.Height()));
  FTopLevels[w] = std::move(t);
}

void WindowManager::DestroyTopLevel(TWinControl* w) {
  auto it = FTopLevels.find(w);
  if (it == FTopLevels.end()) return;
  // At shutdown the backend may already be gone, and then only the table entry is left to remove.
  if (backend::HasCurrent()) Backend().DestroySurface(it->second->Surface);
  FTopLevels.erase(it);
  if (ActiveRoot.Raw() == w) ActiveRoot.Reset();
}

void WindowManager::ResizeBuffer(TopLevel& t) {
  TRect cr = t.Window->ClientRect();
  const int w = std::max(1, cr.Width()), h = std::max(1, cr.Height());
  if (t.Buffer->Width() != w || t.Buffer->Height() != h) {
    t.Buffer->SetSize(w, h);
    t.Invalid.clear();
    // After a size change one rectangle covers the whole buffer, which replaces the older ones and
    // has everything painted again.
    t.Invalid.push_back(Rect(0, 0, w, h));
  }
}

// --- Invalidation and painting ------------------------------------------------------------------

void WindowManager::InvalidateRootRect(TWinControl* root, const TRect& r) {
  TopLevel* t = TopLevelOf(root);
  if (!t || r.IsEmpty()) return;
  // Keep a short list: a new rectangle that touches a kept one merges with it.
  TRect add = r;
  bool merged = true;
  while (merged) {
    merged = false;
    for (auto it = t->Invalid.begin(); it != t->Invalid.end(); ++it) {
      TRect tmp;
      TRect grown = *it;
      // Growing by one pixel makes rectangles that only share an edge count as touching. A kept 0,
      // 0, 10, 10 and a new 10, 0, 20, 10 do not intersect, but the grown -1, -1, 11, 11 does, and
      // they merge into 0, 0, 20, 10.
      InflateRect(grown, 1, 1);
      if (IntersectRect(tmp, grown, add)) {
        UnionRect(add, add, *it);
        t->Invalid.erase(it);
        merged = true;
        // The erase ends the use of this iterator, and the larger rectangle may now touch ones
        // already passed over, so the scan starts again. Each merge shortens the list, so the loop
        // ends.
        break;
      }
    }
  }
  t->Invalid.push_back(add);
  // A ninth separate rectangle folds the list into one bounding box, trading some extra painting
  // for a bounded list.
  if (t->Invalid.size() > 8) {
    TRect all = t->Invalid.front();
    for (const TRect& x : t->Invalid) UnionRect(all, all, x);
    t->Invalid.assign(1, all);
  }
}

// clientPart is in client coordinates of c, and null means the whole control. Either way the
// result is cut to what the ancestors let show before it reaches the root's list.
void WindowManager::InvalidateControl(const TControl* c, const TRect* clientPart) {
  // Nothing of a control shows while the window that holds it is not showing, as while a
  // form file is read into it: no walk up to the root for each of its properties. The
  // window is invalidated whole when it starts showing.
  const auto* holder = dynamic_cast<const TWinControl*>(c);
  if (holder == nullptr) holder = c->FParent;
  if (holder == nullptr || !holder->FShowing) return;
  TWinControl* root = RootOf(c);
  if (!root || !TopLevelOf(root)) return;
  if (!c->FVisible) return;
  for (const TControl* p = c->FParent; p; p = p->FParent)
    if (!p->FVisible) return;
  TRect r = VisibleRectInRoot(c);
  if (clientPart) {
    TRect part = *clientPart;
    TPoint co = ClientOriginInRoot(c);
    OffsetRect(part, co.X, co.Y);
    if (!IntersectRect(r, r, part)) return;
  }
  InvalidateRootRect(root, r);
}

bool WindowManager::HasInvalid() const {
  for (auto& [w, t] : FTopLevels)
    if (t->Shown && !t->Invalid.empty()) return true;
  return false;
}

void WindowManager::PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip) {
  const bool isRoot = w->FParent == nullptr;
  TPoint o = OriginInRoot(w);
  TRect bounds = Bounds(o.X, o.Y, w->FWidth, w->FHeight);
  TRect area;
  if (!IntersectRect(area, clip, bounds)) return;
  // The handlers called below may free this window, so w is used again only after self has been
  // checked.
  TControlRef self(w);
  if (!isRoot) {
    dc.SetOrigin(o.X, o.Y);
    dc.SetClipRect(area);
    w->PaintNonClient(&dc);
  }
  TPoint co = ClientOriginInRoot(w);
  TRect cr = w->ClientRect();
  OffsetRect(cr, co.X, co.Y);
  TRect carea;
  if (!IntersectRect(carea, area, cr)) return;
  dc.SetOrigin(co.X, co.Y);
  dc.SetClipRect(carea);
  w->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
  if (!self) return;
  // The erase handler was given the same canvas and may have changed its origin or clip, so both
  // are set again for WM_PAINT.
  dc.SetOrigin(co.X, co.Y);
  dc.SetClipRect(carea);
  w->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
  if (!self) return;
  // Painting a child can add, remove or free siblings. The loop therefore runs over a copy made of
  // references, and a child that has died in the meantime is skipped.
  std::vector<TControlRef> children(w->FControls.begin(), w->FControls.end());
  for (auto& ref : children) {
    auto* child = ref.As<TWinControl>();
    if (!child || !child->FVisible || !child->FHandle) continue;
    // Passing carea as the clip keeps each child inside its parent's client area. Children are
    // painted in list order, so later ones cover earlier ones.
    PaintWindowTree(child, dc, carea);
  }
}

void WindowManager::PaintTopLevel(TopLevel& t) {
  if (!t.Shown || t.Invalid.empty()) return;
  TWinControl* root = t.Window;
  // This must come before the swap below, as a size change puts the full rectangle into t.Invalid,
  // which this pass then takes up.
  ResizeBuffer(t);
  std::vector<TRect> rects;
  // With the list taken out, rectangles invalidated by paint handlers collect in t.Invalid for the
  // next pass and do not disturb the loop.
  rects.swap(t.Invalid);
  TCanvas dc;
  dc.SetTarget(t.Buffer.get());
  const TRect whole = Rect(0, 0, t.Buffer->Width(), t.Buffer->Height());
  TRect dirty;
  TControlRef rootRef(root);
  for (const TRect& r : rects) {
    TRect clip;
    if (!IntersectRect(clip, r, whole)) continue;
    PaintWindowTree(root, dc, clip);
    UnionRect(dirty, dirty, clip);
    // If the root was freed while painting, t may have gone with it, so neither is touched any
    // more.
    if (!rootRef) return;
  }
  dc.SetTarget(nullptr);
  if (!dirty.IsEmpty()) {
    UnionRect(t.Dirty, t.Dirty, dirty);
    Backend().Present(t.Surface, *t.Buffer, t.Dirty);
    t.Dirty = TRect{};
  }
}

bool WindowManager::PaintOne() {
  for (auto& [w, t] : FTopLevels) {
    if (t->Shown && !t->Invalid.empty()) {
      // Painting can change FTopLevels, so the loop is left at once and its iterator is not used
      // again.
      PaintTopLevel(*t);
      return true;
    }
  }
  return false;
}

void WindowManager::PaintAll() {
  // Handlers may create or destroy top-level windows during the pass, so the keys are copied and
  // each is looked up again before it is painted.
  std::vector<const TWinControl*> keys;
  for (auto& [w, t] : FTopLevels) keys.push_back(w);
  for (const TWinControl* w : keys)
    if (TopLevel* t = TopLevelOf(w)) PaintTopLevel(*t);
}

// --- Focus and activation -----------------------------------------------------------------------

void WindowManager::ActivateRoot(TWinControl* root) {
  TWinControl* old = ActiveRoot.As<TWinControl>();
  if (old == root) return;
  ActiveRoot = root;
  if (root) {
    ActivationHistory.erase(
        std::remove_if(ActivationHistory.begin(), ActivationHistory.end(),
                       [&](const TControlRef& r) { return !r || r.Raw() == root; }),
        ActivationHistory.end());
    // The root now active stands at the back and appears once; the erase above also drops entries
    // whose control has died.
    ActivationHistory.push_back(root);
    if (TopLevel* t = TopLevelOf(root)) Backend().ActivateSurface(t->Surface);
  }
  if (auto* f = dynamic_cast<TCustomForm*>(old)) f->SetActive(false);
  // The old form's deactivation can run code that activates another root or destroys this one.
  // ActiveRoot then no longer holds root, and it must not be told it is active.
  if (ActiveRoot.Raw() != root) return;
  if (auto* f = dynamic_cast<TCustomForm*>(root)) f->SetActive(true);
}

// The return value is the window that had the focus before, also when h is unknown and nothing
// changes. Focus is already set when WM_KILLFOCUS goes out, so a handler that asks sees the new
// window.
HWND WindowManager::SetFocusWindow(HWND h) {
  HWND old = Focus;
  if (h && !Find(h)) return old;
  if (h == old) return old;
  if (h) {
    TWinControl* root = RootOf(Find(h));
    if (root && root->IsTopLevel()) ActivateRoot(root);
    // Activation can run handlers that destroy the target window, so the handle is looked up a
    // second time.
    if (!Find(h)) return old;
  }
  Focus = h;
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere; WM_SETFOCUS is sent only if h
  // still holds it.
  if (Focus == h && h && Find(h)) SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

void WindowManager::SetCapture(TControl* c) {
  TControl* old = Capture.Get();
  if (old == c) return;
  // The new holder is recorded before the old one hears WM_CAPTURECHANGED, so its handler already
  // sees the change.
  Capture = c;
  if (old) old->Perform(WM_CAPTURECHANGED, 0, 0);
  if (c) {
    if (TWinControl* root = RootOf(c))
      if (TopLevel* t = TopLevelOf(root)) Backend().CaptureMouse(t->Surface, true);
  } else if (old) {
    if (TWinControl* root = RootOf(old))
      if (TopLevel* t = TopLevelOf(root)) Backend().CaptureMouse(t->Surface, false);
  }
}

// --- Timers -------------------------------------------------------------------------------------

uintptr_t WindowManager::SetWindowTimer(HWND h, uintptr_t id, uint32_t interval) {
  if (h && !Find(h)) return 0;
  // A timer with neither window nor id gets an id from the counter that callback timers also use,
  // so the two kinds do not draw the same number.
  if (!h && id == 0) id = static_cast<uintptr_t>(NextCallbackId++);
  const uint64_t now = Now();
  for (Timer& t : Timers) {
    // Setting a timer that exists for the same window and id restarts it with the new interval
    // instead of adding a second one. Callback timers are left out of the match.
    if (t.Window == h && t.Id == id && !t.Callback) {
      t.Interval = interval;
      t.Due = now + std::max<uint32_t>(interval, 1);
      t.Seq = NextTimerSeq++;
      return id;
    }
  }
  Timer t;
  t.Window = h;
  t.Id = id;
  t.Interval = interval;
  // An interval of 0 counts as 1, so the timer is never due at the moment it is set.
  t.Due = now + std::max<uint32_t>(interval, 1);
  t.Seq = NextTimerSeq++;
  Timers.push_back(std::move(t));
  return id == 0 ? 1 : id;
}

bool WindowManager::KillWindowTimer(HWND h, uintptr_t id) {
  auto it = std::find_if(Timers.begin(), Timers.end(), [&](const Timer& t) {
    return t.Window == h && t.Id == id && !t.Callback;
  });
  if (it == Timers.end()) return false;
  Timers.erase(it);
  return true;
}

// A null handle removes nothing; otherwise it would match each timer that has no window, callback
// timers included.
void WindowManager::KillWindowTimers(HWND h) {
  Timers.erase(std::remove_if(Timers.begin(), Timers.end(),
                              [&](const Timer& t) { return h && t.Window == h; }),
               Timers.end());
}

uint64_t WindowManager::SetCallbackTimer(uint32_t interval, std::function<void()> fn,
                                         uint64_t reuseId) {
  if (reuseId) KillCallbackTimer(reuseId);
  Timer t;
  // A reused id stays the same after its old timer is killed, so a caller can restart a timer and
  // keep the id it stored.
  t.Id = static_cast<uintptr_t>(reuseId ? reuseId : NextCallbackId++);
  t.Interval = interval;
  t.Due = Now() + std::max<uint32_t>(interval, 1);
  t.Seq = NextTimerSeq++;
  t.Callback = std::move(fn);
  const uint64_t id = t.Id;
  Timers.push_back(std::move(t));
  return id;
}

void WindowManager::KillCallbackTimer(uint64_t id) {
  Timers.erase(std::remove_if(Timers.begin(), Timers.end(),
                              [&](const Timer& t) { return t.Callback && t.Id == id; }),
               Timers.end());
}

// Without timers the result is the largest 64-bit value, meaning that nothing is ever due.
uint64_t WindowManager::NextTimerDue() const {
  uint64_t due = std::numeric_limits<uint64_t>::max();
  for (const Timer& t : Timers) due = std::min(due, t.Due);
  return due;
}

// At most one timer fires per call: the one due earliest, and among equals the one with the lowest
// Seq. Of two due at 100 with Seq 4 and 7, the first call takes 4 and the next takes 7.
bool WindowManager::FireDueTimer() {
  const uint64_t now = Now();
  Timer* best = nullptr;
  for (Timer& t : Timers)
    if (t.Due <= now && (!best || t.Due < best->Due || (t.Due == best->Due && t.Seq < best->Seq)))
      best = &t;
  if (!best) return false;
  if (best->Window && !Find(best->Window)) {
    const HWND h = best->Window;
    KillWindowTimers(h);
    // Dropping the timers of a vanished window counts as work done, so the caller can come back
    // for other due timers.
    return true;
  }
  // The next period counts from now, as a window timer restarts when it is delivered.
  best->Due = now + std::max<uint32_t>(best->Interval, 1);
  // Re-arming comes before delivery, so a handler that pumps messages does not meet this timer as
  // still due, and one that kills it has the last word. An interval of 50, due at 100 but fired at
  // 130, is next due at 180.
  best->Seq = NextTimerSeq++;
  const HWND h = best->Window;
  const uintptr_t id = best->Id;
  if (best->Callback) {
    // The handler may add or remove timers, which can move or erase the entry best points to. The
    // function is copied, and the handle and id were read above, so best is not needed from here
    // on.
    std::function<void()> fn = best->Callback;
    fn();
  } else {
    SendMessage(h, WM_TIMER, id, 0);
  }
  return true;
}

// --- The queue ----------------------------------------------------------------------------------

bool WindowManager::DeliverPosted() {
  if (Queue.empty()) return false;
  Posted p = std::move(Queue.front());
  // The entry leaves the queue before it runs, so a handler that delivers messages itself gets the
  // next one and not this one again.
  Queue.pop_front();
  if (p.Callback) {
    p.Callback();
  } else if (p.Window) {
    // A message whose window is gone is dropped, yet the call still returns true because an entry
    // was consumed.
    if (TWinControl* w = Find(p.Window)) w->Perform(p.Message);
  } else if (p.Message.Msg == WM_QUIT) {
    Application->Terminate();
  }
  return true;
}

// --- Keys ---------------------------------------------------------------------------------------

void WindowManager::SetModifiers(uint8_t bits) {
  KeyDown[VK_SHIFT] = (bits & backend::kShift) ? 1 : 0;
  KeyDown[VK_CONTROL] = (bits & backend::kCtrl) ? 1 : 0;
  KeyDown[VK_MENU] = (bits & backend::kAlt) ? 1 : 0;
}

TShiftState WindowManager::CurrentShift() const {
  TShiftState s;
  if (KeyDown[VK_SHIFT]) s << ssShift;
  if (KeyDown[VK_CONTROL]) s << ssCtrl;
  if (KeyDown[VK_MENU]) s << ssAlt;
  if (Buttons & backend::kLeft) s << ssLeft;
  if (Buttons & backend::kRight) s << ssRight;
  if (Buttons & backend::kMiddle) s << ssMiddle;
  return s;
}

// Clears input, timer, drag and hint state. The window table, the live controls and the top-level
// surfaces stay as they are.
void WindowManager::Reset() {
  Queue.clear();
  Timers.clear();
  Focus = nullptr;
  ActiveRoot.Reset();
  ActivationHistory.clear();
  Capture.Reset();
  MouseControl.Reset();
  LastMouseRootWindow.Reset();
  Buttons = 0;
  if (Drag) {
    // The drag object is freed only if the drag owns it; otherwise it is left to its owner.
    if (Drag->OwnObject) delete Drag->Object;
    Drag.reset();
  }
  Scroll.reset();
  HintControl.Reset();
  HintShown = false;
  HintTimer = 0;
  if (HintWindow) {
    THintWindow* h = HintWindow;
    // The member is cleared before the delete, so code run by the destructor finds no hint window
    // instead of one half destroyed.
    HintWindow = nullptr;
    delete h;
  }
  std::fill(std::begin(KeyDown), std::end(KeyDown), 0);
  std::fill(std::begin(KeyToggle), std::end(KeyToggle), 0);
  SuppressChar = false;
}

}  // namespace vcl
