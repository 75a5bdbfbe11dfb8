// The insertion order of the sorted list box, without the quadratic cost of an array.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/NQolCBox.h"

namespace ombrix::detail {

namespace {

// A sequence of ints addressed by position (rank), kept as blocks of at most kBlock entries
// in one pool, with the rank of each block's first entry. Reading at a rank finds its block
// by a branch-free binary search over the start ranks (or takes the block found last, which
// the narrowing probes of a binary search hit most of the time); inserting moves at most
// one block's tail and adds 1 to the start ranks of the blocks behind it.
class TRankedSequence {
 public:
  explicit TRankedSequence(size_t expected) {
    // Blocks split in halves, so at most 2 * expected / kBlock + 1 of them ever exist.
    const size_t blocks = 2 * expected / kBlock + 2;
    FPool.resize(blocks * kBlock);
    FStarts.reserve(blocks);
    FSizes.reserve(blocks);
    FSlots.reserve(blocks);
    FStarts.push_back(0);
    FSizes.push_back(0);
    FSlots.push_back(FPool.data());
    FFreeSlot = 1;
  }

  size_t BlockCount() const { return FStarts.size(); }

  // The entry at rank, which lies in one of the blocks first .. last; block receives the
  // block it lies in.
  int At(size_t rank, size_t first, size_t last, size_t& block) const {
    block = BlockOf(rank, first, last);
    return FSlots[block][rank - FStarts[block]];
  }

  // Inserts before rank (at the end for the size), a place within or at the end of one of
  // the blocks first .. last.
  void Insert(size_t rank, int value, size_t first, size_t last) {
    size_t k = BlockOf(rank, first, last);
    if (FSizes[k] == kBlock) {
      Split(k);
      if (rank > FStarts[k] + FSizes[k]) ++k;  // the upper half holds the place now
    }
    int* data = FSlots[k];
    const size_t at = rank - FStarts[k];
    std::memmove(data + at + 1, data + at, (FSizes[k] - at) * sizeof(int));
    data[at] = value;
    ++FSizes[k];
    uint32_t* starts = FStarts.data();
    for (size_t j = k + 1, n = FStarts.size(); j < n; ++j) ++starts[j];
  }

  std::vector<int> ToVector() const {
    std::vector<int> result;
    for (size_t k = 0; k < FSlots.size(); ++k)
      result.insert(result.end(), FSlots[k], FSlots[k] + FSizes[k]);
    return result;
  }

 private:
  static constexpr uint32_t kBlock = 2048;

  // The last of the blocks first .. last whose first rank is at or below rank.
  size_t BlockOf(size_t rank, size_t first, size_t last) const {
    const uint32_t* base = FStarts.data() + first;
    size_t n = last - first + 1;
    while (n > 1) {
      const size_t half = n / 2;
      base = base[half] <= rank ? base + half : base;
      n -= half;
    }
    return static_cast<size_t>(base - FStarts.data());
  }

  void Split(size_t k) {
    const uint32_t half = FSizes[k] / 2;
    int* tail = FPool.data() + static_cast<size_t>(FFreeSlot++) * kBlock;
    std::memcpy(tail, FSlots[k] + half, (FSizes[k] - half) * sizeof(int));
    const auto at = static_cast<std::ptrdiff_t>(k + 1);
    FStarts.insert(FStarts.begin() + at, FStarts[k] + half);
    FSizes.insert(FSizes.begin() + at, FSizes[k] - half);
    FSlots.insert(FSlots.begin() + at, tail);
    FSizes[k] = half;
  }

  std::vector<int> FPool;
  std::vector<uint32_t> FStarts;
  std::vector<uint32_t> FSizes;
  std::vector<int*> FSlots;
  uint32_t FFreeSlot = 0;
};

}  // namespace

std::vector<int> BinaryInsertionOrder(int count, TPlacedBeforeFn placedBefore, void* context) {
  TRankedSequence placed(count > 0 ? static_cast<size_t>(count) : 0);
  for (int item = 0; item < count; ++item) {
    int lo = 0, hi = item - 1;  // `item` entries are placed so far
    // The blocks that hold lo .. hi: the bracket narrows with the search, so that finding
    // the block of each probe gets cheaper as the search goes on.
    size_t first = 0, last = placed.BlockCount() - 1;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      size_t block = 0;
      const int entry = placed.At(static_cast<size_t>(mid), first, last, block);
      if (placedBefore(context, entry, item)) {
        lo = mid + 1;
        first = block;
      } else {
        hi = mid - 1;
        last = block;
      }
    }
    placed.Insert(static_cast<size_t>(lo), item, first, last);
  }
  return placed.ToVector();
}

}  // namespace ombrix::detail
