// The single-line edit field.
#include <algorithm>

#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsInput.h"
#include "vcl/controls/StdCtrlsMetrics.h"
#include "vcl/window/Clipboard.h"

namespace vcl {

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner), FEdit(false) {
  // With csFixedHeight on from the start the height counts as fixed until AdjustHeight decides
  // otherwise from the border and FAutoSize.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks, csFixedHeight, csOpaque};
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomEdit::~TCustomEdit() { StopCaretBlink(); }

// --- Properties ---------------------------------------------------------------------------------

void TCustomEdit::SetSelStart(int32_t Value) {
  FEdit.SetSelStart(Value);
  SelectionMoved();
}

void TCustomEdit::SetSelLength(int32_t Value) {
  FEdit.SetSelLength(Value);
  SelectionMoved();
}

// Replaces the selection from code: the case rule applies, but neither FReadOnly nor FMaxLength is
// looked at, unlike typing and pasting. When ReplaceSel reports no change, TextEdited is skipped,
// so OnChange stays silent and FModified keeps its value.
void TCustomEdit::SetSelText(const String& Value) {
  if (FEdit.ReplaceSel(ApplyCharCase(Value))) TextEdited();
}

void TCustomEdit::SelectAll() {
  FEdit.SelectAll();
  SelectionMoved();
}

// Does not look at FReadOnly itself, so callers acting for the user (CutToClipboard, WM_CLEAR)
// test it first.
void TCustomEdit::ClearSelection() {
  if (FEdit.SelLength() > 0 && FEdit.ReplaceSel(String())) TextEdited();
}

void TCustomEdit::CopyToClipboard() {
  if (FEdit.SelLength() > 0 && FPasswordChar == 0) Clipboard().SetAsText(FEdit.SelText());
}

void TCustomEdit::CutToClipboard() {
  // The password test is repeated here because CopyToClipboard would silently copy nothing, and
  // ClearSelection would then delete text that was never put on the clipboard.
  if (FReadOnly || FPasswordChar != 0) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  String s = Clipboard().AsText();
  if (s.empty()) return;
  if (FEdit.ReplaceSel(ApplyCharCase(s), FMaxLength))
    TextEdited();
  else
    MessageBeep(0);
}

void TCustomEdit::Undo() {
  if (FReadOnly) return;
  if (FEdit.Undo()) TextEdited();
}

void TCustomEdit::Clear() {
  SetText(String());
}

void TCustomEdit::SetMaxLength(int32_t Value) {
  // A negative limit is stored as 0.
  FMaxLength = std::max(Value, 0);
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // ES_READONLY is chosen in CreateParams, so an existing window has to be rebuilt to carry it.
  // Without a handle nothing is needed, since the next creation reads FReadOnly.
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  AdjustHeight();
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // The platform converts the text when the window takes the new style.
  String converted = ApplyCharCase(FEdit.Text());
  // Going through SetText makes this a programmatic write: CMTextChanged then loads the editor,
  // clears FModified and raises OnChange. Text already in the right case causes none of that.
  if (converted != FEdit.Text()) SetText(converted);
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  Invalidate();
}

String TCustomEdit::ApplyCharCase(const String& S) const {
  switch (FCharCase) {
    case ecUpperCase:
      return AnsiUpperCase(S);
    case ecLowerCase:
      return AnsiLowerCase(S);
    default:
      return S;
  }
}

// --- Change notification ------------------------------------------------------------------------

void TCustomEdit::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

void TCustomEdit::TextEdited() {
  const String before = FText;
  FText = FEdit.Text();
  ++FTextVersion;
  FModified = true;
  NotifyAccessibleTextChange(this, before, FText);
  RestartCaretBlink();
  ScrollCaret();
  NotifyAccessibleCaret(this);
  Invalidate();
  Change();
}

void TCustomEdit::SelectionMoved() {
  RestartCaretBlink();
  ScrollCaret();
  NotifyAccessibleCaret(this);
  Invalidate();
}

// --- The caret's blink --------------------------------------------------------------------------

void TCustomEdit::RestartCaretBlink() {
  const bool wasOn = FCaretOn;
  FCaretOn = true;
  if (FCaretTimer != 0) {
    // From now on a whole shown half again.
    StopCaretBlink();
    StartCaretBlink();
  }
  if (!wasOn) Invalidate();
}

void TCustomEdit::CaretBlinkTick() {
  if (!Focused() || !HandleAllocated()) {
    // The focus went: no more blinking until the edit is painted with it again.
    StopCaretBlink();
    FCaretOn = true;
    return;
  }
  FCaretOn = !FCaretOn;
  Invalidate();
}

void TCustomEdit::StartCaretBlink() {
  FCaretTimer = SetCallbackTimer(GetCaretBlinkTime(), [self = TControlRef(this)] {
    if (auto* e = self.As<TCustomEdit>()) e->CaretBlinkTick();
  });
}

void TCustomEdit::StopCaretBlink() {
  if (FCaretTimer != 0) KillCallbackTimer(FCaretTimer);
  FCaretTimer = 0;
}

void TCustomEdit::CMTextChanged(TMessage& Message) {
  // A programmatic write of the text (SetText sends this only when the text differs).
  if (FText != FEdit.Text()) {
    FEdit.SetText(FText);
    FText = FEdit.Text();  // a memo keeps its line breaks as CR LF
    FScrollX = 0;
  }
  ++FTextVersion;
  FModified = false;
  NotifyAccessibleCaret(this);
  Invalidate();
  inherited::CMTextChanged(Message);
  Change();
}

// --- Window -------------------------------------------------------------------------------------

void TCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
}

void TCustomEdit::CreateWnd() {
  inherited::CreateWnd();
  // The height is worked out again here because AdjustHeight may have been skipped while the
  // component was loading.
  AdjustHeight();
}

int32_t TCustomEdit::LineHeight() const {
  return FontLineHeight(Canvas(), Font());
}

void TCustomEdit::AdjustHeight() {
  // Only a single-line field with a border and FAutoSize gets its height from the font. A
  // multi-line editor leaves by the same return, but keeps csFixedHeight as it was.
  if (!FAutoSize || FBorderStyle != bsSingle || FEdit.MultiLine()) {
    if (!FEdit.MultiLine()) FControlStyle.Exclude(csFixedHeight);
    return;
  }
  FControlStyle.Include(csFixedHeight);
  // During loading the style flag is already set but the size is left alone, so properties still
  // being read do not trigger a resize at each step.
  if (ComponentState().Contains(csLoading)) return;
  // With a border metric of 1 pixel, a line height of 13 gives 13 + 8 = 21 with Ctl3D and 13 + 6 =
  // 19 without.
  int extra = GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6);
  int h = LineHeight() + extra;
  if (h != Height()) SetHeight(h);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  AdjustHeight();
  ScrollCaret();
  Invalidate();
}

void TCustomEdit::CMEnter(TCMEnter& Message) {
  // With the left button down the select-all is skipped, because MouseDown is about to place the
  // caret at the click and a full selection would get in its way.
  if (FAutoSelect && !FEdit.MultiLine() && !FControlState.Contains(csLButtonDown)) {
    FEdit.SelectAll();
    SelectionMoved();
  }
  inherited::CMEnter(Message);
}

void TCustomEdit::DoEnter() {
  inherited::DoEnter();
}

void TCustomEdit::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  RestartCaretBlink();
  Invalidate();
}

void TCustomEdit::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  StopCaretBlink();
  FCaretOn = true;
  FSelecting = false;
  Invalidate();
}

void TCustomEdit::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
}

void TCustomEdit::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  ScrollCaret();
  Invalidate();
}

// Answers the platform's edit messages from FEdit and the properties, so code that sends messages
// and code that calls methods act on the same state. A handled message returns at once; the others
// go to the inherited dispatch.
void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_GETSEL:
      AnswerGetSel(FEdit, Message);
      return;
    case EM_SETSEL:
      // The cast through intptr_t keeps the sign, so a WParam of -1 reaches SetSel as -1 and not
      // as a large positive number.
      FEdit.SetSel(static_cast<int32_t>(static_cast<intptr_t>(Message.WParam)),
                   static_cast<int32_t>(Message.LParam));
      SelectionMoved();
      Message.Result = 0;
      return;
    case EM_REPLACESEL: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      if (s && FEdit.ReplaceSel(ApplyCharCase(s))) TextEdited();
      return;
    }
    case EM_LIMITTEXT:
      SetMaxLength(static_cast<int32_t>(Message.WParam));
      return;
    case EM_SETREADONLY:
      SetReadOnly(Message.WParam != 0);
      Message.Result = 1;
      return;
    case EM_CANUNDO:
      Message.Result = FEdit.CanUndo() ? 1 : 0;
      return;
    case EM_UNDO:
    case WM_UNDO:
      // The answer is taken before Undo runs, because undoing can change what CanUndo reports.
      Message.Result = FEdit.CanUndo() ? 1 : 0;
      Undo();
      return;
    case EM_GETMODIFY:
      Message.Result = FModified ? 1 : 0;
      return;
    case EM_SETMODIFY:
      FModified = Message.WParam != 0;
      return;
    case EM_GETLINECOUNT:
      Message.Result = FEdit.LineCount();
      return;
    case EM_SCROLLCARET:
      ScrollCaret();
      return;
    case WM_CUT:
      CutToClipboard();
      return;
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_PASTE:
      PasteFromClipboard();
      return;
    case WM_CLEAR:
      // ClearSelection does not test FReadOnly, so the message has to.
      if (!FReadOnly) ClearSelection();
      return;
    default:
      break;
  }
  inherited::Dispatch(Message);
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: {
      TWMKey key(Message);
      RestartCaretBlink();
      if (EditKey(key.CharCode, GetShiftState())) return;
      break;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      RestartCaretBlink();
      if (EditChar(static_cast<char>(static_cast<Word>(key.CharCode)))) return;
      break;
    }
    default:
      break;
  }
  inherited::DefaultHandler(Message);
}

// --- Keyboard -----------------------------------------------------------------------------------

bool TCustomEdit::EditKey(Word Key, TShiftState Shift) {
  bool shift = Shift.Contains(ssShift);
  bool ctrl = Shift.Contains(ssCtrl);
  // Caret keys are tried first. With Shift held MoveCaret extends the selection, otherwise it
  // drops it. These keys work in a read-only field too, since they change no text.
  if (auto pos = CaretKeyTarget(FEdit, Key, shift, ctrl)) {
    FEdit.MoveCaret(*pos, shift);
    SelectionMoved();
    return true;
  }
  switch (Key) {
    case VK_DELETE:
      if (shift) {
        // Shift+Delete, Shift+Insert and Ctrl+Insert are the older cut, paste and copy keys,
        // beside Ctrl+X, Ctrl+V and Ctrl+C below.
        CutToClipboard();
      } else if (!FReadOnly && FEdit.DeleteForward(ctrl)) {
        TextEdited();
      }
      return true;
    case VK_INSERT:
      if (shift)
        PasteFromClipboard();
      else if (ctrl)
        CopyToClipboard();
      return true;
    default:
      break;
  }
  // Ctrl together with Alt is how AltGr arrives on many keyboard layouts, where it types
  // characters, so that combination must not run a shortcut.
  if (ctrl && !Shift.Contains(ssAlt)) {
    switch (Key) {
      case 'A':
        SelectAll();
        return true;
      case 'C':
        CopyToClipboard();
        return true;
      case 'X':
        CutToClipboard();
        return true;
      case 'V':
        PasteFromClipboard();
        return true;
      case 'Z':
        Undo();
        return true;
      default:
        break;
    }
  }
  return false;
}

bool TCustomEdit::EditChar(char Key) {
  // Compared as unsigned: a plain char may be signed, and then a letter such as 0xE9 would be -23,
  // fall below 32 and be swallowed as a control character.
  auto k = static_cast<unsigned char>(Key);
  if (k == VK_BACK || k == 127) {
    // Backspace (127 is Ctrl+Backspace: the word before the caret).
    if (!FReadOnly && FEdit.DeleteBack(k == 127)) TextEdited();
    return true;
  }
  // Control characters (Ctrl+letter, Return, Escape, Tab) insert nothing in a single line.
  if (k < 32) return true;
  if (FReadOnly) {
    MessageBeep(0);
    return true;
  }
  // The typed character replaces the selection under the same length limit as a paste, and beeps
  // when nothing could be inserted.
  if (FEdit.ReplaceSel(ApplyCharCase(String(1, Key)), FMaxLength))
    TextEdited();
  else
    MessageBeep(0);
  return true;
}

// --- Mouse --------------------------------------------------------------------------------------

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The second press of a double click keeps the word DblClick selected.
  if (Button == mbLeft && !Shift.Contains(ssDouble)) {
    // Focus is taken before the caret is placed, so whatever entering the control does to the
    // selection is over before the click sets it.
    if (CanFocus() && !Focused()) SetFocus();
    FEdit.MoveCaret(PosFromPoint(Point(X, Y)), Shift.Contains(ssShift));
    FSelecting = true;
    SelectionMoved();
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSelecting) {
    // The anchor stays where MouseDown put it and only the caret follows the mouse, which grows or
    // shrinks the selection.
    FEdit.MoveCaret(PosFromPoint(Point(X, Y)), true);
    SelectionMoved();
  }
  inherited::MouseMove(Shift, X, Y);
}

void TCustomEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FSelecting = false;
  inherited::MouseUp(Button, Shift, X, Y);
}

void TCustomEdit::DblClick() {
  // Selects the word under the caret, as the platform's edit does.
  int32_t caret = FEdit.Caret();
  const String& t = FEdit.Text();
  auto word = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
  // Both ends start at the caret and move outward: left to the start of the word, right to its end
  // and then over the spaces behind it. In "one two  three" with the caret at 5, s becomes 4 and e
  // first 7, then 9.
  int32_t s = caret, e = caret;
  while (s > 0 && word(t[s - 1])) --s;
  while (e < FEdit.Length() && word(t[e])) ++e;
  while (e < FEdit.Length() && t[e] == ' ') ++e;
  FEdit.SetSel(s, e);
  // Ends any drag, so the small mouse moves of a double click do not replace the word selection.
  FSelecting = false;
  SelectionMoved();
  inherited::DblClick();
}

// --- Geometry and painting ----------------------------------------------------------------------

String TCustomEdit::DisplayText() const {
  // The mask has one character per character of text, so positions in the displayed string are
  // also positions in FEdit. PosFromPoint, PointFromPos and the painting depend on that.
  if (FPasswordChar) return String(FEdit.Text().size(), FPasswordChar);
  return FEdit.Text();
}

TRect TCustomEdit::TextRect() const {
  TRect r = ClientRect();
  // One pixel of margin on the left and right, as the platform's edit.
  r.Left += 1;
  r.Right -= 1;
  r.Top += 1;
  return r;
}

int32_t TCustomEdit::PosFromPoint(TPoint P) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  String text = DisplayText();
  int x = P.X - TextRect().Left + FScrollX;
  if (x <= 0) return 0;
  int acc = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int w = c->TextWidth(text.substr(i, 1));
    // A click belongs to the gap nearest to it. With characters 10 pixels wide, x = 14 is below 10
    // + 5 and gives position 1, while x = 15 gives position 2.
    if (x < acc + (w + 1) / 2) return static_cast<int32_t>(i);
    acc += w;
  }
  return static_cast<int32_t>(text.size());
}

TPoint TCustomEdit::PointFromPos(int32_t Pos) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  Pos = std::clamp(Pos, 0, FEdit.Length());
  String text = DisplayText();
  TRect r = TextRect();
  return Point(r.Left + c->TextWidth(text.substr(0, static_cast<size_t>(Pos))) - FScrollX, r.Top);
}

// Moves FScrollX just enough to show the caret. With a width of 100, a caret at 130 sets it to 31,
// which puts the caret on the last visible column, 99. Going left past the edge leaves a third of
// the width before the caret: at 200 the scroll becomes 167. The final clamp counts caretX + 1, so
// a caret behind the last character keeps its own column.
void TCustomEdit::ScrollCaret() {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  String text = DisplayText();
  int width = std::max(TextRect().Width(), 1);
  int caretX = c->TextWidth(text.substr(0, static_cast<size_t>(FEdit.Caret())));
  int textW = c->TextWidth(text);
  if (caretX - FScrollX >= width) FScrollX = caretX - width + 1;
  if (caretX < FScrollX) FScrollX = std::max(0, caretX - width / 3);
  // Never leave empty room on the right while text is hidden on the left.
  FScrollX = std::clamp(FScrollX, 0, std::max(0, std::max(textW, caretX + 1) - width));
}

bool TCustomEdit::SelectionVisible() const {
  return FEdit.SelLength() > 0 && (Focused() || !FHideSelection);
}

void TCustomEdit::PaintText(TCanvas* c, const TRect& Area) {
  String text = DisplayText();
  int x = Area.Left - FScrollX;
  int y = Area.Top;
  TColor textColor = Enabled() ? Font()->Color() : clGrayText;
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(textColor);
  int32_t ss = FEdit.SelStart(), se = FEdit.SelEnd();
  if (!SelectionVisible()) ss = se = 0;
  auto segment = [&](int32_t from, int32_t to, bool selected) {
    if (to <= from) return;
    String part = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    int px = x + c->TextWidth(text.substr(0, static_cast<size_t>(from)));
    int w = c->TextWidth(part);
    if (px > Area.Right || px + w < Area.Left) return;
    if (selected) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->FillRect(Rect(px, y, px + w, y + LineHeight()));
      c->Font()->SetColor(clHighlightText);
    }
    c->Brush()->SetStyle(bsClear);
    c->TextOut(px, y, part);
    c->Font()->SetColor(textColor);
  };
  segment(0, ss, false);
  segment(ss, se, true);
  segment(se, static_cast<int32_t>(text.size()), false);
  // Painted with the focus: the caret blinks from now on.
  if (Focused() && FCaretTimer == 0) StartCaretBlink();
  if (CaretShown()) {
    TPoint p = PointFromPos(FEdit.Caret());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWindowText);
    c->FillRect(Rect(p.X, y, p.X + 1, y + LineHeight()));
  }
}

void TCustomEdit::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->SetFont(Font());
  TCanvas::TState saved = c->SaveState();
  c->IntersectClipRect(TextClipRect());
  PaintText(c, TextRect());
  c->RestoreState(saved);
}

}  // namespace vcl
