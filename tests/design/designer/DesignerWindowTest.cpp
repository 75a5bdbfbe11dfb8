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
#include "vcl/testing/TempDir.h"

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

// The designer run in windows of a private X server, with a folder of its own for files.
class DesignerSession : public ::testing::Test {
 protected:
  explicit DesignerSession(e2e::XSession::Manager manager) : FX(manager) {}

  void TearDown() override { e2e::Kill(FPid); }

  // Starts the designer on the SDL2 backend (the test itself stays headless); false when it
  // could not be started.
  bool Start(const std::vector<std::string>& argv) {
    setenv("OMBRIX_BACKEND", "sdl", 1);
    FPid = e2e::Spawn(argv, FX.Display());
    setenv("OMBRIX_BACKEND", "headless", 1);
    return FPid > 0;
  }

  void Click(const std::string& window, int x, int y) {
    ASSERT_EQ(FX.Xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                      "click", "1"}),
              0);
  }

  // The window shows its controls (not black, not blank).
  void ExpectDrawn(const std::string& name, const std::string& id) {
    std::string why;
    const bool drawn = e2e::PollUntil([&] {
      e2e::WindowImage image;
      why = e2e::GrabWindow(FX.Display(), id, image) ? e2e::WhyNotDrawn(image) : "not shown";
      return why.empty();
    });
    EXPECT_TRUE(drawn) << "the " << name << " is " << why;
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
  vcl::testing::TempDir FTemp{"ombrix-designer-e2e"};
  const fs::path FDir = FTemp.Path();
  pid_t FPid = -1;
  std::string FMain, FInspector;
};

class DesignerWindows : public DesignerSession {
 protected:
  explicit DesignerWindows(e2e::XSession::Manager manager = e2e::XSession::Manager::None)
      : DesignerSession(manager) {}

  void SetUp() override {
    if (!FX.Available()) GTEST_SKIP() << FX.WhyNot();
    fs::copy_file(fs::path(OMBRIX_DESIGN_TEST_DATA) / "orders.dfm", FDir / "orders.dfm");
    ASSERT_TRUE(Start({OMBRIX_DESIGNER_EXE, "--package", OMBRIX_PACKAGE_MODULE, "--open",
                       (FDir / "orders.dfm").string()}));
    FMain = FX.FindWindow("^Ombrix Designer");
    ASSERT_FALSE(FMain.empty()) << "the main window did not appear";
    FForm = FX.FindWindow("^Orders$");
    ASSERT_FALSE(FForm.empty()) << "the form did not appear";
    FInspector = FX.FindWindow("^Object Inspector$");
    ASSERT_FALSE(FInspector.empty());
  }

  // Each window shows its controls (not black, not blank), and the designer then uses almost
  // no processor time.
  void ExpectEveryWindowDrawnAndIdle() {
    const std::map<std::string, std::string> windows = {
        {"main window", FMain}, {"form", FForm}, {"inspector", FInspector}};
    for (const auto& [name, id] : windows) ExpectDrawn(name, id);
    EXPECT_LT(e2e::IdleLoad(FPid), 0.05) << "share of a processor used while idle";
  }

  std::string FForm;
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
  Click(FMain, 24, 44);                // page "Standard"
  Click(FMain, 38 + 3 * 29 + 14, 74);  // TButton
  Click(FForm, 304, 200);              // on the 8-pixel grid
  Click(FMain, 4 + 4 * 82 + 39, 16);   // "Save As..."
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
  EXPECT_NE(text.find("object Button2: TButton\n    Left = 304\n    Top = 200"), std::string::npos)
      << text;
  EXPECT_NE(text.find("OnClick = Button1Click"), std::string::npos) << text;
}

// A day's work from an empty start: reload the package, place the three components, edit
// the columns in their dialog, undo and redo a move, copy and paste, save, close, reopen.
class DesignerWalkthrough : public DesignerSession {
 protected:
  explicit DesignerWalkthrough(e2e::XSession::Manager manager = e2e::XSession::Manager::None)
      : DesignerSession(manager) {}

  void SetUp() override {
    if (!FX.Available()) GTEST_SKIP() << FX.WhyNot();
    ASSERT_TRUE(Start({OMBRIX_DESIGNER_EXE}));
    FMain = FX.FindWindow("^Ombrix Designer");
    ASSERT_FALSE(FMain.empty()) << "the main window did not appear";
    FInspector = FX.FindWindow("^Object Inspector$");
    ASSERT_FALSE(FInspector.empty()) << "the inspector did not appear";
  }
  void Drag(const std::string& window, int x1, int y1, int x2, int y2) {
    ASSERT_EQ(FX.Xdo({"mousemove", "--window", window, std::to_string(x1), std::to_string(y1),
                      "mousedown", "1", "mousemove", "--window", window,
                      std::to_string((x1 + x2) / 2), std::to_string((y1 + y2) / 2), "mousemove",
                      "--window", window, std::to_string(x2), std::to_string(y2), "mouseup", "1"}),
              0);
  }
  // The designer's processor time so far, from /proc (0 when unknown).
  long CpuTicks() const {
    std::ifstream in("/proc/" + std::to_string(FPid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::stol(field);
    return ticks;
  }
  // Waits (at most ten seconds) until the designer has used no processor time for a
  // while: what it does after a dialog closed (giving the focus back) is done by then.
  void WaitIdle() {
    long last = CpuTicks();
    int quiet = 0;
    e2e::PollUntil(
        [&] {
          const long now = CpuTicks();
          quiet = now == last ? quiet + 1 : 0;
          last = now;
          return quiet >= 10;
        },
        10000);
  }
  void Keys(const std::string& window, const std::string& keys) {
    WaitIdle();
    ASSERT_EQ(FX.Xdo({"windowfocus", window}), 0);
    ASSERT_EQ(FX.Xdo({"key", "--delay", "40", keys}), 0);
  }
  // Types a line into the dialog of that title and takes it with Return.
  void Answer(const std::string& title, const std::string& text) {
    const std::string dialog = FX.FindWindow(title);
    ASSERT_FALSE(dialog.empty()) << "no dialog " << title << "; " << Shown();
    Keys(dialog, "ctrl+a");
    ASSERT_EQ(FX.Xdo({"type", "--delay", "20", text}), 0);
    ASSERT_EQ(FX.Xdo({"key", "Return"}), 0);
    ASSERT_TRUE(e2e::PollUntil([&] { return FX.FindWindow(title, 200).empty(); }, 20000))
        << title << " stayed open";
  }
  // The titles of the windows on the screen, for the messages of failed checks.
  std::string Shown() const {
    std::string out;
    FX.Xdo({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}, &out);
    for (char& c : out)
      if (c == '\n') c = '|';
    return "windows shown: " + out;
  }
  // The design window, looked up each time: the window system may have made it anew.
  std::string Form() { return FX.FindWindow("^Form1$"); }
  // The Columns entry's row on the inspector's Properties page, as the designer lists it.
  int ColumnsRow() {
    std::string out;
    const int rc = e2e::Run(
        {"env", "OMBRIX_BACKEND=headless", OMBRIX_DESIGNER_EXE, "--package", OMBRIX_PACKAGE_MODULE,
         "--new-form", "Probe", "--add", "C:TNQolumnComboBox", "--props", "C"},
        FX.Display(), &out);
    EXPECT_EQ(rc, 0) << out;
    std::istringstream lines(out);
    int row = 0;
    for (std::string line; std::getline(lines, line);) {
      const size_t eq = line.find(" = ");
      if (eq == std::string::npos || line[0] == ' ' || line.rfind("Package", 0) == 0) continue;
      if (line.rfind("Columns = ", 0) == 0) return row;
      if (line.rfind("On", 0) != 0) ++row;  // the events have a page of their own
    }
    return -1;
  }

  // Keys for a window, pressed once more when they showed no effect for a long while.
  void KeysUntil(const std::string& window, const std::string& keys,
                 const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Keys(window, keys);
      if (done()) return;
    }
  }
  // Whether the main window's caption matches, waiting for it.
  bool Caption(const std::string& pattern, int timeoutMs = 20000) {
    return !FX.FindWindow(pattern, timeoutMs).empty();
  }
  static constexpr const char* kSaved = "^Ombrix Designer - Form1$";
  static constexpr const char* kChanged = "^Ombrix Designer - Form1 \\*$";
  // Undo, Redo, Cut, Copy, Paste: beside the component buttons, 52 pixels apart.
  static constexpr int kEditButton[5] = {440 + 25, 492 + 25, 544 + 25, 596 + 25, 648 + 25};

  // The main window's buttons: the commands in the first row, 82 pixels apart (the
  // package commands after a gap), the palette's components in the third.
  static int Command(int index) { return 4 + index * 82 + (index >= 6 ? 18 : 0) + 39; }
  static int PaletteButton(int index) { return 38 + 29 * index + 14; }

  void Walk();
};

TEST_F(DesignerWalkthrough, FromAnEmptyStartToASavedFormAndBack) {
  Walk();
}

void DesignerWalkthrough::Walk() {
  const int columnsRow = ColumnsRow();
  ASSERT_GE(columnsRow, 0);
  // The designer came up with its own package loaded. Unloaded and loaded again from its
  // file: its page comes to the front by itself.
  Click(FMain, Command(7), 16);
  Answer("^Unload Package$", "OmbrixPkg");
  Click(FMain, Command(6), 16);
  Answer("^Load Package$", OMBRIX_PACKAGE_MODULE);
  Click(FMain, Command(0), 16);  // New Form
  ASSERT_FALSE(Form().empty()) << "the new form did not appear";

  // The navigator, the auto-completing and the multi-column combo box.
  const int at[3][2] = {{16, 16}, {16, 64}, {16, 112}};
  for (int i = 0; i < 3; ++i) {
    Click(FMain, PaletteButton(i), 74);
    Click(Form(), at[i][0], at[i][1]);
  }
  ExpectDrawn("main window", FMain);
  ExpectDrawn("form", Form());
  ExpectDrawn("inspector", FInspector);

  // The columns, in their dialog: the inspector's Columns row, once the designer rests
  // (it lists the new component's rows), then Ctrl+Return.
  WaitIdle();
  Click(FInspector, 40, 52 + columnsRow * 18 + 9);
  std::string columns;
  KeysUntil(FInspector, "ctrl+Return", [&] {
    columns = FX.FindWindow("Columns - Column Definitions$", 20000);
    return !columns.empty();
  });
  ASSERT_FALSE(columns.empty()) << "the column dialog did not appear; " << Shown();
  ExpectDrawn("column dialog", columns);
  ASSERT_EQ(FX.Xdo({"windowfocus", columns}), 0);
  ASSERT_EQ(FX.Xdo({"type", "--delay", "20", "100 L 0"}), 0);
  ASSERT_EQ(FX.Xdo({"key", "Return"}), 0);
  ASSERT_EQ(FX.Xdo({"type", "--delay", "20", "50 R 4"}), 0);
  Click(columns, 122 + 38, 212 + 13);  // OK
  ASSERT_TRUE(e2e::PollUntil([&] { return FX.FindWindow("Column Definitions$", 200).empty(); }))
      << "the column dialog stayed open";

  // Saved: the caption's mark goes.
  const fs::path saved = FDir / "walk.dfm";
  Click(FMain, Command(4), 16);  // Save As...
  Answer("^Save As$", saved.string());
  ASSERT_TRUE(Caption(kSaved)) << "the caption still marks changes after saving; " << Shown();
  std::string text = WaitForFile(saved, "object QNavigator1: TQNavigator");
  EXPECT_NE(text.find("object QNavigator1: TQNavigator\n    Left = 16\n    Top = 16"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Columns.ColumnDefs = (\n      '100 L 0'\n      '50 R 4')"),
            std::string::npos)
      << text;

  // A move marks the document; undone, it is as saved again; redone, marked again.
  // Dragged again only when nothing moved: a second drag from the old place would start
  // beside a navigator that had moved already, and move nothing.
  for (int attempt = 0; attempt < 3 && !Caption(kChanged, attempt == 0 ? 0 : 8000); ++attempt) {
    WaitIdle();  // the windows back in place after the dialog
    Drag(Form(), 30, 22, 70, 62);
  }
  ASSERT_TRUE(Caption(kChanged)) << "the move left no mark; " << Shown();
  KeysUntil(Form(), "ctrl+z", [&] { return Caption(kSaved, 15000); });
  ASSERT_TRUE(Caption(kSaved)) << "Ctrl+Z did not undo the move; " << Shown();
  KeysUntil(Form(), "ctrl+y", [&] { return Caption(kChanged, 15000); });
  ASSERT_TRUE(Caption(kChanged)) << "Ctrl+Y did not redo the move; " << Shown();

  // The auto-completing combo box copied and pasted beside itself, then saved.
  Click(Form(), 20, 68);
  Click(FMain, kEditButton[3], 74);  // Copy
  Click(FMain, kEditButton[4], 74);  // Paste
  Click(FMain, Command(3), 16);      // Save
  text = WaitForFile(saved, "object QomboBox2: TQomboBox");
  EXPECT_NE(text.find("object QNavigator1: TQNavigator\n    Left = 56\n    Top = 56"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("object QomboBox1: TQomboBox\n    Left = 16\n    Top = 64"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("object QomboBox2: TQomboBox\n    Left = 24\n    Top = 72"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("object NQolumnComboBox1: TNQolumnComboBox"), std::string::npos) << text;
  EXPECT_EQ(text.find("Visible = True"), std::string::npos) << text;
  ASSERT_TRUE(Caption(kSaved));

  // Closed (saved: no question) and opened again.
  Click(FMain, Command(5), 16);  // Close
  ASSERT_TRUE(e2e::PollUntil([&] { return FX.FindWindow("^Form1$", 200).empty(); }))
      << "the form stayed open";
  Click(FMain, Command(2), 16);  // Open...
  Answer("^Open$", saved.string());
  const std::string reopened = FX.FindWindow("^Form1$");
  ASSERT_FALSE(reopened.empty()) << "the form did not open again";
  ExpectDrawn("reopened form", reopened);
  EXPECT_LT(e2e::IdleLoad(FPid), 0.05) << "share of a processor used while idle";
}

class DesignerWalkthroughWithManager : public DesignerWalkthrough {
 protected:
  DesignerWalkthroughWithManager() : DesignerWalkthrough(e2e::XSession::Manager::Openbox) {}
};

TEST_F(DesignerWalkthroughWithManager, FromAnEmptyStartToASavedFormAndBack) {
  Walk();
}

#endif

}  // namespace
