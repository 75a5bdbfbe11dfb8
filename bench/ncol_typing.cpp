// One typed character in a multi-column combo box of 65,535 items of three columns with the
// reference column 1: the key's way through the application, the change with its completion,
// the nested change that the completion's text raises, and the repaint of the list's visible
// rows. Measured against a plain case-insensitive prefix scan of the same strings for the
// same text, in the same run. The character is the first letter of the last items in the
// list's (reference-column) order, so that both searches go almost to the end.
// Prints the time of one character (target < 1 ms) and the ratio (target <= 4).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "runtime/NQolCBox.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/testing/TestDriver.h"

namespace {

using ombrix::TNQolumnComboBox;
using vcl::String;

constexpr int kItems = 65535;

std::vector<String> MakeItems() {
  std::mt19937 random(7);
  std::vector<String> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    String name(1, static_cast<char>('A' + random() % 26));
    const int length = 4 + static_cast<int>(random() % 10);
    for (int j = 0; j < length; ++j) name += static_cast<char>('a' + random() % 26);
    items.push_back(std::to_string(100000 + i) + '\t' + name + '\t' +
                    static_cast<char>('A' + random() % 26) +
                    static_cast<char>('A' + random() % 26));
  }
  return items;
}

// What the completion has to do at least: find the first item whose column 1 begins with the
// text, ASCII letters without case.
int PrefixScan(const std::vector<String>& items, const String& typed) {
  const String upper = vcl::UpperCase(typed);
  for (size_t i = 0; i < items.size(); ++i) {
    const String& s = items[i];
    const size_t tab = s.find('\t');
    if (tab == String::npos) continue;
    size_t k = 0;
    while (k < upper.size() && tab + 1 + k < s.size() && vcl::UpCase(s[tab + 1 + k]) == upper[k])
      ++k;
    if (k == upper.size()) return static_cast<int>(i);
  }
  return -1;
}

struct TFixture {
  vcl::backend::TestDriver drv;
  vcl::TForm* form = nullptr;
  TNQolumnComboBox* combo = nullptr;
  std::vector<String> items;  // in the list's order after sorting

  TFixture() {
    form = new vcl::TForm(vcl::Application);
    form->SetBounds(0, 0, 500, 400);
    combo = new TNQolumnComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 200, 25);
    combo->Columns()->ColDefs()->Add("8 R 2");
    combo->Columns()->ColDefs()->Add("14 L 2");
    combo->Columns()->ColDefs()->Add("3 C 0");
    combo->SetReferenceCol(1);
    vcl::TStringList source;
    for (const String& s : MakeItems()) source.Add(s);
    combo->SetItems(&source);
    combo->SetSorted(false);  // sorts by the reference column once more on the way back
    combo->SetSorted(true);
    items = combo->GetItems()->ToVector();
    form->Show();
    drv.Process();
    combo->SetFocus();
    drv.Process();
  }
  ~TFixture() { delete form; }

  // The text empty and the list back at its first item, without a completion, so that the
  // measured character scrolls the list and repaints all its visible rows.
  void Reset() {
    combo->SetComplete(false);
    combo->SetText("");
    combo->SetItemIndex(0);
    combo->SetComplete(true);
    drv.Process();
  }
  String LastLetter() const {
    return String(1, vcl::UpCase(ombrix::GetColumnFromString(items.back(), 1)[0]));
  }
};

TFixture& Fixture() {
  static TFixture* fixture = new TFixture;
  return *fixture;
}

void BM_TypeOneCharacter(benchmark::State& state) {
  TFixture& f = Fixture();
  const String letter = vcl::LowerCase(f.LastLetter());
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    state.ResumeTiming();
    f.drv.TypeText(letter);
    f.drv.Process();  // paints the list's visible rows
  }
  const int expected = PrefixScan(f.items, letter);
  if (f.combo->GetItemIndex() != expected) state.SkipWithError("completion found another item");
}

void BM_PrefixScan(benchmark::State& state) {
  TFixture& f = Fixture();
  const String letter = vcl::LowerCase(f.LastLetter());
  for (auto _ : state) benchmark::DoNotOptimize(PrefixScan(f.items, letter));
}

BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PrefixScan)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double typed = reporter.times["BM_TypeOneCharacter"];
  const double scan = reporter.times["BM_PrefixScan"];
  const TFixture& f = Fixture();
  if (typed > 0 && scan > 0)
    std::printf(
        "%d items, reference column 1, first match at %d: one typed character %.1f us "
        "(target < 1000), plain prefix scan %.1f us, ratio=%.2f (target <= 4)\n",
        kItems, PrefixScan(f.items, vcl::LowerCase(f.LastLetter())), typed, scan, typed / scan);
  benchmark::Shutdown();
  return 0;
}
