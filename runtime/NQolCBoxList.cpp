// The drop-down list of the multi-column combo box: drawing the columns, its size and place,
// the keys that carry the chosen item into the combo box, and the search of the reference
// column.
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/NQolCBox.h"
#include "vcl/core/SysUtils.h"
#include "vcl/engine/AsciiCase.h"
#include "vcl/window/Windows.h"

namespace ombrix {

using vcl::TRect;

VCL_PUBLISHED(TCBList, TSortedListBox) {}

TCBList::TCBList(vcl::TComponent* AOwner) : TSortedListBox(AOwner) {
  SetVisible(false);
  SetIntegralHeight(true);
  SetStyle(vcl::lbOwnerDrawFixed);
  vcl::TListBox::SetSorted(false);
  SetBorderStyle(vcl::bsSingle);
  SetMultiSelect(false);
}

TCBList::~TCBList() {
  if (FCombo != nullptr) FCombo->FListBox = nullptr;
  FCombo = nullptr;
}

bool TCBList::ComboAlive() const {
  return FCombo != nullptr && !FCombo->ComponentState().Contains(vcl::csDestroying);
}

// --- Size and place -------------------------------------------------------------------------

void TCBList::CalcHorzExtent() {
  if (FCombo == nullptr) return;
  TColumnInfo* columns = FCombo->Columns();
  vcl::TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  vcl::TTextMetric tm;
  vcl::GetTextMetrics(canvas->Handle(), tm);
  // 16-bit arithmetic on purpose: the extent wraps as the window's extent field does.
  uint16_t sum = 0;
  const int n = columns->GetNumColumns();
  for (int i = 0; i < n && i <= 255; ++i) {
    const auto col = static_cast<TColumnRange>(i);
    const uint32_t width =
        static_cast<uint32_t>(columns->GetWidth(col)) * static_cast<uint32_t>(tm.tmAveCharWidth);
    sum = static_cast<uint16_t>(sum + width + static_cast<uint32_t>(columns->GetGap(col)));
  }
  if (sum != 0) FHorzExtent = sum;
}

void TCBList::AdjustHeight() {
  if (FCombo == nullptr) return;
  const int rowHeight = FCombo->FItemHeight;
  const int frame = 4 * vcl::GetSystemMetrics(vcl::SM_CYBORDER);
  if (ComponentState().Contains(vcl::csDesigning)) {
    SetHeight(FCombo->Preview()
                  ? vcl::Saturate32(frame + int64_t{FCombo->DropDownCount()} * rowHeight)
                  : 0);
    return;
  }
  int rows = Items()->Count();
  if (rows > FCombo->DropDownCount()) rows = FCombo->DropDownCount();
  if (rows < 1) rows = 1;
  SetHeight(vcl::Saturate32(frame + int64_t{rows} * rowHeight));
  if (Visible()) BringToFront();  // cover the controls below the edit field
}

void TCBList::AdjustTop() {
  if (FCombo == nullptr) return;
  const int comboTop = FCombo->ListOrigin().Y;
  SetTop(FCombo->ListOnTop() ? comboTop - Height() : comboTop + FCombo->Height());
}

void TCBList::Invalidate() {
  ++FGeneration;
  inherited::Invalidate();
}

// --- Keys, focus ----------------------------------------------------------------------------

void TCBList::UpdateComboText() {
  if (ComboAlive()) FCombo->TakeListItem(ItemIndex(), false);
}

void TCBList::KeyDown(Word& Key, vcl::TShiftState Shift) {
  if (Key == vcl::VK_TAB && ComboAlive()) {
    FCombo->SetFocus();
    FCombo->KeyDown(Key, Shift);
  }
  inherited::KeyDown(Key, Shift);
}

void TCBList::KeyUp(Word& Key, vcl::TShiftState Shift) {
  if (ComboAlive()) {
    switch (Key) {
      case vcl::VK_TAB:
        FCombo->SetFocus();
        break;
      case vcl::VK_RETURN:
        FCombo->TakeListItem(ItemIndex(), true);
        break;
      case vcl::VK_ESCAPE:
        FCombo->SetText(FCombo->FEnterText);
        FCombo->SetFocus();
        break;
      default:
        UpdateComboText();
        break;
    }
  }
  inherited::KeyUp(Key, Shift);
}

void TCBList::DoExit() {
  inherited::DoExit();
  if (ComboAlive() && FCombo->Focused()) return;  // back to its own edit field: stay open
  SendToBack();
  Hide();
}

// --- Searching ------------------------------------------------------------------------------

namespace {

inline unsigned char UpAscii(unsigned char c) {
  return static_cast<unsigned char>(vcl::ascii::UpCase(static_cast<char>(c)));
}

}  // namespace

const vcl::TFirstByteIndex& TCBList::ColumnFirsts(TColumnRange aColumn) const {
  const vcl::TListItemVector& items = *FData;
  if (FColumnFirsts && FColumnFirsts->Version == items.TextsVersion() &&
      FColumnFirsts->Column == aColumn)
    return FColumnFirsts->Bytes;
  auto firsts = std::make_unique<TColumnFirsts>();
  firsts->Bytes.Bytes.resize(items.size());
  unsigned char* out = firsts->Bytes.Bytes.data();
  for (const vcl::TListItemData& item : items) {
    // Only the column's first byte counts: its end is not looked for.
    const char* p = item.Text.data();
    const char* end = p + item.Text.size();
    for (int c = 0; c < aColumn && p != end; ++c) {
      p = detail::FindTab(p, end);
      if (p == end) break;
      ++p;
    }
    *out = p == end || *p == '\t' ? 0 : UpAscii(static_cast<unsigned char>(*p));
    ++firsts->Bytes.Counts[*out++];
  }
  firsts->Version = items.TextsVersion();
  firsts->Column = aColumn;
  FColumnFirsts = std::move(firsts);
  return FColumnFirsts->Bytes;
}

int TCBList::FindColumnPrefix(const String& aUpper, TColumnRange aColumn) const {
  const int count = Count();
  if (count == 0) return -1;
  const size_t length = aUpper.size();
  if (length == 0) return 0;  // every item begins with the empty text, a missing column too
  // Only the items whose column begins with the same letter are asked, in their order: the
  // first of them that matches is the first in the list.
  const vcl::TFirstByteIndex& firsts = ColumnFirsts(aColumn);
  const auto first = static_cast<unsigned char>(aUpper[0]);
  const char* upper = aUpper.data();
  const size_t n = firsts.Bytes.size();
  for (size_t i = firsts.Find(first, 0, n); i < n; i = firsts.Find(first, i + 1, n)) {
    const std::string_view column = detail::ColumnOf((*FData)[i].Text, aColumn);
    if (column.size() < length) continue;
    size_t k = 0;
    while (k < length && vcl::UpCase(column[k]) == upper[k]) ++k;
    if (k == length) return static_cast<int>(i);
  }
  return -1;
}

// --- Drawing --------------------------------------------------------------------------------

void TCBList::DrawItem(int Index, TRect Rect, vcl::TOwnerDrawState State) {
  if (!ComboAlive()) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  if (FCombo->Style() == psStandard)
    DrawStandardStyle(Index, Rect, State);
  else
    DrawColumnStyle(Index, Rect, State, FCombo->Style());
}

void TCBList::DrawColumnStyle(int Index, const TRect& Rect, vcl::TOwnerDrawState State,
                              TListStyle Style) {
  TColumnInfo* columns = FCombo->Columns();
  const int n = columns->GetNumColumns();
  if (n == 0) {
    DrawStandardStyle(Index, Rect, State);
    return;
  }
  vcl::TCanvas* canvas = Canvas();
  // Measured before a bold row changes the font, so that bold rows keep the column places.
  vcl::TTextMetric tm;
  vcl::GetTextMetrics(canvas->Handle(), tm);
  const int average = tm.tmAveCharWidth;

  const vcl::TColor listColor = Color();
  const vcl::TColor fontColor = Font()->Color();
  canvas->Brush()->SetColor(listColor);
  canvas->FillRect(Rect);
  canvas->Pen()->SetColor(fontColor);
  vcl::TColor text = fontColor;
  const bool selected = State.Contains(vcl::odSelected);
  if (Style == psBoldStyle) {
    vcl::TFontStyles style = canvas->Font()->Style();
    if (selected)
      style.Include(vcl::fsBold);
    else
      style.Exclude(vcl::fsBold);
    canvas->Font()->SetStyle(style);
  } else if (selected) {
    canvas->Brush()->SetColor(vcl::clHighlight);
    text = vcl::clHighlightText;
  }
  const bool refTakesText = selected && Style == psColumnStyle;
  const vcl::TColor separator = vcl::ColorToRGB(listColor) == vcl::ColorToRGB(vcl::clBtnFace)
                                    ? vcl::clBtnShadow
                                    : vcl::clBtnFace;

  // Columns start at the client area's left edge, not at the row's.
  TRect cell{0, Rect.Top, 0, Rect.Bottom};
  for (int i = 0; i < n && i <= 255; ++i) {
    const auto col = static_cast<TColumnRange>(i);
    const String s = FCombo->GetColumnStr(col, Index);
    canvas->Font()->SetColor(
        i == FCombo->ReferenceColumn() && !refTakesText ? FCombo->ReferenceColumnColor() : text);
    // Widths and gaps come from column definitions, which may hold any 32-bit number: the
    // arithmetic is done in 64 bits and saturated, never wrapped.
    const int32_t width = vcl::Saturate32(int64_t{columns->GetWidth(col)} * average);
    const int32_t gap = columns->GetGap(col);
    int64_t offset = gap;
    switch (columns->GetJust(col)) {
      case cjRight:
        offset = int64_t{width} - canvas->TextWidth(s) - gap;
        break;
      case cjCenter:
        offset = (int64_t{width} - canvas->TextWidth(s)) / 2;
        break;
      case cjLeft:
      default:
        break;
    }
    cell.Left = cell.Right;
    cell.Right = vcl::Saturate32(int64_t{cell.Right} + width);
    canvas->TextRect(cell, vcl::Saturate32(cell.Left + offset), cell.Top, s);
    if (i == n - 1) break;
    canvas->Pen()->SetColor(separator);
    canvas->MoveTo(cell.Right - 1, cell.Top);
    canvas->LineTo(cell.Right - 1, cell.Bottom);
    cell.Right = vcl::Saturate32(int64_t{cell.Right} + 1);  // one background pixel before
                                                              // the next cell
    if (cell.Right >= Rect.Right) break;
  }
}

void TCBList::DrawStandardStyle(int Index, const TRect& Rect, vcl::TOwnerDrawState State) {
  vcl::TCanvas* canvas = Canvas();
  const vcl::TColor fontColor = Font()->Color();
  canvas->Pen()->SetColor(fontColor);
  vcl::TColor text = fontColor;
  if (State.Contains(vcl::odSelected)) {
    canvas->Brush()->SetColor(vcl::clHighlight);
    text = vcl::clHighlightText;
  } else {
    canvas->Brush()->SetColor(Color());
  }
  canvas->FillRect(Rect);
  const int n = FCombo->Columns()->GetNumColumns();
  if (n > 0) {
    // The reference column keeps its colour in a selected row, unless that colour would
    // vanish into the highlight (the default black, or a navy): below 3:1 against it, the
    // column is drawn in the highlight's text colour like the others.
    constexpr double kLeastContrast = 3.0;
    vcl::TColor reference = FCombo->ReferenceColumnColor();
    if (State.Contains(vcl::odSelected) &&
        vcl::ContrastRatio(reference, vcl::clHighlight) < kLeastContrast)
      reference = vcl::clHighlightText;
    TRect cell{0, Rect.Top, 0, Rect.Bottom};
    for (int i = 0; i < n && i <= 255; ++i) {
      const auto col = static_cast<TColumnRange>(i);
      const String s = FCombo->GetColumnStr(col, Index) + ' ';
      canvas->Font()->SetColor(i == FCombo->ReferenceColumn() ? reference : text);
      cell.Left = cell.Right;
      cell.Right = vcl::Saturate32(int64_t{cell.Right} + canvas->TextWidth(s));
      canvas->TextRect(cell, cell.Left, cell.Top, s);
    }
    return;
  }
  if (Index < 0 || Index >= Count()) return;
  String s = (*FData)[static_cast<size_t>(Index)].Text;
  for (char& c : s)
    if (c == '\t') c = ' ';
  // The font colour stays the one the list box prepared for the row.
  canvas->TextOut(Rect.Left + 2, Rect.Top, s);
}

}  // namespace ombrix
