// Surfaces and compositing: top-level windows, their back buffers and invalid regions, and
// the painting of a window tree into a back buffer.
#include "vcl/window/Compositor.h"

#include <algorithm>

#include "vcl/engine/ImageCodec.h"
#include "vcl/window/Forms.h"

namespace vcl {

Compositor::Compositor() = default;
Compositor::~Compositor() = default;

// --- Geometry -----------------------------------------------------------------------------------

TWinControl* Compositor::RootOf(const TControl* c) {
  if (!c) return nullptr;
  return const_cast<TWinControl*>(c->TopParent()->AsWinControl());
}

TPoint Compositor::OriginInRoot(const TControl* c) {
  if (!c->Parent()) {
    TPoint off = c->ClientOffset();
    const int band = c->AsWinControl() ? c->AsWinControl()->SurfaceBand() : 0;
    return {-off.X, band - off.Y};
  }
  TPoint p = ClientOriginInRoot(c->Parent());
  return {Saturate32(int64_t{p.X} + c->Left()), Saturate32(int64_t{p.Y} + c->Top())};
}

TPoint Compositor::ClientOriginInRoot(const TControl* c) {
  // The client area of a top-level window is its surface, below the band the layer draws.
  if (!c->Parent()) return {0, c->AsWinControl() ? c->AsWinControl()->SurfaceBand() : 0};
  TPoint o = OriginInRoot(c);
  TPoint off = c->ClientOffset();
  return {Saturate32(int64_t{o.X} + off.X), Saturate32(int64_t{o.Y} + off.Y)};
}

TRect Compositor::VisibleRectInRoot(const TControl* c) {
  if (!c->Parent()) {
    TPoint o = OriginInRoot(c);
    TRect r = Bounds(o.X, o.Y, c->Width(), c->Height());
    TRect cr = c->ClientRect();
    const TPoint co = ClientOriginInRoot(c);
    OffsetRect(cr, co.X, co.Y);
    IntersectRect(r, r, cr);
    return r;
  }
  // One walk up the parents, then their client areas from the root down: the cost is the
  // depth of c, not its square.
  std::vector<const TWinControl*> chain;
  for (const TWinControl* p = c->Parent(); p; p = p->Parent()) chain.push_back(p);
  TRect r;
  bool first = true;
  // The client origin of the parent in turn; the root's is below its band.
  TPoint po = ClientOriginInRoot(chain.back());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TWinControl* p = *it;
    if (p->Parent()) {
      const TPoint off = p->ClientOffset();
      po = {Saturate32(int64_t{po.X} + p->Left() + off.X),
            Saturate32(int64_t{po.Y} + p->Top() + off.Y)};
    }
    TRect cr = p->ClientRect();
    OffsetRect(cr, po.X, po.Y);
    if (first) {
      r = cr;
      first = false;
    } else if (!IntersectRect(r, r, cr)) {
      return TRect{};
    }
  }
  TRect own = Bounds(Saturate32(int64_t{po.X} + c->Left()), Saturate32(int64_t{po.Y} + c->Top()),
                     c->Width(), c->Height());
  if (!IntersectRect(r, r, own)) return TRect{};
  return r;
}

// --- Top-level windows --------------------------------------------------------------------------

Compositor::TopLevel* Compositor::TopLevelOf(const TWinControl* w) {
  auto it = FTopLevels.find(w);
  return it == FTopLevels.end() ? nullptr : it->second.get();
}

Compositor::TopLevel* Compositor::ForSurface(backend::SurfaceId s) {
  for (auto& [w, t] : FTopLevels)
    if (t->Surface == s) return t.get();
  return nullptr;
}

void Compositor::Create(TWinControl* w, const TCreateParams& params) {
  auto t = std::make_unique<TopLevel>();
  t->Window = w;
  TRect in = w->NonClientInsets();
  TRect cr = w->ClientRect();
  backend::SurfaceParams sp;
  sp.Caption = AnsiToUtf8(params.Caption);
  sp.X = w->Left() + in.Left;
  const int band = w->SurfaceBand();
  sp.Y = w->Top() + in.Top - band;
  const TPoint size = SurfaceSize(cr.Width(), cr.Height() + band);
  sp.Width = size.X;
  sp.Height = size.Y;
  const bool popup = (params.Style & WS_POPUP) != 0 && !dynamic_cast<TCustomForm*>(w);
  sp.Kind = popup ? backend::SurfaceKind::Popup
                  : ((params.Style & WS_THICKFRAME) ? backend::SurfaceKind::Normal
                                                    : backend::SurfaceKind::Dialog);
  sp.Resizable = (params.Style & WS_THICKFRAME) != 0;
  sp.TopMost = (params.ExStyle & WS_EX_TOPMOST) != 0;
  t->Surface = backend::Current().CreateSurface(sp);
  t->Buffer = std::make_unique<TBitmap>(size.X, size.Y);
  t->Invalid.push_back(Rect(0, 0, size.X, size.Y));
  FTopLevels[w] = std::move(t);
}

void Compositor::Destroy(TWinControl* w) {
  auto it = FTopLevels.find(w);
  if (it == FTopLevels.end()) return;
  if (backend::HasCurrent()) backend::Current().DestroySurface(it->second->Surface);
  FTopLevels.erase(it);
}

TPoint Compositor::SurfaceSize(int Width, int Height) {
  const int w = std::clamp(Width, 1, imagecodec::kMaxSide);
  int h = std::clamp(Height, 1, imagecodec::kMaxSide);
  if (int64_t{w} * h > imagecodec::kMaxPixels) h = static_cast<int>(imagecodec::kMaxPixels / w);
  return {w, h};
}

void Compositor::ResizeBuffer(TopLevel& t) {
  TRect cr = t.Window->ClientRect();
  const TPoint size = SurfaceSize(cr.Width(), cr.Height() + t.Window->SurfaceBand());
  const int w = size.X, h = size.Y;
  if (t.Buffer->Width() != w || t.Buffer->Height() != h) {
    t.Buffer->SetSize(w, h);
    t.Invalid.clear();
    t.Invalid.push_back(Rect(0, 0, w, h));
  }
}

// --- Invalidation and painting ------------------------------------------------------------------

void Compositor::InvalidateRootRect(TWinControl* root, const TRect& r) {
  TopLevel* t = TopLevelOf(root);
  if (!t || r.IsEmpty()) return;
  // Keep a short list: a new rectangle that touches a kept one merges with it.
  TRect add = r;
  bool merged = true;
  while (merged) {
    merged = false;
    for (auto it = t->Invalid.begin(); it != t->Invalid.end(); ++it) {
      TRect tmp;
      TRect grown = *it;
      InflateRect(grown, 1, 1);
      if (IntersectRect(tmp, grown, add)) {
        UnionRect(add, add, *it);
        t->Invalid.erase(it);
        merged = true;
        break;
      }
    }
  }
  t->Invalid.push_back(add);
  if (t->Invalid.size() > 8) {
    TRect all = t->Invalid.front();
    for (const TRect& x : t->Invalid) UnionRect(all, all, x);
    t->Invalid.assign(1, all);
  }
}

void Compositor::InvalidateControl(const TControl* c, const TRect* clientPart) {
  // Nothing of a control shows while the window that holds it is not showing, as while a
  // form file is read into it: no walk up to the root for each of its properties. The
  // window is invalidated whole when it starts showing.
  const auto* holder = c->AsWinControl();
  if (holder == nullptr) holder = c->Parent();
  if (holder == nullptr || !holder->WindowShowing()) return;
  TWinControl* root = RootOf(c);
  TopLevel* t = root ? TopLevelOf(root) : nullptr;
  if (!t) return;
  // Whatever part of the window a control covers lies in its client area: when all of that
  // is invalid already (as while a form is shown), there is nothing to add and no need to
  // walk up from each control.
  if (t->Invalid.size() == 1) {
    const TRect& all = t->Invalid.front();
    TRect cr = root->ClientRect();
    OffsetRect(cr, 0, root->SurfaceBand());
    if (all.Left <= cr.Left && all.Top <= cr.Top && all.Right >= cr.Right &&
        all.Bottom >= cr.Bottom)
      return;
  }
  if (!c->Visible()) return;
  for (const TControl* p = c->Parent(); p; p = p->Parent())
    if (!p->Visible()) return;
  TRect r = VisibleRectInRoot(c);
  if (clientPart) {
    TRect part = *clientPart;
    TPoint co = ClientOriginInRoot(c);
    OffsetRect(part, co.X, co.Y);
    if (!IntersectRect(r, r, part)) return;
  }
  InvalidateRootRect(root, r);
}

bool Compositor::HasInvalid() const {
  for (auto& [w, t] : FTopLevels)
    if (t->Shown && !t->Invalid.empty()) return true;
  return false;
}

size_t Compositor::FirstUncovered(const TWinControl* w, const TRect& carea, TPoint co) {
  // The topmost child whose bounds take in all of carea and that draws every pixel of them
  // (an opaque client; the frame always covers what it takes): what lies below it there,
  // the parent's own painting and the children before it, would only be painted over.
  for (size_t i = w->ChildControls().size(); i-- > 0;) {
    const TWinControl* child = w->ChildControls()[i]->AsWinControl();
    if (!child || !child->Visible() || !child->WindowHandle() ||
        !child->ControlStyle().Contains(csOpaque))
      continue;
    const TPoint o = child->Parent() == w
                         ? TPoint{Saturate32(int64_t{co.X} + child->Left()),
                                  Saturate32(int64_t{co.Y} + child->Top())}
                         : OriginInRoot(child);
    const TRect b = Bounds(o.X, o.Y, child->Width(), child->Height());
    if (b.Left <= carea.Left && b.Top <= carea.Top && b.Right >= carea.Right &&
        b.Bottom >= carea.Bottom)
      return i;
  }
  return SIZE_MAX;
}

void Compositor::PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip) {
  PaintWindowTree(w, dc, clip, OriginInRoot(w));
}

// o is OriginInRoot(w), which the parent knows from its own client origin: no walk up to the
// root for each window of a deep tree.
void Compositor::PaintWindowTree(TWinControl* w, TCanvas& dc, const TRect& clip, TPoint o) {
  const bool isRoot = w->Parent() == nullptr;
  TRect bounds = Bounds(o.X, o.Y, w->Width(), w->Height());
  TRect area;
  if (!IntersectRect(area, clip, bounds)) return;
  TControlRef self(w);
  auto clientOrigin = [&]() -> TPoint {
    if (isRoot) return {0, w->SurfaceBand()};
    const TPoint off = w->ClientOffset();
    return {Saturate32(int64_t{o.X} + off.X), Saturate32(int64_t{o.Y} + off.Y)};
  };
  TPoint co = clientOrigin();
  TRect cr = w->ClientRect();
  OffsetRect(cr, co.X, co.Y);
  if (isRoot && co.Y > 0 && area.Top < co.Y) {
    // The band above the client area (a form's menu bar).
    dc.SetOrigin(0, 0);
    dc.SetClipRect(area);
    w->PaintSurfaceBand(&dc);
    if (!self) return;
  }
  TRect carea;
  const bool inClient = IntersectRect(carea, area, cr);
  // The frame has nothing to draw where the area lies inside the client.
  if (!isRoot && !(inClient && carea == area)) {
    dc.SetOrigin(o.X, o.Y);
    dc.SetClipRect(area);
    w->PaintNonClientArea(&dc);
    if (!self) return;
    // Painting may have changed the window's frame.
    co = clientOrigin();
    cr = w->ClientRect();
    OffsetRect(cr, co.X, co.Y);
    if (!IntersectRect(carea, area, cr)) return;
  }
  if (!inClient) return;
  const size_t covered = FirstUncovered(w, carea, co);
  if (covered == SIZE_MAX) {
    dc.SetOrigin(co.X, co.Y);
    dc.SetClipRect(carea);
    w->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    if (!self) return;
    dc.SetOrigin(co.X, co.Y);
    dc.SetClipRect(carea);
    w->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    if (!self) return;
  }
  const size_t from = covered == SIZE_MAX ? 0 : covered;
  std::vector<TControlRef> children(w->ChildControls().begin() + static_cast<std::ptrdiff_t>(from),
                                    w->ChildControls().end());
  for (auto& ref : children) {
    auto* child = ref.As<TWinControl>();
    if (!child || !child->Visible() || !child->WindowHandle()) continue;
    // The client origin as it is now: painting may have changed the window's frame.
    co = clientOrigin();
    if (child->Parent() == w)
      PaintWindowTree(child, dc, carea,
                      {Saturate32(int64_t{co.X} + child->Left()),
                       Saturate32(int64_t{co.Y} + child->Top())});
    else
      PaintWindowTree(child, dc, carea);
  }
}

void Compositor::PaintTopLevel(TopLevel& t) {
  if (!t.Shown || t.Invalid.empty()) return;
  TWinControl* root = t.Window;
  ResizeBuffer(t);
  std::vector<TRect> rects;
  rects.swap(t.Invalid);
  TCanvas dc;
  dc.SetTarget(t.Buffer.get());
  const TRect whole = Rect(0, 0, t.Buffer->Width(), t.Buffer->Height());
  TRect dirty;
  TControlRef rootRef(root);
  for (const TRect& r : rects) {
    TRect clip;
    if (!IntersectRect(clip, r, whole)) continue;
    PaintWindowTree(root, dc, clip);
    UnionRect(dirty, dirty, clip);
    if (!rootRef) return;
  }
  dc.SetTarget(nullptr);
  if (!dirty.IsEmpty()) {
    UnionRect(t.Dirty, t.Dirty, dirty);
    // What the window could not show goes with the next Present.
    if (backend::Current().Present(t.Surface, *t.Buffer, t.Dirty)) t.Dirty = TRect{};
  }
}

bool Compositor::PaintOne() {
  for (auto& [w, t] : FTopLevels) {
    if (t->Shown && !t->Invalid.empty()) {
      PaintTopLevel(*t);
      return true;
    }
  }
  return false;
}

void Compositor::PaintAll() {
  std::vector<const TWinControl*> keys;
  for (auto& [w, t] : FTopLevels) keys.push_back(w);
  for (const TWinControl* w : keys)
    if (TopLevel* t = TopLevelOf(w)) PaintTopLevel(*t);
}

}  // namespace vcl
