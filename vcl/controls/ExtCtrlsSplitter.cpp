#include "vcl/controls/ExtCtrlsSplitter.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse};
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (FBeveled == Value) return;
  FBeveled = Value;
  Invalidate();
}

void TSplitter::Loaded() {
  inherited::Loaded();
  UpdateCursor();
}

void TSplitter::UpdateCursor() {
  if (Cursor() == crHSplit || Cursor() == crVSplit) SetCursor(Horizontal() ? crHSplit : crVSplit);
}

TControl* TSplitter::FindControl() const {
  TWinControl* parent = Parent();
  if (!parent || Align() == alNone || Align() == alClient) return nullptr;
  // The edge of the splitter that faces the control it sizes.
  TControl* best = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = false;
    switch (Align()) {
      case alLeft: touches = c->Left() + c->Width() == Left(); break;
      case alRight: touches = c->Left() == Left() + Width(); break;
      case alTop: touches = c->Top() + c->Height() == Top(); break;
      case alBottom: touches = c->Top() == Top() + Height(); break;
      default: break;
    }
    if (touches) best = c;
  }
  return best;
}

int TSplitter::SizeFor(int MouseOffset) const {
  const int delta = (Align() == alLeft || Align() == alTop) ? MouseOffset : -MouseOffset;
  return std::clamp(FStartSize + delta, FMinSize, std::max(FMinSize, FMaxSize));
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || ComponentState().Contains(csDesigning)) return;
  FControl = FindControl();
  if (!FControl) return;
  const TPoint at = ClientToParent(Point(X, Y));
  FDownPos = Horizontal() ? at.X : at.Y;
  FStartSize = Horizontal() ? FControl->Width() : FControl->Height();
  // What the rest of the parent keeps: at least MinSize for the control on the other side.
  TRect client = Parent()->ClientRect();
  int taken = 0;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (!c->Visible() || c == FControl) continue;
    if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) taken += c->Width();
    if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) taken += c->Height();
  }
  FMaxSize = (Horizontal() ? client.Width() : client.Height()) - taken - FMinSize;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FControl || !MouseCapture()) return;
  const TPoint at = ClientToParent(Point(X, Y));
  int size = SizeFor((Horizontal() ? at.X : at.Y) - FDownPos);
  bool accept = true;
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!accept) return;
  const int now = Horizontal() ? FControl->Width() : FControl->Height();
  if (size == now) return;
  TControl* control = FControl;
  if (Horizontal())
    control->SetWidth(size);
  else
    control->SetHeight(size);
  if (FResizeStyle != rsNone && OnMoved) OnMoved(this);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  FControl = nullptr;
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBeveled) {
    if (Horizontal())
      InflateRect(r, -1, 2);
    else
      InflateRect(r, 2, -1);
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  }
}

VCL_PUBLISHED(TSplitter, TGraphicControl) {
  publish::Align(p).Default(alLeft);
  p.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
  p.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  publish::Color(p);
  publish::Constraints(p);
  publish::Cursor(p).Default(crHSplit);
  p.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  publish::ParentColor(p);
  p.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle)
      .Default(rsPattern);
  publish::Visible(p);
  p.Event("OnCanResize", &TSplitter::OnCanResize);
  p.Event("OnMoved", &TSplitter::OnMoved);
}

void RegisterExtCtrlsSplitter() {
  ClassInfoOf<TSplitter>();
}

}  // namespace vcl
