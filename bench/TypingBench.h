// What the typing benchmarks of the two combo boxes share: keys through the headless
// backend's key path, and the fixed cost of a keystroke against a plain edit field.
#pragma once

#include <functional>

#include "bench/BenchSupport.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/core/SysUtils.h"
#include "vcl/testing/TestDriver.h"

namespace bench {

// A form's keyboard as a user works it: focus, then a character typed (key down, character,
// key up, then the painting it causes).
struct TKeyboard {
  vcl::backend::TestDriver Driver;

  void Focus(vcl::TWinControl* control) {
    control->SetFocus();
    Driver.Process();
  }
  void Type(char c) {
    Driver.TypeText(vcl::String(1, c));
    Driver.Process();
  }
};

// The fixed cost of a keystroke whose match is the 4th item (edit, list, repaint), against
// the same keystroke in a plain edit field: after a keystroke that found the 1st item, so
// that the list stays at its top, and after one that scrolled the list away. The fixture
// has Large (65,535 items whose first four begin with B, C, D, E; none of the others with
// B), Edit, NewText and Type; itemIndex answers the large combo box's item index.
template <class Fixture>
void MeasureFixedCost(Fixture& f, int repetitions, const std::function<int()>& itemIndex) {
  const auto fixed = MeasureAndPrint(
      {
          {"keystroke matching the 4th item, the list at its top, 65,535 items",
           [&] { f.NewText(f.Large, 'b'); }, [&] { f.Type('e'); }},
          {"the same, the list scrolled away before (it scrolls back)",
           [&] { f.NewText(f.Large, 'q'); }, [&] { f.Type('e'); }},
          {"baseline: the same keystroke in a plain edit field",
           [&] {
             f.Focus(f.Edit);
             f.Edit->SetText("");
           },
           [&] { f.Type('e'); }},
      },
      repetitions);
  Check(itemIndex() == 3, "the 4th item was not completed");
  PrintRatio("keystroke matching the 4th item / plain edit keystroke", fixed[0], fixed[2], "");
  PrintFigure("fixed cost of a keystroke (match at the 4th item)", fixed[0], "(goal <= 20 us)");
  PrintFigure("the same keystroke scrolling the list back", fixed[1], "");
}

}  // namespace bench
