#include "vcl/controls/ComCtrlsUpDown.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 17, 25);
  SetColor(clBtnFace);
  SetParentColor(false);
}

void TUpDown::SetMin(int32_t Value) {
  if (FMin == Value) return;
  FMin = Value;
  if (!ComponentState().Contains(csLoading)) SetPosition(FPosition);
}

void TUpDown::SetMax(int32_t Value) {
  if (FMax == Value) return;
  FMax = Value;
  if (!ComponentState().Contains(csLoading)) SetPosition(FPosition);
}

void TUpDown::SetPosition(int32_t Value) {
  if (!ComponentState().Contains(csLoading))
    Value = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (FPosition == Value) return;
  FPosition = Value;
  UpdateAssociate();
}

void TUpDown::Loaded() {
  inherited::Loaded();
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociate();
}

void TUpDown::SetThousands(bool Value) {
  if (FThousands == Value) return;
  FThousands = Value;
  UpdateAssociate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  if (FAlignButton == Value) return;
  FAlignButton = Value;
  PlaceBesideAssociate();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Invalidate();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (Value == this) Value = nullptr;
  if (FAssociate == Value) return;
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (FAssociate) {
    FAssociate->FreeNotification(this);
    PlaceBesideAssociate();
    UpdateAssociate();
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

String TUpDown::PositionText() const {
  String digits = IntToStr(std::abs(static_cast<int64_t>(FPosition)));
  if (FThousands)
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return FPosition < 0 ? "-" + digits : digits;
}

void TUpDown::UpdateAssociate() {
  if (FAssociate && !ComponentState().Contains(csLoading)) FAssociate->SetText(PositionText());
}

void TUpDown::PlaceBesideAssociate() {
  if (!FAssociate || ComponentState().Contains(csLoading) || FAssociate->Parent() != Parent())
    return;
  const int x = FAlignButton == udRight ? FAssociate->Left() + FAssociate->Width()
                                        : FAssociate->Left() - Width();
  SetBounds(x, FAssociate->Top(), Width(), FAssociate->Height());
}

void TUpDown::Step(TUDBtnType Button) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  int64_t next = int64_t{FPosition} + (Button == btNext ? FIncrement : -int64_t{FIncrement});
  const int32_t lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  if (next > hi) next = FWrap ? lo : hi;
  if (next < lo) next = FWrap ? hi : lo;
  SetPosition(static_cast<int32_t>(next));
  if (OnClick) OnClick(this, Button);
}

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  const bool vertical = FOrientation == udVertical;
  // Half 0 is the next button: the top (vertical) or the right (horizontal).
  TRect halves[2];
  if (vertical) {
    halves[0] = Rect(0, 0, client.Right, client.Bottom / 2);
    halves[1] = Rect(0, client.Bottom / 2, client.Right, client.Bottom);
  } else {
    halves[1] = Rect(0, 0, client.Right / 2, client.Bottom);
    halves[0] = Rect(client.Right / 2, 0, client.Right, client.Bottom);
  }
  for (int k = 0; k < 2; ++k) {
    TRect r = halves[k];
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    DrawEdge3D(c, r, FPressed == k);
    // A small solid triangle in the middle.
    const TColor arrow = Enabled() ? clBtnText : clGrayText;
    c->Pen()->SetColor(arrow);
    c->Brush()->SetColor(arrow);
    const int cx = (halves[k].Left + halves[k].Right) / 2 + (FPressed == k ? 1 : 0);
    const int cy = (halves[k].Top + halves[k].Bottom) / 2 + (FPressed == k ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
      if (vertical) {
        const int y = k == 0 ? cy - 1 + i : cy + 1 - i;
        c->FillRect(Rect(cx - i, y, cx + i + 1, y + 1));
      } else {
        const int x = k == 0 ? cx + 1 - i : cx - 1 + i;
        c->FillRect(Rect(x, cy - i, x + 1, cy + i + 1));
      }
    }
  }
}

void TUpDown::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  if (FArrowKeys) Message.Result |= DLGC_WANTARROWS;
}

void TUpDown::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (!FArrowKeys) return;
  const bool vertical = FOrientation == udVertical;
  if (Key == (vertical ? VK_UP : VK_RIGHT)) {
    Step(btNext);
    Key = 0;
  } else if (Key == (vertical ? VK_DOWN : VK_LEFT)) {
    Step(btPrev);
    Key = 0;
  }
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FOrientation == udVertical)
    FPressed = Y < Height() / 2 ? 0 : 1;
  else
    FPressed = X >= Width() / 2 ? 0 : 1;
  Invalidate();
  Step(FPressed == 0 ? btNext : btPrev);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (FPressed >= 0) {
    FPressed = -1;
    Invalidate();
  }
}

VCL_PUBLISHED(TUpDown, TCustomControl) {
  p.Property("AlignButton", &TUpDown::AlignButton, &TUpDown::SetAlignButton).Default(udRight);
  publish::Anchors(p);
  p.Property("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys).Default(true);
  p.Property("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
  publish::Constraints(p);
  publish::Enabled(p);
  publish::Hint(p);
  p.Property("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
  p.Property("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
  p.Property("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
  p.Property("Orientation", &TUpDown::Orientation, &TUpDown::SetOrientation).Default(udVertical);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  p.Property("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  p.Property("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands).Default(true);
  publish::Visible(p);
  p.Property("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(false);
  p.Event("OnChanging", &TUpDown::OnChanging);
  p.Event("OnClick", &TUpDown::OnClick);
  publish::FocusEvents(p);
  publish::OnMouseDown(p);
  publish::OnMouseMove(p);
  publish::OnMouseUp(p);
}

void RegisterComCtrlsUpDown() {
  ClassInfoOf<TUpDown>();
}

}  // namespace vcl
