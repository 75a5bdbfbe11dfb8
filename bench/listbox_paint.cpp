// Painting an owner-drawn list box of 1,000,000 items against one of 10 items, in the same
// run, on the headless backend. Only the rows that show are drawn, so the ratio of the two
// paint times stays near 1 (target < 2). Each is painted 200 times; the fastest of five
// rounds counts, so that load from other processes skews the ratio less.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"

namespace {

using namespace vcl;

class TCountingList : public TListBox {
 public:
  using TListBox::TListBox;
  long Drawn = 0;

 protected:
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
    ++Drawn;
    TListBox::DrawItem(Index, Rect, State);
  }
};

double PaintSeconds(backend::TestDriver& drv, TCountingList* list) {
  double best = std::numeric_limits<double>::max();
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
      list->SetTopIndex((i * 7919) % std::max(1, list->Count()));
      list->Repaint();
      drv.Process();
    }
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    best = std::min(best, d.count());
  }
  return best;
}

}  // namespace

int main() {
  backend::TestDriver drv;
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 300, 300);
  form->Show();
  auto make = [&](int count, int left) {
    auto* list = new TCountingList(form);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetParent(form);
    list->SetBounds(left, 0, 140, 4 + 10 * 16);  // ten rows show
    list->Items()->BeginUpdate();
    for (int i = 0; i < count; ++i) list->Items()->Add("Item " + std::to_string(i));
    list->Items()->EndUpdate();
    return list;
  };
  TCountingList* small = make(10, 0);
  TCountingList* large = make(1000000, 150);
  drv.Process();
  small->Drawn = large->Drawn = 0;
  double tSmall = PaintSeconds(drv, small);
  double tLarge = PaintSeconds(drv, large);
  std::printf("paint 10 items: %.3f ms per paint, %ld rows drawn\n", tSmall / 200 * 1000,
              small->Drawn);
  std::printf("paint 1000000 items: %.3f ms per paint, %ld rows drawn\n", tLarge / 200 * 1000,
              large->Drawn);
  std::printf("ratio 1000000 / 10 items: %.2f (target < 2)\n", tLarge / tSmall);
  return 0;
}
