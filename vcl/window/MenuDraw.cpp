#include "vcl/window/MenuDraw.h"

#include <algorithm>

#include "vcl/graphics/AccelText.h"
#include "vcl/graphics/Edges.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace vcl::menudraw {

namespace {

constexpr int kBarPadding = 7;  // each side of a caption on the bar

// The system's menu font (the canvas takes a copy).
TFont& MenuFont() {
  static TFont* font = new TFont();  // lives for the whole program
  return *font;
}

void UseMenuFont(TCanvas* c, bool bold) {
  c->SetFont(&MenuFont());
  if (bold) c->Font()->SetStyle(TFontStyles{fsBold});
  c->Font()->SetColor(clMenuText);
}

int ItemHeight(TCanvas* c) {
  return std::max(GetSystemMetrics(SM_CYMENU), c->TextHeight("Wg") + 6);
}

// A check mark in the middle of a box.
void CheckMark(TCanvas* c, const TRect& box, TColor color) {
  const int x = (box.Left + box.Right) / 2 - 3, y = (box.Top + box.Bottom) / 2 - 1;
  c->Pen()->SetColor(color);
  for (int i = 0; i < 3; ++i) {
    c->MoveTo(x, y + i);
    c->LineTo(x + 2, y + 2 + i);
    c->LineTo(x + 7, y - 3 + i);
  }
}

// A small triangle pointing right, for a submenu.
void SubmenuArrow(TCanvas* c, const TRect& box, TColor color) {
  const int x = (box.Left + box.Right) / 2 - 2, y = (box.Top + box.Bottom) / 2;
  c->Pen()->SetColor(color);
  for (int i = 0; i < 4; ++i) {
    c->MoveTo(x + i, y - 3 + i);
    c->LineTo(x + i, y + 4 - i);
  }
}

// The caption in the current font colour, or disabled: embossed, or grey on the highlight.
// (A shortcut's text has no accelerator: Accel false.)
void Caption(TCanvas* c, int x, int y, const String& text, bool enabled, bool hot,
             bool accel = true) {
  if (enabled) {
    DrawAccelText(c, x, y, text, accel);
  } else if (hot) {
    c->Font()->SetColor(clGrayText);
    DrawAccelText(c, x, y, text, accel);
  } else {
    DrawDisabledAccelText(c, x, y, text, accel);
  }
}

}  // namespace

std::vector<TMenuItem*> VisibleItems(const TMenuItem* Parent) {
  std::vector<TMenuItem*> items;
  if (!Parent) return items;
  for (int i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Visible()) items.push_back(Parent->Items(i));
  return items;
}

bool HasSubmenu(const TMenuItem* Item) {
  for (int i = 0; i < Item->Count(); ++i)
    if (Item->Items(i)->Visible()) return true;
  return false;
}

bool IsSeparator(const TMenuItem* Item) { return Item->Caption() == "-"; }

// --- The menu bar -------------------------------------------------------------------------------

int BarHeight(const TCustomForm* Form) {
  TMainMenu* menu = Form->Menu();
  if (!menu || !HasSubmenu(menu->Items())) return 0;
  return GetSystemMetrics(SM_CYMENU);
}

TRect BarRect(const TCustomForm* Form) {
  const int h = BarHeight(Form);
  if (h == 0) return {};
  return Rect(0, 0, Form->ClientWidth(), h);
}

std::vector<BarCell> BarCells(const TCustomForm* Form, TCanvas* Measure) {
  std::vector<BarCell> cells;
  const TRect bar = BarRect(Form);
  if (bar.Height() == 0) return cells;
  const TCanvas::TState saved = Measure->SaveState();
  UseMenuFont(Measure, false);
  int x = bar.Left;
  for (TMenuItem* item : VisibleItems(Form->Menu()->Items())) {
    const int w = AccelTextWidth(Measure, item->Caption()) + 2 * kBarPadding;
    cells.push_back({item, Rect(x, bar.Top, x + w, bar.Bottom)});
    x += w;
  }
  Measure->RestoreState(saved);
  return cells;
}

void PaintBar(const TCustomForm* Form, TCanvas* C, int Selected) {
  const TRect bar = BarRect(Form);
  if (bar.Height() == 0) return;
  const std::vector<BarCell> cells = BarCells(Form, C);
  const TCanvas::TState saved = C->SaveState();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clMenu);
  C->FillRect(bar);
  for (size_t i = 0; i < cells.size(); ++i) {
    const BarCell& cell = cells[i];
    const bool hot = static_cast<int>(i) == Selected;
    UseMenuFont(C, cell.Item->Default());
    if (hot) {
      C->Brush()->SetColor(clHighlight);
      C->FillRect(cell.Rect);
      C->Font()->SetColor(clHighlightText);
    }
    const int y = cell.Rect.Top + (cell.Rect.Height() - C->TextHeight("Wg")) / 2;
    Caption(C, cell.Rect.Left + kBarPadding, y, cell.Item->Caption(), cell.Item->Enabled(), hot);
  }
  C->RestoreState(saved);
}

// --- Drop-down rows -----------------------------------------------------------------------------

Layout LayoutDropDown(const TMenuItem* Parent, TCanvas* Measure) {
  Layout l;
  const TCanvas::TState saved = Measure->SaveState();
  UseMenuFont(Measure, false);
  const int itemHeight = ItemHeight(Measure);
  int captions = 0, shortcuts = 0, y = 0;
  for (TMenuItem* item : VisibleItems(Parent)) {
    Row r;
    r.Item = item;
    r.Top = y;
    if (IsSeparator(item)) {
      r.Height = kSeparator;
    } else {
      r.Height = itemHeight;
      UseMenuFont(Measure, item->Default());
      captions = std::max(captions, AccelTextWidth(Measure, item->Caption()));
      if (item->ShortCut() != 0)
        shortcuts = std::max(shortcuts, Measure->TextWidth(ShortCutToText(
                                                static_cast<TShortCut>(item->ShortCut()))));
    }
    y += r.Height;
    l.Rows.push_back(r);
  }
  Measure->RestoreState(saved);
  l.ShortCutX = kGutter + captions + (shortcuts > 0 ? 16 : 0);
  l.Width = 2 * kFrame + l.ShortCutX + shortcuts + kArrowRoom;
  l.Height = 2 * kFrame + std::max(y, 4);
  return l;
}

void PaintDropDown(const Layout& L, TCanvas* C, int Hot) {
  const TCanvas::TState saved = C->SaveState();
  TRect r = Rect(0, 0, L.Width, L.Height);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clMenu);
  C->FillRect(r);
  DrawEdge3D(C, r, false);
  const int left = kFrame, right = L.Width - kFrame;
  for (size_t i = 0; i < L.Rows.size(); ++i) {
    const Row& row = L.Rows[i];
    const TRect rr = Rect(left, kFrame + row.Top, right, kFrame + row.Top + row.Height);
    TMenuItem* item = row.Item;
    if (IsSeparator(item)) {
      const int y = (rr.Top + rr.Bottom) / 2 - 1;
      C->Brush()->SetColor(clBtnShadow);
      C->FillRect(Rect(rr.Left + 1, y, rr.Right - 1, y + 1));
      C->Brush()->SetColor(clBtnHighlight);
      C->FillRect(Rect(rr.Left + 1, y + 1, rr.Right - 1, y + 2));
      continue;
    }
    const bool hot = static_cast<int>(i) == Hot;
    UseMenuFont(C, item->Default());
    if (hot) {
      C->Brush()->SetColor(clHighlight);
      C->FillRect(rr);
      C->Font()->SetColor(clHighlightText);
    }
    const TColor ink = C->Font()->Color();
    const TColor mark = item->Enabled() ? ink : clGrayText;
    if (item->Checked()) CheckMark(C, Rect(rr.Left, rr.Top, rr.Left + kGutter, rr.Bottom), mark);
    const int y = rr.Top + (rr.Height() - C->TextHeight("Wg")) / 2;
    Caption(C, rr.Left + kGutter, y, item->Caption(), item->Enabled(), hot);
    if (item->ShortCut() != 0) {
      C->Font()->SetColor(ink);
      Caption(C, rr.Left + L.ShortCutX, y,
              ShortCutToText(static_cast<TShortCut>(item->ShortCut())), item->Enabled(), hot,
              false);
    }
    if (HasSubmenu(item))
      SubmenuArrow(C, Rect(rr.Right - kArrowRoom, rr.Top, rr.Right, rr.Bottom), mark);
  }
  C->RestoreState(saved);
}

}  // namespace vcl::menudraw
