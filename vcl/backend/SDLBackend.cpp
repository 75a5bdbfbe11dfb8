// The SDL2 backend: the parts put together. SDLSession keeps SDL running while a backend uses
// it, SDLWindows holds the windows and presents into them, SDLInput turns SDL's events into
// the layer's and waits for them (SDLWait: on the X connection itself), SDLClipboard reaches
// the system clipboard.
#include "vcl/backend/SDLBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vcl/backend/SDLClipboard.h"
#include "vcl/backend/SDLDensity.h"
#include "vcl/backend/SDLInput.h"
#include "vcl/backend/SDLSession.h"
#include "vcl/backend/SDLWindows.h"
#include "vcl/engine/Environment.h"

namespace vcl::backend {

namespace {

constexpr int kMaxScale = 4;

// How many screen pixels stand for one of the layer's pixels: the layer draws at 96 DPI, so a
// high-density screen shows each of its pixels as a square of them. OMBRIX_SCALE=1..4 decides
// when set (any other value is said on stderr and left aside); otherwise the first display's
// DPI, rounded to a whole factor: the physical size its output reports, else, on X, Xft.dpi
// or the X screen's resolution.
int ChooseScale() {
  if (const char* env = std::getenv("OMBRIX_SCALE"); env && *env) {
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end && *end == '\0' && n >= 1 && n <= kMaxScale) return static_cast<int>(n);
    std::fprintf(stderr,
                 "ombrix: OMBRIX_SCALE=%s is not one of 1, 2, 3 and 4; the screen's density "
                 "decides the scale\n",
                 env);
  }
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    ddpi = driver && std::strcmp(driver, "x11") == 0 ? XScreenDpi() : 0;
  }
  if (!(ddpi > 0)) return 1;
  return std::clamp(static_cast<int>(ddpi / 96.0f + 0.5f), 1, kMaxScale);
}

class SDLBackend;
std::vector<SDLBackend*> gLive;  // the backends that exist, oldest first

class SDLBackend : public Backend {
 public:
  SDLBackend() : FWindows(ChooseScale()), FInput(FWindows) { gLive.push_back(this); }
  ~SDLBackend() override { std::erase(gLive, this); }

  const char* Name() const override { return "sdl"; }
  void SetSurfaceModal(SurfaceId surface, SurfaceId owner) override {
    FWindows.SetModal(surface, owner);
  }

  SurfaceId CreateSurface(const SurfaceParams& p) override { return FWindows.Create(p); }

  void DestroySurface(SurfaceId id) override {
    FInput.Forget(id);
    FWindows.Destroy(id);
  }

  void ShowSurface(SurfaceId id, bool show, bool activate) override {
    FWindows.Show(id, show, activate);
  }

  void SetSurfaceBounds(SurfaceId id, int32_t x, int32_t y, int32_t width,
                        int32_t height) override {
    FWindows.SetBounds(id, x, y, width, height);
  }

  void SetSurfaceCaption(SurfaceId id, const std::string& utf8) override {
    FWindows.SetCaption(id, utf8);
  }

  void ActivateSurface(SurfaceId id) override { FWindows.Activate(id); }

  bool Present(SurfaceId id, const TBitmap& image, const TRect& dirty) override {
    return FWindows.Present(id, image, dirty);
  }

  void SetCursor(SurfaceId id, int cursor) override { FWindows.SetCursor(id, cursor); }
  void CaptureMouse(SurfaceId id, bool capture) override { FInput.Capture(id, capture); }

  bool PollEvent(Event& event) override { return FInput.Poll(event); }
  bool WaitEvent(int32_t timeoutMs) override { return FInput.Wait(timeoutMs, *this); }
  bool CanWait() const override { return true; }
  uint64_t Now() const override { return SDL_GetTicks64(); }

  std::string GetClipboardText() override { return SDLClipboardText(); }
  void SetClipboardText(const std::string& utf8) override { SetSDLClipboardText(utf8); }

  TSize ScreenSize() const override {
    const int scale = FWindows.Scale();
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return TSize{mode.w / scale, mode.h / scale};
    return TSize{1024, 768};
  }

  TPoint CursorPos() const override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return TPoint{FWindows.Unscale(x), FWindows.Unscale(y)};
  }

  bool ReadPixels(SurfaceId id, TBitmap& image) { return FWindows.ReadPixels(id, image); }

 private:
  // Declared first: SDL runs before the windows exist and until they are gone.
  SDLSession FSession;
  SDLWindows FWindows;
  SDLInput FInput;
};

}  // namespace

std::unique_ptr<Backend> CreateSDLBackend() {
  return std::make_unique<SDLBackend>();
}

bool ReadSurfacePixels(SurfaceId surface, TBitmap& image) {
  // Surface ids are a backend's own: the one the layer uses, else the newest.
  if (gLive.empty()) return false;
  SDLBackend* which = gLive.back();
  if (HasCurrent())
    for (SDLBackend* b : gLive)
      if (b == &Current()) which = b;
  return which->ReadPixels(surface, image);
}

}  // namespace vcl::backend
