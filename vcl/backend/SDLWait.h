// Waiting for the window system's input, for the SDL2 backend (see SDLWait.cpp).
#pragma once

#include <vector>

#include "vcl/backend/Backend.h"

struct SDL_Window;

namespace vcl::backend {

// Waits until the window system has input for the program, one of the extra descriptors is
// ready, or timeoutMs pass (negative: no limit), through the connection of the given window;
// false when it cannot wait that way (then the caller waits with SDL's own wait, which
// watches no other descriptor).
bool WaitOnWindowSystem(SDL_Window* anyWindow, int timeoutMs, const std::vector<WaitFd>& extra);

}  // namespace vcl::backend
