// The sorted list box.
#include <utility>
#include <vector>

#include "runtime/NQolCBox.h"
#include "vcl/core/Collation.h"
#include "vcl/core/SysUtils.h"
#include "vcl/window/Windows.h"

namespace ombrix {

VCL_PUBLISHED(TSortedListBox, vcl::TListBox) {
  p.Event("OnCompare", &TSortedListBox::OnCompare, &TSortedListBox::SetOnCompare);
}

void TSortedListBox::SetOnCompare(const TCompareEvent& Value) {
  FOnCompare = Value;
  DoSort();
}

Integer TSortedListBox::CompareStrings(const String& S1, const String& S2) {
  if (FOnCompare.Assigned()) {
    Integer result = 0;
    FOnCompare(this, S1, S2, result);
    return result;
  }
  return vcl::AnsiCompareStr(S1, S2);
}

namespace {

struct TSortContext {
  TSortedListBox* List;
  const std::vector<String>* Strings;
};

bool PlacedBefore(void* context, int placed, int item) {
  auto* c = static_cast<TSortContext*>(context);
  const std::vector<String>& s = *c->Strings;
  return c->List->CompareStrings(s[static_cast<size_t>(placed)], s[static_cast<size_t>(item)]) < 0;
}

// The sorted items as a string list for the items' Assign, which reads each string once:
// Get hands the string over (moves it out) instead of copying it, so that a sort of many
// items copies every string only into its final place.
class TOrderedStrings : public vcl::TStrings {
 public:
  TOrderedStrings(std::vector<String>& strings, const std::vector<vcl::TObject*>& objects,
                  const std::vector<int>& order)
      : FStrings(strings), FObjects(objects), FOrder(order) {}
  String Get(int Index) const override { return std::move(FStrings[At(Index)]); }
  int GetCount() const override { return static_cast<int>(FOrder.size()); }
  vcl::TObject* GetObject(int Index) const override { return FObjects[At(Index)]; }
  void Insert(int, const String&) override { ReadOnly(); }
  void Delete(int) override { ReadOnly(); }
  void Clear() override { ReadOnly(); }

 private:
  size_t At(int Index) const {
    CheckIndex(Index, GetCount());
    return static_cast<size_t>(FOrder[static_cast<size_t>(Index)]);
  }
  [[noreturn]] static void ReadOnly() { throw vcl::EListError("The sorted items cannot change"); }

  std::vector<String>& FStrings;
  const std::vector<vcl::TObject*>& FObjects;
  const std::vector<int>& FOrder;
};

}  // namespace

void TSortedListBox::DoSort() {
  inherited::SetSorted(false);
  vcl::TStrings* items = Items();
  const int count = items->Count();
  std::vector<String> strings;
  std::vector<vcl::TObject*> objects;
  strings.reserve(static_cast<size_t>(count));
  objects.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    strings.push_back(items->Strings(i));
    objects.push_back(items->Objects(i));
  }
  TSortContext context{this, &strings};
  // The whole sort compares by the locale setting it began with.
  const vcl::TCollationScope scope;
  std::vector<int> order;
  {
    // What the comparison keeps per string lives as long as this sort.
    FSortStrings = &strings;
    FSortKeys.clear();
    FSortHeads.clear();
    struct TEndSort {
      TSortedListBox* List;
      ~TEndSort() {
        List->FSortStrings = nullptr;
        std::vector<std::string>().swap(List->FSortKeys);
        std::vector<uint64_t>().swap(List->FSortHeads);
      }
    } endSort{this};
    // The handler may raise here; the items are untouched until the order is complete.
    order = detail::BinaryInsertionOrder(count, &PlacedBefore, &context);
  }
  TOrderedStrings sorted(strings, objects, order);
  items->Assign(&sorted);
}

void TSortedListBox::CreateParams(vcl::TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= vcl::LBS_USETABSTOPS | vcl::WS_HSCROLL;
}

void TSortedListBox::DoCreateWnd() {
  if (FHorzScrollBar) {
    Perform(vcl::LB_SETHORIZONTALEXTENT, FHorzExtent, 0);
    vcl::ShowScrollBar(Handle(), vcl::SB_HORZ, true);
  } else {
    // 1, not 0: an extent below the list's width leaves nothing to scroll sideways.
    Perform(vcl::LB_SETHORIZONTALEXTENT, 1, 0);
    vcl::ShowScrollBar(Handle(), vcl::SB_HORZ, false);
  }
}

void TSortedListBox::WMGetDlgCode(vcl::TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= vcl::DLGC_WANTTAB;
}

void TSortedListBox::CMWantSpecialKey(vcl::TCMWantSpecialKey& Message) {
  inherited::CMWantSpecialKey(Message);
  if (Message.CharCode == vcl::VK_TAB) Message.Result = 1;
}

void TSortedListBox::WMLButtonDown(vcl::TWMLButtonDown& Message) {
  // The right-most strip counts as the scroll bar, shown or not.
  const bool onItems =
      static_cast<int>(Message.XPos) < Width() - vcl::GetSystemMetrics(vcl::SM_CXHSCROLL);
  if (DragMode() == vcl::dmAutomatic && onItems) {
    SetFocus();
    BeginDrag(false);
    return;
  }
  inherited::WMLButtonDown(Message);
  if (DragMode() == vcl::dmManual && onItems) {
    Word key = vcl::VK_RETURN;
    KeyUp(key, vcl::TShiftState());
  }
}

}  // namespace ombrix
