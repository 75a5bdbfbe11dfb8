// A top-level window larger than the largest bitmap: it shows what fits, and the message
// loop, with the window as the main form, runs on as for any other.
#include <gtest/gtest.h>

#include "vcl/controls/StdCtrls.h"
#include "vcl/engine/ImageCodec.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;
using backend::TestDriver;

TEST(TooLargeWindow, TheMainFormIsClippedToTheBitmapLimitAndTheLoopRuns) {
  const struct {
    int Width, Height;
  } cases[] = {{4100, 4100}, {32767, 32767}, {40000, 300}, {300, 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    TestDriver drv;
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(0, 0, c.Width, c.Height);
    auto* button = new TButton(main);
    button->SetParent(main);
    button->SetBounds(8, 8, 75, 25);
    int clicks = 0;
    button->OnClick = TNotifyEvent::FromFunction([&](TObject*) { ++clicks; });
    EXPECT_NO_THROW(Application->Run());
    EXPECT_TRUE(main->Showing());
    EXPECT_TRUE(Application->MessageBoxLog().empty());
    // The form keeps its size; what is drawn is clipped to the limit.
    EXPECT_EQ(main->Width(), c.Width);
    const auto* surface = drv.Backend().Surface(drv.Backend().ActiveSurface());
    ASSERT_NE(surface, nullptr);
    EXPECT_GE(surface->Params.Width, 1);
    EXPECT_LE(surface->Params.Width, imagecodec::kMaxSide);
    EXPECT_LE(int64_t{surface->Params.Width} * surface->Params.Height, imagecodec::kMaxPixels);
    const int presented = surface->PresentCount;
    // Later messages are handled as always: a click reaches the button, painting works.
    drv.Click(button);
    EXPECT_EQ(clicks, 1);
    main->Invalidate();
    EXPECT_NO_THROW(Application->ProcessMessages());
    EXPECT_GT(drv.Backend().Surface(drv.Backend().ActiveSurface())->PresentCount, presented);
    delete main;
  }
}

}  // namespace
