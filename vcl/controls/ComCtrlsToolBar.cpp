#include "vcl/controls/ComCtrlsToolBar.h"

#include <algorithm>

#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

// --- TToolButton --------------------------------------------------------------------------------

TToolButton::TToolButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FActionLink([this](TCustomAction* a) { ActionChanged(a); }) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
  SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const {
  return dynamic_cast<TToolBar*>(Parent());
}

void TToolButton::ActionChanged(TCustomAction* Action) {
  SetCaption(Action->Caption());
  SetEnabled(Action->Enabled());
  SetHint(Action->Hint());
  SetImageIndex(Action->ImageIndex());
  SetVisible(Action->Visible());
  if (FStyle == tbsCheck) SetDown(Action->Checked());
}

void TToolButton::Relayout() {
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetParent(TWinControl* AParent) {
  TToolBar* old = ToolBar();
  inherited::SetParent(AParent);
  if (old && old != AParent) old->ArrangeButtons();
  Relayout();
}

void TToolButton::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const bool resized = AWidth != Width();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  TToolBar* bar = ToolBar();
  if (resized && bar && !bar->FArranging) bar->ArrangeButtons();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  if (FDown && FGrouped)
    if (TToolBar* bar = ToolBar()) {
      // The others of the group (the grouped check buttons next to it) go up.
      const int me = [&] {
        for (int i = 0; i < bar->ButtonCount(); ++i)
          if (bar->Buttons(i) == this) return i;
        return -1;
      }();
      for (int step : {-1, 1})
        for (int i = me + step; i >= 0 && i < bar->ButtonCount(); i += step) {
          TToolButton* other = bar->Buttons(i);
          if (!other->FGrouped || other->FStyle != tbsCheck) break;
          if (other->FDown) {
            other->FDown = false;
            other->Invalidate();
          }
        }
    }
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::SetImageIndex(int32_t Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool Value) {
  if (FIndeterminate == Value) return;
  FIndeterminate = Value;
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  if (FMarked == Value) return;
  FMarked = Value;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  const bool wasSeparator = IsSeparator();
  FStyle = Value;
  if (IsSeparator() && !wasSeparator && !ComponentState().Contains(csLoading)) SetWidth(6);
  Invalidate();
  Relayout();
}

void TToolButton::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  Relayout();
}

void TToolButton::Click() {
  if (IsSeparator()) return;  // a separator is never clicked
  if (FStyle == tbsCheck) {
    if (!FDown)
      SetDown(true);
    else if (!FGrouped || FAllowAllUp)
      SetDown(false);
  }
  if (FActionLink.Click(OnClick.Assigned())) return;
  inherited::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled() && !IsSeparator()) {
    FPressed = true;
    Invalidate();
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!MouseCapture()) return;
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (inside != FPressed && Enabled() && !IsSeparator()) {
    FPressed = inside;
    Invalidate();
  }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasPressed = FPressed;
  FPressed = false;
  if (wasPressed) Invalidate();
  inherited::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnter(TMessage& Message) {
  inherited::CMMouseEnter(Message);
  FHot = true;
  if (TToolBar* bar = ToolBar(); bar && bar->Flat()) Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& Message) {
  inherited::CMMouseLeave(Message);
  FHot = false;
  if (TToolBar* bar = ToolBar(); bar && bar->Flat()) Invalidate();
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TToolBar* bar = ToolBar();
  const bool flat = bar && bar->Flat();
  if (IsSeparator()) {
    if (FStyle == tbsDivider || flat) {
      // An etched line down the middle.
      const int x = r.Width() / 2 - 1;
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clBtnShadow);
      c->FillRect(Rect(x, r.Top + 1, x + 1, r.Bottom - 1));
      c->Brush()->SetColor(clBtnHighlight);
      c->FillRect(Rect(x + 1, r.Top + 1, x + 2, r.Bottom - 1));
    }
    return;
  }
  const bool sunken = FPressed || FDown;
  if (FDown && !FPressed) {
    // A down check button: a light face.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnHighlight);
    TRect face = r;
    InflateRect(face, -1, -1);
    c->FillRect(face);
  }
  if (!flat || sunken || (FHot && Enabled())) {
    TRect edge = r;
    if (flat)
      Frame3D(c, edge, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow,
              1);
    else
      DrawEdge3D(c, edge, sunken);
  }
  const int shift = sunken ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  const bool captions = bar && bar->ShowCaptions();
  c->SetFont(Font());
  const int textH = captions ? c->TextHeight("Wg") : 0;
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    const int x = (r.Width() - images->Width()) / 2 + shift;
    const int y = (r.Height() - images->Height() - textH) / 2 + shift;
    images->Draw(c, x, y, FImageIndex, Enabled());
  }
  if (captions) {
    const String text = Caption();
    const int x = (r.Width() - AccelTextWidth(c, text)) / 2 + shift;
    const int y = r.Height() - textH - 3 + shift;
    c->Brush()->SetStyle(bsClear);
    if (Enabled())
      DrawAccelText(c, x, y, text);
    else
      DrawDisabledAccelText(c, x, y, text);
  }
}

// --- TToolBar -----------------------------------------------------------------------------------

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csDoubleClicks, csOpaque, csSetCaption};
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
  SetColor(clBtnFace);
  SetParentColor(false);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int Index) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && Index-- == 0) return b;
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

#define VCL_TOOLBAR_SETTER(Name, Type, Field) \
  void TToolBar::Set##Name(Type Value) {      \
    if (Field == Value) return;               \
    Field = Value;                            \
    ArrangeButtons();                         \
    Invalidate();                             \
  }
VCL_TOOLBAR_SETTER(ButtonHeight, int32_t, FButtonHeight)
VCL_TOOLBAR_SETTER(ButtonWidth, int32_t, FButtonWidth)
VCL_TOOLBAR_SETTER(EdgeBorders, TEdgeBorders, FEdgeBorders)
VCL_TOOLBAR_SETTER(EdgeInner, TEdgeStyle, FEdgeInner)
VCL_TOOLBAR_SETTER(EdgeOuter, TEdgeStyle, FEdgeOuter)
VCL_TOOLBAR_SETTER(Flat, bool, FFlat)
VCL_TOOLBAR_SETTER(Indent, int32_t, FIndent)
VCL_TOOLBAR_SETTER(List, bool, FList)
VCL_TOOLBAR_SETTER(ShowCaptions, bool, FShowCaptions)
VCL_TOOLBAR_SETTER(Transparent, bool, FTransparent)
VCL_TOOLBAR_SETTER(Wrapable, bool, FWrapable)
VCL_TOOLBAR_SETTER(AutoSize, bool, FAutoSize)
#undef VCL_TOOLBAR_SETTER

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  ArrangeButtons();
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

void TToolBar::AdjustClientRect(TRect& R) const {
  inherited::AdjustClientRect(R);
  const int edge = (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
  if (FEdgeBorders.Contains(ebLeft)) R.Left += edge;
  if (FEdgeBorders.Contains(ebTop)) R.Top += edge;
  if (FEdgeBorders.Contains(ebRight)) R.Right -= edge;
  if (FEdgeBorders.Contains(ebBottom)) R.Bottom -= edge;
}

void TToolBar::ArrangeButtons() {
  if (FArranging || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  FArranging = true;
  TRect area = ClientRect();
  AdjustClientRect(area);
  int x = area.Left + FIndent, y = area.Top;
  int rowBottom = y;
  for (int i = 0; i < ButtonCount(); ++i) {
    TToolButton* b = Buttons(i);
    if (!b->Visible() && !ComponentState().Contains(csDesigning)) continue;
    const int w = b->IsSeparator() ? b->Width() : FButtonWidth;
    const int h = FButtonHeight;
    if (FWrapable && x > area.Left + FIndent && x + w > area.Right) {
      x = area.Left + FIndent;
      y = rowBottom;
    }
    b->SetBounds(x, y, w, h);
    rowBottom = std::max(rowBottom, y + h);
    x += w;
    if (b->Wrap()) {
      x = area.Left + FIndent;
      y = rowBottom;
    }
  }
  FArranging = false;
  if (FAutoSize && (Align() == alTop || Align() == alBottom || Align() == alNone)) {
    TRect client = ClientRect();
    TRect inner = client;
    AdjustClientRect(inner);
    const int want = (rowBottom - inner.Top) + (client.Height() - inner.Height());
    if (ButtonCount() > 0 && want != Height()) SetHeight(want);
  }
}

void TToolBar::Resize() {
  inherited::Resize();
  ArrangeButtons();
  Invalidate();
}

void TToolBar::Loaded() {
  inherited::Loaded();
  ArrangeButtons();
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  // The edges: the outer one, then the inner one, on the sides EdgeBorders names.
  auto edge = [&](TEdgeStyle style, TRect& at) {
    if (style == esNone) return;
    const TColor top = style == esRaised ? clBtnHighlight : clBtnShadow;
    const TColor bottom = style == esRaised ? clBtnShadow : clBtnHighlight;
    c->Brush()->SetColor(top);
    if (FEdgeBorders.Contains(ebLeft)) c->FillRect(Rect(at.Left, at.Top, at.Left + 1, at.Bottom));
    if (FEdgeBorders.Contains(ebTop)) c->FillRect(Rect(at.Left, at.Top, at.Right, at.Top + 1));
    c->Brush()->SetColor(bottom);
    if (FEdgeBorders.Contains(ebRight))
      c->FillRect(Rect(at.Right - 1, at.Top, at.Right, at.Bottom));
    if (FEdgeBorders.Contains(ebBottom))
      c->FillRect(Rect(at.Left, at.Bottom - 1, at.Right, at.Bottom));
    if (FEdgeBorders.Contains(ebLeft)) ++at.Left;
    if (FEdgeBorders.Contains(ebTop)) ++at.Top;
    if (FEdgeBorders.Contains(ebRight)) --at.Right;
    if (FEdgeBorders.Contains(ebBottom)) --at.Bottom;
  };
  edge(FEdgeOuter, r);
  edge(FEdgeInner, r);
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TToolButton, TGraphicControl) {
  p.Property("Action", &TToolButton::Action, &TToolButton::SetAction);
  p.Property("AllowAllUp", &TToolButton::AllowAllUp, &TToolButton::SetAllowAllUp).Default(false);
  publish::Caption(p).Stored([](TToolButton& b) { return !b.ActionLinked(); });
  p.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
  publish::DragCursor(p);
  publish::DragMode(p);
  p.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
  publish::Enabled(p).Stored([](TToolButton& b) { return !b.ActionLinked(); });
  p.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
  p.Property("Height", &TControl::Height, &TControl::SetHeight).Stored(false);
  publish::Hint(p).Stored([](TToolButton& b) { return !b.ActionLinked(); });
  p.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex)
      .Default(-1)
      .Stored([](TToolButton& b) { return !b.ActionLinked(); });
  p.Property("Indeterminate", &TToolButton::Indeterminate, &TToolButton::SetIndeterminate)
      .Default(false);
  p.Property("Marked", &TToolButton::Marked, &TToolButton::SetMarked).Default(false);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Style", &TToolButton::Style, &TToolButton::SetStyle).Default(tbsButton);
  publish::Visible(p).Stored([](TToolButton& b) { return !b.ActionLinked(); });
  p.Property("Width", &TControl::Width, &TControl::SetWidth)
      .Stored([](TToolButton& b) { return b.IsSeparator(); });
  p.Property("Wrap", &TToolButton::Wrap, &TToolButton::SetWrap).Default(false);
  publish::OnClick(p);
  publish::OnDragDrop(p);
  publish::OnDragOver(p);
  publish::OnEndDrag(p);
  publish::OnMouseDown(p);
  publish::OnMouseMove(p);
  publish::OnMouseUp(p);
  publish::OnStartDrag(p);
}

VCL_PUBLISHED(TToolBar, TCustomControl) {
  publish::Align(p).Default(alTop);
  publish::Anchors(p);
  p.Property("AutoSize", &TToolBar::AutoSize, &TToolBar::SetAutoSize).Default(false);
  publish::BiDiMode(p);
  p.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
  p.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
  publish::Caption(p);
  publish::Color(p, clBtnFace);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  p.Property("EdgeBorders", &TToolBar::EdgeBorders, &TToolBar::SetEdgeBorders)
      .Default(TEdgeBorders{ebTop});
  p.Property("EdgeInner", &TToolBar::EdgeInner, &TToolBar::SetEdgeInner).Default(esRaised);
  p.Property("EdgeOuter", &TToolBar::EdgeOuter, &TToolBar::SetEdgeOuter).Default(esLowered);
  publish::Enabled(p);
  p.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(false);
  publish::Font(p);
  p.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
  p.Property("Indent", &TToolBar::Indent, &TToolBar::SetIndent).Default(0);
  p.Property("List", &TToolBar::List, &TToolBar::SetList).Default(false);
  publish::ParentColor(p, false);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions).Default(false);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  p.Property("Transparent", &TToolBar::Transparent, &TToolBar::SetTransparent).Default(false);
  publish::Visible(p);
  p.Property("Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable).Default(true);
  publish::MouseEvents(p);
  publish::OnResize(p);
}

void RegisterComCtrlsToolBar() {
  ClassInfoOf<TToolButton>();
  ClassInfoOf<TToolBar>();
}

}  // namespace vcl
