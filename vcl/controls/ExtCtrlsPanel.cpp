#include "vcl/controls/ExtCtrlsPanel.h"

#include "vcl/controls/StdCtrlsPublish.h"

namespace vcl {

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque promises that the panel covers its whole client area, which Paint keeps by filling
  // everything inside the rings.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csOpaque,          csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // A width below 1 is ignored; a bevel is removed with bvNone, not with width 0.
  if (Value < 1 || FBevelWidth == Value) return;
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
  if (Value < 0 || FBorderWidth == Value) return;
  FBorderWidth = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is fixed by the styles passed at window creation, so an existing window is rebuilt.
  // Without a handle, CreateParams picks the value up later.
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomPanel::AdjustClientRect(TRect& R) const {
  inherited::AdjustClientRect(R);
  InflateRect(R, -FBorderWidth, -FBorderWidth);
  // Each visible bevel adds FBevelWidth to the inset. With border width 2, bevel width 1 and both
  // bevels shown, children lose 2 + 2 = 4 pixels on every side.
  int bevel = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  InflateRect(R, -bevel, -bevel);
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto colors = [](TBevelCut cut, TColor& top, TColor& bottom) {
    // Light comes from the upper left: a lowered edge is dark at the top and light at the bottom,
    // and other visible cuts get the reverse.
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    colors(FBevelOuter, top, bottom);
    // Frame3D shrinks r by the width it draws, so the next ring, the fill and the caption all work
    // on what is left.
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  Frame3D(c, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    colors(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  String text = Caption();
  if (text.empty()) return;
  c->SetFont(Font());
  // Measures a fixed letter, so the baseline does not depend on the caption's characters.
  int h = c->TextHeight("W");
  int w = c->TextWidth(text);
  int y = (r.Top + r.Bottom - h) / 2;
  int x = r.Left;
  if (FAlignment == taCenter) x = (r.Left + r.Right - w) / 2;
  if (FAlignment == taRightJustify) x = r.Right - w;
  // Clipping, clear brush and grey font are confined to the caption by this save and the restore
  // below. A centred caption wider than the face starts left of it: with r from 1 to 184 and w =
  // 300, x is (185 - 300) / 2 = -57, and the clip hides both ends.
  TCanvas::TState saved = c->SaveState();
  c->IntersectClipRect(r);
  c->Brush()->SetStyle(bsClear);
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->TextOut(x, y, text);
  c->RestoreState(saved);
}

void TCustomPanel::Dispatch(TMessage& Message) {
  // The inherited handling runs first, so the repaint follows whatever it updates.
  inherited::Dispatch(Message);
  if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED ||
      Message.Msg == CM_COLORCHANGED || Message.Msg == CM_ENABLEDCHANGED)
    Invalidate();
}

void TCustomPanel::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  if (FFullRepaint) Invalidate();
}

VCL_PUBLISHED(TCustomPanel, TCustomControl) {}

VCL_PUBLISHED(TPanel, TCustomPanel) {
  publish::Align(p);
  p.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment).Default(taCenter);
  publish::Anchors(p);
  publish::BiDiMode(p);
  p.Property("AutoSize", &TPanel::AutoSize, &TPanel::SetAutoSize).Default(false);
  p.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner).Default(bvNone);
  p.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter).Default(bvRaised);
  p.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
  p.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
  p.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle)
      .Type(BorderStyleTypeInfo())
      .Default(bsNone);
  publish::Caption(p);
  publish::Color(p, clBtnFace);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint).Default(true);
  publish::Font(p);
  p.Property("Locked", &TPanel::Locked, &TPanel::SetLocked).Default(false);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::OnResize(p);
}

void RegisterExtCtrlsPanels() {
  ClassInfoOf<TCustomPanel>();
  ClassInfoOf<TPanel>();
}

}  // namespace vcl
