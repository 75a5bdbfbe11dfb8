// The SDL2 backend's scale on X screens of several densities whose outputs report no
// physical size (as Xvfb's do): the density comes from Xft.dpi or the X screen's resolution,
// and OMBRIX_SCALE overrides it, a value it cannot take being said on stderr.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/XSession.h"
#include "vcl/backend/Backend.h"

#ifdef OMBRIX_HAVE_SDL2
#include "vcl/backend/SDLBackend.h"
#endif

namespace {

#ifdef OMBRIX_HAVE_SDL2

struct DensityCase {
  const char* what;
  std::vector<std::string> serverArgs;  // to Xvfb
  const char* xftDpi;                   // put into the resource database, when set
  const char* scaleSetting;             // OMBRIX_SCALE, when set
  int scale;
  const char* said;  // on stderr, when something must be
};

class ScreenDensity : public ::testing::TestWithParam<DensityCase> {};

TEST_P(ScreenDensity, TheScaleFollowsTheScreen) {
  const DensityCase& c = GetParam();
  e2e::XSession x(e2e::XSession::Manager::None, c.serverArgs);
  if (!x.Available()) GTEST_SKIP() << x.WhyNot();
  if (!x.OwnsServer()) GTEST_SKIP() << "the density of a shared display is what it is";
  if (c.xftDpi) {
    ASSERT_EQ(e2e::Run({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", std::string("Xft.dpi:\t") + c.xftDpi + "\n"},
                       x.Display()),
              0)
        << "xprop (x11-utils)";
  }
  const char* oldDisplay = std::getenv("DISPLAY");
  const std::optional<std::string> saved =
      oldDisplay ? std::optional<std::string>(oldDisplay) : std::nullopt;
  setenv("DISPLAY", x.Display().c_str(), 1);
  if (c.scaleSetting)
    setenv("OMBRIX_SCALE", c.scaleSetting, 1);
  else
    unsetenv("OMBRIX_SCALE");
  testing::internal::CaptureStderr();
  std::unique_ptr<vcl::backend::Backend> backend = vcl::backend::CreateSDLBackend();
  const std::string err = testing::internal::GetCapturedStderr();
  // The screen is 2560 x 1600 pixels: the layer sees it in its own units.
  const vcl::TSize screen = backend->ScreenSize();
  backend.reset();
  unsetenv("OMBRIX_SCALE");
  if (saved)
    setenv("DISPLAY", saved->c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(screen.cx, 2560 / c.scale);
  EXPECT_EQ(screen.cy, 1600 / c.scale);
  if (c.said)
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  else
    EXPECT_EQ(err.find("OMBRIX_SCALE"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenDensity,
    ::testing::Values(
        DensityCase{"a 192-dpi screen", {"-dpi", "192"}, nullptr, nullptr, 2, nullptr},
        DensityCase{"a 96-dpi screen", {"-dpi", "96"}, nullptr, nullptr, 1, nullptr},
        DensityCase{"a 288-dpi screen", {"-dpi", "288"}, nullptr, nullptr, 3, nullptr},
        DensityCase{"Xft.dpi 192 on a 96-dpi screen", {"-dpi", "96"}, "192", nullptr, 2,
                    nullptr},
        DensityCase{"Xft.dpi 96 on a 192-dpi screen: the desktop's choice", {"-dpi", "192"},
                    "96", nullptr, 1, nullptr},
        DensityCase{"OMBRIX_SCALE=3 decides", {"-dpi", "192"}, nullptr, "3", 3, nullptr},
        DensityCase{"OMBRIX_SCALE=5 is said and left aside", {"-dpi", "192"}, nullptr, "5", 2,
                    "OMBRIX_SCALE=5 is not one of 1, 2, 3 and 4"},
        DensityCase{"OMBRIX_SCALE=2x is said and left aside", {"-dpi", "96"}, nullptr, "2x", 1,
                    "OMBRIX_SCALE=2x is not one of 1, 2, 3 and 4"},
        DensityCase{"OMBRIX_SCALE=0 is said and left aside", {"-dpi", "96"}, nullptr, "0", 1,
                    "OMBRIX_SCALE=0 is not one of 1, 2, 3 and 4"}),
    [](const ::testing::TestParamInfo<DensityCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

#else

TEST(ScreenDensity, NotInThisBuild) { GTEST_SKIP() << "built without SDL2"; }

#endif

}  // namespace
