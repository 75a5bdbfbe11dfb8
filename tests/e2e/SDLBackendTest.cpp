// The SDL2 backend on a real (virtual) X display: what it shows, and the input a user gives
// it through the X server (xdotool), as the layer receives it.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "e2e/XSession.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/window/Windows.h"
#include "vcl/backend/Backend.h"

#ifdef OMBRIX_HAVE_SDL2
#include "vcl/backend/SDLBackend.h"
#endif

namespace {

using vcl::backend::Event;
using vcl::backend::EventKind;

#ifdef OMBRIX_HAVE_SDL2

class SDLBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FX.Available()) GTEST_SKIP() << FX.WhyNot();
    setenv("DISPLAY", FX.Display().c_str(), 1);
    FBackend = vcl::backend::CreateSDLBackend();
    FImage = std::make_unique<vcl::TBitmap>(160, 100);
    Fill(*FImage, {0, 0, 160, 100}, 0xFF336699u);
    FSurface = ShownSurface("Ombrix backend test", 40, 30, true);
    FWindow = FX.FindWindow("^Ombrix backend test$");
    ASSERT_FALSE(FWindow.empty()) << "the window did not appear";
    // Shown with activation: the window system's answer to that is no news to the layer,
    // which asked for it, and is not reported as an activation.
    ASSERT_EQ(FX.Xdo({"windowfocus", "--sync", FWindow}), 0);
    Pump()();
    EXPECT_FALSE(Has(FEvents, EventKind::Activate));
    FEvents.clear();
  }

  void TearDown() override {
    if (FBackend) {
      FBackend->DestroySurface(FSurface);
      FBackend.reset();
    }
  }

  // A 160 x 100 window showing FImage.
  vcl::backend::SurfaceId ShownSurface(const char* caption, int x, int y, bool activate) {
    vcl::backend::SurfaceParams p;
    p.Caption = caption;
    p.X = x;
    p.Y = y;
    p.Width = 160;
    p.Height = 100;
    const auto id = FBackend->CreateSurface(p);
    FBackend->ShowSurface(id, true, activate);
    FBackend->Present(id, *FImage, {0, 0, 160, 100});
    return id;
  }

  static void Fill(vcl::TBitmap& b, vcl::TRect r, uint32_t argb) {
    for (int y = r.Top; y < r.Bottom; ++y)
      std::fill(b.ScanLine(y) + r.Left, b.ScanLine(y) + r.Right, argb);
  }

  static bool Has(const std::vector<Event>& evs, EventKind k) {
    return std::any_of(evs.begin(), evs.end(), [k](const Event& e) { return e.Kind == k; });
  }

  // Takes the backend's events until done(events) holds or 20 s pass.
  bool Collect(const std::function<bool(const std::vector<Event>&)>& done) {
    return e2e::PollUntil([&] {
      FBackend->WaitEvent(20);
      Event e;
      while (FBackend->PollEvent(e)) FEvents.push_back(e);
      return done(FEvents);
    });
  }

  // Takes what has arrived, waiting a little for more.
  std::function<void()> Pump() {
    return [this] {
      FBackend->WaitEvent(5);
      Event e;
      while (FBackend->PollEvent(e)) FEvents.push_back(e);
    };
  }

  std::vector<Event> Of(EventKind k) const {
    std::vector<Event> out;
    for (const Event& e : FEvents)
      if (e.Kind == k) out.push_back(e);
    return out;
  }

  uint32_t Shown(int x, int y) {
    vcl::TBitmap shot;
    EXPECT_TRUE(vcl::backend::ReadSurfacePixels(FSurface, shot));
    if (x >= shot.Width() || y >= shot.Height()) return 0;
    return shot.ScanLine(y)[x];
  }

  e2e::XSession FX;
  std::unique_ptr<vcl::backend::Backend> FBackend;
  vcl::backend::SurfaceId FSurface = 0;
  std::unique_ptr<vcl::TBitmap> FImage;
  std::string FWindow;
  std::vector<Event> FEvents;
};

TEST_F(SDLBackendTest, PresentShowsTheDirtyPartOfTheImage) {
  EXPECT_EQ(Shown(0, 0), 0xFF336699u);
  EXPECT_EQ(Shown(159, 99), 0xFF336699u);
  // Only the dirty rectangle travels: a change outside it is not shown until presented.
  Fill(*FImage, {10, 20, 50, 40}, 0xFFFF0000u);
  Fill(*FImage, {100, 60, 120, 80}, 0xFF00FF00u);
  FBackend->Present(FSurface, *FImage, {10, 20, 50, 40});
  EXPECT_EQ(Shown(10, 20), 0xFFFF0000u);
  EXPECT_EQ(Shown(49, 39), 0xFFFF0000u);
  EXPECT_EQ(Shown(50, 39), 0xFF336699u);
  EXPECT_EQ(Shown(110, 70), 0xFF336699u);
  FBackend->Present(FSurface, *FImage, {100, 60, 120, 80});
  EXPECT_EQ(Shown(110, 70), 0xFF00FF00u);
  // A new size sends the whole image, whatever the dirty rectangle says.
  FImage->SetSize(200, 120);
  Fill(*FImage, {0, 0, 200, 120}, 0xFF101010u);
  FBackend->SetSurfaceBounds(FSurface, 40, 30, 200, 120);
  FBackend->Present(FSurface, *FImage, {0, 0, 1, 1});
  EXPECT_EQ(Shown(199, 119), 0xFF101010u);
  EXPECT_EQ(Shown(110, 70), 0xFF101010u);
}

TEST_F(SDLBackendTest, TypedTextArrivesAsKeysAndUnicodeCharacters) {
  // Every character arrives in Unicode, omega too: the layer, not the backend, decides what
  // its code page can hold.
  ASSERT_EQ(FX.XdoWhile({"type", "--delay", "30", "aB1\xC3\xA9\xE2\x82\xAC\xCE\xA9z"}, Pump()), 0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) {
    return std::any_of(evs.begin(), evs.end(),
                       [](const Event& e) { return e.Kind == EventKind::Char && e.Char == 'z'; });
  }));
  std::u32string chars;
  for (const Event& e : Of(EventKind::Char)) chars.push_back(e.Char);
  EXPECT_EQ(chars, U"aB1\u00E9\u20AC\u03A9z");
  std::vector<vcl::Word> downs;
  for (const Event& e : Of(EventKind::KeyDown))
    if (e.Key != vcl::VK_SHIFT) downs.push_back(e.Key);
  ASSERT_GE(downs.size(), 3u);
  EXPECT_EQ(downs[0], 'A');
  EXPECT_EQ(downs[1], 'B');
  EXPECT_EQ(downs[2], '1');
  for (const Event& e : Of(EventKind::KeyDown))
    if (e.Key == 'B') {
      EXPECT_TRUE(e.Shift & vcl::backend::kShift);
    }
  EXPECT_FALSE(Of(EventKind::KeyUp).empty());
}

TEST_F(SDLBackendTest, KeysWithoutTextSendThePlatformsControlCharacters) {
  ASSERT_EQ(FX.Xdo({"key", "--delay", "30", "BackSpace", "Tab", "Return", "Escape", "ctrl+c",
                    "Left", "F5", "Delete", "x"}),
            0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) {
    return std::any_of(evs.begin(), evs.end(),
                       [](const Event& e) { return e.Kind == EventKind::Char && e.Char == 'x'; });
  }));
  // Each key down followed by its character, as the platform posts them.
  std::vector<std::pair<vcl::Word, int>> seen;  // (key, char or -1)
  for (const Event& e : FEvents) {
    if (e.Kind == EventKind::KeyDown && e.Key != vcl::VK_CONTROL) seen.push_back({e.Key, -1});
    if (e.Kind == EventKind::Char && !seen.empty())
      seen.back().second = static_cast<unsigned char>(e.Char);
  }
  const std::vector<std::pair<vcl::Word, int>> expected = {
      {vcl::VK_BACK, 8}, {vcl::VK_TAB, 9},   {vcl::VK_RETURN, 13}, {vcl::VK_ESCAPE, 27},
      {'C', 3},          {vcl::VK_LEFT, -1}, {vcl::VK_F5, -1},     {vcl::VK_DELETE, -1},
      {'X', 'x'}};
  EXPECT_EQ(seen, expected);
  for (const Event& e : Of(EventKind::KeyDown))
    if (e.Key == 'C') {
      EXPECT_TRUE(e.Shift & vcl::backend::kCtrl);
    }
}

// On a Russian keyboard the keys marked A, C, V type ф, с, м; with Ctrl or Alt they are the
// shortcuts of A, C, V all the same, as users of such layouts expect, and type nothing.
TEST_F(SDLBackendTest, ShortcutsGoByTheKeysLatinMeaningOnANonLatinLayout) {
  if (!FX.OwnsServer()) GTEST_SKIP() << "the keyboard map of a shared display stays as it is";
  ASSERT_EQ(e2e::Run({"setxkbmap", "ru"}, FX.Display()), 0) << "setxkbmap (x11-xkb-utils)";
  ASSERT_EQ(FX.XdoWhile({"key", "--delay", "30", "ctrl+Cyrillic_ef", "ctrl+Cyrillic_es",
                         "ctrl+Cyrillic_em", "alt+Cyrillic_ve", "Cyrillic_ef", "Cyrillic_che"},
                        Pump()),
            0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) {
    return std::any_of(evs.begin(), evs.end(), [](const Event& e) {
      return e.Kind == EventKind::KeyDown && e.Key == 'X';
    });
  }));
  Collect([](const std::vector<Event>& evs) {
    return std::count_if(evs.begin(), evs.end(),
                         [](const Event& e) { return e.Kind == EventKind::Char; }) >= 6;
  });
  // Each key down with its modifiers, followed by the characters that came with it.
  struct Seen {
    vcl::Word Key;
    uint8_t Mods;
    std::u32string Chars;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  const uint8_t mods = vcl::backend::kCtrl | vcl::backend::kAlt | vcl::backend::kShift;
  for (const Event& e : FEvents) {
    if (e.Kind == EventKind::KeyDown && e.Key != vcl::VK_CONTROL && e.Key != vcl::VK_MENU)
      seen.push_back({e.Key, static_cast<uint8_t>(e.Shift & mods), {}});
    if (e.Kind == EventKind::Char && !seen.empty()) seen.back().Chars.push_back(e.Char);
  }
  const std::vector<Seen> expected = {
      {'A', vcl::backend::kCtrl, U"\x01"},  // select all
      {'C', vcl::backend::kCtrl, U"\x03"},  // copy
      {'V', vcl::backend::kCtrl, U"\x16"},  // paste
      {'D', vcl::backend::kAlt, U"d"},       // a mnemonic
      {'A', 0, U"\u0444"},                  // plain typing keeps the layout's letter
      {'X', 0, U"\u0447"},
  };
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].Key, expected[i].Key);
    EXPECT_EQ(seen[i].Mods, expected[i].Mods);
    EXPECT_EQ(seen[i].Chars, expected[i].Chars);
  }
}

TEST_F(SDLBackendTest, MouseButtonsPositionsAndDoubleClicks) {
  ASSERT_EQ(FX.Xdo({"mousemove", "--window", FWindow, "30", "40"}), 0);
  ASSERT_EQ(FX.Xdo({"click", "1"}), 0);
  ASSERT_EQ(FX.Xdo({"click", "3"}), 0);
  ASSERT_EQ(FX.Xdo({"click", "--repeat", "2", "--delay", "60", "1"}), 0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) {
    return std::count_if(evs.begin(), evs.end(),
                         [](const Event& e) { return e.Kind == EventKind::MouseUp; }) == 4;
  }));
  const auto downs = Of(EventKind::MouseDown);
  ASSERT_EQ(downs.size(), 4u);
  for (const Event& e : downs) {
    EXPECT_EQ(e.Surface, FSurface);
    EXPECT_EQ(e.X, 30);
    EXPECT_EQ(e.Y, 40);
  }
  EXPECT_EQ(downs[0].Button, 0);
  EXPECT_TRUE(downs[0].Shift & vcl::backend::kLeft);
  EXPECT_EQ(downs[1].Button, 1);
  EXPECT_TRUE(downs[1].Shift & vcl::backend::kRight);
  EXPECT_EQ(downs[2].Clicks, 1);
  EXPECT_EQ(downs[3].Clicks, 2);
  EXPECT_TRUE(downs[3].Shift & vcl::backend::kDouble);
  // Released buttons are no longer in the state.
  const auto ups = Of(EventKind::MouseUp);
  EXPECT_FALSE(ups.back().Shift & vcl::backend::kLeft);
}

TEST_F(SDLBackendTest, CapturedMouseIsReportedOutsideTheWindow) {
  ASSERT_EQ(FX.Xdo({"mousemove", "--window", FWindow, "20", "20"}), 0);
  ASSERT_EQ(FX.Xdo({"mousedown", "1"}), 0);
  ASSERT_TRUE(
      Collect([](const std::vector<Event>& evs) { return Has(evs, EventKind::MouseDown); }));
  FBackend->CaptureMouse(FSurface, true);
  // Far to the right of and below the window.
  ASSERT_EQ(FX.Xdo({"mousemove", "--window", FWindow, "400", "300"}), 0);
  ASSERT_EQ(FX.Xdo({"mouseup", "1"}), 0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) { return Has(evs, EventKind::MouseUp); }));
  FBackend->CaptureMouse(FSurface, false);
  const auto up = Of(EventKind::MouseUp).back();
  EXPECT_EQ(up.Surface, FSurface);
  EXPECT_EQ(up.X, 400);
  EXPECT_EQ(up.Y, 300);
  const auto moves = Of(EventKind::MouseMove);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().X, 400);
  EXPECT_TRUE(moves.back().Shift & vcl::backend::kLeft);
}

// The layer releases the capture when it takes the button's release. A click on another
// window queued behind that release is that window's, in its own coordinates: the capture
// the layer held when the events arrived no longer applies when it takes the click.
TEST_F(SDLBackendTest, AClickQueuedBehindTheCapturesReleaseGoesToItsOwnWindow) {
  const auto second = ShownSurface("Ombrix backend second", 320, 200, false);
  const std::string other = FX.FindWindow("^Ombrix backend second$");
  ASSERT_FALSE(other.empty()) << "the second window did not appear";

  ASSERT_EQ(FX.Xdo({"mousemove", "--window", FWindow, "20", "20"}), 0);
  ASSERT_EQ(FX.Xdo({"mousedown", "1"}), 0);
  ASSERT_TRUE(
      Collect([](const std::vector<Event>& evs) { return Has(evs, EventKind::MouseDown); }));
  FBackend->CaptureMouse(FSurface, true);
  FEvents.clear();
  // Release and click in one go: all of it is waiting before the layer takes the release.
  ASSERT_EQ(FX.Xdo({"mouseup", "1", "mousemove", "--window", other, "30", "40", "click", "1"}),
            0);
  const bool clicked = e2e::PollUntil([&] {
    FBackend->WaitEvent(20);
    Event e;
    while (FBackend->PollEvent(e)) {
      FEvents.push_back(e);
      if (e.Kind == EventKind::MouseUp && e.Surface == FSurface)
        FBackend->CaptureMouse(FSurface, false);  // as the layer does
      if (e.Kind == EventKind::MouseDown) return true;
    }
    return false;
  });
  ASSERT_TRUE(clicked);
  const auto down = Of(EventKind::MouseDown).back();
  EXPECT_EQ(down.Surface, second);
  EXPECT_EQ(down.X, 30);
  EXPECT_EQ(down.Y, 40);
  FBackend->DestroySurface(second);
}

TEST_F(SDLBackendTest, UserResizeIsReportedButTheLayersOwnIsNot) {
  FBackend->SetSurfaceBounds(FSurface, 40, 30, 180, 110);
  ASSERT_EQ(FX.Xdo({"windowsize", "--sync", FWindow, "300", "200"}), 0);
  ASSERT_TRUE(Collect([](const std::vector<Event>& evs) { return Has(evs, EventKind::Resize); }));
  const auto resizes = Of(EventKind::Resize);
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0].Width, 300);
  EXPECT_EQ(resizes[0].Height, 200);
}

TEST_F(SDLBackendTest, TheCloseBoxIsARequestToTheLayer) {
  if (!e2e::SendCloseRequest(FX.Display(), FWindow)) GTEST_SKIP() << "built without Xlib";
  ASSERT_TRUE(
      Collect([](const std::vector<Event>& evs) { return Has(evs, EventKind::CloseRequest); }));
  EXPECT_EQ(Of(EventKind::CloseRequest)[0].Surface, FSurface);
  // The window stays until the layer destroys it; closing is not quitting.
  EXPECT_FALSE(Has(FEvents, EventKind::Quit));
  EXPECT_EQ(FX.FindWindow("^Ombrix backend test$", 2000), FWindow);
}

TEST_F(SDLBackendTest, ClipboardKeepsUnicodeText) {
  const std::string text = "Caf\xC3\xA9 5\xE2\x82\xAC \xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD";
  FBackend->SetClipboardText(text);
  EXPECT_EQ(FBackend->GetClipboardText(), text);
}

TEST_F(SDLBackendTest, ASecondBackendThatEndsLeavesSDLRunningForTheFirst) {
  vcl::backend::CreateSDLBackend().reset();
  Fill(*FImage, {0, 0, 160, 100}, 0xFF00AA00u);
  EXPECT_TRUE(FBackend->Present(FSurface, *FImage, {0, 0, 160, 100}));
  EXPECT_EQ(Shown(10, 10) & 0xFFFFFFu, 0x00AA00u);
  FBackend->SetClipboardText("still here");
  EXPECT_EQ(FBackend->GetClipboardText(), "still here");
}

TEST_F(SDLBackendTest, PresentingToASurfaceThatIsGoneFails) {
  FBackend->DestroySurface(FSurface);
  EXPECT_FALSE(FBackend->Present(FSurface, *FImage, {0, 0, 160, 100}));
  FSurface = 0;
}

TEST_F(SDLBackendTest, ClockRunsInRealTimeWhileWaiting) {
  Event e;
  while (FBackend->PollEvent(e)) {
  }
  const uint64_t before = FBackend->Now();
  EXPECT_TRUE(FBackend->CanWait());
  if (!FBackend->WaitEvent(120)) {
    EXPECT_GE(FBackend->Now() - before, 120u);
  }
}

// Every wait also watches the wait sources' descriptors and deadlines (the accessibility bus):
// without that, the waits below would never end, for no input comes.
TEST_F(SDLBackendTest, AWaitServesTheWaitSourcesAndEndsForThem) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int dispatched = 0;
  char got = 0;
  const uint32_t id = FBackend->AddWaitSource(
      {[&](std::vector<vcl::backend::WaitFd>& w, uint64_t&) { w.push_back({fds[0], POLLIN}); },
       [&] {
         ++dispatched;
         pollfd p{fds[0], POLLIN, 0};
         if (poll(&p, 1, 0) == 1) {
           ASSERT_EQ(read(fds[0], &got, 1), 1);
         }
       }});
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  Event e;
  while (dispatched == 0) {
    FBackend->WaitEvent(-1);
    while (FBackend->PollEvent(e)) {
    }
  }
  EXPECT_EQ(got, 'x');
  FBackend->RemoveWaitSource(id);

  int due = 0;
  const uint32_t timer = FBackend->AddWaitSource(
      {[](std::vector<vcl::backend::WaitFd>&, uint64_t& deadline) {
         deadline = std::min(deadline, vcl::backend::Backend::MonotonicUs() + 1000);
       },
       [&] { ++due; }});
  while (due == 0) {
    FBackend->WaitEvent(-1);
    while (FBackend->PollEvent(e)) {
    }
  }
  FBackend->RemoveWaitSource(timer);
  EXPECT_FALSE(FBackend->HasWaitSources());
  close(fds[0]);
  close(fds[1]);
}

#else

TEST(SDLBackendTest, NotInThisBuild) {
  GTEST_SKIP() << "built without SDL2";
}

#endif

}  // namespace
