// Sorting 65,535 items in TSortedListBox (assigning OnCompare) against std::stable_sort of
// the same strings with the same comparison, in the same run. Two comparisons: a handler
// that orders by bytes, called by both sorts (so that the sort's own cost shows), and no
// handler (the locale's collation, what a list without OnCompare uses). Each is run five times and
// the fastest run counts, so that load from other processes skews the ratio less. Prints each time
// ratio (target < 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "runtime/NQolCBox.h"
#include "vcl/core/Classes.h"
#include "vcl/core/SysUtils.h"

namespace {

using ombrix::TCompareEvent;
using ombrix::TSortedListBox;
using vcl::String;

constexpr int kItems = 65535;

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
      t += '\t' + std::to_string(i);  // a second column, as combo box items have
      s.push_back(std::move(t));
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

void SortListBox(benchmark::State& state, bool byBytes) {
  vcl::TStringList source;
  for (const String& s : Strings()) source.Add(s);
  TSortedListBox list(nullptr);
  ByBytes handler;
  const TCompareEvent compare =
      byBytes ? TCompareEvent(&handler, &ByBytes::Compare) : TCompareEvent();
  for (auto _ : state) {
    state.PauseTiming();
    list.Items()->Assign(&source);
    state.ResumeTiming();
    list.SetOnCompare(compare);
  }
  if (list.Items()->Count() != kItems) state.SkipWithError("items lost");
}

void StableSort(benchmark::State& state, bool byBytes) {
  std::vector<String> copy;
  ByBytes handler;
  const TCompareEvent compare(&handler, &ByBytes::Compare);
  for (auto _ : state) {
    state.PauseTiming();
    copy = Strings();
    state.ResumeTiming();
    if (byBytes)
      std::stable_sort(copy.begin(), copy.end(), [&compare](const String& a, const String& b) {
        vcl::Integer result = 0;
        compare(nullptr, a, b, result);  // the same handler the list box calls
        return result < 0;
      });
    else
      std::stable_sort(copy.begin(), copy.end(), [](const String& a, const String& b) {
        return vcl::AnsiCompareStr(a, b) < 0;
      });
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_SortedListBox_Bytes(benchmark::State& state) {
  SortListBox(state, true);
}
void BM_StableSort_Bytes(benchmark::State& state) {
  StableSort(state, true);
}
void BM_SortedListBox_Locale(benchmark::State& state) {
  SortListBox(state, false);
}
void BM_StableSort_Locale(benchmark::State& state) {
  StableSort(state, false);
}
BENCHMARK(BM_SortedListBox_Bytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StableSort_Bytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SortedListBox_Locale)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_StableSort_Locale)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"Bytes", "Locale"}) {
    const double list = reporter.times[std::string("BM_SortedListBox_") + kind];
    const double stable = reporter.times[std::string("BM_StableSort_") + kind];
    if (list > 0 && stable > 0)
      std::printf(
          "%d items, %s comparison: sorted list box %.1f ms, std::stable_sort %.1f ms, "
          "ratio=%.2f (target < 3)\n",
          kItems, kind, list, stable, list / stable);
  }
  benchmark::Shutdown();
  return 0;
}
