// Drawing menus: the menu bar of a form (at the top of its client area, below the caption)
// and the rows of a drop-down menu (items, separators, checks, disabled items, the shortcut
// text at the right, the arrow of a submenu). Layout and painting only; what is open and
// selected is the menu tracker's (MenuLoop.h).
#pragma once

#include <vector>

#include "vcl/core/Types.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/window/Menus.h"

namespace vcl {

class TCustomForm;

namespace menudraw {

// The visible items of a menu item, in order.
std::vector<TMenuItem*> VisibleItems(const TMenuItem* Parent);
// Whether an item opens a submenu (it has visible items).
bool HasSubmenu(const TMenuItem* Item);
bool IsSeparator(const TMenuItem* Item);

// --- The menu bar ---

// The height of a form's menu bar: 0 when it has no menu or no visible top-level item.
int BarHeight(const TCustomForm* Form);
// The bar's rectangle at the top of the form's surface, in the surface's coordinates (the
// client area starts below it); empty without a bar.
TRect BarRect(const TCustomForm* Form);
// Each visible top-level item's rectangle on the bar (surface coordinates), with its item.
struct BarCell {
  TMenuItem* Item = nullptr;
  TRect Rect;
};
std::vector<BarCell> BarCells(const TCustomForm* Form, TCanvas* Measure);
// Paints the bar; Selected is the cell shown selected (-1: none).
void PaintBar(const TCustomForm* Form, TCanvas* Canvas, int Selected);

// --- Drop-down rows ---

constexpr int kFrame = 3;       // the raised edge and a pixel of room
constexpr int kGutter = 18;     // the check mark's column, left of the captions
constexpr int kArrowRoom = 18;  // right of the shortcuts: the submenu arrow
constexpr int kSeparator = 9;

struct Row {
  TMenuItem* Item = nullptr;
  int Top = 0, Height = 0;  // in the drop-down's client area
};
struct Layout {
  std::vector<Row> Rows;
  int Width = 0, Height = 0;  // of the whole drop-down window
  int ShortCutX = 0;          // where the shortcut texts start
};
Layout LayoutDropDown(const TMenuItem* Parent, TCanvas* Measure);
// Paints a drop-down: the frame and each row, Hot shown selected (-1: none).
void PaintDropDown(const Layout& L, TCanvas* Canvas, int Hot);

}  // namespace menudraw
}  // namespace vcl
