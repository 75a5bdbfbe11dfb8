// The SDL2 backend's windows: creating, placing, activating and presenting them, and the
// mouse pointer's shape over them.
#include "vcl/backend/SDLWindows.h"

#include "vcl/backend/SDLDialogHints.h"

#include <algorithm>
#include <iostream>

#include "vcl/core/SysUtils.h"
#include "vcl/graphics/Graphics.h"

namespace vcl::backend {

namespace {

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

String SDLError(const char* what) {
  return String(what) + ": " + SDL_GetError();
}

// The layer's image, each pixel a square of scale × scale pixels (nearest, no smoothing).
void DrawFrame(SDLWindows::Surface& s, int scale) {
  SDL_SetRenderDrawColor(s.Renderer, 0xC0, 0xC0, 0xC0, 0xFF);
  SDL_RenderClear(s.Renderer);
  if (s.Texture) {
    SDL_Rect dst{0, 0, s.TexWidth * scale, s.TexHeight * scale};
    SDL_RenderCopy(s.Renderer, s.Texture, nullptr, &dst);
  }
}

// Bytes from one row of a bitmap to the next.
int Pitch(const TBitmap& image) {
  return image.Height() > 1 ? static_cast<int>((image.ScanLine(1) - image.ScanLine(0)) * 4)
                            : image.Width() * 4;
}

}  // namespace

SDLWindows::~SDLWindows() {
  for (auto& [id, s] : FSurfaces) Release(s);
  FSurfaces.clear();
  for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
  FCursors.clear();
}

// --- Windows --------------------------------------------------------------------------------

SurfaceId SDLWindows::Create(const SurfaceParams& p) {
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

void SDLWindows::Destroy(SurfaceId id) {
  auto it = FSurfaces.find(id);
  if (it == FSurfaces.end()) return;
  Release(it->second);
  FSurfaces.erase(it);
}

void SDLWindows::Release(Surface& s) {
  if (s.Texture) SDL_DestroyTexture(s.Texture);
  if (s.Renderer) SDL_DestroyRenderer(s.Renderer);
  if (s.Window) SDL_DestroyWindow(s.Window);
  s = Surface{};
}

void SDLWindows::SetModal(SurfaceId id, SurfaceId owner) {
  Surface* s = Find(id);
  if (!s) return;
  if (Surface* o = Find(owner); o && o != s) SDL_SetWindowModalFor(s->Window, o->Window);
  if (!s->MarkedModal)
    MarkAsModalDialog(s->Window, (SDL_GetWindowFlags(s->Window) & SDL_WINDOW_RESIZABLE) != 0);
  s->MarkedModal = true;
}

void SDLWindows::Show(SurfaceId id, bool show, bool activate) {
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

void SDLWindows::SetBounds(SurfaceId id, int32_t x, int32_t y, int32_t width, int32_t height) {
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

void SDLWindows::SetCaption(SurfaceId id, const std::string& utf8) {
  if (Surface* s = Find(id)) SDL_SetWindowTitle(s->Window, utf8.c_str());
}

SDLWindows::Surface* SDLWindows::Find(SurfaceId id) {
  auto it = FSurfaces.find(id);
  return it == FSurfaces.end() ? nullptr : &it->second;
}

SurfaceId SDLWindows::IdOfWindow(Uint32 windowId) const {
  for (const auto& [id, s] : FSurfaces)
    if (s.WindowId == windowId) return id;
  return 0;
}

SurfaceId SDLWindows::FocusSurface() const {
  SDL_Window* w = SDL_GetKeyboardFocus();
  return w ? IdOfWindow(SDL_GetWindowID(w)) : 0;
}

SDL_Window* SDLWindows::AnyWindow() const {
  return FSurfaces.empty() ? nullptr : FSurfaces.begin()->second.Window;
}

// --- Activation -----------------------------------------------------------------------------

void SDLWindows::Activate(SurfaceId id) {
  if (Surface* s = Find(id); s && s->Kind != SurfaceKind::Popup) Activate(*s);
}

void SDLWindows::Activate(Surface& s) {
  // Asking for what the window system already has would come back as nothing; expecting an
  // echo for it would swallow the next real activation of that window.
  if (FPendingActivations.empty() && SDL_GetKeyboardFocus() == s.Window) return;
  FPendingActivations.push_back({s.WindowId, SDL_GetTicks64()});
  SDL_RaiseWindow(s.Window);
  // Without a window manager (a bare X server) nobody else gives the window the keyboard.
  SDL_SetWindowInputFocus(s.Window);
}

// The window system answers each request in order, possibly after the layer has asked for
// another window: reporting those late answers would make the layer activate an older window
// again, whose answer would come back as another stale event, without end. A request the
// window system does not answer (a window manager may refuse it) is forgotten after a while.
bool SDLWindows::IsActivationEcho(Uint32 windowId) {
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

// --- Presenting -----------------------------------------------------------------------------

bool SDLWindows::Present(SurfaceId id, const TBitmap& image, const TRect& dirty) {
  Surface* s = Find(id);
  if (!s) return false;
  if (image.Width() <= 0 || image.Height() <= 0) return true;
  auto fail = [s](const char* what) {
    if (!s->PresentFailed)
      std::cerr << "ombrix: " << SDLError(what) << "; the window shows an older picture\n";
    s->PresentFailed = true;
    return false;
  };
  TRect r = dirty;
  if (!s->Texture || s->TexWidth != image.Width() || s->TexHeight != image.Height()) {
    if (s->Texture) SDL_DestroyTexture(s->Texture);
    s->TexWidth = s->TexHeight = 0;
    s->Texture = SDL_CreateTexture(s->Renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, image.Width(), image.Height());
    if (!s->Texture) return fail("SDL2 backend: cannot create a window's texture");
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
    if (SDL_UpdateTexture(s->Texture, &sr, first, Pitch(image)) != 0)
      return fail("SDL2 backend: cannot update a window's texture");
  }
  Redraw(*s);
  s->PresentFailed = false;
  return true;
}

void SDLWindows::Redraw(Surface& s) const {
  if (!s.Texture || !(SDL_GetWindowFlags(s.Window) & SDL_WINDOW_SHOWN)) return;
  DrawFrame(s, FScale);
  SDL_RenderPresent(s.Renderer);
}

std::vector<SurfaceId> SDLWindows::DropTextures() {
  std::vector<SurfaceId> ids;
  for (auto& [id, s] : FSurfaces) {
    if (s.Texture) SDL_DestroyTexture(s.Texture);
    s.Texture = nullptr;
    ids.push_back(id);
  }
  return ids;
}

bool SDLWindows::ReadPixels(SurfaceId id, TBitmap& image) {
  Surface* s = Find(id);
  if (!s || !s->Texture) return false;
  image.SetSize(s->TexWidth, s->TexHeight);
  // The software renderer keeps no picture between frames: draw the frame again (at the
  // layer's own size) and read it before it is shown.
  DrawFrame(*s, 1);
  SDL_Rect all{0, 0, s->TexWidth, s->TexHeight};
  const bool ok = SDL_RenderReadPixels(s->Renderer, &all, SDL_PIXELFORMAT_ARGB8888,
                                       image.ScanLine(0), Pitch(image)) == 0;
  Redraw(*s);
  if (ok)
    for (int y = 0; y < image.Height(); ++y) {
      uint32_t* row = image.ScanLine(y);
      for (int x = 0; x < image.Width(); ++x) row[x] |= 0xFF000000u;
    }
  return ok;
}

// --- The mouse pointer ----------------------------------------------------------------------

void SDLWindows::SetCursor(SurfaceId id, int cursor) {
  Surface* s = Find(id);
  if (!s) return;
  s->Cursor = cursor;
  if (SDL_GetMouseFocus() == s->Window) ApplyCursor(cursor);
}

void SDLWindows::ApplyCursor(int cursor) {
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

}  // namespace vcl::backend
