// The windows of the SDL2 backend and what they show (SDLWindows.cpp). Each surface is an SDL
// window with a software renderer and one streaming texture that mirrors the layer's back
// buffer: Present uploads only the dirty rectangle, and an exposed window is redrawn from the
// texture without asking the layer.
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <vector>

#include "vcl/backend/Backend.h"
#include "vcl/backend/InputCodes.h"
#include "vcl/core/Types.h"

namespace vcl {
class TBitmap;
}

namespace vcl::backend {

class SDLWindows {
 public:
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
    bool PresentFailed = false;  // the last failure was reported; the next success clears it
    bool MarkedModal = false;    // told the window manager it is a modal dialog
  };

  // scale: window-system pixels per layer pixel.
  explicit SDLWindows(int scale) : FScale(scale) {}
  ~SDLWindows();
  SDLWindows(const SDLWindows&) = delete;
  SDLWindows& operator=(const SDLWindows&) = delete;

  int Scale() const { return FScale; }
  // Window-system pixels to the layer's 96-DPI units, rounding towards minus infinity so that
  // a position left of or above a window stays outside it.
  int32_t Unscale(int32_t v) const {
    return v >= 0 ? v / FScale : -((-v + FScale - 1) / FScale);
  }

  SurfaceId Create(const SurfaceParams& params);
  void Destroy(SurfaceId id);
  void Show(SurfaceId id, bool show, bool activate);
  void SetBounds(SurfaceId id, int32_t x, int32_t y, int32_t width, int32_t height);
  void SetCaption(SurfaceId id, const std::string& utf8);
  void Activate(SurfaceId id);
  // Transient for the owner's window, a dialog for the window manager, without minimize and
  // maximize (before the window is shown).
  void SetModal(SurfaceId id, SurfaceId owner);
  // Uploads the dirty part of the image and shows the window; false (and a line on stderr,
  // once until a present succeeds again) when the window cannot show it.
  bool Present(SurfaceId id, const TBitmap& image, const TRect& dirty);
  void SetCursor(SurfaceId id, int cursor);
  // The pointer shape of a surface, as the layer set it, over the window under the mouse.
  void ApplyCursor(int cursor);
  bool ReadPixels(SurfaceId id, TBitmap& image);

  Surface* Find(SurfaceId id);
  SurfaceId IdOfWindow(Uint32 windowId) const;
  // The surface with the keyboard focus, or 0.
  SurfaceId FocusSurface() const;
  SDL_Window* AnyWindow() const;
  // Shows the window's picture again from its texture.
  void Redraw(Surface& s) const;
  // The textures lost their content: they are dropped; returns the surfaces to present again.
  std::vector<SurfaceId> DropTextures();

  // Whether a window's focus event answers an activation the layer asked for (and is no news
  // to it), and whether such an answer is still awaited.
  bool IsActivationEcho(Uint32 windowId);
  bool ActivationPending() const { return !FPendingActivations.empty(); }

 private:
  void Activate(Surface& s);
  static void Release(Surface& s);

  std::map<SurfaceId, Surface> FSurfaces;
  std::map<SDL_SystemCursor, SDL_Cursor*> FCursors;
  int FScale = 1;
  SurfaceId FNextId = 1;
  struct PendingActivation {
    Uint32 WindowId;
    Uint64 Time;
  };
  std::deque<PendingActivation> FPendingActivations;
  static constexpr Uint64 kActivationAnswerMs = 1000;
};

}  // namespace vcl::backend
