// TControl: bounds, visibility, appearance, text, messages and the mouse; the control
// canvases; TCustomControl, TGraphicControl and the hint window.
#include "vcl/window/Controls.h"

#include <algorithm>
#include <cstring>

#include "vcl/window/Forms.h"
#include "vcl/window/Menus.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// Implements the behaviour shared by controls, from bounds and text to mouse events, dragging and
// canvases. A message enters through Perform, passes the replaceable WindowProc and then WndProc,
// and Dispatch picks its handler or falls back to DefaultHandler, which holds the text. Many
// setters store the new value first and then send a CM_ message, so that handlers see the new
// state. The mouse button handlers hold a TControlRef and stop when it turns null, because an
// event may destroy the control. Capture, dragging, invalidation and the list of live controls are
// shared state reached through WM().
TMouse* Mouse = [] {
  static TMouse mouse;
  return &mouse;
}();

// --- Type information ---------------------------------------------------------------------------

namespace {
struct CursorName {
  TCursor Value;
  const char* Name;
};
constexpr CursorName kCursorNames[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};
}  // namespace

// Returns false for a value that has no name in the table and leaves ident untouched, so the
// caller has to deal with the number itself.
bool CursorToIdent(Int64 cursor, String& ident) {
  for (const auto& c : kCursorNames)
    if (c.Value == cursor) {
      ident = c.Name;
      return true;
    }
  return false;
}

// Names are compared without regard to case. The cursor is written only when a name matches.
bool IdentToCursor(const String& ident, Int64& cursor) {
  for (const auto& c : kCursorNames)
    if (SameText(ident, c.Name)) {
      cursor = c.Value;
      return true;
    }
  // An alias that is accepted on reading only: it is not in kCursorNames, so CursorToIdent never
  // produces it.
  if (SameText(ident, "crSize")) {
    cursor = crSize;
    return true;
  }
  return false;
}

const TTypeInfo* CursorTypeInfo() {
  // Built on the first call and kept for the rest of the program, so every caller gets the same
  // pointer.
  static const TTypeInfo* info =
      MakeIntegerTypeInfo("TCursor", 2, true, &CursorToIdent, &IdentToCursor);
  return info;
}

const TTypeInfo* TabOrderTypeInfo() {
  static const TTypeInfo* info = MakeIntegerTypeInfo("TTabOrder", 2, true);
  return info;
}

const TTypeInfo* BorderStyleTypeInfo() {
  static const TTypeInfo* info = MakeEnumTypeInfo("TBorderStyle", 1, {"bsNone", "bsSingle"});
  return info;
}

// --- Shift states -------------------------------------------------------------------------------

TShiftState KeyDataToShiftState(int32_t keyData) {
  TShiftState s;
  // GetKeyState sets the high bit of its result while a key is down, which makes the value
  // negative. Alt is taken from the message's own key data instead.
  if (GetKeyState(VK_SHIFT) < 0) s << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s << ssCtrl;
  if ((keyData & AltMask) != 0) s << ssAlt;
  return s;
}

TShiftState KeysToShiftState(Word keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s << ssShift;
  if (keys & MK_CONTROL) s << ssCtrl;
  if (keys & MK_LBUTTON) s << ssLeft;
  if (keys & MK_RBUTTON) s << ssRight;
  if (keys & MK_MBUTTON) s << ssMiddle;
  // The key word of a mouse message has no bit for Alt, so its state is asked for separately.
  if (GetKeyState(VK_MENU) < 0) s << ssAlt;
  return s;
}

TShiftState GetShiftState() {
  return WM().Input().CurrentShift();
}

TDragObject::~TDragObject() = default;

// --- TControl -----------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  FSerial = WM().Registry().Register(this, FRegistrySlot);
  WindowProc = TWndMethod(this, &TControl::WndProc);
  FFont = new TFont();
  FFont->SetOnChange(TNotifyEvent(this, &TControl::FontChanged));
  FConstraints = new TSizeConstraints();
  FConstraints->OnChange = TNotifyEvent::FromFunction(
      [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); });
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FColor = clWindow;
}

TControl::~TControl() {
  // Normally done in BeforeDestruction; repeated for controls not deleted through delete.
  WM().Registry().Unregister(this, FRegistrySlot);
  if (FParent) FParent->RemoveControl(this);
  delete FFont;
  FFont = nullptr;
  delete FConstraints;
  FConstraints = nullptr;
}

void TControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  auto& wm = WM();
  auto& input = wm.Input();
  if (input.Hints().IsFor(this)) input.Hints().Cancel();
  if (input.Drag().IsSource(this)) input.Drag().Finish(false);
  if (input.Focus().Capture() == this) input.Focus().SetCapture(nullptr);
  // The control stops counting as live now: the dispatch code never reaches a control
  // whose destructors are running.
  wm.Registry().Unregister(this, FRegistrySlot);
  NotifyAccessibleGone(this);
  if (FParent) Invalidate();
  // From here on the destructors change what this control answers (IsTopLevel).
  TreeChanged();
}

// --- Releasing ----------------------------------------------------------------------------------

namespace {

// Frees the control from the queue unless it is gone or held again by then (the last
// TKeepAlive to end posts this once more).
void PostRelease(TControl* c) {
  WM().Queue().Post([ref = TControlRef(c)] {
    TControl* control = ref.Get();
    if (control && !control->InUse()) delete control;
  });
}

}  // namespace

void TControl::Release() {
  FReleasing = true;
  if (!InUse()) PostRelease(this);
}

TControl::TKeepAlive::TKeepAlive(TControl* Control) : FControl(Control) {
  ++Control->FKeepAlive;
}

TControl::TKeepAlive::~TKeepAlive() {
  TControl* c = FControl.Get();
  if (c && --c->FKeepAlive == 0 && c->FReleasing) PostRelease(c);
}

// --- Messages -----------------------------------------------------------------------------------

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  // The message lives on the stack for the length of the call, so a handler must not keep a
  // reference to it. Result starts at 0, which is what the caller gets when nothing handles the
  // message.
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  m.Result = 0;
  Perform(m);
  return m.Result;
}

void TControl::Perform(TMessage& Message) {
  // WindowProc is set to WndProc by the constructor and may be replaced to see messages first.
  // WndProc is called directly only when it has been cleared.
  if (WindowProc.Assigned())
    WindowProc(Message);
  else
    WndProc(Message);
}

void TControl::WndProc(TMessage& Message) {
  Cardinal& msg = Message.Msg;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      // A control without csDoubleClicks gets a plain press instead. The two codes lie the same
      // distance apart for each button: 0x203 becomes 0x201, 0x206 becomes 0x204 and 0x209 becomes
      // 0x207. As msg is a reference, the message itself changes, and Dispatch then picks the
      // button down handler.
      if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
        msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
      FControlState << csLButtonDown;
    else if (msg == WM_LBUTTONUP)
      FControlState >> csLButtonDown;
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  using Self = TControl;
  // Each entry ties a message number to the record type its handler expects and to the handler.
  // The table is static, so it is built once and shared by all controls.
  static const TMessageEntry<Self> kMessages[] = {
      VCL_MESSAGE(WM_LBUTTONDOWN, TWMMouse, WMLButtonDown),
      VCL_MESSAGE(WM_LBUTTONUP, TWMMouse, WMLButtonUp),
      VCL_MESSAGE(WM_LBUTTONDBLCLK, TWMMouse, WMLButtonDblClk),
      VCL_MESSAGE(WM_RBUTTONDOWN, TWMMouse, WMRButtonDown),
      VCL_MESSAGE(WM_RBUTTONUP, TWMMouse, WMRButtonUp),
      VCL_MESSAGE(WM_RBUTTONDBLCLK, TWMMouse, WMRButtonDblClk),
      VCL_MESSAGE(WM_MBUTTONDOWN, TWMMouse, WMMButtonDown),
      VCL_MESSAGE(WM_MBUTTONUP, TWMMouse, WMMButtonUp),
      VCL_MESSAGE(WM_MBUTTONDBLCLK, TWMMouse, WMMButtonDblClk),
      VCL_MESSAGE(WM_MOUSEMOVE, TWMMouse, WMMouseMove),
      VCL_MESSAGE(WM_MOUSEWHEEL, TWMMouseWheel, WMMouseWheel),
      VCL_MESSAGE(WM_CONTEXTMENU, TWMContextMenu, WMContextMenu),
      VCL_MESSAGE(WM_CANCELMODE, TMessage, WMCancelMode),
      VCL_MESSAGE(WM_PAINT, TWMPaint, WMPaint),
      VCL_MESSAGE(WM_SIZE, TWMSize, WMSize),
      VCL_MESSAGE(WM_MOVE, TWMMove, WMMove),
      VCL_MESSAGE(WM_TIMER, TWMTimer, WMTimer),
      VCL_MESSAGE(CM_ENABLEDCHANGED, TMessage, CMEnabledChanged),
      VCL_MESSAGE(CM_VISIBLECHANGED, TMessage, CMVisibleChanged),
      VCL_MESSAGE(CM_FONTCHANGED, TMessage, CMFontChanged),
      VCL_MESSAGE(CM_COLORCHANGED, TMessage, CMColorChanged),
      VCL_MESSAGE(CM_TEXTCHANGED, TMessage, CMTextChanged),
      VCL_MESSAGE(CM_PARENTFONTCHANGED, TMessage, CMParentFontChanged),
      VCL_MESSAGE(CM_PARENTCOLORCHANGED, TMessage, CMParentColorChanged),
      VCL_MESSAGE(CM_PARENTSHOWHINTCHANGED, TMessage, CMParentShowHintChanged),
      VCL_MESSAGE(CM_SHOWHINTCHANGED, TMessage, CMShowHintChanged),
      VCL_MESSAGE(CM_CURSORCHANGED, TMessage, CMCursorChanged),
      VCL_MESSAGE(CM_MOUSEENTER, TMessage, CMMouseEnter),
      VCL_MESSAGE(CM_MOUSELEAVE, TMessage, CMMouseLeave),
      VCL_MESSAGE(CM_HITTEST, TMessage, CMHitTest),
      VCL_MESSAGE(CM_HINTSHOW, TMessage, CMHintShow),
      VCL_MESSAGE(CM_WANTSPECIALKEY, TWMKey, CMWantSpecialKey),
  };
  if (!DispatchMessage(kMessages, *this, Message)) DefaultHandler(Message);
}

// The text protocol works on FText. Other messages leave Result as it was, and WMMouseWheel relies
// on this to tell that nobody took the wheel.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(FText.size());
      break;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(Message.LParam);
      size_t cap = static_cast<size_t>(Message.WParam);
      if (!buffer || cap == 0) {
        Message.Result = 0;
        break;
      }
      // WParam counts the whole buffer with its closing NUL. For the text "Hello", a buffer of 6
      // receives all 5 characters and a buffer of 4 receives "Hel"; Result is the number copied
      // without the NUL.
      size_t n = std::min(cap - 1, FText.size());
      std::memcpy(buffer, FText.data(), n);
      buffer[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(Message.LParam);
      // Reads up to the first NUL, and a null pointer sets an empty text.
      FText = text ? text : "";
      Message.Result = 1;
      // A top-level window's text is its title in the window system.
      if (auto* w = AsWinControl())
        if (auto* t = WM().Surfaces().TopLevelOf(w))
          backend::Current().SetSurfaceCaption(t->Surface, AnsiToUtf8(FText));
      break;
    }
    default:
      break;
  }
}

// --- Parent and z-order -------------------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Only a control with children can have one of them made its parent; a control read from
  // a form file has none yet, and the walk up from the new parent would cost its depth.
  if (auto* self = AsWinControl();
      self && AParent && self->ControlCount() > 0 && self->ContainsControl(AParent))
    throw EInvalidOperation("A control cannot have one of its children as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
  if (AParent && FParentBiDiMode && FBiDiMode != AParent->FBiDiMode) {
    SetBiDiMode(AParent->FBiDiMode);
    FParentBiDiMode = true;
  }
}

void TControl::BringToFront() {
  SetZOrder(true);
}
void TControl::SendToBack() {
  SetZOrder(false);
}

void TControl::SetZOrder(bool TopMost) {
  // The order is kept by the parent, so a control without one has nothing to change.
  if (FParent) {
    FParent->SetZOrderOf(this, TopMost);
  }
}

TCustomForm* TControl::GetParentForm() const {
  return vcl::GetParentForm(this);
}

const TControl* TControl::TopParent() const {
  // The cached answer holds only while its generation equals FTreeGeneration. That is why code
  // that changes what the walk depends on has to call TreeChanged.
  const uint64_t now = FTreeGeneration;
  if (FTopParentGeneration == now) return FTopParent;
  // Up to the root or to a parent that knows it, then the answer for each one passed.
  const TControl* known = this;
  while (known->FTopParentGeneration != now && known->FParent) known = known->FParent;
  const TControl* top = known->FTopParentGeneration == now ? known->FTopParent : known;
  // Stores the answer in each control from this one up to the one that knew it. In a chain A, B, C
  // with root C, asking A also fills B and C, so later questions return at once. The loop ends at
  // known, which the first walk is sure to have reached.
  for (const TControl* c = this;; c = c->FParent) {
    c->FTopParent = top;
    c->FTopParentGeneration = now;
    if (c == known) break;
  }
  return top;
}

// --- Bounds -------------------------------------------------------------------------------------

void TControl::SetLeft(int32_t Value) {
  SetBounds(Value, FTop, FWidth, FHeight);
}
void TControl::SetTop(int32_t Value) {
  SetBounds(FLeft, Value, FWidth, FHeight);
}
void TControl::SetWidth(int32_t Value) {
  SetBounds(FLeft, FTop, Value, FHeight);
}
void TControl::SetHeight(int32_t Value) {
  SetBounds(FLeft, FTop, FWidth, Value);
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (FConstraints && !FConstraints->Empty()) {
    AWidth = FConstraints->ConstrainWidth(AWidth);
    AHeight = FConstraints->ConstrainHeight(AHeight);
  }
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  // The far edges stay within the coordinate range: Left + Width never wraps.
  AWidth = Saturate32(std::min<int64_t>(AWidth, int64_t{INT32_MAX} - ALeft));
  AHeight = Saturate32(std::min<int64_t>(AHeight, int64_t{INT32_MAX} - ATop));
  const bool moved = ALeft != FLeft || ATop != FTop;
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  if (!moved && !resized) return;
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent && FParent->FAlignLevel == 0) {
    // Remember the distance to the parent's far edges for the anchors, unless the parent is
    // placing this control itself.
    TRect pr = FParent->ClientRect();
    FAnchorRight = Saturate32(int64_t{pr.Width()} - FLeft - FWidth);
    FAnchorBottom = Saturate32(int64_t{pr.Height()} - FTop - FHeight);
    FAnchorsValid = true;
  }
  Invalidate();
  BoundsChanged(moved, resized);
  RequestAlign();
}

void TControl::BoundsChanged(bool /*Moved*/, bool Resized) {
  // While the control is being loaded its sizes arrive one by one, so OnResize is held back.
  if (Resized && !ComponentState().Contains(csLoading)) Resize();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TRect TControl::GetClientRect() const {
  return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(int32_t Value) {
  // Keeps the part of the width that is not client area. With a width of 104 and a client width of
  // 100, asking for 200 sets the width to 204.
  SetBounds(FLeft, FTop, Saturate32(int64_t{Value} + FWidth - ClientWidth()), FHeight);
}

void TControl::SetClientHeight(int32_t Value) {
  SetBounds(FLeft, FTop, FWidth, Saturate32(int64_t{Value} + FHeight - ClientHeight()));
}

// Sets both sizes in one SetBounds call, so that there is one resize instead of two.
void TControl::SetClientSize(int32_t W, int32_t H) {
  SetBounds(FLeft, FTop, Saturate32(int64_t{W} + FWidth - ClientWidth()),
            Saturate32(int64_t{H} + FHeight - ClientHeight()));
}

TPoint TControl::ClientOrigin() const {
  TPoint off = ClientOffset();
  int64_t x = int64_t{FLeft} + off.X, y = int64_t{FTop} + off.Y;
  // Goes up to the root and adds each position and client offset on the way. The sums are made in
  // 64 bits and saturated at each level, so deep or far placed controls do not wrap around.
  if (FParent) {
    TPoint po = FParent->ClientOrigin();
    x += po.X;
    y += po.Y;
  }
  return {Saturate32(x), Saturate32(y)};
}

TPoint TControl::ClientToScreen(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return {Saturate32(int64_t{Point.X} + o.X), Saturate32(int64_t{Point.Y} + o.Y)};
}

TPoint TControl::ScreenToClient(const TPoint& Point) const {
  TPoint o = ClientOrigin();
  return {Saturate32(int64_t{Point.X} - o.X), Saturate32(int64_t{Point.Y} - o.Y)};
}

// Adds the positions from this control up to AParent, or to the direct parent when none is given.
// It throws when there is no parent at all, or when the walk passes the root without meeting
// AParent.
TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  int64_t x = Point.X, y = Point.Y;
  const TControl* c = this;
  // AParent's own position is not added, as the result is in its client coordinates. A control at
  // 10 inside a panel at 30, with no client offsets, maps x = 5 to 45 in the panel's parent.
  while (c && c != AParent) {
    TPoint off = c->ClientOffset();
    x = Saturate32(x + c->FLeft + off.X);
    y = Saturate32(y + c->FTop + off.Y);
    c = c->FParent;
  }
  if (!c) throw EInvalidOperation("Control '" + AParent->Name() + "' is not a parent");
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent) const {
  // Finds where this control's client origin lies in the parent and subtracts it. If that is (10,
  // 20), the parent's point (15, 25) becomes (5, 5). The exceptions of ClientToParent apply here
  // too.
  TPoint zero = ClientToParent({0, 0}, AParent);
  return {Saturate32(int64_t{Point.X} - zero.X), Saturate32(int64_t{Point.Y} - zero.Y)};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // While loading only the field is stored, so the parent is not laid out again for each property
  // read.
  if (FParent && !ComponentState().Contains(csLoading)) {
    FParent->Realign();
    if (old != alNone && Value == alNone) Invalidate();
  }
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  if (FParent) {
    // The distances are measured again from the present bounds, so the new anchors hold the
    // control where it is now and not where an older measurement had it.
    TRect pr = FParent->ClientRect();
    FAnchorRight = Saturate32(int64_t{pr.Width()} - FLeft - FWidth);
    FAnchorBottom = Saturate32(int64_t{pr.Height()} - FTop - FHeight);
    FAnchorsValid = true;
  }
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  if (TWinControl* self = AsWinControl())
    for (int i = 0; i < self->ControlCount(); ++i) {
      TControl* child = self->Controls(i);
      if (child->FParentBiDiMode) {
        child->SetBiDiMode(Value);
        child->FParentBiDiMode = true;
      }
    }
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  if (Value && FParent) SetBiDiMode(FParent->BiDiMode());
  FParentBiDiMode = Value;
}

void TControl::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  FKept.Define(Filer);
}

// --- Visibility and state -----------------------------------------------------------------------

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  if (!Value) Invalidate();
  FVisible = Value;
  TreeChanged();
  if (AccessibleListening()) {
    NotifyAccessibleChild(AccessibleParent(0), {this, 0}, Value);
    NotifyAccessibleState({this, 0}, asVisible, Value);
  }
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  if (Value) Invalidate();
  if (FParent) FParent->AlignControl(this);
}

void TControl::Show() {
  // Makes the whole chain of parents visible, outermost first. Hide does not mirror this: it
  // changes this control only.
  if (FParent) FParent->Show();
  SetVisible(true);
}

void TControl::Hide() {
  SetVisible(false);
}

bool TControl::Showing() const {
  // Being visible is not enough: each ancestor must be showing too. By this rule a control without
  // a parent is not showing.
  return FVisible && FParent && FParent->Showing();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (AccessibleListening()) {
    NotifyAccessibleState({this, 0}, asEnabled, Value);
    NotifyAccessibleState({this, 0}, asSensitive, Value);
  }
  Perform(CM_ENABLEDCHANGED);
}

bool TControl::IsEnabledInTree() const {
  // One disabled ancestor is enough to disable the control, although its own FEnabled stays true.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

// --- Text ---------------------------------------------------------------------------------------

String TControl::GetText() const {
  // The text is asked for by message and not read from FText, so that a WindowProc or handler that
  // answers for itself is respected. The cast is needed because Perform is not const.
  auto* self = const_cast<TControl*>(this);
  LRESULT len = self->Perform(WM_GETTEXTLENGTH);
  if (len <= 0) return String();
  // One more byte than the length, for the NUL that WM_GETTEXT writes.
  String buffer(static_cast<size_t>(len) + 1, '\0');
  LRESULT n = self->Perform(WM_GETTEXT, static_cast<WPARAM>(len + 1),
                            reinterpret_cast<LPARAM>(buffer.data()));
  // Cuts off the NUL and any unused rest. The clamp keeps a handler that answers with a negative
  // or too large count from producing a wrong size.
  buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(n, 0, len)));
  return buffer;
}

void TControl::SetText(const String& Value) {
  // The window keeps the text up to a NUL character: compare what it would keep, or
  // setting such a text would report a change every time (and a handler that sets it
  // again would never end).
  const String before = GetText();
  if (before == Value.substr(0, Value.find('\0'))) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  // Told before CM_TEXTCHANGED, whose handlers may change the text again.
  if (AccessibleListening()) NotifyAccessibleTextChange(this, before, GetText());
  Perform(CM_TEXTCHANGED);
}

void TControl::SetName(const String& NewName) {
  // Worked out before the name changes, because it compares the old name with the text. A control
  // named Button1 with the text "Button1" follows a new name; once the text is "OK" it stays.
  // During loading the text is left to the stored properties.
  const bool changeText = FControlStyle.Contains(csSetCaption) &&
                          !ComponentState().Contains(csLoading) && Name() == GetText() &&
                          (!Owner() || !dynamic_cast<TControl*>(Owner()) ||
                           !Owner()->ComponentState().Contains(csLoading));
  inherited::SetName(NewName);
  if (changeText) SetText(NewName);
}

// --- Appearance ---------------------------------------------------------------------------------

void TControl::SetFont(TFont* Value) {
  // Copies the settings into the control's own font. The object passed in stays with the caller,
  // and assigning the control's own font does nothing.
  if (Value && Value != FFont) FFont->Assign(Value);
}

void TControl::FontChanged(TObject* /*Sender*/) {
  // A change to the font ends following the parent's. CMParentFontChanged, which changes the font
  // on the parent's behalf, therefore has to set the flag again.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  // The flag is already set here, and has to be: CMParentFontChanged returns at once without it.
  // During reading only the flag is stored, and Loaded sends the message later.
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value) {
  // Setting the colour the control already has leaves FParentColor as it is, unlike SetShowHint,
  // where an equal value still ends following the parent.
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // An equal value returns early only if the control does not follow its parent. Otherwise the
  // explicit setting still has to clear FParentShowHint, or the parent's next change would
  // override it.
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The old menu no longer needs to report its destruction, while the new one does: Notification
  // then clears FPopupMenu, which would otherwise dangle.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TControl::Loaded() {
  inherited::Loaded();
  // The setters skip these messages while properties are read, so the values taken from the parent
  // are fetched here. Each handler checks its own flag again.
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
}

bool TControl::HasParent() const {
  return true;
}
TComponent* TControl::GetParentComponent() const {
  return FParent;
}

void TControl::SetParentComponent(TComponent* Value) {
  // A component that is not a windowed control cannot hold children, and DownCast then gives null,
  // so the call is ignored.
  if (auto* w = DownCast<TWinControl>(Value)) SetParent(w);
}

// --- Painting -----------------------------------------------------------------------------------

void TControl::Invalidate() {
  WM().Surfaces().InvalidateControl(this);
}

void TControl::InvalidateRect(const TRect& R) {
  WM().Surfaces().InvalidateControl(this, &R);
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// --- Mouse --------------------------------------------------------------------------------------

bool TControl::MouseCapture() const {
  return WM().Input().Focus().Capture() == this;
}

void TControl::SetMouseCapture(bool Value) {
  // Releasing does nothing unless this control holds the capture, so a control cannot take it away
  // from another by passing false.
  if (MouseCapture() == Value) return;
  WM().Input().Focus().SetCapture(Value ? this : nullptr);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// False means the wheel was not used, which lets WMMouseWheel go on to the parent. An override
// returns true to stop it here.
bool TControl::DoMouseWheel(TShiftState /*Shift*/, int /*WheelDelta*/, TPoint /*MousePos*/) {
  return false;
}

void TControl::DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  // The buttons and keys come from the message, and Shift adds what the message cannot tell, such
  // as ssDouble.
  MouseDown(Button, KeysToShiftState(Message.Keys) + Shift, Message.XPos, Message.YPos);
}

void TControl::DoMouseUp(TWMMouse& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::SendCancelMode(TControl* Sender) {
  TCustomForm* form = GetParentForm();
  // Sender goes along in LParam, so that receivers can tell which control the press came from.
  // Without a parent form nothing is sent.
  if (form) form->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}

void TControl::BeginAutoDrag() {
  BeginDrag(Mouse->DragImmediate, Mouse->DragThreshold);
}

void TControl::WMLButtonDown(TWMLButtonDown& Message) {
  TControlRef self(this);
  SendCancelMode(this);
  // A press that starts an automatic drag goes no further: no capture, no csClicked and no
  // OnMouseDown, so the release does not count as a click.
  if (FDragMode == dmAutomatic && !ComponentState().Contains(csDesigning)) {
    BeginAutoDrag();
    return;
  }
  DefaultHandler(Message);
  if (!self) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Remembers that the press began here. WMLButtonUp calls Click only when it finds this flag.
  if (FControlStyle.Contains(csClickEvents)) FControlState << csClicked;
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TWMLButtonDblClk& Message) {
  TControlRef self(this);
  SendCancelMode(this);
  DefaultHandler(Message);
  if (!self) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // csClicked is not set on this path, so the release that follows calls no further Click. A
  // double click thus gives Click, then DblClick.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  // The handler may have destroyed the control, and DoMouseDown would then read its freed fields.
  if (!self) return;
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TWMLButtonUp& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  // The capture is given up before Click, so that a handler that opens another window does not run
  // with the mouse still held by this control.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    // Cleared before the event, so that messages handled inside Click cannot count the same press
    // twice.
    FControlState >> csClicked;
    // A release outside the client area cancels the click, while OnMouseUp is still called below.
    if (ClientRect().Contains(Message.Pos())) Click();
    if (!self) return;
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TWMRButtonDown& Message) {
  TControlRef self(this);
  SendCancelMode(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseDown(Message, mbRight, {});
}

void TControl::WMRButtonUp(TWMRButtonUp& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseUp(Message, mbRight);
  if (!self) return;
  TPoint screen = ClientToScreen(Message.Pos());
  HWND h = nullptr;
  if (auto* w = AsWinControl()) h = w->WindowHandle();
  // The context menu message carries screen coordinates cut to 16 bits. WMContextMenu casts them
  // back to signed values, so that -20, sent as 65516, becomes -20 again on a screen left of the
  // main one.
  Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h),
          MakeLParam(static_cast<Word>(screen.X), static_cast<Word>(screen.Y)));
}

void TControl::WMRButtonDblClk(TWMRButtonDblClk& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseDown(Message, mbRight, {ssDouble});
}

void TControl::WMMButtonDown(TWMMButtonDown& Message) {
  TControlRef self(this);
  SendCancelMode(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseDown(Message, mbMiddle, {});
}

void TControl::WMMButtonUp(TWMMButtonUp& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseUp(Message, mbMiddle);
}

void TControl::WMMButtonDblClk(TWMMButtonDblClk& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  DoMouseDown(Message, mbMiddle, {ssDouble});
}

void TControl::WMMouseMove(TWMMouseMove& Message) {
  TControlRef self(this);
  DefaultHandler(Message);
  if (!self) return;
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseMove(KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
  TPoint pos{static_cast<int16_t>(Message.XPos), static_cast<int16_t>(Message.YPos)};
  // A true answer ends the search. Otherwise the message climbs from parent to parent until one of
  // them sets a Result or the root is reached.
  if (DoMouseWheel(KeysToShiftState(Message.Keys), Message.WheelDelta, pos)) {
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
  // Not taken here: the parent gets a try, as the window system passes the wheel up.
  if (Message.Result == 0 && FParent) {
    // The parent gets a copy, so changes it makes to the message do not show in this one. Only
    // Result is carried back.
    TMessage m = Message.Message;
    FParent->Perform(m);
    Message.Result = m.Result;
  }
}

void TControl::WMContextMenu(TWMContextMenu& Message) {
  TPoint pos{static_cast<int16_t>(Message.XPos), static_cast<int16_t>(Message.YPos)};
  bool handled = false;
  if (OnContextPopup) {
    // The position (-1, -1) means the menu was asked for with the keyboard. It is handed on as it
    // is, since converting it would turn it into an ordinary point.
    TPoint local = (pos.X == -1 && pos.Y == -1) ? TPoint{-1, -1} : ScreenToClient(pos);
    OnContextPopup(this, local, handled);
  }
  if (handled) {
    Message.Result = 1;
    return;
  }
  // The order is the event first, then the control's own menu, then the parent. A control with no
  // menu, or whose menu has AutoPopup off, thus shows that of an ancestor.
  if (FPopupMenu && FPopupMenu->AutoPopup() && !ComponentState().Contains(csDesigning)) {
    // With no mouse position to use, the menu opens at the top left corner of the client area.
    if (pos.X == -1 && pos.Y == -1) pos = ClientToScreen({0, 0});
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(pos.X, pos.Y);
    Message.Result = 1;
    return;
  }
  if (FParent) {
    TMessage m = Message.Message;
    FParent->Perform(m);
    Message.Result = m.Result;
  }
}

void TControl::WMCancelMode(TMessage& Message) {
  if (MouseCapture()) {
    SetMouseCapture(false);
    // Sends the release that will not arrive otherwise. Its point lies outside the client area, so
    // WMLButtonUp clears csClicked without calling Click, and WndProc clears csLButtonDown.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, MakeLParam(0xFFFF, 0xFFFF));
  }
  DefaultHandler(Message);
}

void TControl::WMPaint(TWMPaint& Message) {
  DefaultHandler(Message);
}
void TControl::WMSize(TWMSize& Message) {
  DefaultHandler(Message);
}
void TControl::WMMove(TWMMove& Message) {
  DefaultHandler(Message);
}
void TControl::WMTimer(TWMTimer& Message) {
  DefaultHandler(Message);
}

void TControl::CMEnabledChanged(TMessage& /*Message*/) {
  Invalidate();
}
// Nothing to repaint here, as SetVisible invalidates the area itself, before hiding or after
// showing.
void TControl::CMVisibleChanged(TMessage& /*Message*/) {}
void TControl::CMFontChanged(TMessage& /*Message*/) {
  Invalidate();
}
void TControl::CMColorChanged(TMessage& /*Message*/) {
  Invalidate();
}
void TControl::CMTextChanged(TMessage& /*Message*/) {
  TextChanged();
  Invalidate();
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont) return;
  // The sender may pass the font in LParam; otherwise the parent's font is used. Without either,
  // the present font stays.
  TFont* source = Message.LParam ? reinterpret_cast<TFont*>(Message.LParam)
                                 : (FParent ? FParent->Font() : nullptr);
  if (source) SetFont(source);
  // Copying the font may run FontChanged, which clears the flag. It is set again so that the
  // control goes on following its parent.
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  TColor c =
      Message.WParam ? static_cast<TColor>(Message.LParam) : (FParent ? FParent->Color() : FColor);
  if (c != FColor) {
    // Stored directly, because SetColor would clear FParentColor. The message is still sent, so
    // the control repaints.
    FColor = c;
    Perform(CM_COLORCHANGED);
  }
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage& /*Message*/) {
  if (!FParentShowHint || !FParent) return;
  if (FShowHint != FParent->ShowHint()) {
    FShowHint = FParent->ShowHint();
    Perform(CM_SHOWHINTCHANGED);
  }
  FParentShowHint = true;
}

void TControl::CMShowHintChanged(TMessage& /*Message*/) {}
void TControl::CMCursorChanged(TMessage& /*Message*/) {}
void TControl::CMMouseEnter(TMessage& /*Message*/) {}
void TControl::CMMouseLeave(TMessage& /*Message*/) {}
void TControl::CMHitTest(TMessage& Message) {
  // Each point counts as part of the control. A control with holes answers 0 for the points that
  // should fall through to what lies behind.
  Message.Result = 1;
}
void TControl::CMHintShow(TMessage& /*Message*/) {}
void TControl::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  DefaultHandler(Message);
}

// --- Dragging -----------------------------------------------------------------------------------

void TControl::BeginDrag(bool Immediate, int Threshold) {
  auto& drag = WM().Input().Drag();
  // There is one drag at a time in the whole program, so a second start is ignored and the running
  // one goes on.
  if (drag.Active()) return;
  if (ComponentState().Contains(csDesigning)) return;
  TPoint pos;
  GetCursorPos(pos);
  // A negative Threshold asks for the system's drag distance. The position is taken now, as the
  // point from which that distance counts.
  drag.Begin(this, Threshold < 0 ? GetSystemMetrics(SM_CXDRAG) : Threshold, pos, Immediate);
}

void TControl::EndDrag(bool Drop) {
  auto& drag = WM().Input().Drag();
  // Only the control that started the drag can end it; for others the call does nothing.
  if (drag.IsSource(this)) drag.Finish(Drop);
}

bool TControl::Dragging() const {
  return WM().Input().Drag().IsSource(this);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Without a handler the drop is refused. With one, Accept starts as true, so a handler that
  // leaves it alone accepts.
  Accept = OnDragOver.Assigned();
  if (Accept) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// --- TControlCanvas -----------------------------------------------------------------------------

TControlCanvas::TControlCanvas(TControl* control) : FControl(control) {}

TControlCanvas::~TControlCanvas() {
  // The target is let go first, so that the canvas does not refer to the scratch bitmap while it
  // is deleted.
  SetTarget(nullptr);
  delete FScratch;
}

void TControlCanvas::CreateHandle() {
  // Gives the canvas something to work on outside painting, for example to measure text. One pixel
  // is enough for that, and the bitmap is kept for the next time.
  if (!FScratch) FScratch = new TBitmap(1, 1);
  SetTarget(FScratch);
}

// The target stays the caller's and must live until EndPaint. The origin moves drawing to the
// control's place in it, and the clip keeps drawing within the given area.
void TControlCanvas::BeginPaint(TBitmap* target, const TPoint& origin, const TRect& clip) {
  SetTarget(target);
  SetOrigin(origin.X, origin.Y);
  SetClipRect(clip);
  FPainting = true;
}

void TControlCanvas::EndPaint() {
  FPainting = false;
  SetTarget(nullptr);
}

// --- TCustomControl -----------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = new TControlCanvas(this);
}

TCustomControl::~TCustomControl() {
  delete FCanvas;
  // The base class destructors still run after this, and PaintWindow checks for a null canvas.
  FCanvas = nullptr;
}

TCanvas* TCustomControl::Canvas() const {
  return FCanvas;
}
TCanvas* TCustomControl::GetPaintCanvas() const {
  return FCanvas;
}

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC DC) {
  if (!DC || !FCanvas) return;
  TPaintScope paint(FCanvas, DC);
  FControlState << csCustomPaint;
  // Clears the flag even when Paint throws. Being declared after the paint scope, it runs before
  // that scope ends.
  ScopeExit custom([&] { FControlState >> csCustomPaint; });
  Paint();
}

// --- TGraphicControl ----------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = new TControlCanvas(this);
}

TGraphicControl::~TGraphicControl() {
  delete FCanvas;
  FCanvas = nullptr;
}

TCanvas* TGraphicControl::Canvas() const {
  return FCanvas;
}
TCanvas* TGraphicControl::GetPaintCanvas() const {
  return FCanvas;
}

void TGraphicControl::Paint() {}

void TGraphicControl::WMPaint(TWMPaint& Message) {
  HDC dc = Message.DC;
  // A graphic control has no window of its own and draws only on the DC that comes with the
  // message, so without one there is nothing to do.
  if (!dc || !FCanvas) return;
  TPaintScope paint(FCanvas, dc);
  Paint();
}

// --- THintWindow --------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  // Set directly instead of through SetVisible, which would send messages during construction.
  // TreeChanged then has to be called here by hand.
  FVisible = false;
  TreeChanged();
  FColor = clInfoBk;
  FParentColor = false;
  FParentFont = false;
  FFont->SetColor(clInfoText);
  FParentFont = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  // The margins match Paint, which writes the text at (3, 2): 3 pixels on the left and right, 2
  // above and below. A text of 50 by 13 gives 56 by 17. A MaxWidth of 0 or less sets no limit.
  int w = c->TextWidth(AHint) + 6;
  if (MaxWidth > 0) w = std::min(w, MaxWidth);
  int h = c->TextHeight(AHint) + 4;
  return Rect(0, 0, w, h);
}

void THintWindow::ActivateHint(const TRect& R, const String& AHint) {
  // Text and bounds are in place before the window is shown, so it does not appear with the old
  // hint.
  SetText(AHint);
  SetBounds(R.Left, R.Top, R.Width(), R.Height());
  FActive = true;
  SetVisible(true);
  // When the window is already visible, SetVisible returns at once, so the repaint for the new
  // text has to be asked for here.
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  // The object and its text stay, so that ActivateHint can show it again.
  FActive = false;
  SetVisible(false);
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // FrameRect draws with the brush and not the pen, so the brush changes colour for the border.
  c->Brush()->SetColor(clBlack);
  c->FrameRect(ClientRect());
  c->SetFont(Font());
  // Keeps TextOut from painting a box behind the letters. The solid style is put back afterwards
  // because the next FillRect needs it.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(3, 2, GetText());
  c->Brush()->SetStyle(bsSolid);
}

// --- TMouse and helpers -------------------------------------------------------------------------

TControl* TMouse::Capture() const {
  return WM().Input().Focus().Capture();
}
void TMouse::SetCapture(TControl* control) {
  WM().Input().Focus().SetCapture(control);
}
TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(p);
  return p;
}

TControl* GetCaptureControl() {
  return WM().Input().Focus().Capture();
}
void SetCaptureControl(TControl* Control) {
  WM().Input().Focus().SetCapture(Control);
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TControl, TComponent) {
  p.Property("Left", &TControl::Left, &TControl::SetLeft);
  p.Property("Top", &TControl::Top, &TControl::SetTop);
  // Stored asks IsSizeStored whether the size is to be written, while Default below names the
  // value that need not be.
  p.Property("Width", &TControl::Width, &TControl::SetWidth).Stored(&TControl::IsSizeStored);
  p.Property("Height", &TControl::Height, &TControl::SetHeight).Stored(&TControl::IsSizeStored);
  p.Property("Cursor", &TControl::Cursor, &TControl::SetCursor)
      .Type(CursorTypeInfo())
      .Default(crDefault);
  p.Property("Hint", &TControl::Hint, &TControl::SetHint);
  p.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
}

VCL_PUBLISHED(TWinControl, TControl) {}
VCL_PUBLISHED(TCustomControl, TWinControl) {}
VCL_PUBLISHED(TGraphicControl, TControl) {}
VCL_PUBLISHED(THintWindow, TCustomControl) {}

void RegisterControlsUnit() {
  // Base classes come before the classes derived from them.
  ClassInfoOf<TControl>();
  ClassInfoOf<TWinControl>();
  ClassInfoOf<TCustomControl>();
  ClassInfoOf<TGraphicControl>();
  ClassInfoOf<THintWindow>();
}

}  // namespace vcl
