// The caret blinks on the application's clock (the virtual clock here): shown for the
// platform's blink time, hidden for as long, shown again at once after a key; not at all
// without the focus. Read from the pixels of the rendered form.
#include <functional>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "runtime/NQolCBox.h"
#include "vcl/backend/Headless.h"
#include "vcl/window/Windows.h"

using namespace vcl;
using namespace stdtest;

namespace {

class CaretBlinkTest : public FormTest {
 public:
  using FormTest::Make;

 protected:
  // Pixels of the caret's colour in the left part of the control's client area (an empty
  // field shows no other: the caret is all there is to see).
  int CaretPixels(TControl* control) {
    drv.Process();
    std::unique_ptr<TBitmap> picture = backend::RenderForm(form, true);
    const TPoint origin = backend::TestDriver::ToWindow(control, {0, 0}, nullptr);
    const uint32_t ink = ColorToPixel(clWindowText);
    int n = 0;
    const int width = control->ClientWidth() * 3 / 5;  // not a drop-down button
    for (int y = 0; y < control->ClientHeight(); ++y)
      for (int x = 0; x < width; ++x)
        if (picture->ScanLine(origin.Y + y)[origin.X + x] == ink) ++n;
    return n;
  }
};

TEST_F(CaretBlinkTest, TheCaretBlinksOnTheClockAndShowsAtOnceAfterAKey) {
  const int blink = static_cast<int>(GetCaretBlinkTime());
  struct Case {
    const char* what;
    std::function<TWinControl*(CaretBlinkTest&)> make;
  };
  const Case cases[] = {
      {"edit", [](CaretBlinkTest& t) -> TWinControl* { return t.Make<TEdit>(10, 10, 120, 21); }},
      {"memo", [](CaretBlinkTest& t) -> TWinControl* { return t.Make<TMemo>(10, 10, 120, 60); }},
      {"combo box (its edit part)",
       [](CaretBlinkTest& t) -> TWinControl* { return t.Make<TComboBox>(10, 10, 120, 21); }},
      {"multi-column combo box",
       [](CaretBlinkTest& t) -> TWinControl* {
         return t.Make<ombrix::TNQolumnComboBox>(10, 10, 120, 21);
       }},
  };
  auto* other = Make<TButton>(300, 250, 80, 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TWinControl> field(c.make(*this));
    drv.Click(field.get());
    ASSERT_TRUE(field->Focused());
    ASSERT_GT(CaretPixels(field.get()), 0) << "shown at once with the focus";
    drv.AdvanceClock(blink - 1);
    EXPECT_GT(CaretPixels(field.get()), 0) << "shown for the whole blink time";
    drv.AdvanceClock(1);
    EXPECT_EQ(CaretPixels(field.get()), 0) << "then hidden";
    drv.AdvanceClock(blink);
    EXPECT_GT(CaretPixels(field.get()), 0) << "then shown again";
    drv.AdvanceClock(blink);
    ASSERT_EQ(CaretPixels(field.get()), 0);
    drv.KeyPress(VK_HOME);
    EXPECT_GT(CaretPixels(field.get()), 0) << "a key shows it at once";
    drv.AdvanceClock(blink - 1);
    EXPECT_GT(CaretPixels(field.get()), 0) << "for a whole blink time from the key";
    drv.AdvanceClock(1);
    EXPECT_EQ(CaretPixels(field.get()), 0);
    // Without the focus there is no caret, however the clock goes.
    drv.Click(other);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(CaretPixels(field.get()), 0);
      drv.AdvanceClock(blink);
    }
  }
}

}  // namespace
