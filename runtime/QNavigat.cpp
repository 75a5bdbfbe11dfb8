#include "runtime/QNavigat.h"

#include <algorithm>

#include "vcl/core/ScopeExit.h"
#include "vcl/core/Translation.h"
#include "vcl/controls/Dialogs.h"
#include "vcl/window/Forms.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/window/Windows.h"

namespace ombrix {

using namespace vcl;

// --- Layout and enable rules --------------------------------------------------------------------

TQNavLayout QNavComputeLayout(int width, int height, int currentWidth, int currentHeight,
                              TQNavBtnSet shown, bool alignNone) {
  TQNavLayout L;
  int n = 0;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (shown.Contains(static_cast<TQNavBtn>(k))) ++n;
  // With no button shown, one is counted, so that the divisions by n stay defined.
  if (n == 0) n = 1;

  int w = width, h = height;
  if (w < n * QNavMinButtonWidth) w = n * QNavMinButtonWidth;
  if (h < QNavMinButtonHeight) h = QNavMinButtonHeight;
  // With 12 shown buttons and a width of 241 (minimum button width 20 or less) this gives 20. A
  // free-standing navigator then becomes 240 wide, while an aligned one keeps 241 and has a
  // remainder of 1 to hand out.
  L.ButtonWidth = w / n;
  // A free-standing navigator shrinks to a whole multiple of its button width.
  if (alignNone) w = n * L.ButtonWidth;

  // The remainder goes one pixel at a time to the buttons where the accumulator wraps, so the
  // extra pixels are spread evenly over the row.
  const int remainder = w - n * L.ButtonWidth;
  // The accumulator starts at n / 2 and drops by the remainder at each shown button; below zero it
  // regains n and that button gets a pixel. With n = 4 and remainder 3 it runs 2, 3, 0, 1, 2, so
  // the first, third and fourth buttons are wider. It ends where it began, so exactly remainder
  // pixels are given out.
  int acc = n / 2;
  int x = 0;
  for (int k = 0; k < QNavButtonCount; ++k) {
    if (shown.Contains(static_cast<TQNavBtn>(k))) {
      int extra = 0;
      if (remainder != 0) {
        acc -= remainder;
        if (acc < 0) {
          acc += n;
          extra = 1;
        }
      }
      // The height is the control's present one, not the h computed above: a height raised to the
      // minimum reaches the buttons with the next layout.
      L.Buttons[k] = Bounds(x, 0, L.ButtonWidth + extra, currentHeight);
      x += L.ButtonWidth + extra;
    } else {
      // A button that is not shown is parked just past the right edge and takes no part in x.
      L.Buttons[k] = Bounds(currentWidth + 1, 0, L.ButtonWidth, currentHeight);
    }
  }
  L.Width = w;
  L.Height = h;
  return L;
}

TQNavBtnSet QNavDataChangedRule(bool enabled, const TQNavDataState& ds) {
  // Without a data set these stay true and enabled is not consulted; ActiveChanged and
  // QNavActiveChangedRule test it beforehand.
  bool up = true, down = true, del = true;
  if (ds.Assigned) {
    if (ds.Active) {
      up = enabled && !ds.Bof;
      down = enabled && !ds.Eof;
      // Bof and Eof together mean an empty set, which has no record to delete.
      del = enabled && ds.CanModify && !(ds.Bof && ds.Eof);
    } else {
      up = down = del = false;
    }
  }
  TQNavBtnSet r;
  if (up) r << nbFirst << nbPrior;
  if (down) r << nbNext << nbLast;
  if (del) r << nbDelete;
  return r;
}

// Without a data set both flags follow enabled, so Insert, Refresh, Post and Cancel are on and
// Edit is off. An active, modifiable set offers Edit while browsing, and Post and Cancel while
// editing. The two user buttons depend on enabled alone.
TQNavBtnSet QNavEditingChangedRule(bool enabled, const TQNavDataState& ds) {
  bool canMod = enabled, editing = enabled;
  if (ds.Assigned) {
    canMod = ds.Active && enabled && ds.CanModify;
    editing = ds.Active && ds.Editing;
  }
  TQNavBtnSet r;
  if (canMod) r << nbInsert << nbRefresh;
  if (canMod && !editing) r << nbEdit;
  if (canMod && editing) r << nbPost << nbCancel;
  if (enabled) r << nbUser1 << nbUser2;
  return r;
}

TQNavBtnSet QNavActiveChangedRule(bool enabled, const TQNavDataState& ds) {
  if (!enabled) return {};
  return QNavDataChangedRule(enabled, ds) + QNavEditingChangedRule(enabled, ds);
}

// --- TQNavButton --------------------------------------------------------------------------------

TQNavButton::~TQNavButton() = default;

// The handlers a press runs may free the button (and its navigator) under these: each stops
// when its TControlRef says it is gone.
void TQNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKeepAlive busy(this);
  TControlRef self(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (!self || !FNavStyle.Contains(nsAllowTimer)) return;
  if (FRepeatTimer == nullptr) FRepeatTimer = new TTimer(this);
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TQNavButton::TimerExpired));
  FRepeatTimer->SetInterval(InitRepeatPause);
  FRepeatTimer->SetEnabled(true);
}

void TQNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TKeepAlive busy(this);
  TControlRef self(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (self && FRepeatTimer != nullptr) FRepeatTimer->SetEnabled(false);
}

void TQNavButton::WndProc(TMessage& Message) {
  TControlRef self(this);
  inherited::WndProc(Message);
  if (!self) return;
  // The button's own release drops the capture with the left button already up; any other
  // loss leaves a press that will never see its release here.
  if (Message.Msg == WM_CAPTURECHANGED && ControlState().Contains(csLButtonDown))
    Perform(WM_LBUTTONUP, 0, MakeLParam(0xFFFF, 0xFFFF));
}

void TQNavButton::TimerExpired(TObject*) {
  TKeepAlive busy(this);
  TControlRef self(this);
  FRepeatTimer->SetInterval(RepeatPause);
  if (FState == bsDown && MouseCapture()) {
    // A failing action is not repeated every 100 ms.
    vcl::ScopeExit stop([&] {
      if (self) FRepeatTimer->SetEnabled(false);
    });
    Click();
    stop.Dismiss();
  }
}

void TQNavButton::Paint() {
  inherited::Paint();
  auto* nav = dynamic_cast<TQNavigator*>(Parent());
  // The focus belongs to the navigator's window, not to a button, so the button that
  // FFocusedButton names draws the rectangle on its behalf.
  if (nav == nullptr || !nav->HasFocus() || nav->FFocusedButton != FIndex) return;
  TRect R = Bounds(0, 0, Width(), Height());
  InflateRect(R, -3, -3);
  if (FState == bsDown) OffsetRect(R, 1, 1);
  DrawFocusRect(Canvas()->Handle(), R);
}

// --- TQNavigator: construction and layout -------------------------------------------------------

TQNavigator::TQNavigator(TComponent* AOwner) : inherited(AOwner) {
  // The layer's controls always have the new-style look, so csFramed never comes in.
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls).Exclude(csSetCaption).Include(csOpaque);
  SetControlStyle(style);
  FVisibleButtons = QNavAllButtons;
  // A navigator the designer places anew follows its data set; one read from a form file
  // (the designer's too) has what the file says.
  if (AOwner != nullptr && AOwner->ComponentState().Contains(csDesigning) &&
      !AOwner->ComponentState().Contains(csReading))
    FFollowDataSet = true;
  FHints = std::make_unique<TStringList>();
  FHints->SetOnChange(TNotifyEvent(this, &TQNavigator::HintsChanged));
  InitButtons();
  SetBevelOuter(bvNone);
  SetBevelInner(bvNone);
  SetWidth(241);
  SetHeight(25);
  FFocusedButton = nbFirst;
  ConfirmDelete = true;
  SetFullRepaint(false);
}

TQNavigator::~TQNavigator() {
  if (FDataSet != nullptr) FDataSet->RemoveObserver(this);
  FHints.reset();
  // The buttons, replaced ones too, go with the navigator's components.
}

// Builds the whole row, at construction and again whenever an image list is set. The positions
// given in the loop are provisional: LayoutCurrentSize replaces them, except during loading, when
// AdjustSize does nothing until Loaded runs.
void TQNavigator::InitButtons() {
  FMinBtnSize = {QNavMinButtonWidth, QNavMinButtonHeight};
  int X = 0;
  for (int k = 0; k < QNavButtonCount; ++k) {
    const auto index = static_cast<TQNavBtn>(k);
    auto* button = new TQNavButton(this);
    button->SetFlat(FFlat);
    button->FIndex = index;
    button->SetVisible(FVisibleButtons.Contains(index));
    button->SetEnabled(true);
    button->SetBounds(X, 0, FMinBtnSize.X, FMinBtnSize.Y);
    if (FGlyphs != nullptr) {
      TBitmap glyph;
      FGlyphs->GetBitmap(k, &glyph);
      button->SetGlyph(&glyph);
    }
    // Set after the glyph, since assigning a glyph in the VCL may derive the count from the
    // bitmap's proportions, taking a 32 by 16 picture for two.
    button->SetNumGlyphs(1);
    button->OnClick = TNotifyEvent(this, &TQNavigator::ClickHandler);
    button->OnMouseDown = TMouseEvent(this, &TQNavigator::BtnMouseDown);
    button->SetParent(this);
    TQNavButton* old = FButtons[k];
    // The new button takes the slot before the old one is retired, so the slot does not point at a
    // deleted button in between.
    FButtons[k] = button;
    RetireButton(old);
    X += FMinBtnSize.X;
  }
  LayoutCurrentSize();
  InitHints();
  FButtons[nbPrior]->FNavStyle.Include(nsAllowTimer);
  FButtons[nbNext]->FNavStyle.Include(nsAllowTimer);
}

void TQNavigator::RetireButton(TQNavButton* Button) {
  if (Button == nullptr) return;
  if (!Button->InUse()) {
    delete Button;
    return;
  }
  Button->OnClick = nullptr;
  Button->OnMouseDown = nullptr;
  Button->FNavStyle.Exclude(nsAllowTimer);
  if (Button->FRepeatTimer != nullptr) Button->FRepeatTimer->SetEnabled(false);
  Button->SetVisible(false);
  Button->Release();
}

// Corrects W and H in place and, as a side effect, moves the buttons at once. Callers must still
// apply the returned size to the control.
void TQNavigator::AdjustSize(int& W, int& H) {
  if (ComponentState().Contains(csLoading) || FButtons[nbFirst] == nullptr) return;
  TQNavBtnSet shown;
  for (int k = 0; k < QNavButtonCount; ++k)
    if (FButtons[k]->Visible()) shown.Include(static_cast<TQNavBtn>(k));
  const TQNavLayout L = QNavComputeLayout(W, H, Width(), Height(), shown, Align() == alNone);
  FButtonWidth = L.ButtonWidth;
  for (int k = 0; k < QNavButtonCount; ++k) FButtons[k]->SetBoundsRect(L.Buttons[k]);
  W = L.Width;
  H = L.Height;
}

void TQNavigator::LayoutCurrentSize() {
  int W = Width(), H = Height();
  AdjustSize(W, H);
  // The inherited method is called so that the size just corrected does not pass through
  // AdjustSize a second time.
  if (W != Width() || H != Height()) inherited::SetBounds(Left(), Top(), W, H);
}

void TQNavigator::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  int W = AWidth, H = AHeight;
  // Once the window exists the correction comes through WM_SIZE.
  if (!HandleAllocated()) AdjustSize(W, H);
  inherited::SetBounds(ALeft, ATop, W, H);
}

void TQNavigator::WMSize(TWMSize& Message) {
  inherited::WMSize(Message);
  // Applied only when it differs, so the resize this causes comes back with nothing to do.
  LayoutCurrentSize();
  Message.Result = 0;
}

// Value selects which buttons are shown; it is not the visibility of the navigator.
void TQNavigator::SetVisible(TQNavBtnSet Value) {
  int W = Width(), H = Height();
  FVisibleButtons = Value;
  for (int k = 0; k < QNavButtonCount; ++k)
    FButtons[k]->SetVisible(Value.Contains(static_cast<TQNavBtn>(k)));
  // Must follow the loop, since AdjustSize counts the buttons by their own Visible state. A
  // free-standing navigator may change width here: going from 12 buttons in 240 pixels to 7 gives
  // 34 each and 238 in all, if the minimum allows it.
  AdjustSize(W, H);
  if (W != Width() || H != Height()) inherited::SetBounds(Left(), Top(), W, H);
  FocusShownButton();
  Invalidate();
}

void TQNavigator::Loaded() {
  // The inherited call ends the loading state; before it AdjustSize would return without doing
  // anything.
  inherited::Loaded();
  LayoutCurrentSize();
  InitHints();
  ActiveChanged();
}

void TQNavigator::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  for (TQNavButton* button : FButtons) button->SetFlat(Value);
}

void TQNavigator::SetImageList(TImageList* Value) {
  if (Value != FGlyphs) {
    if (FGlyphs != nullptr) FGlyphs->RemoveFreeNotification(this);
    if (Value != nullptr) Value->FreeNotification(this);
  }
  FGlyphs = Value;
  // Runs even when the same list is assigned again, so the buttons fetch its current pictures.
  InitButtons();
}

TStrings* TQNavigator::Hints() const {
  return FHints.get();
}

// The strings are copied into FHints, whose change event leads through HintsChanged to InitHints;
// nothing more is needed to update the buttons.
void TQNavigator::SetHints(TStrings* Value) {
  if (Value == nullptr)
    FHints->Clear();
  else
    FHints->Assign(Value);
}

void TQNavigator::HintsChanged(TObject*) {
  InitHints();
}

// Line k belongs to button k. Lines beyond the last button are ignored, and a button with an empty
// or absent line keeps the hint it has.
void TQNavigator::InitHints() {
  if (FButtons[nbFirst] == nullptr) return;
  const int count = std::min(FHints->Count(), QNavButtonCount);
  for (int k = 0; k < count; ++k) {
    const String line = FHints->Strings(k);
    if (!line.empty()) FButtons[k]->SetHint(line);
  }
}

void TQNavigator::GetChildren(TGetChildProc, TComponent*) {
  // Every navigator makes its own buttons: none is written to the form file.
}

// --- Focus and keyboard -------------------------------------------------------------------------

bool TQNavigator::HasFocus() const {
  // GetFocus can return null, so the handle test keeps a navigator without a window from matching
  // it.
  return HandleAllocated() && GetFocus() == WindowHandle();
}

void TQNavigator::InvalidateButton(TQNavBtn Index) {
  if (FButtons[Index] != nullptr) FButtons[Index]->Invalidate();
}

// Moves the focus mark off a hidden button to the first shown one. With none shown it stays put,
// so FFocusedButton may name a hidden button.
void TQNavigator::FocusShownButton() {
  if (FButtons[FFocusedButton] == nullptr || FButtons[FFocusedButton]->Visible()) return;
  for (int k = 0; k < QNavButtonCount; ++k) {
    if (!FButtons[k]->Visible()) continue;
    const TQNavBtn old = FFocusedButton;
    FFocusedButton = static_cast<TQNavBtn>(k);
    InvalidateButton(old);
    InvalidateButton(FFocusedButton);
    return;
  }
}

void TQNavigator::BtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  auto* button = dynamic_cast<TQNavButton*>(Sender);
  if (button == nullptr) return;
  const TQNavBtn old = FFocusedButton;
  FFocusedButton = button->FIndex;
  if (!TabStop()) return;
  if (!HasFocus()) {
    if (CanFocus()) SetFocus();
  } else if (old != FFocusedButton) {
    InvalidateButton(old);
    InvalidateButton(FFocusedButton);
    NotifyAccessibleFocus(this);
  }
}

void TQNavigator::KeyDown(Word& Key, TShiftState) {
  const TQNavBtn old = FFocusedButton;
  switch (Key) {
    case VK_SPACE:
      // Never a hidden button: with none shown, the focused one may be.
      if (FButtons[old]->Visible() && FButtons[old]->Enabled()) FButtons[old]->Click();
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      // The nearest shown button in the key's direction; with none, the focus stays.
      const int step = Key == VK_LEFT ? -1 : 1;
      for (int n = old + step; n >= nbFirst && n <= nbUser2; n += step) {
        if (!FButtons[n]->Visible()) continue;
        FFocusedButton = static_cast<TQNavBtn>(n);
        InvalidateButton(old);
        InvalidateButton(FFocusedButton);
        NotifyAccessibleFocus(this);
        break;
      }
      return;
    }
    default:
      return;
  }
}

void TQNavigator::WMGetDlgCode(TWMGetDlgCode& Message) {
  // Without this flag, dialog keyboard handling would use the arrow keys to move between controls
  // and KeyDown would not see them.
  Message.Result = DLGC_WANTARROWS;
}

void TQNavigator::WMSetFocus(TWMSetFocus& Message) {
  inherited::WMSetFocus(Message);
  FocusShownButton();
  InvalidateButton(FFocusedButton);
}

void TQNavigator::WMKillFocus(TWMKillFocus& Message) {
  inherited::WMKillFocus(Message);
  InvalidateButton(FFocusedButton);
}

// --- Actions and enable rules -------------------------------------------------------------------

void TQNavigator::ClickHandler(TObject* Sender) {
  if (auto* button = dynamic_cast<TQNavButton*>(Sender)) BtnClick(button->FIndex);
}

void TQNavigator::BtnClick(TQNavBtn Index) {
  const bool designing = ComponentState().Contains(csDesigning);
  // The handlers and the confirmation's message loop may free the navigator.
  TControlRef self(this);
  if (!designing && OnBeforeAction.Assigned()) OnBeforeAction(this, Index);
  if (!self) return;
  if (FDataSet != nullptr && FDataSet->State() != dsInactive) {
    switch (Index) {
      case nbFirst:
        FDataSet->First();
        break;
      case nbPrior:
        FDataSet->Prior();
        break;
      case nbNext:
        FDataSet->Next();
        break;
      case nbLast:
        FDataSet->Last();
        break;
      case nbInsert:
        FDataSet->Insert();
        break;
      case nbDelete:
        if (!ConfirmDelete ||
            MessageDlg(Tr(DeleteRecordQuestion), mtConfirmation, {mbOK, mbCancel}, 0) != mrCancel) {
          // The dialog's message loop may have seen the navigator or the data set go.
          if (!self) return;
          if (FDataSet != nullptr) FDataSet->Delete();
        }
        if (!self) return;
        break;
      case nbEdit:
        FDataSet->Edit();
        break;
      case nbPost:
        FDataSet->Post();
        break;
      case nbCancel:
        FDataSet->Cancel();
        break;
      case nbRefresh:
        FDataSet->Refresh();
        break;
      case nbUser1:
      case nbUser2:
        break;
    }
    // The data set's events may have freed the navigator, or taken the data set from it.
    if (!self) return;
    DataChanged();
    EditingChanged();
  }
  if (!designing && OnClick.Assigned()) OnClick(this, Index);
}

TQNavDataState TQNavigator::DataState() const {
  TQNavDataState ds;
  if (FDataSet == nullptr) return ds;
  ds.Assigned = true;
  ds.Active = FDataSet->Active();
  // Position and edit state are asked of an active set only; otherwise those fields keep their
  // initial values.
  if (ds.Active) {
    ds.Bof = FDataSet->Bof();
    ds.Eof = FDataSet->Eof();
    ds.CanModify = FDataSet->CanModify();
    ds.Editing = FDataSet->State() == dsEdit || FDataSet->State() == dsInsert;
  }
  return ds;
}

void TQNavigator::ActiveChanged() {
  if (FButtons[nbFirst] == nullptr) return;
  // A disabled navigator is handled apart from the rules, because QNavDataChangedRule leaves its
  // buttons on when there is no data set.
  if (!Enabled()) {
    for (TQNavButton* button : FButtons) button->SetEnabled(false);
    return;
  }
  DataChanged();
  EditingChanged();
}

void TQNavigator::DataChanged() {
  if (FButtons[nbFirst] == nullptr) return;
  const TQNavBtnSet on = QNavDataChangedRule(Enabled(), DataState());
  // These are the buttons the rule decides; the remaining ones belong to EditingChanged, so a
  // button added to a rule must be added to the matching list.
  for (TQNavBtn b : {nbFirst, nbPrior, nbNext, nbLast, nbDelete})
    FButtons[b]->SetEnabled(on.Contains(b));
}

void TQNavigator::EditingChanged() {
  if (FButtons[nbFirst] == nullptr) return;
  const TQNavBtnSet on = QNavEditingChangedRule(Enabled(), DataState());
  for (TQNavBtn b : {nbInsert, nbEdit, nbPost, nbCancel, nbRefresh, nbUser1, nbUser2})
    FButtons[b]->SetEnabled(on.Contains(b));
}

void TQNavigator::CMEnabledChanged(TMessage& Message) {
  inherited::CMEnabledChanged(Message);
  // While loading, the enabled states are left for Loaded, which calls ActiveChanged once the
  // properties are in place.
  if (!ComponentState().Contains(csLoading)) ActiveChanged();
}

// --- The data-set link --------------------------------------------------------------------------

void TQNavigator::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  // Data sets on other roots, or assigned in code, tell us of their end only when asked.
  if (FDataSet != nullptr) {
    FDataSet->RemoveFreeNotification(this);
    FDataSet->RemoveObserver(this);
  }
  FDataSet = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    if (FFollowDataSet) Value->AddObserver(this);
  }
  ActiveChanged();
}

void TQNavigator::SetFollowDataSet(bool Value) {
  if (Value == FFollowDataSet) return;
  FFollowDataSet = Value;
  if (FDataSet == nullptr) return;
  if (Value) {
    FDataSet->AddObserver(this);
    ActiveChanged();
  } else {
    FDataSet->RemoveObserver(this);
  }
}

void TQNavigator::DataSetEvent(TDataSet*, TDataEvent Event, TField*) {
  switch (Event) {
    case deUpdateState:
      ActiveChanged();
      break;
    case deDataSetChange:
    case deDataSetScroll:
      DataChanged();
      break;
    case deDataSetDestroying:
      SetDataSet(nullptr);
      break;
    default:
      break;
  }
}

void TQNavigator::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == nullptr) return;
  if (AComponent == FDataSet) {
    SetDataSet(nullptr);
  } else if (AComponent == FGlyphs) {
    // A navigator on its way out need not rebuild its buttons.
    if (ComponentState().Contains(csDestroying))
      FGlyphs = nullptr;
    else
      SetImageList(nullptr);
  }
}

// Tells whether the DataSet property itself can carry the link, which takes a component of that
// name on the navigator's owner. Otherwise DefineProperties writes DataSetName instead.
bool TQNavigator::StoreDataSet() const {
  if (FDataSet == nullptr) return true;
  // Without an owner nothing holds the data set by reference: keep its name.
  if (Owner() == nullptr) return false;
  return Owner()->FindComponent(FDataSet->Name()) != nullptr;
}

void TQNavigator::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty("DataSetName", TReaderProc(this, &TQNavigator::ReadDataSetName),
                        TWriterProc(this, &TQNavigator::WriteDataSetName), !StoreDataSet());
}

void TQNavigator::WriteDataSetName(TWriter* Writer) {
  Writer->WriteString(FDataSet != nullptr ? FDataSet->Name() : String());
}

void TQNavigator::ReadDataSetName(TReader* Reader) {
  // The name is resolved once, during reading, so the form or data module with the data set must
  // already be among the application's components; otherwise the navigator ends up with none.
  SetDataSet(FindDataSet(Reader->ReadString()));
}

TDataSet* FindDataSet(const String& Name) {
  if (Name.empty()) return nullptr;
  TApplication* app = Application;
  // A component of this name directly on the application settles the search: if it is not a data
  // set the result is null. On forms and data modules, by contrast, a match of another type is
  // passed over and the next root is tried.
  if (TComponent* c = app->FindComponent(Name)) return dynamic_cast<TDataSet*>(c);
  for (int i = 0; i < app->ComponentCount(); ++i) {
    TComponent* root = app->Components(i);
    if (dynamic_cast<TForm*>(root) == nullptr && dynamic_cast<TDataModule*>(root) == nullptr)
      continue;
    if (auto* ds = dynamic_cast<TDataSet*>(root->FindComponent(Name))) return ds;
  }
  return nullptr;
}

// --- Type information ---------------------------------------------------------------------------

VCL_PUBLISHED(TQNavButton, vcl::TSpeedButton) {}

VCL_PUBLISHED(TQNavigator, vcl::TCustomPanel) {
  publish::Align(p);
  p.Field("ConfirmDelete", &TQNavigator::ConfirmDelete).Default(true);
  publish::Ctl3D(p);
  p.Property("DataSet", &TQNavigator::GetDataSet, &TQNavigator::SetDataSet);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  p.Property("Flat", &TQNavigator::Flat, &TQNavigator::SetFlat).Default(false);
  p.Property("FollowDataSet", &TQNavigator::FollowDataSet, &TQNavigator::SetFollowDataSet)
      .Default(false);
  p.Property("Glyphs", &TQNavigator::Glyphs, &TQNavigator::SetImageList);
  p.Property("Hints", &TQNavigator::Hints, &TQNavigator::SetHints);
  p.Event("OnBeforeAction", &TQNavigator::OnBeforeAction);
  p.Event("OnClick", &TQNavigator::OnClick);
  publish::OnDblClick(p);
  publish::OnDragDrop(p);
  publish::OnDragOver(p);
  publish::OnEndDrag(p);
  publish::OnEnter(p);
  publish::OnExit(p);
  publish::OnResize(p);
  publish::OnStartDrag(p);
  publish::ParentCtl3D(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, false);
  publish::Visible(p);
  p.Property("VisibleButtons", &TQNavigator::VisibleButtons, &TQNavigator::SetVisible)
      .Default(QNavAllButtons);
}

// --- Button names -------------------------------------------------------------------------------

String NavButtonName(TQNavBtn Button) {
  static const char* const kNames[] = {
      N_("First record"),  N_("Prior record"),  N_("Next record"),   N_("Last record"),
      N_("Insert record"), N_("Delete record"), N_("Edit record"),   N_("Post edit"),
      N_("Cancel edit"),   N_("Refresh data"),  N_("User button 1"), N_("User button 2")};
  static_assert(std::size(kNames) == nbUser2 + 1);
  return Tr(kNames[Button]);
}

}  // namespace ombrix
