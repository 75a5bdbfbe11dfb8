// Speed buttons and bitmap buttons.
//
// For component writers
// ---------------------
// TSpeedButton
//   FState (protected) is the press state: bsUp, bsDown while the left button holds the
//   button with the mouse over it, bsExclusive while it stays down in a group, bsDisabled.
//   MouseDown/MouseUp are virtual: MouseDown runs the inherited handling first (OnMouseDown),
//   then shows the button pressed; MouseUp raises OnMouseUp, releases the button and, when
//   the mouse was released over it, calls Click (virtual, raises OnClick). The mouse is
//   captured from press to release (MouseCapture()).
//   Glyph holds NumGlyphs pictures side by side (up, disabled, down, exclusive); the colour
//   of the bottom-left pixel is transparent. With one picture the disabled look is embossed.
#pragma once

#include <memory>

#include "vcl/window/Controls.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/controls/StdCtrls.h"

namespace vcl {

enum TButtonLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VCL_ENUM_INFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom");

enum TButtonState : uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };
VCL_ENUM_INFO(TButtonState, "bsUp", "bsDisabled", "bsDown", "bsExclusive");

enum TBitBtnKind : uint8_t {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
VCL_ENUM_INFO(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
              "bkAbort", "bkRetry", "bkIgnore", "bkAll");

enum TButtonStyle : uint8_t { bsAutoDetect, bsWin31, bsNew };
VCL_ENUM_INFO(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew");

using TNumGlyphs = int32_t;  // 1 to 4

// The glyph and caption of a button: where they go and how each state draws them.
class TButtonGlyph {
 public:
  TButtonGlyph();
  ~TButtonGlyph();
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);  // copies; null empties
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  bool Empty() const { return FGlyph->Empty(); }
  // Size of one picture.
  TSize GlyphSize() const;

  // Positions of the picture and the caption inside Client for a layout, margin (-1:
  // centred) and spacing (-1: spread evenly).
  void CalcLayout(TCanvas* Canvas, const TRect& Client, const String& Caption, TButtonLayout Layout,
                  int Margin, int Spacing, TPoint& GlyphPos, TRect& TextRect) const;
  // Draws the picture of a state at (X, Y): its own picture when NumGlyphs has one, else
  // the up picture (embossed for bsDisabled).
  void DrawGlyph(TCanvas* Canvas, int X, int Y, TButtonState State) const;
  // Layout + picture + caption (disabled captions embossed), offset by one pixel when
  // Pressed. Returns the caption's rectangle.
  TRect Draw(TCanvas* Canvas, const TRect& Client, const String& Caption, TButtonLayout Layout,
             int Margin, int Spacing, TButtonState State, bool Pressed) const;

  // Raised when the picture changes, also when the bitmap is changed in place.
  TNotifyEvent OnChange;

 private:
  void BitmapChanged(TObject* Sender);
  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  bool FAssigning = false;
};

class TSpeedButton : public TGraphicControl {
  VCL_DECLARE_CLASS(TSpeedButton);

 public:
  using inherited = TGraphicControl;
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  // Down stays only in a group (GroupIndex <> 0); the last down button of a group stays
  // down unless AllowAllUp.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TButtonState State() const { return FState; }
  // Whether the mouse is over the button (flat buttons show their frame then).
  bool MouseInControl() const { return FMouseInControl; }

  void Click() override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int32_t Part, int Index) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void UpdateExclusive();
  void GlyphChanged(TObject* Sender);

  TButtonState FState = bsUp;
  TButtonGlyph FGlyph;
  bool FAllowAllUp = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FDragging = false;
  bool FFlat = false;
  bool FMouseInControl = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FTransparent = true;
};

class TBitBtn : public TButton {
  VCL_DECLARE_CLASS(TBitBtn);

 public:
  using inherited = TButton;
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // A kind other than bkCustom brings its caption, picture, modal result and the default
  // (bkOK, bkYes) or cancel (bkCancel, bkNo) role. Giving the button a picture of its own
  // makes it bkCustom.
  TBitBtnKind Kind() const;
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value) { FStyle = Value; }
  // bkClose closes the form; the other kinds set the form's ModalResult as TButton does.
  void Click() override;

  // The caption and modal result a kind brings.
  static String KindCaption(TBitBtnKind Kind);
  static TModalResult KindModalResult(TBitBtnKind Kind);
  bool IsCustom() const { return Kind() == bkCustom; }
  bool IsCustomCaption() const;

 protected:
  void PaintContent(const TRect& Face) override;
  void GlyphChanged(TObject* Sender);

  TButtonGlyph FGlyph;
  TBitBtnKind FKind = bkCustom;
  bool FModifiedGlyph = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  TButtonStyle FStyle = bsAutoDetect;
};

// The built-in picture of a kind (empty for bkCustom).
void GetKindGlyph(TBitBtnKind Kind, TBitmap* Target);

void RegisterButtonsUnit();

}  // namespace vcl
