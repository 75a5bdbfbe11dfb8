/*
 * Keeps the text, caret and anchor of an edit field consistent while it is edited. Deletions and
 * insertions meet in ReplaceSel, which normalises and trims the new text, remembers the old state
 * and only then changes anything. SetText goes around that path and drops the undo state.
 * Positions given by callers are clamped to the text, and those stored as caret or anchor are also
 * moved out of a CR LF pair.
 */
#include "vcl/controls/StdCtrlsText.h"

#include <algorithm>

namespace vcl {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void TEditText::SetText(const String& text) {
  // A single-line field keeps a whole text it is given; only typing and pasting stop at a
  // line break.
  FText = FMultiLine ? Normalise(text) : text;
  FCaret = FAnchor = 0;
  FCanUndo = false;
}

int32_t TEditText::Clamp(int32_t pos) const {
  return std::clamp(pos, 0, Length());
}

// In "a\r\nb" position 2 lies between CR and LF and becomes 1, while 1 and 3 stay.
int32_t TEditText::Snap(int32_t pos) const {
  pos = Clamp(pos);
  if (FMultiLine && pos > 0 && pos < Length() && FText[pos - 1] == '\r' && FText[pos] == '\n')
    --pos;
  return pos;
}

TEditText::String TEditText::Normalise(const String& text) const {
  if (!FMultiLine) {
    // A single-line field keeps only the first line of what it is given.
    size_t br = text.find_first_of("\r\n");
    return br == String::npos ? text : text.substr(0, br);
  }
  // CR, LF and CR LF each become one CR LF, so "a\n\rb" gets two breaks. Line counting relies on
  // this form.
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void TEditText::SetSel(int32_t start, int32_t end) {
  if (start < 0) {
    FAnchor = FCaret;
    return;
  }
  if (end < 0 || end > Length()) end = Length();
  FAnchor = Snap(start);
  FCaret = Snap(end);
}

void TEditText::SetSelStart(int32_t start) {
  FCaret = FAnchor = Snap(start);
}

void TEditText::SetSelLength(int32_t length) {
  int32_t s = SelStart();
  FAnchor = s;
  // The end is snapped, so fewer characters may be selected than asked: from 0 in "a\r\nb", length
  // 2 selects just "a".
  FCaret = Snap(s + std::max(length, 0));
}

void TEditText::MoveCaret(int32_t pos, bool extend) {
  FCaret = Snap(pos);
  if (!extend) FAnchor = FCaret;
}

void TEditText::Remember() {
  FUndoText = FText;
  FUndoCaret = FCaret;
  FUndoAnchor = FAnchor;
  FCanUndo = true;
}

bool TEditText::ReplaceSel(const String& text, int32_t maxLength) {
  String ins = Normalise(text);
  int32_t s = SelStart(), len = SelLength();
  if (maxLength > 0) {
    // The selected characters are about to go, so they count as free: length 10, selection 3 and
    // limit 8 leave room for 1. SetText applies no limit, so room can come out negative.
    int32_t room = maxLength - (Length() - len);
    if (room < 0) room = 0;
    if (static_cast<int32_t>(ins.size()) > room) {
      ins.resize(room);
      // Never leave half a line break behind.
      if (!ins.empty() && ins.back() == '\r') ins.pop_back();
    }
  }
  // Leaving before Remember keeps the existing undo level when there is nothing to do.
  if (len == 0 && ins.empty()) return false;
  Remember();
  FText.replace(s, len, ins);
  FCaret = FAnchor = s + static_cast<int32_t>(ins.size());
  return true;
}

bool TEditText::DeleteBack(bool word) {
  if (SelLength() == 0) {
    if (FCaret == 0) return false;
    // Only the anchor moves, turning the doomed characters into a selection for ReplaceSel.
    FAnchor = word ? WordLeft(FCaret) : PrevPos(FCaret);
  }
  return ReplaceSel(String());
}

bool TEditText::DeleteForward(bool word) {
  if (SelLength() == 0) {
    if (FCaret >= Length()) return false;
    FAnchor = word ? WordRight(FCaret) : NextPos(FCaret);
  }
  return ReplaceSel(String());
}

int32_t TEditText::PrevPos(int32_t pos) const {
  pos = Clamp(pos);
  if (pos == 0) return 0;
  if (FMultiLine && pos >= 2 && FText[pos - 1] == '\n' && FText[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}

int32_t TEditText::NextPos(int32_t pos) const {
  pos = Clamp(pos);
  if (pos >= Length()) return Length();
  if (FMultiLine && FText[pos] == '\r' && pos + 1 < Length() && FText[pos + 1] == '\n')
    return pos + 2;
  return pos + 1;
}

// Blanks go first, then the word: in "one two" 7 leads to 4, and 4 to 0.
int32_t TEditText::WordLeft(int32_t pos) const {
  pos = Clamp(pos);
  while (pos > 0 && IsSpace(FText[pos - 1])) --pos;
  while (pos > 0 && !IsSpace(FText[pos - 1])) --pos;
  return Snap(pos);
}

int32_t TEditText::WordRight(int32_t pos) const {
  pos = Clamp(pos);
  while (pos < Length() && !IsSpace(FText[pos])) ++pos;
  while (pos < Length() && IsSpace(FText[pos])) ++pos;
  return Snap(pos);
}

int32_t TEditText::LineCount() const {
  if (!FMultiLine) return 1;
  return 1 + static_cast<int32_t>(std::count(FText.begin(), FText.end(), '\n'));
}

// A line past the last gives -1, which LineLength turns into 0.
int32_t TEditText::LineStart(int32_t line) const {
  if (line <= 0 || !FMultiLine) return 0;
  size_t pos = 0;
  for (int32_t i = 0; i < line; ++i) {
    size_t nl = FText.find('\n', pos);
    if (nl == String::npos) return -1;
    pos = nl + 1;
  }
  return static_cast<int32_t>(pos);
}

int32_t TEditText::LineLength(int32_t line) const {
  int32_t s = LineStart(line);
  if (s < 0) return 0;
  size_t e = FMultiLine ? FText.find("\r\n", s) : String::npos;
  return static_cast<int32_t>((e == String::npos ? FText.size() : e) - s);
}

int32_t TEditText::LineFromPos(int32_t pos) const {
  if (!FMultiLine) return 0;
  pos = Clamp(pos);
  // Only breaks before pos count, so a caret in front of a CR LF is still on the line it ends.
  return static_cast<int32_t>(std::count(FText.begin(), FText.begin() + pos, '\n'));
}

bool TEditText::Undo() {
  if (!FCanUndo) return false;
  // Undo swaps with the remembered state, so a second Undo redoes.
  std::swap(FText, FUndoText);
  std::swap(FCaret, FUndoCaret);
  std::swap(FAnchor, FUndoAnchor);
  FCaret = Snap(FCaret);
  FAnchor = Snap(FAnchor);
  return true;
}

}  // namespace vcl
