// Backend selection: OMBRIX_BACKEND names the backend (headless by default).
#include "vcl/backend/Backend.h"

#include <cstdlib>

#include "vcl/core/SysUtils.h"
#include "vcl/backend/Headless.h"

#if defined(OMBRIX_HAVE_SDL2) && __has_include("vcl/backend/SDLBackend.h")
#include "vcl/backend/SDLBackend.h"
#define OMBRIX_SDL_BACKEND 1
#endif

namespace vcl::backend {

namespace {
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend>* slot = new std::unique_ptr<Backend>();  // program lifetime
  return *slot;
}
}  // namespace

Backend::~Backend() = default;

std::unique_ptr<Backend> CreateBackend(const String& name) {
  String n = name;
  if (n.empty()) {
    const char* env = std::getenv("OMBRIX_BACKEND");
    n = env && *env ? env : "headless";
  }
  n = LowerCase(n);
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

Backend& Current() {
  auto& slot = Slot();
  if (!slot) slot = CreateBackend();
  return *slot;
}

bool HasCurrent() {
  return Slot() != nullptr;
}

std::unique_ptr<Backend> SetCurrent(std::unique_ptr<Backend> backend) {
  auto old = std::move(Slot());
  Slot() = std::move(backend);
  return old;
}

}  // namespace vcl::backend
