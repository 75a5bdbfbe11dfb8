// The designer in real windows (SDL2 backend) on a private X server, used as a person
// uses it: pick a component on the palette, click it onto the form, save under a typed
// name. Every wait polls with a generous limit; no step relies on a fixed delay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "e2e/Eyes.h"
#include "e2e/XSession.h"
#include "vcl/graphics/Graphics.h"

namespace {

#if defined(OMBRIX_DESIGNER_EXE)

// The palette as the designer draws it: the package's pictures on page "Ombrix".
TEST(DesignerPictures, ThePaletteShowsThePackagesPictures) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ombrix-snapshot-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string command = std::string("OMBRIX_BACKEND=headless '") + OMBRIX_DESIGNER_EXE +
                              "' --package '" + OMBRIX_PACKAGE_MODULE + "' --snapshot '" +
                              dir.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  vcl::TBitmap main;
  main.LoadFromFile((dir / "main.png").string());
  // The component buttons: 28 pixels from x = 38 on, in the third row; the picture's
  // own colours show inside (its olive background does not: it is transparent).
  auto buttonHas = [&](int index, vcl::TColor colour) {
    for (int y = 60; y < 88; ++y)
      for (int x = 38 + 29 * index; x < 38 + 29 * index + 28; ++x)
        if ((main.ScanLine(y)[x] & 0xFFFFFF) == (vcl::ColorToPixel(colour) & 0xFFFFFF)) return true;
    return false;
  };
  EXPECT_TRUE(buttonHas(0, vcl::clYellow));  // the navigator's data base
  EXPECT_TRUE(buttonHas(1, vcl::clNavy));    // the combo box's highlighted item
  EXPECT_TRUE(buttonHas(2, vcl::clRed));     // the reference column
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(buttonHas(i, vcl::clOlive)) << i;
  fs::remove_all(dir);
}

#endif

#if defined(OMBRIX_HAVE_SDL2) && defined(OMBRIX_DESIGNER_EXE)

namespace fs = std::filesystem;

class DesignerWindows : public ::testing::Test {
 protected:
  explicit DesignerWindows(e2e::XSession::Manager manager = e2e::XSession::Manager::None)
      : FX(manager) {}

  void SetUp() override {
    if (!FX.Available()) GTEST_SKIP() << FX.WhyNot();
    char tmpl[] = "/tmp/ombrix-designer-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    fs::copy_file(fs::path(OMBRIX_DESIGN_TEST_DATA) / "orders.dfm", FDir / "orders.dfm");
    setenv("OMBRIX_BACKEND", "sdl", 1);
    FPid = e2e::Spawn({OMBRIX_DESIGNER_EXE, "--package", OMBRIX_PACKAGE_MODULE, "--open",
                       (FDir / "orders.dfm").string()},
                      FX.Display());
    setenv("OMBRIX_BACKEND", "headless", 1);
    ASSERT_GT(FPid, 0);
    FMain = FX.FindWindow("^Ombrix Designer$");
    ASSERT_FALSE(FMain.empty()) << "the main window did not appear";
    FForm = FX.FindWindow("^Orders$");
    ASSERT_FALSE(FForm.empty()) << "the form did not appear";
    FInspector = FX.FindWindow("^Object Inspector$");
    ASSERT_FALSE(FInspector.empty());
  }

  void TearDown() override {
    if (FPid > 0) {
      kill(FPid, SIGKILL);
      int status = 0;
      waitpid(FPid, &status, 0);
    }
    if (!FDir.empty()) fs::remove_all(FDir);
  }

  void ClickAt(const std::string& window, int x, int y) {
    ASSERT_EQ(FX.Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                      "click", "1"}),
              0);
  }

  // Each window shows its controls (not black, not blank), and the designer then uses almost
  // no processor time.
  void ExpectEveryWindowDrawnAndIdle() {
    const std::map<std::string, std::string> windows = {
        {"main window", FMain}, {"form", FForm}, {"inspector", FInspector}};
    for (const auto& [name, id] : windows) {
      std::string why;
      const bool drawn = e2e::PollUntil([&] {
        e2e::WindowImage image;
        why = e2e::GrabWindow(FX.Display(), id, image) ? e2e::WhyNotDrawn(image) : "not shown";
        return why.empty();
      });
      EXPECT_TRUE(drawn) << "the " << name << " is " << why;
    }
    EXPECT_LT(e2e::IdleLoad(FPid), 0.05) << "share of a processor used while idle";
  }

  // The file's text once it contains what is looked for, else what it holds at the end.
  std::string WaitForFile(const fs::path& path, const std::string& containing) {
    std::string text;
    e2e::PollUntil(
        [&] {
          std::ifstream in(path);
          std::ostringstream s;
          s << in.rdbuf();
          text = s.str();
          return text.find(containing) != std::string::npos;
        },
        20000);
    return text;
  }

  e2e::XSession FX;
  fs::path FDir;
  pid_t FPid = -1;
  std::string FMain, FForm, FInspector;
};

// Every window of the designer shows its controls once it has started, and the designer then
// rests: several top-level windows once passed the activation back and forth without end,
// never getting to draw.
TEST_F(DesignerWindows, EveryWindowShowsItsControlsAndTheDesignerRests) {
  ExpectEveryWindowDrawnAndIdle();
}

class DesignerWindowsWithManager : public DesignerWindows {
 protected:
  DesignerWindowsWithManager() : DesignerWindows(e2e::XSession::Manager::Openbox) {}
};

TEST_F(DesignerWindowsWithManager, EveryWindowShowsItsControlsAndTheDesignerRests) {
  ExpectEveryWindowDrawnAndIdle();
}

TEST_F(DesignerWindows, APaletteClickPlacesAComponentAndSaveAsWritesIt) {
  // The main window's layout: page buttons in the second row, the selection arrow and
  // the page's components in the third (28 pixels each, Standard's fourth is TButton).
  ClickAt(FMain, 24, 44);                // page "Standard"
  ClickAt(FMain, 38 + 3 * 29 + 14, 74);  // TButton
  ClickAt(FForm, 300, 200);
  ClickAt(FMain, 4 + 4 * 82 + 39, 16);  // "Save As..."
  const std::string dialog = FX.FindWindow("^Save As$");
  ASSERT_FALSE(dialog.empty()) << "the file name dialog did not appear";
  const fs::path saved = FDir / "saved.dfm";
  // Typed as real key presses into the focused dialog (its edit field has the focus).
  FX.Xdo({"windowfocus", dialog});
  ASSERT_EQ(FX.Xdo({"key", "ctrl+a"}), 0);
  ASSERT_EQ(FX.Xdo({"type", "--delay", "20", saved.string()}), 0);
  ASSERT_EQ(FX.Xdo({"key", "Return"}), 0);

  const std::string text = WaitForFile(saved, "object Button2: TButton");
  EXPECT_NE(text.find("object OrderForm: TOrderForm"), std::string::npos) << text;
  EXPECT_NE(text.find("object Button2: TButton\n    Left = 300\n    Top = 200"), std::string::npos)
      << text;
  EXPECT_NE(text.find("OnClick = Button1Click"), std::string::npos) << text;
}

#endif

}  // namespace
