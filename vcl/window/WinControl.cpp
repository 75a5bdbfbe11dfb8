// TWinControl: window handles, child controls and z-order, focus and tab order,
// alignment, the non-client area, painting and the keyboard messages.
#include <algorithm>

#include "vcl/core/ScopeExit.h"
#include "vcl/graphics/Edges.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

namespace {

// Implements the windowed control: it creates and destroys window handles, keeps the child and tab
// lists, lays children out, paints and routes keys. Most changes travel as messages through
// Perform, WndProc and Dispatch to the CM, CN and WM handlers here. UpdateShowing ties visibility
// to handles: a control that becomes showing gets its window, then its children are walked.
// FControls holds the z-order with the topmost child last, while FTabList holds the windowed
// children in tab order. Handlers can run user code that frees controls, so lists are often copied
// and TControlRef is tested after such calls.
bool IsLoading(const TComponent* c) {
  return c->ComponentState().Contains(csLoading);
}

// Draws a one-pixel 3D edge along the inside of r and shrinks r by it.
void RaisedButton(TCanvas* c, TRect r) {
  // r is a copy, so the caller's rectangle keeps its size whatever the edge drawing does to it.
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  DrawEdge3D(c, r, false);
}

// A small filled triangle pointing in one direction (0 up, 1 down, 2 left, 3 right).
void Arrow(TCanvas* c, const TRect& r, int dir, TColor color) {
  const int cx = (r.Left + r.Right) / 2;
  const int cy = (r.Top + r.Bottom) / 2;
  c->Pen()->SetColor(color);
  // Four strokes around the centre whose ends lie 1, 3, 5 and 7 apart (2 * i + 1). For direction 0
  // the shortest is at cy - 2 and the longest at cy + 1, so the tip points up.
  for (int i = 0; i < 4; ++i) {
    switch (dir) {
      case 0:
        c->MoveTo(cx - i, cy - 2 + i);
        c->LineTo(cx + i + 1, cy - 2 + i);
        break;
      case 1:
        c->MoveTo(cx - i, cy + 1 - i);
        c->LineTo(cx + i + 1, cy + 1 - i);
        break;
      case 2:
        c->MoveTo(cx - 2 + i, cy - i);
        c->LineTo(cx - 2 + i, cy + i + 1);
        break;
      default:
        c->MoveTo(cx + 1 - i, cy - i);
        c->LineTo(cx + 1 - i, cy + i + 1);
        break;
    }
  }
}

}  // namespace

// --- Construction and destruction ---------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FBrush = new TBrush();
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  // No longer what the derived classes made it (a top-level window, a form).
  TreeChanged();
  // Leave the parent while this is still a windowed control (its tab list, its focus).
  if (FParent) FParent->RemoveControl(this);
  // Child controls go with their parent, whoever owns them; each one has left this list
  // before it is deleted, so its owner will not find it again.
  DestroyChildren();
  // The children are gone by now, so DestroyHandle finds an empty list and releases only this
  // control's own window.
  DestroyHandle();
  delete FWindowCanvas;
  FWindowCanvas = nullptr;
  delete FBrush;
  FBrush = nullptr;
}

void TWinControl::BeforeDestruction() {
  // A control without a parent, such as a top-level form, has no form above it to give the focus
  // back to and skips this.
  if (FParent) RemoveFocus(true);
  inherited::BeforeDestruction();
}

void TWinControl::DestroyChildren() {
  // The list is read afresh on every round, because deleting one child may take others out of it.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    FControls.pop_back();
    // From the end: the last child is most often the last in tab order too, and a search
    // from the front for each child would make freeing n windows cost n * n.
    if (auto* w = c->AsWinControl()) {
      auto it = std::find(FTabList.rbegin(), FTabList.rend(), w);
      // A reverse iterator's base lies one element further on, so stepping once before base()
      // lands on the element found. In {a, b, c} with c found first, next(it).base() is c itself,
      // where it.base() would be the end.
      if (it != FTabList.rend()) FTabList.erase(std::next(it).base());
    }
    // With FParent cleared, the destructor of a windowed child does not call RemoveControl on this
    // half-destroyed parent.
    c->FParent = nullptr;
    TreeChanged();
    delete c;
  }
}

// --- Handles ------------------------------------------------------------------------------------

HWND TWinControl::Handle() {
  // Asking for the handle creates the window on demand. Code that must not create one reads
  // FHandle or HandleAllocated instead.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (!FHandle) CreateHandle();
}

// Describes the window from the current fields. NonClientInsets also calls this while no window
// exists, so an override should only fill in Params and must not ask for a handle.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  // A top-level window without a parent is no child window; the WS_CHILD set above has to go
  // again.
  if (!FParent && IsTopLevel()) Params.Style &= ~WS_CHILD;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Reads the parent's FHandle as it stands. CreateWnd makes sure beforehand that the parent has
  // one.
  Params.WndParent = FParent ? FParent->FHandle : FParentWindow;
  Params.WindowClassStyle = CS_VREDRAW | CS_HREDRAW;
  if (FControlStyle.Contains(csDoubleClicks)) Params.WindowClassStyle |= CS_DBLCLKS;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // From here on the stored styles are the truth: NonClientInsets and PaintNonClient read them,
  // and SetTabStop and CMEnabledChanged keep them current.
  FWindowStyle = Params.Style;
  FWindowExStyle = Params.ExStyle;
  FScrollBars[0].Shown = (Params.Style & WS_HSCROLL) != 0;
  FScrollBars[1].Shown = (Params.Style & WS_VSCROLL) != 0;
  FHandle = WM().Registry().AllocateHandle(this);
  // Only a parentless top-level control gets a surface of its own. A child window has just a
  // handle and is drawn as part of its root.
  if (!FParent && IsTopLevel()) WM().Surfaces().Create(this, Params);
}

void TWinControl::CreateWnd() {
  // Parents come first, up the whole chain, since CreateParams takes the parent's handle as it is.
  if (FParent) FParent->HandleNeeded();
  TCreateParams params;
  CreateParams(params);
  if (params.WinClassName.empty()) params.WinClassName = ClassName();
  CreateWindowHandle(params);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // An overridden CreateWnd may leave no window, and then there is nothing to tell.
  if (!FHandle) return;
  // As window creation does: the new window learns its size and position.
  TRect cr = ClientRect();
  Perform(WM_SIZE, static_cast<WPARAM>(SIZE_RESTORED),
          MakeLParam(static_cast<Word>(cr.Width()), static_cast<Word>(cr.Height())));
  // Tested again because the WM_SIZE handling runs the resize code, which may have destroyed the
  // window.
  if (FHandle) Perform(WM_MOVE, 0, MakeLParam(static_cast<Word>(FLeft), static_cast<Word>(FTop)));
}

void TWinControl::DestroyWindowHandle() {
  if (!FHandle) return;
  auto& wm = WM();
  // Timers, focus and surface are looked up by this handle or control, so they are cleared while
  // the handle is still registered. Released first, the handle would leave entries behind that
  // name no window.
  wm.Timers().KillWindowTimers(FHandle);
  wm.Input().Focus().ForgetWindow(FHandle);
  if (wm.Surfaces().TopLevelOf(this)) {
    wm.Surfaces().Destroy(this);
    wm.Input().Focus().ForgetActiveRoot(this);
  }
  wm.Registry().ReleaseHandle(FHandle);
  FHandle = nullptr;
  // With FShowing false, the next UpdateShowing sees a change when the control should show, and
  // sends CM_SHOWINGCHANGED for the new window.
  FShowing = false;
}

void TWinControl::DestroyWnd() {
  DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Child windows go before their parent's, at every depth. The child controls themselves stay in
  // the list and can get new handles later.
  for (TControl* c : FControls)
    if (auto* w = c->AsWinControl()) w->DestroyHandle();
  // The state is set just around DestroyWnd, so overrides can tell that the handle is going away.
  FControlState << csDestroyingHandle;
  DestroyWnd();
  FControlState >> csDestroyingHandle;
  FHandle = nullptr;
}

void TWinControl::RecreateWnd() {
  // Without a window nothing needs rebuilding: the next creation reads the changed properties
  // through CreateParams anyway.
  if (HandleAllocated()) Perform(CM_RECREATEWND);
}

void TWinControl::CMRecreateWnd(TMessage& /*Message*/) {
  // The focus comes back to the window (or the child window) that had it.
  auto& focus = WM().Input().Focus();
  TWinControl* focused = FindControl(focus.Focus());
  // Only focus inside this control is remembered. The reference turns empty if the focused control
  // is freed during the rebuild.
  TControlRef refocus(focused && ContainsControl(focused) ? focused : nullptr);
  {
    FControlState << csRecreating;
    ScopeExit recreated([&] { FControlState >> csRecreating; });
    DestroyHandle();
    // Builds the windows again for this control and its children if they should show. A hidden
    // control stays without a handle until one is asked for or it is shown.
    UpdateShowing();
  }
  // The focus is put back only if the control still lives, has a window again and nobody else took
  // the focus in between.
  if (auto* w = refocus.As<TWinControl>(); w && w->HandleAllocated() && !focus.Focus())
    vcl::SetFocus(w->WindowHandle());
}

bool TWinControl::ComputeShowing() const {
  if (!FVisible) return false;
  // A control without a parent shows only if it is a top-level window, however visible it is set.
  if (!FParent) return IsTopLevel();
  // Remembered while no parent or visibility changes: asking each control of a deep tree
  // walks the tree once.
  const uint64_t now = TreeGeneration();
  // Only the parent's answer is remembered; FVisible is tested afresh above. A memo taken at
  // generation 7 serves until TreeGeneration returns something else, so code that changes a parent
  // must call TreeChanged.
  if (FShowingGeneration != now) {
    FShowingMemo = FParent->Showing();
    FShowingGeneration = now;
  }
  return FShowingMemo;
}

bool TWinControl::Showing() const {
  return ComputeShowing();
}

namespace {
// The control whose children UpdateShowing is walking: their parent's showing state was just
// set, so a child need not walk up to the root again to find it.
const TWinControl* gShowingParent = nullptr;
}  // namespace

void TWinControl::UpdateShowing() {
  // While the parent walks its children, its own FShowing is known to be right and is used
  // directly. Other callers get the full computation.
  const bool show = FParent != nullptr && FParent == gShowingParent
                        ? FVisible && FParent->FShowing
                        : ComputeShowing();
  // The window exists before CM_SHOWINGCHANGED goes out, so handlers can use it. Hiding does not
  // destroy the window; only a showing control without one gets it here.
  if (show && !FHandle) CreateHandle();
  if (show != FShowing) {
    FShowing = show;
    Perform(CM_SHOWINGCHANGED);
  }
  // A child still loading from a form file updates itself in its Loaded: walking it here as
  // well would make loading n nested controls cost n * n walks.
  const TWinControl* savedParent = gShowingParent;
  // Walks nest, one for each level, so the outer walk's parent is put back on every way out,
  // exceptions included.
  ScopeExit restore([&] { gShowingParent = savedParent; });
  // A child freed by an earlier child's update is passed over before anything of it is read.
  for (const TControlRef& ref : std::vector<TControlRef>(FControls.begin(), FControls.end()))
    if (auto* w = ref.As<TWinControl>(); w && !w->ComponentState().Contains(csLoading)) {
      // Set again for each child, because an earlier child's update may have changed this
      // control's FShowing. If it no longer equals show, the shortcut is off and the child
      // computes its state itself.
      gShowingParent = FShowing == show ? this : nullptr;
      w->UpdateShowing();
    }
}

void TWinControl::CMShowingChanged(TMessage& /*Message*/) {
  // Only a top-level window has a surface to show or hide. Child controls just need the repaint
  // below.
  if (!FParent && IsTopLevel()) {
    if (auto* t = WM().Surfaces().TopLevelOf(this)) {
      t->Shown = FShowing;
      WM().Backend().ShowSurface(t->Surface, FShowing, false);
      if (FShowing) WM().Surfaces().InvalidateRootRect(this, ClientRect());
    }
  }
  Invalidate();
}

// --- Child controls -----------------------------------------------------------------------------

bool TWinControl::ContainsControl(const TControl* Control) const {
  // A control contains itself; null gives false.
  for (const TControl* c = Control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* AControl) {
  FControls.push_back(AControl);
  auto* w = AControl ? AControl->AsWinControl() : nullptr;
  if (w) {
    FTabList.push_back(w);
    w->FTabIndexHint = FTabList.size() - 1;
  }
  AControl->FParent = this;
  TreeChanged();
  {
    TRect pr = ClientRect();
    AControl->FAnchorRight =
        Saturate32(int64_t{pr.Width()} - AControl->FLeft - AControl->FWidth);
    AControl->FAnchorBottom =
        Saturate32(int64_t{pr.Height()} - AControl->FTop - AControl->FHeight);
    AControl->FAnchorsValid = true;
  }
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (w) {
      w->Perform(CM_PARENTCTL3DCHANGED);
      w->UpdateShowing();
    }
    AControl->Invalidate();
    if (AControl->FAlign != alNone) Realign();
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  if (AccessibleListening() && AControl->Visible())
    NotifyAccessibleChild(AControl->AccessibleParent(0), {AControl, 0}, true);
}

void TWinControl::RemoveControl(TControl* AControl) {
  // Each list holds a control once; searched from the end, where the control made last is.
  auto find = [&] {
    auto r = std::find(FControls.rbegin(), FControls.rend(), AControl);
    return r == FControls.rend() ? FControls.end() : std::next(r).base();
  };
  auto it = find();
  if (it == FControls.end()) return;
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (AccessibleListening()) NotifyAccessibleChild({this, 0}, {AControl, 0}, false);
  AControl->Invalidate();
  if (auto* w = AControl->AsWinControl()) {
    w->RemoveFocus(true);
    w->DestroyHandle();
  }
  // By address: a control whose destructors have begun is no longer a TWinControl to
  // dynamic_cast.
  auto t = std::find_if(FTabList.rbegin(), FTabList.rend(),
                        [&](TWinControl* w) { return static_cast<TControl*>(w) == AControl; });
  if (t != FTabList.rend()) FTabList.erase(std::next(t).base());
  it = find();
  if (it != FControls.end()) FControls.erase(it);
  AControl->FParent = nullptr;
  TreeChanged();
  if (AControl->FAlign != alNone) Realign();
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls,
                                    bool Recursive) const {
  const bool designing = ComponentState().Contains(csDesigning);
  // Windowed children are tried in the first pass and the others in the second, since a window
  // covers the graphic controls of its parent even if those come later in the list. Within a pass
  // the search runs from the end, where the topmost child is.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
      TControl* c = *it;
      auto* w = c->AsWinControl();
      if ((pass == 0) != (w != nullptr)) continue;
      if (w && !AllowWinControls) continue;
      // While designing, hidden controls can still be hit; otherwise the point falls through to
      // what lies behind.
      if (!c->FVisible && !designing) continue;
      if (!AllowDisabled && !c->FEnabled) continue;
      if (!c->BoundsRect().Contains(Pos)) continue;
      TPoint local{Pos.X - c->FLeft, Pos.Y - c->FTop};
      // The control may refuse the point, given in its own coordinates, by answering 0, and the
      // search goes on below it.
      if (c->Perform(CM_HITTEST, 0,
                     MakeLParam(static_cast<Word>(local.X), static_cast<Word>(local.Y))) == 0)
        continue;
      if (Recursive && w) {
        // Children are placed in the client area, so the border comes off first: with a 2-pixel
        // edge, local point 12 becomes 10. If no child there takes the point, the windowed control
        // itself is the answer.
        TPoint off = w->ClientOffset();
        TPoint inner{local.X - off.X, local.Y - off.Y};
        if (TControl* sub = w->ControlAtPos(inner, AllowDisabled, AllowWinControls, true))
          return sub;
      }
      return c;
    }
  }
  return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (TControl* c : FControls)
    if (SameText(c->Name(), ControlName)) return c;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // Works on a list of references, so handlers may add, remove or free controls. After a call the
  // loop touches only this list and the message, not the members of this control.
  std::vector<TControlRef> children(FControls.begin(), FControls.end());
  for (auto& ref : children) {
    TControl* c = ref.Get();
    if (!c) continue;
    c->Perform(Message);
    // The first child that sets a nonzero Result ends the round; later children do not see the
    // message. Dialog keys depend on this to stop at the child that used them.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(Cardinal Msg) {
  TMessage m;
  m.Msg = Msg;
  Broadcast(m);
}

void TWinControl::SetZOrderOf(TControl* Control, bool TopMost) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  // The end of the list is the top: painting runs towards it and hit testing starts from it. The
  // tab order is kept separately and does not change.
  if (TopMost)
    FControls.push_back(Control);
  else
    FControls.insert(FControls.begin(), Control);
  Control->Invalidate();
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* c : std::vector<TControl*>(FControls))
    if (c->Owner() == Root) Proc(c);
}

// --- Focus and tab order ------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  TCustomForm* form = vcl::GetParentForm(this);
  if (!form) return false;
  // Every control from this one up to the form, the form itself excluded, must be visible and
  // enabled. Without a form the answer is false.
  for (const TControl* c = this; c && c != form; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return true;
}

bool TWinControl::Focused() const {
  return FHandle && WM().Input().Focus().Focus() == FHandle;
}

void TWinControl::SetFocus() {
  // Inside a form, the form moves the focus and so can keep track of its active control. A window
  // without a form takes it directly, creating its handle if needed. Whatever remains is handed to
  // ValidParentForm.
  if (TCustomForm* form = vcl::GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow || IsTopLevel()) {
    vcl::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = vcl::GetParentForm(this)) form->DefocusControl(this, Removing);
}

TTabOrder TWinControl::TabOrder() const {
  if (!FParent) return FLoadedTabOrder;
  // Where this control was last found (or put): asked of every control, as when a form is
  // written, a search of the parent's list each time would cost n * n.
  auto& list = FParent->FTabList;
  // The hint is only a guess and is checked against the list first, so moving or removing other
  // tabs cannot make it give a wrong position.
  if (FTabIndexHint < list.size() && list[FTabIndexHint] == this)
    return static_cast<TTabOrder>(FTabIndexHint);
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return -1;
  FTabIndexHint = static_cast<size_t>(it - list.begin());
  return static_cast<TTabOrder>(FTabIndexHint);
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  // While loading, later siblings may not exist yet, so the value is only noted. FixupTabList of
  // the parent applies it once everything is read.
  if (IsLoading(this) || !FParent) {
    FLoadedTabOrder = Value;
    return;
  }
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The control is already out of the list here, so its size is also the last position. With three
  // others left, Value 9 and Value -1 both give 3, the end, and 0 gives the front.
  int pos = std::clamp<int>(Value < 0 ? static_cast<int>(list.size()) : Value, 0,
                            static_cast<int>(list.size()));
  list.insert(list.begin() + pos, this);
}

void TWinControl::FixupTabList() {
  bool any = false;
  for (auto* w : FTabList)
    if (w->FLoadedTabOrder >= 0) any = true;
  if (!any) return;
  std::vector<std::pair<int, TWinControl*>> keyed;
  for (size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* w = FTabList[i];
    // Controls without a loaded order go behind those that have one, in their present order.
    // Loaded orders 2, none and 0 for a, b and c give the keys 2, 100001 and 0, and the list
    // becomes c, a, b.
    int key = w->FLoadedTabOrder >= 0 ? w->FLoadedTabOrder : 100000 + static_cast<int>(i);
    keyed.emplace_back(key, w);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) {
    FTabList[i] = keyed[i].second;
    // Marked as used, so another call finds nothing to do and later changes by SetTabOrder
    // survive.
    keyed[i].second->FLoadedTabOrder = -1;
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // The stored style of a live window follows the property. Without a window, CreateParams picks
  // up FTabStop later.
  if (FHandle) {
    if (Value)
      FWindowStyle |= WS_TABSTOP;
    else
      FWindowStyle &= ~WS_TABSTOP;
  }
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  // Depth first: a control is followed by its whole subtree before its next sibling, which is the
  // order in which the focus moves through nested containers.
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // If CurControl is not in the list, the start is chosen so that the first step lands on an end:
  // forward from count - 1 to 0, backward from 0 to count - 1.
  int start =
      found == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[static_cast<size_t>(i)];
    // CanFocus walks up to the form: asked last, of the candidates only.
    if (c != CurControl && (!CheckTabStop || c->FTabStop) &&
        (!CheckParent || c->FParent == this) && c->CanFocus())
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // With CheckTabStop false, as for moving within a group, the search is limited to direct
  // children and ignores their tab stops.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
    next->SetFocus();
}

// --- Appearance ---------------------------------------------------------------------------------

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // Setting a value by hand cuts the tie to the parent, so later changes there no longer reach
  // this control.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  // Turning the tie on takes over the parent's value at once, except during reading, when
  // InsertControl also holds such messages back.
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED);
}

// --- Alignment ----------------------------------------------------------------------------------

void TWinControl::EnableAlign() {
  // The count does not go below zero, so an extra call does no harm. A layout asked for in the
  // meantime runs once, when the last level is lifted.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FRealignPending) Realign();
}

void TWinControl::Realign() {
  if (FAlignLevel > 0 || IsLoading(this)) {
    FRealignPending = true;
    return;
  }
  FRealignPending = false;
  TRect r = ClientRect();
  AdjustClientRect(r);
  // Moving children can ask for a new layout of this control. With the level raised such a request
  // is only noted in FRealignPending and does not recurse.
  ++FAlignLevel;
  ScopeExit aligned([&] { --FAlignLevel; });
  AlignControls(nullptr, r);
}

void TWinControl::AlignControl(TControl* AControl) {
  if (AControl->FAlign != alNone) Realign();
}

void TWinControl::AlignControls(TControl* /*AControl*/, TRect& R) {
  const TRect client = ClientRect();
  const bool designing = ComponentState().Contains(csDesigning);
  std::vector<TControl*> controls(FControls);
  // Anchored controls keep their distance to the far edges of the client area.
  for (TControl* c : controls) {
    if (c->FAlign != alNone || !c->FAnchorsValid) continue;
    const TAnchors a = c->FAnchors;
    // Left and top anchors alone already hold when the parent changes size, so only the far edges
    // need work.
    if (!a.Contains(akRight) && !a.Contains(akBottom)) continue;
    int l = c->FLeft, t = c->FTop, w = c->FWidth, h = c->FHeight;
    // Anchored on both sides the control stretches; on the right alone it moves. With FAnchorRight
    // 140, Left 10 and Width 50, a client width of 300 gives a width of 150 when stretching, or a
    // left of 110 when moving.
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft))
        w = Saturate32(int64_t{client.Width()} - c->FAnchorRight - l);
      else
        l = Saturate32(int64_t{client.Width()} - c->FAnchorRight - w);
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop))
        h = Saturate32(int64_t{client.Height()} - c->FAnchorBottom - t);
      else
        t = Saturate32(int64_t{client.Height()} - c->FAnchorBottom - h);
    }
    // A client area smaller than the fixed gaps gives a size of 0, not a negative one.
    c->SetBounds(l, t, std::max(0, w), std::max(0, h));
  }
  // Aligned controls fill the edges in the order top, bottom, left, right, client; those of
  // one kind keep their order on the screen.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> list;
    for (TControl* c : controls)
      if (c->FAlign == align && (c->FVisible || designing)) list.push_back(c);
    // The smallest key is placed first and gets the outermost place. Bottom and right use the
    // negated far edge: bottoms at 300 and 250 give -300 and -250, so the lower control stays
    // lowest.
    auto key = [align](const TControl* c) -> int64_t {
      switch (align) {
        case alTop:
          return c->FTop;
        case alBottom:
          return -(int64_t{c->FTop} + c->FHeight);
        case alLeft:
          return c->FLeft;
        case alRight:
          return -(int64_t{c->FLeft} + c->FWidth);
        default:
          return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
    for (TControl* c : list) {
      int w = c->FWidth, h = c->FHeight;
      switch (align) {
        // Sizes as large as a form file says: the edges saturate.
        case alTop:
          c->SetBounds(R.Left, R.Top, std::max(0, R.Width()), h);
          // Takes the height read back from the control, not the h asked for, so the next control
          // fits even if SetBounds settled on another size.
          R.Top = Saturate32(int64_t{R.Top} + c->FHeight);
          break;
        case alBottom:
          c->SetBounds(R.Left, Saturate32(int64_t{R.Bottom} - h), std::max(0, R.Width()), h);
          R.Bottom = Saturate32(int64_t{R.Bottom} - c->FHeight);
          break;
        case alLeft:
          c->SetBounds(R.Left, R.Top, w, std::max(0, R.Height()));
          R.Left = Saturate32(int64_t{R.Left} + c->FWidth);
          break;
        case alRight:
          c->SetBounds(Saturate32(int64_t{R.Right} - w), R.Top, w, std::max(0, R.Height()));
          R.Right = Saturate32(int64_t{R.Right} - c->FWidth);
          break;
        default:
          // The remaining rectangle is not used up, so several alClient children all get the same
          // area and lie over one another.
          c->SetBounds(R.Left, R.Top, std::max(0, R.Width()), std::max(0, R.Height()));
          break;
      }
    }
  }
}

// --- Bounds and the non-client area -------------------------------------------------------------

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::BoundsChanged(bool Moved, bool Resized) {
  auto& wm = WM();
  if (auto* t = wm.Surfaces().TopLevelOf(this)) {
    TRect in = NonClientInsets();
    TRect cr = ClientRect();
    const TPoint size = Compositor::SurfaceSize(cr.Width(), cr.Height());
    wm.Backend().SetSurfaceBounds(t->Surface, Saturate32(int64_t{FLeft} + in.Left),
                                  Saturate32(int64_t{FTop} + in.Top), size.X, size.Y);
    if (Resized) wm.Surfaces().ResizeBuffer(*t);
  }
  if (Resized) {
    if (FHandle) {
      TRect cr = ClientRect();
      Perform(WM_SIZE, static_cast<WPARAM>(SIZE_RESTORED),
              MakeLParam(static_cast<Word>(cr.Width()), static_cast<Word>(cr.Height())));
    } else {
      Realign();
      if (!IsLoading(this)) Resize();
    }
  }
  if (Moved && FHandle)
    Perform(WM_MOVE, 0, MakeLParam(static_cast<Word>(FLeft), static_cast<Word>(FTop)));
}

TRect TWinControl::NonClientInsets() const {
  DWORD style, ex;
  bool hs, vs;
  if (FHandle) {
    style = FWindowStyle;
    ex = FWindowExStyle;
    hs = FScrollBars[0].Shown;
    vs = FScrollBars[1].Shown;
  } else {
    TCreateParams p;
    // Before the window exists its future styles are asked for, so that layout already works with
    // the right client size and does not have to create a handle.
    const_cast<TWinControl*>(this)->CreateParams(p);
    style = p.Style;
    ex = p.ExStyle;
    hs = (style & WS_HSCROLL) != 0;
    vs = (style & WS_VSCROLL) != 0;
  }
  // The borders add up: a client edge with WS_BORDER gives 3 on every side. A vertical bar then
  // widens only the right inset, and a horizontal bar only the bottom one.
  int b = 0;
  if (ex & WS_EX_CLIENTEDGE) b += 2;
  if (ex & WS_EX_STATICEDGE) b += 1;
  if (style & WS_BORDER) b += 1;
  TRect r{b, b, b, b};
  if (vs) r.Right += GetSystemMetrics(SM_CXVSCROLL);
  if (hs) r.Bottom += GetSystemMetrics(SM_CYHSCROLL);
  return r;
}

TRect TWinControl::GetClientRect() const {
  TRect in = NonClientInsets();
  // Client coordinates begin at 0, 0. A control smaller than its borders has an empty client area,
  // not a negative one.
  return Rect(0, 0, std::max(0, FWidth - in.Left - in.Right),
              std::max(0, FHeight - in.Top - in.Bottom));
}

TPoint TWinControl::ClientOffset() const {
  TRect in = NonClientInsets();
  return {in.Left, in.Top};
}

ScrollBarGeometry GetScrollBarGeometry(const TWinControl* w, int bar) {
  ScrollBarGeometry g;
  const bool vert = bar == SB_VERT;
  g.Vertical = vert;
  const auto& state = w->ScrollBar(bar);
  if (!state.Shown) return g;
  g.Shown = true;
  // The bars sit inside the border, at the right and bottom edges.
  const TRect in = w->NonClientInsets();
  const int sv = GetSystemMetrics(SM_CXVSCROLL);
  const int sh = GetSystemMetrics(SM_CYHSCROLL);
  const bool vs = w->ScrollBar(SB_VERT).Shown, hs = w->ScrollBar(SB_HORZ).Shown;
  // The left inset is the bare border, because scroll bars add only to the right and the bottom.
  const int border = in.Left;
  TRect r = Rect(border, border, w->Width() - border, w->Height() - border);
  // When both bars show, each stops short of the corner where they would meet; PaintNonClient
  // fills that square.
  g.Bar = vert ? Rect(r.Right - sv, r.Top, r.Right, r.Bottom - (hs ? sh : 0))
               : Rect(r.Left, r.Bottom - sh, r.Right - (vs ? sv : 0), r.Bottom);
  const int len = vert ? g.Bar.Height() : g.Bar.Width();
  // On a short bar the two arrows share the length: a bar 20 long leaves at most 10 for each, and
  // the track shrinks to nothing.
  const int arrow = std::max(0, std::min(vert ? sv : sh, len / 2));
  g.Arrow1 = vert ? Rect(g.Bar.Left, g.Bar.Top, g.Bar.Right, g.Bar.Top + arrow)
                  : Rect(g.Bar.Left, g.Bar.Top, g.Bar.Left + arrow, g.Bar.Bottom);
  g.Arrow2 = vert ? Rect(g.Bar.Left, g.Bar.Bottom - arrow, g.Bar.Right, g.Bar.Bottom)
                  : Rect(g.Bar.Right - arrow, g.Bar.Top, g.Bar.Right, g.Bar.Bottom);
  g.TrackStart = (vert ? g.Bar.Top : g.Bar.Left) + arrow;
  g.TrackLength = std::max(0, len - 2 * arrow);
  const TScrollInfo& si = state.Info;
  // Both ends count, so 0 to 99 is a range of 100. The last position leaves a full page in view:
  // with nPage 10 it is 99 - 10 + 1 = 90. A page of 0 counts as 1 there.
  const int64_t range = int64_t(si.nMax) - si.nMin + 1;
  g.MinPos = si.nMin;
  g.MaxPos = static_cast<int>(si.nMax - std::max<int64_t>(1, si.nPage) + 1);
  g.Active = range > 1 && (si.nPage == 0 || int64_t(si.nPage) < range) && g.MaxPos > g.MinPos;
  // An inactive bar or a track under 8 pixels has no thumb: ThumbLength and Thumb stay as they
  // were initialized.
  if (!g.Active || g.TrackLength < 8) return g;
  // The thumb is to the track as the page is to the range, but at least 8: a track of 200 with
  // page 10 of 100 gives 20. Without a page size it is about as long as an arrow button.
  int thumb =
      si.nPage > 0
          ? static_cast<int>(std::max<int64_t>(8, g.TrackLength * int64_t(si.nPage) / range))
          : std::min(vert ? sv : sh, g.TrackLength);
  thumb = std::min(thumb, g.TrackLength);
  g.ThumbLength = thumb;
  const int span = std::max(1, g.MaxPos - g.MinPos);
  const int pos = std::clamp(si.nPos, g.MinPos, g.MaxPos);
  // Spreads the positions over the free part of the track. With track 200, thumb 20 and positions
  // 0 to 90, position 45 lies at 180 * 45 / 90 = 90. The product is taken in 64 bits so that large
  // ranges do not overflow.
  const int off = static_cast<int>(int64_t(g.TrackLength - thumb) * (pos - g.MinPos) / span);
  g.Thumb = vert ? Rect(g.Bar.Left, g.TrackStart + off, g.Bar.Right, g.TrackStart + off + thumb)
                 : Rect(g.TrackStart + off, g.Bar.Top, g.TrackStart + off + thumb, g.Bar.Bottom);
  return g;
}

void TWinControl::PaintNonClient(TCanvas* C) {
  TRect in = NonClientInsets();
  if (in.Left == 0 && in.Top == 0 && in.Right == 0 && in.Bottom == 0) return;
  DWORD style = FWindowStyle, ex = FWindowExStyle;
  TRect r = Rect(0, 0, FWidth, FHeight);
  if (ex & WS_EX_CLIENTEDGE) DrawEdge3D(C, r, true);
  if (ex & WS_EX_STATICEDGE) Frame3D(C, r, clBtnShadow, clBtnHighlight, 1);
  if (style & WS_BORDER) {
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(r);
    // The border's pixel comes off r, because the corner square at the end is placed from what is
    // left of r.
    InflateRect(r, -1, -1);
  }
  for (int bar : {SB_VERT, SB_HORZ}) {
    ScrollBarGeometry g = GetScrollBarGeometry(this, bar);
    if (!g.Shown) continue;
    C->Brush()->SetColor(clScrollBar);
    C->FillRect(g.Bar);
    const TColor arrowColor = g.Active ? clBtnText : clGrayText;
    RaisedButton(C, g.Arrow1);
    Arrow(C, g.Arrow1, g.Vertical ? 0 : 2, arrowColor);
    RaisedButton(C, g.Arrow2);
    Arrow(C, g.Arrow2, g.Vertical ? 1 : 3, arrowColor);
    // No thumb is drawn if the geometry found no room or nothing to scroll.
    if (g.ThumbLength > 0) RaisedButton(C, g.Thumb);
  }
  if (FScrollBars[0].Shown && FScrollBars[1].Shown) {
    const int sv = GetSystemMetrics(SM_CXVSCROLL);
    const int sh = GetSystemMetrics(SM_CYHSCROLL);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Rect(r.Right - sv, r.Bottom - sh, r.Right, r.Bottom));
  }
}

// --- Painting -----------------------------------------------------------------------------------

void TWinControl::Invalidate() {
  WM().Surfaces().InvalidateControl(this);
}

void TWinControl::Update() {
  auto& surfaces = WM().Surfaces();
  // Painting goes by whole top-level windows: updating a child paints its root. A control that has
  // no root or no surface yet does nothing.
  if (TWinControl* root = Compositor::RootOf(this))
    if (auto* t = surfaces.TopLevelOf(root)) surfaces.PaintTopLevel(*t);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

TCanvas* TWinControl::GetPaintCanvas() const {
  // Created on first use and kept until the destructor deletes it, so the caller does not own the
  // canvas. The font is copied over only at this moment.
  if (!FWindowCanvas) {
    auto* self = const_cast<TWinControl*>(this);
    self->FWindowCanvas = new TControlCanvas(self);
    self->FWindowCanvas->SetFont(FFont);
  }
  return FWindowCanvas;
}

void TWinControl::PaintWindow(HDC /*DC*/) {}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  if (!DC) return;
  const TCanvas::TState saved = DC->SaveState();
  const TRect clip = DC->DeviceClipRect();
  const TPoint origin = DC->Origin();
  bool started = First == nullptr;
  for (const TControlRef& ref : std::vector<TControlRef>(FControls.begin(), FControls.end())) {
    if (!started) {
      // Compares the bare pointer and reads nothing through it. If First is not among the
      // children, nothing is painted.
      if (ref.Raw() != First) continue;
      started = true;
    }
    // A control freed by an earlier one's painting is passed over before anything of it is
    // read.
    TControl* c = ref.Get();
    // Only controls without a window are painted here, each drawing on the parent's canvas.
    if (!c || c->AsWinControl()) continue;
    if (!c->FVisible && !ComponentState().Contains(csDesigning)) continue;
    TRect device = Bounds(origin.X + c->FLeft, origin.Y + c->FTop, c->FWidth, c->FHeight);
    TRect r;
    // Controls wholly outside the clip are skipped, and the others may draw only on the part they
    // share with it.
    if (!IntersectRect(r, device, clip)) continue;
    // Moves the origin to the control's corner, so it paints from 0, 0 in its own coordinates.
    DC->SetOrigin(device.Left, device.Top);
    DC->SetClipRect(r);
    // Puts origin, clip and drawing state back after every control, even if its painting throws,
    // so the next one starts from the same state.
    ScopeExit restore([&] { DC->RestoreState(saved); });
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  HDC dc = Message.DC;
  if (!dc) return;
  // The control's own picture comes first and its graphic children are drawn over it.
  PaintWindow(dc);
  PaintControls(dc, nullptr);
}

void TWinControl::WMPaint(TWMPaint& Message) {
  PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  HDC dc = Message.DC;
  if (dc && !FControlStyle.Contains(csOpaque)) {
    dc->Brush()->SetStyle(bsSolid);
    dc->Brush()->SetColor(FColor);
    dc->FillRect(ClientRect());
  }
  // Reported as done for opaque controls too: they cover their area themselves, and filling it
  // first would only flicker.
  Message.Result = 1;
}

// --- Messages -----------------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The form learns the new focused control first: CM_EXIT and CM_ENTER run before the
      // control's own WM_SETFOCUS handling.
      TControlRef self(this);
      if (TCustomForm* form = vcl::GetParentForm(this)) {
        // When the form declines, the message ends here and the control's own focus handling does
        // not run.
        if (!form->SetFocusedControl(this)) return;
      }
      // The enter and exit events run user code that may free this control; then nothing of it may
      // be used any more.
      if (!self) return;
      break;
    }
    default:
      break;
  }
  inherited::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  using Self = TWinControl;
  // Maps message numbers to typed handlers. One without an entry falls through to the inherited
  // Dispatch at the end, so a new handler for a further message needs a line here.
  static const TMessageEntry<Self> kMessages[] = {
      VCL_MESSAGE(WM_PAINT, TWMPaint, WMPaint),
      VCL_MESSAGE(WM_ERASEBKGND, TWMEraseBkgnd, WMEraseBkgnd),
      VCL_MESSAGE(WM_SETFOCUS, TWMSetFocus, WMSetFocus),
      VCL_MESSAGE(WM_KILLFOCUS, TWMKillFocus, WMKillFocus),
      VCL_MESSAGE(WM_KEYDOWN, TWMKey, WMKeyDown),
      VCL_MESSAGE(WM_KEYUP, TWMKey, WMKeyUp),
      VCL_MESSAGE(WM_CHAR, TWMKey, WMChar),
      VCL_MESSAGE(WM_SYSKEYDOWN, TWMKey, WMSysKeyDown),
      VCL_MESSAGE(WM_SYSKEYUP, TWMKey, WMSysKeyUp),
      VCL_MESSAGE(WM_SYSCHAR, TWMKey, WMSysChar),
      VCL_MESSAGE(WM_GETDLGCODE, TWMGetDlgCode, WMGetDlgCode),
      VCL_MESSAGE(WM_HSCROLL, TWMScroll, WMHScroll),
      VCL_MESSAGE(WM_VSCROLL, TWMScroll, WMVScroll),
      VCL_MESSAGE(WM_SETCURSOR, TWMSetCursor, WMSetCursor),
      VCL_MESSAGE(CN_KEYDOWN, TWMKey, CNKeyDown),
      VCL_MESSAGE(CN_KEYUP, TWMKey, CNKeyUp),
      VCL_MESSAGE(CN_CHAR, TWMKey, CNChar),
      VCL_MESSAGE(CM_ENTER, TCMControl, CMEnter),
      VCL_MESSAGE(CM_EXIT, TCMControl, CMExit),
      VCL_MESSAGE(CM_DIALOGKEY, TWMKey, CMDialogKey),
      VCL_MESSAGE(CM_DIALOGCHAR, TWMKey, CMDialogChar),
      VCL_MESSAGE(CM_CTL3DCHANGED, TMessage, CMCtl3DChanged),
      VCL_MESSAGE(CM_PARENTCTL3DCHANGED, TMessage, CMParentCtl3DChanged),
      VCL_MESSAGE(CM_SHOWINGCHANGED, TMessage, CMShowingChanged),
      VCL_MESSAGE(CM_RECREATEWND, TMessage, CMRecreateWnd),
  };
  if (!DispatchMessage(kMessages, *this, Message)) inherited::Dispatch(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The window classes of focusable controls take the focus on a left click.
      if (FTabStop && !ComponentState().Contains(csDesigning) && !Focused() && CanFocus())
        SetFocus();
      break;
    default:
      inherited::DefaultHandler(Message);
  }
}

// Ignores the size packed in the message and lays out from ClientRect. During loading Realign only
// notes the request, and the resize event is held back.
void TWinControl::WMSize(TWMSize& Message) {
  Realign();
  if (!IsLoading(this)) Resize();
  DefaultHandler(Message);
}

void TWinControl::WMMove(TWMMove& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMSetFocus(TWMSetFocus& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMKillFocus(TWMKillFocus& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMGetDlgCode(TWMGetDlgCode& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMHScroll(TWMHScroll& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMVScroll(TWMVScroll& Message) {
  DefaultHandler(Message);
}
void TWinControl::WMSetCursor(TWMSetCursor& Message) {
  DefaultHandler(Message);
}

void TWinControl::WMKeyDown(TWMKeyDown& Message) {
  // A key that the event handler set to 0 is used up and does not reach the default handling.
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TWMKeyUp& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TWMChar& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TWMKeyDown& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyUp(TWMKeyUp& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TWMChar& Message) {
  // System characters raise no OnKeyPress; they go straight to the default handling.
  DefaultHandler(Message);
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Word key = Message.CharCode;
  KeyDown(key, KeyDataToShiftState(Message.KeyData));
  // A handler may also replace the key, and the default handling then sees the new one.
  Message.CharCode = key;
  return key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  char c = static_cast<char>(static_cast<Word>(Message.CharCode) & 0xFF);
  KeyPress(c);
  // Goes through unsigned char so that characters above 127 are not sign-extended: 0xE9 stays
  // 0x00E9 where a signed char would give 0xFFE9.
  Message.CharCode = static_cast<Word>(static_cast<unsigned char>(c));
  return c == '\0';
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  Word key = Message.CharCode;
  KeyUp(key, KeyDataToShiftState(Message.KeyData));
  Message.CharCode = key;
  return key == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::WantsKey(Word Key, int32_t KeyData) {
  LRESULT mask = 0;
  switch (Key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
    default:
      // Only the keys listed above can act as dialog keys. All others belong to the control
      // without asking.
      return true;
  }
  TControlRef self(this);
  if (Perform(CM_WANTSPECIALKEY, Key, KeyData) != 0) return true;
  // The control was freed while it was asked. Returning true keeps CNKeyDown away from the dialog
  // handling, so it touches no member again.
  if (!self) return true;
  // The dialog code says which groups of keys the control wants; for example, an arrow key counts
  // as wanted if DLGC_WANTARROWS is set.
  return (Perform(WM_GETDLGCODE) & mask) != 0;
}

// The key reaches the focused control: the form's key preview, then the dialog keys.
// Result 1: consumed as a dialog key (its character is dropped too); 2: stopped by the key
// preview; 0: deliver WM_KEYDOWN.
void TWinControl::CNKeyDown(TWMKeyDown& Message) {
  Message.Result = 1;
  TControlRef self(this);
  TCustomForm* form = vcl::GetParentForm(this);
  TControlRef formRef(form);
  const TShiftState shift = KeyDataToShiftState(Message.KeyData);
  if (form && form != this && form->KeyPreview()) {
    Word key = Message.CharCode;
    static_cast<TWinControl*>(form)->KeyDown(key, shift);
    if (!self) return;
    Message.CharCode = key;
    if (key == 0) {
      // Taken by the form: the window does not see the key, the character still comes.
      Message.Result = 0;
      return;
    }
  }
  if (ComponentState().Contains(csDesigning)) {
    Message.Result = 0;
    return;
  }
  // The form's shortcuts (its menu's, its actions') come before the control's own keys.
  if (TCustomForm* owner = formRef.As<TCustomForm>();
      owner && owner->IsShortCut(Message.CharCode, shift))
    return;
  if (!self) return;
  const Word key = Message.CharCode;
  if (!WantsKey(key, Message.KeyData)) {
    if (!self) return;
    form = formRef.As<TCustomForm>();
    if (form && form->Perform(CM_DIALOGKEY, key, Message.KeyData) != 0) return;
    if (!self) return;
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKeyUp& Message) {
  Message.Result = 1;
  TControlRef self(this);
  TCustomForm* form = vcl::GetParentForm(this);
  if (form && form != this && form->KeyPreview()) {
    Word key = Message.CharCode;
    static_cast<TWinControl*>(form)->KeyUp(key, KeyDataToShiftState(Message.KeyData));
    if (!self) return;
    Message.CharCode = key;
  }
  Message.Result = 0;
}

void TWinControl::CNChar(TWMChar& Message) {
  Message.Result = 1;
  TControlRef self(this);
  TCustomForm* form = vcl::GetParentForm(this);
  TControlRef formRef(form);
  if (form && form != this && form->KeyPreview()) {
    char c = static_cast<char>(static_cast<Word>(Message.CharCode) & 0xFF);
    static_cast<TWinControl*>(form)->KeyPress(c);
    if (!self) return;
    Message.CharCode = static_cast<Word>(static_cast<unsigned char>(c));
    if (c == '\0') {
      Message.Result = 0;
      return;
    }
  }
  if (!ComponentState().Contains(csDesigning) && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
    if (!self) return;
    form = formRef.As<TCustomForm>();
    if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) return;
    if (!self) return;
  }
  Message.Result = 0;
}

void TWinControl::CMEnter(TCMEnter& /*Message*/) {
  DoEnter();
}
void TWinControl::CMExit(TCMExit& /*Message*/) {
  DoExit();
}
void TWinControl::CMDialogKey(TCMDialogKey& Message) {
  // Offers the key to the children in turn. Windowed children do the same with theirs, so it
  // passes down the tree until one of them uses it.
  Broadcast(Message);
}
void TWinControl::CMDialogChar(TCMDialogChar& Message) {
  Broadcast(Message);
}

void TWinControl::CMCtl3DChanged(TMessage& /*Message*/) {
  // The children adopt the new look before this window is rebuilt, so the rebuild creates their
  // windows with the new setting.
  NotifyControls(CM_PARENTCTL3DCHANGED);
  RecreateWnd();
  Invalidate();
}

void TWinControl::CMParentCtl3DChanged(TMessage& /*Message*/) {
  if (!FParentCtl3D || !FParent) return;
  if (FCtl3D != FParent->Ctl3D()) {
    FCtl3D = FParent->Ctl3D();
    Perform(CM_CTL3DCHANGED);
  }
  // Set again after the message, so that handling the change does not end the tie to the parent.
  // FCtl3D is written directly above because SetCtl3D would clear it.
  FParentCtl3D = true;
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // A disabled control may not keep the focus. The argument false tells the form that the control
  // stays, unlike on removal.
  if (!FEnabled && FParent) RemoveFocus(false);
  if (FHandle) {
    if (FEnabled)
      FWindowStyle &= ~WS_DISABLED;
    else
      FWindowStyle |= WS_DISABLED;
  }
  inherited::CMEnabledChanged(Message);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  // Gives up the focus before the showing state changes.
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateShowing();
  inherited::CMVisibleChanged(Message);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  // The control's own handling comes first, so the children take over a font that is already in
  // effect. Color and hint changes below follow the same order.
  inherited::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  if (FBrush) FBrush->SetColor(FColor);
  inherited::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  inherited::CMShowHintChanged(Message);
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

// --- Components ---------------------------------------------------------------------------------

void TWinControl::Loaded() {
  inherited::Loaded();
  // All children have been read by now, so their noted tab orders can be sorted in one go.
  FixupTabList();
  // Comes after the inherited step, since Realign only notes its request while csLoading is set.
  if (FRealignPending || !FControls.empty()) Realign();
  // Makes up for InsertControl and the parent's UpdateShowing, which both passed this control over
  // while it was loading.
  if (FParent) UpdateShowing();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
}

}  // namespace vcl
