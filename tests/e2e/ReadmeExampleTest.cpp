// What a newcomer meets first: the README's minimal program, built exactly as written, opens
// its window on a desktop without being told which backend to use. And the rule that picks
// the backend, which every program shares.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "e2e/XSession.h"
#include "vcl/backend/Backend.h"
#include "vcl/core/SysUtils.h"

namespace {

// Sets (or with null, removes) environment variables for the scope of a test.
class ScopedEnv {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    FSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

#ifdef OMBRIX_HAVE_SDL2
constexpr const char* kWithDisplay = "sdl";
#else
constexpr const char* kWithDisplay = "headless";  // no SDL2 in the build: nothing else to use
#endif

TEST(BackendChoice, TheEnvironmentDecidesThenTheDisplay) {
  struct Case {
    const char* backend;  // OMBRIX_BACKEND
    const char* x11;      // DISPLAY
    const char* wayland;  // WAYLAND_DISPLAY
    const char* chosen;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "headless"}, {nullptr, "", "", "headless"},
      {nullptr, ":0", nullptr, kWithDisplay},  {nullptr, nullptr, "wayland-0", kWithDisplay},
      {"", ":0", nullptr, kWithDisplay},       {"headless", ":0", "wayland-0", "headless"},
      {"SDL", nullptr, nullptr, "sdl"},        {"mystery", ":0", nullptr, "mystery"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.backend ? c.backend : "-") + " " + (c.x11 ? c.x11 : "-") + " " +
                 (c.wayland ? c.wayland : "-"));
    ScopedEnv env;
    env.Set("OMBRIX_BACKEND", c.backend);
    env.Set("DISPLAY", c.x11);
    env.Set("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(vcl::backend::DefaultBackendName(), c.chosen);
  }
}

TEST(BackendChoice, AnUnknownNameIsAnError) {
  ScopedEnv env;
  env.Set("OMBRIX_BACKEND", "mystery");
  EXPECT_THROW(vcl::backend::CreateBackend(), vcl::Exception);
  env.Set("OMBRIX_BACKEND", nullptr);
  env.Set("DISPLAY", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  EXPECT_STREQ(vcl::backend::CreateBackend()->Name(), "headless");
}

#if defined(OMBRIX_HAVE_SDL2) && defined(OMBRIX_README_EXAMPLE_EXE)

TEST(ReadmeExample, TheMinimalProgramOpensItsWindowOnTheDisplay) {
  e2e::XSession x;
  if (!x.Available()) GTEST_SKIP() << x.WhyNot();
  // As a user starts it: no OMBRIX_BACKEND, only the display.
  ScopedEnv env;
  env.Set("OMBRIX_BACKEND", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  const pid_t pid = e2e::Spawn({OMBRIX_README_EXAMPLE_EXE}, x.Display());
  ASSERT_GT(pid, 0);
  const std::string window = x.FindWindow("^Cities$");
  int status = 0;
  if (window.empty()) {
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) e2e::Kill(pid);
    FAIL() << "no window titled \"Cities\" appeared"
           << (ended ? "; the program ended with status " + std::to_string(e2e::ExitStatus(status))
                     : std::string());
  }
  std::string geometry;
  EXPECT_EQ(x.Xdo({"getwindowgeometry", window}, &geometry), 0);
  EXPECT_NE(geometry.find("Geometry:"), std::string::npos) << geometry;
  // Closing the window ends the program, successfully.
  if (!e2e::SendCloseRequest(x.Display(), window)) {
    e2e::Kill(pid);
    GTEST_SKIP() << "built without Xlib: the window was found but cannot be closed";
  }
  const bool ended = e2e::AwaitExit(pid, &status);
  ASSERT_TRUE(ended) << "the program kept running after its window was closed";
  EXPECT_EQ(e2e::ExitStatus(status), 0);
}

#endif

}  // namespace
