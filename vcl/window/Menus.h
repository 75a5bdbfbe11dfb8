// Menus: menu items, the pop-up menu that controls name in PopupMenu and the main menu a
// form names in Menu. A menu is a component with its items; Popup raises OnPopup and drops
// the menu down where it was asked to appear (drawn by MenuDraw.h, used through the tracker
// of MenuLoop.h, as the form's menu bar is). An item with an Action shows the action's
// caption, state and shortcut and runs it when clicked.
#pragma once

#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Types.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/window/ActnList.h"

namespace vcl {

class TMenu;

class TMenuItem : public TComponent {
  VCL_DECLARE_CLASS(TMenuItem);

 public:
  using inherited = TComponent;
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value) { Change(FCaption, Value); }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { Change(FChecked, Value); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { Change(FEnabled, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Change(FVisible, Value); }
  String Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int32_t ShortCut() const { return FShortCut; }
  void SetShortCut(int32_t Value) { Change(FShortCut, Value); }
  // The item Return or a double click would choose (drawn bold).
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { Change(FDefault, Value); }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  TCustomAction* Action() const { return FActionLink.Action(); }
  void SetAction(TCustomAction* Value) { FActionLink.SetAction(Value); }
  bool ActionLinked() const { return FActionLink.Linked(); }
  // The menu the item belongs to (through its parents), or null.
  TMenu* GetParentMenu() const;

  // Sub-items (the item owns none of them; they belong to the form like any component).
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }

  // When enabled: runs the action (unless OnClick is assigned), else raises OnClick.
  virtual void Click();
  TNotifyEvent OnClick;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  friend class TMenu;
  // A change the menu shows: the form whose bar it is draws it again.
  template <class T>
  void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void Changed();
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  String FHint;
  int32_t FShortCut = 0;
  bool FDefault = false;
  int32_t FImageIndex = -1;
  void ActionChanged(TCustomAction* Action);
  TActionLink FActionLink{[this](TCustomAction* a) { ActionChanged(a); }};
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;
};

class TMenu : public TComponent {
  VCL_DECLARE_CLASS(TMenu);

 public:
  using inherited = TComponent;
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The root item whose sub-items are the menu's items.
  TMenuItem* Items() const { return FItems; }
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // The images the items draw their ImageIndex from.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The enabled item (at any depth) of that shortcut, clicked; true when one was.
  bool IsShortCut(int32_t ShortCut);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
};

// The menu bar of a form (TCustomForm::Menu): Alt and the accelerator of a top-level item's
// caption clicks that item; the items' shortcuts work wherever the form has the focus.
class TMainMenu : public TMenu {
  VCL_DECLARE_CLASS(TMainMenu);

 public:
  using inherited = TMenu;
  explicit TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }
  // The visible, enabled top-level item whose caption has Key as its accelerator, clicked;
  // true when there was one.
  bool IsAccelerator(char Key);
  // An item changed, was added or went: the forms whose menu this is show it.
  void MenuChanged();

 private:
  bool FAutoMerge = false;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
VCL_ENUM_INFO(TPopupAlignment, "paLeft", "paRight", "paCenter");

class TPopupMenu : public TMenu {
  VCL_DECLARE_CLASS(TPopupMenu);

 public:
  using inherited = TMenu;
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The component whose context menu request showed the menu last.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
  TPoint PopupPoint() const { return FPopupPoint; }
  int PopupCount() const { return FPopupCount; }

  // Shows the menu at a screen point: raises OnPopup, then drops the items down there.
  virtual void Popup(int X, int Y);
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  int FPopupCount = 0;
};

void RegisterMenusUnit();

}  // namespace vcl
