// Owned collections: a list of items of one class, owned by the collection, each a
// persistent object with published properties of its own (a status bar's panels), on the
// streaming interface of TCollection (vcl/core/Classes.h): form files write it as
// `Panels = < item ... end item ... end >`, each item's stored properties inside its `item`.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/core/Classes.h"

namespace vcl {

class TOwnedCollection;

class TCollectionItem : public TPersistent {
  VCL_DECLARE_CLASS(TCollectionItem);

 public:
  using inherited = TPersistent;
  // Joins Collection (at its end) when it is not null.
  explicit TCollectionItem(TOwnedCollection* Collection);
  ~TCollectionItem() override;

  TOwnedCollection* Collection() const { return FCollection; }
  // The item's place in its collection; setting it moves the item.
  int Index() const;
  void SetIndex(int Value);
  // "Panels[2]" style name: the collection's owner's name path, the property and the index.
  String GetNamePath() const override;
  TPersistent* GetOwner() const override;
  // Copies the published properties of an item of the same class.
  void Assign(TPersistent* Source) override;

 protected:
  // The item changed: the collection tells its owner (all items when AllItems).
  void Changed(bool AllItems);

 private:
  friend class TOwnedCollection;
  TOwnedCollection* FCollection = nullptr;
};

class TOwnedCollection : public TCollection {
  VCL_DECLARE_CLASS(TOwnedCollection);

 public:
  using inherited = TCollection;
  using TItemFactory = std::function<TCollectionItem*(TOwnedCollection*)>;
  // Factory makes one item of the collection's class, joined to the collection.
  TOwnedCollection(TPersistent* Owner, String PropName, TItemFactory Factory);
  ~TOwnedCollection() override;
  TOwnedCollection(const TOwnedCollection&) = delete;
  TOwnedCollection& operator=(const TOwnedCollection&) = delete;

  int Count() const override { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int Index) const override;
  TCollectionItem* Add();
  TPersistent* AddItem() override { return Add(); }
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear() override;
  void Move(TCollectionItem* Item, int NewIndex);
  int IndexOf(const TCollectionItem* Item) const;

  // Changes inside BeginUpdate/EndUpdate reach the owner once, at the end.
  void BeginUpdate();
  void EndUpdate();

  // Copies another collection item by item (its items' published properties).
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }
  String GetNamePath() const override;
  const String& PropName() const { return FPropName; }

  // Called after every change (null item: the items themselves changed).
  std::function<void(TCollectionItem* Item)> OnUpdate;

 protected:
  virtual void Update(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void Changed(TCollectionItem* Item);
  void Attach(TCollectionItem* Item, int Index);
  void Detach(TCollectionItem* Item);

  TPersistent* FOwner;
  String FPropName;
  TItemFactory FFactory;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
  bool FClearing = false;
};

void RegisterCollectionsUnit();

}  // namespace vcl
