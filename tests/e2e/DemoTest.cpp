// The sample application in a real window (SDL2 backend) on a private X server, used the
// way a person would: click into the city box, type, read what the window shows, press the
// navigator's buttons, close the window.
//
// The application reports what its form shows in a status file (--status) and writes
// screenshots of its window on request (--control); the test polls both with generous
// time limits and never relies on a fixed delay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "e2e/XSession.h"
#include "vcl/testing/TempDir.h"
#include "vcl/db/SQLiteDatabase.h"
#include "vcl/graphics/Graphics.h"

namespace {

#if defined(OMBRIX_HAVE_SDL2) && defined(OMBRIX_DEMO_EXE)

namespace fs = std::filesystem;

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
  int CenterX() const { return X + W / 2; }
  int CenterY() const { return Y + H / 2; }
};

Rect ParseRect(const std::string& s) {
  Rect r;
  std::sscanf(s.c_str(), "%d,%d,%d,%d", &r.X, &r.Y, &r.W, &r.H);
  return r;
}

class DemoTest : public ::testing::Test {
 protected:
  explicit DemoTest(e2e::XSession::Manager manager = e2e::XSession::Manager::None)
      : FX(manager) {}

  void SetUp() override {
    if (!FX.Available()) GTEST_SKIP() << FX.WhyNot();
    FStatus = (FDir / "status").string();
    FControl = (FDir / "control").string();
    // The test runs with the headless backend; the application must open a real window.
    setenv("OMBRIX_BACKEND", "sdl", 1);
    setenv("OMBRIX_SCALE", std::to_string(Scale()).c_str(), 1);
    FPid = e2e::Spawn({OMBRIX_DEMO_EXE, "--database", (FDir / "demo.sqlite").string(), "--status",
                       FStatus, "--control", FControl},
                      FX.Display());
    unsetenv("OMBRIX_SCALE");
    ASSERT_GT(FPid, 0);
    ASSERT_TRUE(WaitStatus("backend", "sdl")) << "the application reported no SDL window";
    FWindow = FX.FindWindow("^Ombrix Orders$");
    ASSERT_FALSE(FWindow.empty()) << "the window did not appear";
  }

  // Screen pixels per pixel of the layer's 96-DPI image.
  virtual int Scale() const { return 1; }

  void TearDown() override { e2e::Kill(FPid); }

  std::map<std::string, std::string> Status() const {
    std::map<std::string, std::string> m;
    std::ifstream in(FStatus, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
  }

  std::string Get(const std::string& key) const {
    auto m = Status();
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
  }

  // Waits until the status shows key=value; on failure the last value is in FLast.
  bool WaitStatus(const std::string& key, const std::string& value, int timeoutMs = 20000) {
    return e2e::PollUntil(
        [&] {
          FLast = Get(key);
          return FLast == value;
        },
        timeoutMs);
  }

  // Clicks at a point of the window's client area, in the layer's units.
  void ClickAt(int x, int y) {
    x = x * Scale() + Scale() / 2;
    y = y * Scale() + Scale() / 2;
    ASSERT_EQ(FX.Xdo({"mousemove", "--window", FWindow, std::to_string(x), std::to_string(y)}), 0);
    ASSERT_EQ(FX.Xdo({"click", "1"}), 0);
  }

  // Asks the application for a screenshot of its window and loads it.
  void Screenshot(const std::string& name, vcl::TBitmap& into) {
    const std::string path = (FDir / name).string();
    const int before = std::atoi(Get("control.done").c_str());
    {
      std::ofstream out(FControl + ".tmp");
      out << "screenshot " << path << "\n";
    }
    fs::rename(FControl + ".tmp", FControl);
    ASSERT_TRUE(WaitStatus("control.done", std::to_string(before + 1)));
    into.LoadFromFile(path);
  }

  // Waits for the application to end; its exit status, or -1 when it is still running.
  int WaitExit(int timeoutMs = 20000) {
    int status = 0;
    bool done = e2e::PollUntil([&] { return waitpid(FPid, &status, WNOHANG) == FPid; }, timeoutMs);
    if (!done) return -1;
    FPid = -1;
    return e2e::ExitStatus(status);
  }

  e2e::XSession FX;
  vcl::testing::TempDir FTemp{"ombrix-e2e"};
  const fs::path FDir = FTemp.Path();
  std::string FStatus, FControl, FWindow, FLast;
  pid_t FPid = -1;
};

// Pixels of the colour among those of the rectangle, in percent.
int Share(const vcl::TBitmap& b, const Rect& r, uint32_t rgb) {
  int hits = 0, all = 0;
  for (int y = r.Y; y < r.Y + r.H && y < b.Height(); ++y)
    for (int x = r.X; x < r.X + r.W && x < b.Width(); ++x, ++all)
      if ((b.ScanLine(y)[x] & 0xFFFFFF) == rgb) ++hits;
  return all ? hits * 100 / all : 0;
}

TEST_F(DemoTest, TypeACityBrowseCustomersAndClose) {
  vcl::TBitmap before;
  Screenshot("before.png", before);
  ASSERT_EQ(Get("city.dropped"), "0");

  // Into the city box: the list drops down; typing completes from the first column.
  const Rect city = ParseRect(Get("rect.city"));
  ClickAt(city.CenterX(), city.CenterY());
  ASSERT_TRUE(WaitStatus("city.dropped", "1")) << FLast;
  ASSERT_TRUE(e2e::PollUntil([&] { return !Get("rect.list").empty(); }));
  ASSERT_EQ(FX.Xdo({"type", "--delay", "60", "Lis"}), 0);
  ASSERT_TRUE(WaitStatus("city.text", "Lisbon")) << FLast;
  // What was typed stays, the completed rest is selected.
  EXPECT_EQ(Get("city.sel"), "3,3");
  EXPECT_TRUE(WaitStatus("country.text", "Portugal")) << FLast;

  // The dropped list shows in the window: white rows with the chosen one highlighted, where
  // the customer box was before.
  vcl::TBitmap dropped;
  Screenshot("dropped.png", dropped);
  const Rect list = ParseRect(Get("rect.list"));
  ASSERT_GT(list.W, 0);
  EXPECT_GT(Share(dropped, list, 0xFFFFFF), 40);
  EXPECT_GT(Share(dropped, list, 0x000080), 3);
  EXPECT_LT(Share(before, list, 0xFFFFFF), 40);

  // Leaving the box for another field closes the list and keeps the city.
  const Rect email = ParseRect(Get("rect.email"));
  ClickAt(email.CenterX(), email.CenterY());
  ASSERT_TRUE(WaitStatus("city.dropped", "0")) << FLast;
  EXPECT_EQ(Get("city.text"), "Lisbon");

  // The navigator's next button shows the next customer.
  const std::string first = Get("customer.name");
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(WaitStatus("customer.record", "Customer 1 of 24")) << FLast;
  const std::string next = Get("rect.nav.next");
  ASSERT_NE(next.find("enabled"), std::string::npos) << next;
  const Rect nextBtn = ParseRect(next);
  ClickAt(nextBtn.CenterX(), nextBtn.CenterY());
  ASSERT_TRUE(WaitStatus("customer.record", "Customer 2 of 24")) << FLast;
  EXPECT_NE(Get("customer.name"), first);
  EXPECT_EQ(Get("status"), "Next customer");

  // Delete asks first, in a dialog window of its own: Escape keeps the customer, Return
  // deletes it.
  const Rect del = ParseRect(Get("rect.nav.delete"));
  ClickAt(del.CenterX(), del.CenterY());
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  ASSERT_FALSE(FX.FindWindow("^Confirm$").empty());
  ASSERT_EQ(FX.Xdo({"key", "Escape"}), 0);
  ASSERT_TRUE(WaitStatus("active", "Ombrix Orders")) << FLast;
  EXPECT_EQ(Get("customer.record"), "Customer 2 of 24");
  ClickAt(del.CenterX(), del.CenterY());
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  ASSERT_EQ(FX.Xdo({"key", "Return"}), 0);
  ASSERT_TRUE(WaitStatus("customer.record", "Customer 2 of 23")) << FLast;

  // The Close button ends the application cleanly.
  const Rect close = ParseRect(Get("rect.close"));
  ClickAt(close.CenterX(), close.CenterY());
  EXPECT_EQ(WaitExit(), 0);
}

// Under a window manager: the delete confirmation is a dialog of the main window, offers no
// minimize or maximize, and a click on the main window while it is up brings it back in front
// instead of hiding it behind the main window.
class ManagedDemoTest : public DemoTest {
 protected:
  ManagedDemoTest() : DemoTest(e2e::XSession::Manager::Openbox) {}

  // What xprop says of a window's property ("" when it cannot be read).
  std::string Property(const std::string& window, const std::string& name) {
    std::string out;
    std::vector<std::string> args = {"xprop"};
    if (window.empty())
      args.push_back("-root");
    else
      args.insert(args.end(), {"-id", window});
    args.push_back(name);
    if (e2e::Run(args, FX.Display(), &out) != 0) return {};
    return out;
  }
  // The window ids of a WINDOW-list property, in order.
  std::vector<unsigned long> Windows(const std::string& text) {
    std::vector<unsigned long> ids;
    for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
      ids.push_back(std::stoul(text.substr(at), nullptr, 16));
    return ids;
  }
};

TEST_F(ManagedDemoTest, TheDeleteConfirmationIsADialogThatStaysInFrontOfTheMainWindow) {
  const Rect del = ParseRect(Get("rect.nav.delete"));
  ClickAt(del.CenterX(), del.CenterY());
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  const std::string dialog = FX.FindWindow("^Confirm$");
  ASSERT_FALSE(dialog.empty());
  const unsigned long main = std::stoul(FWindow), dlg = std::stoul(dialog);

  // Transient for the main window, a dialog, and the window manager offers it no minimize
  // and no maximize.
  EXPECT_EQ(Windows(Property(dialog, "WM_TRANSIENT_FOR")), std::vector<unsigned long>{main});
  EXPECT_NE(Property(dialog, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
            std::string::npos);
  std::string actions;
  ASSERT_TRUE(e2e::PollUntil([&] {
    actions = Property(dialog, "_NET_WM_ALLOWED_ACTIONS");
    return actions.find("_NET_WM_ACTION_CLOSE") != std::string::npos;
  })) << actions;
  EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << actions;
  // Its frame has no minimize and no maximize button, and offers neither function (openbox
  // still lets a key iconify a dialog, together with the window it belongs to).
  const std::string motif = Property(dialog, "_MOTIF_WM_HINTS");
  std::vector<unsigned long> hints;
  for (size_t at = motif.find("= "); at != std::string::npos && at + 2 < motif.size();
       at = motif.find(", ", at + 1))
    hints.push_back(std::stoul(motif.substr(at + 2), nullptr, 0));
  ASSERT_GE(hints.size(), 3u) << motif;
  constexpr unsigned long kFunctions = 1, kDecorations = 2, kFuncAll = 1, kFuncMinimize = 8,
                          kFuncMaximize = 16, kDecorAll = 1, kDecorMinimize = 32,
                          kDecorMaximize = 64;
  EXPECT_EQ(hints[0] & (kFunctions | kDecorations), kFunctions | kDecorations) << motif;
  EXPECT_EQ(hints[1] & (kFuncAll | kFuncMinimize | kFuncMaximize), 0u) << motif;
  EXPECT_EQ(hints[2] & (kDecorAll | kDecorMinimize | kDecorMaximize), 0u) << motif;
  // The main window is none of this.
  EXPECT_TRUE(Windows(Property(FWindow, "WM_TRANSIENT_FOR")).empty());
  EXPECT_EQ(Property(FWindow, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
            std::string::npos);

  // A click on the main window: the dialog stays above it and keeps the keyboard.
  const Rect city = ParseRect(Get("rect.city"));
  ClickAt(city.CenterX(), city.CenterY());
  auto dialogAbove = [&] {
    const auto stack = Windows(Property("", "_NET_CLIENT_LIST_STACKING"));
    const auto m = std::find(stack.begin(), stack.end(), main);
    const auto d = std::find(stack.begin(), stack.end(), dlg);
    return m != stack.end() && d != stack.end() && d > m;
  };
  EXPECT_TRUE(e2e::PollUntil(dialogAbove)) << Property("", "_NET_CLIENT_LIST_STACKING");
  EXPECT_TRUE(e2e::PollUntil([&] {
    return Windows(Property("", "_NET_ACTIVE_WINDOW")) == std::vector<unsigned long>{dlg};
  })) << Property("", "_NET_ACTIVE_WINDOW");
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  // And it answers: Escape keeps the customer.
  ASSERT_EQ(FX.Xdo({"key", "Escape"}), 0);
  ASSERT_TRUE(WaitStatus("active", "Ombrix Orders")) << FLast;
  EXPECT_EQ(Get("customer.record"), "Customer 1 of 24");
}

TEST_F(DemoTest, EscapeKeepsTheWindowAndClosingAsksAboutAnUnsavedChange) {
  // A change of the customer's name, then Escape: the window stays (the application still
  // answers a request made after the key).
  const Rect name = ParseRect(Get("rect.name"));
  ClickAt(name.CenterX(), name.CenterY());
  ASSERT_EQ(FX.Xdo({"key", "ctrl+a"}), 0);
  ASSERT_EQ(FX.Xdo({"type", "--delay", "40", "Anna Smith"}), 0);
  ASSERT_TRUE(WaitStatus("customer.name", "Anna Smith")) << FLast;
  ASSERT_EQ(FX.Xdo({"key", "Escape"}), 0);
  vcl::TBitmap shot;
  Screenshot("after-escape.png", shot);
  EXPECT_EQ(WaitExit(200), -1) << "Escape closed the window";
  EXPECT_EQ(Get("active"), "Ombrix Orders");
  // Escape in a data-aware field shows the stored name again; the record stays in edit mode.
  EXPECT_TRUE(WaitStatus("customer.name", "Anna Becker")) << FLast;
  ASSERT_EQ(FX.Xdo({"key", "ctrl+a"}), 0);
  ASSERT_EQ(FX.Xdo({"type", "--delay", "40", "Anna Smith"}), 0);
  ASSERT_TRUE(WaitStatus("customer.name", "Anna Smith")) << FLast;

  // Closing asks; Escape answers "stay".
  if (!e2e::SendCloseRequest(FX.Display(), FWindow)) GTEST_SKIP() << "built without Xlib";
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  ASSERT_FALSE(FX.FindWindow("^Confirm$").empty());
  ASSERT_EQ(FX.Xdo({"key", "Escape"}), 0);
  ASSERT_TRUE(WaitStatus("active", "Ombrix Orders")) << FLast;
  EXPECT_TRUE(WaitStatus("status", "Still editing: Post saves, Cancel discards")) << FLast;
  EXPECT_EQ(Get("customer.name"), "Anna Smith");

  // Closing again, Return takes the default answer: save, then the application ends.
  ASSERT_TRUE(e2e::SendCloseRequest(FX.Display(), FWindow));
  ASSERT_TRUE(WaitStatus("active", "Confirm")) << FLast;
  ASSERT_EQ(FX.Xdo({"key", "Return"}), 0);
  EXPECT_EQ(WaitExit(), 0);
  auto db = vcl::db::SQLiteDatabase::Open((FDir / "demo.sqlite").string());
  vcl::db::Query q(*db, "SELECT COUNT(*) FROM customers WHERE name = 'Anna Smith'");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnInteger(0), 1);
}

// The application under a Polish locale: its code page is 1250, a Polish name typed in the
// real window lands in the database as valid UTF-8 and reads back the same.
class PolishDemoTest : public DemoTest {
 protected:
  void SetUp() override {
    for (const char* n : {"LC_ALL", "LC_CTYPE", "OMBRIX_CODEPAGE"}) {
      const char* v = std::getenv(n);
      if (v) FSaved.emplace_back(n, v);
      unsetenv(n);
    }
    const char* lang = std::getenv("LANG");
    FLang = lang ? lang : "";
    setenv("LANG", "pl_PL.UTF-8", 1);
    DemoTest::SetUp();
    // Only the application runs under the locale: xdotool needs one the system has.
    Restore();
  }
  void Restore() {
    for (const auto& [n, v] : FSaved) setenv(n.c_str(), v.c_str(), 1);
    if (FLang.empty())
      unsetenv("LANG");
    else
      setenv("LANG", FLang.c_str(), 1);
    FSaved.clear();
  }
  std::vector<std::pair<std::string, std::string>> FSaved;
  std::string FLang;
};

TEST_F(PolishDemoTest, APolishNameTypedInTheWindowIsStoredAsUtf8) {
  ASSERT_TRUE(WaitStatus("codepage", "1250")) << FLast;
  const Rect name = ParseRect(Get("rect.name"));
  ClickAt(name.CenterX(), name.CenterY());
  ASSERT_EQ(FX.Xdo({"key", "ctrl+a"}), 0);
  const std::string typed =
      "\xC5\xBB"
      "aneta W\xC3\xB3jcik-\xC5\x81\xC4\x85ka";  // Żaneta Wójcik-Łąka
  // A Polish keyboard, as its user has: xdotool then types the letters with AltGr. (A letter
  // the keyboard map lacks is typed through a spare key remapped for a moment, which a busy
  // application may read after the mapping is gone.) One character at a time, each seen
  // before the next.
  if (FX.OwnsServer()) {
    ASSERT_EQ(e2e::Run({"setxkbmap", "pl"}, FX.Display()), 0) << "setxkbmap (x11-xkb-utils)";
  }
  std::string shown;
  for (size_t i = 0; i < typed.size();) {
    size_t n = 1;
    while (i + n < typed.size() && (static_cast<unsigned char>(typed[i + n]) & 0xC0) == 0x80) ++n;
    const std::string ch = typed.substr(i, n);
    i += n;
    shown += ch;
    ASSERT_EQ(FX.Xdo({"type", ch}), 0);
    ASSERT_TRUE(WaitStatus("customer.name", shown)) << FLast;
  }
  const Rect post = ParseRect(Get("rect.nav.post"));
  ClickAt(post.CenterX(), post.CenterY());
  ASSERT_TRUE(WaitStatus("status", "Changes saved")) << FLast;
  EXPECT_EQ(Get("customer.name"), typed);
  const Rect close = ParseRect(Get("rect.close"));
  ClickAt(close.CenterX(), close.CenterY());
  ASSERT_EQ(WaitExit(), 0);
  // Another program reading the file sees the name in UTF-8.
  auto db = vcl::db::SQLiteDatabase::Open((FDir / "demo.sqlite").string());
  vcl::db::Query q(*db, "SELECT count(*) FROM customers WHERE name = ?");
  q.Bind(1, typed);
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnInteger(0), 1);
}

// On a high-density screen each pixel of the form is a square of screen pixels, and the mouse
// finds the controls where the screen shows them.
class ScaledDemoTest : public DemoTest {
 protected:
  int Scale() const override { return 2; }
};

TEST_F(ScaledDemoTest, TheWindowShowsTheFormDoubledAndClicksReachItsControls) {
  vcl::TBitmap form;
  Screenshot("form.png", form);
  e2e::WindowImage screen;
  ASSERT_TRUE(e2e::GrabWindow(FX.Display(), FWindow, screen));
  ASSERT_EQ(screen.Width, form.Width() * 2);
  ASSERT_EQ(screen.Height, form.Height() * 2);
  // Every pixel of the form covers a 2x2 square of the screen; sampled along the Next button
  // and across the whole window.
  const Rect next = ParseRect(Get("rect.nav.next"));
  std::vector<std::pair<int, int>> points;
  for (int x = next.X; x < next.X + next.W; ++x) points.push_back({x, next.CenterY()});
  for (int y = 0; y < form.Height(); y += 7)
    for (int x = 0; x < form.Width(); x += 13) points.push_back({x, y});
  int wrong = 0;
  for (auto [x, y] : points)
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx)
        if (screen.At(2 * x + dx, 2 * y + dy) != (form.ScanLine(y)[x] & 0xFFFFFFu)) ++wrong;
  EXPECT_EQ(wrong, 0) << "of " << points.size() * 4 << " screen pixels";

  ASSERT_TRUE(WaitStatus("customer.record", "Customer 1 of 24")) << FLast;
  ClickAt(next.CenterX(), next.CenterY());
  ASSERT_TRUE(WaitStatus("customer.record", "Customer 2 of 24")) << FLast;
}

TEST_F(DemoTest, ClosingTheWindowEndsTheApplication) {
  if (!e2e::SendCloseRequest(FX.Display(), FWindow)) GTEST_SKIP() << "built without Xlib";
  EXPECT_EQ(WaitExit(), 0);
}

#else

TEST(DemoTest, NotInThisBuild) {
  GTEST_SKIP() << "built without SDL2 or without the demo";
}

#endif

}  // namespace
