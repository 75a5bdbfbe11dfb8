#include "vcl/controls/ComCtrlsPages.h"

#include <algorithm>

#include "vcl/controls/StdCtrls.h"
#include "vcl/controls/StdCtrlsPublish.h"
#include "vcl/graphics/Edges.h"
#include "vcl/window/Forms.h"
#include "vcl/window/Windows.h"

namespace vcl {

// --- TTabSheet ----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csDoubleClicks, csOpaque};
  SetVisible(false);
  SetAlign(alClient);
  SetColor(clBtnFace);
  SetParentColor(false);
}

TTabSheet::~TTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (!FPageControl) return;
  auto& pages = FPageControl->FPages;
  Value = std::clamp(Value, 0, static_cast<int>(pages.size()) - 1);
  pages.erase(std::find(pages.begin(), pages.end(), this));
  pages.insert(pages.begin() + Value, this);
  FPageControl->Invalidate();
}

void TTabSheet::SetImageIndex(int32_t Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (!FPageControl) return;
  if (!Value && FPageControl->FActivePage == this)
    FPageControl->SetActivePage(FPageControl->FindNextPage(this, true, true));
  FPageControl->Invalidate();
}

void TTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  if (FPageControl) FPageControl->Invalidate();
}

TComponent* TTabSheet::GetParentComponent() const {
  return FPageControl ? FPageControl : inherited::GetParentComponent();
}

void TTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pages = DownCast<TPageControl>(Value))
    SetPageControl(pages);
  else
    inherited::SetParentComponent(Value);
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  inherited::CMTextChanged(Message);
  if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

// --- TPageControl -------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  // Controls go on its pages, not on the control itself.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetColor(clBtnFace);
  SetParentColor(false);
}

TPageControl::~TPageControl() {
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  if (FActivePage == nullptr && !ComponentState().Contains(csLoading)) SetActivePage(Page);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  TTabSheet* next = FActivePage == Page ? FindNextPage(Page, true, true) : FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (next == Page) next = nullptr;
  if (FActivePage == Page) {
    FActivePage = nullptr;
    if (!ComponentState().Contains(csDestroying)) SetActivePage(next);
  }
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  if (FActivePage == Value) {
    if (Value && !Value->Visible()) Value->SetVisible(true);
    return;
  }
  TCustomForm* form = vcl::GetParentForm(this);
  const bool hadFocus = form && FActivePage && FActivePage->ContainsControl(form->ActiveControl());
  if (Value) {
    Value->BringToFront();
    Value->SetVisible(true);
  }
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (old) old->SetVisible(false);
  // The focus does not stay on a page that is gone from sight.
  if (hadFocus && form && !ComponentState().Contains(csDesigning)) {
    TWinControl* first = Value ? Value->FindNextControl(nullptr, true, true, false) : nullptr;
    if (first && first->CanFocus())
      first->SetFocus();
    else if (CanFocus())
      SetFocus();
  }
  Invalidate();
}

int TPageControl::ActivePageIndex() const {
  return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward,
                                      bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  int start = CurPage ? CurPage->PageIndex() : -1;
  if (start < 0 || start >= count) start = GoForward ? count - 1 : 0;
  int i = start;
  for (int n = 0; n < count; ++n) {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || page->TabVisible()) return page;
  }
  return nullptr;
}

bool TPageControl::ChangePage(TTabSheet* Page) {
  if (Page == FActivePage || Page == nullptr) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  SetActivePage(Page);
  if (OnChange) OnChange(this);
  return true;
}

void TPageControl::SelectNextPage(bool GoForward) {
  TTabSheet* next = FindNextPage(FActivePage, GoForward, true);
  if (next && next != FActivePage) ChangePage(next);
}

void TPageControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Realign();
  Invalidate();
}

void TPageControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  Realign();
  Invalidate();
}

void TPageControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TPageControl::SetTabHeight(int32_t Value) {
  if (FTabHeight == Value) return;
  FTabHeight = std::max(0, Value);
  Realign();
  Invalidate();
}

void TPageControl::SetTabWidth(int32_t Value) {
  if (FTabWidth == Value) return;
  FTabWidth = std::max(0, Value);
  Invalidate();
}

void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TPageControl::Loaded() {
  inherited::Loaded();
  TTabSheet* show = FActivePage;
  if (show == nullptr) show = FindNextPage(nullptr, true, true);
  FActivePage = nullptr;
  for (TTabSheet* page : FPages)
    if (page != show) page->SetVisible(false);
  SetActivePage(show);
}

int TPageControl::TabsHeight() const {
  if (FTabHeight > 0) return FTabHeight + 2;
  TCanvas* c = Canvas();
  c->SetFont(Font());
  int h = c->TextHeight("Wg") + 6;
  if (FImages) h = std::max(h, FImages->Height() + 6);
  return h + 2;
}

TRect TPageControl::TabRect(int PageIndex) const {
  if (PageIndex < 0 || PageIndex >= PageCount()) return {};
  TCanvas* c = Canvas();
  c->SetFont(Font());
  const int top = FTabPosition == tpBottom ? Height() - TabsHeight() : 0;
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    if (!page->TabVisible()) {
      if (i == PageIndex) return {};
      continue;
    }
    int w = FTabWidth > 0 ? FTabWidth : AccelTextWidth(c, page->Caption()) + 12;
    if (FImages && page->ImageIndex() >= 0 && FTabWidth == 0) w += FImages->Width() + 3;
    if (i == PageIndex) return Rect(x, top, x + w, top + TabsHeight() - 2);
    x += w;
  }
  return {};
}

TTabSheet* TPageControl::PageAt(int X, int Y) const {
  for (int i = 0; i < PageCount(); ++i) {
    TRect r = TabRect(i);
    if (FPages[static_cast<size_t>(i)] == FActivePage) InflateRect(r, 2, 2);
    if (!r.IsEmpty() && PtInRect(r, Point(X, Y))) return FPages[static_cast<size_t>(i)];
  }
  return nullptr;
}

void TPageControl::AdjustClientRect(TRect& R) const {
  inherited::AdjustClientRect(R);
  if (FTabPosition == tpBottom)
    R.Bottom -= TabsHeight();
  else
    R.Top += TabsHeight();
  InflateRect(R, -4, -4);
}

void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The pages in their order, then anything else placed on the control itself.
  for (TTabSheet* page : std::vector<TTabSheet*>(FPages))
    if (page->Owner() == Root) Proc(page);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root && std::find(FPages.begin(), FPages.end(), c) == FPages.end()) Proc(c);
  }
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  const int tabs = TabsHeight();
  TRect body = FTabPosition == tpBottom ? Rect(0, 0, client.Right, client.Bottom - tabs + 2)
                                        : Rect(0, tabs - 2, client.Right, client.Bottom);
  TRect frame = body;
  DrawEdge3D(c, frame, false);
  c->SetFont(Font());
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* page = FPages[static_cast<size_t>(i)];
    TRect r = TabRect(i);
    if (r.IsEmpty()) continue;
    const bool active = page == FActivePage;
    if (active) InflateRect(r, 2, 2);
    // The active tab reaches over the page's edge; the others stop at it.
    if (FTabPosition == tpBottom)
      r.Top = active ? body.Bottom - 1 : body.Bottom;
    else
      r.Bottom = active ? body.Top + 1 : body.Top;
    // The tab: highlight on the left and the open side away from the page, shadow right.
    c->Brush()->SetColor(page->Highlighted() ? clBtnHighlight : Color());
    c->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom));
    c->Brush()->SetColor(clBtnHighlight);
    c->FillRect(Rect(r.Left, r.Top + 2, r.Left + 1, r.Bottom));
    if (FTabPosition == tpBottom)
      c->FillRect(Rect(r.Left + 2, r.Bottom - 1, r.Right - 2, r.Bottom));
    else
      c->FillRect(Rect(r.Left + 2, r.Top, r.Right - 2, r.Top + 1));
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(Rect(r.Right - 2, r.Top + 2, r.Right - 1, r.Bottom));
    c->Brush()->SetColor(cl3DDkShadow);
    c->FillRect(Rect(r.Right - 1, r.Top + 2, r.Right, r.Bottom));
    if (active) {
      // The active tab opens into its page.
      c->Brush()->SetColor(Color());
      if (FTabPosition == tpBottom)
        c->FillRect(Rect(r.Left + 1, r.Top, r.Right - 2, r.Top + 2));
      else
        c->FillRect(Rect(r.Left + 1, r.Bottom - 2, r.Right - 2, r.Bottom));
    }
    int x = r.Left + 6 + (active ? 0 : 0);
    const int h = c->TextHeight("Wg");
    if (FImages && page->ImageIndex() >= 0 && page->ImageIndex() < FImages->Count()) {
      FImages->Draw(c, x, (r.Top + r.Bottom - FImages->Height()) / 2, page->ImageIndex(),
                    page->Enabled());
      x += FImages->Width() + 3;
    }
    const int y = (r.Top + r.Bottom - h) / 2;
    c->Brush()->SetStyle(bsClear);
    if (page->Enabled() && Enabled())
      DrawAccelText(c, x, y, page->Caption());
    else
      DrawDisabledAccelText(c, x, y, page->Caption());
    c->Brush()->SetStyle(bsSolid);
    if (active && Focused()) {
      TRect fr = Rect(x - 2, y - 1, x + AccelTextWidth(c, page->Caption()) + 2, y + h + 1);
      c->Brush()->SetColor(Color());
      c->DrawFocusRect(fr);
    }
  }
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (TTabSheet* page = PageAt(X, Y)) {
      if (ChangePage(page) && CanFocus() && !ComponentState().Contains(csDesigning)) SetFocus();
    }
  }
  inherited::MouseDown(Button, Shift, X, Y);
}

void TPageControl::WMGetDlgCode(TWMGetDlgCode& Message) {
  inherited::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTARROWS;
}

void TPageControl::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (Key == VK_LEFT || Key == VK_UP) {
    SelectNextPage(false);
    Key = 0;
  } else if (Key == VK_RIGHT || Key == VK_DOWN) {
    SelectNextPage(true);
    Key = 0;
  }
}

void TPageControl::CMDialogKey(TCMDialogKey& Message) {
  // Ctrl+Tab (with Shift: backwards) anywhere inside the control turns the page.
  if (Message.CharCode == VK_TAB && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    TCustomForm* form = vcl::GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    if (focused && (focused == this || ContainsControl(focused))) {
      SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
      Message.Result = 1;
      return;
    }
  }
  inherited::CMDialogKey(Message);
}

void TPageControl::DoEnter() {
  inherited::DoEnter();
  Invalidate();
}

void TPageControl::DoExit() {
  inherited::DoExit();
  Invalidate();
}

// --- Registration -------------------------------------------------------------------------------

VCL_PUBLISHED(TTabSheet, TCustomControl) {
  publish::BiDiMode(p);
  publish::Caption(p);
  publish::Constraints(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  publish::Hint(p);
  p.Property("Highlighted", &TTabSheet::Highlighted, &TTabSheet::SetHighlighted).Default(false);
  p.Property("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex).Default(0);
  p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
  publish::ParentBiDiMode(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::OnResize(p);
}

VCL_PUBLISHED(TPageControl, TCustomControl) {
  p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
  publish::Align(p);
  publish::Anchors(p);
  publish::BiDiMode(p);
  publish::Constraints(p);
  publish::DragCursor(p);
  publish::DragMode(p);
  publish::Enabled(p);
  publish::Font(p);
  p.Property("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack).Default(false);
  p.Property("Images", &TPageControl::Images, &TPageControl::SetImages);
  p.Property("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine).Default(false);
  publish::ParentBiDiMode(p);
  publish::ParentFont(p);
  publish::ParentShowHint(p);
  publish::PopupMenu(p);
  publish::ShowHint(p);
  p.Property("Style", &TPageControl::Style, &TPageControl::SetStyle).Default(tsTabs);
  p.Property("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight).Default(0);
  publish::TabOrder(p);
  p.Property("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition)
      .Default(tpTop);
  publish::TabStop(p, true);
  p.Property("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth).Default(0);
  publish::Visible(p);
  p.Event("OnChange", &TPageControl::OnChange);
  p.Event("OnChanging", &TPageControl::OnChanging);
  publish::MouseEvents(p);
  publish::FocusEvents(p);
  publish::KeyEvents(p);
  publish::OnResize(p);
}

void RegisterComCtrlsPages() {
  ClassInfoOf<TTabSheet>();
  ClassInfoOf<TPageControl>();
}

}  // namespace vcl
