// The menu being used: a form's menu bar selected (F10, Alt) or open, the drop-downs shown
// below it or by TPopupMenu::Popup, each a popup window of its own (TMenuDropDown), and the
// keys and clicks that go to them while they are open. One menu is tracked at a time; the
// window layer's input routing asks the tracker first.
#pragma once

#include <memory>
#include <vector>

#include "vcl/window/Controls.h"
#include "vcl/window/MenuDraw.h"
#include "vcl/window/Menus.h"

namespace vcl {

class TCustomForm;

// A drop-down menu: the visible items of one menu item, in a top-level popup window.
class TMenuDropDown : public TCustomControl {
  VCL_DECLARE_CLASS(TMenuDropDown);

 public:
  using inherited = TCustomControl;
  explicit TMenuDropDown(TMenuItem* Parent);
  ~TMenuDropDown() override;
  bool IsTopLevel() const override { return true; }

  // The item whose items are shown (null once it is gone).
  TMenuItem* ParentItem() const { return FParent; }
  const menudraw::Layout& Layout() const { return FLayout; }
  // The row shown selected, -1 for none.
  int Hot() const { return FHot; }
  void SetHot(int Row);
  // The row under a client point, -1 for none (or a separator).
  int RowAt(int Y) const;
  // The rectangle of a row in the window's coordinates.
  TRect RowRect(int Row) const;
  // Lays the rows out again and shows the window with its top-left corner at a screen
  // point, kept on the screen: one that would leave it at the right or bottom opens at
  // the other side of AltX / above AltY instead.
  void ShowAt(TPoint Screen, int AltX, int AltY);
  // Hides the window and lets go of the items (it is closed, its deletion is on the way).
  void Forget();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* FParent;
  menudraw::Layout FLayout;
  int FHot = -1;
};

// The tracker of the menu in use.
class MenuTracker {
 public:
  static MenuTracker& Get();

  // Whether a menu is in use: the bar selected or a drop-down open.
  bool Active() const { return FBarForm || !FLevels.empty(); }
  // The form whose bar is in use, and its selected item (-1 when none).
  TCustomForm* BarForm() const;
  int BarSelected(const TCustomForm* Form) const;
  // The drop-downs open, the first one outermost.
  const std::vector<TMenuDropDown*>& DropDowns() const { return FLevels; }

  // Selects a top-level item of a form's bar; Open drops its menu down too (its OnClick
  // first, where an application may fill it). From the keyboard the first row is selected.
  void SelectBar(TCustomForm* Form, int Index, bool Open, bool ByKeyboard);
  // Shows a pop-up menu's items at a screen point (its Alignment applied).
  void Popup(TPopupMenu* Menu, TPoint Screen);
  // Closes every drop-down and leaves the bar.
  void Close();
  // Closes everything at once, deleting the drop-downs (the application's reset).
  void Reset();

  // Input while active. KeyDown answers whether the tracker took the key (all keys but the
  // ones it lets through go to the menu). A key that starts using a menu (F10, Alt let go
  // alone, Shift+F10 and the context-menu key) comes here too when no menu is in use.
  bool KeyDown(Word Key, TShiftState Shift);
  bool KeyUp(Word Key, TShiftState Shift);
  // A press of the mouse on a window: outside the drop-downs and the bar it closes the
  // menu and is taken (true).
  bool MouseDownOn(TWinControl* Root);
  // The mouse on a form's bar (surface coordinates): a press opens or closes an item, a
  // move while a drop-down is open moves to the item under it. True when on the bar.
  bool BarMouse(TCustomForm* Form, TPoint WindowPoint, bool Press);

  // From the drop-downs.
  void Hover(TMenuDropDown* DropDown, int Row);
  void Choose(TMenuDropDown* DropDown, int Row);
  // A drop-down's item went away: the menu closes.
  void ItemGone();

 private:
  MenuTracker() = default;
  int LevelOf(const TMenuDropDown* DropDown) const;
  // Opens the submenu of a row of the level (closing what was deeper).
  void OpenSubmenu(int Level, int Row, bool ByKeyboard);
  void CloseFrom(int Level);
  // Runs an item: the menu closes first.
  void Run(TMenuItem* Item);
  void MoveHot(TMenuDropDown* DropDown, int Step);
  void MoveBar(int Step);
  bool Accelerator(char Key);
  void InvalidateBar();

  TControlRef FBarFormRef;
  TCustomForm* FBarForm = nullptr;
  int FBarIndex = -1;
  std::vector<TMenuDropDown*> FLevels;
  bool FAltAlone = false;  // Alt is down and no other key came since
};

}  // namespace vcl
