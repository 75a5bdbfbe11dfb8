// The status bar: a row of panels at the bottom of a form, each with its text, width and
// bevel, or one simple panel with a single text; a size grip at the right.
#pragma once

#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Collections.h"
#include "vcl/window/Controls.h"

namespace vcl {

enum TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };
VCL_ENUM_INFO(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised");
enum TStatusPanelStyle : uint8_t { psText, psOwnerDraw };
VCL_ENUM_INFO(TStatusPanelStyle, "psText", "psOwnerDraw");

class TStatusPanel : public TCollectionItem {
  VCL_DECLARE_CLASS(TStatusPanel);

 public:
  using inherited = TCollectionItem;
  explicit TStatusPanel(TOwnedCollection* Collection) : TCollectionItem(Collection) {}

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  String Text() const { return FText; }
  void SetText(const String& Value);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);

 private:
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
  String FText;
  int32_t FWidth = 50;
};

class TStatusPanels : public TOwnedCollection {
  VCL_DECLARE_CLASS(TStatusPanels);

 public:
  using inherited = TOwnedCollection;
  explicit TStatusPanels(TPersistent* Owner);
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TOwnedCollection::Items(Index)); }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TOwnedCollection::Add()); }
};

class TStatusBar;
using TDrawPanelEvent =
    Closure<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  VCL_DECLARE_CLASS(TStatusBar);

 public:
  using inherited = TCustomControl;
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels; }
  void SetPanels(TStatusPanels* Value) { FPanels->Assign(Value); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  String SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);

  // The rectangle a panel takes (client coordinates); the last one reaches the right edge.
  TRect PanelRect(int Index) const;
  // The panel under a client point, -1 for none (or for the simple panel).
  int PanelAt(int X, int Y) const;

  TDrawPanelEvent OnDrawPanel;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  bool GripShown() const;
  void DrawPanelFrame(TCanvas* C, TRect R, TStatusPanelBevel Bevel, TAlignment Alignment,
                      const String& Text);

  TStatusPanels* FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};

void RegisterComCtrlsStatusBar();

}  // namespace vcl
