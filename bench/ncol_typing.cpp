// The multi-column combo box (three columns, reference column 1), driven through the
// headless backend's key path (key down, character, key up, then the painting of the edit
// field and the list's visible rows), each case against a fair baseline of the same run:
//
// - first keystroke of a new text, 65,535 items, the only match the last item, against a
//   tight scan of the same strings that finds the reference column's tab and tests its
//   first byte without case; and the first keystroke after an item changed, which makes the
//   list's index of the reference column anew;
// - 1,000,000 items, the same keystroke, against the same scan of those strings;
// - the fixed cost of a keystroke whose match is the 4th item (edit, list, repaint) against
//   the same keystroke in a plain edit field: after a keystroke that found the 1st item, so
//   that the list stays at its top and only the rows whose selection changes are drawn
//   again; and after one that scrolled the list away, so that it scrolls back and draws
//   all its rows.
//
// Usage: bench_ncol_typing [repetitions [section]], section typing, huge or fixed.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/TypingBench.h"
#include "runtime/NQolCBox.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using ombrix::TNQolumnComboBox;
using vcl::String;

constexpr int kItems = 65535;
constexpr int kHuge = 1000000;

// Code, name, two letters; the names begin with A-Y but the last item's with Z, and the
// first four with B, C, D and E.
std::vector<String> MakeItems(int count) {
  std::mt19937 random(7);
  std::vector<String> items;
  items.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    String name(1, static_cast<char>(i < 4 ? 'B' + i : 'A' + random() % 25));
    if (i == count - 1) name[0] = 'Z';
    const int length = 4 + static_cast<int>(random() % 10);
    for (int j = 0; j < length; ++j) name += static_cast<char>('a' + random() % 26);
    items.push_back(std::to_string(100000 + i) + '\t' + name + '\t' +
                    static_cast<char>('A' + random() % 26) +
                    static_cast<char>('A' + random() % 26));
  }
  return items;
}

// The least the completion must do: the first string whose column 1 begins with the letter
// in either case.
int ColumnScan(const std::vector<String>& items, char letter) {
  const unsigned char lower = static_cast<unsigned char>(letter) | 0x20;
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    const String& s = items[i];
    const void* tab = std::memchr(s.data(), '\t', s.size());
    if (tab == nullptr) continue;
    const char* p = static_cast<const char*>(tab) + 1;
    if (p != s.data() + s.size() && (static_cast<unsigned char>(*p) | 0x20) == lower)
      return static_cast<int>(i);
  }
  return -1;
}

struct TCombo {
  TNQolumnComboBox* Combo = nullptr;
  std::vector<String> Items;
};

class TFixture : public bench::TKeyboard {
 public:
  vcl::TForm* Form = nullptr;
  vcl::TEdit* Edit = nullptr;
  TCombo Large, Huge;

  TFixture() {
    Form = new vcl::TForm(vcl::Application);
    Form->SetBounds(0, 0, 640, 480);
    Edit = new vcl::TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(400, 10, 200, 21);
    Large = Make(kItems, 10);
    Huge = Make(kHuge, 250);
    Form->Show();
    Driver.Process();
  }

  // The combo box focused, its list down, an empty text and another letter typed before,
  // so that the next keystroke starts a new text and scrolls the list.
  void NewText(TCombo& c, char other) {
    Focus(c.Combo);
    Clear(c);
    Type(other);
    Clear(c);
  }
  void Clear(TCombo& c) {
    c.Combo->SetComplete(false);
    c.Combo->SetText("");
    c.Combo->SetComplete(true);
    Driver.Process();
  }

 private:
  TCombo Make(int count, int top) {
    TCombo c;
    c.Combo = new TNQolumnComboBox(Form);
    c.Combo->SetParent(Form);
    c.Combo->SetBounds(10, top, 200, 25);
    c.Combo->Columns()->ColDefs()->Add("8 R 2");
    c.Combo->Columns()->ColDefs()->Add("14 L 2");
    c.Combo->Columns()->ColDefs()->Add("3 C 0");
    c.Combo->SetSorted(false);
    c.Combo->SetReferenceCol(1);
    c.Items = MakeItems(count);
    vcl::TStringList source;
    for (const String& s : c.Items) source.Add(s);
    c.Combo->SetItems(&source);
    return c;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int reps = bench::Repetitions(argc, argv, 51);
  const auto section = [&](const char* name) { return bench::InSection(argc, argv, name); };
  TFixture f;
  int sink = 0;
  std::printf("multi-column combo box, reference column 1, %d repetitions each\n", reps);

  if (section("typing")) {
    const auto typing = bench::MeasureAndPrint(
        {
            {"first keystroke of a new text, 65,535 items", [&] { f.NewText(f.Large, 'q'); },
             [&] { f.Type('z'); }},
            {"baseline: tab and first-byte scan, 65,535 strings", nullptr,
             [&] { sink += ColumnScan(f.Large.Items, 'z'); }},
            {"first keystroke after an item changed",
             [&] {
               f.NewText(f.Large, 'q');
               f.Large.Combo->GetItems()->SetStrings(kItems - 1, f.Large.Items.back());
               f.Driver.Process();
             },
             [&] { f.Type('z'); }},
        },
        reps);
    bench::Check(f.Large.Combo->GetItemIndex() == kItems - 1, "the last item was not completed");
    bench::PrintRatio("first keystroke, 65,535 items, match at the last", typing[0], typing[1],
                      "(goal <= 3)");
    bench::PrintRatio("first keystroke after an item changed", typing[2], typing[1],
                      "(makes the reference column's first bytes anew)");
  }
  if (section("huge")) {
    const auto huge = bench::MeasureAndPrint(
        {
            {"first keystroke of a new text, 1,000,000 items", [&] { f.NewText(f.Huge, 'q'); },
             [&] { f.Type('z'); }},
            {"baseline: tab and first-byte scan, 1,000,000 strings", nullptr,
             [&] { sink += ColumnScan(f.Huge.Items, 'z'); }},
        },
        reps);
    bench::Check(f.Huge.Combo->GetItemIndex() == kHuge - 1,
                 "the last of 1,000,000 items was not completed");
    bench::PrintRatio("first keystroke, 1,000,000 items, match at the last", huge[0], huge[1], "");
    bench::PrintFigure("first keystroke, 1,000,000 items", huge[0], "(goal <= 4 ms)");
  }
  if (section("fixed"))
    bench::MeasureFixedCost(f, reps, [&] { return f.Large.Combo->GetItemIndex(); });
  if (sink == 42) std::printf(" ");
  return 0;
}
