// Panels: TCustomPanel and TPanel, part of the ExtCtrls unit (vcl/controls/ExtCtrls.h includes this).
#pragma once

#include "vcl/window/Controls.h"
#include "vcl/controls/StdCtrls.h"

namespace vcl {

enum TBevelCut : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
VCL_ENUM_INFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");
using TBevelWidth = int32_t;
using TBorderWidth = int32_t;

// A panel: an outer bevel, a border of its own colour, an inner bevel, then the caption
// centred vertically and placed by Alignment. It holds other controls.
class TCustomPanel : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomPanel);

 public:
  using inherited = TCustomControl;
  explicit TCustomPanel(TComponent* AOwner);
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Repaint the whole panel when it is resized (otherwise only what was exposed).
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }

  void AdjustClientRect(TRect& Rect) const override;

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void WMSize(TWMSize& Message) override;

  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
  bool FLocked = false;
  bool FAutoSize = false;
};

class TPanel : public TCustomPanel {
  VCL_DECLARE_CLASS(TPanel);

 public:
  using inherited = TCustomPanel;
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

void RegisterExtCtrlsPanels();

}  // namespace vcl
