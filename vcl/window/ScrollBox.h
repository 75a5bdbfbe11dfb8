// Windows that scroll their children: the two scroll bars of such a window
// (TControlScrollBar: range, position, increment, visibility, tracking), the scrolling
// window itself (TScrollingWinControl: AutoScroll computes the ranges from the children,
// scrolling moves them, a focused child is scrolled into view, the wheel scrolls) and the
// scroll box (TScrollBox: a bordered scrolling container for forms).
#pragma once

#include "vcl/window/Controls.h"

namespace vcl {

class TScrollingWinControl;

enum TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
VCL_ENUM_INFO(TScrollBarKind, "sbHorizontal", "sbVertical");
enum TScrollBarStyle : uint8_t { ssRegular, ssFlat, ssHotTrack };
VCL_ENUM_INFO(TScrollBarStyle, "ssRegular", "ssFlat", "ssHotTrack");
using TScrollBarInc = int32_t;  // 1 .. 32767

// One scroll bar of a scrolling window. Range is the extent of what can be scrolled (the
// children's extent when the window's AutoScroll is on); the bar shows when Visible and the
// range is larger than the window's client area. Position is how far the contents are
// scrolled, from 0 to Range less the client size.
class TControlScrollBar : public TPersistent {
  VCL_DECLARE_CLASS(TControlScrollBar);

 public:
  using inherited = TPersistent;
  // The scroll bar of that kind of a scrolling window (which owns it).
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind);
  TControlScrollBar() = delete;

  TScrollBarKind Kind() const { return FKind; }
  // What a click on an arrow scrolls (and the wheel, three times that a notch).
  TScrollBarInc Increment() const { return FIncrement; }
  void SetIncrement(TScrollBarInc Value);
  // Space kept after the last child when the range is computed.
  int32_t Margin() const { return FMargin; }
  void SetMargin(int32_t Value);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Range() const { return FRange; }
  void SetRange(int32_t Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Whether dragging the thumb scrolls as it moves (else when it is let go).
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  // Kept as read; the bar is drawn in the system's metrics and colours.
  int32_t ButtonSize() const { return FButtonSize; }
  void SetButtonSize(int32_t Value) { FButtonSize = Value; }
  int32_t Size() const { return FSize; }
  void SetSize(int32_t Value) { FSize = Value; }
  int32_t ThumbSize() const { return FThumbSize; }
  void SetThumbSize(int32_t Value) { FThumbSize = Value; }
  TScrollBarStyle Style() const { return FStyle; }
  void SetStyle(TScrollBarStyle Value) { FStyle = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; FParentColor = false; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);

  // Whether the bar is shown now.
  bool IsScrollBarVisible() const;
  // The most Position may be now: Range less the client size, at least 0.
  int32_t MaxPosition() const;
  // The scroll position the window's bar answers (during a thumb drag without tracking,
  // where the thumb is).
  int32_t ScrollPos() const;
  void Assign(TPersistent* Source) override;

 private:
  friend class TScrollingWinControl;
  // The client size along the bar, as the bars shown now leave it.
  int32_t ControlSize() const;
  // Handles a WM_HSCROLL or WM_VSCROLL of the bar.
  void ScrollMessage(TWMScroll& Message);
  bool IsRangeStored() const;

  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  TScrollBarInc FIncrement = 8;
  int32_t FMargin = 0;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  bool FVisible = true;
  bool FTracking = false;
  bool FSmooth = false;
  int32_t FButtonSize = 0;
  int32_t FSize = 0;
  int32_t FThumbSize = 0;
  TScrollBarStyle FStyle = ssRegular;
  TColor FColor = clBtnHighlight;
  bool FParentColor = true;
  bool FShown = false;
};

// A windowed control whose children may extend beyond its client area, reached by its two
// scroll bars. Scrolling moves the children; the client area's origin stays at 0, 0.
class TScrollingWinControl : public TWinControl {
  VCL_DECLARE_CLASS(TScrollingWinControl);

 public:
  using inherited = TWinControl;
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;

  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar; }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // The ranges follow the children's extent (plus the bars' margins).
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);

  // Scrolls the contents by DeltaX, DeltaY pixels: every child moves by that much.
  void ScrollBy(int DeltaX, int DeltaY);
  // Scrolls as little as makes the control (a child at any depth) wholly visible, its
  // top-left corner first.
  void ScrollInView(TControl* AControl);
  // ScrollInView when AutoScroll is on and neither is being read from a form file: what a
  // control's getting the focus calls for each scrolling window it sits in.
  void AutoScrollInView(TControl* AControl);
  // Recomputes the ranges (AutoScroll) and brings the window's bars up to date.
  void UpdateScrollBars();

  void AlignControl(TControl* AControl) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void AdjustClientRect(TRect& Rect) const override;

 protected:
  friend class TControlScrollBar;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void WMSize(TWMSize& Message) override;
  void WMHScroll(TWMHScroll& Message) override;
  void WMVScroll(TWMVScroll& Message) override;
  // Three increments a wheel notch, vertically (horizontally with Shift or without a
  // vertical bar).
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The children's extent along one axis, when AutoScroll computes the range.
  int32_t AutoRange(TScrollBarKind Kind) const;

 private:
  TControlScrollBar* FHorzScrollBar;
  TControlScrollBar* FVertScrollBar;
  bool FAutoScroll = false;
  int FUpdatingScrollBars = 0;
  const TControl* FRemoving = nullptr;  // the child leaving now (not counted in the ranges)
};

// A bordered scrolling container: what does not fit is reached through its scroll bars.
class TScrollBox : public TScrollingWinControl {
  VCL_DECLARE_CLASS(TScrollBox);

 public:
  using inherited = TScrollingWinControl;
  explicit TScrollBox(TComponent* AOwner);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TBorderStyle FBorderStyle = bsSingle;
};

void RegisterScrollBoxUnit();

}  // namespace vcl
