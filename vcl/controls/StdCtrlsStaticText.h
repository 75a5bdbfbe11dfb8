// The static text: a label with a window of its own (so it sits above other windows and
// can have a border). Its accelerator focuses FocusControl.
#pragma once

#include "vcl/controls/StdCtrls.h"

namespace vcl {

enum TStaticBorderStyle : uint8_t { sbsNone, sbsSingle, sbsSunken };
VCL_ENUM_INFO(TStaticBorderStyle, "sbsNone", "sbsSingle", "sbsSunken");

class TStaticText : public TCustomControl {
  VCL_DECLARE_CLASS(TStaticText);

 public:
  using inherited = TCustomControl;
  explicit TStaticText(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);

 protected:
  void Paint() override;
  void CMDialogChar(TCMDialogChar& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  void AdjustBounds();

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TStaticBorderStyle FBorderStyle = sbsNone;
  TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
};

void RegisterStdCtrlsStaticText();

}  // namespace vcl
