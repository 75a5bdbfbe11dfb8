// Keys: SDL's key symbols and positions to virtual-key codes.
#include "vcl/backend/SDLKeys.h"

#include "vcl/backend/Backend.h"
#include "vcl/backend/InputCodes.h"

namespace vcl::backend {

namespace {

// Keys by position (scancode) and their virtual-key codes.
struct ScancodeKey {
  SDL_Scancode Scancode;
  Word Key;
};
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_RETURN2, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
};

}  // namespace

Word VirtualKey(const SDL_Keysym& ks) {
  const SDL_Keycode sym = ks.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Word>('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Word>('0' + (sym - SDLK_0));
  for (const ScancodeKey& k : kScancodeKeys)
    if (k.Scancode == ks.scancode) return k.Key;
  if (ks.scancode >= SDL_SCANCODE_F1 && ks.scancode <= SDL_SCANCODE_F12)
    return static_cast<Word>(VK_F1 + (ks.scancode - SDL_SCANCODE_F1));
  if (ks.scancode >= SDL_SCANCODE_A && ks.scancode <= SDL_SCANCODE_Z)
    return static_cast<Word>('A' + (ks.scancode - SDL_SCANCODE_A));
  if (ks.scancode >= SDL_SCANCODE_1 && ks.scancode <= SDL_SCANCODE_9)
    return static_cast<Word>('1' + (ks.scancode - SDL_SCANCODE_1));
  if (ks.scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

uint8_t ModifierBits(Uint16 mod) {
  uint8_t bits = 0;
  if (mod & KMOD_SHIFT) bits |= kShift;
  if (mod & KMOD_ALT) bits |= kAlt;
  if (mod & KMOD_CTRL) bits |= kCtrl;
  return bits;
}

char ControlChar(Word vk, uint8_t shift) {
  const bool ctrl = (shift & kCtrl) != 0, alt = (shift & kAlt) != 0;
  switch (vk) {
    case VK_BACK:
      return ctrl ? 127 : 8;
    case VK_TAB:
      return ctrl ? 0 : 9;
    case VK_RETURN:
      return ctrl ? 10 : 13;
    case VK_ESCAPE:
      return 27;
    default:
      break;
  }
  if (ctrl && !alt && vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 1);
  return 0;
}

bool IsShortcut(Word vk, Uint16 mod) {
  const bool letterOrDigit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
  return letterOrDigit && (mod & (KMOD_CTRL | KMOD_ALT)) && !(mod & (KMOD_RALT | KMOD_MODE));
}

char LatinChar(Word vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z' && !shift) return static_cast<char>(vk - 'A' + 'a');
  return static_cast<char>(vk);
}

}  // namespace vcl::backend
