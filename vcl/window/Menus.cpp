// Menu items, menus and the pop-up menu.
#include "vcl/window/Menus.h"

#include <algorithm>

#include "vcl/graphics/AccelText.h"
#include "vcl/window/Forms.h"
#include "vcl/window/MenuLoop.h"

namespace vcl {

// --- TMenuItem ----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  // The items stay (their owner has them) but belong to no menu any more.
  for (TMenuItem* item : FItems) {
    item->FParent = nullptr;
    item->FMenu = nullptr;
  }
  FItems.clear();
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) {
  Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation("A menu item cannot contain itself");
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->FMenu = FMenu;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  Item->FMenu = nullptr;
  Changed();
}

void TMenuItem::Changed() {
  if (auto* main = DownCast<TMainMenu>(GetParentMenu())) main->MenuChanged();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FActionLink.Click(OnClick.Assigned())) return;
  if (OnClick) OnClick(this);
}

void TMenuItem::ActionChanged(TCustomAction* Action) {
  FCaption = Action->Caption();
  FChecked = Action->Checked();
  FEnabled = Action->Enabled();
  FHint = Action->Hint();
  FImageIndex = Action->ImageIndex();
  FShortCut = Action->ShortCut();
  FVisible = Action->Visible();
  Changed();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

TComponent* TMenuItem::GetParentComponent() const {
  // A menu's root item stays hidden: its direct sub-items report the menu itself as parent,
  // matching SetParentComponent, which accepts a menu and adds to its root.
  if (FParent && FParent->FMenu && FParent->FMenu->Items() == FParent) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // Must come first, as Insert throws for an item that still has a parent. A Value that is neither
  // menu nor item leaves this one unparented.
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
}

void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Loops over a copy, so Proc can reorder or reparent items without invalidating the iteration.
  for (TMenuItem* item : std::vector<TMenuItem*>(FItems))
    if (item->Owner() == Root) Proc(item);
}

// --- TMenu --------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  FItems = new TMenuItem(this);
  FItems->FMenu = this;
}

TMenu::~TMenu() = default;  // the root item is owned, and goes with the menu

void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
  FItems->GetChildren(Proc, Root);
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TMenu::IsShortCut(int32_t ShortCut) {
  if (ShortCut == 0) return false;
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* item) -> TMenuItem* {
    for (TMenuItem* child : item->FItems) {
      if (!child->Visible() || !child->Enabled()) continue;
      if (child->ShortCut() == ShortCut) return child;
      if (TMenuItem* deeper = find(child)) return deeper;
    }
    return nullptr;
  };
  if (TMenuItem* item = find(FItems)) {
    item->Click();
    return true;
  }
  return false;
}

// --- TMainMenu ----------------------------------------------------------------------------------

void TMainMenu::MenuChanged() {
  if (ComponentState().Contains(csDestroying) || !Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Menu() == this) Screen->Forms(i)->MenuChanged();
}

bool TMainMenu::IsAccelerator(char Key) {
  for (int i = 0; i < Items()->Count(); ++i) {
    TMenuItem* item = Items()->Items(i);
    if (!item->Visible() || !item->Enabled()) continue;
    if (IsAccel(Key, item->Caption())) {
      item->Click();
      return true;
    }
  }
  return false;
}

// --- TPopupMenu ---------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = {X, Y};
  ++FPopupCount;
  if (OnPopup) OnPopup(this);
  MenuTracker::Get().Popup(this, Point(X, Y));
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The component is not owned, so the pointer is dropped before it can dangle.
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

VCL_PUBLISHED(TMenuItem, TComponent) {
  // What the action gives is not stored: the action gives it again when the file is read.
  auto unlinked = [](TMenuItem& item) { return !item.ActionLinked(); };
  p.Property("Action", &TMenuItem::Action, &TMenuItem::SetAction);
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(unlinked);
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
      .Default(false)
      .Stored(unlinked);
  p.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
      .Default(true)
      .Stored(unlinked);
  p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(unlinked);
  p.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .Default(-1)
      .Stored(unlinked);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
      .Default(0)
      .Stored(unlinked);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
      .Default(true)
      .Stored(unlinked);
  p.Event("OnClick", &TMenuItem::OnClick);
}

VCL_PUBLISHED(TMenu, TComponent) {}

VCL_PUBLISHED(TPopupMenu, TMenu) {
  p.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  p.Property("Images", &TMenu::Images, &TMenu::SetImages);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
}

void RegisterMenusUnit() {
  ClassInfoOf<TMenuItem>();
  ClassInfoOf<TMenu>();
  ClassInfoOf<TPopupMenu>();
  ClassInfoOf<TMainMenu>();
  RegisterActnListUnit();
}

VCL_PUBLISHED(TMainMenu, TMenu) {
  p.Property("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge).Default(false);
  p.Property("Images", &TMenu::Images, &TMenu::SetImages);
}

}  // namespace vcl
