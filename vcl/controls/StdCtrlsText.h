// The text and selection of an edit field, kept apart from drawing and input so that the
// single-line edit, the memo and the combo box's edit part share one set of editing rules.
//
// Positions count characters from 0. The selection runs between the anchor (where it
// started) and the caret (where it ends); Shift+arrow moves the caret and keeps the anchor.
// In multi-line text a line break is the pair CR LF, and the caret never stands inside it.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

class TEditText {
 public:
  using String = std::string;

  explicit TEditText(bool multiLine = false) : FMultiLine(multiLine) {}

  const String& Text() const { return FText; }
  int32_t Length() const { return static_cast<int32_t>(FText.size()); }
  bool MultiLine() const { return FMultiLine; }

  // Replaces the whole text; the caret goes to the start and nothing is selected.
  void SetText(const String& text);

  int32_t Caret() const { return FCaret; }
  int32_t Anchor() const { return FAnchor; }
  int32_t SelStart() const { return FCaret < FAnchor ? FCaret : FAnchor; }
  int32_t SelEnd() const { return FCaret < FAnchor ? FAnchor : FCaret; }
  int32_t SelLength() const { return SelEnd() - SelStart(); }
  String SelText() const { return FText.substr(SelStart(), SelLength()); }

  // Selects from start to end (the caret ends at end), as the edit control's EM_SETSEL:
  // start -1 removes the selection and leaves the caret; end -1, or past the text, means
  // the end of the text; start past end selects backwards.
  void SetSel(int32_t start, int32_t end);
  void SetSelStart(int32_t start);    // caret there, nothing selected
  void SetSelLength(int32_t length);  // keeps SelStart, selects length characters
  void SelectAll() { SetSel(0, -1); }

  // Moves the caret; with extend the anchor stays, otherwise the selection collapses.
  void MoveCaret(int32_t pos, bool extend);

  // Replaces the selection with text (line breaks are normalised to CR LF in multi-line
  // text and cut at the first break in single-line text). A positive maxLength limits the
  // resulting length: the inserted text is cut to fit. The caret ends after the insertion.
  // Returns true when the text changed.
  bool ReplaceSel(const String& text, int32_t maxLength = 0);

  // Backspace and Delete: remove the selection, or else the character (a whole line break,
  // or with word the run up to the previous/next word start) before/after the caret.
  bool DeleteBack(bool word = false);
  bool DeleteForward(bool word = false);

  // Neighbouring caret stops: one character (stepping over a CR LF as a unit) or a word.
  int32_t PrevPos(int32_t pos) const;
  int32_t NextPos(int32_t pos) const;
  int32_t WordLeft(int32_t pos) const;
  int32_t WordRight(int32_t pos) const;

  // Lines of multi-line text: number, start position of line i, the line holding pos.
  int32_t LineCount() const;
  int32_t LineStart(int32_t line) const;
  int32_t LineLength(int32_t line) const;
  int32_t LineFromPos(int32_t pos) const;

  // One level of undo, as the platform's edit control keeps it.
  bool CanUndo() const { return FCanUndo; }
  bool Undo();
  void ClearUndo() { FCanUndo = false; }

 private:
  void Remember();
  int32_t Clamp(int32_t pos) const;
  int32_t Snap(int32_t pos) const;  // out of the middle of a CR LF pair
  String Normalise(const String& text) const;

  String FText;
  int32_t FCaret = 0;
  int32_t FAnchor = 0;
  bool FMultiLine;
  bool FCanUndo = false;
  String FUndoText;
  int32_t FUndoCaret = 0;
  int32_t FUndoAnchor = 0;
};

}  // namespace vcl
