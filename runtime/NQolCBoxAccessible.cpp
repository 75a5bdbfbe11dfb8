// What the multi-column combo box tells a screen reader: a combo box whose children are its
// edit part (the text) and its drop-down list (items named by their columns in order).
#include "runtime/NQolCBox.h"

namespace ombrix {

vcl::TAccessiblePart TCBList::AccessibleParent(int32_t Part) const {
  if (Part == 0 && ComboAlive()) return {FCombo, 0};
  return inherited::AccessibleParent(Part);
}

void TNQolumnComboBox::GetAccessibleInfo(int32_t Part, vcl::TAccessibleInfo& Info) const {
  inherited::GetAccessibleInfo(Part, Info);
  if (Part != 0) return;
  Info.Role = vcl::TAccessibleRole::ComboBox;
  Info.Features << vcl::afAction;
  Info.Actions = {"press"};
  Info.States << vcl::asExpandable << vcl::asHasPopup << vcl::asFocusable
              << (GetDroppedDown() ? vcl::asExpanded : vcl::asCollapsed);
}

void TNQolumnComboBox::GetAccessibleChildren(int32_t Part,
                                             std::vector<vcl::TAccessiblePart>& List) const {
  if (Part != 0) return;
  auto* self = const_cast<TNQolumnComboBox*>(this);
  List.push_back({self, 1});
  if (ListAlive()) List.push_back({FListBox, 0});
}

bool TNQolumnComboBox::DoAccessibleAction(int32_t Part, int Index) {
  if (Part != 0 || Index != 0 || !IsEnabledInTree() || !ListAlive()) return false;
  SetDroppedDown(!GetDroppedDown());
  return true;
}

}  // namespace ombrix
