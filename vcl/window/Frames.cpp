#include "vcl/window/Frames.h"

#include "vcl/window/Publish.h"

namespace vcl {

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                csDoubleClicks, csSetCaption};
  SetAutoScroll(true);
  SetBounds(0, 0, 320, 240);
}

void TCustomFrame::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!c->HasParent()) Proc(c);
    }
}

String TCustomFrame::StreamedClassName() const {
  return FStandInClass.empty() ? ClassName() : FStandInClass;
}

bool TCustomFrame::StandInFor(const String& ClassName) {
  FStandInClass = ClassName;
  return true;
}

VCL_PUBLISHED(TCustomFrame, TScrollingWinControl) {}

VCL_PUBLISHED(TFrame, TCustomFrame) {
  publish::Align(p);
  publish::Anchors(p);
  p.Property("AutoScroll", &TFrame::AutoScroll, &TFrame::SetAutoScroll).Default(true);
  publish::BiDiMode(p);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Color(p, clBtnFace);
  publish::Ctl3D(p);
  publish::Font(p);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p, true);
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

void RegisterFramesUnit() {
  ClassInfoOf<TCustomFrame>();
  ClassInfoOf<TFrame>();
}

}  // namespace vcl
