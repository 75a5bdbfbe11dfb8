// The radio group: a group box of radio buttons made from its Items, in Columns columns,
// one of them (ItemIndex) checked. A click on an item checks it; while the group has the
// focus the arrow keys move the check, Home and End go to the first and last item, and an
// item's accelerator checks it. OnClick follows every change of ItemIndex by the user.
#pragma once

#include "vcl/controls/StdCtrls.h"

namespace vcl {

class TCustomRadioGroup : public TCustomGroupBox {
  VCL_DECLARE_CLASS(TCustomRadioGroup);

 public:
  using inherited = TCustomGroupBox;
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // -1 for none; out of range is -1.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The rectangle of an item's button and caption (client coordinates).
  TRect ItemRect(int Index) const;
  int ItemAt(int X, int Y) const;

 protected:
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void CMDialogChar(TCMDialogChar& Message) override;
  void DoEnter() override;
  void DoExit() override;
  void Loaded() override;
  void Resize() override;

 private:
  // A change by the user: the new index, then OnClick.
  void Choose(int Index);
  void ItemsChanged(TObject* Sender);

  TStringList* FItems;
  int FItemIndex = -1;
  int FColumns = 1;
};

class TRadioGroup : public TCustomRadioGroup {
  VCL_DECLARE_CLASS(TRadioGroup);

 public:
  using inherited = TCustomRadioGroup;
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};

void RegisterExtCtrlsRadioGroup();

}  // namespace vcl
