// Standard controls: labels, group boxes, push buttons, check boxes, edit fields, memos,
// list boxes and combo boxes, all drawn by the layer in the classic 3D look.
//
// For component writers
// ---------------------
// TCustomEdit
//   Text/SelStart/SelLength/SelText/SelectAll, EM_SETSEL / EM_GETSEL. Change() is virtual and
//   runs after every change of the text: typing, deleting, cutting, pasting, and a
//   programmatic Text write too (synchronously, so a Text write inside Change nests one more
//   Change at once). Writing the text it already has raises nothing. Override KeyDown to see
//   a key before the edit acts on it; zeroing Key stops the edit's own handling.
// TCustomListBox / TListBox
//   Items (TStrings with objects, kept by the control, so they survive RecreateWnd),
//   ItemIndex, TopIndex, ItemHeight (16), Style. With lbOwnerDrawFixed every visible row is
//   drawn by DrawItem(Index, Rect, State): before the call the canvas has the list's font and
//   its colour as brush, and for a selected row (odSelected) brush clHighlight and font colour
//   clHighlightText; after the call the focus rectangle of the focused row (odFocused) is
//   drawn by the list. Only the rows that show are drawn, whatever the number of items.
//   Rect is in client coordinates; with a horizontal extent scrolled by x, Rect.Left is -x.
// TCustomComboBox
//   KeyDown is virtual and runs before the combo box acts on the key; Change() is virtual and
//   runs for user edits of the edit part and for a pick from the list, never for a
//   programmatic Text or ItemIndex write. CB_SETEDITSEL takes LParam = MakeLong(start, end).
//   The edit part (EditPart, a TCustomEdit) does the editing: what ComboKey and ComboChar
//   leave to it behaves exactly as in an edit field.
// Publishing inherited properties in a descendant: vcl/window/Publish.h (and
// vcl/controls/StdCtrlsPublish.h for the border style).
// Form files find these classes by name once RegisterStdCtrlsUnit() has run (the same for
// RegisterButtonsUnit, RegisterImgListUnit, RegisterExtCtrlsUnit); a program that only
// reads forms must call them, since nothing else links the registrations in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "vcl/graphics/AccelText.h"
#include "vcl/graphics/Edges.h"
#include "vcl/core/Classes.h"
#include "vcl/window/ActnList.h"
#include "vcl/window/Controls.h"
#include "vcl/window/Forms.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/window/Messages.h"
#include "vcl/controls/StdCtrlsText.h"
#include "vcl/core/TypInfo.h"
#include "vcl/window/Windows.h"

namespace vcl {

// --- Shared types -------------------------------------------------------------------------------

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter");

enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
VCL_ENUM_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom");

enum TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
VCL_ENUM_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase");

enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
VCL_ENUM_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth");

enum TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
VCL_ENUM_INFO(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable");

enum TComboBoxStyle : uint8_t {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};
VCL_ENUM_INFO(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
              "csOwnerDrawVariable");

enum TOwnerDrawStateItem : uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
VCL_ENUM_INFO(TOwnerDrawStateItem, "odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused",
              "odDefault", "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1",
              "odReserved2", "odComboBoxEdit");
using TOwnerDrawState = Set<TOwnerDrawStateItem, uint16_t>;

enum TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
VCL_ENUM_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed");

using TDrawItemEvent =
    Closure<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = Closure<void(TWinControl* Control, int Index, int& Height)>;

// --- Classic drawing helpers --------------------------------------------------------------------

// Frame3D and DrawEdge3D: vcl/graphics/Edges.h.
// The raised face of a push button (or its pressed face, Down) filling Rect with clBtnFace;
// Rect shrinks to the face inside the edges.
void DrawButtonFace(TCanvas* Canvas, TRect& Rect, bool Down);

// The accelerators of captions: vcl/graphics/AccelText.h.

// --- Labels -------------------------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
  VCL_DECLARE_CLASS(TCustomLabel);

 public:
  using inherited = TGraphicControl;
  explicit TCustomLabel(TComponent* AOwner);
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  TControl* AccessibleLabelFor() const override { return FFocusControl; }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void TextChanged() override;
  void Dispatch(TMessage& Message) override;
  virtual void AdjustBounds();
  // Lines the caption is drawn in (word-wrapped to the width when WordWrap).
  std::vector<String> CaptionLines(TCanvas* Canvas, int MaxWidth) const;

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
  VCL_DECLARE_CLASS(TLabel);

 public:
  using inherited = TCustomLabel;
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// --- Group box ----------------------------------------------------------------------------------

class TCustomGroupBox : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomGroupBox);

 public:
  using inherited = TCustomControl;
  explicit TCustomGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) const override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
  VCL_DECLARE_CLASS(TGroupBox);

 public:
  using inherited = TCustomGroupBox;
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

// --- Buttons ------------------------------------------------------------------------------------

// Base of the push button and the check box: the pressed look while the mouse or the space
// bar holds it, and the click on release.
class TButtonControl : public TCustomControl {
  VCL_DECLARE_CLASS(TButtonControl);

 public:
  using inherited = TCustomControl;
  explicit TButtonControl(TComponent* AOwner);
  // True while the button is shown pressed (mouse held over it, or space held).
  bool Pressed() const { return FPressed; }
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int32_t Part, int Index) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMKillFocus(TWMKillFocus& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void Dispatch(TMessage& Message) override;
  void SetPressed(bool Value);

  bool FPressed = false;
  bool FMouseHeld = false;
  bool FSpaceHeld = false;
};

class TButton : public TButtonControl {
  VCL_DECLARE_CLASS(TButton);

 public:
  using inherited = TButtonControl;
  explicit TButton(TComponent* AOwner);

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Sets the parent form's ModalResult (when ModalResult is not 0), then runs the action
  // (unless OnClick is assigned) or raises OnClick.
  void Click() override;
  // The action whose caption, state and hint the button shows and which it runs.
  TCustomAction* Action() const { return FActionLink.Action(); }
  void SetAction(TCustomAction* Value) { FActionLink.SetAction(Value); }
  bool ActionLinked() const { return FActionLink.Linked(); }
  // The button Return presses: the focused button, else the form's default button.
  bool Active() const;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TCMDialogKey& Message) override;
  void CMDialogChar(TCMDialogChar& Message) override;
  // The face, without the caption (TBitBtn draws its glyph there).
  void PaintFrame(TRect& Face);
  virtual void PaintContent(const TRect& Face);

  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = 0;

 private:
  void ActionChanged(TCustomAction* Action);
  TActionLink FActionLink{[this](TCustomAction* a) { ActionChanged(a); }};
};

class TCheckBox : public TButtonControl {
  VCL_DECLARE_CLASS(TCheckBox);

 public:
  using inherited = TButtonControl;
  explicit TCheckBox(TComponent* AOwner);

  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // taRightJustify (the default) puts the caption right of the box.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Moves to the next state (unchecked, checked, grayed when allowed), then OnClick.
  void Click() override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

 protected:
  void Paint() override;
  void CMDialogChar(TCMDialogChar& Message) override;

  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

// --- Edit fields --------------------------------------------------------------------------------

class TCustomEdit : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomEdit);

 public:
  using inherited = TCustomControl;
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  // Selection, 0-based: SelStart is the first selected character (the caret when nothing is
  // selected). Setting SelStart collapses the selection; SelLength extends from SelStart.
  int32_t SelStart() const { return FEdit.SelStart(); }
  void SetSelStart(int32_t Value);
  int32_t SelLength() const { return FEdit.SelLength(); }
  void SetSelLength(int32_t Value);
  String SelText() const { return FEdit.SelText(); }
  // Replaces the selection (a change of the text: Change runs).
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const { return FEdit.CanUndo(); }
  void Undo();
  void ClearUndo() { FEdit.ClearUndo(); }
  // Empties the text.
  virtual void Clear();

  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  // 0: no limit. Limits what the user types or pastes; a programmatic Text is not cut.
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { FOEMConvert = Value; }

  // The text model (read-only view) and the horizontal scroll offset in pixels.
  const TEditText& EditText() const { return FEdit; }
  int32_t ScrollOffset() const { return FScrollX; }
  // The character position nearest to a client point, and the client x of a position.
  virtual int32_t PosFromPoint(TPoint P);
  virtual TPoint PointFromPos(int32_t Pos);

  TNotifyEvent OnChange;

  // The text part (AccessibleFocusPart) is an editable text.
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  bool GetAccessibleText(int32_t Part, TAccessibleText& Text) const override;
  bool EditAccessibleText(int32_t Part, int32_t Start, int32_t End, const String& Insert) override;
  bool SetAccessibleSelection(int32_t Part, int32_t Start, int32_t End) override;

 protected:
  // Raised after every change of the text; raises OnChange.
  virtual void Change();

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DoEnter() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnter(TCMEnter& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  void WMKillFocus(TWMKillFocus& Message) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void WMSize(TWMSize& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

  // The edit's own handling of a key that KeyDown left alone, and of a typed character.
  // Return true when handled.
  virtual bool EditKey(Word Key, TShiftState Shift);
  virtual bool EditChar(char Key);
  // The part of the client area the text is laid out in, and the part it may be drawn in.
  virtual TRect TextRect() const;
  virtual TRect TextClipRect() const { return TextRect(); }
  virtual void PaintText(TCanvas* Canvas, const TRect& Area);
  // Keeps the caret in view after it moved.
  virtual void ScrollCaret();
  // Font height for rows and the caret.
  int32_t LineHeight() const;
  // The text as shown (password characters instead of the letters).
  String DisplayText() const;
  // After a change by the user: the new text goes to the control, Modified is set, the view
  // follows the caret, then Change runs.
  void TextEdited();
  // The selection moved (no change of the text).
  void SelectionMoved();
  // Whether the caret is drawn now: while the edit is focused, in the shown half of its
  // blink. The caret blinks on the application's clock (GetCaretBlinkTime) from the first
  // paint with the focus, and shows at once again after each key, character or move.
  bool CaretShown() const { return Focused() && FCaretOn; }
  void RestartCaretBlink();
  void StartCaretBlink();
  void CaretBlinkTick();
  void StopCaretBlink();
  String ApplyCharCase(const String& S) const;
  void AdjustHeight();
  bool SelectionVisible() const;

  TEditText FEdit;
  int32_t FScrollX = 0;
  int32_t FMaxLength = 0;
  bool FReadOnly = false;
  bool FAutoSelect = true;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  char FPasswordChar = 0;
  bool FOEMConvert = false;
  bool FModified = false;
  bool FSelecting = false;    // mouse drag selection in progress
  uint64_t FTextVersion = 0;  // counts changes of the text, for caches of descendants
  bool FCaretOn = true;       // the caret's blink is in its shown half
  uint64_t FCaretTimer = 0;   // the blink's callback timer, 0 while it does not blink
};

class TEdit : public TCustomEdit {
  VCL_DECLARE_CLASS(TEdit);

 public:
  using inherited = TCustomEdit;
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

class TCustomMemo;

// The lines of a memo: each change edits the memo's text.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}
  String Get(int Index) const override;
  int GetCount() const override;
  void Put(int Index, const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void SetText(const String& Value) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  VCL_DECLARE_CLASS(TCustomMemo);

 public:
  using inherited = TCustomEdit;
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // First visible display row.
  int32_t TopRow() const { return FTopRow; }
  // The display rows (logical lines, or their wrapped pieces): start and length each.
  struct Row {
    int32_t Start;
    int32_t Length;
  };
  const std::vector<Row>& Rows() const;
  int32_t CaretRow() const;

  int32_t PosFromPoint(TPoint P) override;
  TPoint PointFromPos(int32_t Pos) override;

 protected:
  friend class TMemoStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void CMWantSpecialKey(TCMWantSpecialKey& Message) override;
  void WMVScroll(TWMVScroll& Message) override;
  void WMHScroll(TWMHScroll& Message) override;
  void WMSize(TWMSize& Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool EditKey(Word Key, TShiftState Shift) override;
  bool EditChar(char Key) override;
  void PaintText(TCanvas* Canvas, const TRect& Area) override;
  void ScrollCaret() override;
  void UpdateScrollBars();
  int32_t VisibleRows() const;
  bool Wraps() const;
  void SetTopRow(int32_t Row);
  // The logical lines (each without its line break); the last empty line is not counted.
  std::vector<String> LogicalLines() const;
  void ApplyLines(const std::vector<String>& Lines);

  TMemoStrings* FLines;
  std::vector<String> FPendingLines;  // the lines while Lines is being updated
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TAlignment FAlignment = taLeftJustify;
  int32_t FTopRow = 0;
  int32_t FCaretX = -1;  // remembered x for up/down, -1 when none
  int FLinesUpdating = 0;
  mutable std::vector<Row> FRows;
  mutable uint64_t FRowsVersion = ~uint64_t{0};
  mutable int32_t FRowsWidth = -1;
};

class TMemo : public TCustomMemo {
  VCL_DECLARE_CLASS(TMemo);

 public:
  using inherited = TCustomMemo;
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// --- List boxes ---------------------------------------------------------------------------------

// One item of a list box or combo box.
struct TListItemData {
  String Text;
  TObject* Object = nullptr;
  bool Selected = false;
  int32_t Height = 0;  // lbOwnerDrawVariable: measured height, 0 = not measured yet
};
// The first position at or after From, below Limit, where Bytes holds Byte; Limit for none.
inline size_t FindByteIn(const std::vector<unsigned char>& Bytes, unsigned char Byte,
                         size_t From, size_t Limit) {
  if (From >= Limit) return Limit;
  const void* p = std::memchr(Bytes.data() + From, Byte, Limit - From);
  return p ? static_cast<size_t>(static_cast<const unsigned char*>(p) - Bytes.data()) : Limit;
}

// The first byte of each item of a list (0 for an empty text), one byte per item, so that a
// search can skip over the items whose first byte rules them out a block of bytes at a time,
// and how many items begin with each byte, so that it need not look for bytes that begin none.
struct TFirstByteIndex {
  std::vector<unsigned char> Bytes;
  uint32_t Counts[256] = {};

  void Add(unsigned char Byte) {
    Bytes.push_back(Byte);
    ++Counts[Byte];
  }
  // The first position at or after From, below Limit, whose byte is Byte; Limit for none.
  size_t Find(unsigned char Byte, size_t From, size_t Limit) const {
    if (Counts[Byte] == 0) return Limit;
    return FindByteIn(Bytes, Byte, From, Limit);
  }
};

// The first two bytes of the texts of a list's items: the second one (0 for a text shorter
// than two bytes) rules out more items without reading them.
struct TListFirstBytes : TFirstByteIndex {
  std::vector<unsigned char> Seconds;

  void Add(unsigned char First, unsigned char Second) {
    TFirstByteIndex::Add(First);
    Seconds.push_back(Second);
  }
  void Insert(size_t At, unsigned char First, unsigned char Second) {
    Bytes.insert(Bytes.begin() + static_cast<std::ptrdiff_t>(At), First);
    Seconds.insert(Seconds.begin() + static_cast<std::ptrdiff_t>(At), Second);
    ++Counts[First];
  }
  void Set(size_t At, unsigned char First, unsigned char Second) {
    --Counts[Bytes[At]];
    Bytes[At] = First;
    Seconds[At] = Second;
    ++Counts[First];
  }
  void Erase(size_t At) {
    --Counts[Bytes[At]];
    Bytes.erase(Bytes.begin() + static_cast<std::ptrdiff_t>(At));
    Seconds.erase(Seconds.begin() + static_cast<std::ptrdiff_t>(At));
  }
};

// The items of a list box or combo box, with the first two bytes of every text in arrays (so
// that a search visits only the items whose first bytes may match). The arrays are made at
// their first use and kept up to date while single items are set, inserted, appended,
// deleted or exchanged; every other change of the texts drops them (TextsChanged). Every change of the texts also gives the items a new
// TextsVersion, unique among all item vectors, by which what others derive from the texts
// knows when to make it again.
class TListItemVector : public std::vector<TListItemData> {
 public:
  TListItemVector() = default;
  TListItemVector(const TListItemVector& Other) : std::vector<TListItemData>(Other) {}
  TListItemVector& operator=(const TListItemVector& Other) {
    std::vector<TListItemData>::operator=(Other);
    TextsChanged();
    return *this;
  }
  ~TListItemVector();

  const TListFirstBytes& FirstBytes() const;
  // One item changed, the others stayed as they were: the arrays follow. The text of item
  // Index was set; an item was inserted at Index (the last one appended); the item at Index
  // was deleted; the texts of two items were exchanged.
  void TextSet(size_t Index);
  void Inserted(size_t Index);
  void Appended() { Inserted(size() - 1); }
  void Erased(size_t Index);
  void Exchanged(size_t Index1, size_t Index2);
  // Texts changed otherwise (sorted, cleared, replaced as a whole): the arrays go.
  void TextsChanged() {
    FFirstBytes.reset();
    FVersion = NewVersion();
  }
  uint64_t TextsVersion() const { return FVersion; }

  // The first position at or after From of an item whose text Match takes, -1 for none, as
  // a plain scan from From would find it. Match is asked only about the items whose first
  // byte Accept takes (an empty text counts as beginning with byte 0) and, when their second
  // byte is not 0 (0 also stands for a text of one byte), whose first two bytes Pair takes.
  template <class TAccept, class TPair, class TMatch>
  int FindFirst(size_t From, TAccept&& Accept, TPair&& Pair, TMatch&& Match) const {
    const TListFirstBytes& firsts = FirstBytes();
    const unsigned char* seconds = firsts.Seconds.data();
    size_t found = size();
    for (size_t b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      if (firsts.Counts[b] == 0 || !Accept(byte)) continue;
      for (size_t p = firsts.Find(byte, From, found); p < found;
           p = firsts.Find(byte, p + 1, found)) {
        if (seconds[p] != 0 && !Pair(byte, seconds[p])) continue;
        if (Match((*this)[p].Text)) {
          found = p;
          break;
        }
      }
    }
    return found < size() ? static_cast<int>(found) : -1;
  }

 private:
  static uint64_t NewVersion();
  // Before one change is followed: true (and a new version) when the arrays described the
  // itemsBefore items as they were and the change lies in range; else the arrays go.
  bool FollowsOneChange(size_t itemsBefore, bool inRange);
  mutable std::unique_ptr<TListFirstBytes> FFirstBytes;
  uint64_t FVersion = NewVersion();
};

class TCustomListBox;

// The items of a list box, bound to the control: every change goes straight to it.
class TListBoxStrings : public TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : FListBox(ListBox) {}
  TCustomListBox* ListBox() const { return FListBox; }
  String Get(int Index) const override;
  int GetCount() const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  // In a sorted list box (the window's own sorting) at the sorted place.
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const String& S) const override;
  void Assign(TPersistent* Source) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TCustomListBox* FListBox;
};

class TCustomListBox : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomListBox);

 public:
  using inherited = TCustomControl;
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  int Count() const { return static_cast<int>(FData->size()); }
  // The text of item Index without a copy, for searches over long lists (0 <= Index < Count).
  const String& ItemText(int Index) const;
  // The selected item (single selection) or the focused item (multiple selection); -1 none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  // Row height. Standard lists take the font's height; owner-drawn ones this value (16).
  int ItemHeight() const;
  void SetItemHeight(int Value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  // Horizontal scroll range in pixels (LB_SETHORIZONTALEXTENT) and position.
  int HorizontalExtent() const { return FHorzExtent; }
  int HorizontalPosition() const { return FHorzPos; }
  // The row under a client point; -1 when none (or, with Existing false, the index the
  // point would have: Count for a point below the last row).
  int ItemAtPos(TPoint Pos, bool Existing) const;
  // The rectangle of a row in client coordinates (also for rows that do not show).
  TRect ItemRect(int Index) const;
  virtual void Clear();
  // Rows that fit the client area (at least 1).
  int VisibleRowCount() const;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  // How many times the list has painted a row since creation (diagnostics and tests).
  uint64_t RowsPainted() const { return FRowsPainted; }

  // A list whose items are its parts 1 ... Count.
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  void GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const override;
  bool SelectAccessibleChild(int32_t Part, int Index) override;
  // An item's name: its text, tab-separated columns joined by ", ".
  virtual String AccessibleItemName(int Index) const;

 protected:
  friend class TListBoxStrings;
  friend class TCustomComboBox;

  // Draws one row. The canvas is prepared (font, brush, highlight for selected rows); the
  // base raises OnDrawItem when assigned, else fills the row and draws the item's text.
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void WMVScroll(TWMVScroll& Message) override;
  void WMHScroll(TWMHScroll& Message) override;
  void WMSize(TWMSize& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  void WMKillFocus(TWMKillFocus& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 public:
  // Keeps whole rows when IntegralHeight is on.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  // The window's own mouse handling (the selection follows the left button); called from
  // DefaultHandler, so a descendant's WMLButtonDown that skips the inherited handling skips
  // the selection too.
  virtual void ListMouseDown(int X, int Y, TShiftState Shift, bool Double);
  virtual void ListMouseMove(int X, int Y, TShiftState Shift);
  virtual void ListMouseUp(int X, int Y, TShiftState Shift);
  // Borders and scroll bars around the client area, before and after the window exists.
  TRect FrameInsets() const;

  // The window's own handling of a navigation key and of a typed character; true when the
  // selection handling used it.
  virtual bool ListKey(Word Key, TShiftState Shift);
  virtual bool ListChar(char Key);
  // A user action changed the selection: raises OnClick.
  virtual void SelectionChanged();
  // After any change of the items: scroll bars and repaint.
  virtual void ItemsChanged();
  // Paints one row with the canvas prepared as the platform prepares it.
  void PaintRow(TCanvas* Canvas, int Index, const TRect& Rect);
  // The index of the item shown with the focus rectangle.
  int CaretIndex() const { return FCaretIndex; }
  void SetCaretIndex(int Index, bool Scroll);
  void MakeVisible(int Index);
  void UpdateScrollBars();
  void UpdateHorzBar();
  int MaxTopIndex() const;
  int RowHeightOf(int Index) const;
  // Selects Index the way a click does (with Shift/Ctrl for extended selection).
  void SelectByUser(int Index, TShiftState Shift, bool Toggle);
  int InsertItem(int Index, const String& S, TObject* AObject);
  int SortedInsertIndex(const String& S) const;
  void DeleteItem(int Index);
  // Where the items live: the list's own vector, or a combo box's.
  void SetItemStore(TListItemVector* Store);
  // Puts Items (taken, Items is left empty) in the place of the items, as an Assign of
  // their strings and objects would: in one update, the selection and the scrolling gone.
  void TakeItems(TListItemVector& Items);
  String ExpandTabs(TCanvas* Canvas, const String& S) const;
  void DrawTabbedText(TCanvas* Canvas, int X, int Y, const String& S);
  // LB_* messages.
  bool HandleListMessage(TMessage& Message);
  bool HandleListViewMessage(TMessage& Message);
  bool HandleListSelectionMessage(TMessage& Message);
  bool HandleListItemMessage(TMessage& Message);

  std::unique_ptr<TListBoxStrings> FItems;
  TListItemVector FOwnData;
  TListItemVector* FData;
  int FItemIndex = -1;   // single selection
  int FCaretIndex = -1;  // focused item
  int FAnchorIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
  bool FIntegralHeight = false;
  TListBoxStyle FStyle = lbStandard;
  bool FSorted = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  int FColumns = 0;
  int FTabWidth = 0;
  int FHorzExtent = 0;
  int FHorzPos = 0;
  int FUpdating = 0;
  bool FMouseSelecting = false;
  bool FUpdatingBars = false;
  mutable int FStdItemHeight = 0;  // font height of standard rows, 0 = not measured
  uint64_t FRowsPainted = 0;
  String FSearchText;
  DWORD FSearchTime = 0;
};

class TListBox : public TCustomListBox {
  VCL_DECLARE_CLASS(TListBox);

 public:
  using inherited = TCustomListBox;
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// --- Combo boxes --------------------------------------------------------------------------------

class TCustomComboBox;

// The items of a combo box, bound to it.
class TComboBoxStrings : public TListBoxStrings {
 public:
  TComboBoxStrings(TCustomListBox* Store, TCustomComboBox* Combo)
      : TListBoxStrings(Store), FCombo(Combo) {}
  TCustomComboBox* Combo() const { return FCombo; }

 private:
  TCustomComboBox* FCombo;
};

// The list of a combo box: the drop-down (a child of the form, above its siblings, while
// dropped down) or the always-visible list of a simple combo box. It never takes the focus.
// The edit part of a combo box with one (csDropDown, csSimple): the layer's single-line edit
// as the combo box's child window, so that typing, the caret, the selection, scrolling, the
// clipboard and undo work as in every edit field. The combo box keeps the focus and the
// mouse: its keys and characters reach the edit part from the combo box's own handling
// (after KeyDown and KeyPress), a click in it is the combo box's, and the part shows its
// caret and selection while the combo box has the focus. Every change by the user runs the
// combo box's Change.
class TComboEdit : public TCustomEdit {
  VCL_DECLARE_CLASS(TComboEdit);

 public:
  using inherited = TCustomEdit;
  explicit TComboEdit(TCustomComboBox* Combo);
  TCustomComboBox* Combo() const { return FCombo; }
  bool CanFocus() const override { return false; }
  // The combo box's focus.
  bool Focused() const override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

  // A key or a character the combo box leaves to its edit part; true when handled.
  bool HandleKey(Word Key, TShiftState Shift) {
    RestartCaretBlink();
    return EditKey(Key, Shift);
  }
  bool HandleChar(char Key) {
    RestartCaretBlink();
    return EditChar(Key);
  }
  // Sets the text without a change notification (an item was selected, a program wrote it).
  void SetTextQuiet(const String& S, bool SelectAllText);
  void SetSel(int32_t Start, int32_t End);
  // The caret to the character nearest to client x (Extend: the selection with it).
  void PlaceCaret(int X, bool Extend);
  // Case conversion of what is typed and pasted from now on; the text stays as it is.
  void SetTypingCase(TEditCharCase Value) { FCharCase = Value; }

 protected:
  friend class TCustomComboBox;
  void Change() override;
  void CMHitTest(TMessage& Message) override;
  // The text shows up to the edges of the part, its margins included.
  TRect TextClipRect() const override { return ClientRect(); }

  TCustomComboBox* FCombo;
};

class TComboListBox : public TCustomListBox {
  VCL_DECLARE_CLASS(TComboListBox);

 public:
  using inherited = TCustomListBox;
  explicit TComboListBox(TComponent* AOwner);
  ~TComboListBox() override;
  TCustomComboBox* Combo() const { return FCombo; }
  bool CanFocus() const override { return false; }
  // The highlighted row (follows the mouse and the arrow keys while dropped down).
  int HotIndex() const { return ItemIndex(); }
  TAccessiblePart AccessibleParent(int32_t Part) const override;

 protected:
  friend class TCustomComboBox;
  void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(int Index, int& Height) override;
  void ListMouseDown(int X, int Y, TShiftState Shift, bool Double) override;
  void ListMouseMove(int X, int Y, TShiftState Shift) override;
  void ListMouseUp(int X, int Y, TShiftState Shift) override;
  void SelectionChanged() override;
  void ItemsChanged() override;

  TCustomComboBox* FCombo = nullptr;
  bool FIsStore = false;  // the combo box's item store: no window, never shown
  bool FTracking = false;
};

class TCustomComboBox : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomComboBox);

 public:
  using inherited = TCustomControl;
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  // The text of item Index without a copy, for searches over long lists.
  const String& ItemText(int Index) const;
  // All the items in place, with their first bytes, for searches over long lists.
  const TListItemVector& ItemData() const;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  // Selecting an item puts its text into the edit part (all of it selected); -1 selects
  // none and empties it. Neither raises Change.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  // Row height of the list: the font's height, or the set value for owner-drawn styles.
  int ItemHeight() const;
  void SetItemHeight(int Value);
  bool Sorted() const;
  void SetSorted(bool Value);
  int32_t MaxLength() const { return FMaxLength; }
  void SetMaxLength(int32_t Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);

  int32_t SelStart() const { return FEditPart->SelStart(); }
  void SetSelStart(int32_t Value);
  int32_t SelLength() const { return FEditPart->SelLength(); }
  void SetSelLength(int32_t Value);
  String SelText() const { return FEditPart->SelText(); }
  void SetSelText(const String& Value);
  void SelectAll();
  // Empties the text and removes all items.
  virtual void Clear();
  const TEditText& EditText() const { return FEditPart->EditText(); }
  // The edit part (a child window; hidden in the styles without one).
  TComboEdit* EditPart() const { return FEditPart; }

  // The drop-down list (or a simple combo box's list), created on first use.
  TComboListBox* ListBox();
  // The canvas DrawItem draws on: the list's while it paints a row.
  TCanvas* ItemCanvas() const;
  // The edit part and the button, in client coordinates.
  TRect EditRect() const;
  TRect ButtonRect() const;

  // A combo box with its edit part (when the style has one) and its list.
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;
  void GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const override;
  // The focus the combo box holds is its edit part's.
  TAccessiblePart AccessibleFocus() const override;
  bool DoAccessibleAction(int32_t Part, int Index) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnSelect;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 public:
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  friend class TComboListBox;
  friend class TComboBoxStrings;
  friend class TComboEdit;

  // Raised for user edits of the edit part and for a pick from the list; raises OnChange.
  virtual void Change();
  // Raised when the list opens (OnDropDown, before it shows) and after it closed (OnCloseUp).
  virtual void DropDown();
  virtual void CloseUp();
  // An item was picked from the list by the user (OnSelect).
  virtual void Select();
  // Draws one row of the list on ItemCanvas(), prepared as the list box prepares it.
  virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  // What the dropped list's highlight last found for Text: the first item that begins with
  // it as AnsiStartsText compares, -1 for none; kNotFollowed when the list has not searched
  // for this very text since the items last changed. A descendant's own caseless search can
  // start there instead of at item 0.
  static constexpr int kNotFollowed = -2;
  int FollowedItem(const String& Text) const;

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void DoEnter() override;
  void CMTextChanged(TMessage& Message) override;
  // The combo box messages (CB_*), the clipboard messages and CM_CANCELMODE (Dispatch).
  void CBSetEditSel(TMessage& Message);
  void CBGetEditSel(TMessage& Message);
  void CBShowDropDown(TMessage& Message);
  void CBGetDroppedState(TMessage& Message);
  void CBGetCount(TMessage& Message);
  void CBGetCurSel(TMessage& Message);
  void CBSetCurSel(TMessage& Message);
  void CBLimitText(TMessage& Message);
  void CBGetItemHeight(TMessage& Message);
  void CBSetItemHeight(TMessage& Message);
  void CBGetDroppedControlRect(TMessage& Message);
  void CBListMessage(TMessage& Message);
  void CBSelectString(TMessage& Message);
  void WMClipboard(TMessage& Message);
  void CMCancelMode(TMessage& Message);
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void WMGetDlgCode(TWMGetDlgCode& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  void WMKillFocus(TWMKillFocus& Message) override;
  void WMSize(TWMSize& Message) override;
  // Note whether the list was open when the left button went down, before the focus that
  // the press brings may open it.
  void WMLButtonDown(TWMLButtonDown& Message) override;
  void WMLButtonDblClk(TWMLButtonDblClk& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // The combo box's own handling of a key / character that KeyDown / KeyPress left alone;
  // what the list does not take goes to the edit part.
  virtual bool ComboKey(Word Key, TShiftState Shift);
  virtual bool ComboChar(char Key);
  bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }
  // The user picked item Index (arrow keys, a click in the list): the edit text becomes the
  // item's, then Click, Select and Change.
  void PickItem(int Index);
  // Sets the edit text without raising Change (selection of an item, programmatic writes).
  void SetEditTextQuiet(const String& S, bool SelectAllText);
  // A user edit of the edit part: text to the control, then Change.
  void EditChanged();
  // Puts the edit part over the edit rectangle, shown in the styles that have one.
  void PlaceEdit();
  // The first item beginning with FText (caseless), or -1.
  int FindFollowedItem();
  void PlaceList();
  void ItemsChanged();
  int EditHeight() const;
  int32_t LineHeight() const;
  void AdjustHeight();
  // Moves the list's highlight (dropped down) or picks (closed) by a number of rows.
  void MoveSelection(int Target);

  std::unique_ptr<TComboListBox> FStore;  // holds the items and ItemIndex; no window
  std::unique_ptr<TComboBoxStrings> FItems;
  TComboListBox* FList = nullptr;
  TCanvas* FItemCanvas = nullptr;
  TComboEdit* FEditPart;  // owned as a component
  // The last text the dropped list's highlight followed and its first match (-1: none), valid
  // until the items change: a longer text's first match cannot come before it.
  String FFollowText;
  int FFollowIndex = -1;
  bool FFollowValid = false;
  TComboBoxStyle FStyle = csDropDown;
  bool FDroppedDown = false;
  int FDropDownCount = 8;
  int FItemHeight = 16;
  int32_t FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FButtonDown = false;
  bool FDroppedAtPress = false;
  bool FSelecting = false;
};

class TComboBox : public TCustomComboBox {
  VCL_DECLARE_CLASS(TComboBox);

 public:
  using inherited = TCustomComboBox;
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// Class registrations of this unit (also run on first use of the classes).
void RegisterStdCtrlsUnit();

}  // namespace vcl

// The static text of this unit is declared in its own header.
#include "vcl/controls/StdCtrlsStaticText.h"
