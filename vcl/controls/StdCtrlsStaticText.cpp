#include "vcl/controls/StdCtrlsStaticText.h"

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

TStaticText::TStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csOpaque};
  SetBounds(0, 0, 65, 17);
}

void TStaticText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TStaticText::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustBounds();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  AdjustBounds();
  Invalidate();
}

void TStaticText::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TStaticText::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TStaticText::Loaded() {
  inherited::Loaded();
  AdjustBounds();
}

void TStaticText::CMTextChanged(TMessage& Message) {
  inherited::CMTextChanged(Message);
  AdjustBounds();
}

void TStaticText::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  AdjustBounds();
}

void TStaticText::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  const int border = FBorderStyle == sbsNone ? 0 : 2;
  const String text = Caption();
  const int w = (FShowAccelChar ? AccelTextWidth(c, text) : c->TextWidth(text)) + 2 * border;
  const int h = c->TextHeight("Wg") + 2 * border;
  SetBounds(Left(), Top(), w, h);
}

void TStaticText::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBorderStyle == sbsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    InflateRect(r, -1, -1);
  } else if (FBorderStyle == sbsSunken) {
    Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  }
  c->SetFont(Font());
  const String text = Caption();
  const int w = FShowAccelChar ? AccelTextWidth(c, text) : c->TextWidth(text);
  int x = r.Left + (FBorderStyle == sbsNone ? 0 : 1);
  if (FAlignment == taCenter) x = (r.Left + r.Right - w) / 2;
  if (FAlignment == taRightJustify) x = r.Right - w - (FBorderStyle == sbsNone ? 0 : 1);
  const int y = r.Top + (FBorderStyle == sbsNone ? 0 : 1);
  c->Brush()->SetStyle(bsClear);
  if (Enabled())
    DrawAccelText(c, x, y, text, FShowAccelChar);
  else
    DrawDisabledAccelText(c, x, y, text, FShowAccelChar);
}

void TStaticText::CMDialogChar(TCMDialogChar& Message) {
  if (FShowAccelChar && FFocusControl &&
      IsAccel(static_cast<char>(static_cast<Word>(Message.CharCode)), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogChar(Message);
}

VCL_PUBLISHED(TStaticText, TCustomControl) {
  publish::Align(p);
  p.Property("Alignment", &TStaticText::Alignment, &TStaticText::SetAlignment)
      .Default(taLeftJustify);
  publish::Anchors(p);
  p.Property("AutoSize", &TStaticText::AutoSize, &TStaticText::SetAutoSize).Default(true);
  publish::BiDiMode(p);
  p.Property("BorderStyle", &TStaticText::BorderStyle, &TStaticText::SetBorderStyle)
      .Default(sbsNone);
  publish::Caption(p);
  publish::Color(p);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("FocusControl", &TStaticText::FocusControl, &TStaticText::SetFocusControl);
  publish::Font(p);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("ShowAccelChar", &TStaticText::ShowAccelChar, &TStaticText::SetShowAccelChar)
      .Default(true);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  publish::MouseEvents(p);
}

void RegisterStdCtrlsStaticText() {
  ClassInfoOf<TStaticText>();
}

}  // namespace vcl
