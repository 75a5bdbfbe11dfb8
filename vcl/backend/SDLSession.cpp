// Starting SDL2 with its first user and ending it with the last.
#include "vcl/backend/SDLSession.h"

#include <SDL.h>

#include "vcl/core/SysUtils.h"

namespace vcl::backend {

namespace {

int gUsers = 0;  // the layer runs on one thread

void SetHints() {
  // A window closed by the user is a request to the layer, not the end of the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The first click into an inactive window is a click, as on the platform.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The image is drawn by the layer; a software renderer shows it the same everywhere (also
  // under a virtual X server) and needs no GPU. SDL_RENDER_DRIVER still overrides.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  // ... into the window system's own framebuffer: otherwise SDL puts an OpenGL texture behind
  // it, which loads a GL driver for nothing.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

}  // namespace

SDLSession::SDLSession() {
  if (gUsers == 0) {
    SetHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw Exception(String("SDL2 backend: no display: ") + SDL_GetError());
    SDL_StartTextInput();
  }
  ++gUsers;
}

SDLSession::~SDLSession() {
  if (--gUsers > 0) return;
  SDL_StopTextInput();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

int SDLSession::Users() {
  return gUsers;
}

}  // namespace vcl::backend
