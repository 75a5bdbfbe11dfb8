// Backend selection: OMBRIX_BACKEND when set, else SDL2 with a display, headless without.
#include "vcl/backend/Backend.h"

#include <time.h>

#include <cstdlib>
#include <iostream>

#include "vcl/core/SysUtils.h"
#include "vcl/backend/Headless.h"

#if defined(OMBRIX_HAVE_SDL2) && __has_include("vcl/backend/SDLBackend.h")
#include "vcl/backend/SDLBackend.h"
#define OMBRIX_SDL_BACKEND 1
#endif

namespace vcl::backend {

namespace {
// The pointer is never deleted, so the backend held at exit is not destroyed and static
// destructors can still reach it.
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend>* slot = new std::unique_ptr<Backend>();  // program lifetime
  return *slot;
}
}  // namespace

Backend::~Backend() = default;

// --- Wait sources -------------------------------------------------------------------------------

uint32_t Backend::AddWaitSource(WaitSource Source) {
  const uint32_t id = FNextSource++;
  FSources.emplace_back(id, std::move(Source));
  return id;
}

void Backend::RemoveWaitSource(uint32_t Id) {
  for (auto it = FSources.begin(); it != FSources.end(); ++it)
    if (it->first == Id) {
      FSources.erase(it);
      return;
    }
}

void Backend::PrepareWaitSources(std::vector<WaitFd>& Fds, uint64_t& DeadlineUs) const {
  for (const auto& [id, s] : FSources)
    if (s.Prepare) s.Prepare(Fds, DeadlineUs);
}

void Backend::DispatchWaitSources() {
  // A Dispatch may add or remove sources: it runs on a copy.
  const auto sources = FSources;
  for (const auto& [id, s] : sources)
    if (s.Dispatch) s.Dispatch();
}

uint64_t Backend::MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

std::unique_ptr<Backend> CreateNamed(const String& name) {
  const String n = LowerCase(name);
  if (n == "headless") return std::make_unique<HeadlessBackend>();
  if (n == "sdl" || n == "sdl2") {
#ifdef OMBRIX_SDL_BACKEND
    return CreateSDLBackend();
#else
    throw Exception("The SDL backend is not part of this build");
#endif
  }
  throw Exception("Unknown backend '" + n + "' (OMBRIX_BACKEND: headless or sdl)");
}

}  // namespace

// An explicit choice is returned in lower case but not validated; CreateNamed rejects unknown
// names.
String DefaultBackendName() {
  if (Set("OMBRIX_BACKEND")) return LowerCase(String(std::getenv("OMBRIX_BACKEND")));
#ifdef OMBRIX_SDL_BACKEND
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return "sdl";
#endif
  return "headless";
}

std::unique_ptr<Backend> CreateBackend(const String& name) {
  if (!name.empty()) return CreateNamed(name);
  const String chosen = DefaultBackendName();
  // Only an sdl picked from the display variables may fall back to headless. A choice made through
  // OMBRIX_BACKEND is created outside the try, so its failure reaches the caller.
  if (chosen != "sdl" || Set("OMBRIX_BACKEND")) return CreateNamed(chosen);
  try {
    return CreateNamed(chosen);
  } catch (const std::exception& e) {
    std::cerr << "ombrix: " << e.what() << "; running without windows (headless)\n";
    return std::make_unique<HeadlessBackend>();
  }
}

Backend& Current() {
  auto& slot = Slot();
  // If creation throws, the slot stays empty and the next call tries again.
  if (!slot) slot = CreateBackend();
  return *slot;
}

bool HasCurrent() {
  return Slot() != nullptr;
}

// Passing null empties the slot, so the next Current call creates a backend afresh.
std::unique_ptr<Backend> SetCurrent(std::unique_ptr<Backend> backend) {
  auto old = std::move(Slot());
  Slot() = std::move(backend);
  return old;
}

}  // namespace vcl::backend
