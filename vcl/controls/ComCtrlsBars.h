// Bars that show a position in a range: the progress bar (shown only) and the track bar (a
// thumb moved with the arrow, page, Home and End keys, a click beside it or a drag).
#pragma once

#include "vcl/window/Controls.h"

namespace vcl {

enum TProgressBarOrientation : uint8_t { pbHorizontal, pbVertical };
VCL_ENUM_INFO(TProgressBarOrientation, "pbHorizontal", "pbVertical");

class TProgressBar : public TCustomControl {
  VCL_DECLARE_CLASS(TProgressBar);

 public:
  using inherited = TCustomControl;
  explicit TProgressBar(TComponent* AOwner);

  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  // Kept within Min..Max.
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Step() const { return FStep; }
  void SetStep(int32_t Value) { FStep = Value; }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value);
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  // Position moves on by Step (by Delta); past Max it starts again at Min.
  void StepIt();
  void StepBy(int32_t Delta);

 protected:
  void Paint() override;
  void Loaded() override;

 private:
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };
VCL_ENUM_INFO(TTrackBarOrientation, "trHorizontal", "trVertical");
enum TTickMark : uint8_t { tmBottomRight, tmTopLeft, tmBoth };
VCL_ENUM_INFO(TTickMark, "tmBottomRight", "tmTopLeft", "tmBoth");
enum TTickStyle : uint8_t { tsNone, tsAuto, tsManual };
VCL_ENUM_INFO(TTickStyle, "tsNone", "tsAuto", "tsManual");

class TTrackBar : public TCustomControl {
  VCL_DECLARE_CLASS(TTrackBar);

 public:
  using inherited = TCustomControl;
  explicit TTrackBar(TComponent* AOwner);

  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  // Kept within Min..Max; a change raises OnChange.
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Frequency() const { return FFrequency; }
  void SetFrequency(int32_t Value);
  int32_t LineSize() const { return FLineSize; }
  void SetLineSize(int32_t Value) { FLineSize = Value; }
  int32_t PageSize() const { return FPageSize; }
  void SetPageSize(int32_t Value) { FPageSize = Value; }
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  int32_t SelStart() const { return FSelStart; }
  void SetSelStart(int32_t Value);
  int32_t SelEnd() const { return FSelEnd; }
  void SetSelEnd(int32_t Value);
  int32_t ThumbLength() const { return FThumbLength; }
  void SetThumbLength(int32_t Value);
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);

  // Geometry, in client coordinates: the channel the thumb runs in and the thumb.
  TRect ChannelRect() const;
  TRect ThumbRect() const;
  // The position a point of the channel stands for.
  int32_t PositionAt(int X, int Y) const;

  TNotifyEvent OnChange;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;

 private:
  int PixelOf(int32_t Position) const;
  bool Vertical() const { return FOrientation == trVertical; }

  int32_t FMin = 0;
  int32_t FMax = 10;
  int32_t FPosition = 0;
  int32_t FFrequency = 1;
  int32_t FLineSize = 1;
  int32_t FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  int32_t FSelStart = 0;
  int32_t FSelEnd = 0;
  int32_t FThumbLength = 20;
  bool FSliderVisible = true;
  bool FDragging = false;
  int FDragOffset = 0;
};

void RegisterComCtrlsBars();

}  // namespace vcl
