// Menu items, menus and the pop-up menu.
#include "vcl/window/Menus.h"

#include <algorithm>

namespace vcl {

// --- TMenuItem ----------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Sub-items are detached, not deleted, since their owners free them. Clearing their FParent keeps
// a sub-item destroyed later from calling Remove on this dead item.
TMenuItem::~TMenuItem() {
  for (TMenuItem* item : FItems) item->FParent = nullptr;
  FItems.clear();
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) {
  Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // An item sits in one list at a time, so moving it, even within the same parent, means calling
  // Remove first.
  if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
  // Climbs from this item to the root. Meeting Item on the way means it is this item or an
  // ancestor, and inserting it would close a loop that this same walk could never leave.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation("A menu item cannot contain itself");
  // Out-of-range positions are pulled in: with 3 items, -1 inserts at 0 and 10 appends at 3.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->FMenu = FMenu;
}

// Only unlinks a direct sub-item, without deleting it; anything else, null included, is ignored.
void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  Item->FMenu = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(this);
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

// --- TPopupMenu ---------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}
TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = {X, Y};
  ++FPopupCount;
  // Raised last, so the handler already sees the new point and count.
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The component is not owned, so the pointer is dropped before it can dangle.
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

VCL_PUBLISHED(TMenuItem, TComponent) {
  p.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  p.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  p.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  p.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  p.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
  p.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  p.Event("OnClick", &TMenuItem::OnClick);
}

VCL_PUBLISHED(TMenu, TComponent) {}

VCL_PUBLISHED(TPopupMenu, TMenu) {
  p.Property("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  p.Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  p.Event("OnPopup", &TPopupMenu::OnPopup);
}

void RegisterMenusUnit() {
  ClassInfoOf<TMenuItem>();
  ClassInfoOf<TMenu>();
  ClassInfoOf<TPopupMenu>();
}

}  // namespace vcl
