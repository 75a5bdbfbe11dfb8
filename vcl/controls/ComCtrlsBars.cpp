#include "vcl/controls/ComCtrlsBars.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

namespace {

// Min, Max and Position of a bar. Outside reading a form file a new end pushes the other end
// along (the caller then puts the position back inside); while reading, values are kept as
// they come and Loaded settles them with SettleRange. False when the end was already Value.
bool SetRangeEnd(int32_t& End, int32_t& Other, int32_t Value, bool IsMin, bool Loading) {
  if (End == Value) return false;
  End = Value;
  if (!Loading && (IsMin ? Other < End : Other > End)) Other = End;
  return true;
}

int32_t ClampToRange(int32_t Value, int32_t Min, int32_t Max, bool Loading) {
  return Loading ? Value : std::clamp(Value, Min, std::max(Min, Max));
}

void SettleRange(int32_t& Min, int32_t& Max, int32_t& Position) {
  if (Max < Min) Max = Min;
  Position = std::clamp(Position, Min, Max);
}

}  // namespace

// --- TProgressBar -------------------------------------------------------------------------------

TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 150, 16);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TProgressBar::SetMin(int32_t Value) {
  const bool loading = ComponentState().Contains(csLoading);
  if (!SetRangeEnd(FMin, FMax, Value, true, loading)) return;
  if (!loading) SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetMax(int32_t Value) {
  const bool loading = ComponentState().Contains(csLoading);
  if (!SetRangeEnd(FMax, FMin, Value, false, loading)) return;
  if (!loading) SetPosition(FPosition);
  Invalidate();
}

void TProgressBar::SetPosition(int32_t Value) {
  Value = ClampToRange(Value, FMin, FMax, ComponentState().Contains(csLoading));
  if (FPosition == Value) return;
  FPosition = Value;
  Invalidate();
}

void TProgressBar::Loaded() {
  inherited::Loaded();
  SettleRange(FMin, FMax, FPosition);
}

void TProgressBar::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  Invalidate();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Invalidate();
}

void TProgressBar::StepBy(int32_t Delta) {
  int64_t next = int64_t{FPosition} + Delta;
  if (next > FMax) next = FMin + (next - FMax - 1) % (int64_t{FMax} - FMin + 1);
  if (next < FMin) next = FMin;
  SetPosition(static_cast<int32_t>(next));
}

void TProgressBar::StepIt() {
  StepBy(FStep);
}

void TProgressBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  DrawEdge3D(c, r, true);
  InflateRect(r, -1, -1);
  const bool vertical = FOrientation == pbVertical;
  const int length = vertical ? r.Height() : r.Width();
  const int64_t range = int64_t{FMax} - FMin;
  const int filled = range <= 0 ? 0 : static_cast<int>(length * (int64_t{FPosition} - FMin) / range);
  if (filled <= 0) return;
  c->Brush()->SetColor(clHighlight);
  if (FSmooth) {
    c->FillRect(vertical ? Rect(r.Left, r.Bottom - filled, r.Right, r.Bottom)
                         : Rect(r.Left, r.Top, r.Left + filled, r.Bottom));
    return;
  }
  // Blocks two thirds as long as the bar is thick, a pixel apart.
  const int block = std::max(2, (vertical ? r.Width() : r.Height()) * 2 / 3);
  for (int at = 0; at < filled; at += block + 2) {
    const int end = std::min(filled, at + block);
    c->FillRect(vertical ? Rect(r.Left + 1, r.Bottom - end, r.Right - 1, r.Bottom - at)
                         : Rect(r.Left + at, r.Top + 1, r.Left + end, r.Bottom - 1));
  }
}

// --- TTrackBar ----------------------------------------------------------------------------------

namespace {
constexpr int kThumbWidth = 11;  // across the channel's direction: the thumb's narrow side
constexpr int kMargin = 8;       // between the control's edge and the channel's end
}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 150, 45);
  SetTabStop(true);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TTrackBar::SetMin(int32_t Value) {
  const bool loading = ComponentState().Contains(csLoading);
  if (!SetRangeEnd(FMin, FMax, Value, true, loading)) return;
  if (!loading) SetPosition(FPosition);
  Invalidate();
}

void TTrackBar::SetMax(int32_t Value) {
  const bool loading = ComponentState().Contains(csLoading);
  if (!SetRangeEnd(FMax, FMin, Value, false, loading)) return;
  if (!loading) SetPosition(FPosition);
  Invalidate();
}

void TTrackBar::SetPosition(int32_t Value) {
  Value = ClampToRange(Value, FMin, FMax, ComponentState().Contains(csLoading));
  if (FPosition == Value) return;
  FPosition = Value;
  Invalidate();
  if (!ComponentState().Contains(csLoading) && OnChange) OnChange(this);
}

void TTrackBar::Loaded() {
  inherited::Loaded();
  SettleRange(FMin, FMax, FPosition);
}

#define VCL_TRACK_SETTER(Name, Type, Field) \
  void TTrackBar::Set##Name(Type Value) {   \
    if (Field == Value) return;             \
    Field = Value;                          \
    Invalidate();                           \
  }
VCL_TRACK_SETTER(Frequency, int32_t, FFrequency)
VCL_TRACK_SETTER(Orientation, TTrackBarOrientation, FOrientation)
VCL_TRACK_SETTER(TickMarks, TTickMark, FTickMarks)
VCL_TRACK_SETTER(TickStyle, TTickStyle, FTickStyle)
VCL_TRACK_SETTER(SelStart, int32_t, FSelStart)
VCL_TRACK_SETTER(SelEnd, int32_t, FSelEnd)
VCL_TRACK_SETTER(SliderVisible, bool, FSliderVisible)
#undef VCL_TRACK_SETTER

void TTrackBar::SetThumbLength(int32_t Value) {
  Value = std::max(4, Value);
  if (FThumbLength == Value) return;
  FThumbLength = Value;
  Invalidate();
}

TRect TTrackBar::ChannelRect() const {
  const TRect r = ClientRect();
  // The channel runs along the thumb's middle; tick marks take the rest.
  const int thumbTop = FTickMarks == tmBottomRight ? 4 : (FTickMarks == tmBoth ? 8 : 12);
  if (Vertical()) {
    const int x = thumbTop + FThumbLength / 2;
    return Rect(x - 2, r.Top + kMargin, x + 2, r.Bottom - kMargin);
  }
  const int y = thumbTop + FThumbLength / 2;
  return Rect(r.Left + kMargin, y - 2, r.Right - kMargin, y + 2);
}

int TTrackBar::PixelOf(int32_t Position) const {
  const TRect ch = ChannelRect();
  const int start = (Vertical() ? ch.Top : ch.Left) + kThumbWidth / 2;
  const int length = std::max(0, (Vertical() ? ch.Height() : ch.Width()) - kThumbWidth);
  const int64_t range = int64_t{FMax} - FMin;
  if (range <= 0) return start;
  return start + static_cast<int>(length * (int64_t{Position} - FMin) / range);
}

TRect TTrackBar::ThumbRect() const {
  const int at = PixelOf(FPosition);
  const int thumbTop = FTickMarks == tmBottomRight ? 4 : (FTickMarks == tmBoth ? 8 : 12);
  if (Vertical())
    return Rect(thumbTop, at - kThumbWidth / 2, thumbTop + FThumbLength,
                at - kThumbWidth / 2 + kThumbWidth);
  return Rect(at - kThumbWidth / 2, thumbTop, at - kThumbWidth / 2 + kThumbWidth,
              thumbTop + FThumbLength);
}

int32_t TTrackBar::PositionAt(int X, int Y) const {
  const TRect ch = ChannelRect();
  const int start = (Vertical() ? ch.Top : ch.Left) + kThumbWidth / 2;
  const int length = std::max(1, (Vertical() ? ch.Height() : ch.Width()) - kThumbWidth);
  const int offset = (Vertical() ? Y : X) - start;
  const int64_t range = int64_t{FMax} - FMin;
  // To the nearest position.
  const int64_t pos = FMin + (offset * range * 2 + (offset >= 0 ? length : -length)) / (2 * length);
  return static_cast<int32_t>(std::clamp<int64_t>(pos, FMin, FMax));
}

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  TRect ch = ChannelRect();
  DrawEdge3D(c, ch, true);
  c->Brush()->SetColor(clWindow);
  c->FillRect(ch);
  if (FSelEnd > FSelStart) {
    const int a = PixelOf(FSelStart), b = PixelOf(FSelEnd);
    c->Brush()->SetColor(clHighlight);
    c->FillRect(Vertical() ? Rect(ch.Left, a, ch.Right, b) : Rect(a, ch.Top, b, ch.Bottom));
  }
  const TRect thumb = ThumbRect();
  if (FTickStyle == tsAuto && FFrequency > 0) {
    c->Pen()->SetColor(clWindowText);
    for (int64_t p = FMin; p <= FMax; p += FFrequency) {
      const int at = PixelOf(static_cast<int32_t>(p));
      const bool end = p == FMin || p == FMax;
      if (FTickMarks != tmTopLeft) {
        const int from = (Vertical() ? thumb.Right : thumb.Bottom) + 2;
        if (Vertical()) {
          c->MoveTo(from, at);
          c->LineTo(from + (end ? 4 : 3), at);
        } else {
          c->MoveTo(at, from);
          c->LineTo(at, from + (end ? 4 : 3));
        }
      }
      if (FTickMarks != tmBottomRight) {
        const int from = (Vertical() ? thumb.Left : thumb.Top) - 2;
        if (Vertical()) {
          c->MoveTo(from, at);
          c->LineTo(from - (end ? 4 : 3), at);
        } else {
          c->MoveTo(at, from);
          c->LineTo(at, from - (end ? 4 : 3));
        }
      }
    }
  }
  if (FSliderVisible) {
    TRect t = thumb;
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(t);
    DrawEdge3D(c, t, false);
  }
  if (Focused()) {
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(client);
  }
}

void TTrackBar::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS;
}

void TTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT:
    case VK_UP:
      SetPosition(FPosition - FLineSize);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SetPosition(FPosition + FLineSize);
      break;
    case VK_PRIOR:
      SetPosition(FPosition - FPageSize);
      break;
    case VK_NEXT:
      SetPosition(FPosition + FPageSize);
      break;
    case VK_HOME:
      SetPosition(FMin);
      break;
    case VK_END:
      SetPosition(FMax);
      break;
    default:
      return;
  }
  Key = 0;
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
  if (Button == mbLeft) {
    const TRect thumb = ThumbRect();
    if (PtInRect(thumb, Point(X, Y))) {
      FDragging = true;
      FDragOffset = (Vertical() ? Y : X) - PixelOf(FPosition);
    } else {
      // Beside the thumb: a page towards the click.
      const int at = Vertical() ? Y : X;
      SetPosition(FPosition + (at < PixelOf(FPosition) ? -FPageSize : FPageSize));
    }
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragging) {
    if (Vertical())
      SetPosition(PositionAt(X, Y - FDragOffset));
    else
      SetPosition(PositionAt(X - FDragOffset, Y));
  }
  inherited::MouseMove(Shift, X, Y);
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  inherited::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::DoEnter() {
  inherited::DoEnter();
  Invalidate();
}

void TTrackBar::DoExit() {
  inherited::DoExit();
  Invalidate();
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TProgressBar, TCustomControl) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Hint(p);
  p.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
  p.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
  p.Property("Orientation", &TProgressBar::Orientation, &TProgressBar::SetOrientation)
      .Default(pbHorizontal);
  publish::ParentBiDiMode(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
  p.Property("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth).Default(false);
  p.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
}

VCL_PUBLISHED(TTrackBar, TCustomControl) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency).Default(1);
  publish::Hint(p);
  p.Property("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize).Default(1);
  p.Property("Max", &TTrackBar::Max, &TTrackBar::SetMax).Default(10);
  p.Property("Min", &TTrackBar::Min, &TTrackBar::SetMin).Default(0);
  p.Property("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation)
      .Default(trHorizontal);
  publish::ParentBiDiMode(p);
  publish::ParentCtl3D(p);
  publish::ParentShowHint(p);
  p.Property("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize).Default(2);
  publish::PopupMenu(p);
  p.Property("Position", &TTrackBar::Position, &TTrackBar::SetPosition).Default(0);
  p.Property("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd).Default(0);
  p.Property("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart).Default(0);
  publish::ShowHint(p);
  p.Property("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible)
      .Default(true);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  p.Property("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength).Default(20);
  p.Property("TickMarks", &TTrackBar::TickMarks, &TTrackBar::SetTickMarks)
      .Default(tmBottomRight);
  p.Property("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle).Default(tsAuto);
  publish::Visible(p);
  p.Event("OnChange", &TTrackBar::OnChange);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
}

void RegisterComCtrlsBars() {
  ClassInfoOf<TProgressBar>();
  ClassInfoOf<TTrackBar>();
}

}  // namespace vcl
