// The multi-column combo box: construction and ownership of its list, the drop-down, focus,
// items, property setters, messages, completion and the edit field's keys.
#include "runtime/NQolCBox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

#include "runtime/Completion.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Menus.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/core/Collation.h"
#include "vcl/core/SysUtils.h"
#include "vcl/window/Windows.h"

namespace ombrix {

using vcl::TShiftState;

VCL_PUBLISHED(TNQolumnComboBox, vcl::TCustomEdit) {
  // Inherited properties first: Text is read before Items, so that reading a form does not
  // complete the stored text from the items.
  vcl::publish::Color(p, vcl::clWindow);
  vcl::publish::Ctl3D(p);
  vcl::publish::DragCursor(p);
  vcl::publish::Enabled(p);
  vcl::publish::Font(p);
  p.Property("MaxLength", &TNQolumnComboBox::MaxLength, &TNQolumnComboBox::SetMaxLength).Default(0);
  vcl::publish::ParentColor(p, false);
  vcl::publish::ParentCtl3D(p);
  vcl::publish::ParentFont(p);
  vcl::publish::ParentShowHint(p);
  vcl::publish::PopupMenu(p);
  vcl::publish::ShowHint(p);
  vcl::publish::TabOrder(p);
  vcl::publish::TabStop(p, true);
  vcl::publish::Text(p);
  vcl::publish::Visible(p);
  p.Event("OnChange", &TNQolumnComboBox::OnChange);
  vcl::publish::OnClick(p);
  vcl::publish::OnDblClick(p);
  vcl::publish::OnDragDrop(p);
  vcl::publish::OnDragOver(p);
  vcl::publish::OnEndDrag(p);
  vcl::publish::FocusEvents(p);
  vcl::publish::KeyEvents(p);

  p.Property("About", &TNQolumnComboBox::About, &TNQolumnComboBox::SetAbout);
  p.Property("Columns", &TNQolumnComboBox::Columns, &TNQolumnComboBox::SetColumns);
  p.Property("Complete", &TNQolumnComboBox::Complete, &TNQolumnComboBox::SetComplete);
  p.Property("DropDownCount", &TNQolumnComboBox::DropDownCount, &TNQolumnComboBox::SetDropDownCount)
      .Default(8);
  p.Property("HorizScrollBar", &TNQolumnComboBox::GetHorzScrollBar,
             &TNQolumnComboBox::SetHorzScrollBar)
      .Default(false);
  p.Property("Items", &TNQolumnComboBox::GetItems, &TNQolumnComboBox::SetItems);
  p.Property("ListOnTop", &TNQolumnComboBox::ListOnTop, &TNQolumnComboBox::SetListOnTop)
      .Default(false);
  p.Property("ListWidth", &TNQolumnComboBox::GetListWidth, &TNQolumnComboBox::SetListWidth);
  p.Property("MinLengthComplete", &TNQolumnComboBox::MinLengthComplete,
             &TNQolumnComboBox::SetMinLength);
  p.Event("OnComplete", &TNQolumnComboBox::OnComplete, &TNQolumnComboBox::SetOnComplete);
  p.Event("OnDropDown", &TNQolumnComboBox::OnDropDown, &TNQolumnComboBox::SetOnDropDown);
  p.Property("Preview", &TNQolumnComboBox::Preview, &TNQolumnComboBox::SetPreview);
  p.Property("ReferenceColumn", &TNQolumnComboBox::ReferenceColumn,
             &TNQolumnComboBox::SetReferenceCol)
      .Default(0);
  p.Property("ReferenceColumnColor", &TNQolumnComboBox::ReferenceColumnColor,
             &TNQolumnComboBox::SetRefColColor)
      .Type(vcl::TColorTypeInfo())
      .Default(0);
  p.Property("Sorted", &TNQolumnComboBox::Sorted, &TNQolumnComboBox::SetSorted).Default(true);
  p.Property("Style", &TNQolumnComboBox::Style, &TNQolumnComboBox::SetStyle);
}

void RegisterNQolCBoxUnit() {
  vcl::ClassInfoOf<TColumnInfo>();
  vcl::ClassInfoOf<TSortedListBox>();
  vcl::ClassInfoOf<TCBList>();
  vcl::ClassInfoOf<TNQolumnComboBox>();
}

// --- Construction and ownership -------------------------------------------------------------

TNQolumnComboBox::TNQolumnComboBox(vcl::TComponent* AOwner)
    : vcl::TCustomEdit(AOwner), FColumns(new TColumnInfo) {
  SetBounds(Left(), Top(), 145, 25);
  FItemHeight = 16;
  SetParentColor(false);
  SetTabStop(true);
  vcl::TControlStyle style = ControlStyle();
  style.Exclude(vcl::csAcceptsControls);
  style += vcl::TControlStyle{vcl::csCaptureMouse, vcl::csFramed, vcl::csSetCaption,
                              vcl::csDoubleClicks, vcl::csFixedHeight};
  SetControlStyle(style);
  // Plain field values: nothing is sorted yet.
  FSorted = true;
  FReferenceColumn = 0;
  FReferenceColumnColor = 0;

  FListBox = new TCBList(this);
  FListBox->FCombo = this;
  FListBox->SetWidth(Width());
  if (auto* owner = dynamic_cast<vcl::TWinControl*>(AOwner)) FListBox->SetParent(owner);

  SetDropDownCount(8);  // sizes and places the list
  FStyle = psColumnStyle;
  FComplete = true;
  FLastKey = 0;
  FMinLengthComplete = 0;
  FEnterText.clear();
}

TNQolumnComboBox::~TNQolumnComboBox() {
  // The list's destructor clears FListBox; its parent may have destroyed it already.
  if (FListBox != nullptr) delete FListBox;
  delete FColumns;
  FColumns = nullptr;
}

bool TNQolumnComboBox::ListAlive() const {
  return FListBox != nullptr;
}

void TNQolumnComboBox::RepaintList() {
  if (ListAlive()) FListBox->Invalidate();
}

void TNQolumnComboBox::HostList() {
  if (!ListAlive() || FListBox->Parent() != nullptr) return;
  if (auto* owner = dynamic_cast<vcl::TWinControl*>(Owner())) {
    FListBox->SetParent(owner);
  } else if (vcl::TCustomForm* form = vcl::GetParentForm(this)) {
    // No windowed owner: the form holds the list, so that it can still drop down.
    FListBox->SetParent(form);
    PlaceListLeft();
    FListBox->AdjustTop();
  }
}

vcl::TPoint TNQolumnComboBox::ListOrigin() const {
  const vcl::TPoint own{Left(), Top()};
  if (!ListAlive()) return own;
  vcl::TWinControl* host = FListBox->Parent();
  // The list's parent is the owner (normally the form), while the combo box may sit in a
  // panel or group box on it: the combo box's position is mapped into the list parent's
  // client area, so that the list opens at the edit field wherever that is.
  if (host == nullptr || Parent() == nullptr || host == Parent()) return own;
  return host->ScreenToClient(Parent()->ClientToScreen(own));
}

void TNQolumnComboBox::PlaceListLeft() {
  if (ListAlive()) FListBox->SetLeft(ListOrigin().X);
}

void TNQolumnComboBox::SetParent(vcl::TWinControl* AParent) {
  inherited::SetParent(AParent);
  HostList();
}

// --- Geometry -------------------------------------------------------------------------------

void TNQolumnComboBox::CreateWnd() {
  inherited::CreateWnd();
  if (!ListAlive()) return;
  HostList();
  FListBox->AdjustTop();
  PlaceListLeft();
  if (FListBox->Parent() != nullptr) FListBox->DoCreateWnd();
}

void TNQolumnComboBox::Loaded() {
  inherited::Loaded();
  // A combo box made in code has its list right before it in the parent's tab order (the
  // list joins the parent first). The form reader puts the list, which the form file does
  // not name, after all the controls it names; move it back, so that the tab orders the
  // form file holds come out the same when it is written again.
  if (ListAlive() && FListBox->Parent() != nullptr && FListBox->Parent() == Parent())
    FListBox->SetTabOrder(TabOrder());
}

void TNQolumnComboBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!ListAlive()) return;
  PlaceListLeft();
  FListBox->AdjustTop();
}

// --- Drop-down and focus --------------------------------------------------------------------

bool TNQolumnComboBox::GetDroppedDown() const {
  return ListAlive() && FListBox->Visible();
}

void TNQolumnComboBox::SetDroppedDown(bool Value) {
  if (!ListAlive() || FListBox->Visible() == Value) return;
  if (Value) {
    HostList();
    FListBox->Show();
    FListBox->AdjustHeight();
    PlaceListLeft();  // the container may have moved since the list was last placed
    FListBox->AdjustTop();
    FListBox->CalcHorzExtent();
    DropDown();
    FListBox->Invalidate();
  } else {
    FListBox->SendToBack();
    FListBox->Hide();
  }
  vcl::NotifyAccessibleState({this, 0}, vcl::asExpanded, Value);
}

void TNQolumnComboBox::DropDown() {
  if (FOnDropDown.Assigned()) FOnDropDown(this);
}

void TNQolumnComboBox::DoEnter() {
  inherited::DoEnter();
  SetDroppedDown(true);
  if (FEnterText.empty()) {
    FEnterText = Text();
    if (FPickedIndex < 0) SetItemIndex(-1);  // a pick that brings the focus back keeps its item
  }
}

void TNQolumnComboBox::DoExit() {
  inherited::DoExit();
  if (ListAlive() && !FListBox->Focused()) SetDroppedDown(false);
}

// --- Items ----------------------------------------------------------------------------------

vcl::TStrings* TNQolumnComboBox::GetItems() const {
  return ListAlive() ? FListBox->Items() : nullptr;
}

void TNQolumnComboBox::SetItems(vcl::TStrings* Value) {
  if (!ListAlive() || Value == FListBox->Items()) return;
  vcl::TStrings* items = FListBox->Items();
  {
    items->BeginUpdate();
    vcl::ScopeExit update([&] { items->EndUpdate(); });
    items->Clear();
    if (Value != nullptr)
      for (int i = 0; i < Value->Count(); ++i) items->Add(Value->Strings(i));
  }
  FListBox->AdjustHeight();
}

void TNQolumnComboBox::Clear() {
  // The items go first: emptying the text with items present would complete it again.
  if (ListAlive()) FListBox->Items()->Clear();
  inherited::Clear();
}

Integer TNQolumnComboBox::GetItemIndex() const {
  return ListAlive() ? FListBox->ItemIndex() : -1;
}

void TNQolumnComboBox::SetItemIndex(Integer Value) {
  if (ListAlive()) FListBox->SetItemIndex(Value);
}

String TNQolumnComboBox::GetColumnStr(TColumnRange column, Integer index) const {
  if (!ListAlive() || index < 0 || index >= FListBox->Count()) return String();
  try {
    return GetColumnFromString((*FListBox->FData)[static_cast<size_t>(index)].Text, column);
  } catch (const std::exception&) {
    return String();
  }
}

String TNQolumnComboBox::GetReferencedColStr(Integer index) const {
  return index > -1 ? GetColumnStr(FReferenceColumn, index) : String();
}

String TNQolumnComboBox::GetSelectedColumnStr(TColumnRange column) const {
  const Integer index = GetItemIndex();
  return index >= 0 ? GetColumnStr(column, index) : String();
}

// --- Property setters -----------------------------------------------------------------------

void TNQolumnComboBox::SetColumns(TColumnInfo* Value) {
  FColumns->Assign(Value);
}

void TNQolumnComboBox::SetComplete(bool Value) {
  FComplete = Value;
}

void TNQolumnComboBox::SetMinLength(Word Value) {
  FMinLengthComplete = Value;
}

void TNQolumnComboBox::SetDropDownCount(Integer Value) {
  if (FDropDownCount == Value) return;
  FDropDownCount = Value;
  if (!ListAlive()) return;
  FListBox->AdjustHeight();
  FListBox->AdjustTop();
  FListBox->Invalidate();
}

bool TNQolumnComboBox::GetHorzScrollBar() const {
  return ListAlive() && FListBox->FHorzScrollBar;
}

void TNQolumnComboBox::SetHorzScrollBar(bool Value) {
  if (!ListAlive() || FListBox->FHorzScrollBar == Value) return;
  FListBox->FHorzScrollBar = Value;
  // The window cannot exist without a parent; CreateWnd applies the setting later.
  if (FListBox->Parent() != nullptr) FListBox->DoCreateWnd();
  FListBox->Invalidate();
}

void TNQolumnComboBox::SetListOnTop(bool Value) {
  if (FListOnTop == Value) return;
  FListOnTop = Value;
  if (!ListAlive()) return;
  FListBox->AdjustTop();
  FListBox->Invalidate();
}

Integer TNQolumnComboBox::GetListWidth() const {
  return ListAlive() ? FListBox->Width() : 0;
}

void TNQolumnComboBox::SetListWidth(Integer Value) {
  if (!ListAlive()) return;
  FListBox->SetWidth(Value);
  FListBox->CalcHorzExtent();
}

void TNQolumnComboBox::SetPreview(bool Value) {
  if (FPreview == Value) return;
  FPreview = Value;
  if (ListAlive()) FListBox->AdjustHeight();
}

void TNQolumnComboBox::SetRefColColor(vcl::TColor Value) {
  if (FReferenceColumnColor == Value) return;
  FReferenceColumnColor = Value;
  RepaintList();
}

void TNQolumnComboBox::SetStyle(TListStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RepaintList();
}

void TNQolumnComboBox::SetReferenceCol(TColumnRange Value) {
  if (FReferenceColumn == Value) return;
  FReferenceColumn = Value;
  if (!ListAlive()) return;
  FListBox->SetOnCompare(FSorted ? TCompareEvent(this, &TNQolumnComboBox::CompareRefCol)
                                 : TCompareEvent());
  FListBox->Invalidate();
}

void TNQolumnComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (!ListAlive()) return;
  FListBox->SetOnCompare(FSorted ? TCompareEvent(this, &TNQolumnComboBox::CompareRefCol)
                                 : TCompareEvent());
  FListBox->Invalidate();
}

// --- Messages -------------------------------------------------------------------------------

void TNQolumnComboBox::CMFontChanged(vcl::TMessage& Message) {
  inherited::CMFontChanged(Message);
  if (ListAlive()) FListBox->SetFont(Font());
}

void TNQolumnComboBox::CMWantSpecialKey(vcl::TCMWantSpecialKey& Message) {
  inherited::CMWantSpecialKey(Message);
  if (Message.CharCode == vcl::VK_TAB) Message.Result = 1;
}

void TNQolumnComboBox::WMGetDlgCode(vcl::TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= vcl::DLGC_WANTTAB;
}

// --- Keys and completion --------------------------------------------------------------------

void TNQolumnComboBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  FLastKey = Key;
  switch (Key) {
    case vcl::VK_PRIOR:
    case vcl::VK_NEXT:
    case vcl::VK_UP:
    case vcl::VK_DOWN:
      if (!ListAlive()) break;
      // A closed list opens first; a list that cannot be shown leaves the focus here.
      if (!FListBox->CanFocus()) {
        HostList();
        if (FListBox->Parent() != nullptr) SetDroppedDown(true);
      }
      if (!ListAlive() || !FListBox->CanFocus()) break;
      FListBox->SetFocus();
      FListBox->KeyDown(Key, Shift);
      break;
    case vcl::VK_TAB:
      SetDroppedDown(false);
      FEnterText.clear();
      // Shift goes back, as everywhere on the platform; Ctrl as well.
      if (Parent() != nullptr)
        Parent()->SelectNext(this, !(Shift.Contains(vcl::ssShift) || Shift.Contains(vcl::ssCtrl)),
                             true);
      break;
    case vcl::VK_ESCAPE: {
      SetItemIndex(-1);
      SetText(FEnterText);
      const auto length = static_cast<int32_t>(Text().size());
      SetSelStart(length);
      SetSelLength(length);
      break;
    }
    default:
      break;
  }
}

int TNQolumnComboBox::FindReference(const String& aText, const String& aUpper) const {
  // A pick ends on the picked item, though an earlier one may begin with the same text.
  if (FPickedIndex >= 0 && FPickedIndex < FListBox->Count() &&
      aText == GetReferencedColStr(FPickedIndex))
    return FPickedIndex;
  const TPendingCompletion& p = FPending;
  // The item the completion has just written is the first one that begins with its text:
  // the items before it do not even begin with what was typed, a part of that text.
  if (p.Active && aText == p.Text && p.Column == FReferenceColumn &&
      p.Generation == FListBox->Generation() && !FListBox->InUpdate() && p.Index >= 0 &&
      p.Index < FListBox->Count())
    return p.Index;
  return FListBox->FindColumnPrefix(aUpper, FReferenceColumn);
}

void TNQolumnComboBox::Change() {
  inherited::Change();
  // A text read from a form file stays as stored, whatever items were read before it.
  if (ComponentState().Contains(vcl::csLoading)) return;
  if (!ListAlive()) return;
  const String text = Text();
  const TCompletionStep step =
      CompletionStep(FComplete, text.size(), FMinLengthComplete, FListBox->Count(), FLastKey);
  if (step == TCompletionStep::None) return;
  const String upper = vcl::UpperCase(text);
  const int found = FindReference(text, upper);
  if (found < 0) return;
  if (step == TCompletionStep::Follow) {
    SetItemIndex(found);
    const auto length = static_cast<int32_t>(text.size());
    SetSelStart(length);
    SetSelLength(length);
    return;
  }
  const auto typed = static_cast<int32_t>(upper.size());
  String completeWith = GetReferencedColStr(found);
  SetItemIndex(found);
  const uint64_t generation = FListBox->Generation();
  bool doComplete = true;
  if (FOnComplete.Assigned()) FOnComplete(this, FLastKey, completeWith, doComplete);
  if (!doComplete) return;
  {
    // Only a text the handler left as the item's own allows the shortcut above.
    const TPendingCompletion saved = FPending;
    FPending = TPendingCompletion();
    if (ListAlive() && completeWith == GetReferencedColStr(found))
      FPending = {true, found, completeWith, FReferenceColumn, generation};
    vcl::ScopeExit restore([&] { FPending = saved; });
    SetText(completeWith);  // raises Change once more, at once
  }
  SetSelStart(typed);
  SetSelLength(static_cast<int32_t>(Text().size()));
}

void TNQolumnComboBox::TakeListItem(Integer index, bool aFocus) {
  struct Restore {
    Integer& Target;
    Integer Saved;
    ~Restore() { Target = Saved; }
  } restore{FPickedIndex, FPickedIndex};
  FPickedIndex = index;
  SetText(GetReferencedColStr(index));
  if (aFocus) SetFocus();
}

// --- Reference column -----------------------------------------------------------------------

bool TNQolumnComboBox::CompareSortKeys(const String& aStr1, const String& aStr2,
                                       Integer& aResult) {
  if (!ListAlive() || FListBox->FSortStrings == nullptr) return false;
  const std::vector<String>& strings = *FListBox->FSortStrings;
  const auto place = [&strings](const String& s) -> size_t {
    const auto at = reinterpret_cast<uintptr_t>(&s);
    const auto begin = reinterpret_cast<uintptr_t>(strings.data());
    if (at < begin || at >= begin + strings.size() * sizeof(String)) return SIZE_MAX;
    return (at - begin) / sizeof(String);
  };
  const size_t i1 = place(aStr1), i2 = place(aStr2);
  if (i1 == SIZE_MAX || i2 == SIZE_MAX) return false;
  if (FListBox->FSortHeads.empty() && !MakeSortKeys(strings)) return false;
  const uint64_t h1 = FListBox->FSortHeads[i1], h2 = FListBox->FSortHeads[i2];
  if (h1 != h2) {
    aResult = h1 < h2 ? -1 : 1;
    return true;
  }
  // The same first eight bytes (rare): the whole keys decide.
  WholeSortKey(i2);  // made first: making one may move the other
  const std::string_view k1 = WholeSortKey(i1);
  const int c = k1.compare(WholeSortKey(i2));
  aResult = (c > 0) - (c < 0);
  return true;
}

bool TNQolumnComboBox::MakeSortKeys(const std::vector<String>& strings) {
  // Every string takes part in the sort: all heads are made at its first question.
  const vcl::TCollation& collation = vcl::TCollation::Current(true);
  if (!collation.HasSortKeys()) return false;
  std::vector<uint64_t> heads(strings.size());
  for (size_t i = 0; i < strings.size(); ++i)
    heads[i] = collation.PartialSortKeyHead(detail::ColumnOf(strings[i], FReferenceColumn));
  FListBox->FSortKeyStarts.assign(strings.size(), 0);
  FListBox->FSortKeyEnds.assign(strings.size(), 0);
  FListBox->FSortHeads = std::move(heads);
  return true;
}

std::string_view TNQolumnComboBox::WholeSortKey(size_t i) {
  std::string& keys = FListBox->FSortKeys;
  uint32_t& start = FListBox->FSortKeyStarts[i];
  uint32_t& end = FListBox->FSortKeyEnds[i];
  if (end == 0) {
    start = static_cast<uint32_t>(keys.size());
    vcl::TCollation::Current(true).AppendPartialSortKey(
        detail::ColumnOf((*FListBox->FSortStrings)[i], FReferenceColumn), keys);
    end = static_cast<uint32_t>(keys.size());
    if (end == start) {  // an empty key: one byte of room keeps "made" apart from "not made"
      keys.push_back('\0');
      start = end = static_cast<uint32_t>(keys.size());
    }
  }
  return std::string_view(keys.data() + start, end - start);
}

void TNQolumnComboBox::CompareRefCol(vcl::TWinControl*, const String& aStr1, const String& aStr2,
                                     Integer& aResult) {
  // Inside the list's own sort each string's key is made once.
  if (CompareSortKeys(aStr1, aStr2, aResult)) return;
  aResult = vcl::AnsiCompareText(detail::ColumnOf(aStr1, FReferenceColumn),
                                 detail::ColumnOf(aStr2, FReferenceColumn));
}

bool TNQolumnComboBox::IsRefColMember(const String& aText) const {
  if (!ListAlive()) return false;
  const String upper = vcl::UpperCase(aText);
  const int count = FListBox->Count();
  for (int i = 0; i < count; ++i)
    if (vcl::UpperCase(GetReferencedColStr(i)) == upper) return true;
  return false;
}

void TNQolumnComboBox::CreateNewItem(String& aItem) const {
  const int columns = FColumns->GetNumColumns();
  // Without definitions the item only has the columns up to the reference column.
  aItem = columns > 0
              ? PutColumnIntoString(String(), String(), static_cast<TColumnRange>(columns - 1))
              : String();
  aItem = PutColumnIntoString(aItem, Text(), FReferenceColumn);
}

}  // namespace ombrix
