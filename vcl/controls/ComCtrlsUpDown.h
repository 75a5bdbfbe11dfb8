// Up-down buttons: two arrow buttons that step a position within a range, shown in the
// associated control (an edit) as its text. A click on a half, the arrow keys while focused.
#pragma once

#include "vcl/window/Controls.h"

namespace vcl {

enum TUDAlignButton : uint8_t { udLeft, udRight };
VCL_ENUM_INFO(TUDAlignButton, "udLeft", "udRight");
enum TUDOrientation : uint8_t { udHorizontal, udVertical };
VCL_ENUM_INFO(TUDOrientation, "udHorizontal", "udVertical");
enum TUDBtnType : uint8_t { btNext, btPrev };
VCL_ENUM_INFO(TUDBtnType, "btNext", "btPrev");

using TUDClickEvent = Closure<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = Closure<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TCustomControl {
  VCL_DECLARE_CLASS(TUpDown);

 public:
  using inherited = TCustomControl;
  explicit TUpDown(TComponent* AOwner);

  int32_t Min() const { return FMin; }
  void SetMin(int32_t Value);
  int32_t Max() const { return FMax; }
  void SetMax(int32_t Value);
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t Value);
  int32_t Increment() const { return FIncrement; }
  void SetIncrement(int32_t Value) { FIncrement = Value; }
  // The control whose text shows the position; the buttons sit at its side.
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }

  // One step as the button would do it: OnChanging may refuse, then OnClick.
  void Step(TUDBtnType Button);
  // The position as the associate shows it ("1,234" with Thousands).
  String PositionText() const;

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  void UpdateAssociate();
  void PlaceBesideAssociate();

  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FIncrement = 1;
  TWinControl* FAssociate = nullptr;
  TUDAlignButton FAlignButton = udRight;
  TUDOrientation FOrientation = udVertical;
  bool FArrowKeys = true;
  bool FThousands = true;
  bool FWrap = false;
  int FPressed = -1;  // the half held down: 0 next, 1 previous
};

void RegisterComCtrlsUpDown();

}  // namespace vcl
