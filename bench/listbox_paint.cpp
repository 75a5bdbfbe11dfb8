// Painting an owner-drawn list box of 1,000,000 items against one of 10,000 items, in the same
// run, on the headless backend, each scrolled to another place before every paint. Only the
// rows that show are drawn, so the ratio of the two paint times stays near 1 (goal < 2).
//
// Usage: bench_listbox_paint [repetitions]
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"

#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/backend/TestDriver.h"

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

}  // namespace

int main(int argc, char** argv) {
  const int reps = bench::Repetitions(argc, argv, 201);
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
  TCountingList* small = make(10000, 0);
  TCountingList* large = make(1000000, 150);
  drv.Process();
  small->Drawn = large->Drawn = 0;
  int step = 0;
  // Scrolled before each paint (untimed); the paint is timed.
  auto scroll = [&](TCountingList* list) {
    list->SetTopIndex((++step * 7919) % list->Count());
    drv.Process();
  };
  auto paint = [&](TCountingList* list) {
    list->Repaint();
    drv.Process();
  };
  std::printf("owner-drawn list box, ten rows showing, %d repetitions each\n", reps);
  const auto times = bench::MeasureAndPrint(
      {
          {"paint, 1,000,000 items", [&] { scroll(large); }, [&] { paint(large); }},
          {"baseline: paint, 10,000 items", [&] { scroll(small); }, [&] { paint(small); }},
      },
      reps);
  std::printf("rows drawn: %ld (1,000,000 items), %ld (10,000 items)\n", large->Drawn,
              small->Drawn);
  bench::PrintRatio("paint 1,000,000 items / 10,000 items", times[0], times[1], "(goal < 2)");
  return 0;
}
