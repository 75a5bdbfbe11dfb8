// The headless backend.
#include "vcl/backend/Headless.h"


namespace vcl::backend {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// Creating a surface does not activate it; that is left to ShowSurface and ActivateSurface.
SurfaceId HeadlessBackend::CreateSurface(const SurfaceParams& params) {
  SurfaceId id = FNextId++;
  FSurfaces[id].Params = params;
  return id;
}

void HeadlessBackend::DestroySurface(SurfaceId surface) {
  FSurfaces.erase(surface);
  // FActive must not go on naming a surface that is gone; 0 means none is active.
  if (FActive == surface) FActive = 0;
}

void HeadlessBackend::ShowSurface(SurfaceId surface, bool show, bool activate) {
  auto it = FSurfaces.find(surface);
  if (it == FSurfaces.end()) return;
  it->second.Shown = show;
  // Showing without activate leaves the active surface as it was, while hiding the active one
  // leaves none active instead of choosing another.
  if (show && activate) FActive = surface;
  if (!show && FActive == surface) FActive = 0;
}

void HeadlessBackend::SetSurfaceBounds(SurfaceId surface, int32_t x, int32_t y, int32_t width,
                                       int32_t height) {
  auto it = FSurfaces.find(surface);
  if (it == FSurfaces.end()) return;
  it->second.Params.X = x;
  it->second.Params.Y = y;
  it->second.Params.Width = width;
  it->second.Params.Height = height;
}

void HeadlessBackend::SetSurfaceCaption(SurfaceId surface, const std::string& caption) {
  auto it = FSurfaces.find(surface);
  if (it != FSurfaces.end()) it->second.Params.Caption = caption;
}

void HeadlessBackend::SetSurfaceModal(SurfaceId surface, SurfaceId owner) {
  auto it = FSurfaces.find(surface);
  if (it == FSurfaces.end()) return;
  it->second.Modal = true;
  it->second.Owner = owner;
}

void HeadlessBackend::ActivateSurface(SurfaceId surface) {
  if (FSurfaces.count(surface)) FActive = surface;
}

bool HeadlessBackend::Present(SurfaceId surface, const TBitmap& /*image*/, const TRect& dirty) {
  auto it = FSurfaces.find(surface);
  if (it == FSurfaces.end() || FPresentFails) return false;
  ++it->second.PresentCount;
  it->second.LastDirty = dirty;
  return true;
}

void HeadlessBackend::SetCursor(SurfaceId surface, int cursor) {
  auto it = FSurfaces.find(surface);
  if (it != FSurfaces.end()) it->second.Cursor = cursor;
}

void HeadlessBackend::CaptureMouse(SurfaceId /*surface*/, bool /*capture*/) {}

bool HeadlessBackend::PollEvent(Event& event) {
  if (FEvents.empty()) return false;
  event = FEvents.front();
  FEvents.pop_front();
  return true;
}

// Returns at once whatever the timeout, since events come from PushEvent and waiting would bring
// none.
bool HeadlessBackend::WaitEvent(int32_t /*timeoutMs*/) {
  return !FEvents.empty();
}

void HeadlessBackend::PushEvent(const Event& event) {
  FEvents.push_back(event);
}

const HeadlessBackend::SurfaceRecord* HeadlessBackend::Surface(SurfaceId id) const {
  auto it = FSurfaces.find(id);
  return it == FSurfaces.end() ? nullptr : &it->second;
}

// Current creates a backend if there is none yet; the result is null when the one in use is of
// another class.
HeadlessBackend* CurrentHeadless() {
  return dynamic_cast<HeadlessBackend*>(&Current());
}

}  // namespace vcl::backend
