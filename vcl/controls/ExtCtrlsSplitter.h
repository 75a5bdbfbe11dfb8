// The splitter: a bar aligned to a side of its parent, between an aligned control and the
// rest; dragging it with the mouse resizes that control (never below MinSize, never leaving
// the rest less than MinSize). OnCanResize may change or refuse a size, OnMoved follows.
#pragma once

#include "vcl/window/Controls.h"

namespace vcl {

enum TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
VCL_ENUM_INFO(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern");
using TCanResizeEvent = Closure<void(TObject* Sender, int& NewSize, bool& Accept)>;

class TSplitter : public TGraphicControl {
  VCL_DECLARE_CLASS(TSplitter);

 public:
  using inherited = TGraphicControl;
  explicit TSplitter(TComponent* AOwner);

  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  int32_t MinSize() const { return FMinSize; }
  void SetMinSize(int32_t Value) { FMinSize = Value < 1 ? 1 : Value; }
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  // The control the splitter resizes: the nearest one aligned to the same side, before it.
  TControl* FindControl() const;

  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Loaded() override;

 private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  int SizeFor(int MouseOffset) const;
  void UpdateCursor();

  bool FBeveled = false;
  int32_t FMinSize = 30;
  bool FAutoSnap = true;
  TResizeStyle FResizeStyle = rsPattern;
  TControl* FControl = nullptr;  // while dragging
  int FDownPos = 0;              // the mouse where the drag began (parent coordinates)
  int FStartSize = 0;
  int FMaxSize = 0;
};

void RegisterExtCtrlsSplitter();

}  // namespace vcl
