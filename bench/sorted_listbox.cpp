// Sorting 65,535 items, each case against std::stable_sort of the same strings with the same
// comparison in the same run:
//
// - the multi-column combo box sorting by its reference column (Sorted switched on), which
//   compares through its own CompareRefCol; the baselines call that same CompareRefCol, and
//   sort by the columns' collation keys made once per string (the plain fast way);
// - TSortedListBox with an OnCompare handler that orders by bytes (the sort's own cost);
// - TSortedListBox without a handler (the locale's collation, AnsiCompareStr).
//
// Usage: bench_sorted_listbox [repetitions]
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "runtime/NQolCBox.h"
#include "vcl/core/Classes.h"
#include "vcl/core/Collation.h"
#include "vcl/core/SysUtils.h"

namespace {

using ombrix::TCompareEvent;
using ombrix::TNQolumnComboBox;
using ombrix::TSortedListBox;
using vcl::String;

constexpr int kItems = 65535;

// Three columns: a number, a name of letters and blanks in both cases, a number.
const std::vector<String>& Strings() {
  static const std::vector<String> strings = [] {
    std::mt19937 random(2024);
    std::vector<String> s;
    s.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      String t;
      const int length = 4 + static_cast<int>(random() % 16);
      for (int j = 0; j < length; ++j) {
        const unsigned r = random() % 60;
        t += r < 26 ? static_cast<char>('a' + r) : r < 52 ? static_cast<char>('A' + r - 26) : ' ';
      }
      s.push_back(std::to_string(100000 + i) + '\t' + t + '\t' + std::to_string(i % 97));
    }
    return s;
  }();
  return strings;
}

struct ByBytes {
  void Compare(vcl::TWinControl*, const String& a, const String& b, vcl::Integer& result) {
    result = vcl::CompareStr(a, b);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int reps = bench::Repetitions(argc, argv, 9);
  std::printf("sorting %d items, %d repetitions each\n", kItems, reps);
  vcl::TStringList source;
  for (const String& s : Strings()) source.Add(s);
  std::vector<String> copy;

  // By the reference column, through CompareRefCol.
  TNQolumnComboBox combo(nullptr);
  combo.SetReferenceCol(1);
  const auto refCol = bench::MeasureAndPrint(
      {
          {"combo box, Sorted on: by reference column (CompareRefCol)",
           [&] {
             combo.SetSorted(false);
             combo.SetItems(&source);
           },
           [&] { combo.SetSorted(true); }},
          {"baseline: std::stable_sort calling the same CompareRefCol", [&] { copy = Strings(); },
           [&] {
             const vcl::TCollationScope scope;  // as the list's sort: one locale setting
             std::stable_sort(copy.begin(), copy.end(), [&](const String& a, const String& b) {
               vcl::Integer result = 0;
               combo.CompareRefCol(nullptr, a, b, result);
               return result < 0;
             });
           }},
          {"baseline: std::stable_sort by the columns' collation keys, made once each",
           [&] { copy = Strings(); },
           [&] {
             const vcl::TCollationScope scope;
             const vcl::TCollation& collation = vcl::TCollation::Current(true);
             std::vector<std::pair<std::string, size_t>> keys(copy.size());
             for (size_t i = 0; i < copy.size(); ++i)
               keys[i] = {collation.SortKey(ombrix::GetColumnFromString(copy[i], 1)), i};
             std::stable_sort(keys.begin(), keys.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
             std::vector<String> sorted(copy.size());
             for (size_t i = 0; i < keys.size(); ++i) sorted[i] = std::move(copy[keys[i].second]);
             copy.swap(sorted);
           }},
      },
      reps);
  bench::Check(combo.GetItems()->Count() == kItems, "items lost");
  bench::PrintRatio("sorting by the reference column / std::stable_sort", refCol[0], refCol[1],
                    "(goal < 3)");
  bench::PrintRatio("sorting by the reference column / std::stable_sort by keys", refCol[0],
                    refCol[2], "");
  bench::PrintFigure("sorting 65,535 items by the reference column", refCol[0], "(goal <= 80 ms)");

  // The sorted list box with and without a handler.
  TSortedListBox list(nullptr);
  ByBytes handler;
  const TCompareEvent bytes(&handler, &ByBytes::Compare);
  const auto box = bench::MeasureAndPrint(
      {
          {"sorted list box, OnCompare by bytes", [&] { list.Items()->Assign(&source); },
           [&] { list.SetOnCompare(bytes); }},
          {"baseline: std::stable_sort, the same handler", [&] { copy = Strings(); },
           [&] {
             std::stable_sort(copy.begin(), copy.end(), [&](const String& a, const String& b) {
               vcl::Integer result = 0;
               bytes(nullptr, a, b, result);
               return result < 0;
             });
           }},
          {"sorted list box, no handler (AnsiCompareStr)", [&] { list.Items()->Assign(&source); },
           [&] { list.SetOnCompare(TCompareEvent()); }},
          {"baseline: std::stable_sort by AnsiCompareStr", [&] { copy = Strings(); },
           [&] {
             const vcl::TCollationScope scope;
             std::stable_sort(copy.begin(), copy.end(), [](const String& a, const String& b) {
               return vcl::AnsiCompareStr(a, b) < 0;
             });
           }},
      },
      reps);
  bench::Check(list.Items()->Count() == kItems, "items lost");
  bench::PrintRatio("OnCompare by bytes / std::stable_sort", box[0], box[1], "(goal < 3)");
  bench::PrintRatio("no handler (locale) / std::stable_sort", box[2], box[3], "(goal < 3)");
  return 0;
}
