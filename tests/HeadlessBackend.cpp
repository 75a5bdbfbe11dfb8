// Part of every test program: tests never open windows. The default rule of the library
// would pick SDL2 whenever a display is around; the test programs ask for the headless
// backend instead, whatever the environment says (CTest sets OMBRIX_BACKEND=headless as
// well). The real-window tests under OMBRIX_E2E_DISPLAY create their SDL2 backend, or start
// the sample with OMBRIX_BACKEND=sdl, themselves.
#include <cstdlib>

namespace {

const bool kHeadless = [] {
  setenv("OMBRIX_BACKEND", "headless", 1);
  return true;
}();

}  // namespace
