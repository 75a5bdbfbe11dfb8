// The combo box and its list.
#include <algorithm>

#include "vcl/window/Clipboard.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsInput.h"
#include "vcl/controls/StdCtrlsMetrics.h"

namespace vcl {

// --- TComboEdit ---------------------------------------------------------------------------------

TComboEdit::TComboEdit(TCustomComboBox* Combo) : TCustomEdit(Combo), FCombo(Combo) {
  SetSubComponent(true);
  SetTabStop(false);
  SetBorderStyle(bsNone);
  SetAutoSize(false);
  SetAutoSelect(false);
  // The combo box's colour and font.
  SetParentColor(true);
}

bool TComboEdit::Focused() const {
  return FCombo && FCombo->Focused();
}

void TComboEdit::SetTextQuiet(const String& S, bool SelectAllText) {
  const String before = FText;
  FEdit.SetText(S);
  if (SelectAllText) FEdit.SelectAll();
  FText = FEdit.Text();
  NotifyAccessibleTextChange(this, before, FText);
  ++FTextVersion;
  FScrollX = 0;
  SelectionMoved();
}

void TComboEdit::SetSel(int32_t Start, int32_t End) {
  FEdit.SetSel(Start, End);
  SelectionMoved();
}

void TComboEdit::PlaceCaret(int X, bool Extend) {
  FEdit.MoveCaret(PosFromPoint(Point(X, 0)), Extend);
  SelectionMoved();
}

void TComboEdit::Change() {
  inherited::Change();
  if (FCombo) FCombo->EditChanged();
}

// The combo box takes the clicks on its edit part.
void TComboEdit::CMHitTest(TMessage& Message) {
  Message.Result = 0;
}

// --- TComboListBox ------------------------------------------------------------------------------

TComboListBox::TComboListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  // A list made by ListBox() finds its combo box through the owner. The item store is created
  // without an owner, so this gives null and the combo box constructor fills in FCombo itself.
  FCombo = dynamic_cast<TCustomComboBox*>(AOwner);
  SetVisible(false);
  SetTabStop(false);
  // The platform's drop-down list has a flat one-pixel frame.
  SetParentCtl3D(false);
  SetCtl3D(false);
}

TComboListBox::~TComboListBox() = default;

void TComboListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (!FCombo) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  // The combo box draws its items through ItemCanvas(), so for the length of this call that must
  // be the list's canvas. The scope guard puts the old value back even when a drawing handler
  // throws.
  TCanvas* saved = FCombo->FItemCanvas;
  FCombo->FItemCanvas = Canvas();
  ScopeExit restore([&] { FCombo->FItemCanvas = saved; });
  FCombo->DrawItem(Index, Rect, State);
}

void TComboListBox::MeasureItem(int Index, int& Height) {
  if (FCombo)
    FCombo->MeasureItem(Index, Height);
  else
    inherited::MeasureItem(Index, Height);
}

void TComboListBox::ListMouseDown(int X, int Y, TShiftState Shift, bool Double) {
  (void)Shift;
  (void)Double;
  int i = ItemAtPos(Point(X, Y), true);
  if (i >= 0) SelectByUser(i, {}, false);
  // Tracking starts even when the press hits no row, so the user can drag onto a row and release
  // there to pick it. The simple style has no release step and picks at the press, below.
  FTracking = true;
  if (FCombo && FCombo->Style() == csSimple && i >= 0) {
    if (FCombo->CanFocus() && !FCombo->Focused()) FCombo->SetFocus();
    FCombo->PickItem(i);
  }
}

void TComboListBox::ListMouseMove(int X, int Y, TShiftState Shift) {
  (void)Shift;
  // The highlight follows the mouse while the list is dropped down.
  if (!FCombo || FCombo->Style() == csSimple) return;
  int i = ItemAtPos(Point(X, Y), true);
  // Off the rows i is negative and the last highlight stays. The comparison with FItemIndex avoids
  // selecting the same row again on each small move.
  if (i >= 0 && i != FItemIndex) SelectByUser(i, {}, false);
}

void TComboListBox::ListMouseUp(int X, int Y, TShiftState Shift) {
  (void)Shift;
  bool tracking = FTracking;
  FTracking = false;
  if (!tracking || !FCombo || FCombo->Style() == csSimple) return;
  int i = ItemAtPos(Point(X, Y), true);
  if (i < 0) return;
  TCustomComboBox* combo = FCombo;
  combo->SetDroppedDown(false);
  const String& text = (*FData)[static_cast<size_t>(i)].Text;
  if (i != combo->ItemIndex() || text != combo->EditText().Text()) combo->PickItem(i);
}

void TComboListBox::SelectionChanged() {
  // The combo box raises the events of a pick itself.
}

void TComboListBox::ItemsChanged() {
  inherited::ItemsChanged();
  // Only the store reports to the combo box, which passes the news on to the visible list. Without
  // the FIsStore test the visible list would report back and the two would call each other without
  // end.
  if (FIsStore && FCombo) FCombo->ItemsChanged();
}

// --- TCustomComboBox ----------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), FStore(new TComboListBox(nullptr)), FEditPart(new TComboEdit(this)) {
  FStore->FCombo = this;
  FStore->FIsStore = true;
  FItems = std::make_unique<TComboBoxStrings>(FStore.get(), this);
  FControlStyle =
      TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight, csOpaque};
  SetBounds(0, 0, 145, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FEditPart->SetParent(this);
  PlaceEdit();
}

TCustomComboBox::~TCustomComboBox() {
  // The edit part and the list go with the combo box's components (or the list with the form
  // that shows it, when that goes first); until then they ask nothing of it.
  FEditPart->FCombo = nullptr;
  if (FList) {
    FList->FCombo = nullptr;
    FList->SetItemStore(nullptr);  // the store goes before the list
  }
}

// Makes the visible list on first use. It shares the store's item vector instead of holding a
// copy, so adding items needs no copying, but the vector must outlive the list. Row height and
// owner drawing are carried over here because the setters pass them on only to a list that exists.
TComboListBox* TCustomComboBox::ListBox() {
  if (!FList) {
    FList = new TComboListBox(this);
    FList->SetItemStore(&FStore->FOwnData);
    FList->SetFont(Font());
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
      FList->SetItemHeight(FItemHeight);
      FList->SetStyle(FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed : lbOwnerDrawVariable);
    }
  }
  return FList;
}

TCanvas* TCustomComboBox::ItemCanvas() const {
  // FItemCanvas is set only while an item is being drawn, either by the list or by Paint. At other
  // times the combo box's own canvas serves.
  return FItemCanvas ? FItemCanvas : Canvas();
}

void TCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The drop-down list is a child of the form: the form may delete it first.
  if (Operation == opRemove && AComponent == FList) {
    // Forgetting the list is enough: ListBox() makes a new one when it is next needed. No CloseUp
    // event is raised on this path.
    FList = nullptr;
    FDroppedDown = false;
  }
}

void TCustomComboBox::SetItems(TStrings* Value) {
  FItems->Assign(Value);
}

int TCustomComboBox::ItemIndex() const {
  return FStore->FItemIndex;
}

void TCustomComboBox::SetItemIndex(int Value) {
  // An index outside the items means no selection instead of an error: with three items, 3 and -5
  // both become -1, which also empties the text. This path raises no events, unlike PickItem.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FStore->FItemIndex = Value;
  if (FList) FList->SetItemIndex(Value);
  SetEditTextQuiet(Value >= 0 ? FItems->Strings(Value) : String(), true);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  SetDroppedDown(false);
  FStyle = Value;
  if (FList) {
    bool owner = Value == csOwnerDrawFixed || Value == csOwnerDrawVariable;
    FList->SetStyle(!owner ? lbStandard
                           : (Value == csOwnerDrawFixed ? lbOwnerDrawFixed : lbOwnerDrawVariable));
    if (Value != csSimple) FList->SetVisible(false);
  }
  if (HandleAllocated()) RecreateWnd();
  AdjustHeight();
  PlaceEdit();
  PlaceList();
  Invalidate();
}

int TCustomComboBox::ItemHeight() const {
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) return FItemHeight;
  return LineHeight();
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0) return;
  FItemHeight = Value;
  if (FList) FList->SetItemHeight(Value);
}

bool TCustomComboBox::Sorted() const {
  return FStore->Sorted();
}

void TCustomComboBox::SetSorted(bool Value) {
  FStore->SetSorted(Value);
}

void TCustomComboBox::SetMaxLength(int32_t Value) {
  FMaxLength = std::max(Value, 0);
  FEditPart->SetMaxLength(FMaxLength);
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  FEditPart->SetTypingCase(Value);
}

void TCustomComboBox::SetSelStart(int32_t Value) {
  FEditPart->SetSelStart(Value);
}

void TCustomComboBox::SetSelLength(int32_t Value) {
  FEditPart->SetSelLength(Value);
}

void TCustomComboBox::SetSelText(const String& Value) {
  if (HasEdit()) FEditPart->SetSelText(Value);
}

const String& TCustomComboBox::ItemText(int Index) const {
  return FStore->ItemText(Index);
}

const TListItemVector& TCustomComboBox::ItemData() const {
  return *FStore->FData;
}

void TCustomComboBox::SelectAll() {
  FEditPart->SelectAll();
}

void TCustomComboBox::Clear() {
  SetText(String());
  FItems->Clear();
}

// --- Events -------------------------------------------------------------------------------------

void TCustomComboBox::Change() {
  if (OnChange.Assigned()) OnChange(this);
}

void TCustomComboBox::DropDown() {
  if (OnDropDown.Assigned()) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp.Assigned()) OnCloseUp(this);
}

void TCustomComboBox::Select() {
  if (OnSelect.Assigned()) OnSelect(this);
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem.Assigned()) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = ItemCanvas();
  // The background is filled with the brush the caller has set, so a highlighted row keeps its
  // colour. The brush is then made clear so that the text does not paint its own background over
  // the fill.
  c->FillRect(Rect);
  if (Index >= 0 && Index < FItems->Count()) {
    c->Brush()->SetStyle(bsClear);
    c->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
  }
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem.Assigned()) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::SetEditTextQuiet(const String& S, bool SelectAllText) {
  FEditPart->SetTextQuiet(S, SelectAllText && HasEdit());
  FText = S;
  // The edit part repaints itself; without one the combo box shows the text.
  if (!HasEdit()) Invalidate();
}

void TCustomComboBox::EditChanged() {
  FText = FEditPart->EditText().Text();
  if (FDroppedDown && FList) {
    // The list's highlight follows what is typed.
    if (!FText.empty()) {
      int found = FindFollowedItem();
      if (found >= 0) FList->SetItemIndex(found);
    }
  }
  Change();
}

namespace {

// The first item from `from` on that begins with text as AnsiStartsText compares: both
// folded by one table of the code page's upper case, most items ruled out by their first
// byte, and nothing copied.
int FindAnsiPrefix(const TListItemVector& items, size_t from, std::string_view text) {
  // Upper-casing the 256 byte values in one call gives a lookup table, so comparing an item needs
  // no conversion of its text.
  String bytes(256, '\0');
  for (size_t b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  const String upper = AnsiUpperCase(bytes);
  if (upper.size() != bytes.size()) {
    // Not a byte-for-byte case map: the plain test per item.
    for (size_t i = from, n = items.size(); i < n; ++i)
      if (AnsiStartsText(text, items[i].Text)) return static_cast<int>(i);
    return -1;
  }
  const auto* fold = reinterpret_cast<const unsigned char*>(upper.data());
  const size_t length = text.size();
  // An empty text begins every item, so the first one from the start position matches. This also
  // keeps t[0] and t[1] below from being read without text.
  if (length == 0) return from < items.size() ? static_cast<int>(from) : -1;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  // Only the items whose first byte folds as the text's are asked.
  return items.FindFirst(
      from, [&](unsigned char b) { return fold[b] == fold[t[0]]; },
      [&](unsigned char, unsigned char second) {
        return length < 2 || fold[second] == fold[t[1]];
      },
      [&](const String& s) {
        // Shorter items are ruled out first, which keeps p[k] inside the item. The loop starts at
        // 1 because the first byte has already been matched: for "ab" against "ABC", k goes from 1
        // to 2 and the item matches.
        if (s.size() < length) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        size_t k = 1;
        while (k < length && fold[p[k]] == fold[t[k]]) ++k;
        return k == length;
      });
}

}  // namespace

// Finds the first item that begins with FText and remembers the answer. If "b" was found at item 5
// and the text becomes "ba", no item before 5 can match, so the search resumes at 5. If "b" was
// not found, "ba" cannot be either and no search is made. Other edits, such as deleting a
// character, start again from 0.
int TCustomComboBox::FindFollowedItem() {
  const bool extends = FFollowValid && FText.size() >= FFollowText.size() &&
                       FText.compare(0, FFollowText.size(), FFollowText) == 0;
  int found = -1;
  if (!extends || FFollowIndex >= 0) {
    // Text is null-terminated for the list's own search, so compare only up to a NUL.
    const std::string_view text(FText.c_str());
    found = FindAnsiPrefix(*FStore->FData, extends ? static_cast<size_t>(FFollowIndex) : 0, text);
  }
  FFollowText = FText;
  FFollowIndex = found;
  FFollowValid = true;
  return found;
}

int TCustomComboBox::FollowedItem(const String& Text) const {
  // kNotFollowed means that the last search cannot answer for this text, while -1 means that it
  // ran and found nothing. A text with a NUL is refused because the search compared just the part
  // before it.
  if (!FFollowValid || FFollowText != Text || Text.find('\0') != String::npos) return kNotFollowed;
  return FFollowIndex;
}

void TCustomComboBox::PickItem(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  // The index, the highlight and the text are all in place before the first event, so handlers see
  // the finished pick.
  FStore->FItemIndex = Index;
  if (FList) FList->SetItemIndex(Index);
  SetEditTextQuiet(FItems->Strings(Index), true);
  // A handler may destroy the combo box. The reference is tested after Click and after Select, and
  // the remaining events are dropped once the control is gone. No member is used after Change.
  TControlRef self(this);
  Click();
  if (!self) return;
  Select();
  if (!self) return;
  Change();
}

void TCustomComboBox::CMTextChanged(TMessage& Message) {
  // A programmatic write: no Change. A list-only combo box selects the matching item.
  inherited::CMTextChanged(Message);
  if (FStyle == csDropDownList) {
    int i = FItems->IndexOf(FText);
    FStore->FItemIndex = i;
    if (FList) FList->SetItemIndex(i);
    SetEditTextQuiet(i >= 0 ? FItems->Strings(i) : String(), false);
    return;
  }
  if (FText != EditText().Text()) SetEditTextQuiet(FText, true);
}

void TCustomComboBox::ItemsChanged() {
  // The remembered prefix search refers to positions in the old items, so it must be dropped
  // before anything can resume from it.
  FFollowValid = false;
  if (FList) FList->ItemsChanged();
  // If the change removed the selected item, a list-only combo box must not go on showing its
  // text. An edit part keeps what it holds, since it may be typed text.
  if (FStyle == csDropDownList && FStore->FItemIndex < 0 && !FText.empty())
    SetEditTextQuiet(String(), false);
  Invalidate();
}

// --- Dropping down ------------------------------------------------------------------------------

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (FStyle == csSimple || Value == FDroppedDown) return;
  TControlRef self(this);
  if (Value) {
    FDroppedDown = true;
    // OnDropDown comes first: the application may fill the list there.
    DropDown();
    if (!self || !FDroppedDown) return;
    TComboListBox* list = ListBox();
    int hot = ItemIndex();
    if (hot < 0 && HasEdit()) hot = FItems->IndexOf(EditText().Text());
    list->SetItemIndex(hot);
    PlaceList();
    if (!list->Parent()) {
      // No form to show the list on.
      FDroppedDown = false;
      return;
    }
    list->SetVisible(true);
    list->BringToFront();
    if (hot >= 0) list->MakeVisible(hot);
    list->Invalidate();
    Invalidate();
    NotifyAccessibleState({this, 0}, asExpanded, true);
  } else {
    FDroppedDown = false;
    NotifyAccessibleState({this, 0}, asExpanded, false);
    if (FList) {
      FList->FTracking = false;
      FList->SetVisible(false);
    }
    FButtonDown = false;
    Invalidate();
    CloseUp();
  }
}

void TCustomComboBox::PlaceList() {
  if (FStyle == csSimple) {
    TComboListBox* list = ListBox();
    if (list->Parent() != this) list->SetParent(this);
    int top = EditHeight();
    list->SetIntegralHeight(false);
    // In the simple style the list is a child of the combo box and takes what the edit part
    // leaves: a client height of 120 with an edit height of 21 gives 99. A combo box lower than
    // its edit part gives a list of height 0.
    list->SetBounds(0, top, ClientWidth(), std::max(0, ClientHeight() - top));
    list->SetVisible(true);
    return;
  }
  if (!FList) return;
  TWinControl* host = GetParentForm();
  if (!host) {
    // Not on a form: the outermost windowed parent hosts the list.
    host = Parent();
    while (host && host->Parent()) host = host->Parent();
  }
  if (!host) return;
  // The list is a child of the form, not of the combo box, so that it can reach beyond the combo
  // box's own bounds.
  if (FList->Parent() != host) FList->SetParent(host);
  TPoint origin = host->ScreenToClient(ClientToScreen(Point(0, 0)));
  // ClientToScreen starts from the client area, so the offset is taken off to get the outer corner
  // of the combo box, with which the list is aligned.
  TPoint offset = ClientOffset();
  origin.X -= offset.X;
  origin.Y -= offset.Y;
  int n = FItems->Count();
  // An empty list still shows one row, and a long one is limited by FDropDownCount: with a count
  // of 8, 0 items give 1 row, 3 give 3 and 20 give 8. The inner max keeps the upper bound of clamp
  // from falling below the lower one.
  int rows = std::clamp(n, 1, std::max(1, FDropDownCount));
  int rowH = FList->ItemHeight();
  // Item heights and counts may be as large as a form file says: sums saturate.
  int h = Saturate32(int64_t{rows} * rowH + 2);
  // Rows of variable height are added up one by one instead of multiplied. The 2 in both sums is
  // the one-pixel frame above and below: 8 rows of 16 give 130.
  if (FStyle == csOwnerDrawVariable) {
    int64_t sum = 2;
    for (int i = 0; i < std::max(1, std::min(n, rows)) && sum < INT32_MAX; ++i)
      sum += i < n ? FList->RowHeightOf(i) : rowH;
    h = Saturate32(sum);
  }
  // The list normally starts at the lower edge. With the combo box at 300, 25 high, a list of 130
  // on a form 400 high would end at 455, so it moves up to 300 - 130 = 170. If there is no room
  // above either, it stays below.
  int top = Saturate32(int64_t{origin.Y} + Height());
  // Above the combo box when the list does not fit below it on the form.
  if (int64_t{top} + h > host->ClientHeight() && int64_t{origin.Y} - h >= 0) top = origin.Y - h;
  FList->SetIntegralHeight(false);
  FList->SetBounds(origin.X, top, Width(), h);
}

// --- Window -------------------------------------------------------------------------------------

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The array is indexed by FStyle, so its order must be that of the TComboBoxStyle values. Both
  // owner-drawn styles are built on the list-only style and so have no edit part.
  static const DWORD styles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                 CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  Params.Style |= styles[FStyle] | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  if (Sorted()) Params.Style |= CBS_SORT;
  // The simple style draws a frame around its edit part and its list separately.
  if (FStyle != csSimple) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomComboBox::CreateWnd() {
  inherited::CreateWnd();
  AdjustHeight();
  PlaceEdit();
  if (FStyle == csSimple) PlaceList();
}

void TCustomComboBox::Loaded() {
  inherited::Loaded();
  AdjustHeight();
  PlaceEdit();
}

// The part's text starts one pixel right of the edit rectangle and one below its top, the
// line centred in the rectangle.
void TCustomComboBox::PlaceEdit() {
  FEditPart->SetVisible(HasEdit());
  const TRect er = EditRect();
  const int top = std::max(er.Top, er.Top + (er.Height() - LineHeight()) / 2 - 1);
  FEditPart->SetBounds(er.Left, top, std::max(er.Width(), 0), std::max(er.Bottom - top, 0));
}

int32_t TCustomComboBox::LineHeight() const {
  return FontLineHeight(Canvas(), Font());
}

int TCustomComboBox::EditHeight() const {
  if (FStyle == csSimple) return LineHeight() + 8;
  return ClientHeight();
}

void TCustomComboBox::AdjustHeight() {
  if (FStyle == csSimple || ComponentState().Contains(csLoading)) return;
  // Text line plus eight border widths: a line of 13 with one-pixel borders gives 21. Owner-drawn
  // styles grow further if their items need it.
  int h = LineHeight() + GetSystemMetrics(SM_CYBORDER) * 8;
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
    h = std::max(h, Saturate32(int64_t{FItemHeight} + 6));
  // The height is already worked out, so the call goes straight to the inherited SetBounds instead
  // of the override, which would work it out again.
  if (h != Height()) inherited::SetBounds(Left(), Top(), Width(), h);
}

void TCustomComboBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // The height of a combo box with a drop-down follows its font, as the platform keeps it.
  if (FStyle != csSimple && !ComponentState().Contains(csLoading) && FFont)
    AHeight = LineHeight() + GetSystemMetrics(SM_CYBORDER) * 8;
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
    AHeight = std::max(AHeight, FItemHeight + 6);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FEditPart) PlaceEdit();
  if (FDroppedDown || FStyle == csSimple) PlaceList();
}

void TCustomComboBox::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  PlaceEdit();
  if (FStyle == csSimple) PlaceList();
  Invalidate();
}

void TCustomComboBox::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  if (FList) FList->SetFont(Font());
  AdjustHeight();
  PlaceEdit();
  Invalidate();
}

void TCustomComboBox::CMEnabledChanged(TMessage& Message) {
  inherited::CMEnabledChanged(Message);
  if (!Enabled()) SetDroppedDown(false);
  // The part's text greys with the combo box.
  FEditPart->SetEnabled(Enabled());
  Invalidate();
}

void TCustomComboBox::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  // Asking for the arrow keys keeps the form from using them to move the focus, so they reach
  // ComboKey.
  Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (HasEdit()) Message.Result |= DLGC_HASSETSEL;
  // While dropped down Return and Escape close the list instead of pressing buttons.
  if (FDroppedDown) Message.Result |= DLGC_WANTALLKEYS;
}

void TCustomComboBox::DoEnter() {
  // The platform selects the whole edit text when the combo box receives the focus.
  if (HasEdit() && !FControlState.Contains(csLButtonDown)) FEditPart->SelectAll();
  inherited::DoEnter();
}

void TCustomComboBox::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  Invalidate();
}

void TCustomComboBox::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  FSelecting = false;
  // Leaving the combo box closes the list without picking the highlighted row.
  SetDroppedDown(false);
  Invalidate();
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  using Self = TCustomComboBox;
  static const TMessageEntry<Self> kMessages[] = {
      VCL_MESSAGE(CB_SETEDITSEL, TMessage, CBSetEditSel),
      VCL_MESSAGE(CB_GETEDITSEL, TMessage, CBGetEditSel),
      VCL_MESSAGE(CB_SHOWDROPDOWN, TMessage, CBShowDropDown),
      VCL_MESSAGE(CB_GETDROPPEDSTATE, TMessage, CBGetDroppedState),
      VCL_MESSAGE(CB_GETCOUNT, TMessage, CBGetCount),
      VCL_MESSAGE(CB_GETCURSEL, TMessage, CBGetCurSel),
      VCL_MESSAGE(CB_SETCURSEL, TMessage, CBSetCurSel),
      VCL_MESSAGE(CB_LIMITTEXT, TMessage, CBLimitText),
      VCL_MESSAGE(CB_GETITEMHEIGHT, TMessage, CBGetItemHeight),
      VCL_MESSAGE(CB_SETITEMHEIGHT, TMessage, CBSetItemHeight),
      VCL_MESSAGE(CB_GETDROPPEDCONTROLRECT, TMessage, CBGetDroppedControlRect),
      VCL_MESSAGE(CB_ADDSTRING, TMessage, CBListMessage),
      VCL_MESSAGE(CB_INSERTSTRING, TMessage, CBListMessage),
      VCL_MESSAGE(CB_DELETESTRING, TMessage, CBListMessage),
      VCL_MESSAGE(CB_RESETCONTENT, TMessage, CBListMessage),
      VCL_MESSAGE(CB_FINDSTRING, TMessage, CBListMessage),
      VCL_MESSAGE(CB_FINDSTRINGEXACT, TMessage, CBListMessage),
      VCL_MESSAGE(CB_GETLBTEXT, TMessage, CBListMessage),
      VCL_MESSAGE(CB_GETLBTEXTLEN, TMessage, CBListMessage),
      VCL_MESSAGE(CB_GETITEMDATA, TMessage, CBListMessage),
      VCL_MESSAGE(CB_SETITEMDATA, TMessage, CBListMessage),
      VCL_MESSAGE(CB_SELECTSTRING, TMessage, CBSelectString),
      VCL_MESSAGE(WM_CUT, TMessage, WMClipboard),
      VCL_MESSAGE(WM_COPY, TMessage, WMClipboard),
      VCL_MESSAGE(WM_PASTE, TMessage, WMClipboard),
      VCL_MESSAGE(WM_CLEAR, TMessage, WMClipboard),
      VCL_MESSAGE(CM_CANCELMODE, TMessage, CMCancelMode),
  };
  if (!DispatchMessage(kMessages, *this, Message)) inherited::Dispatch(Message);
}

// --- Combo box messages -------------------------------------------------------------------------

void TCustomComboBox::CBSetEditSel(TMessage& Message) {
  if (!HasEdit()) {
    Message.Result = CB_ERR;
    return;
  }
  auto start = static_cast<int16_t>(Message.LParamLo());
  auto end = static_cast<int16_t>(Message.LParamHi());
  FEditPart->SetSel(start, end);
  Message.Result = 1;
}

void TCustomComboBox::CBGetEditSel(TMessage& Message) {
  AnswerGetSel(EditText(), Message);
}

void TCustomComboBox::CBShowDropDown(TMessage& Message) {
  SetDroppedDown(Message.WParam != 0);
  Message.Result = 1;
}

void TCustomComboBox::CBGetDroppedState(TMessage& Message) {
  Message.Result = FDroppedDown ? 1 : 0;
}

void TCustomComboBox::CBGetCount(TMessage& Message) {
  Message.Result = FItems->Count();
}

void TCustomComboBox::CBGetCurSel(TMessage& Message) {
  Message.Result = ItemIndex();
}

void TCustomComboBox::CBSetCurSel(TMessage& Message) {
  auto i = static_cast<int>(static_cast<intptr_t>(Message.WParam));
  SetItemIndex(i);
  // Asking for -1 clears the selection and still answers CB_ERR, as does an index beyond the
  // items. Just an index that was really selected is returned.
  Message.Result = ItemIndex() == i && i >= 0 ? i : CB_ERR;
}

void TCustomComboBox::CBLimitText(TMessage& Message) {
  SetMaxLength(static_cast<int32_t>(Message.WParam));
}

void TCustomComboBox::CBGetItemHeight(TMessage& Message) {
  Message.Result = ItemHeight();
}

void TCustomComboBox::CBSetItemHeight(TMessage& Message) {
  SetItemHeight(static_cast<int>(Message.LParam));
}

void TCustomComboBox::CBGetDroppedControlRect(TMessage& Message) {
  if (Message.LParam) {
    // Before the list has been made the answer is an empty rectangle. Otherwise its bounds, which
    // are relative to its parent, are converted to screen coordinates.
    TRect r = FList ? FList->BoundsRect() : TRect{};
    if (FList && FList->Parent()) {
      TPoint p = FList->Parent()->ClientToScreen(r.TopLeft());
      r = Bounds(p.X, p.Y, r.Width(), r.Height());
    }
    *reinterpret_cast<TRect*>(Message.LParam) = r;
  }
  Message.Result = 1;
}

// The list box messages of the same meaning, sent to the item store.
void TCustomComboBox::CBListMessage(TMessage& Message) {
  static const struct {
    Cardinal cb, lb;
  } map[] = {{CB_ADDSTRING, LB_ADDSTRING},       {CB_INSERTSTRING, LB_INSERTSTRING},
             {CB_DELETESTRING, LB_DELETESTRING}, {CB_RESETCONTENT, LB_RESETCONTENT},
             {CB_FINDSTRING, LB_FINDSTRING},     {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
             {CB_GETLBTEXT, LB_GETTEXT},         {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
             {CB_GETITEMDATA, LB_GETITEMDATA},   {CB_SETITEMDATA, LB_SETITEMDATA}};
  // The message is translated in a copy, so the sender's message keeps its own number and
  // parameters and receives just the result. Changes made to the store come back through
  // ItemsChanged.
  TMessage m = Message;
  for (const auto& e : map)
    if (e.cb == Message.Msg) m.Msg = e.lb;
  FStore->HandleListMessage(m);
  Message.Result = m.Result;
}

void TCustomComboBox::CBSelectString(TMessage& Message) {
  TMessage m{LB_FINDSTRING, Message.WParam, Message.LParam, 0};
  FStore->HandleListMessage(m);
  // A failed search leaves the current selection alone and returns the negative result to the
  // sender.
  if (m.Result >= 0) SetItemIndex(static_cast<int>(m.Result));
  Message.Result = m.Result;
}

// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR go to the edit part.
void TCustomComboBox::WMClipboard(TMessage& Message) {
  if (HasEdit()) Message.Result = FEditPart->Perform(Message.Msg, Message.WParam, Message.LParam);
}

// Another control was clicked: the list closes.
void TCustomComboBox::CMCancelMode(TMessage& Message) {
  auto* sender = reinterpret_cast<TControl*>(Message.LParam);
  // LParam carries the clicked control. The list itself is excepted because closing at the press
  // would hide it before the release could pick a row, and the combo box is excepted because its
  // own MouseDown toggles the list.
  if (sender != this && sender != FList) SetDroppedDown(false);
  inherited::Dispatch(Message);
}

void TCustomComboBox::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TWMKey key(Message);
      TShiftState shift = GetShiftState();
      // Alt is added from the message itself, so Alt+Down is recognised even if the shift state
      // read above does not contain it.
      if (Message.Msg == WM_SYSKEYDOWN || (key.KeyData & AltMask)) shift.Include(ssAlt);
      if (ComboKey(key.CharCode, shift)) return;
      break;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      if (ComboChar(static_cast<char>(static_cast<Word>(key.CharCode)))) return;
      break;
    }
    default:
      break;
  }
  inherited::DefaultHandler(Message);
}

// --- Keyboard -----------------------------------------------------------------------------------

void TCustomComboBox::MoveSelection(int Target) {
  int n = FItems->Count();
  if (n == 0) return;
  Target = std::clamp(Target, 0, n - 1);
  if (FDroppedDown && FList) {
    // While dropped down the highlight and the text follow, as a pick.
    FList->SetItemIndex(Target);
  }
  if (Target != ItemIndex() || EditText().Text() != FItems->Strings(Target)) PickItem(Target);
}

bool TCustomComboBox::ComboKey(Word Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  int n = FItems->Count();
  int cur = FDroppedDown && FList ? FList->ItemIndex() : ItemIndex();
  int page = std::max(1, (FDroppedDown && FList ? FList->VisibleRowCount() : FDropDownCount) - 1);
  if ((Key == VK_F4 && !alt) || (alt && (Key == VK_DOWN || Key == VK_UP))) {
    if (FStyle != csSimple) {
      if (FDroppedDown && FList && FList->ItemIndex() >= 0 && FList->ItemIndex() != ItemIndex())
        PickItem(FList->ItemIndex());
      SetDroppedDown(!FDroppedDown);
    }
    return true;
  }
  switch (Key) {
    case VK_UP:
      MoveSelection(cur < 0 ? 0 : cur - 1);
      return true;
    case VK_DOWN:
      MoveSelection(cur < 0 ? 0 : cur + 1);
      return true;
    case VK_PRIOR:
      MoveSelection(cur < 0 ? 0 : cur - page);
      return true;
    case VK_NEXT:
      MoveSelection(cur < 0 ? 0 : cur + page);
      return true;
    case VK_RETURN:
      if (FDroppedDown) {
        int hot = FList ? FList->ItemIndex() : -1;
        SetDroppedDown(false);
        if (hot >= 0 && (hot != ItemIndex() || EditText().Text() != FItems->Strings(hot)))
          PickItem(hot);
        return true;
      }
      return false;
    case VK_ESCAPE:
      if (FDroppedDown) {
        SetDroppedDown(false);
        return true;
      }
      return false;
    default:
      break;
  }
  if (!HasEdit()) {
    if (Key == VK_HOME) {
      MoveSelection(0);
      return true;
    }
    if (Key == VK_END) {
      MoveSelection(n - 1);
      return true;
    }
    return false;
  }
  return FEditPart->HandleKey(Key, Shift);
}

bool TCustomComboBox::ComboChar(char Key) {
  auto k = static_cast<unsigned char>(Key);
  if (!HasEdit()) {
    if (k < 32) return true;
    // Typing selects the next item that begins with the character.
    int n = FItems->Count();
    String c(1, Key);
    int start = ItemIndex();
    for (int step = 1; step <= n; ++step) {
      int i = ((start < 0 ? -1 : start) + step) % n;
      const String& t = FItems->Strings(i);
      if (!t.empty() && AnsiCompareText(t.substr(0, 1), c) == 0) {
        MoveSelection(i);
        break;
      }
    }
    return true;
  }
  return FEditPart->HandleChar(Key);
}

// --- Mouse --------------------------------------------------------------------------------------

void TCustomComboBox::WMLButtonDown(TWMLButtonDown& Message) {
  // The state is recorded before the inherited handler leads to MouseDown, where taking the focus
  // may itself open the list. MouseDown compares the two to avoid toggling twice.
  FDroppedAtPress = FDroppedDown;
  inherited::WMLButtonDown(Message);
}

void TCustomComboBox::WMLButtonDblClk(TWMLButtonDblClk& Message) {
  FDroppedAtPress = FDroppedDown;
  inherited::WMLButtonDblClk(Message);
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    TPoint p = Point(X, Y);
    if (FStyle != csSimple && (ButtonRect().Contains(p) || !HasEdit())) {
      FButtonDown = true;
      // The press toggles the list it found; a focus entry that opened it (a descendant
      // dropping down on entry) has done that already.
      if (FDroppedDown == FDroppedAtPress) SetDroppedDown(!FDroppedDown);
    } else if (HasEdit() && EditRect().Contains(p)) {
      if (!Shift.Contains(ssDouble)) {
        FEditPart->PlaceCaret(X - FEditPart->Left(), Shift.Contains(ssShift));
        FSelecting = true;
      } else {
        FEditPart->SelectAll();
      }
    }
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  if (FSelecting) FEditPart->PlaceCaret(X - FEditPart->Left(), true);
  inherited::MouseMove(Shift, X, Y);
}

void TCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FSelecting = false;
    if (FButtonDown) {
      // Just the pressed look ends here. The list was toggled at the press and stays as it is.
      FButtonDown = false;
      Invalidate();
    }
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

// --- Painting -----------------------------------------------------------------------------------

TRect TCustomComboBox::ButtonRect() const {
  if (FStyle == csSimple) return TRect{};
  TRect r = ClientRect();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return Rect(r.Right - w, r.Top, r.Right, r.Bottom);
}

TRect TCustomComboBox::EditRect() const {
  TRect r = ClientRect();
  if (FStyle == csSimple) return Rect(2, 2, r.Right - 2, EditHeight() - 2);
  // The edit part lies one pixel inside the client area and ends one pixel before the button: a
  // client area of 141 by 21 with a button 17 wide gives 1 to 123 across and 1 to 20 down.
  return Rect(r.Left + 1, r.Top + 1, ButtonRect().Left - 1, r.Bottom - 1);
}

void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FStyle == csSimple ? clBtnFace : Color());
  c->FillRect(client);
  c->SetFont(Font());
  TRect er = EditRect();
  if (FStyle == csSimple) {
    TRect frame = Rect(0, 0, client.Right, EditHeight());
    DrawEdge3D(c, frame, true);
    c->Brush()->SetColor(Color());
    c->FillRect(frame);
  }
  // The edit part, a child window, paints its own text.
  if (!HasEdit()) {
    int ty = er.Top + (er.Height() - LineHeight()) / 2;
    TColor textColor = Enabled() ? Font()->Color() : clGrayText;
    int index = ItemIndex();
    bool focusedLook = Focused() && !FDroppedDown;
    TRect tr = er;
    c->Brush()->SetColor(focusedLook ? clHighlight : Color());
    c->FillRect(tr);
    c->Font()->SetColor(focusedLook ? clHighlightText : textColor);
    if (index >= 0) {
      if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
        TOwnerDrawState st{odComboBoxEdit};
        if (focusedLook) st.Include(odSelected).Include(odFocused);
        TCanvas* saved = FItemCanvas;
        FItemCanvas = c;
        TCanvas::TState cs = c->SaveState();
        c->IntersectClipRect(tr);
        DrawItem(index, tr, st);
        c->RestoreState(cs);
        FItemCanvas = saved;
      } else {
        TCanvas::TState cs = c->SaveState();
        c->IntersectClipRect(tr);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(tr.Left + 2, ty, FItems->Strings(index));
        c->RestoreState(cs);
      }
    }
    if (focusedLook) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->DrawFocusRect(tr);
    }
  }
  if (FStyle != csSimple) {
    TRect br = ButtonRect();
    bool down = FButtonDown && FDroppedDown;
    DrawButtonFace(c, br, down);
    // The arrow: a black triangle pointing down, four rows.
    int cx = br.Left + br.Width() / 2 + (down ? 1 : 0);
    int cy = br.Top + br.Height() / 2 - 1 + (down ? 1 : 0);
    c->Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
    for (int i = 0; i < 4; ++i) c->FillRect(Rect(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i));
  }
}

}  // namespace vcl
