// The auto-completing combo box, driven through the headless backend's key path (key down,
// character, key up, then the painting), each case against a fair baseline of the same run:
//
// - first keystroke of a new text, 65,535 items, the only match the last item (cold: the
//   text typed before was another one), and the same keystroke repeated (warm), against a
//   tight caseless first-byte scan of the same strings; and the first keystroke after an
//   item changed, and after all items were assigned anew, which makes the list's arrays of
//   first bytes anew;
// - 1,000,000 items, the same keystroke, against the same scan of those strings;
// - focus entry (which drops the list down), and the first keystroke after Escape closed the
//   list, each with 65,535 items against the same with 1,000 items;
// - the fixed cost of a keystroke whose match is the 4th item (edit, list, repaint) against
//   the same keystroke in a plain edit field: after a keystroke that found the 1st item, so
//   that the list stays at its top and only the rows whose selection changes are drawn
//   again; and after one that scrolled the list away, so that it scrolls back and draws
//   all its rows.
//
// Usage: bench_qombo_typing [repetitions [section]], section typing, huge, focus or fixed.
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/TypingBench.h"
#include "runtime/QomboBox.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace {

using namespace vcl;

constexpr int kItems = 65535;
constexpr int kSmall = 1000;
constexpr int kHuge = 1000000;

// Words with a capital A-Y and a number; the last item alone begins with Z. The first four
// begin with B, C, D and E, so that an e finds the 4th item.
std::vector<String> MakeItems(int count) {
  std::mt19937 random(11);
  std::vector<String> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    String s(1, static_cast<char>('A' + random() % 25));
    if (i < 4) s[0] = static_cast<char>('B' + i);
    const int length = 3 + static_cast<int>(random() % 9);
    for (int j = 0; j < length; ++j) s += static_cast<char>('a' + random() % 26);
    s += ' ' + std::to_string(i);
    items.push_back(std::move(s));
  }
  items.back()[0] = 'Z';
  return items;
}

// The least a search for the typed letter must do: the first string whose first byte is the
// letter in either case, read from the same strings.
int FirstByteScan(const std::vector<String>& items, char letter) {
  const unsigned char lower = static_cast<unsigned char>(letter) | 0x20;
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    const String& s = items[i];
    if (!s.empty() && (static_cast<unsigned char>(s[0]) | 0x20) == lower)
      return static_cast<int>(i);
  }
  return -1;
}

struct TCombo {
  TEdit* Before = nullptr;  // right before the combo box in the tab order
  ombrix::TQomboBox* Combo = nullptr;
  std::vector<String> Items;
  std::shared_ptr<TStringList> Source;  // the same items
};

// A form with the combo boxes, each after a plain edit field in the tab order.
class TFixture : public bench::TKeyboard {
 public:
  TForm* Form = nullptr;
  TEdit* Edit = nullptr;
  TCombo Large, Small, Huge;

  TFixture() {
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 640, 480);
    Large = Make(kItems, 10);
    Small = Make(kSmall, 40);
    Huge = Make(kHuge, 70);
    Edit = Large.Before;
    Form->Show();
    Driver.Process();
  }

  // The combo box focused, its list down, an empty text, and a keystroke of another letter
  // behind it, so that the next keystroke starts a new text.
  void NewText(TCombo& c, char other) {
    Focus(c.Combo);
    c.Combo->SetText("");
    Type(other);
    c.Combo->SetText("");
    Driver.Process();
  }
  // Focus in the edit field before the combo box in the tab order.
  void FocusBefore(TCombo& c) {
    Focus(c.Before);
    c.Combo->SetItemIndex(-1);  // and an empty text: the entry looks the text up
    Driver.Process();
  }
  void TabIn() {
    Driver.KeyPress(VK_TAB);
    Driver.Process();
  }
  void Escape(TCombo& c, char typed) {
    FocusBefore(c);
    Focus(c.Combo);
    Type(typed);
    Driver.KeyPress(VK_ESCAPE);
    Driver.Process();
  }

 private:
  TCombo Make(int count, int top) {
    TCombo c;
    c.Before = new TEdit(Form);
    c.Before->SetParent(Form);
    c.Before->SetBounds(220, top, 100, 21);
    c.Items = MakeItems(count);
    c.Source = std::make_shared<TStringList>();
    for (const String& s : c.Items) c.Source->Add(s);
    c.Combo = new ombrix::TQomboBox(Form);
    c.Combo->SetParent(Form);
    c.Combo->SetBounds(10, top, 200, 21);
    c.Combo->Items()->BeginUpdate();
    for (const String& s : c.Items) c.Combo->Items()->Add(s);
    c.Combo->Items()->EndUpdate();
    return c;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int reps = bench::Repetitions(argc, argv, 51);
  const auto section = [&](const char* name) { return bench::InSection(argc, argv, name); };
  TFixture f;
  int sink = 0;

  std::printf("auto-completing combo box, %d repetitions each\n", reps);

  // Typing: cold and warm keystrokes against the first-byte scan.
  if (section("typing")) {
    const auto typing = bench::MeasureAndPrint(
        {
            {"first keystroke of a new text, 65,535 items (cold)", [&] { f.NewText(f.Large, 'q'); },
             [&] { f.Type('z'); }},
            {"the same keystroke repeated (warm)", [&] { f.NewText(f.Large, 'z'); },
             [&] { f.Type('z'); }},
            {"baseline: first-byte scan, 65,535 strings", nullptr,
             [&] { sink += FirstByteScan(f.Large.Items, 'z'); }},
            {"first keystroke after an item changed",
             [&] {
               f.NewText(f.Large, 'q');
               f.Large.Combo->Items()->SetStrings(kItems - 1, f.Large.Items.back());
               f.Driver.Process();
             },
             [&] { f.Type('z'); }},
        },
        reps);
    // Apart: assigning the items moves much memory, which the other cases do not meet.
    const auto assigned = bench::MeasureAndPrint(
        {
            {"first keystroke after the items were assigned anew",
             [&] {
               f.NewText(f.Large, 'q');
               f.Large.Combo->Items()->Assign(f.Large.Source.get());
               f.Driver.Process();
             },
             [&] { f.Type('z'); }},
            {"baseline: first-byte scan, 65,535 strings", nullptr,
             [&] { sink += FirstByteScan(f.Large.Items, 'z'); }},
        },
        reps);
    bench::Check(f.Large.Combo->ItemIndex() == kItems - 1, "the last item was not completed");
    bench::PrintRatio("first keystroke, 65,535 items, match at the last (cold)", typing[0],
                      typing[2], "(goal <= 3)");
    bench::PrintRatio("repeated keystroke, 65,535 items (warm)", typing[1], typing[2],
                      "(goal <= 3)");
    bench::PrintRatio("first keystroke after an item changed", typing[3], typing[2], "");
    bench::PrintRatio("first keystroke after the items were assigned anew", assigned[0],
                      assigned[1], "(makes the list's first-byte arrays anew)");
  }
  if (section("huge")) {
    const auto huge = bench::MeasureAndPrint(
        {
            {"first keystroke of a new text, 1,000,000 items", [&] { f.NewText(f.Huge, 'q'); },
             [&] { f.Type('z'); }},
            {"baseline: first-byte scan, 1,000,000 strings", nullptr,
             [&] { sink += FirstByteScan(f.Huge.Items, 'z'); }},
        },
        reps);
    bench::Check(f.Huge.Combo->ItemIndex() == kHuge - 1,
                 "the last of 1,000,000 items was not completed");
    bench::PrintRatio("first keystroke, 1,000,000 items, match at the last", huge[0], huge[1], "");
    bench::PrintFigure("first keystroke, 1,000,000 items", huge[0], "(goal <= 4 ms)");
  }
  if (section("focus")) {
    // Focus entry and the keystroke after Escape, large list against small list.
    const auto focus = bench::MeasureAndPrint(
        {
            {"focus entry (Tab), 65,535 items", [&] { f.FocusBefore(f.Large); },
             [&] { f.TabIn(); }},
            {"focus entry (Tab), 1,000 items", [&] { f.FocusBefore(f.Small); }, [&] { f.TabIn(); }},
            {"first keystroke after Escape, 65,535 items", [&] { f.Escape(f.Large, 'q'); },
             [&] { f.Type('b'); }},
            {"first keystroke after Escape, 1,000 items", [&] { f.Escape(f.Small, 'q'); },
             [&] { f.Type('b'); }},
        },
        reps);
    bench::Check(f.Small.Combo->ItemIndex() == 0 && f.Small.Combo->DroppedDown(),
                 "the keystroke after Escape did not drop the list and complete");
    bench::PrintRatio("focus entry, 65,535 items / 1,000 items", focus[0], focus[1], "(goal <= 3)");
    bench::PrintRatio("first keystroke after Escape, 65,535 items / 1,000 items", focus[2],
                      focus[3], "(goal <= 3)");
    bench::PrintRatio("first keystroke after Escape, 65,535 items / focus entry with 1,000",
                      focus[2], focus[1], "(goal <= 3)");
  }
  if (section("fixed"))
    bench::MeasureFixedCost(f, reps, [&] { return f.Large.Combo->ItemIndex(); });
  if (sink == 42) std::printf(" ");
  return 0;
}
