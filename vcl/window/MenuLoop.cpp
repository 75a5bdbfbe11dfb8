#include "vcl/window/MenuLoop.h"

#include <algorithm>

#include "vcl/core/ScopeExit.h"
#include "vcl/graphics/AccelText.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Publish.h"
#include "vcl/window/WindowManager.h"
#include "vcl/window/Windows.h"

namespace vcl {

namespace {

bool Selectable(const TMenuItem* item) { return item && !menudraw::IsSeparator(item); }

// Whether a form's bar is used (not on a form being designed, whose items the designer
// edits rather than runs).
bool BarInUse(const TCustomForm* form) {
  return form && !form->ComponentState().Contains(csDesigning) && menudraw::BarHeight(form) > 0;
}

// The form whose control has the focus, when it has a menu bar.
TCustomForm* FocusedFormWithBar() {
  TCustomForm* form = Screen->ActiveForm();
  return BarInUse(form) ? form : nullptr;
}

// Whether an item is still one of the visible items of a parent (the pointer is only
// compared: an OnClick may have deleted it).
bool StillIn(const TMenuItem* parent, const TMenuItem* item) {
  for (TMenuItem* i : menudraw::VisibleItems(parent))
    if (i == item) return true;
  return false;
}

// A point of a form's surface on the screen.
TPoint FormToScreen(const TCustomForm* form, TPoint p) {
  return form->ClientToScreen(Point(p.X, p.Y - form->SurfaceBand()));
}

}  // namespace

// --- TMenuDropDown ------------------------------------------------------------------------------

TMenuDropDown::TMenuDropDown(TMenuItem* Parent) : TCustomControl(nullptr), FParent(Parent) {
  FVisible = false;
  TreeChanged();
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  FColor = clMenu;
  FParentColor = false;
  if (FParent) FParent->FreeNotification(this);
}

TMenuDropDown::~TMenuDropDown() {
  for (const menudraw::Row& r : FLayout.Rows) r.Item->RemoveFreeNotification(this);
  if (FParent) FParent->RemoveFreeNotification(this);
}

void TMenuDropDown::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TMenuDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove || !FParent) return;
  // The item or one of its items went away: the rows would name it.
  bool gone = AComponent == FParent;
  for (const menudraw::Row& r : FLayout.Rows) gone = gone || AComponent == r.Item;
  if (AComponent == FParent) FParent = nullptr;
  if (gone) {
    FLayout.Rows.clear();
    MenuTracker::Get().ItemGone();
  }
}

void TMenuDropDown::SetHot(int Row) {
  if (Row == FHot) return;
  FHot = Row;
  Invalidate();
}

int TMenuDropDown::RowAt(int Y) const {
  const int y = Y - menudraw::kFrame;
  for (size_t i = 0; i < FLayout.Rows.size(); ++i) {
    const menudraw::Row& r = FLayout.Rows[i];
    if (y >= r.Top && y < r.Top + r.Height) return Selectable(r.Item) ? static_cast<int>(i) : -1;
  }
  return -1;
}

TRect TMenuDropDown::RowRect(int Row) const {
  if (Row < 0 || Row >= static_cast<int>(FLayout.Rows.size())) return {};
  const menudraw::Row& r = FLayout.Rows[static_cast<size_t>(Row)];
  return Rect(menudraw::kFrame, menudraw::kFrame + r.Top, FLayout.Width - menudraw::kFrame,
              menudraw::kFrame + r.Top + r.Height);
}

void TMenuDropDown::ShowAt(TPoint S, int AltX, int AltY) {
  // Each row is visible and its item holds on to this window through the notification.
  for (const menudraw::Row& r : FLayout.Rows) r.Item->RemoveFreeNotification(this);
  FLayout = menudraw::LayoutDropDown(FParent, Canvas());
  for (const menudraw::Row& r : FLayout.Rows) r.Item->FreeNotification(this);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int x = S.X, y = S.Y;
  if (x + FLayout.Width > sw) x = AltX - FLayout.Width;
  if (y + FLayout.Height > sh) y = AltY - FLayout.Height;
  x = std::clamp(x, 0, std::max(0, sw - FLayout.Width));
  y = std::clamp(y, 0, std::max(0, sh - FLayout.Height));
  SetBounds(x, y, FLayout.Width, FLayout.Height);
  SetVisible(true);
  Invalidate();
}

void TMenuDropDown::Forget() {
  SetVisible(false);
  for (const menudraw::Row& r : FLayout.Rows) r.Item->RemoveFreeNotification(this);
  FLayout.Rows.clear();
  if (FParent) FParent->RemoveFreeNotification(this);
  FParent = nullptr;
}

void TMenuDropDown::Paint() { menudraw::PaintDropDown(FLayout, Canvas(), FHot); }

void TMenuDropDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  const int row = RowAt(Y);
  if (row >= 0 && X >= 0 && X < Width()) MenuTracker::Get().Hover(this, row);
}

void TMenuDropDown::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (X < 0 || X >= Width()) return;
  const int row = RowAt(Y);
  if (row >= 0) MenuTracker::Get().Hover(this, row);
}

void TMenuDropDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TControlRef self(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (!self || X < 0 || X >= Width()) return;
  const int row = RowAt(Y);
  if (row >= 0) MenuTracker::Get().Choose(this, row);
}

VCL_PUBLISHED(TMenuDropDown, TCustomControl) {}

// --- MenuTracker --------------------------------------------------------------------------------

MenuTracker& MenuTracker::Get() {
  static MenuTracker* tracker = new MenuTracker();  // lives for the whole program
  return *tracker;
}

TCustomForm* MenuTracker::BarForm() const { return FBarFormRef ? FBarForm : nullptr; }

int MenuTracker::BarSelected(const TCustomForm* Form) const {
  return Form && Form == BarForm() ? FBarIndex : -1;
}

int MenuTracker::LevelOf(const TMenuDropDown* DropDown) const {
  auto it = std::find(FLevels.begin(), FLevels.end(), DropDown);
  return it == FLevels.end() ? -1 : static_cast<int>(it - FLevels.begin());
}

void MenuTracker::InvalidateBar() {
  if (TCustomForm* f = BarForm()) f->MenuChanged();
}

void MenuTracker::CloseFrom(int Level) {
  while (static_cast<int>(FLevels.size()) > std::max(0, Level)) {
    TMenuDropDown* d = FLevels.back();
    FLevels.pop_back();
    // Closed: an item that goes before the window does concerns it no more.
    d->Forget();
    d->Release();
  }
}

void MenuTracker::Close() {
  CloseFrom(0);
  InvalidateBar();
  FBarForm = nullptr;
  FBarFormRef = TControlRef();
  FBarIndex = -1;
  FAltAlone = false;
}

void MenuTracker::Reset() {
  for (TMenuDropDown* d : FLevels) delete d;
  FLevels.clear();
  Close();
}

void MenuTracker::ItemGone() {
  // Not now, inside the item's destruction: once it is done.
  WM().Queue().Post([] { MenuTracker::Get().Close(); });
}

void MenuTracker::SelectBar(TCustomForm* Form, int Index, bool Open, bool ByKeyboard) {
  if (Form != BarForm()) Close();
  TCanvas* measure = Form->DeviceCanvas();
  const std::vector<menudraw::BarCell> cells = menudraw::BarCells(Form, measure);
  if (Index < 0 || Index >= static_cast<int>(cells.size())) return;
  CloseFrom(0);
  FBarForm = Form;
  FBarFormRef = TControlRef(Form);
  FBarIndex = Index;
  InvalidateBar();
  if (!Open) return;
  TMenuItem* item = cells[static_cast<size_t>(Index)].Item;
  if (!item->Enabled()) return;
  if (!menudraw::HasSubmenu(item)) {
    Run(item);
    return;
  }
  // The item's OnClick first: it may fill the menu (or close it).
  TControlRef form(Form);
  item->Click();
  if (!form || BarForm() != Form || FBarIndex != Index || !Form->Menu() ||
      !StillIn(Form->Menu()->Items(), item) || !menudraw::HasSubmenu(item))
    return;
  const TRect cell = cells[static_cast<size_t>(Index)].Rect;
  auto* d = new TMenuDropDown(item);
  FLevels.push_back(d);
  const TPoint below = FormToScreen(Form, Point(cell.Left, cell.Bottom));
  const TPoint above = FormToScreen(Form, Point(cell.Right, cell.Top));
  d->ShowAt(below, above.X, above.Y);
  if (ByKeyboard) MoveHot(d, 1);
}

void MenuTracker::Popup(TPopupMenu* Menu, TPoint S) {
  Close();
  if (!menudraw::HasSubmenu(Menu->Items())) return;
  auto* d = new TMenuDropDown(Menu->Items());
  FLevels.push_back(d);
  d->ShowAt(S, S.X, S.Y);
  const int w = d->Width();
  if (Menu->Alignment() != paLeft) {
    const int x = Menu->Alignment() == paRight ? S.X - w : S.X - w / 2;
    d->ShowAt(Point(x, S.Y), x, S.Y);
  }
}

void MenuTracker::OpenSubmenu(int Level, int Row, bool ByKeyboard) {
  CloseFrom(Level + 1);
  TMenuDropDown* d = FLevels[static_cast<size_t>(Level)];
  const menudraw::Row& r = d->Layout().Rows[static_cast<size_t>(Row)];
  TMenuItem* item = r.Item;
  if (!item->Enabled() || !menudraw::HasSubmenu(item)) return;
  item->Click();
  // The OnClick may have closed the menu or taken items away (the drop-down then lost its
  // rows): only an item that is still there opens.
  if (LevelOf(d) != Level || d->Layout().Rows.empty() || !StillIn(d->ParentItem(), item) ||
      !menudraw::HasSubmenu(item))
    return;
  const TRect rr = d->RowRect(Row);
  auto* sub = new TMenuDropDown(item);
  FLevels.push_back(sub);
  sub->ShowAt(Point(d->Left() + d->Width() - menudraw::kFrame, d->Top() + rr.Top - menudraw::kFrame),
              d->Left() + menudraw::kFrame, d->Top() + rr.Bottom + menudraw::kFrame);
  if (ByKeyboard) MoveHot(sub, 1);
}

void MenuTracker::Run(TMenuItem* Item) {
  if (!Item->Enabled() || menudraw::IsSeparator(Item)) return;
  Close();
  Item->Click();
}

void MenuTracker::Hover(TMenuDropDown* DropDown, int Row) {
  const int level = LevelOf(DropDown);
  if (level < 0) return;
  if (DropDown->Hot() == Row && static_cast<int>(FLevels.size()) > level + 1) return;
  DropDown->SetHot(Row);
  const TMenuItem* item = DropDown->Layout().Rows[static_cast<size_t>(Row)].Item;
  if (menudraw::HasSubmenu(item))
    OpenSubmenu(level, Row, false);
  else
    CloseFrom(level + 1);
}

void MenuTracker::Choose(TMenuDropDown* DropDown, int Row) {
  const int level = LevelOf(DropDown);
  if (level < 0) return;
  TMenuItem* item = DropDown->Layout().Rows[static_cast<size_t>(Row)].Item;
  if (menudraw::HasSubmenu(item)) {
    if (static_cast<int>(FLevels.size()) <= level + 1) OpenSubmenu(level, Row, false);
    return;
  }
  Run(item);
}

void MenuTracker::MoveHot(TMenuDropDown* DropDown, int Step) {
  const auto& rows = DropDown->Layout().Rows;
  const int n = static_cast<int>(rows.size());
  if (n == 0) return;
  int i = DropDown->Hot();
  if (i < 0) i = Step > 0 ? -1 : n;
  for (int k = 0; k < n; ++k) {
    i = ((i + Step) % n + n) % n;
    if (Selectable(rows[static_cast<size_t>(i)].Item)) {
      DropDown->SetHot(i);
      return;
    }
  }
}

void MenuTracker::MoveBar(int Step) {
  TCustomForm* form = BarForm();
  if (!form) return;
  const int n = static_cast<int>(menudraw::BarCells(form, form->DeviceCanvas()).size());
  if (n == 0) return;
  const bool open = !FLevels.empty();
  SelectBar(form, ((FBarIndex + Step) % n + n) % n, open, true);
}

bool MenuTracker::Accelerator(char Key) {
  if (!FLevels.empty()) {
    TMenuDropDown* d = FLevels.back();
    const auto& rows = d->Layout().Rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      TMenuItem* item = rows[i].Item;
      if (!Selectable(item) || !IsAccel(Key, item->Caption())) continue;
      d->SetHot(static_cast<int>(i));
      if (menudraw::HasSubmenu(item))
        OpenSubmenu(static_cast<int>(FLevels.size()) - 1, static_cast<int>(i), true);
      else
        Run(item);
      return true;
    }
    return false;
  }
  TCustomForm* form = BarForm();
  if (!form) return false;
  const auto cells = menudraw::BarCells(form, form->DeviceCanvas());
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!IsAccel(Key, cells[i].Item->Caption())) continue;
    SelectBar(form, static_cast<int>(i), true, true);
    return true;
  }
  return false;
}

bool MenuTracker::KeyDown(Word Key, TShiftState Shift) {
  if (FBarForm && !FBarFormRef) Close();
  if (!Active()) {
    if (Key == VK_MENU) {
      FAltAlone = true;
      return false;
    }
    FAltAlone = false;
    const bool plain = !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl);
    if (Key == VK_APPS || (Key == VK_F10 && plain && Shift.Contains(ssShift))) {
      // The context menu of the focused control, at its top-left corner.
      HWND focus = GetFocus();
      if (!focus) return false;
      SendMessage(focus, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(focus),
                  MakeLParam(0xFFFF, 0xFFFF));
      return true;
    }
    if (Key == VK_F10 && plain) {
      if (TCustomForm* form = FocusedFormWithBar()) {
        SelectBar(form, 0, false, true);
        return true;
      }
    }
    return false;
  }
  const int last = static_cast<int>(FLevels.size()) - 1;
  TMenuDropDown* deepest = last >= 0 ? FLevels.back() : nullptr;
  FAltAlone = Key == VK_MENU;
  switch (Key) {
    case VK_MENU:
    case VK_SHIFT:
    case VK_CONTROL:
      return true;
    case VK_F10:
      Close();
      return true;
    case VK_ESCAPE:
      // One level at a time; the bar stays selected after its drop-down closes.
      if (last > 0 || (last == 0 && BarForm()))
        CloseFrom(last);
      else
        Close();
      return true;
    case VK_UP:
    case VK_DOWN:
      if (deepest)
        MoveHot(deepest, Key == VK_DOWN ? 1 : -1);
      else if (BarForm())
        SelectBar(FBarForm, FBarIndex, true, true);
      return true;
    case VK_LEFT:
      if (last > 0)
        CloseFrom(last);
      else
        MoveBar(-1);
      return true;
    case VK_RIGHT:
      if (deepest && deepest->Hot() >= 0) {
        const int hot = deepest->Hot();
        if (menudraw::HasSubmenu(deepest->Layout().Rows[static_cast<size_t>(hot)].Item)) {
          OpenSubmenu(last, hot, true);
          return true;
        }
      }
      MoveBar(1);
      return true;
    case VK_RETURN:
    case VK_SPACE:
      if (deepest) {
        if (deepest->Hot() >= 0) {
          TMenuItem* item = deepest->Layout().Rows[static_cast<size_t>(deepest->Hot())].Item;
          if (menudraw::HasSubmenu(item))
            OpenSubmenu(last, deepest->Hot(), true);
          else
            Run(item);
        }
      } else if (BarForm()) {
        SelectBar(FBarForm, FBarIndex, true, true);
      }
      return true;
    default:
      break;
  }
  if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9')) Accelerator(static_cast<char>(Key));
  // Every other key is the menu's while it is open.
  return true;
}

bool MenuTracker::KeyUp(Word Key, TShiftState /*Shift*/) {
  if (Key != VK_MENU) return Active();
  const bool alone = FAltAlone;
  FAltAlone = false;
  if (!alone) return Active();
  // Alt pressed and let go alone: into the bar, or out of the menu.
  if (Active()) {
    Close();
    return true;
  }
  if (TCustomForm* form = FocusedFormWithBar()) {
    SelectBar(form, 0, false, true);
    return true;
  }
  return false;
}

bool MenuTracker::BarMouse(TCustomForm* Form, TPoint P, bool Press) {
  if (Press) FAltAlone = false;
  if (!BarInUse(Form)) return false;
  const TRect bar = menudraw::BarRect(Form);
  if (!bar.Contains(P)) return false;
  const auto cells = menudraw::BarCells(Form, Form->DeviceCanvas());
  int index = -1;
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i].Rect.Contains(P)) index = static_cast<int>(i);
  if (Press) {
    if (index < 0 || (Form == BarForm() && index == FBarIndex && !FLevels.empty()))
      Close();
    else
      SelectBar(Form, index, true, false);
  } else if (index >= 0 && Form == BarForm() && !FLevels.empty() && index != FBarIndex) {
    SelectBar(Form, index, true, false);
  }
  return true;
}

bool MenuTracker::MouseDownOn(TWinControl* Root) {
  FAltAlone = false;
  if (!Active()) return false;
  for (TMenuDropDown* d : FLevels)
    if (d == Root) return false;
  Close();
  return true;
}

}  // namespace vcl
