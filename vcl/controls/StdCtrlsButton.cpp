// Push buttons and check boxes.
#include <functional>

#include "vcl/controls/StdCtrls.h"

namespace vcl {

namespace {

// Repaints every push button of the form: which one is the active (default) button follows
// the focus.
void InvalidateButtons(TWinControl* Parent) {
  // Focus messages can reach a button that has no form, and then there is nothing to walk. The
  // recursion below relies on the same test, so callers pass the result of GetParentForm
  // unchecked.
  if (!Parent) return;
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (dynamic_cast<TButton*>(c)) c->Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(c)) InvalidateButtons(w);
  }
}

}  // namespace

// --- TButtonControl -----------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // No csClickEvents: the click comes from the button's own release handling, and a quick
  // second press is another click, not a double click.
  FControlStyle = TControlStyle{csSetCaption, csCaptureMouse, csOpaque};
  SetTabStop(true);
}

void TButtonControl::SetPressed(bool Value) {
  // MouseMove calls this for each move while the mouse is held, so the early return keeps the
  // button from repainting until the pointer crosses its edge.
  if (FPressed == Value) return;
  FPressed = Value;
  Invalidate();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    FMouseHeld = true;
    SetPressed(true);
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y) {
  // With the mouse held, the pressed look follows the pointer: dragging off the button raises it
  // and dragging back sinks it again. FMouseHeld stays set throughout, so MouseUp alone decides
  // about the click.
  if (FMouseHeld) SetPressed(ClientRect().Contains(Point(X, Y)));
  inherited::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool click = false;
  if (Button == mbLeft && FMouseHeld) {
    FMouseHeld = false;
    // Releasing outside the button cancels the click. The result is kept in a local because the
    // click itself has to wait until the state is reset.
    click = ClientRect().Contains(Point(X, Y));
    SetPressed(false);
  }
  inherited::MouseUp(Button, Shift, X, Y);
  // Click comes last, after the button is raised and the inherited handling has run, so this
  // method uses no member once the click handler has had control.
  if (click) Click();
}

void TButtonControl::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Key is a reference, so the inherited call may have changed it, and the test sees the changed
  // value. Space is ignored while the mouse holds the button, which keeps one press from ending in
  // two clicks.
  if (Key == VK_SPACE && !FMouseHeld) {
    FSpaceHeld = true;
    SetPressed(true);
  }
}

void TButtonControl::KeyUp(Word& Key, TShiftState Shift) {
  inherited::KeyUp(Key, Shift);
  // FSpaceHeld ties the release to a press this button saw. A Space pressed in another control and
  // released here does not click.
  if (Key == VK_SPACE && FSpaceHeld) {
    FSpaceHeld = false;
    SetPressed(false);
    Click();
  }
}

void TButtonControl::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  InvalidateButtons(GetParentForm());
  // InvalidateButtons reaches TButton objects alone, so a check box needs this call to show its
  // own focus rectangle.
  Invalidate();
}

void TButtonControl::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  // Losing the focus drops a pending Space press without a click, since the key release will go
  // elsewhere. A mouse hold survives, and its pressed look stays for MouseMove and MouseUp to
  // settle.
  FSpaceHeld = false;
  if (!FMouseHeld) SetPressed(false);
  InvalidateButtons(GetParentForm());
  Invalidate();
}

void TButtonControl::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_BUTTON;
}

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      // The inherited handling runs first, so Enabled() below gives the new state. FPressed is
      // then written directly instead of through SetPressed because the Invalidate that follows
      // covers the repaint. Returning here keeps the message from being dispatched twice.
      inherited::Dispatch(Message);
      if (!Enabled()) {
        FMouseHeld = FSpaceHeld = false;
        FPressed = false;
      }
      Invalidate();
      return;
    case CM_FOCUSCHANGED:
      Invalidate();
      break;
    case BM_CLICK:
      Click();
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // Cancelling clears both holds before the button is raised, so the mouse or key release that
      // still follows finds no hold and does not click.
      FMouseHeld = FSpaceHeld = false;
      SetPressed(false);
      break;
    default:
      break;
  }
  inherited::Dispatch(Message);
}

// --- TButton ------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

void TButton::Click() {
  if (TCustomForm* form = vcl::GetParentForm(this)) form->SetModalResult(FModalResult);
  if (FActionLink.Click(OnClick.Assigned())) return;
  inherited::Click();
}

void TButton::ActionChanged(TCustomAction* Action) {
  SetCaption(Action->Caption());
  SetEnabled(Action->Enabled());
  SetHint(Action->Hint());
  SetHelpContext(Action->HelpContext());
  SetVisible(Action->Visible());
}

// Decides whether Return presses this button, and so whether it gets the dark frame. A focused
// button is active whatever FDefault says. A default button stays active while an edit or a check
// box has the focus, and also when there is no form, because the cast then yields null.
bool TButton::Active() const {
  if (Focused()) return true;
  if (!FDefault) return false;
  // The default button gives way while another push button has the focus.
  TCustomForm* form = vcl::GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  return dynamic_cast<TButton*>(focused) == nullptr;
}

void TButton::CMDialogKey(TCMDialogKey& Message) {
  Word key = Message.CharCode;
  bool mine = (key == VK_RETURN && Active()) || (key == VK_ESCAPE && FCancel);
  // Return or Escape counts only without modifier keys, so Ctrl+Return goes on to the inherited
  // handler. CanFocus keeps a button that cannot take the focus from being pressed by the
  // keyboard. A Result of 1 tells the sender that the key is used up.
  if (mine && KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogKey(Message);
}

void TButton::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(static_cast<char>(static_cast<Word>(Message.CharCode)), Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogChar(Message);
}

void TButton::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
}

// Paints the border and hands back in Face the area left for the caption. For an active, pressed
// button of 75 by 25, the dark frame leaves 73 by 23 and the one-pixel shadow edge leaves 71 by
// 21.
void TButton::PaintFrame(TRect& Face) {
  TCanvas* c = Canvas();
  Face = ClientRect();
  if (Active()) {
    // The button Return presses has a dark frame of its own.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(Face);
    InflateRect(Face, -1, -1);
    if (FPressed) {
      Frame3D(c, Face, clBtnShadow, clBtnShadow, 1);
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(Face);
      return;
    }
  }
  DrawButtonFace(c, Face, FPressed);
}

void TButton::PaintContent(const TRect& Face) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  String text = Caption();
  int w = AccelTextWidth(c, text);
  // The height comes from a fixed sample with a tall letter and a descender, not from the caption,
  // so captions of equal font sit on the same line whatever letters they contain.
  int h = c->TextHeight("Wg");
  int x = Face.Left + (Face.Width() - w) / 2;
  int y = Face.Top + (Face.Height() - h) / 2;
  if (FPressed) {
    ++x;
    ++y;
  }
  if (Enabled())
    DrawAccelText(c, x, y, text);
  else
    DrawDisabledAccelText(c, x, y, text);
}

void TButton::Paint() {
  TRect face;
  PaintFrame(face);
  PaintContent(face);
  if (Focused()) {
    TRect fr = ClientRect();
    InflateRect(fr, -4, -4);
    // The colours are set again here so that the focus rectangle does not depend on what painting
    // the frame and the caption left in the canvas.
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->Font()->SetColor(clBtnText);
    Canvas()->DrawFocusRect(fr);
  }
}

// --- TCheckBox ----------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle.Exclude(csOpaque);
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  NotifyAccessibleState({this, 0}, asChecked, Value == cbChecked);
  Invalidate();
  // The platform raises OnClick for every change of the state, also a programmatic one,
  // except while the form is being read.
  if (!ComponentState().Contains(csLoading)) TControl::Click();
}

void TCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// A click just advances the state, and SetState raises OnClick. The cycle is unchecked, checked,
// grayed, unchecked, with the grayed step left out unless FAllowGrayed is set.
void TCheckBox::Click() {
  switch (FState) {
    case cbUnchecked:
      SetState(cbChecked);
      break;
    case cbChecked:
      SetState(FAllowGrayed ? cbGrayed : cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbUnchecked);
      break;
  }
}

void TCheckBox::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(static_cast<char>(static_cast<Word>(Message.CharCode)), Caption()) && CanFocus()) {
    SetFocus();
    // Moving the focus can run handlers that send it elsewhere, so the box toggles only if it
    // really got the focus. The accelerator counts as used either way.
    if (Focused()) Click();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogChar(Message);
}

void TCheckBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->SetFont(Font());
  const int box = 13;
  // taRightJustify puts the text to the right of the box, so the box is at the left edge. With the
  // other alignments a control 97 wide has its box at 84. A height of 17 gives a top of 2.
  int boxLeft = FAlignment == taRightJustify ? 0 : r.Width() - box;
  int boxTop = (r.Height() - box) / 2;
  TRect b = Bounds(boxLeft, boxTop, box, box);
  DrawEdge3D(c, b, true);
  c->Brush()->SetColor((FPressed || !Enabled() || FState == cbGrayed) ? clBtnFace : clWindow);
  c->FillRect(b);
  if (FState != cbUnchecked) {
    // The check mark: seven columns, three pixels high, falling then rising.
    TColor mark = (!Enabled() || FState == cbGrayed) ? clBtnShadow : clWindowText;
    c->Brush()->SetColor(mark);
    int x = b.Left + 1, y = b.Top + 3;
    static const int dy[7] = {2, 3, 4, 3, 2, 1, 0};
    // Column i is one pixel wide and starts dy[i] below y. The third column, with offset 4, is the
    // lowest point of the mark, and the last one, with offset 0, is its upper right end.
    for (int i = 0; i < 7; ++i) c->FillRect(Rect(x + i, y + dy[i], x + i + 1, y + dy[i] + 3));
  }
  String text = Caption();
  int h = c->TextHeight("Wg");
  int w = AccelTextWidth(c, text);
  // The text keeps four pixels from the box on either side. With the box at the right, a width of
  // 97 and a text 40 wide, the text starts at 97 - 13 - 4 - 40 = 40.
  int tx = FAlignment == taRightJustify ? box + 4 : r.Width() - box - 4 - w;
  int ty = (r.Height() - h) / 2;
  if (Enabled())
    DrawAccelText(c, tx, ty, text);
  else
    DrawDisabledAccelText(c, tx, ty, text);
  if (Focused()) {
    TRect fr = Rect(tx - 1, ty, tx + w + 1, ty + h);
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(fr);
  }
}

}  // namespace vcl
