// The auto-completing combo box: completes what the user types from its own items once
// MinLengthComplete characters are in the edit field, with OnComplete to change or refuse
// each proposal. The designer's editor of its About entry lives in design/NQolEdit.
#pragma once

#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Classes.h"
#include "vcl/core/System.h"

namespace ombrix {

// Raised before each completion. aCompleteWith enters as the matched item's text and
// leaves as the text to show; aDoComplete enters True, False refuses the completion.
using TOnComplete = vcl::Closure<void(vcl::TObject* aSender, vcl::Word aKey,
                                      vcl::String& aCompleteWith, bool& aDoComplete)>;

class TQomboBox : public vcl::TCustomComboBox {
  VCL_DECLARE_CLASS(TQomboBox);

 public:
  using inherited = vcl::TCustomComboBox;
  explicit TQomboBox(vcl::TComponent* AOwner);

  bool Complete() const { return FComplete; }
  void SetComplete(bool Value);
  vcl::Word MinLengthComplete() const { return FMinLength; }
  void SetMinLength(vcl::Word Value);
  // Only the designer's entry: the control never assigns it. The same type as the
  // multi-column combo box's About, so that the component unit needs nothing of the designer.
  vcl::TObject* About() const { return FAbout; }
  void SetAbout(vcl::TObject* Value) { FAbout = Value; }

  TOnComplete OnComplete;

 protected:
  // Raises OnChange, then completes the text from the items.
  void Change() override;
  // Remembers the text for Escape, raises OnEnter, drops the list down.
  void DoEnter() override;
  // Records the key, then opens or closes the list (Tab, Enter and Escape close it).
  void KeyDown(vcl::Word& Key, vcl::TShiftState Shift) override;

  // Index of the first item that begins with Text, letters a-z compared without case;
  // -1 when none does.
  int FindCompletion(const vcl::String& Text) const;
  // Selects Start .. End in the edit field (Start == End places the caret).
  void SetEditSel(size_t Start, size_t End);

 private:
  bool FComplete = true;
  vcl::String FEnterText;  // the edit text at the last focus entry, for Escape
  vcl::Word FLastKey = 0;  // the last key that went down, as OnKeyDown left it
  vcl::Word FMinLength = 0;
  vcl::TObject* FAbout = nullptr;
};

// Class registrations of this unit.
void RegisterQomboBoxUnit();

}  // namespace ombrix
