// The headless backend: surfaces that live in memory, a virtual clock that only the
// program advances, and an input queue the program fills. Deterministic: nothing depends
// on real time or on a display.
#pragma once

#include <deque>
#include <map>
#include <memory>

#include "vcl/backend/Backend.h"

namespace vcl {
class TBitmap;
}

namespace vcl::backend {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  const char* Name() const override { return "headless"; }

  SurfaceId CreateSurface(const SurfaceParams& params) override;
  void DestroySurface(SurfaceId surface) override;
  void ShowSurface(SurfaceId surface, bool show, bool activate) override;
  void SetSurfaceBounds(SurfaceId surface, int32_t x, int32_t y, int32_t width,
                        int32_t height) override;
  void SetSurfaceCaption(SurfaceId surface, const std::string& utf8) override;
  void ActivateSurface(SurfaceId surface) override;
  void SetSurfaceModal(SurfaceId surface, SurfaceId owner) override;
  bool Present(SurfaceId surface, const TBitmap& image, const TRect& dirty) override;
  void SetCursor(SurfaceId surface, int cursor) override;
  void CaptureMouse(SurfaceId surface, bool capture) override;

  bool PollEvent(Event& event) override;
  bool WaitEvent(int32_t timeoutMs) override;
  bool CanWait() const override { return false; }
  uint64_t Now() const override { return FClock; }

  std::string GetClipboardText() override { return FClipboard; }
  void SetClipboardText(const std::string& utf8) override { FClipboard = utf8; }
  void Beep() override { ++FBeeps; }
  // How many times the layer beeped.
  int BeepCount() const noexcept { return FBeeps; }
  TSize ScreenSize() const override { return FScreen; }
  TPoint CursorPos() const override { return FCursorPos; }

  // Test controls.
  void PushEvent(const Event& event);
  size_t PendingEvents() const { return FEvents.size(); }
  void SetClock(uint64_t ms) { FClock = ms; }
  void AdvanceClock(uint64_t ms) { FClock += ms; }
  void SetScreenSize(TSize size) { FScreen = size; }
  void SetCursorPos(TPoint p) { FCursorPos = p; }
  // While set, every Present fails (as a window that cannot show its picture does).
  void SetPresentFails(bool fails) { FPresentFails = fails; }

  // What the layer told the backend about a surface.
  struct SurfaceRecord {
    SurfaceParams Params;
    bool Shown = false;
    int Cursor = 0;
    int PresentCount = 0;
    TRect LastDirty;
    bool Modal = false;
    SurfaceId Owner = 0;  // of a modal surface
  };
  const SurfaceRecord* Surface(SurfaceId id) const;
  SurfaceId ActiveSurface() const { return FActive; }
  int SurfaceCount() const { return static_cast<int>(FSurfaces.size()); }

 private:
  std::deque<Event> FEvents;
  std::map<SurfaceId, SurfaceRecord> FSurfaces;
  SurfaceId FNextId = 1;
  SurfaceId FActive = 0;
  uint64_t FClock = 0;
  std::string FClipboard;  // UTF-8
  int FBeeps = 0;
  TSize FScreen{1024, 768};
  TPoint FCursorPos;
  bool FPresentFails = false;
};

// The headless backend in use, or null when another backend runs.
HeadlessBackend* CurrentHeadless();

}  // namespace vcl::backend
