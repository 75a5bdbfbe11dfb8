// The records a grid with dgMultiSelect has selected (SelectedRows), and how clicks and
// Shift extend the selection.
#include <algorithm>

#include "vcl/dbctrls/DBGridLink.h"
#include "vcl/dbctrls/DBGrids.h"

namespace vcl {

namespace {

// An order of bookmarks, so that the list finds one by a binary search.
int CompareValues(const TFieldValue& a, const TFieldValue& b) {
  if (a.ValueKind() != b.ValueKind()) return a.ValueKind() < b.ValueKind() ? -1 : 1;
  switch (a.ValueKind()) {
    case TFieldValue::vkNull:
      return 0;
    case TFieldValue::vkInteger:
      return a.AsInt64() == b.AsInt64() ? 0 : (a.AsInt64() < b.AsInt64() ? -1 : 1);
    case TFieldValue::vkFloat:
      return a.AsDouble() == b.AsDouble() ? 0 : (a.AsDouble() < b.AsDouble() ? -1 : 1);
    default:
      return a.Bytes().compare(b.Bytes());
  }
}

bool BookmarkLess(const TBookmark& a, const TBookmark& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (int c = CompareValues(a[i], b[i]); c != 0) return c < 0;
  }
  return a.size() < b.size();
}

}  // namespace

// --- TBookmarkList -------------------------------------------------------------------------------

bool TBookmarkList::Contains(const TBookmark& Bookmark) const {
  return std::binary_search(FItems.begin(), FItems.end(), Bookmark, BookmarkLess);
}

void TBookmarkList::Select(const TBookmark& Bookmark, bool Value) {
  if (Bookmark.empty()) return;
  auto it = std::lower_bound(FItems.begin(), FItems.end(), Bookmark, BookmarkLess);
  const bool present = it != FItems.end() && !BookmarkLess(Bookmark, *it);
  if (Value == present) return;
  if (Value) {
    FItems.insert(it, Bookmark);
  } else {
    FItems.erase(it);
  }
  FGrid->SelectionChanged();
}

bool TBookmarkList::CurrentRowSelected() const {
  TDataSet* ds = FGrid->FDataLink->DataSet();
  return ds != nullptr && FGrid->FDataLink->Active() && Contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool Value) {
  TDataSet* ds = FGrid->FDataLink->DataSet();
  if (ds == nullptr || !FGrid->FDataLink->Active()) return;
  Select(ds->GetBookmark(), Value);
}

void TBookmarkList::Clear() {
  if (FItems.empty()) return;
  FItems.clear();
  FGrid->SelectionChanged();
}

void TBookmarkList::Delete() {
  TDataSet* ds = FGrid->FDataLink->DataSet();
  if (ds == nullptr || !FGrid->FDataLink->Active()) return;
  // Taken out one at a time, so that a failure leaves those not yet deleted selected.
  while (!FItems.empty()) {
    if (ds->GotoBookmark(FItems.back())) ds->Delete();
    FItems.pop_back();
    FGrid->SelectionChanged();
  }
}

void TBookmarkList::Assign(std::vector<TBookmark> Items) {
  std::sort(Items.begin(), Items.end(), BookmarkLess);
  Items.erase(std::unique(Items.begin(), Items.end(),
                          [](const TBookmark& a, const TBookmark& b) {
                            return !BookmarkLess(a, b) && !BookmarkLess(b, a);
                          }),
              Items.end());
  std::erase_if(Items, [](const TBookmark& b) { return b.empty(); });
  if (Items == FItems) return;
  FItems = std::move(Items);
  FGrid->SelectionChanged();
}

// --- The grid's selection ------------------------------------------------------------------------

bool TDBGrid::MultiSelect() const {
  return FOptions.Contains(dgMultiSelect) && FDataLink->Active();
}

void TDBGrid::SetSelectionAnchor() {
  FSelectionBase = FSelectedRows->FItems;
  FHasAnchor = true;
  FAnchorOffset = 0;
}

void TDBGrid::ClearSelection() {
  FSelectedRows->Clear();
  FSelectionBase.clear();
  FHasAnchor = false;
}

void TDBGrid::ExtendSelection() {
  TDataSet* ds = FDataLink->DataSet();
  if (!FHasAnchor || ds == nullptr) return;
  // The records from the anchor to the current one, read without moving.
  std::vector<std::vector<TFieldValue>> rows;
  const int span = static_cast<int>(std::clamp<int64_t>(FAnchorOffset, -(1 << 30), 1 << 30));
  ds->ReadRecords(std::max(0, -span), std::max(0, span), rows);
  std::vector<TBookmark> items = FSelectionBase;
  for (const auto& row : rows) items.push_back(ds->BookmarkOf(row));
  FSelectedRows->Assign(std::move(items));
}

}  // namespace vcl
