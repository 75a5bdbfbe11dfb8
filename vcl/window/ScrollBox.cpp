#include "vcl/window/ScrollBox.h"

#include <algorithm>

#include "vcl/core/ScopeExit.h"
#include "vcl/window/Publish.h"
#include "vcl/window/Windows.h"

namespace vcl {

namespace {

constexpr int kWheelLines = 3;  // increments a wheel notch scrolls

int32_t ClampInt(int64_t v, int64_t lo, int64_t hi) {
  return static_cast<int32_t>(std::clamp(v, lo, std::max(lo, hi)));
}

}  // namespace

// --- TControlScrollBar --------------------------------------------------------------------------

TControlScrollBar::TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind)
    : FControl(Control), FKind(Kind) {}

void TControlScrollBar::SetIncrement(TScrollBarInc Value) {
  FIncrement = ClampInt(Value, 1, 32767);
}

void TControlScrollBar::SetMargin(int32_t Value) {
  if (Value < 0) Value = 0;
  if (FMargin == Value) return;
  FMargin = Value;
  if (FControl->AutoScroll()) FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(int32_t Value) {
  if (FControl->ComponentState().Contains(csLoading)) {
    // Read before the children: applied once they are there (Loaded).
    FPosition = std::max(0, Value);
    return;
  }
  const int32_t pos = ClampInt(Value, 0, MaxPosition());
  if (pos == FPosition) return;
  const int32_t delta = FPosition - pos;
  FPosition = pos;
  if (FKind == sbHorizontal)
    FControl->ScrollBy(delta, 0);
  else
    FControl->ScrollBy(0, delta);
  if (FControl->HandleAllocated())
    SetScrollPos(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FPosition);
}

void TControlScrollBar::SetRange(int32_t Value) {
  FRange = std::max(0, Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetParentColor(bool Value) {
  FParentColor = Value;
  if (Value) FColor = clBtnHighlight;
}

int32_t TControlScrollBar::ControlSize() const {
  const TRect r = FControl->ClientRect();
  return FKind == sbHorizontal ? r.Width() : r.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const { return FShown; }

int32_t TControlScrollBar::MaxPosition() const {
  return std::max(0, FRange - ControlSize());
}

int32_t TControlScrollBar::ScrollPos() const { return FShown ? FPosition : 0; }

bool TControlScrollBar::IsRangeStored() const { return !FControl->AutoScroll(); }

void TControlScrollBar::Assign(TPersistent* Source) {
  auto* other = DownCast<TControlScrollBar>(Source);
  if (!other) {
    inherited::Assign(Source);
    return;
  }
  FIncrement = other->FIncrement;
  FMargin = other->FMargin;
  FTracking = other->FTracking;
  FSmooth = other->FSmooth;
  FButtonSize = other->FButtonSize;
  FSize = other->FSize;
  FThumbSize = other->FThumbSize;
  FStyle = other->FStyle;
  FColor = other->FColor;
  FParentColor = other->FParentColor;
  FVisible = other->FVisible;
  FRange = other->FRange;
  FControl->UpdateScrollBars();
  SetPosition(other->FPosition);
}

void TControlScrollBar::ScrollMessage(TWMScroll& Message) {
  const int page = std::max(1, ControlSize());
  // The thumb's place comes as 16 bits.
  const int32_t thumb = static_cast<Word>(static_cast<int16_t>(Message.Pos));
  switch (Message.ScrollCode) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - page); break;
    case SB_PAGEDOWN: SetPosition(FPosition + page); break;
    case SB_THUMBTRACK:
      if (FTracking) SetPosition(thumb);
      break;
    case SB_THUMBPOSITION: SetPosition(thumb); break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(MaxPosition()); break;
    default: break;
  }
  Message.Result = 0;
}

VCL_PUBLISHED(TControlScrollBar, TPersistent) {
  p.Property("ButtonSize", &TControlScrollBar::ButtonSize, &TControlScrollBar::SetButtonSize)
      .Default(0);
  p.Property("Color", &TControlScrollBar::Color, &TControlScrollBar::SetColor)
      .Stored([](TControlScrollBar& b) { return !b.ParentColor(); });
  p.Property("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement)
      .Default(8);
  p.Property("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0);
  p.Property("ParentColor", &TControlScrollBar::ParentColor, &TControlScrollBar::SetParentColor)
      .Default(true);
  p.Property("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition)
      .Default(0);
  p.Property("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange)
      .Default(0)
      .Stored([](TControlScrollBar& b) { return b.IsRangeStored() && b.Range() != 0; });
  p.Property("Size", &TControlScrollBar::Size, &TControlScrollBar::SetSize).Default(0);
  p.Property("Smooth", &TControlScrollBar::Smooth, &TControlScrollBar::SetSmooth).Default(false);
  p.Property("Style", &TControlScrollBar::Style, &TControlScrollBar::SetStyle).Default(ssRegular);
  p.Property("ThumbSize", &TControlScrollBar::ThumbSize, &TControlScrollBar::SetThumbSize)
      .Default(0);
  p.Property("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking)
      .Default(false);
  p.Property("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible)
      .Default(true);
}

// --- TScrollingWinControl -----------------------------------------------------------------------

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner),
      FHorzScrollBar(new TControlScrollBar(this, sbHorizontal)),
      FVertScrollBar(new TControlScrollBar(this, sbVertical)) {}

TScrollingWinControl::~TScrollingWinControl() {
  delete FHorzScrollBar;
  delete FVertScrollBar;
}

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  // Turned off, the ranges stay where the children put them.
  FAutoScroll = Value;
  UpdateScrollBars();
}

int32_t TScrollingWinControl::AutoRange(TScrollBarKind Kind) const {
  const bool horz = Kind == sbHorizontal;
  const TControlScrollBar* bar = horz ? FHorzScrollBar : FVertScrollBar;
  const bool designing = ComponentState().Contains(csDesigning);
  int64_t extent = 0, aligned = 0;
  for (TControl* c : FControls) {
    if ((!c->Visible() && !designing) || c == FRemoving) continue;
    const TAlign a = c->Align();
    // Controls aligned to the far edge keep their room beside what the others need.
    if (a == (horz ? alRight : alBottom)) {
      aligned += horz ? c->Width() : c->Height();
      continue;
    }
    if (a == alClient || a == (horz ? alTop : alLeft) || a == (horz ? alBottom : alRight))
      continue;
    const int64_t end = horz ? int64_t{c->Left()} + c->Width() : int64_t{c->Top()} + c->Height();
    extent = std::max(extent, end + bar->FPosition);
  }
  return ClampInt(extent + aligned + bar->FMargin, 0, INT32_MAX);
}

void TScrollingWinControl::UpdateScrollBars() {
  if (FUpdatingScrollBars > 0 || ComponentState().Contains(csLoading)) return;
  ++FUpdatingScrollBars;
  ScopeExit done([&] { --FUpdatingScrollBars; });
  if (FAutoScroll) {
    FHorzScrollBar->FRange = AutoRange(sbHorizontal);
    FVertScrollBar->FRange = AutoRange(sbVertical);
  }
  // Which bars show: a bar takes room from the other's direction, so one bar's showing can
  // make the other needed.
  const TRect in = TWinControl::NonClientInsets();
  const int sv = GetSystemMetrics(SM_CXVSCROLL), sh = GetSystemMetrics(SM_CYHSCROLL);
  const int border = in.Left;
  const int w0 = std::max(0, Width() - 2 * border), h0 = std::max(0, Height() - 2 * border);
  TControlScrollBar* h = FHorzScrollBar;
  TControlScrollBar* v = FVertScrollBar;
  bool showH = h->FVisible && h->FRange > w0;
  bool showV = v->FVisible && v->FRange > h0;
  if (showH && !showV) showV = v->FVisible && v->FRange > h0 - sh;
  if (showV && !showH) showH = h->FVisible && h->FRange > w0 - sv;
  h->FShown = showH;
  v->FShown = showV;
  const int cw = std::max(0, w0 - (showV ? sv : 0)), ch = std::max(0, h0 - (showH ? sh : 0));
  // A bar that goes away (or a range that shrinks) scrolls the contents back.
  const int32_t hPos = showH ? ClampInt(h->FPosition, 0, h->FRange - cw) : 0;
  const int32_t vPos = showV ? ClampInt(v->FPosition, 0, v->FRange - ch) : 0;
  if (hPos != h->FPosition || vPos != v->FPosition) {
    const int dx = h->FPosition - hPos, dy = v->FPosition - vPos;
    h->FPosition = hPos;
    v->FPosition = vPos;
    ScrollBy(dx, dy);
  }
  if (!HandleAllocated()) return;
  HWND wnd = Handle();
  for (TControlScrollBar* bar : {h, v}) {
    const int which = bar == h ? SB_HORZ : SB_VERT;
    if (!bar->FShown) {
      ShowScrollBar(wnd, which, false);
      continue;
    }
    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = bar->FRange - 1;
    si.nPage = static_cast<UINT>(bar == h ? cw : ch);
    si.nPos = bar->FPosition;
    SetScrollInfo(wnd, which, si, true);
  }
}

void TScrollingWinControl::ScrollBy(int DeltaX, int DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // The children's extent moves with them: the ranges stay.
  ++FUpdatingScrollBars;
  DisableAlign();
  ScopeExit enable([&] {
    EnableAlign();
    --FUpdatingScrollBars;
  });
  for (TControl* c : std::vector<TControl*>(FControls))
    c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || AControl == this || !ContainsControl(AControl)) return;
  // The control's rectangle in this window's client coordinates.
  TRect r = Rect(0, 0, AControl->Width(), AControl->Height());
  for (TControl* c = AControl; c && c != this; c = c->Parent()) {
    OffsetRect(r, c->Left(), c->Top());
    TWinControl* p = c->Parent();
    if (p && p != this) {
      const TPoint o = p->ClientOffset();
      OffsetRect(r, o.X, o.Y);
    }
  }
  const TRect client = ClientRect();
  auto scroll = [](TControlScrollBar* bar, int lo, int hi, int size) {
    if (!bar->IsScrollBarVisible()) return;
    int delta = 0;
    if (lo < 0)
      delta = lo;
    else if (hi > size)
      delta = std::min(hi - size, lo);
    if (delta != 0) bar->SetPosition(bar->Position() + delta);
  };
  scroll(FHorzScrollBar, r.Left, r.Right, client.Width());
  scroll(FVertScrollBar, r.Top, r.Bottom, client.Height());
}

void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  if (!FAutoScroll || !AControl || ComponentState().Contains(csLoading) ||
      AControl->ComponentState().Contains(csLoading))
    return;
  ScrollInView(AControl);
}

void TScrollingWinControl::AdjustClientRect(TRect& Rect) const {
  // Aligned children fill the scrolled area: as wide as the range, moved by the position.
  Rect = Bounds(-FHorzScrollBar->ScrollPos(), -FVertScrollBar->ScrollPos(),
                std::max(FHorzScrollBar->IsScrollBarVisible() ? FHorzScrollBar->Range() : 0,
                         Rect.Width()),
                std::max(FVertScrollBar->IsScrollBarVisible() ? FVertScrollBar->Range() : 0,
                         Rect.Height()));
}

void TScrollingWinControl::AlignControl(TControl* AControl) {
  inherited::AlignControl(AControl);
  if (AControl->Align() == alNone) UpdateScrollBars();
}

void TScrollingWinControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CONTROLCHANGE) {
    // Inserted (LParam 1) or about to leave (0): the ranges follow.
    TControl* child = reinterpret_cast<TControl*>(Message.WParam);
    inherited::Dispatch(Message);
    const TControl* was = FRemoving;
    FRemoving = Message.LParam ? nullptr : child;
    ScopeExit restore([&] { FRemoving = was; });
    UpdateScrollBars();
    return;
  }
  inherited::Dispatch(Message);
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  inherited::AlignControls(AControl, Rect);
  UpdateScrollBars();
}

void TScrollingWinControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FHorzScrollBar->FShown) Params.Style |= WS_HSCROLL;
  if (FVertScrollBar->FShown) Params.Style |= WS_VSCROLL;
}

void TScrollingWinControl::CreateWnd() {
  inherited::CreateWnd();
  UpdateScrollBars();
}

void TScrollingWinControl::Loaded() {
  inherited::Loaded();
  // The positions read from the file: the children stand where the designer left them
  // (scrolled), so the bars take the positions without moving anything.
  UpdateScrollBars();
}

void TScrollingWinControl::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  UpdateScrollBars();
}

void TScrollingWinControl::WMHScroll(TWMHScroll& Message) {
  if (Message.ScrollBar == nullptr)
    FHorzScrollBar->ScrollMessage(Message);
  else
    inherited::WMHScroll(Message);
}

void TScrollingWinControl::WMVScroll(TWMVScroll& Message) {
  if (Message.ScrollBar == nullptr)
    FVertScrollBar->ScrollMessage(Message);
  else
    inherited::WMVScroll(Message);
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TControlScrollBar* bar = FVertScrollBar;
  if (Shift.Contains(ssShift) || !bar->IsScrollBarVisible()) bar = FHorzScrollBar;
  if (!bar->IsScrollBarVisible()) return false;
  const int64_t step = int64_t{kWheelLines} * bar->Increment() * WheelDelta / 120;
  const int32_t before = bar->Position();
  bar->SetPosition(ClampInt(int64_t{before} - step, 0, INT32_MAX));
  // At the end of the range the wheel goes on to the parent.
  return bar->Position() != before;
}

VCL_PUBLISHED(TScrollingWinControl, TWinControl) {
  p.Property("HorzScrollBar", &TScrollingWinControl::HorzScrollBar,
             &TScrollingWinControl::SetHorzScrollBar);
  p.Property("VertScrollBar", &TScrollingWinControl::VertScrollBar,
             &TScrollingWinControl::SetVertScrollBar);
}

// --- TScrollBox ---------------------------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks};
  SetAutoScroll(true);
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

VCL_PUBLISHED(TScrollBox, TScrollingWinControl) {
  publish::Align(p);
  publish::Anchors(p);
  p.Property("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true);
  publish::BiDiMode(p);
  p.Property("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle)
      .Type(BorderStyleTypeInfo())
      .Default(bsSingle);
  publish::Color(p, clBtnFace);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, true);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::OnResize(p);
}

void RegisterScrollBoxUnit() {
  ClassInfoOf<TControlScrollBar>();
  ClassInfoOf<TScrollingWinControl>();
  ClassInfoOf<TScrollBox>();
}

}  // namespace vcl
