#include "vcl/controls/ExtCtrlsShapes.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

// --- TBevel -------------------------------------------------------------------------------------

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // Lowered: the shadow first (top, left), then the highlight; raised the other way.
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  c->Brush()->SetStyle(bsSolid);
  auto fill = [&](TColor color, const TRect& at) {
    c->Brush()->SetColor(color);
    c->FillRect(at);
  };
  switch (FShape) {
    case bsBox: {
      TRect box = r;
      Frame3D(c, box, first, second, 1);
      break;
    }
    case bsFrame: {
      // Two frames a pixel apart: the etched look.
      TRect outer = Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
      TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
      c->Brush()->SetColor(second);
      c->FrameRect(inner);
      c->Brush()->SetColor(first);
      c->FrameRect(outer);
      break;
    }
    case bsTopLine:
      fill(first, Rect(r.Left, r.Top, r.Right, r.Top + 1));
      fill(second, Rect(r.Left, r.Top + 1, r.Right, r.Top + 2));
      break;
    case bsBottomLine:
      fill(first, Rect(r.Left, r.Bottom - 2, r.Right, r.Bottom - 1));
      fill(second, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
      break;
    case bsLeftLine:
      fill(first, Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
      fill(second, Rect(r.Left + 1, r.Top, r.Left + 2, r.Bottom));
      break;
    case bsRightLine:
      fill(first, Rect(r.Right - 2, r.Top, r.Right - 1, r.Bottom));
      fill(second, Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
      break;
    case bsSpacer:
      // Shown only while designed, as a dotted outline.
      if (ComponentState().Contains(csDesigning)) {
        c->Brush()->SetColor(clBtnShadow);
        c->DrawFocusRect(r);
      }
      break;
  }
}

// --- TImage -------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FPicture = new TPicture();
  FPicture->SetOnChange(TNotifyEvent(this, &TImage::PictureChanged));
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  delete FPicture;
  FPicture = nullptr;
}

void TImage::PictureChanged(TObject*) {
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

#define VCL_IMAGE_SETTER(Name, Field) \
  void TImage::Set##Name(bool Value) { \
    if (Field == Value) return;        \
    Field = Value;                     \
    PictureChanged(nullptr);           \
  }
VCL_IMAGE_SETTER(AutoSize, FAutoSize)
VCL_IMAGE_SETTER(Center, FCenter)
VCL_IMAGE_SETTER(Stretch, FStretch)
VCL_IMAGE_SETTER(Proportional, FProportional)
VCL_IMAGE_SETTER(Transparent, FTransparent)
#undef VCL_IMAGE_SETTER

TRect TImage::DestRect() const {
  const int cw = ClientWidth(), ch = ClientHeight();
  int w = FPicture->Width(), h = FPicture->Height();
  if (FStretch) {
    if (!FProportional) return Rect(0, 0, cw, ch);
    if (w > 0 && h > 0 && (w > cw || h > ch)) {
      // The largest size of the same proportions that fits.
      if (int64_t{cw} * h <= int64_t{ch} * w) {
        h = static_cast<int>(int64_t{h} * cw / w);
        w = cw;
      } else {
        w = static_cast<int>(int64_t{w} * ch / h);
        h = ch;
      }
    }
  }
  if (FCenter) {
    const int x = (cw - w) / 2, y = (ch - h) / 2;
    return Rect(x, y, x + w, y + h);
  }
  return Rect(0, 0, w, h);
}

void TImage::Paint() {
  TCanvas* c = Canvas();
  if (ComponentState().Contains(csDesigning)) {
    c->Brush()->SetColor(clBtnShadow);
    c->DrawFocusRect(ClientRect());
  }
  TGraphic* g = FPicture->Graphic();
  if (g == nullptr || g->Empty()) return;
  const bool saved = g->Transparent();
  g->SetTransparent(FTransparent);
  g->Draw(c, DestRect());
  g->SetTransparent(saved);
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TBevel, TGraphicControl) {
  publish::Align(p);
  publish::Anchors(p);
  publish::Constraints(p);
  publish::ParentShowHint(p);
  p.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  publish::ShowHint(p);
  p.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
  publish::Visible(p);
}

VCL_PUBLISHED(TImage, TGraphicControl) {
  publish::Align(p);
  publish::Anchors(p);
  p.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
  p.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::ParentShowHint(p);
  p.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  publish::PopupMenu(p);
  p.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  publish::ShowHint(p);
  p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  p.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  publish::Visible(p);
  publish::MouseEvents(p);
}

void RegisterExtCtrlsShapes() {
  ClassInfoOf<TBevel>();
  ClassInfoOf<TImage>();
}

}  // namespace vcl
