// The SDL2 backend. Each surface is an SDL window with a software renderer and one streaming
// texture that mirrors the layer's back-buffer: Present uploads only the dirty rectangle, and
// an exposed window is redrawn from the texture without asking the layer.
//
// SDL's events become the layer's: key codes become virtual-key codes, typed text becomes
// Unicode characters (the window layer converts them to its code page), and the keys for
// which Windows sends a character without text (Backspace, Tab, Return, Escape, Ctrl+letter)
// send one here too, so that the layer's keyboard path sees what it expects.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>

#include "vcl/backend/InputCodes.h"
#include "vcl/backend/SDLBackend.h"
#include "vcl/backend/SDLWait.h"
#include "vcl/core/SysUtils.h"
#include "vcl/graphics/Graphics.h"

namespace vcl::backend {

namespace {

// --- Keys -----------------------------------------------------------------------------------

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

// The virtual-key code of a key, or 0 for one the layer has no code for. Letters and digits
// follow the keyboard layout (the key's symbol); the rest follow the key's position.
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

// The character Windows sends with a key that types no text, or 0.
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

constexpr int kMaxScale = 4;

SDL_SystemCursor SystemCursor(int cursor) {
  switch (cursor) {
    case crIBeam:
      return SDL_SYSTEM_CURSOR_IBEAM;
    case crCross:
      return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case crSizeNESW:
      return SDL_SYSTEM_CURSOR_SIZENESW;
    case crSizeNWSE:
      return SDL_SYSTEM_CURSOR_SIZENWSE;
    case crSizeNS:
    case crVSplit:
      return SDL_SYSTEM_CURSOR_SIZENS;
    case crSizeWE:
    case crHSplit:
      return SDL_SYSTEM_CURSOR_SIZEWE;
    case crSizeAll:
      return SDL_SYSTEM_CURSOR_SIZEALL;
    case crHourGlass:
      return SDL_SYSTEM_CURSOR_WAIT;
    case crAppStart:
    case crSQLWait:
      return SDL_SYSTEM_CURSOR_WAITARROW;
    case crNo:
    case crNoDrop:
      return SDL_SYSTEM_CURSOR_NO;
    case crHandPoint:
      return SDL_SYSTEM_CURSOR_HAND;
    default:
      return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// How many screen pixels stand for one of the layer's pixels: the layer draws at 96 DPI, so a
// high-density screen shows each of its pixels as a square of them. OMBRIX_SCALE=1..4 decides
// when set; otherwise the first display's DPI, rounded to a whole factor.
int ChooseScale() {
  if (const char* env = std::getenv("OMBRIX_SCALE"); env && *env) {
    const int n = std::atoi(env);
    if (n >= 1 && n <= kMaxScale) return n;
  }
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 1;
  return std::clamp(static_cast<int>(ddpi / 96.0f + 0.5f), 1, kMaxScale);
}

String SDLError(const char* what) {
  return String(what) + ": " + SDL_GetError();
}

// --- The backend ----------------------------------------------------------------------------

class SDLBackend;
SDLBackend* gActive = nullptr;

class SDLBackend : public Backend {
 public:
  SDLBackend() {
    // A window closed by the user is a request to the layer, not the end of the program.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The first click into an inactive window is a click, as on the platform.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The image is drawn by the layer; a software renderer shows it the same everywhere
    // (also under a virtual X server) and needs no GPU. SDL_RENDER_DRIVER still overrides.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // ... into the window system's own framebuffer: otherwise SDL puts an OpenGL texture
    // behind it, which loads a GL driver for nothing.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw Exception(SDLError("SDL2 backend: no display"));
    SDL_StartTextInput();
    FScale = ChooseScale();
    gActive = this;
  }

  ~SDLBackend() override {
    if (gActive == this) gActive = nullptr;
    if (FCaptured) SDL_CaptureMouse(SDL_FALSE);
    for (auto& [id, s] : FSurfaces) Release(s);
    FSurfaces.clear();
    for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
    FCursors.clear();
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl"; }
  int Scale() const { return FScale; }

  SurfaceId CreateSurface(const SurfaceParams& p) override {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    switch (p.Kind) {
      case SurfaceKind::Normal:
        if (p.Resizable) flags |= SDL_WINDOW_RESIZABLE;
        break;
      case SurfaceKind::Dialog:
        break;
      case SurfaceKind::Popup:
        // Not managed by the window manager: never activated, no frame, no taskbar entry.
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
        break;
    }
    if (p.TopMost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int w = std::max(1, p.Width), h = std::max(1, p.Height);
    SDL_Window* win = SDL_CreateWindow(p.Caption.c_str(), p.X * FScale, p.Y * FScale, w * FScale,
                                       h * FScale, flags);
    if (!win) throw Exception(SDLError("SDL2 backend: cannot create a window"));
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, 0);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
      String msg = SDLError("SDL2 backend: cannot create a renderer");
      SDL_DestroyWindow(win);
      throw Exception(msg);
    }
    const SurfaceId id = FNextId++;
    Surface& s = FSurfaces[id];
    s.Window = win;
    s.Renderer = ren;
    s.WindowId = SDL_GetWindowID(win);
    s.X = p.X;
    s.Y = p.Y;
    s.Width = w;
    s.Height = h;
    s.Kind = p.Kind;
    return id;
  }

  void DestroySurface(SurfaceId id) override {
    auto it = FSurfaces.find(id);
    if (it == FSurfaces.end()) return;
    if (FCaptured == id) CaptureMouse(id, false);
    Release(it->second);
    FSurfaces.erase(it);
    // Events already queued for the window name a surface the layer no longer knows.
    std::erase_if(FEvents, [id](const Event& e) { return e.Surface == id; });
  }

  void ShowSurface(SurfaceId id, bool show, bool activate) override {
    Surface* s = Find(id);
    if (!s) return;
    if (show) {
      SDL_ShowWindow(s->Window);
      Redraw(*s);
      if (activate && s->Kind != SurfaceKind::Popup) Activate(*s);
    } else {
      SDL_HideWindow(s->Window);
    }
  }

  void SetSurfaceBounds(SurfaceId id, int32_t x, int32_t y, int32_t width,
                        int32_t height) override {
    Surface* s = Find(id);
    if (!s) return;
    width = std::max(1, width);
    height = std::max(1, height);
    if (x != s->X || y != s->Y) {
      s->X = x;
      s->Y = y;
      SDL_SetWindowPosition(s->Window, x * FScale, y * FScale);
    }
    if (width != s->Width || height != s->Height) {
      s->Width = width;
      s->Height = height;
      SDL_SetWindowSize(s->Window, width * FScale, height * FScale);
    }
  }

  void SetSurfaceCaption(SurfaceId id, const std::string& utf8) override {
    if (Surface* s = Find(id)) SDL_SetWindowTitle(s->Window, utf8.c_str());
  }

  void ActivateSurface(SurfaceId id) override {
    if (Surface* s = Find(id); s && s->Kind != SurfaceKind::Popup) Activate(*s);
  }

  void Present(SurfaceId id, const TBitmap& image, const TRect& dirty) override {
    Surface* s = Find(id);
    if (!s || image.Width() <= 0 || image.Height() <= 0) return;
    TRect r = dirty;
    if (!s->Texture || s->TexWidth != image.Width() || s->TexHeight != image.Height()) {
      if (s->Texture) SDL_DestroyTexture(s->Texture);
      s->Texture = SDL_CreateTexture(s->Renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, image.Width(), image.Height());
      if (!s->Texture) return;
      SDL_SetTextureBlendMode(s->Texture, SDL_BLENDMODE_NONE);
      s->TexWidth = image.Width();
      s->TexHeight = image.Height();
      r = TRect{0, 0, image.Width(), image.Height()};
    }
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, image.Width());
    r.Bottom = std::min(r.Bottom, image.Height());
    if (r.Right > r.Left && r.Bottom > r.Top) {
      SDL_Rect sr{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
      const uint32_t* first = image.ScanLine(r.Top) + r.Left;
      const int pitch = image.Height() > 1
                            ? static_cast<int>((image.ScanLine(1) - image.ScanLine(0)) * 4)
                            : image.Width() * 4;
      SDL_UpdateTexture(s->Texture, &sr, first, pitch);
    }
    Redraw(*s);
  }

  void SetCursor(SurfaceId id, int cursor) override {
    Surface* s = Find(id);
    if (!s) return;
    s->Cursor = cursor;
    if (SDL_GetMouseFocus() == s->Window) ApplyCursor(cursor);
  }

  void CaptureMouse(SurfaceId id, bool capture) override {
    if (capture) {
      if (!Find(id)) return;
      FCaptured = id;
      SDL_CaptureMouse(SDL_TRUE);
    } else if (FCaptured == id) {
      FCaptured = 0;
      SDL_CaptureMouse(SDL_FALSE);
    }
  }

  bool PollEvent(Event& event) override {
    Pump();
    if (FEvents.empty()) return false;
    event = FEvents.front();
    FEvents.pop_front();
    return true;
  }

  bool WaitEvent(int32_t timeoutMs) override {
    Pump();
    if (!FEvents.empty()) return true;
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
      int remaining = -1;
      if (timeoutMs >= 0) {
        const Uint64 spent = SDL_GetTicks64() - start;
        if (spent >= static_cast<Uint64>(timeoutMs)) return false;
        remaining = static_cast<int>(timeoutMs - spent);
      }
      if (!WaitOnWindowSystem(AnyWindow(), remaining)) {
        SDL_Event ev;
        const int got = remaining < 0 ? SDL_WaitEvent(&ev) : SDL_WaitEventTimeout(&ev, remaining);
        if (!got) return !FEvents.empty() || (Pump(), !FEvents.empty());
        Translate(ev);
      }
      Pump();
      if (!FEvents.empty()) return true;
    }
  }

  bool CanWait() const override { return true; }
  uint64_t Now() const override { return SDL_GetTicks64(); }

  std::string GetClipboardText() override {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string result = text;
    SDL_free(text);
    return result;
  }

  void SetClipboardText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

  TSize ScreenSize() const override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return TSize{mode.w / FScale, mode.h / FScale};
    return TSize{1024, 768};
  }

  TPoint CursorPos() const override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return TPoint{Unscale(x), Unscale(y)};
  }

  bool ReadPixels(SurfaceId id, TBitmap& image) {
    Surface* s = Find(id);
    if (!s || !s->Texture) return false;
    image.SetSize(s->TexWidth, s->TexHeight);
    // The software renderer keeps no picture between frames: draw the frame again (at the
    // layer's own size) and read it before it is shown.
    DrawFrame(*s, 1);
    const int pitch = s->TexHeight > 1
                          ? static_cast<int>((image.ScanLine(1) - image.ScanLine(0)) * 4)
                          : s->TexWidth * 4;
    SDL_Rect all{0, 0, s->TexWidth, s->TexHeight};
    const bool ok = SDL_RenderReadPixels(s->Renderer, &all, SDL_PIXELFORMAT_ARGB8888,
                                         image.ScanLine(0), pitch) == 0;
    Redraw(*s);
    if (ok)
      for (int y = 0; y < image.Height(); ++y) {
        uint32_t* row = image.ScanLine(y);
        for (int x = 0; x < image.Width(); ++x) row[x] |= 0xFF000000u;
      }
    return ok;
  }

 private:
  struct Surface {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    Uint32 WindowId = 0;
    int TexWidth = 0, TexHeight = 0;
    // Where the layer believes the window is: the window system's echo of a change the
    // layer made is no news to it.
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    SurfaceKind Kind = SurfaceKind::Normal;
    int Cursor = crDefault;
  };

  SDL_Window* AnyWindow() const {
    return FSurfaces.empty() ? nullptr : FSurfaces.begin()->second.Window;
  }

  Surface* Find(SurfaceId id) {
    auto it = FSurfaces.find(id);
    return it == FSurfaces.end() ? nullptr : &it->second;
  }

  SurfaceId IdOfWindow(Uint32 windowId) const {
    for (const auto& [id, s] : FSurfaces)
      if (s.WindowId == windowId) return id;
    return 0;
  }

  static void Release(Surface& s) {
    if (s.Texture) SDL_DestroyTexture(s.Texture);
    if (s.Renderer) SDL_DestroyRenderer(s.Renderer);
    if (s.Window) SDL_DestroyWindow(s.Window);
    s = Surface{};
  }

  void Activate(Surface& s) {
    // Asking for what the window system already has would come back as nothing; expecting an
    // echo for it would swallow the next real activation of that window.
    if (FPendingActivations.empty() && SDL_GetKeyboardFocus() == s.Window) return;
    FPendingActivations.push_back({s.WindowId, SDL_GetTicks64()});
    SDL_RaiseWindow(s.Window);
    // Without a window manager (a bare X server) nobody else gives the window the keyboard.
    SDL_SetWindowInputFocus(s.Window);
  }

  // Whether a window's focus event answers an activation the layer asked for. The window
  // system answers each request in order, possibly after the layer has asked for another
  // window: reporting those late answers would make the layer activate an older window again,
  // whose answer would come back as another stale event, without end. A request the window
  // system does not answer (a window manager may refuse it) is forgotten after a while.
  bool IsActivationEcho(Uint32 windowId) {
    const Uint64 now = SDL_GetTicks64();
    while (!FPendingActivations.empty() &&
           now - FPendingActivations.front().Time > kActivationAnswerMs)
      FPendingActivations.pop_front();
    auto it = std::find_if(FPendingActivations.begin(), FPendingActivations.end(),
                           [windowId](const PendingActivation& p) { return p.WindowId == windowId; });
    if (it == FPendingActivations.end()) return false;
    FPendingActivations.erase(FPendingActivations.begin(), it + 1);
    return true;
  }

  // The layer's image, each pixel a square of scale × scale pixels (nearest, no smoothing).
  static void DrawFrame(Surface& s, int scale) {
    SDL_SetRenderDrawColor(s.Renderer, 0xC0, 0xC0, 0xC0, 0xFF);
    SDL_RenderClear(s.Renderer);
    if (s.Texture) {
      SDL_Rect dst{0, 0, s.TexWidth * scale, s.TexHeight * scale};
      SDL_RenderCopy(s.Renderer, s.Texture, nullptr, &dst);
    }
  }

  void Redraw(Surface& s) const {
    if (!s.Texture || !(SDL_GetWindowFlags(s.Window) & SDL_WINDOW_SHOWN)) return;
    DrawFrame(s, FScale);
    SDL_RenderPresent(s.Renderer);
  }

  // Window-system pixels to the layer's 96-DPI units, rounding towards minus infinity so that
  // a position left of or above a window stays outside it.
  int32_t Unscale(int32_t v) const {
    return v >= 0 ? v / FScale : -((-v + FScale - 1) / FScale);
  }

  void ApplyCursor(int cursor) {
    if (cursor == crNone) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    const SDL_SystemCursor which = SystemCursor(cursor);
    SDL_Cursor*& c = FCursors[which];
    if (!c) c = SDL_CreateSystemCursor(which);
    if (c) SDL_SetCursor(c);
  }

  // Translates the window system's events until the layer has one to take. One at a time,
  // not all that are waiting: a mouse event is addressed by the capture as the layer holds
  // it when it takes the event, so a click that follows the release of a capture, queued
  // behind it, goes to its own window (and not, in the captured window's coordinates, to the
  // window that held the capture).
  void Pump() {
    SDL_Event ev;
    while (FEvents.empty() && SDL_PollEvent(&ev)) Translate(ev);
  }

  void Push(Event e) { FEvents.push_back(e); }

  // Mouse coordinates go to the capturing surface while it holds the capture, relative to it;
  // x and y come in the window system's pixels and leave in the layer's units.
  SurfaceId MouseTarget(Uint32 windowId, int32_t& x, int32_t& y) {
    SurfaceId id = IdOfWindow(windowId);
    if (FCaptured && id != FCaptured) {
      Surface* from = Find(id);
      Surface* to = Find(FCaptured);
      if (to) {
        int gx = x, gy = y;
        if (from) {
          int wx = 0, wy = 0;
          SDL_GetWindowPosition(from->Window, &wx, &wy);
          gx += wx;
          gy += wy;
        } else {
          SDL_GetGlobalMouseState(&gx, &gy);
        }
        int tx = 0, ty = 0;
        SDL_GetWindowPosition(to->Window, &tx, &ty);
        x = gx - tx;
        y = gy - ty;
        id = FCaptured;
      }
    }
    x = Unscale(x);
    y = Unscale(y);
    return id;
  }

  uint8_t ShiftBits() const {
    return static_cast<uint8_t>(ModifierBits(SDL_GetModState()) | FButtons);
  }

  static uint8_t ButtonBit(Uint8 sdlButton) {
    switch (sdlButton) {
      case SDL_BUTTON_LEFT:
        return kLeft;
      case SDL_BUTTON_RIGHT:
        return kRight;
      case SDL_BUTTON_MIDDLE:
        return kMiddle;
      default:
        return 0;
    }
  }

  // The platform's rule: a press of the same button, soon enough and near enough after a
  // single click, is a double click; the press after a double click is a single one again.
  uint8_t CountClick(const Event& e, Uint32 time) {
    const bool dbl = FLastClick.Clicks == 1 && FLastClick.Surface == e.Surface &&
                     FLastClick.Button == e.Button && time - FLastClick.Time <= kDoubleClickMs &&
                     std::abs(e.X - FLastClick.X) <= kDoubleClickSlop &&
                     std::abs(e.Y - FLastClick.Y) <= kDoubleClickSlop;
    FLastClick = {e.Surface, e.Button, dbl ? uint8_t{2} : uint8_t{1}, time, e.X, e.Y};
    return FLastClick.Clicks;
  }

  // A key press or release, and the character Windows sends with a key that types no text.
  void TranslateKey(const SDL_KeyboardEvent& key, bool down) {
    const Word vk = VirtualKey(key.keysym);
    if (!vk) return;
    Event e;
    e.Kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    e.Surface = IdOfWindow(key.windowID);
    if (!e.Surface) e.Surface = FocusSurface();
    e.Key = vk;
    e.Repeat = key.repeat != 0;
    e.Shift = static_cast<uint8_t>(ModifierBits(key.keysym.mod) | FButtons);
    Push(e);
    if (down) {
      if (const char c = ControlChar(vk, e.Shift)) {
        Event ce = e;
        ce.Kind = EventKind::Char;
        ce.Char = c;
        Push(ce);
      }
    }
  }

  // Typed text, one Char event a character.
  void TranslateText(const SDL_TextInputEvent& input) {
    Event e;
    e.Kind = EventKind::Char;
    e.Surface = IdOfWindow(input.windowID);
    if (!e.Surface) e.Surface = FocusSurface();
    e.Shift = ShiftBits();
    // A character typed with AltGr is typed text, not an Alt accelerator: the platform
    // reports AltGr as Ctrl+Alt, which the layer types.
    if (SDL_GetModState() & (KMOD_RALT | KMOD_MODE)) e.Shift |= kCtrl | kAlt;
    // One event per character, in Unicode: the layer converts it to its code page (and
    // beeps for one the code page cannot hold).
    for (char32_t c : Utf8ToUtf32(input.text)) {
      if (c < 32) continue;
      e.Char = c;
      Push(e);
    }
  }

  // A mouse button pressed or released, with the count of a double click.
  void TranslateButton(const SDL_MouseButtonEvent& button, bool down) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    const uint8_t bit = ButtonBit(button.button);
    if (!bit) return;
    Event e;
    e.Kind = down ? EventKind::MouseDown : EventKind::MouseUp;
    e.X = button.x;
    e.Y = button.y;
    e.Surface = MouseTarget(button.windowID, e.X, e.Y);
    if (down)
      FButtons |= bit;
    else
      FButtons &= static_cast<uint8_t>(~bit);
    if (!e.Surface) return;
    e.Button = bit == kLeft ? 0 : bit == kRight ? 1 : 2;
    if (down) e.Clicks = CountClick(e, button.timestamp);
    e.Shift = ShiftBits();
    if (down && e.Clicks == 2) e.Shift |= kDouble;
    Push(e);
  }

  void Translate(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT: {
        Event e;
        e.Kind = EventKind::Quit;
        Push(e);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        TranslateKey(ev.key, ev.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        TranslateText(ev.text);
        break;
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        Event e;
        e.Kind = EventKind::MouseMove;
        e.X = ev.motion.x;
        e.Y = ev.motion.y;
        e.Surface = MouseTarget(ev.motion.windowID, e.X, e.Y);
        if (!e.Surface) break;
        e.Shift = ShiftBits();
        Push(e);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        TranslateButton(ev.button, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) break;
        Event e;
        e.Kind = EventKind::MouseWheel;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        e.X = x;
        e.Y = y;
        e.Surface = MouseTarget(ev.wheel.windowID, e.X, e.Y);
        if (!e.Surface) break;
        int dy = ev.wheel.y;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
        e.WheelDelta = dy * 120;
        e.Shift = ShiftBits();
        Push(e);
        break;
      }
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(ev.window);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // Textures may have lost their content: have the layer present everything again.
        for (auto& [id, s] : FSurfaces) {
          if (s.Texture) SDL_DestroyTexture(s.Texture);
          s.Texture = nullptr;
          Event e;
          e.Kind = EventKind::Expose;
          e.Surface = id;
          Push(e);
        }
        break;
      default:
        break;
    }
  }

  SurfaceId FocusSurface() const {
    SDL_Window* w = SDL_GetKeyboardFocus();
    return w ? IdOfWindow(SDL_GetWindowID(w)) : 0;
  }

  void TranslateWindowEvent(const SDL_WindowEvent& we) {
    const SurfaceId id = IdOfWindow(we.windowID);
    Surface* s = Find(id);
    if (!s) return;
    Event e;
    e.Surface = id;
    switch (we.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        Redraw(*s);
        if (!s->Texture) {
          e.Kind = EventKind::Expose;
          Push(e);
        }
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (Unscale(we.data1) == s->Width && Unscale(we.data2) == s->Height) break;
        s->Width = e.Width = std::max(1, Unscale(we.data1));
        s->Height = e.Height = std::max(1, Unscale(we.data2));
        e.Kind = EventKind::Resize;
        Push(e);
        break;
      case SDL_WINDOWEVENT_MOVED:
        if (Unscale(we.data1) == s->X && Unscale(we.data2) == s->Y) break;
        s->X = e.X = Unscale(we.data1);
        s->Y = e.Y = Unscale(we.data2);
        e.Kind = EventKind::Move;
        Push(e);
        break;
      case SDL_WINDOWEVENT_ENTER:
        ApplyCursor(s->Cursor);
        break;
      case SDL_WINDOWEVENT_LEAVE:
        if (FCaptured == id) break;
        e.Kind = EventKind::MouseLeave;
        Push(e);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (IsActivationEcho(we.windowID)) break;
        e.Kind = EventKind::Activate;
        Push(e);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!FPendingActivations.empty()) break;  // on the way to a window the layer chose
        e.Kind = EventKind::Deactivate;
        Push(e);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        e.Kind = EventKind::CloseRequest;
        Push(e);
        break;
      default:
        break;
    }
  }

  std::map<SurfaceId, Surface> FSurfaces;
  std::map<SDL_SystemCursor, SDL_Cursor*> FCursors;
  std::deque<Event> FEvents;
  int FScale = 1;  // window-system pixels per layer pixel
  struct PendingActivation {
    Uint32 WindowId;
    Uint64 Time;
  };
  std::deque<PendingActivation> FPendingActivations;
  static constexpr Uint64 kActivationAnswerMs = 1000;
  SurfaceId FNextId = 1;
  SurfaceId FCaptured = 0;
  uint8_t FButtons = 0;
  static constexpr Uint32 kDoubleClickMs = 500;
  static constexpr int32_t kDoubleClickSlop = 4;
  struct {
    SurfaceId Surface = 0;
    uint8_t Button = 0;
    uint8_t Clicks = 0;
    Uint32 Time = 0;
    int32_t X = 0, Y = 0;
  } FLastClick;
};

}  // namespace

std::unique_ptr<Backend> CreateSDLBackend() {
  return std::make_unique<SDLBackend>();
}

bool ReadSurfacePixels(SurfaceId surface, TBitmap& image) {
  return gActive && gActive->ReadPixels(surface, image);
}

}  // namespace vcl::backend
