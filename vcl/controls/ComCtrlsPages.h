// The page control: a row of tabs across the top, one tab sheet shown below them. A click
// on a tab, Ctrl+Tab and Ctrl+Shift+Tab anywhere inside it, or the arrow keys while the
// control has the focus, change the page; OnChanging may refuse, OnChange follows.
#pragma once

#include "vcl/graphics/ImgList.h"
#include "vcl/window/Controls.h"

namespace vcl {

class TPageControl;

class TTabSheet : public TCustomControl {
  VCL_DECLARE_CLASS(TTabSheet);

 public:
  using inherited = TCustomControl;
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // The sheet's place among the control's pages.
  int PageIndex() const;
  void SetPageIndex(int Value);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);

  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() const override { return true; }

 protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  int32_t FImageIndex = 0;
  bool FTabVisible = true;
  bool FHighlighted = false;
};

enum TTabPosition : uint8_t { tpTop, tpBottom, tpLeft, tpRight };
VCL_ENUM_INFO(TTabPosition, "tpTop", "tpBottom", "tpLeft", "tpRight");
enum TTabStyle : uint8_t { tsTabs, tsButtons, tsFlatButtons };
VCL_ENUM_INFO(TTabStyle, "tsTabs", "tsButtons", "tsFlatButtons");

using TTabChangingEvent = Closure<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
  VCL_DECLARE_CLASS(TPageControl);

 public:
  using inherited = TCustomControl;
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows that page (null shows none); raises no events.
  void SetActivePage(TTabSheet* Value);
  // The active page's index among the visible tabs, -1 for none.
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // The next (or previous) page with a visible tab after CurPage, wrapping; null for none.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Goes to the next page as the keys do: OnChanging, then the page, then OnChange.
  void SelectNextPage(bool GoForward);
  // Changes to Page as a click on its tab does; false when OnChanging refused.
  bool ChangePage(TTabSheet* Page);

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { FMultiLine = Value; }
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  int32_t TabHeight() const { return FTabHeight; }
  void SetTabHeight(int32_t Value);
  int32_t TabWidth() const { return FTabWidth; }
  void SetTabWidth(int32_t Value);

  // The rectangle of a page's tab (client coordinates), empty when its tab is hidden.
  TRect TabRect(int PageIndex) const;
  // The page whose tab is at a client point, or null.
  TTabSheet* PageAt(int X, int Y) const;
  void AdjustClientRect(TRect& Rect) const override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void CMDialogKey(TCMDialogKey& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void DoEnter() override;
  void DoExit() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  int TabsHeight() const;
  void PlacePages();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FMultiLine = false;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  bool FHotTrack = false;
  int32_t FTabHeight = 0;
  int32_t FTabWidth = 0;
};

void RegisterComCtrlsPages();

}  // namespace vcl
