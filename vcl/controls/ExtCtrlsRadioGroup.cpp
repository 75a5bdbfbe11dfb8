#include "vcl/controls/ExtCtrlsRadioGroup.h"

#include <algorithm>

#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"

namespace vcl {

namespace {
constexpr int kButton = 13;  // the round button's size
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  FItems = new TStringList();
  FItems->SetOnChange(TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged));
  // OnClick follows a change of the checked item, not every click.
  FControlStyle.Exclude(csClickEvents);
  SetTabStop(true);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  delete FItems;
  FItems = nullptr;
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  if (!ComponentState().Contains(csLoading) && FItemIndex >= FItems->Count())
    FItemIndex = FItems->Count() - 1;
  Invalidate();
}

void TCustomRadioGroup::Loaded() {
  inherited::Loaded();
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  if (!ComponentState().Contains(csLoading) && (Value < -1 || Value >= FItems->Count())) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  Invalidate();
}

void TCustomRadioGroup::SetColumns(int Value) {
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  Invalidate();
}

void TCustomRadioGroup::Resize() {
  inherited::Resize();
  Invalidate();
}

TRect TCustomRadioGroup::ItemRect(int Index) const {
  const int count = FItems->Count();
  if (Index < 0 || Index >= count) return {};
  TRect area = ClientRect();
  AdjustClientRect(area);
  const int rows = (count + FColumns - 1) / FColumns;
  const int column = Index / rows, row = Index % rows;
  const int colWidth = (area.Width() - 8) / FColumns;
  const int rowHeight = std::max(1, area.Height() / rows);
  const int left = area.Left + 8 + column * colWidth;
  const int top = area.Top + row * rowHeight;
  return Rect(left, top, left + colWidth, top + rowHeight);
}

int TCustomRadioGroup::ItemAt(int X, int Y) const {
  for (int i = 0; i < FItems->Count(); ++i)
    if (PtInRect(ItemRect(i), Point(X, Y))) return i;
  return -1;
}

void TCustomRadioGroup::Choose(int Index) {
  if (Index < 0 || Index >= FItems->Count() || Index == FItemIndex) return;
  SetItemIndex(Index);
  Click();
}

void TCustomRadioGroup::Paint() {
  inherited::Paint();
  TCanvas* c = Canvas();
  c->SetFont(Font());
  const int h = c->TextHeight("Wg");
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRect r = ItemRect(i);
    const int by = (r.Top + r.Bottom - kButton) / 2;
    // The round button: dark on its upper left, light on its lower right, the dot inside.
    const int bx = r.Left;
    for (int y = 0; y < kButton; ++y)
      for (int x = 0; x < kButton; ++x) {
        const int dx = 2 * x - (kButton - 1), dy = 2 * y - (kButton - 1);
        const int d2 = dx * dx + dy * dy;  // in half pixels
        TColor color;
        if (i == FItemIndex && d2 <= 20)
          color = Enabled() ? clWindowText : clBtnShadow;
        else if (d2 <= 100)
          color = Enabled() ? clWindow : clBtnFace;
        else if (d2 <= 160)
          color = dx + dy < 0 ? clBtnShadow : clBtnHighlight;
        else
          continue;
        c->SetPixel(bx + x, by + y, color);
      }
    const String text = FItems->Strings(i);
    const int tx = bx + kButton + 4, ty = (r.Top + r.Bottom - h) / 2;
    c->Brush()->SetStyle(bsClear);
    if (Enabled())
      DrawAccelText(c, tx, ty, text);
    else
      DrawDisabledAccelText(c, tx, ty, text);
    c->Brush()->SetStyle(bsSolid);
    if (Focused() && i == std::max(FItemIndex, 0)) {
      c->Brush()->SetColor(Color());
      c->DrawFocusRect(Rect(tx - 1, ty, tx + AccelTextWidth(c, text) + 1, ty + h));
    }
  }
}

void TCustomRadioGroup::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS;
}

void TCustomRadioGroup::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  const int count = FItems->Count();
  if (count == 0) return;
  const int rows = (count + FColumns - 1) / FColumns;
  const int at = std::max(FItemIndex, 0);
  switch (Key) {
    case VK_UP:
      Choose(FItemIndex < 0 ? 0 : (at + count - 1) % count);
      break;
    case VK_DOWN:
      Choose(FItemIndex < 0 ? 0 : (at + 1) % count);
      break;
    case VK_LEFT:
      Choose(FItemIndex < 0 ? 0 : std::max(0, at - rows));
      break;
    case VK_RIGHT:
      Choose(FItemIndex < 0 ? 0 : std::min(count - 1, at + rows));
      break;
    case VK_HOME:
      Choose(0);
      break;
    case VK_END:
      Choose(count - 1);
      break;
    default:
      return;
  }
  Key = 0;
}

void TCustomRadioGroup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus() && !Focused() && !ComponentState().Contains(csDesigning)) SetFocus();
    Choose(ItemAt(X, Y));
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TCustomRadioGroup::CMDialogChar(TCMDialogChar& Message) {
  const char key = static_cast<char>(static_cast<Word>(Message.CharCode));
  for (int i = 0; i < FItems->Count(); ++i)
    if (IsAccel(key, FItems->Strings(i)) && CanFocus()) {
      SetFocus();
      Choose(i);
      Message.Result = 1;
      return;
    }
  inherited::CMDialogChar(Message);
}

void TCustomRadioGroup::DoEnter() {
  inherited::DoEnter();
  Invalidate();
}

void TCustomRadioGroup::DoExit() {
  inherited::DoExit();
  Invalidate();
}

VCL_PUBLISHED(TCustomRadioGroup, TCustomGroupBox) {}

VCL_PUBLISHED(TRadioGroup, TCustomRadioGroup) {
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Caption(p);
  publish::Color(p);
  p.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
  publish::Constraints(p);
  publish::Ctl3D(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
  p.Property("Items", &TRadioGroup::Items, &TRadioGroup::SetItems);
  publish::ParentBiDiMode(p);
  publish::ParentColor(p);
  publish::ParentCtl3D(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  publish::TabOrder(p);
  publish::TabStop(p, true);
  publish::Visible(p);
  publish::OnClick(p);
  publish::OnDragDrop(p);
  publish::OnDragOver(p);
  publish::OnEndDrag(p);
  publish::FocusEvents(p);
  publish::OnStartDrag(p);
}

void RegisterExtCtrlsRadioGroup() {
  ClassInfoOf<TCustomRadioGroup>();
  ClassInfoOf<TRadioGroup>();
}

}  // namespace vcl
