// The system clipboard through SDL2.
#include "vcl/backend/SDLClipboard.h"

#include <SDL.h>

namespace vcl::backend {

std::string SDLClipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string result = text;
  SDL_free(text);
  return result;
}

void SetSDLClipboardText(const std::string& utf8) {
  SDL_SetClipboardText(utf8.c_str());
}

}  // namespace vcl::backend
