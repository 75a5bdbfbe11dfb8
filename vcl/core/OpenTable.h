// Hash tables whose entries lie in one array (open addressing, linear probing): a lookup reads
// one or two neighbouring entries and no node of its own, and adding an entry allocates only
// when the array doubles. For the large indexes of a form (names, live controls, the
// components of a read): a table of nodes puts each node somewhere in the heap among the
// components, and once those no longer fit the processor's caches every lookup misses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vcl {

// Spreads the bits of a pointer or of a string hash over the whole word (neighbouring
// allocations differ only in a few low bits).
inline size_t MixHash(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<size_t>(x);
}

inline size_t HashPointer(const void* p) {
  return MixHash(reinterpret_cast<uintptr_t>(p));
}

// The table itself. E is the entry: default-constructed it is empty; it answers Used() and
// Hash() (the hash it was stored under, so that moving entries needs no key).
template <class E>
class TOpenTable {
 public:
  size_t Size() const { return FCount; }
  bool Empty() const { return FCount == 0; }

  // The entry of `hash` that `match` accepts, or null.
  template <class Match>
  E* Find(size_t hash, Match match) {
    if (FCount == 0) return nullptr;
    for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
      E& e = FEntries[i];
      if (!e.Used()) return nullptr;
      if (e.Hash() == hash && match(e)) return &e;
    }
  }
  template <class Match>
  const E* Find(size_t hash, Match match) const {
    return const_cast<TOpenTable*>(this)->Find(hash, match);
  }

  // The entry of `hash` that `match` accepts; else a new empty entry to fill (under `hash`),
  // with `added` set.
  template <class Match>
  E& FindOrAdd(size_t hash, Match match, bool& added) {
    if ((FCount + 1) * 2 > FEntries.size()) Grow();
    for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
      E& e = FEntries[i];
      if (!e.Used()) {
        ++FCount;
        added = true;
        return e;
      }
      if (e.Hash() == hash && match(e)) {
        added = false;
        return e;
      }
    }
  }

  // Removes an entry that Find or FindOrAdd answered. The entries after it move back into
  // the gap, so that no lookup has to step over removed entries.
  void Erase(E& entry) {
    size_t gap = static_cast<size_t>(&entry - FEntries.data());
    for (size_t j = (gap + 1) & FMask; FEntries[j].Used(); j = (j + 1) & FMask) {
      const size_t home = FEntries[j].Hash() & FMask;
      // Entry j may move to the gap when the gap lies between its home and j.
      if (((j - home) & FMask) >= ((j - gap) & FMask)) {
        FEntries[gap] = FEntries[j];
        gap = j;
      }
    }
    FEntries[gap] = E{};
    --FCount;
  }

  void Clear() {
    FEntries.clear();
    FEntries.shrink_to_fit();
    FMask = 0;
    FCount = 0;
  }

  void Reserve(size_t count) {
    while (count * 2 > FEntries.size()) Grow();
  }

 private:
  void Grow() {
    std::vector<E> old = std::move(FEntries);
    const size_t size = old.empty() ? 16 : old.size() * 2;
    FEntries.assign(size, E{});
    FMask = size - 1;
    for (const E& e : old) {
      if (!e.Used()) continue;
      size_t i = e.Hash() & FMask;
      while (FEntries[i].Used()) i = (i + 1) & FMask;
      FEntries[i] = e;
    }
  }

  std::vector<E> FEntries;
  size_t FMask = 0;
  size_t FCount = 0;
};

// A set of non-null pointers.
template <class T>
class TPointerSet {
 public:
  size_t Size() const { return FTable.Size(); }
  bool Empty() const { return FTable.Empty(); }
  bool Contains(const T* p) const {
    return FTable.Find(HashPointer(p), [p](const Entry& e) { return e.Key == p; }) != nullptr;
  }
  // True when p was not in the set.
  bool Insert(const T* p) {
    bool added = false;
    Entry& e = FTable.FindOrAdd(HashPointer(p), [p](const Entry& e) { return e.Key == p; }, added);
    e.Key = p;
    return added;
  }
  // True when p was in the set.
  bool Erase(const T* p) {
    Entry* e = FTable.Find(HashPointer(p), [p](const Entry& e) { return e.Key == p; });
    if (e == nullptr) return false;
    FTable.Erase(*e);
    return true;
  }
  void Clear() { FTable.Clear(); }

 private:
  struct Entry {
    const T* Key = nullptr;
    bool Used() const { return Key != nullptr; }
    size_t Hash() const { return HashPointer(Key); }
  };
  TOpenTable<Entry> FTable;
};

// A map from non-null pointers to small values.
template <class T, class V>
class TPointerMap {
 public:
  size_t Size() const { return FTable.Size(); }
  const V* Find(const T* p) const {
    const Entry* e = FTable.Find(HashPointer(p), [p](const Entry& e) { return e.Key == p; });
    return e ? &e->Value : nullptr;
  }
  void Set(const T* p, V value) {
    bool added = false;
    Entry& e = FTable.FindOrAdd(HashPointer(p), [p](const Entry& e) { return e.Key == p; }, added);
    e.Key = p;
    e.Value = value;
  }
  bool Erase(const T* p) {
    Entry* e = FTable.Find(HashPointer(p), [p](const Entry& e) { return e.Key == p; });
    if (e == nullptr) return false;
    FTable.Erase(*e);
    return true;
  }

 private:
  struct Entry {
    const T* Key = nullptr;
    V Value{};
    bool Used() const { return Key != nullptr; }
    size_t Hash() const { return HashPointer(Key); }
  };
  TOpenTable<Entry> FTable;
};

}  // namespace vcl
