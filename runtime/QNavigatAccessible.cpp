// What the navigator tells a screen reader: a tool bar of push buttons, each named by what it
// does and described by its hint, enabled as the data set allows.
#include "runtime/QNavigat.h"

namespace ombrix {

using namespace vcl;

namespace {

TQNavigator* NavigatorOf(const TQNavButton* Button) {
  return dynamic_cast<TQNavigator*>(Button->Parent());
}

}  // namespace

void TQNavButton::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Name = NavButtonName(FIndex);
  if (TQNavigator* nav = NavigatorOf(this)) {
    if (nav->TabStop()) Info.States << asFocusable;
    if (nav->AccessibleFocus() == TAccessiblePart{const_cast<TQNavButton*>(this), 0} &&
        nav->HandleAllocated() && nav->Focused())
      Info.States << asFocused;
  }
}

void TQNavigator::GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = TAccessibleRole::ToolBar;
  Info.Name.clear();
  Info.States >> asFocused;
}

TAccessiblePart TQNavigator::AccessibleFocus() const {
  TQNavButton* button = FButtons[FFocusedButton];
  if (button == nullptr) return inherited::AccessibleFocus();
  return {button, 0};
}

}  // namespace ombrix
