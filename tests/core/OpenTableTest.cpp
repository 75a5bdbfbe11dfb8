// The open-addressing tables behind the name index and the registries, checked against
// std::map under long runs of additions and removals, with hashes that crowd the entries
// together (removal moves entries back into the gap, across the end of the array too).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

#include "vcl/core/OpenTable.h"

namespace {

using namespace vcl;

// Carries its own hash, so the table can ask an entry where it belongs without being given a hash
// function. Key 0 marks a free slot, which is why the keys drawn below start at 1.
struct Entry {
  int Key = 0;  // 0: empty
  size_t Stored = 0;
  bool Used() const { return Key != 0; }
  size_t Hash() const { return Stored; }
};

struct HashCase {
  const char* Name;
  std::function<size_t(int)> Hash;
};

TEST(OpenTable, AgreesWithAMapUnderAdditionsAndRemovals) {
  // With k / 4 the keys 4 to 7 share hash 1 and 8 to 11 share hash 2, so groups spill into their
  // neighbours. k % 5 crowds 300 keys onto five hashes. The last case uses the three highest
  // values, so probing has to wrap round the end.
  const HashCase cases[] = {
      {"spread", [](int k) { return MixHash(static_cast<uint64_t>(k)); }},
      {"runs of neighbours", [](int k) { return static_cast<size_t>(k / 4); }},
      {"few hashes", [](int k) { return static_cast<size_t>(k % 5); }},
      {"near the end", [](int k) { return static_cast<size_t>(~0ull - static_cast<unsigned>(k % 3)); }},
  };
  for (const HashCase& hc : cases) {
    SCOPED_TRACE(hc.Name);
    TOpenTable<Entry> table;
    std::map<int, bool> model;
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(7);
    for (int op = 0; op < 6000; ++op) {
      const int key = 1 + static_cast<int>(random() % 300);
      const size_t h = hc.Hash(key);
      auto same = [key](const Entry& e) { return e.Key == key; };
      if (random() % 3 != 0) {
        bool added = false;
        Entry& e = table.FindOrAdd(h, same, added);
        ASSERT_EQ(added, model.count(key) == 0) << key;
        // FindOrAdd hands out the slot and the caller fills it; Stored must be the hash that was
        // searched with.
        e = Entry{key, h};
        model[key] = true;
      } else if (Entry* e = table.Find(h, same)) {
        ASSERT_EQ(model.count(key), 1u) << key;
        table.Erase(*e);
        model.erase(key);
      } else {
        ASSERT_EQ(model.count(key), 0u) << key;
      }
      // A removal could lose some other key, so the whole range is looked up from time to time,
      // absent keys included.
      if (op % 97 == 0) {
        ASSERT_EQ(table.Size(), model.size());
        for (int k = 1; k <= 300; ++k) {
          const Entry* e = table.Find(hc.Hash(k), [k](const Entry& e) { return e.Key == k; });
          ASSERT_EQ(e != nullptr, model.count(k) == 1) << k;
        }
      }
    }
  }
}

TEST(OpenTable, PointerSetAndMap) {
  std::vector<int> objects(1000);
  TPointerSet<int> set;
  TPointerMap<int, int> map;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(set.Insert(&objects[i]));
    map.Set(&objects[i], i);
  }
  EXPECT_FALSE(set.Insert(&objects[3]));
  // Replaces the value. Index 3 is odd, so it outlives the removal of the even ones and must read
  // -3 at the end.
  map.Set(&objects[3], -3);
  for (int i = 0; i < 1000; i += 2) {
    EXPECT_TRUE(set.Erase(&objects[i]));
    EXPECT_TRUE(map.Erase(&objects[i]));
  }
  EXPECT_FALSE(set.Erase(&objects[0]));
  EXPECT_EQ(set.Size(), 500u);
  EXPECT_EQ(map.Size(), 500u);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(set.Contains(&objects[i]), i % 2 == 1) << i;
    const int* v = map.Find(&objects[i]);
    ASSERT_EQ(v != nullptr, i % 2 == 1) << i;
    if (v) {
      EXPECT_EQ(*v, i == 3 ? -3 : i);
    }
  }
  set.Clear();
  EXPECT_TRUE(set.Empty());
  EXPECT_FALSE(set.Contains(&objects[1]));
}

}  // namespace
