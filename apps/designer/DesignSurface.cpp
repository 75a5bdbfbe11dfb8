#include "apps/designer/DesignSurface.h"

#include <algorithm>

#include "vcl/backend/Backend.h"
#include "vcl/core/Translation.h"
#include "vcl/window/Messages.h"
#include "vcl/window/Windows.h"

namespace designer {

using namespace vcl;

namespace {

// The designer's geometry saturates as the layer's does: a control at the end of the
// coordinate range moves, sizes, snaps and aligns without wrapping around.
int Sum(int64_t A, int64_t B, int64_t C = 0) {
  return Saturate32(A + B + C);
}
int Mid(int A, int B) {
  return static_cast<int>((int64_t{A} + B) / 2);
}
// The grid line at or below Value.
int64_t GridBelow(int64_t Value, int Grid) {
  return Value >= 0 ? Value / Grid * Grid : -((-Value + Grid - 1) / Grid * Grid);
}

TPoint MousePoint(LPARAM LParam) {
  // The halves are signed 16-bit numbers. While the mouse is captured the pointer can be left of
  // or above the window, and a low word of 0xFFFB must then read as -5, not as 65531.
  return {static_cast<int16_t>(LoWord(static_cast<uint32_t>(LParam))),
          static_cast<int16_t>(HiWord(static_cast<uint32_t>(LParam)))};
}

TRect Normalized(TPoint A, TPoint B) {
  return Rect(std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y));
}

bool IsVisualClass(TClass Class) {
  return Class && Class->InheritsFrom(ClassInfoOf<TControl>());
}

Longint DesignInfoOf(int X, int Y) {
  // X goes into the low word and Y into the high one, so 8, 16 gives 0x00100008. Casting X through
  // uint16_t keeps the sign bits of a negative X out of Y's half. DesignPosition() takes the value
  // apart again with signed halves.
  return static_cast<Longint>((static_cast<uint32_t>(static_cast<uint16_t>(Y)) << 16) |
                              static_cast<uint16_t>(X));
}

TPoint DesignPosition(const TComponent* Component) {
  const auto info = static_cast<uint32_t>(Component->DesignInfo());
  return {static_cast<int16_t>(info & 0xFFFF), static_cast<int16_t>(info >> 16)};
}

// One side of the rubber band.
class TBandLine : public TCustomControl {
 public:
  TBandLine() : TCustomControl(nullptr) {}

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FillRect(ClientRect());
  }
};

// Newest first: a parent finds a child it lets go of from the end of its list, so that
// taking away the handles of thousands of selected components costs what making them did.
void DeleteAlive(std::vector<TControlRef>& Refs) {
  for (auto it = Refs.rbegin(); it != Refs.rend(); ++it)
    if (TControl* c = it->Get()) delete c;
  Refs.clear();
}

}  // namespace

// --- Handles and icons --------------------------------------------------------------------------

TGrabHandle::TGrabHandle(TDesignSurface& Surface, int Position)
    : TCustomControl(nullptr), FSurface(Surface), FPosition(Position) {
  SetBounds(0, 0, Size, Size);
  // Positions run clockwise from the top-left corner, so opposite handles such as 0 and 4 share a
  // cursor. The mask keeps the index inside the table.
  static const TCursor cursors[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                     crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
  SetCursor(cursors[Position & 7]);
}

void TGrabHandle::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Invalidate();
}

void TGrabHandle::Paint() {
  Canvas()->Brush()->SetColor(FActive ? clBlack : clGray);
  Canvas()->FillRect(ClientRect());
}

void TGrabHandle::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // A gray handle only marks a selected component; sizing starts from a black one. X and Y count
  // from the handle, and adding its Left and Top gives window coordinates because its parent is
  // the design window.
  if (Button != mbLeft || !FActive) return;
  FSurface.BeginSize(FPosition, {Left() + X, Top() + Y});
}

void TGrabHandle::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  FSurface.MouseMove({Left() + X, Top() + Y}, Shift);
}

void TGrabHandle::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FSurface.MouseUp({Left() + X, Top() + Y});
}

TComponentIcon::TComponentIcon(TComponent* Component, std::unique_ptr<TBitmap> Picture)
    : TCustomControl(nullptr), FComponent(Component), FPicture(std::move(Picture)) {
  SetBounds(0, 0, Size, Size);
  if (FPicture) FPicture->SetTransparent(true);
  SetHint(Component->Name() + ": " + Component->ClassName());
}

void TComponentIcon::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  // The light pen runs up the left edge and along the top, the dark one down the right and back
  // along the bottom, which makes the icon look raised.
  c->Pen()->SetColor(clBtnHighlight);
  c->MoveTo(0, r.Bottom - 1);
  c->LineTo(0, 0);
  c->LineTo(r.Right - 1, 0);
  c->Pen()->SetColor(clBtnShadow);
  c->LineTo(r.Right - 1, r.Bottom - 1);
  c->LineTo(0, r.Bottom - 1);
  if (FPicture && !FPicture->Empty()) {
    c->Draw((r.Width() - FPicture->Width()) / 2, (r.Height() - FPicture->Height()) / 2,
            FPicture.get());
  } else {
    // No picture of its own: the first capitals of the class name.
    String initials;
    // The first letter is skipped as the customary T, so TDataSource shows DS and TTable shows T.
    for (char ch : FComponent->ClassName().substr(1))
      if (ch >= 'A' && ch <= 'Z' && initials.size() < 2) initials += ch;
    c->Brush()->SetStyle(bsClear);
    c->TextOut((r.Width() - c->TextWidth(initials)) / 2, 7, initials);
  }
}

// --- The surface --------------------------------------------------------------------------------

class TDesignSurface::TWatcher : public TComponent {
 public:
  explicit TWatcher(TDesignSurface& Surface) : TComponent(nullptr), FSurface(Surface) {}

 protected:
  // The selection and the icons hold bare component pointers and must let go while a component is
  // being destroyed. The notice comes for components passed to FreeNotification, which Select,
  // SelectMany and UpdateIcons do.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FSurface.Forget(AComponent);
  }

 private:
  TDesignSurface& FSurface;
};

TDesignSurface::TDesignSurface(TDesignDocument& Document, const TPackageManager* Packages)
    : FDocument(Document), FPackages(Packages) {
  FWatcher = new TWatcher(*this);
  if (auto* form = Document.Form()) {
    FWindow = form;
  } else {
    // A data module has no window: its components are shown on one of the designer's.
    auto* window = new TForm(nullptr);
    auto* module = dynamic_cast<TDataModule*>(Root());
    const TPoint size = module ? module->DesignSize() : TPoint{320, 200};
    // The module's design size is used, but not below 320 by 200: a size of 150 by 400 gives a
    // window of 320 by 400.
    window->SetBounds(240, 160, std::max(size.X, 320), std::max(size.Y, 200));
    window->SetCaption(Root()->Name());
    window->SetColor(clWindow);
    FWindow = window;
    FOwnWindow = true;
  }
  FSelection = {Root()};
  Refresh();
}

TDesignSurface::~TDesignSurface() {
  // The window of a form belongs to the document, so the surface has to go before the document
  // does: Unhook() still walks the form's controls. The helpers are deleted before that walk, and
  // a window made here goes last.
  FDrag = TDrag::None;
  if (GetCaptureControl() && FWindow && GetCaptureControl() == FWindow) SetCaptureControl(nullptr);
  DeleteAlive(FBand);
  DeleteAlive(FHandles);
  DeleteAlive(FIcons);
  Unhook();
  delete FWatcher;
  if (FOwnWindow) delete FWindow;
}

void TDesignSurface::Show() {
  // Showing a form makes its first control the active one and focuses it; a designed
  // form keeps the ActiveControl its file gives (none included), and no control of it
  // takes the focus.
  TWinControl* active = FOwnWindow ? nullptr : FWindow->ActiveControl();
  FWindow->Show();
  if (!FOwnWindow && FWindow->ActiveControl() != active) FWindow->SetActiveControl(active);
  // Focusing the form itself clears its ActiveControl, so only without one.
  if (active == nullptr && FWindow->HandleAllocated()) {
    // Only a focus on a control inside the design window is moved to the window itself; a focus
    // anywhere else is left where it is.
    TWinControl* focused = FindControl(GetFocus());
    if (focused && focused != FWindow && FWindow->ContainsControl(focused))
      vcl::SetFocus(FWindow->Handle());
  }
  // Showing can alter what the form writes as text. Taking the result as the new base keeps that
  // out of the next undo step.
  FDocument.Rebase();
}

// --- Selection ----------------------------------------------------------------------------------

bool TDesignSurface::IsSelected(const TComponent* Component) const {
  return std::find(FSelection.begin(), FSelection.end(), Component) != FSelection.end();
}

// Null means the root. The root is not selected together with other components: choosing it
// replaces the selection, and toggling another component first takes the root out. Toggling the
// last component off brings the root back.
void TDesignSurface::Select(TComponent* Component, bool Toggle) {
  if (Component == nullptr) Component = Root();
  if (Component == Root()) {
    FSelection = {Root()};
  } else if (!Toggle) {
    FSelection = {Component};
  } else {
    std::erase(FSelection, Root());
    if (IsSelected(Component))
      std::erase(FSelection, Component);
    else
      FSelection.push_back(Component);
    if (FSelection.empty()) FSelection = {Root()};
  }
  for (TComponent* c : FSelection)
    if (c != Root()) c->FreeNotification(FWatcher);
  SelectionChanged();
}

void TDesignSurface::SelectMany(const std::vector<TComponent*>& Components) {
  // Nulls, the root and duplicates are left out, so a list with nothing usable in it selects the
  // root.
  FSelection.clear();
  for (TComponent* c : Components)
    if (c && c != Root() && !IsSelected(c)) {
      FSelection.push_back(c);
      c->FreeNotification(FWatcher);
    }
  if (FSelection.empty()) FSelection = {Root()};
  SelectionChanged();
}

void TDesignSurface::ClearSelection() {
  Select(Root());
}

void TDesignSurface::SelectionChanged() {
  UpdateHandles();
  if (OnSelectionChanged) OnSelectionChanged();
  if (FSelection.size() > 1)
    Status(Format(TrN("%d component selected", "%d components selected", FSelection.size()),
                  static_cast<int>(FSelection.size())));
  else if (FSelection[0] == Root())
    Status(Format(Tr("%s selected"), Root()->Name()));
  else
    ReportBounds();
}

void TDesignSurface::Forget(TComponent* Component) {
  // Runs while Component is being destroyed, so it is only compared by address and not called. The
  // root itself is ignored, as the selection falls back to it.
  if (Component == Root()) return;
  const bool wasSelected = IsSelected(Component);
  std::erase(FSelection, Component);
  if (FSelection.empty()) FSelection = {Root()};
  for (TControlRef& r : FIcons)
    if (auto* icon = r.As<TComponentIcon>(); icon && icon->Component() == Component) {
      // The emptied reference is what erase_if below looks for. The icon must go now because it
      // paints from its component's class name when it has no picture.
      r.Reset();
      delete icon;
    }
  std::erase_if(FIcons, [](const TControlRef& r) { return !r; });
  if (wasSelected) SelectionChanged();
}

// --- Geometry -----------------------------------------------------------------------------------

bool TDesignSurface::IsVisual(const TComponent* Component) const {
  return dynamic_cast<const TControl*>(Component) != nullptr;
}

TPoint TDesignSurface::WindowPointOf(TControl* Control, const TPoint& ClientPoint) const {
  if (Control == FWindow) return ClientPoint;
  // Going through screen coordinates works at any nesting depth, without adding up the offsets of
  // the parents in between.
  return FWindow->ScreenToClient(Control->ClientToScreen(ClientPoint));
}

TRect TDesignSurface::BoundsInWindow(TComponent* Component) const {
  if (Component == FWindow || (Component == Root() && !FOwnWindow))
    return Rect(0, 0, FWindow->ClientWidth(), FWindow->ClientHeight());
  // A control's Left and Top count from its parent's client area. A button at 10, 20 on a panel
  // whose client area starts at 100, 50 gives 110, 70 here.
  if (auto* control = dynamic_cast<TControl*>(Component)) {
    TWinControl* parent = control->Parent();
    const TPoint tl = parent ? WindowPointOf(parent, {control->Left(), control->Top()})
                             : TPoint{control->Left(), control->Top()};
    return Bounds(tl.X, tl.Y, control->Width(), control->Height());
  }
  // A component that is not a control is where its icon is, so moving and band selection can treat
  // both kinds alike.
  const TPoint p = DesignPosition(Component);
  return Bounds(p.X, p.Y, TComponentIcon::Size, TComponentIcon::Size);
}

void TDesignSurface::SetBoundsInWindow(TComponent* Component, const TRect& R) {
  if (auto* control = dynamic_cast<TControl*>(Component)) {
    TWinControl* parent = control->Parent();
    const TPoint o = parent ? WindowPointOf(parent, {0, 0}) : TPoint{0, 0};
    control->SetBounds(Sum(R.Left, -int64_t{o.X}), Sum(R.Top, -int64_t{o.Y}),
                       std::max(R.Width(), 1), std::max(R.Height(), 1));
  } else {
    Component->SetDesignInfo(DesignInfoOf(std::max(R.Left, 0), std::max(R.Top, 0)));
  }
}

bool TDesignSurface::IsDesignedOwner(const TComponent* Owner) const {
  for (const TComponent* o = Owner; o != nullptr; o = o->Owner()) {
    if (o == Root()) return true;
    // The objects of a frame on the form are designed too.
    if (!o->ComponentState().Contains(csInline)) return false;
  }
  return false;
}

TComponent* TDesignSurface::DesignedComponentOf(TControl* Control) const {
  for (TControl* x = Control; x != nullptr; x = x->Parent()) {
    if (x == Root() || x == FWindow) return Root();
    if (auto* icon = dynamic_cast<TComponentIcon*>(x)) return icon->Component();
    if (IsDesignedOwner(x->Owner())) return x;
    // A part of a designed component (a navigator's button, a drop-down list).
    for (TComponent* o = x->Owner(); o != nullptr; o = o->Owner())
      if (IsDesignedOwner(o->Owner())) return o;
  }
  return Root();
}

TComponent* TDesignSurface::ComponentAt(const TPoint& WindowPoint) const {
  TControl* c = FWindow->ControlAtPos(WindowPoint, true, true, true);
  if (c == nullptr || dynamic_cast<TGrabHandle*>(c)) return Root();
  return DesignedComponentOf(c);
}

TWinControl* TDesignSurface::ContainerFor(TComponent* Component) const {
  for (auto* x = dynamic_cast<TControl*>(Component); x != nullptr; x = x->Parent()) {
    auto* w = dynamic_cast<TWinControl*>(x);
    if (!w || !w->ControlStyle().Contains(csAcceptsControls)) continue;
    if (w == Root() || IsDesignedOwner(w->Owner())) return w;
  }
  return FOwnWindow ? nullptr : FWindow;
}

const std::vector<TComponentIcon*> TDesignSurface::Icons() const {
  std::vector<TComponentIcon*> icons;
  for (const TControlRef& r : FIcons)
    if (auto* i = r.As<TComponentIcon>()) icons.push_back(i);
  return icons;
}

const std::vector<TGrabHandle*> TDesignSurface::Handles() const {
  std::vector<TGrabHandle*> handles;
  for (const TControlRef& r : FHandles)
    if (auto* h = dynamic_cast<TGrabHandle*>(r.Get())) handles.push_back(h);
  return handles;
}

// --- Editing ------------------------------------------------------------------------------------

TComponent* TDesignSurface::Place(TClass Class, TWinControl* Parent, const TRect& Bounds,
                                  const String& Name) {
  if (Class == nullptr || Class->Factory == nullptr)
    throw EComponentError(Tr("This class cannot be placed on a form"));
  const bool visual = IsVisualClass(Class);
  if (visual) {
    if (FOwnWindow) throw EComponentError(Tr("Controls cannot be placed on a data module"));
    if (Parent == nullptr) Parent = FWindow;
    if (!Parent->ControlStyle().Contains(csAcceptsControls))
      throw EComponentError(Format(Tr("%s cannot contain controls"), Parent->Name()));
  }
  const String name = Name.empty() ? UniqueComponentName(Root(), Class) : Name;
  TComponent* c = Class->Create(Root());
  try {
    c->SetName(name);
    if (auto* control = dynamic_cast<TControl*>(c)) {
      control->SetParent(Parent);
      if (Bounds.IsEmpty() || Bounds.Width() <= 0 || Bounds.Height() <= 0) {
        const int w = control->Width() > 0 ? control->Width() : 100;
        const int h = control->Height() > 0 ? control->Height() : 25;
        control->SetBounds(Bounds.Left, Bounds.Top, w, h);
      } else {
        control->SetBoundsRect(Bounds);
      }
    } else {
      c->SetDesignInfo(DesignInfoOf(Bounds.Left, Bounds.Top));
    }
  } catch (...) {
    delete c;
    throw;
  }
  Refresh();
  Select(c);
  FDocument.Changed();
  Status(Format(Tr("Placed %s: %s"), c->Name(), c->ClassName()));
  return c;
}

namespace {

// Without the components whose parent (at any depth) is selected too: they follow it.
std::vector<TComponent*> Outermost(const std::vector<TComponent*>& Selection, TComponent* Root) {
  // A child's position counts from its parent, so a button moved along with its selected panel
  // would travel twice. On deletion the panel takes the button with it, and a second delete would
  // hit a dead pointer. The order of the selection is kept, which AlignSelection relies on for its
  // reference.
  std::vector<TComponent*> result;
  for (TComponent* c : Selection) {
    if (c == Root) continue;
    bool inner = false;
    if (auto* control = dynamic_cast<TControl*>(c))
      for (TControl* p = control->Parent(); p && !inner; p = p->Parent())
        inner = std::find(Selection.begin(), Selection.end(), p) != Selection.end();
    if (!inner) result.push_back(c);
  }
  return result;
}

}  // namespace

void TDesignSurface::MoveSelection(int DX, int DY) {
  // Does not tell the document. A mouse drag calls this again and again and reports once on
  // release, while KeyDown() reports after each stroke; other callers have to call Changed()
  // themselves.
  for (TComponent* c : Outermost(FSelection, Root())) {
    TRect r = BoundsInWindow(c);
    OffsetRect(r, DX, DY);
    SetBoundsInWindow(c, r);
  }
  UpdateIcons();
  UpdateHandles();
}

void TDesignSurface::SizeSelection(int DW, int DH) {
  for (TComponent* c : Outermost(FSelection, Root())) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) continue;
    control->SetBounds(control->Left(), control->Top(), std::max(Sum(control->Width(), DW), 1),
                       std::max(Sum(control->Height(), DH), 1));
  }
  UpdateHandles();
}

// --- Undo, clipboard ----------------------------------------------------------------------------

bool TDesignSurface::StepBack(bool Forward) {
  std::vector<String> names;
  for (TComponent* c : FSelection)
    if (c != Root()) names.push_back(c->Name());
  FDrag = TDrag::None;
  RemoveBand();
  if (!(Forward ? FDocument.Redo() : FDocument.Undo())) {
    Status(Forward ? Tr("Nothing to redo") : Tr("Nothing to undo"));
    return false;
  }
  Refresh();
  std::vector<TComponent*> again;
  for (const String& n : names)
    if (TComponent* c = Root()->FindComponent(n)) again.push_back(c);
  SelectMany(again);
  Status(Forward ? Tr("Redone") : Tr("Undone"));
  return true;
}

bool TDesignSurface::Undo() {
  return StepBack(false);
}

bool TDesignSurface::Redo() {
  return StepBack(true);
}

void TDesignSurface::CopySelection() {
  const std::vector<TComponent*> chosen = Outermost(FSelection, Root());
  if (chosen.empty()) return;
  // The clipboard holds UTF-8, the document the code page's bytes.
  backend::Current().SetClipboardText(AnsiToUtf8(FDocument.ComponentsText(chosen)));
  // TRANSLATORS: the English text says "(s)" for any number; give each form its own words.
  Status(Format(TrN("Copied %d component(s)", "Copied %d component(s)", chosen.size()),
                static_cast<int>(chosen.size())));
}

void TDesignSurface::CutSelection() {
  CopySelection();
  DeleteSelection();
}

void TDesignSurface::Paste() {
  const std::vector<TComponent*> added =
      FDocument.Paste(Utf8ToAnsi(backend::Current().GetClipboardText()));
  Refresh();
  SelectMany(added);
  // TRANSLATORS: the English text says "(s)" for any number; give each form its own words.
  Status(Format(TrN("Pasted %d component(s)", "Pasted %d component(s)", added.size()),
                static_cast<int>(added.size())));
}

// --- Grid and alignment
// ---------------------------------------------------------------------------

void TDesignSurface::SetGridSize(int Value) {
  if (Value < 1 || Value > 64)
    throw EInvalidOperation(Format(Tr("A grid of %d pixels is not offered (1 to 64)"), Value));
  FGridSize = Value;
}

int TDesignSurface::Snap(int Value) const {
  if (!FSnap || FGridSize <= 1) return Value;
  const int g = FGridSize;
  const int64_t down = GridBelow(Value, g);
  return Saturate32(Value - down >= (g + 1) / 2 ? down + g : down);
}

void TDesignSurface::AlignSelection(TAlign How) {
  std::vector<TControl*> controls;
  for (TComponent* c : Outermost(FSelection, Root()))
    if (auto* control = dynamic_cast<TControl*>(c)) controls.push_back(control);
  if (controls.size() < 2) return;
  const TRect first = BoundsInWindow(controls[0]);
  for (size_t i = 1; i < controls.size(); ++i) {
    TRect r = BoundsInWindow(controls[i]);
    const int w = r.Width(), h = r.Height();
    switch (How) {
      case TAlign::Lefts:
        r = Bounds(first.Left, r.Top, w, h);
        break;
      case TAlign::Rights:
        r = Bounds(Sum(first.Right, -int64_t{w}), r.Top, w, h);
        break;
      case TAlign::Tops:
        r = Bounds(r.Left, first.Top, w, h);
        break;
      case TAlign::Bottoms:
        r = Bounds(r.Left, Sum(first.Bottom, -int64_t{h}), w, h);
        break;
      case TAlign::HorzCentres:
        r = Bounds(Saturate32((int64_t{first.Left} + first.Right - w) / 2), r.Top, w, h);
        break;
      case TAlign::VertCentres:
        r = Bounds(r.Left, Saturate32((int64_t{first.Top} + first.Bottom - h) / 2), w, h);
        break;
      case TAlign::Widths:
        r = Bounds(r.Left, r.Top, first.Width(), h);
        break;
      case TAlign::Heights:
        r = Bounds(r.Left, r.Top, w, first.Height());
        break;
    }
    SetBoundsInWindow(controls[i], r);
  }
  UpdateHandles();
  FDocument.Changed();
  Status(Format(TrN("Aligned %d control with %s", "Aligned %d controls with %s", controls.size()),
                static_cast<int>(controls.size()), controls[0]->Name()));
}

void TDesignSurface::Status(const String& Text) {
  if (OnStatus) OnStatus(Text);
}

void TDesignSurface::ReportBounds() {
  if (FSelection.size() != 1 || FSelection[0] == Root()) return;
  const TRect r = BoundsInWindow(FSelection[0]);
  Status(
      Format("%s: %d, %d, %d x %d", FSelection[0]->Name(), r.Left, r.Top, r.Width(), r.Height()));
}

void TDesignSurface::DeleteSelection() {
  const std::vector<TComponent*> doomed = Outermost(FSelection, Root());
  if (doomed.empty()) return;
  for (TComponent* c : doomed)
    if (FDocument.IsInherited(c)) {
      MessageBeep(0);
      Status(Format(Tr("%s is inherited from %s: it cannot be deleted"), c->Name(),
                    FDocument.InheritedFrom(c)));
      return;
    }
  const String name = doomed[0]->Name();
  FSelection = {Root()};
  for (TComponent* c : doomed) {
    FDocument.ForgetComponent(c);
    delete c;
  }
  Refresh();
  SelectionChanged();
  FDocument.Changed();
  Status(doomed.size() == 1
             ? Format(Tr("Deleted %s"), name)
             : Format(TrN("Deleted %d component", "Deleted %d components", doomed.size()),
                      static_cast<int>(doomed.size())));
}

// --- Hooks --------------------------------------------------------------------------------------

void TDesignSurface::Hook(TControl* Control) {
  // The object stored with the procedure tells whether a control is already hooked. Without this
  // test a second Refresh() would save the hook as the original, and it would then call itself
  // without end.
  if (Control->WindowProc.Object() == this) return;
  FOriginalProcs[Control] = Control->WindowProc;
  Control->WindowProc = TWndMethod::FromFunction(
      [this, Control](TMessage& Message) {
        // A true result swallows the message, so a designed button is selected and not pressed.
        // The rest, painting included, goes on to the saved procedure.
        if (HandleDesignMessage(Control, Message)) return;
        auto it = FOriginalProcs.find(Control);
        if (it != FOriginalProcs.end() && it->second.Assigned())
          it->second(Message);
        else
          Control->WndProc(Message);
      },
      this);
}

void TDesignSurface::HookTree(TWinControl* Parent) {
  Hook(Parent);
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* child = Parent->Controls(i);
    // Handles must get their own mouse messages to start sizing, so they stay unhooked. Icons are
    // hooked like the designed controls.
    if (dynamic_cast<TGrabHandle*>(child) || dynamic_cast<TBandLine*>(child)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(child))
      HookTree(w);
    else
      Hook(child);
  }
}

void TDesignSurface::Unhook() {
  std::function<void(TControl*)> restore = [&](TControl* c) {
    // The walk follows the live controls and not FOriginalProcs, whose keys may belong to controls
    // already destroyed. A procedure that something else has installed since is left alone.
    if (c->WindowProc.Object() == this) {
      auto it = FOriginalProcs.find(c);
      c->WindowProc = it != FOriginalProcs.end() ? it->second : TWndMethod(c, &TControl::WndProc);
    }
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (int i = 0; i < w->ControlCount(); ++i) restore(w->Controls(i));
  };
  if (FWindow) restore(FWindow);
  FOriginalProcs.clear();
}

bool TDesignSurface::HandleDesignMessage(TControl* Control, TMessage& Message) {
  TComponent* target = DesignedComponentOf(Control);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(target, WindowPointOf(Control, MousePoint(Message.LParam)),
                KeysToShiftState(static_cast<Word>(Message.WParam)));
      return true;
    case WM_MOUSEMOVE:
      // Moves are swallowed even when nothing is being dragged, so the designed controls do not
      // react to the pointer.
      if (FDrag != TDrag::None)
        MouseMove(WindowPointOf(Control, MousePoint(Message.LParam)),
                  KeysToShiftState(static_cast<Word>(Message.WParam)));
      return true;
    case WM_LBUTTONUP:
      if (FDrag != TDrag::None) MouseUp(WindowPointOf(Control, MousePoint(Message.LParam)));
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      // A right click on a member of a group keeps the whole group selected.
      if (!IsSelected(target)) Select(target);
      return true;
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      return true;
    case WM_KEYDOWN:
      KeyDown(static_cast<Word>(Message.WParam),
              KeyDataToShiftState(static_cast<int32_t>(Message.LParam)));
      return true;
    case WM_CLOSE:
      // The design window stays; documents are closed from the main window.
      return Control == FWindow;
    default:
      return false;
  }
}

// --- Mouse and keys -----------------------------------------------------------------------------

void TDesignSurface::MouseDown(TComponent* Target, const TPoint& P, TShiftState Shift) {
  FDragOrigin = P;
  FDragLast = P;
  FDragMoved = false;
  // A chosen tool wins over selecting. Its starting corner is snapped, and the parent is fixed by
  // what was pressed, not by where the button is released.
  if (FTool) {
    FDrag = TDrag::Place;
    FDragOrigin = SnapPoint(P);
    FPlaceParent = IsVisualClass(FTool) ? ContainerFor(Target) : nullptr;
  } else if (Target == nullptr || Target == Root()) {
    // With Shift, a mere click on the background leaves the selection as it is.
    if (!Shift.Contains(ssShift)) Select(Root());
    FDrag = TDrag::Band;
  } else {
    // Pressing a member of a group without Shift leaves the group intact, so it can be dragged as
    // one. A Shift press that takes Target out of the selection starts no drag.
    if (Shift.Contains(ssShift))
      Select(Target, true);
    else if (!IsSelected(Target))
      Select(Target);
    FDrag = IsSelected(Target) ? TDrag::Move : TDrag::None;
    const TRect r = BoundsInWindow(Target);
    FMoveStart = {r.Left, r.Top};
  }
  // Capture keeps the moves and the release coming when the pointer leaves the window.
  if (FDrag != TDrag::None) SetCaptureControl(FWindow);
}

void TDesignSurface::BeginSize(int HandlePosition, const TPoint& P) {
  // The sizing step in MouseMove() works on FSelection[0], so there must be exactly one component
  // and it must be a control.
  if (FSelection.size() != 1 || FSelection[0] == Root() || !IsVisual(FSelection[0])) return;
  FDrag = TDrag::Size;
  FSizeHandle = HandlePosition;
  FSizeStart = BoundsInWindow(FSelection[0]);
  FDragOrigin = P;
  FDragLast = P;
  FDragMoved = false;
}

void TDesignSurface::MouseMove(const TPoint& P, TShiftState) {
  switch (FDrag) {
    case TDrag::Move: {
      // The grabbed component's corner goes to the grid; the others keep their distance.
      const TPoint want = SnapPoint({Sum(FMoveStart.X, P.X, -int64_t{FDragOrigin.X}),
                                     Sum(FMoveStart.Y, P.Y, -int64_t{FDragOrigin.Y})});
      const TPoint have{Sum(FMoveStart.X, FDragLast.X, -int64_t{FDragOrigin.X}),
                        Sum(FMoveStart.Y, FDragLast.Y, -int64_t{FDragOrigin.Y})};
      const TPoint at = SnapPoint(have);
      const int dx = Sum(want.X, -int64_t{at.X}), dy = Sum(want.Y, -int64_t{at.Y});
      FDragLast = P;
      if (dx == 0 && dy == 0) return;
      MoveSelection(dx, dy);
      FDragMoved = true;
      ReportBounds();
      return;
    }
    case TDrag::Size: {
      const int dx = Sum(P.X, -int64_t{FDragOrigin.X}), dy = Sum(P.Y, -int64_t{FDragOrigin.Y});
      TRect r = FSizeStart;
      // Handles clockwise from the top-left: which edges each one moves.
      static const bool left[8] = {true, false, false, false, false, false, true, true};
      static const bool top[8] = {true, true, true, false, false, false, false, false};
      static const bool right[8] = {false, false, true, true, true, false, false, false};
      static const bool bottom[8] = {false, false, false, false, true, true, true, false};
      const int h = FSizeHandle & 7;
      if (left[h]) r.Left = std::min(Snap(Sum(r.Left, dx)), Sum(r.Right, -1));
      if (top[h]) r.Top = std::min(Snap(Sum(r.Top, dy)), Sum(r.Bottom, -1));
      if (right[h]) r.Right = std::max(Snap(Sum(r.Right, dx)), Sum(r.Left, 1));
      if (bottom[h]) r.Bottom = std::max(Snap(Sum(r.Bottom, dy)), Sum(r.Top, 1));
      SetBoundsInWindow(FSelection[0], r);
      FDragMoved = true;
      UpdateHandles();
      ReportBounds();
      return;
    }
    case TDrag::Band:
    case TDrag::Place:
      UpdateBand(Normalized(FDragOrigin, P));
      FDragLast = P;
      return;
    case TDrag::None:
      return;
  }
}

void TDesignSurface::MouseUp(const TPoint& P) {
  // The drag is over before it is acted on, so an exception from placing does not leave it active.
  const TDrag drag = FDrag;
  FDrag = TDrag::None;
  if (GetCaptureControl() == FWindow) SetCaptureControl(nullptr);
  RemoveBand();
  switch (drag) {
    case TDrag::Place: {
      const TClass tool = FTool;
      // The tool serves for one placement and is cleared before Place(), which can throw.
      FTool = nullptr;
      if (OnToolUsed) OnToolUsed();
      TRect r = Normalized(FDragOrigin, SnapPoint(P));
      // Less than 4 pixels both ways counts as a click. The empty rectangle makes Place() choose a
      // default size.
      if (r.Width() < 4 && r.Height() < 4)
        r = Rect(FDragOrigin.X, FDragOrigin.Y, FDragOrigin.X, FDragOrigin.Y);
      // Place() expects the parent's coordinates. Without a parent, as for a component shown by an
      // icon, the window's own are kept.
      if (FPlaceParent) {
        const TPoint o = WindowPointOf(FPlaceParent, {0, 0});
        OffsetRect(r, -o.X, -o.Y);
      }
      Place(tool, FPlaceParent, r);
      return;
    }
    case TDrag::Band: {
      const TRect band = Normalized(FDragOrigin, P);
      // A band this small is a click, already dealt with when the button went down.
      if (band.Width() < 2 && band.Height() < 2) return;
      std::vector<TComponent*> inside;
      for (int i = 0; i < Root()->ComponentCount(); ++i) {
        TComponent* c = Root()->Components(i);
        TRect hit;
        // Overlapping the band is enough; a component need not lie wholly inside it.
        if (IntersectRect(hit, BoundsInWindow(c), band)) inside.push_back(c);
      }
      SelectMany(inside);
      return;
    }
    case TDrag::Move:
    case TDrag::Size:
      UpdateHandles();
      // One report for the whole drag, and none for a press without movement.
      if (FDragMoved) FDocument.Changed();
      ReportBounds();
      return;
    case TDrag::None:
      return;
  }
}

void TDesignSurface::KeyDown(Word Key, TShiftState Shift) {
  const bool some = !(FSelection.size() == 1 && FSelection[0] == Root());
  int dx = 0, dy = 0;
  if (Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    switch (Key) {
      case 'Z':
        Undo();
        return;
      case 'Y':
        Redo();
        return;
      case 'C':
        CopySelection();
        return;
      case 'X':
        CutSelection();
        return;
      case 'V':
        Paste();
        return;
      default:
        break;
    }
  }
  switch (Key) {
    case VK_DELETE:
      DeleteSelection();
      return;
    case VK_ESCAPE:
      if (some) {
        auto* control = dynamic_cast<TControl*>(FSelection[0]);
        TComponent* up =
            control && control->Parent() ? DesignedComponentOf(control->Parent()) : Root();
        Select(up);
      }
      return;
    case VK_LEFT:
      dx = -1;
      break;
    case VK_RIGHT:
      dx = 1;
      break;
    case VK_UP:
      dy = -1;
      break;
    case VK_DOWN:
      dy = 1;
      break;
    default:
      return;
  }
  if (!some) return;
  // Shift sizes and Ctrl moves by one pixel; a plain arrow moves to the next grid line.
  if (Shift.Contains(ssShift)) {
    SizeSelection(dx, dy);
  } else if (Shift.Contains(ssCtrl) || !FSnap || FGridSize <= 1) {
    MoveSelection(dx, dy);
  } else {
    const TRect r = BoundsInWindow(Outermost(FSelection, Root()).front());
    auto next = [this](int v, int d) -> int64_t {
      if (d == 0) return v;
      const int g = FGridSize;
      const int64_t down = GridBelow(v, g);
      return d > 0 ? down + g : (down == v ? down - g : down);
    };
    MoveSelection(Saturate32(next(r.Left, dx) - r.Left), Saturate32(next(r.Top, dy) - r.Top));
  }
  FDocument.Changed();
  ReportBounds();
}

// --- Handles, icons, band -----------------------------------------------------------------------

void TDesignSurface::UpdateHandles() {
  struct TWanted {
    int Position;
    TPoint Centre;
    bool Active;
  };
  std::vector<TWanted> wanted;
  const bool single = FSelection.size() == 1;
  for (TComponent* c : FSelection) {
    if (c == Root()) continue;
    const TRect r = BoundsInWindow(c);
    const bool active = single && IsVisual(c);
    const int midX = Mid(r.Left, r.Right), midY = Mid(r.Top, r.Bottom);
    const TPoint at[8] = {{r.Left, r.Top},    {midX, r.Top},       {r.Right, r.Top},
                          {r.Right, midY},    {r.Right, r.Bottom}, {midX, r.Bottom},
                          {r.Left, r.Bottom}, {r.Left, midY}};
    for (int k = 0; k < 8; ++k)
      if (active || k % 2 == 0) wanted.push_back({k, at[k], active});
  }
  std::vector<TGrabHandle*> have = Handles();
  if (have.size() != wanted.size() || have.size() != FHandles.size()) {
    DeleteAlive(FHandles);
    for (const TWanted& w : wanted) {
      auto* h = new TGrabHandle(*this, w.Position);
      h->SetParent(FWindow);
      FHandles.emplace_back(h);
    }
    have = Handles();
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    TGrabHandle* h = have[i];
    h->SetActive(wanted[i].Active);
    h->SetBounds(Sum(wanted[i].Centre.X, -TGrabHandle::Size / 2),
                 Sum(wanted[i].Centre.Y, -TGrabHandle::Size / 2), TGrabHandle::Size,
                 TGrabHandle::Size);
    h->BringToFront();
  }
  KeepHelpersLast();
}

void TDesignSurface::UpdateIcons() {
  std::erase_if(FIcons, [](const TControlRef& r) { return !r; });
  for (int i = 0; i < Root()->ComponentCount(); ++i) {
    TComponent* c = Root()->Components(i);
    if (IsVisual(c)) continue;
    TComponentIcon* icon = nullptr;
    for (TComponentIcon* existing : Icons())
      if (existing->Component() == c) icon = existing;
    if (icon == nullptr) {
      icon = new TComponentIcon(c, FPackages ? FPackages->PalettePicture(c->ClassType()) : nullptr);
      icon->SetParent(FWindow);
      FIcons.emplace_back(icon);
      c->FreeNotification(FWatcher);
      // Refresh() has already run HookTree() by now and MoveSelection() does not run it, so a new
      // icon is hooked here; otherwise it could not be clicked or dragged.
      Hook(icon);
    }
    const TPoint p = DesignPosition(c);
    icon->SetBounds(p.X, p.Y, TComponentIcon::Size, TComponentIcon::Size);
    icon->BringToFront();
  }
  KeepHelpersLast();
}

void TDesignSurface::UpdateBand(const TRect& R) {
  if (FBand.size() != 4 ||
      std::any_of(FBand.begin(), FBand.end(), [](const TControlRef& r) { return !r; })) {
    DeleteAlive(FBand);
    for (int i = 0; i < 4; ++i) {
      auto* line = new TBandLine;
      line->SetParent(FWindow);
      FBand.emplace_back(line);
    }
  }
  const int w = std::max(R.Width(), 1), h = std::max(R.Height(), 1);
  const TRect sides[4] = {Bounds(R.Left, R.Top, w, 1), Bounds(R.Left, Sum(R.Top, h, -1), w, 1),
                          Bounds(R.Left, R.Top, 1, h), Bounds(Sum(R.Left, w, -1), R.Top, 1, h)};
  for (int i = 0; i < 4; ++i) {
    TControl* line = FBand[static_cast<size_t>(i)].Get();
    line->SetBoundsRect(sides[i]);
    line->BringToFront();
  }
  KeepHelpersLast();
}

void TDesignSurface::RemoveBand() {
  DeleteAlive(FBand);
}

void TDesignSurface::KeepHelpersLast() {
  // The helpers are windows among the designed ones: at the end of the tab order they
  // leave every designed control its own TabOrder.
  for (auto* list : {&FIcons, &FHandles, &FBand})
    for (TControlRef& r : *list)
      if (auto* w = r.As<TWinControl>()) w->SetTabOrder(-1);
}

void TDesignSurface::Refresh() {
  HookTree(FWindow);
  UpdateIcons();
  // Forget selected components that are gone from the root.
  std::erase_if(FSelection, [this](TComponent* c) {
    if (c == Root()) return false;
    // Compared as pointers only: a component gone may not be asked anything.
    std::function<bool(TComponent*)> holds = [&](TComponent* owner) {
      for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* x = owner->Components(i);
        if (x == c) return true;
        if (x->ComponentState().Contains(csInline) && holds(x)) return true;
      }
      return false;
    };
    return !holds(Root());
  });
  if (FSelection.empty()) FSelection = {Root()};
  UpdateHandles();
}

}  // namespace designer
