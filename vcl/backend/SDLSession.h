// SDL2 for as long as someone uses it (SDLSession.cpp). Each SDL backend holds a session: the
// first one starts SDL's video and events, and SDL ends (SDL_Quit) only with the last, so a
// backend that ends never takes the display from one that still runs.
#pragma once

namespace vcl::backend {

class SDLSession {
 public:
  // Raises vcl::Exception when SDL cannot open a display.
  SDLSession();
  ~SDLSession();
  SDLSession(const SDLSession&) = delete;
  SDLSession& operator=(const SDLSession&) = delete;

  // How many sessions are open.
  static int Users();
};

}  // namespace vcl::backend
