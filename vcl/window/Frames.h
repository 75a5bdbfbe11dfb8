// Frames: a windowed container designed in a form file of its own and embedded in forms as
// an `inline` object. The frame owns the components of its file (their names are unique
// within the frame, so one form may hold several frames of one class); what the host form
// changes in them is written as differences from the frame's file.
#pragma once

#include "vcl/window/ScrollBox.h"

namespace vcl {

// A scrolling window (AutoScroll on unless the file says otherwise).
class TCustomFrame : public TScrollingWinControl {
  VCL_DECLARE_CLASS(TCustomFrame);

 public:
  using inherited = TScrollingWinControl;
  explicit TCustomFrame(TComponent* AOwner);

  // The controls owned by Root; when the frame itself is the root, also its components
  // without a window (as a form lists them).
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // A frame read for a class the program does not have keeps that class's name.
  String StreamedClassName() const override;
  bool StandInFor(const String& ClassName) override;

 private:
  String FStandInClass;
};

class TFrame : public TCustomFrame {
  VCL_DECLARE_CLASS(TFrame);

 public:
  using inherited = TCustomFrame;
  using TCustomFrame::TCustomFrame;
};

void RegisterFramesUnit();

}  // namespace vcl
