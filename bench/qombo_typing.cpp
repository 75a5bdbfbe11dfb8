// One typed character in an auto-completing combo box of 65,535 items, the match being the
// last item so that the whole list is searched, typed through the headless backend's key
// path (key down, character, key up, with painting). Against it, in the same run, a plain
// case-insensitive prefix scan of the same strings. Prints the time per character (target
// < 1 ms) and the ratio to the scan (target <= 4), and the same for the control's own part
// alone: its Change, which searches the items and completes, without the key path.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "runtime/QomboBox.h"
#include "vcl/window/Forms.h"
#include "vcl/core/SysUtils.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;

constexpr int kItems = 65535;

std::vector<String> MakeItems() {
  std::vector<String> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) items.push_back(Format("Item %.5d", i));
  return items;
}

const std::vector<String>& Items() {
  static const std::vector<String> items = MakeItems();
  return items;
}

// The prefix typed before the measured character, and that character: together they match
// only the last item.
const String kTyped = "item 6553";
constexpr char kLast = '4';

int PlainScan(const std::vector<String>& items, const String& prefix) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].size() >= prefix.size() &&
        strncasecmp(items[i].c_str(), prefix.c_str(), prefix.size()) == 0)
      return static_cast<int>(i);
  return -1;
}

void BM_PlainPrefixScan(benchmark::State& state) {
  const String prefix = kTyped + kLast;
  for (auto _ : state) benchmark::DoNotOptimize(PlainScan(Items(), prefix));
}
BENCHMARK(BM_PlainPrefixScan)->Unit(benchmark::kMicrosecond);

// A combo box of all the items on a shown form, with the focus.
template <class TCombo>
TCombo* FocusedCombo() {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 320, 240);
  auto* combo = new TCombo(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 200, 21);
  combo->Items()->BeginUpdate();
  for (const String& s : Items()) combo->Items()->Add(s);
  combo->Items()->EndUpdate();
  form->Show();
  combo->SetFocus();
  return combo;
}

void BM_TypedCharacter(benchmark::State& state) {
  backend::TestDriver drv;
  auto* combo = FocusedCombo<ombrix::TQomboBox>();
  drv.Process();
  for (auto _ : state) {
    state.PauseTiming();
    combo->SetText(kTyped);
    combo->SetSelStart(static_cast<int32_t>(kTyped.size()));
    drv.Process();
    state.ResumeTiming();
    drv.TypeText(String(1, kLast));
    drv.Process();
  }
  if (combo->ItemIndex() != kItems - 1) state.SkipWithError("the last item was not completed");
}
BENCHMARK(BM_TypedCharacter)->Unit(benchmark::kMicrosecond);

// Exposes the change notification, so that the completion can be run without the key path.
class TBenchQomboBox : public ombrix::TQomboBox {
 public:
  using ombrix::TQomboBox::TQomboBox;
  void RunChange() { Change(); }
};

void BM_CompletionAlone(benchmark::State& state) {
  backend::TestDriver drv;
  auto* combo = FocusedCombo<TBenchQomboBox>();
  drv.TypeText("x");  // a letter as the last key, so that the change is completed
  const String text = kTyped + kLast;
  for (auto _ : state) {
    state.PauseTiming();
    combo->SetText(text);
    state.ResumeTiming();
    combo->RunChange();
  }
  if (combo->ItemIndex() != kItems - 1) state.SkipWithError("the last item was not completed");
}
BENCHMARK(BM_CompletionAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double scan = reporter.times["BM_PlainPrefixScan"];
  const double typed = reporter.times["BM_TypedCharacter"];
  const double alone = reporter.times["BM_CompletionAlone"];
  if (scan > 0 && typed > 0) {
    std::printf("one typed character, %d items: %.1f us (target < 1000 us)\n", kItems, typed);
    std::printf("plain case-insensitive prefix scan: %.1f us, ratio=%.2f (target <= 4)\n", scan,
                typed / scan);
  }
  if (scan > 0 && alone > 0)
    std::printf("the control's completion alone: %.1f us, ratio=%.2f to the scan\n", alone,
                alone / scan);
  return 0;
}
