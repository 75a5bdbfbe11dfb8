#include "vcl/controls/ComCtrlsStatusBar.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"
#include "vcl/window/Forms.h"

namespace vcl {

// --- TStatusPanel -------------------------------------------------------------------------------

#define VCL_PANEL_SETTER(Name, Type, Field) \
  void TStatusPanel::Set##Name(Type Value) { \
    if (Field == Value) return;              \
    Field = Value;                           \
    Changed(false);                          \
  }
VCL_PANEL_SETTER(Alignment, TAlignment, FAlignment)
VCL_PANEL_SETTER(Bevel, TStatusPanelBevel, FBevel)
VCL_PANEL_SETTER(Style, TStatusPanelStyle, FStyle)
VCL_PANEL_SETTER(Text, const String&, FText)
#undef VCL_PANEL_SETTER

void TStatusPanel::SetWidth(int32_t Value) {
  if (Value < 0) Value = 0;
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(true);
}

TStatusPanels::TStatusPanels(TPersistent* Owner)
    : TOwnedCollection(Owner, "Panels", [](TOwnedCollection* c) { return new TStatusPanel(c); }) {}

// --- TStatusBar ---------------------------------------------------------------------------------

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FPanels = new TStatusPanels(this);
  FPanels->OnUpdate = [this](TCollectionItem*) { Invalidate(); };
  SetColor(clBtnFace);
  SetParentColor(false);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
  delete FPanels;
  FPanels = nullptr;
}

void TStatusBar::SetSimplePanel(bool Value) {
  if (FSimplePanel == Value) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  if (FSimpleText == Value) return;
  FSimpleText = Value;
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  Invalidate();
}

void TStatusBar::Resize() {
  inherited::Resize();
  Invalidate();
}

// The grip shows where the bar reaches the bottom right corner of a sizeable form.
bool TStatusBar::GripShown() const {
  if (!FSizeGrip) return false;
  const TCustomForm* form = dynamic_cast<const TCustomForm*>(Parent());
  if (form == nullptr) return false;
  if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
  return Left() + Width() >= form->ClientWidth() && Top() + Height() >= form->ClientHeight();
}

TRect TStatusBar::PanelRect(int Index) const {
  const TRect client = ClientRect();
  int x = 0;
  const int count = FPanels->Count();
  for (int i = 0; i < Index && i < count; ++i) x += FPanels->Items(i)->Width() + 2;
  int right = Index == count - 1 ? client.Right : x + FPanels->Items(Index)->Width();
  if (Index == count - 1 && GripShown()) right -= client.Height();
  return Rect(x, 2, std::max(x, right), client.Bottom);
}

int TStatusBar::PanelAt(int X, int Y) const {
  if (FSimplePanel || Y < 0 || Y >= Height()) return -1;
  for (int i = 0; i < FPanels->Count(); ++i) {
    const TRect r = PanelRect(i);
    if (X >= r.Left && X < r.Right) return i;
  }
  return -1;
}

void TStatusBar::DrawPanelFrame(TCanvas* C, TRect R, TStatusPanelBevel Bevel,
                                TAlignment Alignment, const String& Text) {
  if (Bevel != pbNone) {
    const bool lowered = Bevel == pbLowered;
    Frame3D(C, R, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow,
            1);
  }
  if (Text.empty()) return;
  C->SetFont(Font());
  if (!Enabled()) C->Font()->SetColor(clGrayText);
  const int w = C->TextWidth(Text);
  const int h = C->TextHeight("Wg");
  int x = R.Left + 2;
  if (Alignment == taCenter) x = (R.Left + R.Right - w) / 2;
  if (Alignment == taRightJustify) x = R.Right - 2 - w;
  C->Brush()->SetStyle(bsClear);
  C->TextRect(R, x, (R.Top + R.Bottom - h) / 2, Text);
  C->Brush()->SetStyle(bsSolid);
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  if (FSimplePanel) {
    TRect r = Rect(0, 2, client.Right - (GripShown() ? client.Height() : 0), client.Bottom);
    DrawPanelFrame(c, r, pbNone, taLeftJustify, FSimpleText);
  } else {
    for (int i = 0; i < FPanels->Count(); ++i) {
      TStatusPanel* panel = FPanels->Items(i);
      const TRect r = PanelRect(i);
      if (panel->Style() == psOwnerDraw && OnDrawPanel) {
        TRect inner = r;
        InflateRect(inner, -1, -1);
        DrawPanelFrame(c, r, panel->Bevel(), panel->Alignment(), String());
        OnDrawPanel(this, panel, inner);
        continue;
      }
      DrawPanelFrame(c, r, panel->Bevel(), panel->Alignment(), panel->Text());
    }
  }
  if (GripShown()) {
    // Three pairs of diagonal lines in the corner.
    const int right = client.Right - 1, bottom = client.Bottom - 1;
    for (int k = 0; k < 3; ++k) {
      const int d = 3 + 4 * k;
      c->Pen()->SetColor(clBtnHighlight);
      c->MoveTo(right - d - 1, bottom);
      c->LineTo(right + 1, bottom - d - 2);
      c->Pen()->SetColor(clBtnShadow);
      c->MoveTo(right - d, bottom);
      c->LineTo(right + 1, bottom - d - 1);
      c->MoveTo(right - d + 1, bottom);
      c->LineTo(right + 1, bottom - d);
    }
  }
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TStatusPanel, TCollectionItem) {
  p.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
      .Default(taLeftJustify);
  p.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  p.Property("Style", &TStatusPanel::Style, &TStatusPanel::SetStyle).Default(psText);
  p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
  p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Default(50);
}

VCL_PUBLISHED(TStatusPanels, TOwnedCollection) {}

VCL_PUBLISHED(TStatusBar, TCustomControl) {
  publish::Align(p).Default(alBottom);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Color(p, clBtnFace);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("Panels", &TStatusBar::Panels, &TStatusBar::SetPanels);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, false);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
  p.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
  p.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
  publish::Visible(p);
  publish::MouseEvents(p);
  p.Event("OnDrawPanel", &TStatusBar::OnDrawPanel);
  publish::OnResize(p);
}

void RegisterComCtrlsStatusBar() {
  ClassInfoOf<TStatusPanel>();
  ClassInfoOf<TStatusPanels>();
  ClassInfoOf<TStatusBar>();
}

}  // namespace vcl
