// The tool bar: a row of tool buttons (images from the bar's image list, captions when
// asked), laid out left to right in their order, wrapping where the bar is too narrow.
// Separators and dividers keep their own width. A button runs its action or raises OnClick
// when clicked; a check button stays down until clicked again (or another of its group is).
#pragma once

#include "vcl/graphics/ImgList.h"
#include "vcl/window/ActnList.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Menus.h"

namespace vcl {

class TToolBar;

enum TToolButtonStyle : uint8_t { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
VCL_ENUM_INFO(TToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator",
              "tbsDivider");
enum TEdgeBorder : uint8_t { ebLeft, ebTop, ebRight, ebBottom };
VCL_ENUM_INFO(TEdgeBorder, "ebLeft", "ebTop", "ebRight", "ebBottom");
using TEdgeBorders = Set<TEdgeBorder, uint8_t>;
enum TEdgeStyle : uint8_t { esNone, esRaised, esLowered };
VCL_ENUM_INFO(TEdgeStyle, "esNone", "esRaised", "esLowered");

class TToolButton : public TGraphicControl {
  VCL_DECLARE_CLASS(TToolButton);

 public:
  using inherited = TGraphicControl;
  explicit TToolButton(TComponent* AOwner);

  TCustomAction* Action() const { return FActionLink.Action(); }
  void SetAction(TCustomAction* Value) { FActionLink.SetAction(Value); }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  // The bar the button sits on, or null.
  TToolBar* ToolBar() const;
  bool IsSeparator() const { return FStyle == tbsSeparator || FStyle == tbsDivider; }
  bool ActionLinked() const { return FActionLink.Linked(); }

  // A check button toggles Down; then the action runs or OnClick is raised.
  void Click() override;
  void SetParent(TWinControl* AParent) override;
  // A separator's new width moves the buttons after it.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ActionChanged(TCustomAction* Action);
  void Relayout();

  TActionLink FActionLink;
  bool FAllowAllUp = false;
  bool FDown = false;
  TPopupMenu* FDropdownMenu = nullptr;
  bool FGrouped = false;
  int32_t FImageIndex = -1;
  bool FIndeterminate = false;
  bool FMarked = false;
  TToolButtonStyle FStyle = tbsButton;
  bool FWrap = false;
  bool FPressed = false;  // the mouse holds it down over it
  bool FHot = false;      // the mouse is over it
};

class TToolBar : public TCustomControl {
  VCL_DECLARE_CLASS(TToolBar);

 public:
  using inherited = TCustomControl;
  explicit TToolBar(TComponent* AOwner);

  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;

  int32_t ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int32_t Value);
  int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t Value);
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  TEdgeStyle EdgeInner() const { return FEdgeInner; }
  void SetEdgeInner(TEdgeStyle Value);
  TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
  void SetEdgeOuter(TEdgeStyle Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int32_t Indent() const { return FIndent; }
  void SetIndent(int32_t Value);
  bool List() const { return FList; }
  void SetList(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // Places the buttons (after a change of a button, its order or the bar's size).
  void ArrangeButtons();
  void AdjustClientRect(TRect& Rect) const override;

 protected:
  void Paint() override;
  void Resize() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TToolButton;
  int32_t FButtonHeight = 22;
  int32_t FButtonWidth = 23;
  TEdgeBorders FEdgeBorders{ebTop};
  TEdgeStyle FEdgeInner = esRaised;
  TEdgeStyle FEdgeOuter = esLowered;
  bool FFlat = false;
  TCustomImageList* FImages = nullptr;
  int32_t FIndent = 0;
  bool FList = false;
  bool FShowCaptions = false;
  bool FTransparent = false;
  bool FWrapable = true;
  bool FAutoSize = false;
  bool FArranging = false;
};

void RegisterComCtrlsToolBar();

}  // namespace vcl
