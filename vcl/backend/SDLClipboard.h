// The system clipboard through SDL2 (SDLClipboard.cpp); text in UTF-8.
#pragma once

#include <string>

namespace vcl::backend {

std::string SDLClipboardText();
void SetSDLClipboardText(const std::string& utf8);

}  // namespace vcl::backend
