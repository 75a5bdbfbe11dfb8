// Forms and data modules: showing, activation, focus within a form, closing, modal loops,
// dialog keys and reading form files.
#include "vcl/core/ScopeExit.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/AccelText.h"
#include "vcl/window/MenuDraw.h"
#include "vcl/window/MenuLoop.h"
#include "vcl/window/Publish.h"
#include "vcl/window/ScrollBox.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "vcl/window/Frames.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

namespace {

// A form can still be reachable while its destruction is under way, so a non-null pointer or
// reference is not enough. The focus code tests this flag before it activates a form or moves the
// focus within one.
bool IsBeingDestroyed(const TComponent* c) {
  return c->ComponentState().Contains(csDestroying);
}

}  // namespace

// The type info is built on the first call and shared afterwards. It describes a 4-byte integer
// whose values 0 to 10 also have names: 4 is written as "mrRetry", and that name in upper or lower
// case reads back as 4. The two name tables must stay in the same order, or a value would change
// when written and read again.
const TTypeInfo* ModalResultTypeInfo() {
  static const TTypeInfo* info = MakeIntegerTypeInfo(
      "TModalResult", 4, true,
      [](Int64 v, String& ident) {
        static const char* names[] = {"mrNone",  "mrOk",      "mrCancel",  "mrAbort",
                                      "mrRetry", "mrIgnore",  "mrYes",     "mrNo",
                                      "mrAll",   "mrNoToAll", "mrYesToAll"};
        // Returning false leaves ident untouched and tells the caller that the value has no name;
        // 11 or -1 ends here.
        if (v < 0 || v > 10) return false;
        ident = names[v];
        return true;
      },
      [](const String& ident, Int64& v) {
        static const char* names[] = {"mrNone",  "mrOk",      "mrCancel",  "mrAbort",
                                      "mrRetry", "mrIgnore",  "mrYes",     "mrNo",
                                      "mrAll",   "mrNoToAll", "mrYesToAll"};
        for (int i = 0; i <= 10; ++i)
          if (SameText(ident, names[i])) {
            v = i;
            return true;
          }
        return false;
      });
  return info;
}

// The result is the topmost parent if that is a form, otherwise null. A control whose parent chain
// ends in something else, or has not been attached yet, therefore has no parent form.
TCustomForm* GetParentForm(const TControl* Control) {
  if (!Control) return nullptr;
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(Control->TopParent()));
}

// Same lookup as GetParentForm, for callers that cannot go on without a form: it throws instead of
// returning null. A null Control is accepted and shows up in the message with an empty name.
TCustomForm* ValidParentForm(const TControl* Control) {
  TCustomForm* f = GetParentForm(Control);
  if (!f)
    throw EInvalidOperation("Control '" + (Control ? Control->Name() : String()) +
                            "' has no parent window");
  return f;
}

// --- TCustomForm --------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  TreeChanged();
  FColor = clBtnFace;
  FBrush->SetColor(FColor);
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  FParentCtl3D = false;
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
  FCanvas = new TControlCanvas(this);
  // Being in this list is what lets ShowModal find the form and disable it while a dialog is up.
  Screen->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  // The children go while this is still a form, so that they can reach it.
  DestroyChildren();
  // BeforeDestruction has normally removed the entry already; removing it again finds nothing and
  // changes nothing.
  auto& forms = Screen->FForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  delete FCanvas;
  FCanvas = nullptr;
}

void TCustomForm::BeforeDestruction() {
  if (MenuTracker::Get().Active()) MenuTracker::Get().Close();
  auto& focus = WM().Input().Focus();
  TWinControl* focused = FindControl(focus.Focus());
  const bool hadFocus = focused && ContainsControl(focused);
  if (hadFocus) focus.DropFocus();  // no focus messages to controls about to go
  DoDestroy();
  auto& forms = Screen->FForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  const bool wasActive = focus.IsActiveRoot(this);
  if (wasActive) {
    FActive = false;
    focus.ForgetActiveRoot(this);
  }
  FActiveControl = nullptr;
  FFocusedControl = nullptr;
  inherited::BeforeDestruction();
  if (wasActive) {
    // Another shown form becomes the active one, as when a window closes.
    const auto& history = focus.ActivationHistory();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
      auto* f = it->As<TCustomForm>();
      if (f && f != this && f->Showing() && !IsBeingDestroyed(f)) {
        f->SetWindowFocus();
        break;
      }
    }
  }
}

// Fills this existing object from the text and then calls DoCreate, so OnCreate sees the
// properties and components that were read. FileName is only handed on to the reader.
void TCustomForm::LoadFromText(const String& Text, const String& FileName) {
  ReadComponentFromText(Text, this, FileName);
  DoCreate();
}

void TCustomForm::LoadFromFile(const String& Path) {
  LoadFromText(ReadFormFile(Path), Path);
}

String TCustomForm::SaveToText() {
  return WriteComponentToText(this);
}

// FCreated makes this a one-time step: loading a second text into the same form does not fire
// OnCreate again.
void TCustomForm::DoCreate() {
  if (FCreated) return;
  FCreated = true;
  if (OnCreate) OnCreate(this);
  // CMVisibleChanged sets fsVisible when a form file asks for a visible form. The show is carried
  // out here, after OnCreate, so that OnShow never comes before OnCreate on this path.
  if (FFormState.Contains(fsVisible)) {
    FFormState >> fsVisible;
    Show();
  }
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// The paint scope ties FCanvas to DC for as long as OnPaint runs, so drawing on Canvas reaches the
// surface being painted.
void TCustomForm::PaintWindow(HDC DC) {
  if (!DC || !FCanvas) return;
  TPaintScope paint(FCanvas, DC);
  Paint();
}

TCanvas* TCustomForm::Canvas() const {
  return FCanvas;
}
TCanvas* TCustomForm::GetPaintCanvas() const {
  return FCanvas;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The inherited parameters describe a child window. A form is a top-level window, so the child
  // style and the parent handle are taken out before the border style adds its own bits.
  Params.Style &= ~(WS_CHILD | WS_CLIPSIBLINGS);
  Params.Style |= WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone:
      Params.Style |= WS_POPUP;
      break;
    case bsSingle:
      Params.Style |= WS_CAPTION | WS_BORDER;
      break;
    case bsSizeable:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      Params.Style |= WS_CAPTION | WS_DLGFRAME;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION | WS_BORDER;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // A borderless form gets no system menu even if BorderIcons asks for one.
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  Params.X = FLeft;
  Params.Y = FTop;
}

TRect TCustomForm::NonClientInsets() const {
  int frame = 0, caption = 0;
  switch (FBorderStyle) {
    case bsNone:
      break;
    case bsSingle:
    case bsDialog:
      frame = GetSystemMetrics(SM_CXDLGFRAME);
      caption = GetSystemMetrics(SM_CYCAPTION);
      break;
    case bsSizeable:
      frame = GetSystemMetrics(SM_CXFRAME);
      caption = GetSystemMetrics(SM_CYCAPTION);
      break;
    case bsToolWindow:
      frame = GetSystemMetrics(SM_CXDLGFRAME);
      caption = GetSystemMetrics(SM_CYSMCAPTION);
      break;
    case bsSizeToolWin:
      frame = GetSystemMetrics(SM_CXFRAME);
      caption = GetSystemMetrics(SM_CYSMCAPTION);
      break;
  }
  // The menu bar sits at the top of the client area, which shrinks by it.
  return TRect{frame, frame + caption + menudraw::BarHeight(this), frame, frame};
}

int TCustomForm::SurfaceBand() const { return menudraw::BarHeight(this); }

void TCustomForm::PaintSurfaceBand(TCanvas* Canvas) {
  menudraw::PaintBar(this, Canvas, MenuTracker::Get().BarSelected(this));
}

// Converts a client width to an outer width: 300 with a frame of 4 on both sides makes the form
// 308 wide. The current border style decides the insets.
void TCustomForm::SetClientWidth(int32_t Value) {
  TRect in = NonClientInsets();
  SetBounds(FLeft, FTop, Value + in.Left + in.Right, FHeight);
}

void TCustomForm::SetClientHeight(int32_t Value) {
  TRect in = NonClientInsets();
  SetBounds(FLeft, FTop, FWidth, Value + in.Top + in.Bottom);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The client area keeps its size; the frame around it changes.
  TRect cr = ClientRect();
  FBorderStyle = Value;
  TRect in = NonClientInsets();
  SetBounds(FLeft, FTop, cr.Width() + in.Left + in.Right, cr.Height() + in.Top + in.Bottom);
  // The style bits are chosen in CreateParams, so a new border needs a new window.
  RecreateWnd();
}

// Showing and CanFocus look only at the form's own flags and do not ask any parent.
bool TCustomForm::Showing() const {
  return FVisible;
}

bool TCustomForm::CanFocus() const {
  return FVisible && FEnabled;
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
}
void TCustomForm::DestroyWnd() {
  inherited::DestroyWnd();
}
void TCustomForm::UpdateShowing() {
  inherited::UpdateShowing();
}

// Places the form once, at its first showing. FPositioned keeps later showings from moving a form
// that has been placed elsewhere since.
void TCustomForm::ApplyPosition() {
  if (FPositioned) return;
  FPositioned = true;
  TSize screen = WM().Backend().ScreenSize();
  // Centres the form in r without resizing it: 320 by 240 in a screen of 1920 by 1080 lands at
  // 800, 420. A form larger than r gets a position left of or above it.
  auto centerOn = [&](const TRect& r) {
    SetBounds(r.Left + (r.Width() - FWidth) / 2, r.Top + (r.Height() - FHeight) / 2, FWidth,
              FHeight);
  };
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      centerOn(Rect(0, 0, screen.cx, screen.cy));
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* other = FPosition == poMainFormCenter ? Application->MainForm()
                                                         : dynamic_cast<TCustomForm*>(Owner());
      // Without a main form or an owner that is a form, or when that form is this one, the screen
      // is used instead.
      if (other && other != this)
        centerOn(other->BoundsRect());
      else
        centerOn(Rect(0, 0, screen.cx, screen.cy));
      break;
    }
    default:
      break;
  }
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
  if (FVisible && ComponentState().Contains(csLoading)) {
    // A form file that says Visible = True shows the form once it is created.
    FVisible = false;
    TreeChanged();
    FFormState << fsVisible;
    return;
  }
  inherited::CMVisibleChanged(Message);
}

void TCustomForm::CMShowingChanged(TMessage& /*Message*/) {
  auto& wm = WM();
  TControlRef self(this);
  const bool recreating = FControlState.Contains(csRecreating);
  if (FShowing) {
    ApplyPosition();
    if (!recreating) {
      FFormState << fsShowing;
      DoShow();
      FFormState >> fsShowing;
      if (!self) return;
    }
    if (auto* t = wm.Surfaces().TopLevelOf(this)) {
      t->Shown = true;
      wm.Backend().ShowSurface(t->Surface, true, true);
      // The whole surface: the menu bar above the client area too.
      wm.Surfaces().InvalidateRootRect(this, Rect(0, 0, ClientWidth(), ClientHeight() + SurfaceBand()));
    }
    if (!FActiveControl) {
      TWinControl* first = FindNextControl(nullptr, true, true, false);
      if (first) FActiveControl = first;
    }
    SetWindowFocus();
  } else {
    // A menu in use goes with the window it was used on (or that showed it).
    if (!recreating && MenuTracker::Get().Active()) MenuTracker::Get().Close();
    if (!recreating) DoHide();
    if (!self) return;
    if (auto* t = wm.Surfaces().TopLevelOf(this)) {
      t->Shown = false;
      wm.Backend().ShowSurface(t->Surface, false, false);
    }
    auto& focus = wm.Input().Focus();
    TWinControl* focused = FindControl(focus.Focus());
    if (focused && ContainsControl(focused)) vcl::SetFocus(nullptr);
    if (focus.IsActiveRoot(this)) {
      focus.ActivateRoot(nullptr);
      const auto& history = focus.ActivationHistory();
      for (auto it = history.rbegin(); it != history.rend(); ++it) {
        auto* f = it->As<TCustomForm>();
        if (f && f != this && f->Showing() && !IsBeingDestroyed(f)) {
          f->SetWindowFocus();
          break;
        }
      }
    }
  }
}

// For a form that is already visible SetVisible has nothing to change, so the explicit
// SetWindowFocus is what activates it.
void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
  if (FVisible && HandleAllocated() && !FActive) SetWindowFocus();
}

void TCustomForm::Hide() {
  SetVisible(false);
}

// Only records the state and fires the events; moving the focus is the work of SetWindowFocus. The
// flag changes before the handlers run, so a nested call with the same value returns at once.
void TCustomForm::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  if (Value) {
    FFormState << fsActivated;
    Activate();
    if (Screen->OnActiveFormChange) Screen->OnActiveFormChange(Screen.Get());
  } else {
    Deactivate();
  }
}

// Makes this form the active root and then focuses its active control, or the form itself if that
// control is missing or cannot take the focus. Hidden or dying forms and forms without a handle
// are left alone.
void TCustomForm::SetWindowFocus() {
  if (!HandleAllocated() || !FVisible || IsBeingDestroyed(this)) return;
  TControlRef self(this);
  WM().Input().Focus().ActivateRoot(this);
  // Activation can run event handlers, and one of them may destroy this form.
  if (!self) return;
  HWND target =
      (FActiveControl && FActiveControl->CanFocus()) ? FActiveControl->Handle() : Handle();
  vcl::SetFocus(target);
}

void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!FVisible || !FEnabled)
      throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetWindowFocus();
  }
}

// Accepts null or a control inside this form, but not the form itself. While loading, CanFocus is
// not required, because the form is not visible yet. The window focus follows at once only if the
// form is active; otherwise the choice waits for SetWindowFocus.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  const bool loading = ComponentState().Contains(csLoading);
  if (Control &&
      !(Control != this && vcl::GetParentForm(Control) == this && (loading || Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (!loading && !IsBeingDestroyed(this) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // If the form was active, SetActiveControl has already moved the focus; otherwise the form has
  // to be activated to use the new choice.
  if (!wasActive) SetFocus();
}

// Takes the focus out of Control and everything inside it. With Removing set, the record of the
// focused control moves up to the parent, so the next CM_EXIT walk does not start in a branch that
// is gone.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    // During destruction the pointer is just cleared, without moving the focus or sending
    // messages.
    if (IsBeingDestroyed(this)) {
      FActiveControl = nullptr;
      return;
    }
    SetActiveControl(nullptr);
  }
  // The window focus may sit in the control although it was never the active control.
  TWinControl* focused = FindControl(WM().Input().Focus().Focus());
  if (focused && Control->ContainsControl(focused) && !IsBeingDestroyed(this)) {
    if (FActive && HandleAllocated())
      vcl::SetFocus(Handle());
    else
      vcl::SetFocus(nullptr);
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (IsBeingDestroyed(this)) return false;
  if (Control != this)
    FActiveControl = Control;
  else
    FActiveControl = nullptr;
  if (Control->ControlState().Contains(csFocusing)) return false;
  TControlRef target(Control);
  TControlRef self(this);
  Control->SetControlState(Control->ControlState() + csFocusing);
  ScopeExit clear([&] {
    if (auto* p = target.Get()) p->SetControlState(p->ControlState() - csFocusing);
  });
  // CM_EXIT and CM_ENTER go along the parent chains from the old focused control up to the
  // common parent and down to the new one. A handler that moves the focus elsewhere ends
  // the walk (the nested call has done the rest).
  auto send = [&](TWinControl* w, Cardinal msg) -> bool {
    const int count = ++FFocusCount;
    w->Perform(msg, 0, 0);
    return self && target && FFocusCount == count;
  };
  if (!FFocusedControl || !WM().Registry().IsLive(FFocusedControl)) FFocusedControl = this;
  if (FFocusedControl != Control) {
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!send(leaving, CM_EXIT)) return false;
    }
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl) entering = entering->Parent();
      FFocusedControl = entering;
      if (!send(entering, CM_ENTER)) return false;
    }
  }
  // Each scrolling window the control sits in shows it, the innermost first.
  for (TWinControl* p = Control->Parent(); p && p != this; p = p->Parent())
    if (auto* scrolling = DownCast<TScrollingWinControl>(p)) scrolling->AutoScrollInView(Control);
  if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen.Get());
  return true;
}

void TCustomForm::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TCustomForm::Close() {
  // A modal form is not closed here. Setting the result makes the loop in ShowModal call
  // CloseModal, which asks OnCloseQuery and OnClose.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  TControlRef self(this);
  DoClose(action);
  // caNone from the handler cancels the close; the form may also have been destroyed by it.
  if (!self || action == caNone) return;
  // Closing the main form ends the application, whatever action other than caNone was chosen.
  if (Application->MainForm() == this) {
    Application->Terminate();
    Hide();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    FWindowState = wsMinimized;
  } else {
    Release();
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

// Decides whether the modal loop may end. A refused query or caNone sets the result back to
// mrNone, which keeps the dialog running; any other action leaves the result for ShowModal to
// return.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  TControlRef self(this);
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  if (!self) return;
  if (action == caNone)
    FModalResult = mrNone;
  else if (action == caFree)
    Release();
}

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal))
    throw EInvalidOperation("Cannot make a visible window modal");
  auto& wm = WM();
  auto& input = wm.Input();
  if (input.Drag().Active()) input.Drag().Finish(false);
  input.Focus().SetCapture(nullptr);
  TControlRef self(this);
  TControlRef previousRoot = input.Focus().ActiveRoot();
  // The other windows take no input while the dialog is up.
  std::vector<TControlRef> disabled;
  for (TCustomForm* f : std::vector<TCustomForm*>(Screen->FForms)) {
    if (f == this) continue;
    if (auto* t = wm.Surfaces().TopLevelOf(f); t && !t->Disabled) {
      t->Disabled = true;
      disabled.emplace_back(f);
    }
  }
  auto restore = [&] {
    for (auto& ref : disabled)
      if (auto* f = ref.As<TCustomForm>())
        if (auto* t = wm.Surfaces().TopLevelOf(f)) t->Disabled = false;
    if (auto* me = self.As<TCustomForm>()) {
      me->FFormState >> fsModal;
      if (me->FVisible) me->Hide();
    }
    if (auto* prev = previousRoot.As<TCustomForm>(); prev && prev->Showing())
      prev->SetWindowFocus();
  };
  FFormState << fsModal;
  FModalResult = mrNone;
  ScopeExit restoreOnExit(restore);
  // A dialog of the window it was opened from (else of the main form), for the window
  // system: kept in front of it, without minimize and maximize.
  HandleNeeded();
  TWinControl* owner = previousRoot.As<TCustomForm>();
  if (!owner || owner == this) owner = Application->MainForm();
  if (auto* mine = wm.Surfaces().TopLevelOf(this)) {
    auto* theirs = owner && owner != this ? wm.Surfaces().TopLevelOf(owner) : nullptr;
    wm.Backend().SetSurfaceModal(mine->Surface, theirs ? theirs->Surface : 0);
  }
  Show();
  while (true) {
    if (!self) break;
    if (!Application->ProcessMessage()) {
      Application->Idle();
      if (!self) break;
      if (FModalResult == mrNone && !Application->Terminated()) {
        auto& be = wm.Backend();
        if (!be.CanWait()) {
          if (!Application->DoHeadlessIdle() && self && FModalResult == mrNone &&
              !Application->Terminated() && !wm.Surfaces().HasInvalid() && wm.Queue().Empty() &&
              wm.Timers().NextTimerDue() > wm.Now())
            throw EInvalidOperation("Modal form '" + Name() +
                                    "' waits for input that no one can give (headless)");
        } else if (wm.Queue().Empty() && !wm.Surfaces().HasInvalid()) {
          // Idle has waited already; what that wait brought (a call posted by a wait
          // source, a paint) is handled before waiting again.
          uint64_t next = wm.Timers().NextTimerDue();
          uint64_t now = wm.Now();
          int32_t timeout = next == UINT64_MAX ? -1
                                               : static_cast<int32_t>(std::min<uint64_t>(
                                                     next > now ? next - now : 0, 1000000));
          be.WaitEvent(timeout);
        }
      }
    }
    if (!self) break;
    if (Application->Terminated()) FModalResult = mrCancel;
    if (FModalResult != mrNone) {
      CloseModal();
      if (!self || FModalResult != mrNone) break;
    }
  }
  return self ? FModalResult : mrCancel;
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE:
      WMClose(Message);
      return;
    case CM_RELEASE:
      CMRelease(Message);
      // CMRelease has deleted the form, so nothing may follow it but the return.
      return;
    default:
      inherited::Dispatch(Message);
  }
}

void TCustomForm::WMClose(TMessage& /*Message*/) {
  Close();
}

void TCustomForm::CMRelease(TMessage& /*Message*/) {
  delete this;
}

void TCustomForm::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
}

// Tab moves the focus on (Shift+Tab back); the arrows move it among the siblings of the
// active control; other keys go to the controls (a default or cancel button answers
// Return or Escape).
void TCustomForm::CMDialogKey(TCMDialogKey& Message) {
  // GetKeyState is negative while a key is down. With Alt held, neither Tab nor the arrows are
  // handled here, and the message goes to the inherited handler.
  if (GetKeyState(VK_MENU) >= 0) {
    const Word key = Message.CharCode;
    if (key == VK_TAB) {
      // Ctrl+Tab is left to the inherited handler.
      if (GetKeyState(VK_CONTROL) >= 0) {
        SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
        Message.Result = 1;
        return;
      }
    } else if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
      if (FActiveControl && FActiveControl->Parent()) {
        // Right and Down go forward, Left and Up back. The last argument is false, so siblings
        // that are not tab stops can be reached too, unlike with Tab above.
        FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN,
                                             false);
        Message.Result = 1;
      }
      return;
    }
  }
  inherited::CMDialogKey(Message);
}

void TCustomForm::Loaded() {
  inherited::Loaded();
}

void TCustomForm::MenuChanged() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  const int band = SurfaceBand();
  if (band != FMenuBand) {
    FMenuBand = band;
    Realign();
  }
  WM().Surfaces().InvalidateRootRect(this, Rect(0, 0, ClientWidth(), ClientHeight() + band));
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (MenuTracker::Get().BarForm() == this) MenuTracker::Get().Close();
  const int before = menudraw::BarHeight(this);
  const TRect client = ClientRect();
  if (FMenu) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->FreeNotification(this);
  const int after = menudraw::BarHeight(this);
  if (after == before) return;
  // A form file gives the client size, which the bar comes on top of; later the window
  // keeps its size and the client area gives the bar its room.
  if (ComponentState().Contains(csLoading))
    SetBounds(FLeft, FTop, FWidth, client.Height() + NonClientInsets().Top + NonClientInsets().Bottom);
  MenuChanged();
}

bool TCustomForm::IsShortCut(Word Key, TShiftState Shift) {
  if (ComponentState().Contains(csDesigning)) return false;
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  const TShortCut shortCut =
      MakeShortCut(Key, Shift.Contains(ssShift), Shift.Contains(ssCtrl), Shift.Contains(ssAlt));
  TControlRef self(this);
  if (FMenu && FMenu->IsShortCut(shortCut)) return true;
  if (!self) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = DownCast<TActionList>(Components(i))) {
      if (list->IsShortCut(shortCut)) return true;
      if (!self) return true;
    }
  if (FMenu && Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) &&
      ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))) {
    // The item's menu drops down from the bar; an item without one is clicked.
    const std::vector<TMenuItem*> items = menudraw::VisibleItems(FMenu->Items());
    for (size_t i = 0; i < items.size(); ++i) {
      TMenuItem* item = items[i];
      if (!item->Enabled() || !IsAccel(static_cast<char>(Key), item->Caption())) continue;
      if (menudraw::HasSubmenu(item) && Showing())
        MenuTracker::Get().SelectBar(this, static_cast<int>(i), true, true);
      else
        item->Click();
      return true;
    }
  }
  return false;
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    if (MenuTracker::Get().BarForm() == this) MenuTracker::Get().Close();
    FMenu = nullptr;
  }
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  }
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  // The inherited call covers the controls. Components without a parent, such as timers or menus,
  // are added only when the form is the root, so that they are listed once, by their owner.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!c->HasParent()) Proc(c);
    }
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

// --- TDataModule --------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
  Screen->FDataModules.push_back(this);
}

TDataModule::~TDataModule() {
  auto& dms = Screen->FDataModules;
  dms.erase(std::remove(dms.begin(), dms.end(), this), dms.end());
}

// OnDestroy runs while the module is still listed in Screen and its components still exist; the
// destructor repeats the removal without effect.
void TDataModule::BeforeDestruction() {
  if (OnDestroy) OnDestroy(this);
  auto& dms = Screen->FDataModules;
  dms.erase(std::remove(dms.begin(), dms.end(), this), dms.end());
  inherited::BeforeDestruction();
}

void TDataModule::LoadFromText(const String& Text, const String& FileName) {
  ReadComponentFromText(Text, this, FileName);
  DoCreate();
}

void TDataModule::LoadFromFile(const String& Path) {
  LoadFromText(ReadFormFile(Path), Path);
}

String TDataModule::SaveToText() {
  return WriteComponentToText(this);
}

// Fires OnCreate once in the life of the module, after the first load.
void TDataModule::DoCreate() {
  if (FCreated) return;
  FCreated = true;
  if (OnCreate) OnCreate(this);
}

void TDataModule::Loaded() {
  inherited::Loaded();
}

// A data module has no controls, so its children are just the components it owns that have no
// parent. For any other root it reports nothing.
void TDataModule::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (Root != this) return;
  for (int i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

void TDataModule::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The designer's size and scroll offset of the module, kept as the platform writes them.
  auto define = [&](const char* name, int32_t* field) {
    Filer->DefineProperty(
        name, TReaderProc::FromFunction([field](TReader* r) { *field = r->ReadInteger(); }),
        TWriterProc::FromFunction([field](TWriter* w) { w->WriteInteger(*field); }), true);
  };
  define("Height", &FDesignSize.Y);
  define("HorizontalOffset", &FDesignOffset.X);
  define("VerticalOffset", &FDesignOffset.Y);
  define("Width", &FDesignSize.X);
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TCustomForm, TWinControl) {}

VCL_PUBLISHED(TForm, TCustomForm) {
  p.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  publish::Align(p);
  publish::Anchors(p);
  p.Property("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).Default(false);
  publish::BiDiMode(p);
  p.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  p.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle)
      .Default(bsSizeable);
  p.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
  p.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
  p.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
  publish::Color(p).Default(clBtnFace);
  publish::Constraints(p);
  publish::Ctl3D(p);
  p.Property("DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor)
      .Default(dmActiveForm);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::ParentFont(p).Default(false);
  publish::Font(p);
  p.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  p.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  p.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  p.Property("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
  publish::ParentBiDiMode(p);
  p.Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  publish::PopupMenu(p);
  p.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  p.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  publish::ShowHint(p);
  // Frames (read as forms where their class is not known) have a place in the tab order.
  publish::TabOrder(p);
  publish::TabStop(p, false);
  p.Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  publish::Visible(p).Default(false);
  p.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState)
      .Default(wsNormal);
  p.Event("OnActivate", &TCustomForm::OnActivate);
  publish::OnClick(p);
  p.Event("OnClose", &TCustomForm::OnClose);
  p.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
  p.Event("OnCreate", &TCustomForm::OnCreate);
  publish::OnDblClick(p);
  p.Event("OnDestroy", &TCustomForm::OnDestroy);
  p.Event("OnDeactivate", &TCustomForm::OnDeactivate);
  publish::OnDragDrop(p);
  publish::OnDragOver(p);
  p.Event("OnHide", &TCustomForm::OnHide);
  p.Event("OnHelp", &TCustomForm::OnHelp);
  publish::OnKeyDown(p);
  publish::OnKeyPress(p);
  publish::OnKeyUp(p);
  publish::OnMouseDown(p);
  publish::OnMouseMove(p);
  publish::OnMouseUp(p);
  p.Event("OnPaint", &TCustomForm::OnPaint);
  publish::OnResize(p);
  p.Event("OnShow", &TCustomForm::OnShow);
}

VCL_PUBLISHED(TDataModule, TComponent) {
  p.Property("OldCreateOrder", &TDataModule::OldCreateOrder, &TDataModule::SetOldCreateOrder);
  p.Event("OnCreate", &TDataModule::OnCreate);
  p.Event("OnDestroy", &TDataModule::OnDestroy);
}

void RegisterFormsUnit() {
  RegisterControlsUnit();
  ClassInfoOf<TCustomForm>();
  ClassInfoOf<TForm>();
  ClassInfoOf<TDataModule>();
  ClassInfoOf<TApplication>();
  ClassInfoOf<TScreen>();
  RegisterScrollBoxUnit();
  RegisterFramesUnit();
}

}  // namespace vcl
