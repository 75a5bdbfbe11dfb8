// The insertion order behind the sorted list box, against a plain array insertion.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "runtime/NQolCBox.h"

namespace ombrix {
namespace {

using Call = std::pair<int, int>;  // (placed item, new item)

// Answers that depend only on the pair asked about, through a hash: inconsistent (not
// transitive, not antisymmetric) but repeatable.
struct HashAnswers {
  // Two instances with the same seed give the same answer to the same pair, so their logs can
  // differ only if the questions differ.
  uint32_t seed;
  std::vector<Call> log;
  bool Ask(int placed, int item) {
    log.emplace_back(placed, item);
    uint32_t h = seed ^ (static_cast<uint32_t>(placed) * 2654435761u) ^
                 (static_cast<uint32_t>(item) * 40503u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 1) != 0;
  }
};

// Binary insertion into an array, as written in the simplest way.
std::vector<int> ReferenceOrder(int count, HashAnswers& answers) {
  std::vector<int> placed;
  for (int item = 0; item < count; ++item) {
    // With nothing placed yet hi is -1, so the first item goes in without a question.
    int lo = 0, hi = static_cast<int>(placed.size()) - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (answers.Ask(placed[static_cast<size_t>(mid)], item))
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    // The search ends with lo one past hi. With [0] placed and item 1, a yes to (0, 1) gives lo 1
    // and appends, while a no leaves lo 0 and puts 1 in front.
    placed.insert(placed.begin() + lo, item);
  }
  return placed;
}

// Adapts the member function to the plain function pointer with a context that
// BinaryInsertionOrder takes.
bool AskHash(void* context, int placed, int item) {
  return static_cast<HashAnswers*>(context)->Ask(placed, item);
}

TEST(BinaryInsertionOrderTest, AsksTheSameQuestionsAsAnArrayForAnyAnswers) {
  for (int count : {0, 1, 2, 3, 7, 100, 513, 1025, 2049, 12000}) {
    for (uint32_t seed : {1u, 77u, 4242u}) {
      HashAnswers reference{seed, {}}, blocked{seed, {}};
      const std::vector<int> expected = ReferenceOrder(count, reference);
      const std::vector<int> actual = detail::BinaryInsertionOrder(count, &AskHash, &blocked);
      ASSERT_EQ(actual, expected) << "count " << count << " seed " << seed;
      // Stricter than comparing the orders, because different questions could still lead to the
      // same result.
      ASSERT_EQ(blocked.log, reference.log) << "count " << count << " seed " << seed;
    }
  }
}

struct Keys {
  std::vector<int> key;
  // Strictly less, so an equal placed key answers no and the new item goes in front of it.
  static bool Less(void* context, int placed, int item) {
    const auto* k = static_cast<Keys*>(context);
    return k->key[static_cast<size_t>(placed)] < k->key[static_cast<size_t>(item)];
  }
};

TEST(BinaryInsertionOrderTest, SortsAscendingAndPutsEqualKeysInReverse) {
  Keys keys{{5, 1, 3, 1, 5, 0, 3}};
  const std::vector<int> order = detail::BinaryInsertionOrder(7, &Keys::Less, &keys);
  // These are indices, not keys: they read as keys 0, 1, 1, 3, 3, 5, 5, with index 3 before 1, 6
  // before 2 and 4 before 0.
  EXPECT_EQ(order, (std::vector<int>{5, 3, 1, 6, 2, 4, 0}));
}

TEST(BinaryInsertionOrderTest, LargeRandomInputSortsLikeAReversedStableSort) {
  std::mt19937 random(99);
  Keys keys;
  // 20000 items share 500 possible keys, so equal keys are certain and the tie check below has
  // work to do.
  for (int i = 0; i < 20000; ++i) keys.key.push_back(static_cast<int>(random() % 500));
  const std::vector<int> order =
      detail::BinaryInsertionOrder(static_cast<int>(keys.key.size()), &Keys::Less, &keys);
  ASSERT_EQ(order.size(), keys.key.size());
  for (size_t i = 1; i < order.size(); ++i) {
    const int a = keys.key[static_cast<size_t>(order[i - 1])];
    const int b = keys.key[static_cast<size_t>(order[i])];
    ASSERT_LE(a, b);
    if (a == b) {
      // Equal keys are adjacent once the keys ascend, so strictly falling indices also prove that
      // no index occurs twice.
      ASSERT_GT(order[i - 1], order[i]) << "equal keys come latest first";
    }
  }
}

}  // namespace
}  // namespace ombrix
