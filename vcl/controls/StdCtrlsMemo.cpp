// The multi-line edit field.
#include <algorithm>

#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsInput.h"

namespace vcl {

namespace {

// Turns a list of lines into one text, with CR LF after each line, the last included, so {"a",
// "b"} becomes "a\r\nb\r\n" and an empty list gives an empty text. The memo stores a single text
// in FEdit. The line list works on copies split from it by LogicalLines and sends changes back
// through ApplyLines. Layout, caret, scrolling and painting share the row table that Rows derives
// from the same text.
String JoinLines(const std::vector<String>& lines) {
  String out;
  for (const String& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace

// --- TMemoStrings -------------------------------------------------------------------------------

String TMemoStrings::Get(int Index) const {
  // LogicalLines returns a copy, split afresh on each call outside an update bracket, so a loop
  // over Get repeats that work for each index.
  std::vector<String> lines = FMemo->LogicalLines();
  CheckIndex(Index, static_cast<int>(lines.size()));
  return lines[static_cast<size_t>(Index)];
}

int TMemoStrings::GetCount() const {
  return static_cast<int>(FMemo->LogicalLines().size());
}

void TMemoStrings::Put(int Index, const String& S) {
  std::vector<String> lines = FMemo->LogicalLines();
  CheckIndex(Index, static_cast<int>(lines.size()));
  lines[static_cast<size_t>(Index)] = S;
  // Putting a string that itself contains CR LF yields more lines the next time the text is split.
  FMemo->ApplyLines(lines);
}

void TMemoStrings::Insert(int Index, const String& S) {
  std::vector<String> lines = FMemo->LogicalLines();
  // One more than the count is allowed, so Index equal to the count appends.
  CheckIndex(Index, static_cast<int>(lines.size()) + 1);
  lines.insert(lines.begin() + Index, S);
  FMemo->ApplyLines(lines);
}

void TMemoStrings::Delete(int Index) {
  std::vector<String> lines = FMemo->LogicalLines();
  CheckIndex(Index, static_cast<int>(lines.size()));
  lines.erase(lines.begin() + Index);
  FMemo->ApplyLines(lines);
}

void TMemoStrings::Clear() {
  FMemo->ApplyLines({});
}

void TMemoStrings::SetText(const String& Value) {
  // Inside an update bracket the value has to become lines, because FPendingLines will overwrite
  // the memo's text when the bracket closes. Outside it the text goes in unchanged, so "a" stays
  // "a" and gains no final CR LF.
  if (FMemo->FLinesUpdating > 0) {
    TStringList tmp;
    tmp.SetText(Value);
    FMemo->ApplyLines(tmp.ToVector());
    return;
  }
  FMemo->SetText(Value);
}

void TMemoStrings::SetUpdateState(bool Updating) {
  if (Updating) {
    // The snapshot must come before the counter rises: once FLinesUpdating is above zero,
    // LogicalLines returns FPendingLines itself. Nested brackets keep the first snapshot and the
    // changes already made to it.
    if (FMemo->FLinesUpdating == 0) FMemo->FPendingLines = FMemo->LogicalLines();
    ++FMemo->FLinesUpdating;
    return;
  }
  // Only the outermost end writes back. The counter is already zero when SetText runs, so code
  // that reads the lines from there sees the real text and not the pending list.
  if (FMemo->FLinesUpdating > 0 && --FMemo->FLinesUpdating == 0) {
    // The changes made inside the update bracket reach the memo as one new text.
    std::vector<String> lines = std::move(FMemo->FPendingLines);
    FMemo->FPendingLines.clear();
    FMemo->SetText(JoinLines(lines));
  }
}

// --- TCustomMemo --------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this)) {
  FEdit = TEditText(true);
  FControlStyle.Exclude(csFixedHeight);
  FAutoSize = false;
  FAutoSelect = false;
  SetBounds(Left(), Top(), 185, 89);
}

TCustomMemo::~TCustomMemo() {
  delete FLines;
}

std::vector<String> TCustomMemo::LogicalLines() const {
  // Edits made within an update bracket build on one another through this list while FEdit still
  // holds the old text.
  if (FLinesUpdating > 0) return FPendingLines;
  std::vector<String> lines;
  const String& t = FEdit.Text();
  size_t from = 0;
  // A final CR LF ends the last line and does not open another: "a\r\nb" and "a\r\nb\r\n" both
  // give two lines, "\r\n" gives one empty line and an empty text gives none. Rows differs here,
  // since it adds an empty row after a final CR LF where the caret can stand.
  while (from < t.size()) {
    size_t br = t.find("\r\n", from);
    if (br == String::npos) {
      lines.push_back(t.substr(from));
      break;
    }
    lines.push_back(t.substr(from, br - from));
    from = br + 2;
  }
  return lines;
}

void TCustomMemo::ApplyLines(const std::vector<String>& Lines) {
  if (FLinesUpdating > 0) {
    FPendingLines = Lines;
    return;
  }
  SetText(JoinLines(Lines));
}

void TCustomMemo::SetLines(TStrings* Value) {
  // The content goes into the memo's own FLines object; the pointer passed in is not kept.
  FLines->Assign(Value);
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // The bars are window style bits set in CreateParams, so an existing window has to be made again
  // to change them. Without a window, the stored value is picked up when one is created.
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapped rows fit the width and have no sideways scroll, so an old offset would shift them out
  // of view.
  FScrollX = 0;
  Invalidate();
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

bool TCustomMemo::Wraps() const {
  // A horizontal bar overrides word wrap: with ssHorizontal or ssBoth, lines stay whole whatever
  // FWordWrap says.
  return FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth;
}

// Returns the display rows as start and length within the text, without the CR LF. The result is a
// reference to the cache, so it must not be held across a change of text or width. There is at
// least one row, even for an empty text, and callers index rows on that basis.
const std::vector<TCustomMemo::Row>& TCustomMemo::Rows() const {
  // Width 0 stands for no wrapping. A wrapping memo uses at least 1, so a tiny control cannot be
  // mistaken for an unwrapped one.
  int32_t width = Wraps() ? std::max(1, const_cast<TCustomMemo*>(this)->TextRect().Width()) : 0;
  // The cache holds while text version and width are unchanged. A resize therefore rebuilds the
  // rows only when the memo wraps, as the width is otherwise 0.
  if (FRowsVersion == FTextVersion && FRowsWidth == width && !FRows.empty()) return FRows;
  FRows.clear();
  const String& t = FEdit.Text();
  TCanvas* c = Canvas();
  c->SetFont(Font());
  int32_t start = 0;
  const auto n = static_cast<int32_t>(t.size());
  while (true) {
    size_t br = t.find("\r\n", static_cast<size_t>(start));
    auto end = br == String::npos ? n : static_cast<int32_t>(br);
    if (width == 0) {
      FRows.push_back({start, end - start});
    } else {
      // Break the line at the last blank that keeps the row within the width.
      int32_t rowStart = start;
      while (true) {
        int32_t fit = rowStart, lastBlank = -1, w = 0;
        while (fit < end) {
          int cw = c->TextWidth(t.substr(static_cast<size_t>(fit), 1));
          // The first character is taken even if it is wider than the row. Otherwise cut would
          // equal rowStart and the loop would never end.
          if (w + cw > width && fit > rowStart) break;
          w += cw;
          if (t[static_cast<size_t>(fit)] == ' ') lastBlank = fit;
          ++fit;
        }
        if (fit >= end) {
          FRows.push_back({rowStart, end - rowStart});
          break;
        }
        // The blank stays on the row it ends. With 10-pixel characters and a width of 50, "aaa
        // bbb" fits five characters, finds the blank at 3 and cuts at 4, giving rows {0, 4} and
        // {4, 3}. Without a blank, "abcdefg" is cut at 5, in mid-word.
        int32_t cut = lastBlank >= rowStart ? lastBlank + 1 : fit;
        FRows.push_back({rowStart, cut - rowStart});
        rowStart = cut;
      }
    }
    if (br == String::npos) break;
    // Skips the CR LF, so after a hard break the next row starts two past this one's end. After a
    // wrap it starts exactly at the end, which is how PosFromPoint and the End key tell the two
    // apart.
    start = static_cast<int32_t>(br) + 2;
  }
  FRowsVersion = FTextVersion;
  FRowsWidth = width;
  return FRows;
}

int32_t TCustomMemo::CaretRow() const {
  const auto& rows = Rows();
  int32_t caret = FEdit.Caret();
  // The last row whose start is at or before the caret.
  auto it = std::upper_bound(rows.begin(), rows.end(), caret,
                             [](int32_t pos, const Row& r) { return pos < r.Start; });
  // A position shared by two wrapped rows belongs to the later one: with rows {0, 4} and {4, 3},
  // caret 4 is on row 1.
  return std::max<int32_t>(0, static_cast<int32_t>(it - rows.begin()) - 1);
}

int32_t TCustomMemo::VisibleRows() const {
  return std::max<int32_t>(1, const_cast<TCustomMemo*>(this)->TextRect().Height() / LineHeight());
}

void TCustomMemo::SetTopRow(int32_t Row) {
  // The last row can go no higher than the bottom of the view: 20 rows with 6 visible allow top
  // rows 0 to 14. A text shorter than the view stays at 0.
  int32_t maxTop = std::max<int32_t>(0, static_cast<int32_t>(Rows().size()) - VisibleRows());
  Row = std::clamp(Row, 0, maxTop);
  if (Row == FTopRow) return;
  FTopRow = Row;
  UpdateScrollBars();
  Invalidate();
}

// Gives the point of a text position in the same coordinates as TextRect, with scrolling taken
// off. The point may lie outside the visible area, so PaintText checks it before drawing the
// caret.
TPoint TCustomMemo::PointFromPos(int32_t Pos) {
  const auto& rows = Rows();
  TRect area = TextRect();
  Pos = std::clamp(Pos, 0, FEdit.Length());
  auto it = std::upper_bound(rows.begin(), rows.end(), Pos,
                             [](int32_t pos, const Row& r) { return pos < r.Start; });
  auto row = std::max<int32_t>(0, static_cast<int32_t>(it - rows.begin()) - 1);
  const Row& r = rows[static_cast<size_t>(row)];
  TCanvas* c = Canvas();
  c->SetFont(Font());
  String text = DisplayText();
  int x =
      c->TextWidth(text.substr(static_cast<size_t>(r.Start),
                               static_cast<size_t>(std::min(Pos, r.Start + r.Length) - r.Start)));
  return Point(area.Left + x - FScrollX, area.Top + (row - FTopRow) * LineHeight());
}

int32_t TCustomMemo::PosFromPoint(TPoint P) {
  const auto& rows = Rows();
  TRect area = TextRect();
  int32_t row = FTopRow + (P.Y - area.Top) / std::max(1, LineHeight());
  // Integer division rounds toward zero, so a point just above the area would otherwise count as
  // the top row. Any point above it selects the row before the top one.
  if (P.Y < area.Top) row = FTopRow - 1;
  row = std::clamp<int32_t>(row, 0, static_cast<int32_t>(rows.size()) - 1);
  const Row& r = rows[static_cast<size_t>(row)];
  TCanvas* c = Canvas();
  c->SetFont(Font());
  String text = DisplayText();
  int x = P.X - area.Left + FScrollX;
  int acc = 0;
  for (int32_t i = 0; i < r.Length; ++i) {
    int w = c->TextWidth(text.substr(static_cast<size_t>(r.Start + i), 1));
    // The nearer side of the character wins. For a width of 7 the limit is 4 pixels in: x offset 3
    // lands before the character, 4 goes past it.
    if (x < acc + (w + 1) / 2) return r.Start + i;
    acc += w;
  }
  // The end of a wrapped row is the start of the next; stay before a blank that broke it.
  int32_t end = r.Start + r.Length;
  if (row + 1 < static_cast<int32_t>(rows.size()) &&
      rows[static_cast<size_t>(row) + 1].Start == end && r.Length > 0)
    --end;
  return end;
}

// Moves the view by the least number of rows that shows the caret, then limits the top row as
// SetTopRow does. It sets FTopRow directly and does not repaint, so that is left to the caller.
void TCustomMemo::ScrollCaret() {
  int32_t row = CaretRow();
  int32_t rows = VisibleRows();
  if (row < FTopRow) FTopRow = row;
  if (row >= FTopRow + rows) FTopRow = row - rows + 1;
  int32_t maxTop = std::max<int32_t>(0, static_cast<int32_t>(Rows().size()) - rows);
  FTopRow = std::clamp(FTopRow, 0, maxTop);
  if (!Wraps()) {
    const Row& r = Rows()[static_cast<size_t>(row)];
    TCanvas* c = Canvas();
    c->SetFont(Font());
    String text = DisplayText();
    int caretX = c->TextWidth(
        text.substr(static_cast<size_t>(r.Start), static_cast<size_t>(FEdit.Caret() - r.Start)));
    int width = std::max(1, TextRect().Width());
    // Puts the caret on the last visible pixel column: for width 300 and caretX 450 the offset
    // becomes 151, and 450 - 151 is 299.
    if (caretX - FScrollX >= width) FScrollX = caretX - width + 1;
    // Going left, a third of the width is kept visible before the caret: with width 300, offset
    // 500 and caretX 400, the new offset is 300.
    if (caretX < FScrollX) FScrollX = std::max(0, caretX - width / 3);
  } else {
    FScrollX = 0;
  }
  UpdateScrollBars();
}

void TCustomMemo::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  HWND h = Handle();
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    TScrollInfo si;
    // The memo's bars stay while its style asks for them, also with nothing to scroll.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // The range counts from 0, and a scroll bar's highest position is nMax - nPage + 1. For 20
    // rows and 6 visible that is 19 - 6 + 1 = 14, the same limit SetTopRow uses.
    si.nMax = std::max<int32_t>(0, static_cast<int32_t>(Rows().size()) - 1);
    si.nPage = static_cast<UINT>(VisibleRows());
    si.nPos = FTopRow;
    SetScrollInfo(h, SB_VERT, si, true);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    TScrollInfo si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    // The horizontal range is fixed and not measured from the text.
    si.nMax = 32767;
    si.nPage = static_cast<UINT>(std::max(1, TextRect().Width()));
    si.nPos = FScrollX;
    SetScrollInfo(h, SB_HORZ, si, true);
  }
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style &= ~(ES_AUTOHSCROLL);
  // ES_WANTRETURN is read from FWantReturns when the window is created, while the key handlers
  // below test the field itself.
  Params.Style |= ES_MULTILINE | (FWantReturns ? ES_WANTRETURN : 0);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::CreateWnd() {
  inherited::CreateWnd();
  // The platform's memo shows the bars its style asks for all the time.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) ShowScrollBar(Handle(), SB_VERT, true);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) ShowScrollBar(Handle(), SB_HORZ, true);
  UpdateScrollBars();
}

void TCustomMemo::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  if (FWantTabs)
    Message.Result |= DLGC_WANTTAB;
  else
    Message.Result &= ~DLGC_WANTTAB;
}

void TCustomMemo::CMWantSpecialKey(TCMWantSpecialKey& Message) {
  inherited::CMWantSpecialKey(Message);
  // Return starts a new line; Escape stays a dialog key (the cancel button).
  if (Message.CharCode == VK_RETURN && FWantReturns) Message.Result = 1;
}

void TCustomMemo::WMVScroll(TWMVScroll& Message) {
  // An empty result means there is no position to go to, and the view stays. A line step is one
  // row and a page step is the number of visible rows. SetTopRow limits the target, so the plain
  // row count can serve as the end.
  if (auto top =
          ScrollCodeTarget(static_cast<int>(Message.ScrollCode), FTopRow, 1, VisibleRows(),
                           static_cast<int16_t>(Message.Pos), static_cast<int32_t>(Rows().size())))
    SetTopRow(*top);
  Message.Result = 0;
}

void TCustomMemo::WMHScroll(TWMHScroll& Message) {
  int width = std::max(1, TextRect().Width());
  // The memo keeps no right end for its text, so SB_RIGHT leaves the position.
  int pos = ScrollCodeTarget(static_cast<int>(Message.ScrollCode), FScrollX, 8, width,
                             static_cast<int16_t>(Message.Pos), FScrollX)
                .value_or(FScrollX);
  // Only the left side is limited, since no text width is known here.
  FScrollX = std::max(0, pos);
  UpdateScrollBars();
  Invalidate();
  Message.Result = 0;
}

void TCustomMemo::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  UpdateScrollBars();
}

bool TCustomMemo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Three lines a notch; a memo whose lines all show has nothing to scroll: its parent may.
  if (static_cast<int32_t>(Rows().size()) <= VisibleRows() && FTopRow == 0) return false;
  SetTopRow(FTopRow - (WheelDelta / WHEEL_DELTA) * 3);
  return true;
}

bool TCustomMemo::EditKey(Word Key, TShiftState Shift) {
  bool shift = Shift.Contains(ssShift);
  bool ctrl = Shift.Contains(ssCtrl);
  const auto& rows = Rows();
  int32_t row = CaretRow();
  auto rowCount = static_cast<int32_t>(rows.size());
  // Moves the caret to another row at the same x. FCaretX holds the x where a run of vertical
  // moves began, so passing through a short line does not lose the column; -1 means none is
  // remembered. It is put back after SelectionMoved so the next vertical move still finds it.
  auto toRow = [&](int32_t target) {
    target = std::clamp(target, 0, rowCount - 1);
    TPoint p = PointFromPos(FEdit.Caret());
    if (FCaretX < 0) FCaretX = p.X;
    TRect area = TextRect();
    int32_t pos = PosFromPoint(Point(FCaretX, area.Top + (target - FTopRow) * LineHeight()));
    int keepX = FCaretX;
    FEdit.MoveCaret(pos, shift);
    SelectionMoved();
    FCaretX = keepX;
  };
  switch (Key) {
    case VK_UP:
      toRow(row - 1);
      return true;
    case VK_DOWN:
      toRow(row + 1);
      return true;
    case VK_PRIOR:
      toRow(row - std::max(1, VisibleRows() - 1));
      return true;
    case VK_NEXT:
      // One row less than a page, so with 6 visible rows the caret moves 5; the step is at least
      // 1.
      toRow(row + std::max(1, VisibleRows() - 1));
      return true;
    case VK_HOME:
      FCaretX = -1;
      // Home goes to the start of the display row, which in a wrapped line need not be the start
      // of the line.
      FEdit.MoveCaret(ctrl ? 0 : rows[static_cast<size_t>(row)].Start, shift);
      SelectionMoved();
      return true;
    case VK_END: {
      FCaretX = -1;
      const Row& r = rows[static_cast<size_t>(row)];
      int32_t end = r.Start + r.Length;
      if (row + 1 < rowCount && rows[static_cast<size_t>(row) + 1].Start == end && r.Length > 0)
        --end;  // a wrapped row ends before the blank that broke it
      FEdit.MoveCaret(ctrl ? FEdit.Length() : end, shift);
      SelectionMoved();
      return true;
    }
    default:
      break;
  }
  // Any other key ends the vertical run, so the next Up or Down takes its column from the caret's
  // new place.
  FCaretX = -1;
  return inherited::EditKey(Key, Shift);
}

bool TCustomMemo::EditChar(char Key) {
  FCaretX = -1;
  if (Key == '\r' || Key == '\n') {
    // Returning true uses up the key without an edit, so a read-only memo does not pass it to the
    // inherited handler.
    if (!FWantReturns || FReadOnly) return true;
    // The break goes in as a CR LF pair because LogicalLines and Rows split on nothing else.
    // TextEdited runs only if ReplaceSel reports a change.
    if (FEdit.ReplaceSel("\r\n", FMaxLength)) TextEdited();
    return true;
  }
  if (Key == '\t') {
    if (!FWantTabs || FReadOnly) return true;
    if (FEdit.ReplaceSel("\t", FMaxLength)) TextEdited();
    return true;
  }
  return inherited::EditChar(Key);
}

void TCustomMemo::PaintText(TCanvas* c, const TRect& Area) {
  const auto& rows = Rows();
  String text = DisplayText();
  int lineH = LineHeight();
  TColor textColor = Enabled() ? Font()->Color() : clGrayText;
  int32_t ss = FEdit.SelStart(), se = FEdit.SelEnd();
  if (!SelectionVisible()) ss = se = 0;
  int y = Area.Top;
  // Only the rows that show are drawn.
  for (auto row = static_cast<size_t>(FTopRow); row < rows.size() && y < Area.Bottom; ++row) {
    const Row& r = rows[row];
    String line = text.substr(static_cast<size_t>(r.Start), static_cast<size_t>(r.Length));
    int lineW = c->TextWidth(line);
    int x = Area.Left - FScrollX;
    if (FAlignment == taRightJustify) x = Area.Right - lineW;
    if (FAlignment == taCenter) x = Area.Left + (Area.Width() - lineW) / 2;
    auto seg = [&](int32_t from, int32_t to, bool sel) {
      from = std::max(from, r.Start);
      to = std::min(to, r.Start + r.Length);
      if (to <= from) return;
      String part = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
      int px = x + c->TextWidth(text.substr(static_cast<size_t>(r.Start),
                                            static_cast<size_t>(from - r.Start)));
      if (sel) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clHighlight);
        c->FillRect(Rect(px, y, px + c->TextWidth(part), y + lineH));
        c->Font()->SetColor(clHighlightText);
      } else {
        c->Font()->SetColor(textColor);
      }
      c->Brush()->SetStyle(bsClear);
      c->TextOut(px, y, part);
    };
    seg(r.Start, ss, false);
    seg(ss, se, true);
    seg(se, r.Start + r.Length, false);
    y += lineH;
  }
  // Painted with the focus: the caret blinks from now on.
  if (Focused() && FCaretTimer == 0) StartCaretBlink();
  if (CaretShown()) {
    TPoint p = PointFromPos(FEdit.Caret());
    if (p.Y >= Area.Top && p.Y < Area.Bottom) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clWindowText);
      c->FillRect(Rect(p.X, p.Y, p.X + 1, p.Y + lineH));
    }
  }
}

}  // namespace vcl
