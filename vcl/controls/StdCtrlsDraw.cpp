// Classic drawing helpers, labels and group boxes.
#include <algorithm>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

// --- Drawing helpers ----------------------------------------------------------------------------

void DrawButtonFace(TCanvas* Canvas, TRect& R, bool Down) {
  if (Down) {
    Frame3D(Canvas, R, cl3DDkShadow, clBtnHighlight, 1);
    Frame3D(Canvas, R, clBtnShadow, cl3DLight, 1);
  } else {
    Frame3D(Canvas, R, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(Canvas, R, cl3DLight, clBtnShadow, 1);
  }
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->FillRect(R);
}

// --- TCustomLabel -------------------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque,      csReplicatable, csCaptureMouse,
                                csClickEvents, csSetCaption,   csDoubleClicks};
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Switching on resizes at once; switching off keeps the current bounds, since AdjustBounds then
  // returns early.
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The old control must stop notifying this label before the pointer changes; the new one is
  // registered so that Notification can clear the pointer when it is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  // The setting decides whether ampersands count towards the text width, so the bounds may change
  // too.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Loaded() {
  // The inherited call has to come first: it ends the loading state, during which AdjustBounds
  // does nothing.
  inherited::Loaded();
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Without this the accelerator handling in Dispatch would use a pointer to a destroyed control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::TextChanged() {
  inherited::TextChanged();
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      AdjustBounds();
      Invalidate();
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR: {
      TCMDialogChar msg(Message);
      // A label takes no focus itself, so its accelerator moves focus to the linked control. If
      // any condition fails, the message goes on to the inherited handler with its result
      // untouched.
      if (FFocusControl && Enabled() && FShowAccelChar &&
          IsAccel(static_cast<char>(static_cast<Word>(msg.CharCode)), Caption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    }
    default:
      break;
  }
  inherited::Dispatch(Message);
}

std::vector<String> TCustomLabel::CaptionLines(TCanvas* Canvas, int MaxWidth) const {
  String text = Caption();
  std::vector<String> lines;
  // Explicit line breaks always split; WordWrap also breaks at blanks to fit MaxWidth.
  String cur;
  auto flush = [&]() {
    lines.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
      continue;
    }
    cur += c;
    if (FWordWrap && MaxWidth > 0 && AccelTextWidth(Canvas, cur) > MaxWidth) {
      // The line breaks at its last blank, which is dropped, and the rest starts the next line.
      // With room for 8 equally wide characters, "one two three" overflows at "one two t", so "one
      // two" is stored and "t" carried on. A word without a blank before it stays whole and may
      // exceed MaxWidth.
      size_t sp = cur.find_last_of(' ');
      if (sp != String::npos && sp > 0) {
        String rest = cur.substr(sp + 1);
        cur.resize(sp);
        flush();
        cur = rest;
      }
    }
  }
  // This runs even when nothing is pending, so the result has at least one line and an empty
  // caption still gets the height of one.
  flush();
  return lines;
}

void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  TCanvas* canvas = Canvas();
  // The font must be selected before anything is measured.
  canvas->SetFont(Font());
  std::vector<String> lines = CaptionLines(canvas, FWordWrap ? Width() : 0);
  int w = 0;
  for (const String& l : lines)
    w = std::max(w, FShowAccelChar ? AccelTextWidth(canvas, l) : canvas->TextWidth(l));
  int lineH = canvas->TextHeight("Wg");
  int h = lineH * static_cast<int>(lines.size());
  // A wrapping label keeps its width, which determined the breaks, and only its height follows the
  // text.
  if (FWordWrap) w = Width();
  int x = Left();
  // Keeps the right edge in place: with Left 10, Width 65 and a new width of 40, the label moves
  // to 35 and still ends at 75.
  if (FAlignment == taRightJustify) x = Left() + Width() - w;
  SetBounds(x, Top(), w, h);
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
  }
  c->SetFont(Font());
  std::vector<String> lines = CaptionLines(c, FWordWrap ? r.Width() : 0);
  int lineH = c->TextHeight("Wg");
  int total = lineH * static_cast<int>(lines.size());
  int y = 0;
  // Two lines of 13 pixels in a height of 40 start at 7 when centred and at 14 at the bottom. Text
  // taller than the label gives a negative start.
  if (FLayout == tlCenter) y = (r.Height() - total) / 2;
  if (FLayout == tlBottom) y = r.Height() - total;
  for (const String& line : lines) {
    int w = FShowAccelChar ? AccelTextWidth(c, line) : c->TextWidth(line);
    int x = 0;
    if (FAlignment == taRightJustify) x = r.Width() - w;
    if (FAlignment == taCenter) x = (r.Width() - w) / 2;
    if (Enabled())
      DrawAccelText(c, x, y, line, FShowAccelChar);
    else
      DrawDisabledAccelText(c, x, y, line, FShowAccelChar);
    y += lineH;
  }
}

// --- TCustomGroupBox ----------------------------------------------------------------------------

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csSetCaption,      csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::AdjustClientRect(TRect& R) const {
  inherited::AdjustClientRect(R);
  TCanvas* c = Canvas();
  c->SetFont(Font());
  // Reserves the caption's height at the top, then one pixel on each side, or two with Ctl3D. A
  // rectangle of 0, 0, 185, 105 and a text height of 13 give 2, 15, 183, 103.
  R.Top += c->TextHeight("0");
  InflateRect(R, -1, -1);
  if (Ctl3D()) InflateRect(R, -1, -1);
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->SetFont(Font());
  int h = c->TextHeight("0");
  // The frame's top edge starts at half the caption height, so it runs level with the middle of
  // the text.
  TRect frame = Rect(0, h / 2, r.Width(), r.Height());
  if (Ctl3D()) {
    // Etched: a shadow frame with a highlight frame one pixel inside and to the right.
    TRect outer = Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1);
    TRect inner = Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
    c->Brush()->SetColor(clBtnHighlight);
    c->FrameRect(inner);
    c->Brush()->SetColor(clBtnShadow);
    // Drawn after the highlight so that the shadow wins where the two frames cross.
    c->FrameRect(outer);
  } else {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(frame);
  }
  String text = Caption();
  if (!text.empty()) {
    int w = AccelTextWidth(c, text);
    // Clears a gap in the frame for the caption, with one pixel spare on either side: a text 40
    // wide is drawn from 9 to 49 in a gap from 8 to 50. An empty caption leaves the frame
    // unbroken.
    TRect tr = Rect(8, 0, 8 + w + 2, h);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(tr);
    if (Enabled())
      DrawAccelText(c, 9, 0, text);
    else
      DrawDisabledAccelText(c, 9, 0, text);
  }
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    TCMDialogChar msg(Message);
    if (IsAccel(static_cast<char>(static_cast<Word>(msg.CharCode)), Caption()) && CanFocus()) {
      // The accelerator moves focus to the first tab stop inside the box. The key counts as
      // handled even if there is none.
      TWinControl* first = FindNextControl(nullptr, true, true, false);
      if (first) first->SetFocus();
      Message.Result = 1;
      return;
    }
  } else if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED) {
    inherited::Dispatch(Message);
    Invalidate();
    // AdjustClientRect depends on the font height, so aligned children have to be laid out again
    // after a font change.
    Realign();
    return;
  }
  inherited::Dispatch(Message);
}

}  // namespace vcl
