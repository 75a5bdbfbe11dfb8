// The insertion order of the sorted list box, without the quadratic cost of an array.
#include <algorithm>
#include <cstddef>

#include "runtime/NQolCBox.h"

namespace ombrix::detail {

namespace {

// A sequence of ints addressed by position (rank), kept as a list of blocks of at most
// kMaxBlock entries together with the rank of each block's first entry. Reading at a rank
// finds its block by binary search (or from the block found last, which the narrowing
// probes of a binary search hit most of the time); inserting moves at most one block's
// tail and updates the start ranks of the blocks behind it.
class TRankedSequence {
 public:
  explicit TRankedSequence(size_t expected) {
    FBlocks.reserve(expected / (kMaxBlock / 2) + 2);
    FStarts.reserve(expected / (kMaxBlock / 2) + 2);
    FBlocks.emplace_back();
    FBlocks.back().reserve(kMaxBlock + 1);
    FStarts.push_back(0);
  }

  int At(size_t rank) {
    const size_t k = BlockOf(rank);
    return FBlocks[k][rank - FStarts[k]];
  }

  void Insert(size_t rank, int value) {
    const size_t k = BlockOf(rank);
    std::vector<int>& block = FBlocks[k];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(rank - FStarts[k]), value);
    for (size_t j = k + 1; j < FStarts.size(); ++j) ++FStarts[j];
    ++FSize;
    if (block.size() > kMaxBlock) Split(k);
  }

  std::vector<int> ToVector() const {
    std::vector<int> result;
    result.reserve(FSize);
    for (const std::vector<int>& block : FBlocks)
      result.insert(result.end(), block.begin(), block.end());
    return result;
  }

 private:
  static constexpr size_t kMaxBlock = 512;

  // The last block whose first rank is at or below rank.
  size_t BlockOf(size_t rank) {
    const size_t h = FHint;
    if (FStarts[h] <= rank && (h + 1 == FStarts.size() || rank < FStarts[h + 1])) return h;
    const auto it = std::upper_bound(FStarts.begin(), FStarts.end(), rank);
    FHint = static_cast<size_t>(it - FStarts.begin()) - 1;
    return FHint;
  }

  void Split(size_t k) {
    std::vector<int> tail;
    tail.reserve(kMaxBlock + 1);
    const size_t half = FBlocks[k].size() / 2;
    tail.assign(FBlocks[k].begin() + static_cast<std::ptrdiff_t>(half), FBlocks[k].end());
    FBlocks[k].resize(half);
    const size_t tailStart = FStarts[k] + half;
    FBlocks.insert(FBlocks.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(tail));
    FStarts.insert(FStarts.begin() + static_cast<std::ptrdiff_t>(k + 1), tailStart);
    FHint = k;
  }

  std::vector<std::vector<int>> FBlocks;
  std::vector<size_t> FStarts;
  size_t FSize = 0;
  size_t FHint = 0;
};

}  // namespace

std::vector<int> BinaryInsertionOrder(int count, TPlacedBeforeFn placedBefore, void* context) {
  TRankedSequence placed(count > 0 ? static_cast<size_t>(count) : 0);
  for (int item = 0; item < count; ++item) {
    int lo = 0, hi = item - 1;  // `item` entries are placed so far
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (placedBefore(context, placed.At(static_cast<size_t>(mid)), item))
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    placed.Insert(static_cast<size_t>(lo), item);
  }
  return placed.ToVector();
}

}  // namespace ombrix::detail
