// The keyboard of the SDL2 backend in the layer's terms: virtual-key codes, modifier bits and
// the characters Windows sends with keys that type no text (SDLKeys.cpp).
#pragma once

#include <SDL.h>

#include "vcl/core/System.h"

namespace vcl::backend {

// The virtual-key code of a key, or 0 for one the layer has no code for. Letters and digits
// follow the keyboard layout (the key's symbol); the rest follow the key's position.
Word VirtualKey(const SDL_Keysym& ks);
// SDL's modifier state as the k* bits of an event (Shift, Alt, Ctrl).
uint8_t ModifierBits(Uint16 mod);
// The character Windows sends with a key that types no text, or 0.
char ControlChar(Word vk, uint8_t shift);

// Ctrl or Alt, without AltGr (right Alt or Mode switch, with which a layout types
// characters), held with a letter or digit key: a shortcut, which goes by the key's Latin
// meaning on every layout and types nothing.
bool IsShortcut(Word vk, Uint16 mod);
// The Latin character of a letter or digit key: the letter in lower case (upper with Shift),
// the digit.
char LatinChar(Word vk, bool shift);

}  // namespace vcl::backend
