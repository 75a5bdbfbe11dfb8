// The list box and its items.
#include <algorithm>
#include <atomic>

#include "vcl/controls/StdCtrls.h"
#include "vcl/core/Collation.h"
#include "vcl/controls/StdCtrlsInput.h"
#include "vcl/controls/StdCtrlsMetrics.h"

namespace vcl {

// --- TListItemVector ----------------------------------------------------------------------------

TListItemVector::~TListItemVector() = default;

namespace {

// Yields 0 for an empty text, the same value as for a text that begins with a zero byte.
// SecondByteOf likewise gives 0 for texts shorter than two bytes, so a 0 rules nothing out in a
// search.
unsigned char FirstByteOf(const String& s) {
  return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

unsigned char SecondByteOf(const String& s) {
  return s.size() < 2 ? 0 : static_cast<unsigned char>(s[1]);
}

}  // namespace

// Builds the index of leading bytes on first use and keeps it until a change drops it. Only the
// size is compared, so a change that keeps the number of items, such as a new text or a new order,
// must be reported through TextSet, Exchanged or TextsChanged, or searches would use stale bytes.
// The reference is good only until the next change of the items.
const TListFirstBytes& TListItemVector::FirstBytes() const {
  if (FFirstBytes && FFirstBytes->Bytes.size() == size()) return *FFirstBytes;
  auto index = std::make_unique<TListFirstBytes>();
  index->Bytes.resize(size());
  index->Seconds.resize(size());
  unsigned char* first = index->Bytes.data();
  unsigned char* second = index->Seconds.data();
  for (const TListItemData& d : *this) {
    *first = FirstByteOf(d.Text);
    *second++ = SecondByteOf(d.Text);
    // The count goes up for the byte just stored, and the same step moves the pointer on to the
    // next item.
    ++index->Counts[*first++];
  }
  FFirstBytes = std::move(index);
  return *FFirstBytes;
}

// The counter is shared by all vectors, so two lists never get the same number from it and a
// version can tell both which list and which state it belongs to. Numbers start at 1. Relaxed
// order is enough, since only the uniqueness of the number matters.
uint64_t TListItemVector::NewVersion() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Each of these expects the arrays to have described the items as they were just before the
// one change; when they did not (or there are none), they go.

bool TListItemVector::FollowsOneChange(size_t itemsBefore, bool inRange) {
  // The caller passes how many items there were before its change. If the arrays have another
  // length they had already missed something, and patching them would shift the wrong entries, so
  // they are dropped and FirstBytes rebuilds them on demand.
  if (!FFirstBytes || FFirstBytes->Bytes.size() != itemsBefore || !inRange) {
    TextsChanged();
    return false;
  }
  FVersion = NewVersion();
  return true;
}

// Must be called after the new text is stored, because the bytes are read from the item itself.
void TListItemVector::TextSet(size_t Index) {
  if (!FollowsOneChange(size(), Index < size())) return;
  const String& text = (*this)[Index].Text;
  FFirstBytes->Set(Index, FirstByteOf(text), SecondByteOf(text));
}

void TListItemVector::Inserted(size_t Index) {
  // The item is already in the vector, so the arrays should be one shorter than size() is now.
  // With 5 items after the insertion they must hold 4.
  if (!FollowsOneChange(size() - 1, Index < size())) return;
  const String& text = (*this)[Index].Text;
  FFirstBytes->Insert(Index, FirstByteOf(text), SecondByteOf(text));
}

void TListItemVector::Erased(size_t Index) {
  // The item is already gone, so the arrays should be one longer. Index may equal size(), which is
  // the case where the last item was erased.
  if (!FollowsOneChange(size() + 1, Index <= size())) return;
  FFirstBytes->Erase(Index);
}

void TListItemVector::Exchanged(size_t Index1, size_t Index2) {
  if (!FollowsOneChange(size(), Index1 < size() && Index2 < size())) return;
  // The per-byte counts need no change, because the same bytes remain and only trade places.
  std::swap(FFirstBytes->Bytes[Index1], FFirstBytes->Bytes[Index2]);
  std::swap(FFirstBytes->Seconds[Index1], FFirstBytes->Seconds[Index2]);
}

// --- TListBoxStrings ----------------------------------------------------------------------------

String TListBoxStrings::Get(int Index) const {
  CheckIndex(Index, GetCount());
  return (*FListBox->FData)[static_cast<size_t>(Index)].Text;
}

int TListBoxStrings::GetCount() const {
  return FListBox->Count();
}

void TListBoxStrings::Put(int Index, const String& S) {
  CheckIndex(Index, GetCount());
  // The window replaces an item by deleting and inserting it; the object and the selection
  // stay.
  TListItemData& item = (*FListBox->FData)[static_cast<size_t>(Index)];
  item.Text = S;
  // A height of 0 means not measured, so in a variable-height list RowHeightOf asks for the height
  // again to suit the new text.
  item.Height = 0;
  FListBox->FData->TextSet(static_cast<size_t>(Index));
  FListBox->ItemsChanged();
}

TObject* TListBoxStrings::GetObject(int Index) const {
  CheckIndex(Index, GetCount());
  return (*FListBox->FData)[static_cast<size_t>(Index)].Object;
}

void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index, GetCount());
  (*FListBox->FData)[static_cast<size_t>(Index)].Object = AObject;
}

void TListBoxStrings::Insert(int Index, const String& S) {
  InsertObject(Index, S, nullptr);
}

void TListBoxStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  // One more than the count is allowed, because inserting at the index behind the last item
  // appends.
  CheckIndex(Index, GetCount() + 1);
  FListBox->InsertItem(Index, S, AObject);
}

int TListBoxStrings::Add(const String& S) {
  return AddObject(S, nullptr);
}

int TListBoxStrings::AddObject(const String& S, TObject* AObject) {
  // Only adding looks for the sorted place. Insert and InsertObject put the item where the caller
  // says, even in a sorted list.
  int index = FListBox->FSorted ? FListBox->SortedInsertIndex(S) : GetCount();
  return FListBox->InsertItem(index, S, AObject);
}

void TListBoxStrings::Delete(int Index) {
  CheckIndex(Index, GetCount());
  FListBox->DeleteItem(Index);
}

void TListBoxStrings::Clear() {
  FListBox->Clear();
}

void TListBoxStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1, GetCount());
  CheckIndex(Index2, GetCount());
  TListItemVector& d = *FListBox->FData;
  // The text, object and measured height trade places, but the Selected flags stay with their
  // rows, as do the item and caret indexes.
  std::swap(d[static_cast<size_t>(Index1)].Text, d[static_cast<size_t>(Index2)].Text);
  std::swap(d[static_cast<size_t>(Index1)].Object, d[static_cast<size_t>(Index2)].Object);
  std::swap(d[static_cast<size_t>(Index1)].Height, d[static_cast<size_t>(Index2)].Height);
  d.Exchanged(static_cast<size_t>(Index1), static_cast<size_t>(Index2));
  FListBox->ItemsChanged();
}

void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, GetCount());
  CheckIndex(NewIndex, GetCount());
  // The bracket keeps the list from being refreshed between the deletion and the insertion;
  // ScopeExit closes it even if one of them throws.
  BeginUpdate();
  ScopeExit update([&] { EndUpdate(); });
  String s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  FListBox->DeleteItem(CurIndex);
  // NewIndex is the position in the list after the removal. Moving 0 to 2 in A, B, C first leaves
  // B, C and then inserts at 2, giving B, C, A.
  FListBox->InsertItem(NewIndex, s, o);
}

int TListBoxStrings::IndexOf(const String& S) const {
  // AnsiCompareText(item, S) == 0. Only the items whose first two bytes do not rule them
  // out are asked: per first byte, in order, up to the first that matches or the first
  // match found so far. An empty text is noted as beginning with byte 0, so that byte is
  // always looked at.
  const TCollation::TEqualTo equal(TCollation::Current(true), S);
  const TListItemVector& d = *FListBox->FData;
  const TListFirstBytes& firsts = d.FirstBytes();
  const unsigned char* bytes = firsts.Bytes.data();
  const unsigned char* seconds = firsts.Seconds.data();
  // Starts as the item count, which stands for no match, and shrinks with each hit. It is also the
  // upper bound of the later searches, so each of them looks only at items before the best match
  // so far.
  size_t found = d.size();
  const auto ask = [&](size_t p) {
    if (!equal.Matches(d[p].Text)) return false;
    found = p;
    return true;
  };
  // Goes through the possible first bytes rather than through the items. Matches under different
  // first bytes can turn up in any order, for example "Abc" at 7 and then "abc" at 3, so all bytes
  // are tried and the lowest index wins.
  for (size_t b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (firsts.Counts[b] == 0 || (b != 0 && !equal.MayBeginWith(byte))) continue;
    if (b != 0 && equal.OnlyInPair(byte)) {
      // Only the items whose second byte makes a contraction with this one: found through
      // the second bytes, which are rarer.
      for (size_t c = 0; c < 256; ++c) {
        const auto second = static_cast<unsigned char>(c);
        if (!equal.Pair(byte, second)) continue;
        for (size_t p = FindByteIn(firsts.Seconds, second, 0, found); p < found;
             p = FindByteIn(firsts.Seconds, second, p + 1, found))
          if (bytes[p] == byte && ask(p)) break;
      }
      continue;
    }
    for (size_t p = firsts.Find(byte, 0, found); p < found; p = firsts.Find(byte, p + 1, found)) {
      // A second byte of 0 may just mean a text of one byte, so it is not used to skip the item;
      // the full comparison decides.
      if (seconds[p] != 0 && !equal.MayBeginWith(byte, seconds[p])) continue;
      // Within one first byte the items are visited in ascending order, so the first match is the
      // lowest one for that byte.
      if (ask(p)) break;
    }
  }
  return found < d.size() ? static_cast<int>(found) : -1;
}

void TListBoxStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // Assigning the list to itself must stop here, since the Clear below would empty the source
  // before it is read.
  if (src == this) return;
  BeginUpdate();
  ScopeExit update([&] { EndUpdate(); });
  FListBox->Clear();
  int n = src->Count();
  FListBox->FData->reserve(static_cast<size_t>(n));
  // Each item goes through AddObject, so a sorted list puts the incoming items in its own order
  // instead of keeping that of the source.
  for (int i = 0; i < n; ++i) AddObject(src->Strings(i), src->Objects(i));
}

void TListBoxStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    ++FListBox->FUpdating;
  } else {
    // Never drops below 0, so an unmatched end of update cannot leave the counter negative.
    // ItemsChanged then refreshes only if no outer update is still open.
    FListBox->FUpdating = std::max(0, FListBox->FUpdating - 1);
    FListBox->ItemsChanged();
  }
}

// --- TCustomListBox: construction and properties ------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)), FData(&FOwnData) {
  // No csClickEvents: OnClick comes from a change of the selection by the user.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque, csCaptureMouse};
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

// Makes the list work on an outside vector, or on its own again when given null. The list keeps a
// plain pointer and does not delete the store, which must therefore outlive its use here. The
// indexes are reset because they referred to rows of the former store.
void TCustomListBox::SetItemStore(TListItemVector* Store) {
  FData = Store ? Store : &FOwnData;
  FItemIndex = FCaretIndex = FAnchorIndex = -1;
  FTopIndex = 0;
  ItemsChanged();
}

void TCustomListBox::SetItems(TStrings* Value) {
  FItems->Assign(Value);
}

const String& TCustomListBox::ItemText(int Index) const {
  return (*FData).at(static_cast<size_t>(Index)).Text;
}

// In a multi-select list the caret row is the current item; FItemIndex is used only for single
// selection.
int TCustomListBox::ItemIndex() const {
  return FMultiSelect ? FCaretIndex : FItemIndex;
}

void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Count()) Value = -1;
  if (FMultiSelect) {
    SetCaretIndex(Value, true);
    return;
  }
  if (Value == FItemIndex) return;
  const int oldItem = FItemIndex, oldCaret = FCaretIndex, oldTop = FTopIndex;
  FItemIndex = Value;
  FCaretIndex = Value;
  if (Value >= 0) FAnchorIndex = Value;
  NotifyAccessibleSelection({this, 0}, {Value >= 0 ? this : nullptr, Value + 1});
  MakeVisible(Value);
  if (FTopIndex != oldTop || FStyle == lbOwnerDrawVariable) {
    Invalidate();
    return;
  }
  // Not scrolled: only the rows that lose or gain the selection or the caret change.
  for (int row : {oldItem, oldCaret, Value})
    if (row >= 0 && row < Count()) InvalidateRect(ItemRect(row));
}

void TCustomListBox::SetTopIndex(int Value) {
  // The upper limit is MaxTopIndex, so the list never scrolls further than needed to show its last
  // row.
  Value = std::clamp(Value, 0, MaxTopIndex());
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  UpdateScrollBars();
  Invalidate();
}

int TCustomListBox::ItemHeight() const {
  if (FStyle != lbStandard) return FItemHeight;
  // The height from the font is kept until CMFontChanged sets it back to 0. At least 1 is stored,
  // since other methods divide by this value and 0 is the mark for not computed.
  if (FStdItemHeight == 0) FStdItemHeight = std::max(1, FontLineHeight(Canvas(), Font()));
  return FStdItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || Value == FItemHeight) return;
  FItemHeight = Value;
  if (FStyle != lbStandard) {
    // Setting the bounds to their present values is not idle: SetBounds rounds the height to whole
    // rows, and the height of a row has just changed. SetStyle, SetIntegralHeight, SetBorderStyle
    // and CMFontChanged use the same step.
    SetBounds(Left(), Top(), Width(), Height());
    ItemsChanged();
  }
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  if (HandleAllocated()) RecreateWnd();
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Heights measured under the former style are dropped, so the variable style measures each row
  // again when it needs it.
  for (TListItemData& d : *FData) d.Height = 0;
  if (HandleAllocated()) RecreateWnd();
  SetBounds(Left(), Top(), Width(), Height());
  ItemsChanged();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) {
    // The window sorts what it holds when it gets the sorted style; the selection keeps its
    // index, as it does across a re-created window.
    std::stable_sort(FData->begin(), FData->end(),
                     [](const TListItemData& a, const TListItemData& b) {
                       // The sort uses the same comparison as SortedInsertIndex. The two have to
                       // agree, because the binary search there works only on a list in exactly
                       // this order.
                       return AnsiCompareText(a.Text, b.Text) < 0;
                     });
    // The order changed while the size stayed the same, which FirstBytes cannot detect by itself.
    FData->TextsChanged();
    if (FMultiSelect) {
      for (TListItemData& d : *FData) d.Selected = false;
    }
  }
  if (HandleAllocated()) RecreateWnd();
  ItemsChanged();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  for (TListItemData& d : *FData) d.Selected = false;
  // Switching to multiple selection carries the single selected item over as the one selected row.
  // Switching back clears the selection, as several rows could not be expressed in FItemIndex.
  if (Value && FItemIndex >= 0) (*FData)[static_cast<size_t>(FItemIndex)].Selected = true;
  if (!Value) FItemIndex = -1;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  if (HandleAllocated()) RecreateWnd();
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", Index));
  if (FMultiSelect) return (*FData)[static_cast<size_t>(Index)].Selected;
  return Index == FItemIndex;
}

// A multi-select list changes just the flag of this row. In a single-select list, selecting
// replaces the former item, and clearing acts only if this row is the selected one. An index out
// of range throws, where SetItemIndex would clear the selection.
void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index out of bounds (%d)", Index));
  if (FMultiSelect) {
    (*FData)[static_cast<size_t>(Index)].Selected = Value;
  } else if (Value) {
    FItemIndex = FCaretIndex = Index;
    MakeVisible(Index);
  } else if (FItemIndex == Index) {
    FItemIndex = -1;
  }
  Invalidate();
}

int TCustomListBox::SelCount() const {
  if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
  int n = 0;
  for (const TListItemData& d : *FData) n += d.Selected ? 1 : 0;
  return n;
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetColumns(int Value) {
  if (Value < 0 || FColumns == Value) return;
  FColumns = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomListBox::SetTabWidth(int Value) {
  if (Value < 0 || FTabWidth == Value) return;
  FTabWidth = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomListBox::Clear() {
  FData->clear();
  // Tells the vector that all its texts changed, so nothing derived from the old items is used for
  // the new ones.
  FData->TextsChanged();
  FItemIndex = FCaretIndex = FAnchorIndex = -1;
  FTopIndex = 0;
  ItemsChanged();
}

// Takes over the items by swapping, without copying texts. Clear comes first, so the caller's
// vector ends up empty. The Selected flags and heights brought along belong to another context and
// are reset; the objects are kept.
void TCustomListBox::TakeItems(TListItemVector& Items) {
  FItems->BeginUpdate();
  Clear();
  FData->swap(Items);
  FData->TextsChanged();
  for (TListItemData& d : *FData) {
    d.Selected = false;
    d.Height = 0;
  }
  FItems->EndUpdate();
}

// --- Items --------------------------------------------------------------------------------------

int TCustomListBox::SortedInsertIndex(const String& S) const {
  // After the equal ones, as the window's sorted insertion does.
  auto it = std::upper_bound(
      FData->begin(), FData->end(), S,
      [](const String& s, const TListItemData& d) { return AnsiCompareText(s, d.Text) < 0; });
  return static_cast<int>(it - FData->begin());
}

int TCustomListBox::InsertItem(int Index, const String& S, TObject* AObject) {
  // The index is forced into 0 to Count, so a value past the end appends.
  Index = std::clamp(Index, 0, Count());
  TListItemData item;
  item.Text = S;
  item.Object = AObject;
  // Appending is told apart so that the vector can note a new last item through Appended, without
  // the middle insertion that Inserted has to describe.
  if (Index == Count()) {
    FData->push_back(std::move(item));
    FData->Appended();
  } else {
    FData->insert(FData->begin() + Index, std::move(item));
    FData->Inserted(static_cast<size_t>(Index));
  }
  // Rows at or after the insertion point move down by one, and these indexes follow their items.
  // With item 3 selected, inserting at 3 makes it 4, while inserting at 4 leaves it. A value of -1
  // is below any Index and stays.
  if (FItemIndex >= Index) ++FItemIndex;
  if (FCaretIndex >= Index) ++FCaretIndex;
  if (FAnchorIndex >= Index) ++FAnchorIndex;
  ItemsChanged();
  return Index;
}

// Index must be valid, as it is not checked here; the callers in this class and in TListBoxStrings
// test it first.
void TCustomListBox::DeleteItem(int Index) {
  FData->erase(FData->begin() + Index);
  FData->Erased(static_cast<size_t>(Index));
  // An index that pointed at the deleted item becomes -1, so its selection or anchor is lost, and
  // a later one moves up with its item.
  auto fix = [Index](int& i) {
    if (i == Index)
      i = -1;
    else if (i > Index)
      --i;
  };
  fix(FItemIndex);
  fix(FAnchorIndex);
  // The caret, unlike the selection, stays in the list: it keeps its number and so lands on the
  // following item, or steps back when the last item went. With 5 items and the caret on 4,
  // deleting 4 gives 3; deleting the only item gives -1.
  if (FCaretIndex > Index || FCaretIndex >= Count()) --FCaretIndex;
  // Done here as well as in ItemsChanged, which returns early during an update and would leave the
  // top index past the end.
  if (FTopIndex > MaxTopIndex()) FTopIndex = MaxTopIndex();
  ItemsChanged();
}

void TCustomListBox::ItemsChanged() {
  // While an update is open nothing is refreshed; SetUpdateState calls this method again when the
  // update ends.
  if (FUpdating > 0) return;
  if (FTopIndex > MaxTopIndex()) FTopIndex = MaxTopIndex();
  UpdateScrollBars();
  Invalidate();
}

// --- Geometry -----------------------------------------------------------------------------------

int TCustomListBox::RowHeightOf(int Index) const {
  if (FStyle != lbOwnerDrawVariable) return ItemHeight();
  if (Index < 0 || Index >= Count()) return FItemHeight;
  TListItemData& d = (*FData)[static_cast<size_t>(Index)];
  // A row is measured the first time its height is asked for and the result is kept in the item.
  // At least 1 is stored, so a handler that answers 0 or less neither causes endless re-measuring
  // nor creates rows without height.
  if (d.Height <= 0) {
    int h = FItemHeight;
    const_cast<TCustomListBox*>(this)->MeasureItem(Index, h);
    d.Height = std::max(1, h);
  }
  return d.Height;
}

int TCustomListBox::VisibleRowCount() const {
  int h = ClientHeight();
  if (FStyle != lbOwnerDrawVariable) return std::max(1, h / ItemHeight());
  int rows = 0;
  int64_t y = 0;  // item heights come from form files: sums are taken in 64 bits
  // Only rows that fit completely count. With a client height of 60 and rows of 20, 30 and 40 from
  // the top, the sums 20 and 50 fit and 90 does not, so the answer is 2.
  for (int i = FTopIndex; i < Count() && y + RowHeightOf(i) <= h; ++i) {
    y += RowHeightOf(i);
    ++rows;
  }
  // At least one row is reported even if none fits, so paging always moves.
  return std::max(1, rows);
}

int TCustomListBox::MaxTopIndex() const {
  int n = Count();
  if (n == 0) return 0;
  int h = ClientHeight();
  // With 10 items, a client height of 100 and rows of 16, 6 rows fit whole and the last top index
  // is 4.
  if (FStyle != lbOwnerDrawVariable) return std::max(0, n - std::max(1, h / ItemHeight()));
  // Variable rows: the top item that still shows the last row whole.
  int64_t y = 0;
  // Adds heights from the last row upward until they exceed the client height. With rows of 20, 30
  // and 40 and a height of 60, the sums are 40 and then 70, so the loop stops at row 1 and row 2
  // is the answer.
  int i = n - 1;
  for (; i >= 0; --i) {
    y += RowHeightOf(i);
    if (y > h) break;
  }
  // The upper limit matters when the last row alone is taller than the window: the loop then stops
  // at n - 1, and i + 1 would lie behind the last item.
  return std::min(n - 1, std::max(0, i + 1));
}

// Gives the row's place in client coordinates, also for rows scrolled out of view: those above the
// top get a negative top edge. With FTopIndex 2 and rows of 16, item 5 spans 48 to 64 and item 1
// spans -16 to 0.
TRect TCustomListBox::ItemRect(int Index) const {
  int right = std::max(ClientWidth(), FHorzExtent) - FHorzPos;
  int left = -FHorzPos;
  if (FStyle != lbOwnerDrawVariable) {
    const int64_t h = ItemHeight();
    // Worked out in 64 bits and then limited, since a large index times a large height can exceed
    // 32 bits.
    const int64_t top = (int64_t{Index} - FTopIndex) * h;
    return Rect(left, Saturate32(top), right, Saturate32(top + h));
  }
  int64_t y = 0;
  if (Index >= FTopIndex) {
    // Variable heights have to be added up one by one. The loop stops once the sum is beyond 32
    // bits, because the result is limited to that range anyway.
    for (int i = FTopIndex; i < Index && y < INT32_MAX; ++i) y += RowHeightOf(i);
  } else {
    for (int i = Index; i < FTopIndex && y > INT32_MIN; ++i) y -= RowHeightOf(i);
  }
  return Rect(left, Saturate32(y), right, Saturate32(y + RowHeightOf(Index)));
}

// With Existing the answer is a visible row or -1. Without it the answer is always a position from
// the top index up to Count, where Count means below the last item, so callers that need a real
// row must limit it themselves.
int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  int n = Count();
  if (Pos.Y < 0) return Existing ? -1 : FTopIndex;
  int index;
  if (FStyle != lbOwnerDrawVariable) {
    index = FTopIndex + Pos.Y / ItemHeight();
  } else {
    int64_t y = 0;
    index = FTopIndex;
    while (index < n && y + RowHeightOf(index) <= Pos.Y) y += RowHeightOf(index++);
  }
  if (Existing) {
    if (Pos.X < 0 || Pos.X >= ClientWidth() || Pos.Y >= ClientHeight() || index >= n) return -1;
    return index;
  }
  // Below the last row the computed index can be far too large, so it is cut to n.
  return std::min(index, n);
}

// Scrolls as little as possible: a row above the view becomes the top row, a row below it becomes
// the last one that fits, and a visible row causes no scrolling. Index -1 is accepted and does
// nothing.
void TCustomListBox::MakeVisible(int Index) {
  if (Index < 0 || Index >= Count()) return;
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  if (FStyle != lbOwnerDrawVariable) {
    int rows = std::max(1, ClientHeight() / ItemHeight());
    // With 6 rows in view and the top at 0, asking for row 8 gives 8 - 6 + 1 = 3, so rows 3 to 8
    // show.
    if (Index >= FTopIndex + rows) SetTopIndex(Index - rows + 1);
    return;
  }
  int h = ClientHeight();
  int top = FTopIndex;
  // Height needed to show everything from row t down to Index. The top is moved down one row at a
  // time until that fits; if Index is taller than the window, the search stops at Index itself.
  auto bottomOf = [&](int t) {
    int64_t y = 0;
    for (int i = t; i <= Index && y <= h; ++i) y += RowHeightOf(i);
    return y;
  };
  while (top < Index && bottomOf(top) > h) ++top;
  SetTopIndex(top);
}

TRect TCustomListBox::FrameInsets() const {
  // A live window knows its real frame, including scroll bars. Before that, the frame is estimated
  // from the border alone.
  if (HandleAllocated()) return NonClientInsets();
  int b = 0;
  if (FBorderStyle == bsSingle) b = Ctl3D() ? 2 : 1;
  return Rect(b, b, b, b);
}

void TCustomListBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Rounding is left out for variable rows, which have no common height, and while designing or
  // loading, so that a stored or hand-set size is kept as it is.
  if (FIntegralHeight && FStyle != lbOwnerDrawVariable && !ComponentState().Contains(csDesigning) &&
      !ComponentState().Contains(csLoading)) {
    TRect in = FrameInsets();
    int frame = in.Top + in.Bottom;
    int h = ItemHeight();
    int client = AHeight - frame;
    // The frame is taken off before rounding down and added again after it. A height of 100 with a
    // frame of 4 and rows of 13 leaves 96, which holds 7 rows or 91, so the height becomes 95.
    if (client > 0 && client % h != 0) AHeight = (client / h) * h + frame;
  }
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// --- Scroll bars --------------------------------------------------------------------------------

void TCustomListBox::UpdateScrollBars() {
  // Showing or hiding a bar can change the client size, and WMSize calls this method again. The
  // flag stops that from recursing.
  if (!HandleAllocated() || FUpdatingBars) return;
  FUpdatingBars = true;
  HWND h = Handle();
  int n = Count();
  int rows = std::max(1, ClientHeight() / std::max(1, ItemHeight()));
  bool need = n > rows;
  // Rows of different heights cannot be judged by the count. A bar is needed if some lower top row
  // is possible or the list is already scrolled.
  if (FStyle == lbOwnerDrawVariable) need = MaxTopIndex() > 0 || FTopIndex > 0;
  TScrollInfo si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, n - 1);
  si.nPage = static_cast<UINT>(rows);
  si.nPos = FTopIndex;
  if (WindowStyle() & WS_VSCROLL) {
    // ShowScrollBar is called only when the state differs, which avoids needless changes of the
    // client area.
    if (ScrollBar(SB_VERT).Shown != need) ShowScrollBar(h, SB_VERT, need);
    SetScrollInfo(h, SB_VERT, si, true);
  }
  if (WindowStyle() & WS_HSCROLL) {
    TScrollInfo hs;
    // Only the extent decides whether this bar shows (UpdateHorzBar), so an explicit
    // ShowScrollBar stays until the extent is set again.
    hs.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    hs.nMin = 0;
    hs.nMax = std::max(0, FHorzExtent - 1);
    hs.nPage = static_cast<UINT>(std::max(1, ClientWidth()));
    hs.nPos = FHorzPos;
    SetScrollInfo(h, SB_HORZ, hs, true);
  }
  FUpdatingBars = false;
}

void TCustomListBox::WMVScroll(TWMVScroll& Message) {
  int rows = std::max(1, VisibleRowCount());
  // The target may lie outside the list, for example -1 for a line up at the top; SetTopIndex
  // brings it back into range. A code that does not scroll gives no target and changes nothing.
  if (auto top = ScrollCodeTarget(static_cast<int>(Message.ScrollCode), FTopIndex, 1, rows,
                                  static_cast<int16_t>(Message.Pos), MaxTopIndex()))
    SetTopIndex(*top);
  Message.Result = 0;
}

void TCustomListBox::WMHScroll(TWMHScroll& Message) {
  int maxPos = std::max(0, FHorzExtent - ClientWidth());
  int line = 8;
  int pos = ScrollCodeTarget(static_cast<int>(Message.ScrollCode), FHorzPos, line, ClientWidth(),
                             static_cast<int16_t>(Message.Pos), maxPos)
                .value_or(FHorzPos);
  // With an extent of 300 and a client width of 121 the last position is 179, so a line step from
  // 175 gives 183 and is cut to 179.
  pos = std::clamp(pos, 0, maxPos);
  if (pos != FHorzPos) {
    FHorzPos = pos;
    UpdateScrollBars();
    Invalidate();
  }
  Message.Result = 0;
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Three rows a notch; a list whose rows all show has nothing to scroll: its parent may.
  if (MaxTopIndex() == 0) return false;
  SetTopIndex(FTopIndex - (WheelDelta / WHEEL_DELTA) * 3);
  return true;
}

void TCustomListBox::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  // A wider or taller window can hold more, so both scroll positions may now lie too far along and
  // are pulled back before the bars are updated.
  FHorzPos = std::clamp(FHorzPos, 0, std::max(0, FHorzExtent - ClientWidth()));
  if (FTopIndex > MaxTopIndex()) FTopIndex = MaxTopIndex();
  UpdateScrollBars();
  Invalidate();
}

// --- Window -------------------------------------------------------------------------------------

void TCustomListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FSorted) Params.Style |= LBS_SORT;
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FColumns != 0) Params.Style |= LBS_MULTICOLUMN;
  if (FTabWidth != 0) Params.Style |= LBS_USETABSTOPS;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomListBox::CreateWnd() {
  inherited::CreateWnd();
  // The items live in the control, so a re-created window shows them again at once; the
  // scroll bars follow the new window's style.
  if (FTopIndex > MaxTopIndex()) FTopIndex = MaxTopIndex();
  // The horizontal bar is settled first, because showing it takes height from the rows that
  // UpdateScrollBars counts.
  UpdateHorzBar();
  UpdateScrollBars();
}

void TCustomListBox::UpdateHorzBar() {
  // The bar shows while the extent is wider than the rows (an explicit ShowScrollBar may
  // change that until the extent is set again).
  if (!HandleAllocated() || !(WindowStyle() & WS_HSCROLL)) return;
  bool need = FHorzExtent > ClientWidth();
  if (ScrollBar(SB_HORZ).Shown != need) ShowScrollBar(Handle(), SB_HORZ, need);
}

void TCustomListBox::DestroyWnd() {
  inherited::DestroyWnd();
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  FStdItemHeight = 0;
  if (FStyle == lbStandard) SetBounds(Left(), Top(), Width(), Height());
  ItemsChanged();
}

void TCustomListBox::CMEnabledChanged(TMessage& Message) {
  inherited::CMEnabledChanged(Message);
  Invalidate();
}

void TCustomListBox::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  Invalidate();
}

void TCustomListBox::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  // Ends a drag selection, so later mouse moves do not go on selecting if the release of the
  // button never reaches this control.
  FMouseSelecting = false;
  Invalidate();
}

void TCustomListBox::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListBox::Dispatch(TMessage& Message) {
  // List messages are answered before the inherited dispatch. One that none of the three handlers
  // knows passes on untouched.
  if (HandleListMessage(Message)) return;
  inherited::Dispatch(Message);
}

void TCustomListBox::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: {
      TWMKey key(Message);
      if (ListKey(key.CharCode, GetShiftState())) return;
      break;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      if (ListChar(static_cast<char>(static_cast<Word>(key.CharCode)))) return;
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TWMMouse m(Message);
      // Double clicks go the same way as single presses: they select the row first and then call
      // DblClick.
      ListMouseDown(m.XPos, m.YPos, KeysToShiftState(m.Keys), Message.Msg == WM_LBUTTONDBLCLK);
      return;
    }
    case WM_MOUSEMOVE: {
      TWMMouse m(Message);
      ListMouseMove(m.XPos, m.YPos, KeysToShiftState(m.Keys));
      return;
    }
    case WM_LBUTTONUP: {
      TWMMouse m(Message);
      ListMouseUp(m.XPos, m.YPos, KeysToShiftState(m.Keys));
      return;
    }
    default:
      break;
  }
  inherited::DefaultHandler(Message);
}

bool TCustomListBox::HandleListMessage(TMessage& Message) {
  // The handlers are asked in turn, and the first that returns true ends the chain. Each of them
  // returns false without changing anything for a message outside its group.
  return HandleListViewMessage(Message) || HandleListSelectionMessage(Message) ||
         HandleListItemMessage(Message);
}

// The list's count, current item, top row, row heights and extents.
bool TCustomListBox::HandleListViewMessage(TMessage& Message) {
  auto index = static_cast<int>(static_cast<intptr_t>(Message.WParam));
  auto valid = [&](int i) { return i >= 0 && i < Count(); };
  switch (Message.Msg) {
    case LB_GETCOUNT:
      Message.Result = Count();
      return true;
    case LB_GETCURSEL:
      Message.Result = FMultiSelect ? FCaretIndex : FItemIndex;
      return true;
    case LB_SETCURSEL:
      if (FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      SetItemIndex(index);
      // For an invalid index, -1 included, the selection has been cleared and the answer is still
      // LB_ERR.
      Message.Result = valid(index) ? index : LB_ERR;
      return true;
    case LB_GETTOPINDEX:
      Message.Result = FTopIndex;
      return true;
    case LB_SETTOPINDEX:
      // Index 0 is accepted in an empty list, so that setting the top to the start does not fail
      // there.
      if (!valid(index) && !(index == 0 && Count() == 0)) {
        Message.Result = LB_ERR;
        return true;
      }
      SetTopIndex(index);
      Message.Result = 0;
      return true;
    case LB_GETITEMHEIGHT:
      Message.Result = RowHeightOf(index);
      return true;
    case LB_SETITEMHEIGHT:
      if (FStyle == lbOwnerDrawVariable && valid(index)) {
        (*FData)[static_cast<size_t>(index)].Height = static_cast<int>(Message.LParam & 0xFFFF);
        ItemsChanged();
      } else {
        SetItemHeight(static_cast<int>(Message.LParam & 0xFFFF));
      }
      Message.Result = 0;
      return true;
    case LB_GETITEMRECT:
      if (!valid(index) && !(index == 0 && Count() == 0)) {
        Message.Result = LB_ERR;
        return true;
      }
      if (Message.LParam) *reinterpret_cast<TRect*>(Message.LParam) = ItemRect(index);
      Message.Result = 1;
      return true;
    case LB_ITEMFROMPOINT: {
      // The coordinates are signed 16-bit values: a point above or left of the list must stay
      // negative to count as outside.
      TPoint p{static_cast<int16_t>(Message.LParamLo()), static_cast<int16_t>(Message.LParamHi())};
      int i = ItemAtPos(p, true);
      bool outside = i < 0;
      // For a point outside, the nearest row is reported with 1 in the high word. The clamp turns
      // the Count that ItemAtPos may give into the last row, or into 0 for an empty list.
      if (outside) i = std::clamp(ItemAtPos(p, false), 0, std::max(0, Count() - 1));
      Message.Result = MakeLong(static_cast<Word>(i), outside ? 1 : 0);
      return true;
    }
    case LB_SETHORIZONTALEXTENT: {
      FHorzExtent = static_cast<int>(Message.WParam & 0xFFFF);
      // A smaller extent may leave the horizontal position past the new end, so it is brought back
      // before the bars are set from it.
      FHorzPos = std::clamp(FHorzPos, 0, std::max(0, FHorzExtent - ClientWidth()));
      UpdateHorzBar();
      UpdateScrollBars();
      Invalidate();
      Message.Result = 0;
      return true;
    }
    case LB_GETHORIZONTALEXTENT:
      Message.Result = FHorzExtent;
      return true;
    default:
      return false;
  }
}

// The selection of a multi-select list, the caret and the anchor.
bool TCustomListBox::HandleListSelectionMessage(TMessage& Message) {
  auto index = static_cast<int>(static_cast<intptr_t>(Message.WParam));
  auto valid = [&](int i) { return i >= 0 && i < Count(); };
  switch (Message.Msg) {
    case LB_GETSEL:
      Message.Result = valid(index) ? (Selected(index) ? 1 : 0) : LB_ERR;
      return true;
    case LB_SETSEL: {
      int i = static_cast<int>(Message.LParam);
      bool sel = Message.WParam != 0;
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      // An index of -1 applies the new state to all rows.
      if (i == -1) {
        for (TListItemData& d : *FData) d.Selected = sel;
      } else if (valid(i)) {
        (*FData)[static_cast<size_t>(i)].Selected = sel;
      }
      Invalidate();
      Message.Result = 0;
      return true;
    }
    case LB_SELITEMRANGE: {
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      int a = Message.LParamLo(), b = Message.LParamHi();
      // The two ends may come in either order, and the loop stops at the last item if the range
      // reaches beyond it.
      if (a > b) std::swap(a, b);
      for (int i = a; i <= b && i < Count(); ++i)
        (*FData)[static_cast<size_t>(i)].Selected = Message.WParam != 0;
      Invalidate();
      Message.Result = 0;
      return true;
    }
    case LB_GETSELCOUNT:
      Message.Result = FMultiSelect ? SelCount() : LB_ERR;
      return true;
    case LB_GETCARETINDEX:
      Message.Result = FCaretIndex;
      return true;
    case LB_SETCARETINDEX:
      SetCaretIndex(index, true);
      Message.Result = 0;
      return true;
    case LB_GETANCHORINDEX:
      Message.Result = FAnchorIndex;
      return true;
    case LB_SETANCHORINDEX:
      FAnchorIndex = valid(index) ? index : -1;
      return true;
    default:
      return false;
  }
}

// The items: their texts and data, adding, inserting, deleting and finding.
bool TCustomListBox::HandleListItemMessage(TMessage& Message) {
  auto index = static_cast<int>(static_cast<intptr_t>(Message.WParam));
  auto valid = [&](int i) { return i >= 0 && i < Count(); };
  switch (Message.Msg) {
    case LB_GETTEXTLEN:
      Message.Result = valid(index)
                           ? static_cast<LRESULT>((*FData)[static_cast<size_t>(index)].Text.size())
                           : LB_ERR;
      return true;
    case LB_GETTEXT: {
      if (!valid(index)) {
        Message.Result = LB_ERR;
        return true;
      }
      const String& s = (*FData)[static_cast<size_t>(index)].Text;
      if (char* buf = reinterpret_cast<char*>(Message.LParam)) {
        // The length of the buffer is not known here. The caller must provide the length that
        // LB_GETTEXTLEN reports plus one byte for the closing zero.
        std::copy(s.begin(), s.end(), buf);
        buf[s.size()] = '\0';
      }
      Message.Result = static_cast<LRESULT>(s.size());
      return true;
    }
    case LB_GETITEMDATA:
      Message.Result = valid(index)
                           ? reinterpret_cast<LRESULT>((*FData)[static_cast<size_t>(index)].Object)
                           : LB_ERR;
      return true;
    case LB_SETITEMDATA:
      if (!valid(index)) {
        Message.Result = LB_ERR;
        return true;
      }
      (*FData)[static_cast<size_t>(index)].Object = reinterpret_cast<TObject*>(Message.LParam);
      Message.Result = 0;
      return true;
    case LB_ADDSTRING: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      // Goes through Add, so a sorted list chooses the position, while LB_INSERTSTRING below uses
      // the given one even in a sorted list. A null text counts as empty.
      Message.Result = FItems->Add(s ? s : "");
      return true;
    }
    case LB_INSERTSTRING: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      // A negative index or one past the end appends.
      int i = index < 0 || index > Count() ? Count() : index;
      Message.Result = InsertItem(i, s ? s : "", nullptr);
      return true;
    }
    case LB_DELETESTRING:
      if (!valid(index)) {
        Message.Result = LB_ERR;
        return true;
      }
      DeleteItem(index);
      Message.Result = Count();
      return true;
    case LB_RESETCONTENT:
      Clear();
      return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      const char* p = reinterpret_cast<const char*>(Message.LParam);
      String s = p ? p : "";
      int n = Count();
      Message.Result = LB_ERR;
      for (int k = 1; k <= n; ++k) {
        // The search starts behind the given index, wraps round and looks at the index itself
        // last. With 5 items and index 3 the order is 4, 0, 1, 2, 3; with a negative index it is 0
        // to 4. An empty list never enters the loop, so there is no division by zero.
        int i = ((index < 0 ? -1 : index) + k) % n;
        const String& t = (*FData)[static_cast<size_t>(i)].Text;
        bool match =
            Message.Msg == LB_FINDSTRINGEXACT ? AnsiCompareText(t, s) == 0 : AnsiStartsText(s, t);
        if (match) {
          Message.Result = i;
          break;
        }
      }
      // Only a hit in a single-select list moves the selection; a multi-select list just gets the
      // index as the answer.
      if (Message.Msg == LB_SELECTSTRING && Message.Result >= 0 && !FMultiSelect)
        SetItemIndex(static_cast<int>(Message.Result));
      return true;
    }
    case LB_SETTABSTOPS:
      Message.Result = 1;
      return true;
    default:
      return false;
  }
}

// --- Selection by the user ----------------------------------------------------------------------

void TCustomListBox::SelectionChanged() {
  // OnClick is raised through here after a selection by the user, since the control style leaves
  // out csClickEvents.
  Click();
}

void TCustomListBox::SetCaretIndex(int Index, bool Scroll) {
  if (Index < -1 || Index >= Count()) Index = -1;
  if (Index == FCaretIndex) return;
  FCaretIndex = Index;
  NotifyAccessibleSelection({this, 0}, {Index >= 0 ? this : nullptr, Index + 1});
  if (Scroll) MakeVisible(Index);
  Invalidate();
}

void TCustomListBox::SelectByUser(int Index, TShiftState Shift, bool Toggle) {
  if (Index < 0 || Index >= Count()) return;
  if (!FMultiSelect) {
    FItemIndex = Index;
    FCaretIndex = Index;
    FAnchorIndex = Index;
  } else if (!FExtendedSelect) {
    if (Toggle) {
      TListItemData& d = (*FData)[static_cast<size_t>(Index)];
      d.Selected = !d.Selected;
    }
    FCaretIndex = Index;
  } else if (Shift.Contains(ssShift) && FAnchorIndex >= 0) {
    int a = std::min(FAnchorIndex, Index), b = std::max(FAnchorIndex, Index);
    if (!Shift.Contains(ssCtrl))
      for (TListItemData& d : *FData) d.Selected = false;
    for (int i = a; i <= b; ++i) (*FData)[static_cast<size_t>(i)].Selected = true;
    FCaretIndex = Index;
  } else if (Shift.Contains(ssCtrl)) {
    if (Toggle) {
      TListItemData& d = (*FData)[static_cast<size_t>(Index)];
      d.Selected = !d.Selected;
    }
    FCaretIndex = FAnchorIndex = Index;
  } else {
    for (TListItemData& d : *FData) d.Selected = false;
    (*FData)[static_cast<size_t>(Index)].Selected = true;
    FCaretIndex = FAnchorIndex = Index;
  }
  NotifyAccessibleSelection({this, 0}, {this, Index + 1});
  MakeVisible(Index);
  Invalidate();
}

bool TCustomListBox::ListKey(Word Key, TShiftState Shift) {
  int n = Count();
  if (n == 0) return false;
  int cur = FCaretIndex;
  // One row less than fits, so a row of the former page stays in view after paging.
  int page = std::max(1, VisibleRowCount() - 1);
  int next;
  switch (Key) {
    case VK_UP:
      // Without a caret, each of the movement keys that go by line or page starts at the first
      // item.
      next = cur < 0 ? 0 : cur - 1;
      break;
    case VK_DOWN:
      next = cur < 0 ? 0 : cur + 1;
      break;
    case VK_PRIOR:
      next = cur < 0 ? 0 : cur - page;
      break;
    case VK_NEXT:
      next = cur < 0 ? 0 : cur + page;
      break;
    case VK_HOME:
      next = 0;
      break;
    case VK_END:
      next = n - 1;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // A list of one column scrolls sideways with these keys.
      if (FHorzExtent > ClientWidth()) {
        // Builds a scroll message and hands it to WMHScroll, so the keys share its step, limits
        // and bar update.
        TMessage m{WM_HSCROLL, static_cast<WPARAM>(Key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT), 0,
                   0};
        TWMHScroll hs(m);
        WMHScroll(hs);
      }
      return true;
    case VK_SPACE:
      // Space flips the caret row in a plain multi-select list; in an extended one it needs Ctrl,
      // which is also the key that moves the caret without selecting.
      if (FMultiSelect && cur >= 0 && (!FExtendedSelect || Shift.Contains(ssCtrl))) {
        TListItemData& d = (*FData)[static_cast<size_t>(cur)];
        d.Selected = !d.Selected;
        FAnchorIndex = cur;
        Invalidate();
        SelectionChanged();
      }
      return true;
    default:
      return false;
  }
  next = std::clamp(next, 0, n - 1);
  if (!FMultiSelect) {
    // Compared before SelectByUser overwrites FItemIndex. Pressing Up on the first row thus raises
    // no event.
    bool changed = next != FItemIndex;
    SelectByUser(next, Shift, false);
    if (changed) SelectionChanged();
    return true;
  }
  // Here the keys move only the caret, and the selection waits for Space.
  if (!FExtendedSelect || Shift.Contains(ssCtrl)) {
    SetCaretIndex(next, true);
    return true;
  }
  // Only Shift is passed on: with it the range from the anchor is selected, without it the new row
  // alone.
  SelectByUser(next, Shift.Contains(ssShift) ? TShiftState{ssShift} : TShiftState{}, false);
  SelectionChanged();
  return true;
}

bool TCustomListBox::ListChar(char Key) {
  auto k = static_cast<unsigned char>(Key);
  int n = Count();
  // Control characters are not used for searching and go on to the inherited handler, as does any
  // character typed in an empty list.
  if (k < 32 || n == 0) return false;
  // Typing a character selects the next item that begins with it.
  String c(1, Key);
  int start = FCaretIndex;
  for (int step = 1; step <= n; ++step) {
    // Starts behind the caret and wraps round, so typing the same letter again steps through the
    // items beginning with it. The caret row comes last and is found again if it is the only one.
    int i = ((start < 0 ? -1 : start) + step) % n;
    const String& t = (*FData)[static_cast<size_t>(i)].Text;
    if (!t.empty() && AnsiCompareText(t.substr(0, 1), c) == 0) {
      // Decided before the selection changes. A multi-select list always reports, because
      // FItemIndex says nothing about its rows.
      bool changed = FMultiSelect || i != FItemIndex;
      SelectByUser(i, {}, false);
      if (changed) SelectionChanged();
      return true;
    }
  }
  return true;
}

void TCustomListBox::ListMouseDown(int X, int Y, TShiftState Shift, bool Double) {
  if (CanFocus() && !Focused()) SetFocus();
  int i = ItemAtPos(Point(X, Y), true);
  // A press below the last row takes the focus but leaves the selection alone and starts no drag.
  if (i < 0) return;
  SelectByUser(i, Shift, true);
  FMouseSelecting = true;
  SelectionChanged();
  if (Double) DblClick();
}

void TCustomListBox::ListMouseMove(int /*X*/, int Y, TShiftState Shift) {
  // Needs both a press that began on a row and the button still down, so moving with a button
  // pressed elsewhere selects nothing.
  if (!FMouseSelecting || !Shift.Contains(ssLeft)) return;
  int n = Count();
  if (n == 0) return;
  int i;
  // Above or below the list the next hidden row is chosen, and MakeVisible then scrolls to it, so
  // each mouse move outside advances the list.
  if (Y < 0)
    i = std::max(0, FTopIndex - 1);
  else if (Y >= ClientHeight())
    i = std::min(n - 1, FTopIndex + VisibleRowCount());
  else
    i = std::min(n - 1, ItemAtPos(Point(0, Y), false));
  // Moves within one row are ignored; otherwise each of them would raise OnClick again.
  if (i == FCaretIndex) return;
  if (!FMultiSelect) {
    SelectByUser(i, {}, false);
    SelectionChanged();
  } else if (FExtendedSelect) {
    // Shift is added so that the drag selects the range from the anchor set by the mouse press.
    SelectByUser(i, Shift + ssShift, false);
    SelectionChanged();
  }
}

void TCustomListBox::ListMouseUp(int, int, TShiftState) {
  FMouseSelecting = false;
}

// --- Painting -----------------------------------------------------------------------------------

String TCustomListBox::ExpandTabs(TCanvas* Canvas, const String& S) const {
  (void)Canvas;
  String out;
  for (char c : S) out += c == '\t' ? ' ' : c;
  return out;
}

void TCustomListBox::DrawTabbedText(TCanvas* Canvas, int X, int Y, const String& S) {
  // Tabs are laid out only if the window carries the tab stop style, and a text without a tab
  // needs a single call either way.
  if (!(WindowStyle() & LBS_USETABSTOPS) || S.find('\t') == String::npos) {
    Canvas->TextOut(X, Y, S);
    return;
  }
  // Default tab stops: every 32 dialog units, that is every 8 average character widths
  // (TabWidth, when set, is in dialog units: a quarter of the average width each).
  TTextMetric tm;
  Canvas->GetTextMetrics(tm);
  int ave = std::max(1, static_cast<int>(tm.tmAveCharWidth));
  // With an average width of 6, the default stop is 48 pixels, and a FTabWidth of 20 gives 20 * 6
  // / 4 = 30. The minimum of 1 protects the division below.
  int stop = FTabWidth > 0 ? std::max(1, FTabWidth * ave / 4) : 8 * ave;
  int x = 0;
  size_t from = 0;
  while (from <= S.size()) {
    size_t tab = S.find('\t', from);
    String part = S.substr(from, tab == String::npos ? String::npos : tab - from);
    Canvas->TextOut(X + x, Y, part);
    x += Canvas->TextWidth(part);
    if (tab == String::npos) break;
    // Goes to the next stop after x, never staying in place: with stops of 48, both 48 and 50 lead
    // to 96.
    x = (x / stop + 1) * stop;
    from = tab + 1;
  }
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem.Assigned()) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  (void)State;
  // A handler replaces the default drawing entirely, background included, and finds the colours
  // PaintRow has set on the canvas.
  if (OnDrawItem.Assigned()) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = Canvas();
  c->FillRect(Rect);
  if (Index >= 0 && Index < Count()) {
    c->Brush()->SetStyle(bsClear);
    DrawTabbedText(c, Rect.Left + 2, Rect.Top, (*FData)[static_cast<size_t>(Index)].Text);
  }
}

void TCustomListBox::PaintRow(TCanvas* c, int Index, const TRect& R) {
  const TListItemData& item = (*FData)[static_cast<size_t>(Index)];
  // The mode decides where the selection is kept: in the flags of the items, or in FItemIndex for
  // a single one.
  bool selected = FMultiSelect ? item.Selected : Index == FItemIndex;
  TOwnerDrawState state;
  if (selected) state.Include(odSelected);
  if (!Enabled()) state.Include(odDisabled);
  if (Focused() && Index == FCaretIndex) state.Include(odFocused);
  // The canvas as the platform prepares it for an owner-drawn row.
  c->SetFont(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  if (selected) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  } else if (!Enabled()) {
    c->Font()->SetColor(clGrayText);
  }
  ++FRowsPainted;
  if (FStyle == lbStandard) {
    c->FillRect(R);
    c->Brush()->SetStyle(bsClear);
    DrawTabbedText(c, R.Left + 2, R.Top, item.Text);
  } else {
    DrawItem(Index, R, state);
  }
  if (state.Contains(odFocused)) {
    // The brush and font are set again because drawing the text made the brush clear, and an
    // owner's handler may have left any colours behind.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    c->DrawFocusRect(R);
  }
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  TRect clip = c->ClipRect();
  int n = Count();
  int y = 0;
  // Only the rows from TopIndex down to the bottom edge are visited.
  for (int i = FTopIndex; i < n && y < client.Bottom; ++i) {
    const int h = RowHeightOf(i);
    TRect r = Rect(-FHorzPos, y, std::max(client.Width(), FHorzExtent) - FHorzPos,
                   Saturate32(int64_t{y} + h));
    TRect visible;
    // Rows outside the area to be repainted are skipped but still advance y, so the ones below
    // keep their place.
    if (IntersectRect(visible, r, clip)) {
      TCanvas::TState saved = c->SaveState();
      // Keeps each row, above all one drawn by an owner's handler, from painting over its
      // neighbours.
      c->IntersectClipRect(r);
      PaintRow(c, i, r);
      c->RestoreState(saved);
    }
    y = Saturate32(int64_t{y} + h);
  }
  // The rows cover only their own area, so what remains below the last one has to be cleared here.
  if (y < client.Bottom) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, y, client.Right, client.Bottom));
  }
  if (n == 0 && Focused()) {
    // An empty focused list shows the focus rectangle where its first row would be.
    TRect r = Rect(0, 0, client.Width(), ItemHeight());
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(r);
  }
}

}  // namespace vcl
