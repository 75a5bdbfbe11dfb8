// Input rules that the edit field, the memo, the list box and the combo box's edit part
// share: where a caret key takes the caret, the answer to a get-selection message, and
// where a scroll bar code takes a scroll position.
#pragma once

#include <cstdint>
#include <optional>

#include "vcl/window/Messages.h"
#include "vcl/controls/StdCtrlsText.h"
#include "vcl/window/Windows.h"

namespace vcl {

// Where Left, Right, Home or End take the caret of a single-line field (Ctrl+arrow by
// words); nothing for other keys. An arrow without Shift or Ctrl first collapses a
// selection to its own edge.
inline std::optional<int32_t> CaretKeyTarget(const TEditText& edit, Word key, bool shift,
                                             bool ctrl) {
  int32_t caret = edit.Caret();
  bool collapse = !shift && !ctrl && edit.SelLength() > 0;
  switch (key) {
    case VK_LEFT:
      if (collapse) return edit.SelStart();
      return ctrl ? edit.WordLeft(caret) : edit.PrevPos(caret);
    case VK_RIGHT:
      if (collapse) return edit.SelEnd();
      return ctrl ? edit.WordRight(caret) : edit.NextPos(caret);
    case VK_HOME:
      return 0;
    case VK_END:
      return edit.Length();
    default:
      return std::nullopt;
  }
}

// EM_GETSEL / CB_GETEDITSEL: the start and end of the selection, through the pointers in
// WParam and LParam where given, and packed into the result.
inline void AnswerGetSel(const TEditText& edit, TMessage& Message) {
  auto start = static_cast<DWORD>(edit.SelStart());
  auto end = static_cast<DWORD>(edit.SelEnd());
  if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = start;
  if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = end;
  Message.Result = MakeLong(static_cast<Word>(start), static_cast<Word>(end));
}

// The position a scroll bar code takes pos to: a line or a page back or on, the thumb's
// position, the first position or last; nothing for codes that do not scroll (the
// vertical and horizontal codes share their numbers).
inline std::optional<int> ScrollCodeTarget(int code, int pos, int line, int page, int thumb,
                                           int last) {
  switch (code) {
    case SB_LINEUP:
      return pos - line;
    case SB_LINEDOWN:
      return pos + line;
    case SB_PAGEUP:
      return pos - page;
    case SB_PAGEDOWN:
      return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return thumb;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return last;
    default:
      return std::nullopt;
  }
}

}  // namespace vcl
