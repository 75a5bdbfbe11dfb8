// Graphic controls of the ExtCtrls unit that only draw: the bevel (a box, a frame or a line,
// lowered or raised) and the image (a picture of a form file: BMP, PNG or icon; stretched,
// centred or at its own size).
#pragma once

#include "vcl/graphics/Graphics.h"
#include "vcl/window/Controls.h"

namespace vcl {

enum TBevelShape : uint8_t {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
VCL_ENUM_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
              "bsRightLine", "bsSpacer");
enum TBevelStyle : uint8_t { bsLowered, bsRaised };
VCL_ENUM_INFO(TBevelStyle, "bsLowered", "bsRaised");

class TBevel : public TGraphicControl {
  VCL_DECLARE_CLASS(TBevel);

 public:
  using inherited = TGraphicControl;
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

class TImage : public TGraphicControl {
  VCL_DECLARE_CLASS(TImage);

 public:
  using inherited = TGraphicControl;
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  // The control takes the picture's size (when the picture changes).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // With Stretch: the picture keeps its proportions (and is never made larger).
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect() const;

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject* Sender);

  TPicture* FPicture;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FProportional = false;
  bool FTransparent = false;
};

void RegisterExtCtrlsShapes();

}  // namespace vcl
