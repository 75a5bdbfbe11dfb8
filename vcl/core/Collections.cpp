#include "vcl/core/Collections.h"

#include <algorithm>

#include "vcl/core/TypInfo.h"

namespace vcl {

// --- TCollectionItem ----------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TOwnedCollection* Collection) {
  if (Collection) Collection->Attach(this, Collection->Count());
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->Detach(this);
}

int TCollectionItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

void TCollectionItem::SetIndex(int Value) {
  if (FCollection) FCollection->Move(this, Value);
}

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Assign(TPersistent* Source) {
  if (Source == nullptr || Source->ClassType() != ClassType()) {
    inherited::Assign(Source);
    return;
  }
  for (const TPropInfo* p : GetPropList(this)) {
    if (!p->IsWritable()) continue;
    switch (p->PropType->Kind) {
      case tkInteger:
      case tkChar:
      case tkEnumeration:
      case tkSet:
      case tkInt64:
        p->SetOrd(this, p->GetOrd(Source));
        break;
      case tkString:
        p->SetStr(this, p->GetStr(Source));
        break;
      case tkFloat:
        p->SetFloat(this, p->GetFloat(Source));
        break;
      default:
        break;
    }
  }
  Changed(false);
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection) FCollection->Changed(AllItems ? nullptr : this);
}

// --- TOwnedCollection ---------------------------------------------------------------------------

TOwnedCollection::TOwnedCollection(TPersistent* Owner, String PropName, TItemFactory Factory)
    : FOwner(Owner), FPropName(std::move(PropName)), FFactory(std::move(Factory)) {}

TOwnedCollection::~TOwnedCollection() {
  OnUpdate = nullptr;
  FClearing = true;
  for (TCollectionItem* item : FItems) {
    item->FCollection = nullptr;
    delete item;
  }
  FItems.clear();
}

TCollectionItem* TOwnedCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

TCollectionItem* TOwnedCollection::Add() {
  return Insert(Count());
}

TCollectionItem* TOwnedCollection::Insert(int Index) {
  if (Index < 0 || Index > Count())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  TCollectionItem* item = FFactory(nullptr);
  Attach(item, Index);
  return item;
}

void TOwnedCollection::Attach(TCollectionItem* Item, int Index) {
  Item->FCollection = this;
  FItems.insert(FItems.begin() + Index, Item);
  Changed(nullptr);
}

void TOwnedCollection::Detach(TCollectionItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FCollection = nullptr;
  if (!FClearing) Changed(nullptr);
}

void TOwnedCollection::Delete(int Index) {
  delete Items(Index);
}

void TOwnedCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

void TOwnedCollection::Move(TCollectionItem* Item, int NewIndex) {
  const int old = IndexOf(Item);
  if (old < 0 || NewIndex < 0 || NewIndex >= Count() || old == NewIndex) return;
  FItems.erase(FItems.begin() + old);
  FItems.insert(FItems.begin() + NewIndex, Item);
  Changed(nullptr);
}

int TOwnedCollection::IndexOf(const TCollectionItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TOwnedCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TOwnedCollection::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    Update(nullptr);
  }
}

void TOwnedCollection::Changed(TCollectionItem* Item) {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  Update(Item);
}

void TOwnedCollection::Update(TCollectionItem* Item) {
  if (OnUpdate) OnUpdate(Item);
}

void TOwnedCollection::Assign(TPersistent* Source) {
  auto* other = DownCast<TOwnedCollection>(Source);
  if (other == nullptr) {
    inherited::Assign(Source);
    return;
  }
  if (other == this) return;
  BeginUpdate();
  Clear();
  for (TCollectionItem* item : other->FItems) Add()->Assign(item);
  EndUpdate();
}

String TOwnedCollection::GetNamePath() const {
  String owner = FOwner ? FOwner->GetNamePath() : String();
  return owner.empty() ? FPropName : owner + "." + FPropName;
}

VCL_PUBLISHED(TCollectionItem, TPersistent) {}
VCL_PUBLISHED(TOwnedCollection, TCollection) {}

void RegisterCollectionsUnit() {
  ClassInfoOf<TCollectionItem>();
  ClassInfoOf<TOwnedCollection>();
}

}  // namespace vcl
