// Surfaces and compositing: each top-level window (a form, a popup) owns a backend surface
// and a back buffer with its invalid rectangles. Painting draws the invalid part of the
// window tree into the back buffer, in z-order and clipped to the parents, and presents the
// changed part to the backend. Child windows are never surfaces of their own.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "vcl/backend/Backend.h"
#include "vcl/core/Types.h"

namespace vcl {

class TBitmap;
class TCanvas;
class TControl;
class TWinControl;
struct TCreateParams;

class Compositor {
 public:
  struct TopLevel {
    TWinControl* Window = nullptr;
    backend::SurfaceId Surface = 0;
    std::unique_ptr<TBitmap> Buffer;
    std::vector<TRect> Invalid;  // client coordinates
    TRect Dirty;                 // painted since the last Present
    bool Shown = false;
    bool Disabled = false;  // by a modal form
  };

  Compositor();
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  TopLevel* TopLevelOf(const TWinControl* w);
  TopLevel* ForSurface(backend::SurfaceId s);
  void Create(TWinControl* w, const TCreateParams& params);
  void Destroy(TWinControl* w);
  // Brings the back buffer to the window's client size (all of it invalid when it changed).
  void ResizeBuffer(TopLevel& t);
  // The size of a top-level window's back buffer and surface for a client area of
  // Width x Height: at least 1 x 1, and clipped to the largest bitmap (imagecodec's side
  // and pixel limits), so that a window of any size shows what fits and nothing fails.
  static TPoint SurfaceSize(int Width, int Height);

  void InvalidateRootRect(TWinControl* root, const TRect& r);
  // Marks a control's bounds (or a client-coordinate part of it) for repainting.
  void InvalidateControl(const TControl* c, const TRect* clientPart = nullptr);
  bool HasInvalid() const;
  // Paints everything that is invalid in one top-level window and presents it.
  void PaintTopLevel(TopLevel& t);
  // Paints one pending top-level window; false when none was invalid.
  bool PaintOne();
  void PaintAll();

  // Geometry. The outermost parent (a top-level window or a parentless control).
  static TWinControl* RootOf(const TControl* c);
  // Position of the control's top-left corner (its bounds origin) and of its client origin
  // in the client coordinates of its root.
  static TPoint OriginInRoot(const TControl* c);
  static TPoint ClientOriginInRoot(const TControl* c);
  // The part of the control (bounds) visible through its parents, in root client
  // coordinates.
  static TRect VisibleRectInRoot(const TControl* c);

 private:
  void PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip);
  void PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip, TPoint origin);
  // The position in w's controls of the topmost child that paints all of carea (w's client
  // part of the area being painted, root coordinates; co is w's client origin there);
  // SIZE_MAX when none does.
  static size_t FirstUncovered(const TWinControl* w, const TRect& carea, TPoint co);

  std::map<const TWinControl*, std::unique_ptr<TopLevel>> FTopLevels;
};

}  // namespace vcl
