#include "vcl/window/ActnList.h"

#include <algorithm>

#include "vcl/backend/InputCodes.h"
#include "vcl/core/Translation.h"
#include "vcl/core/TypInfo.h"

namespace vcl {

// --- TActionLink --------------------------------------------------------------------------------

TActionLink::TActionLink(std::function<void(TCustomAction*)> Update) : FUpdate(std::move(Update)) {}

TActionLink::~TActionLink() {
  SetAction(nullptr);
}

void TActionLink::SetAction(TCustomAction* Value) {
  if (FAction == Value) return;
  if (FAction) std::erase(FAction->FLinks, this);
  FAction = Value;
  if (FAction) {
    FAction->FLinks.push_back(this);
    if (FUpdate) FUpdate(FAction);
  }
}

bool TActionLink::Click(bool ClientHandlerAssigned) {
  if (FAction == nullptr || ClientHandlerAssigned) return false;
  FAction->Execute();
  return true;
}

// --- TCustomAction ------------------------------------------------------------------------------

TCustomAction::TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}

TCustomAction::~TCustomAction() {
  // The clients keep what they show; they only forget the action.
  for (TActionLink* link : std::vector<TActionLink*>(FLinks)) link->FAction = nullptr;
  FLinks.clear();
  SetActionList(nullptr);
}

void TCustomAction::Changed() {
  for (TActionLink* link : std::vector<TActionLink*>(FLinks))
    if (link->FUpdate) link->FUpdate(this);
}

#define VCL_ACTION_SETTER(Name, Type, Field) \
  void TCustomAction::Set##Name(Type Value) { \
    if (Field == Value) return;               \
    Field = Value;                            \
    Changed();                                \
  }
VCL_ACTION_SETTER(Caption, const String&, FCaption)
VCL_ACTION_SETTER(Checked, bool, FChecked)
VCL_ACTION_SETTER(Enabled, bool, FEnabled)
VCL_ACTION_SETTER(HelpContext, int32_t, FHelpContext)
VCL_ACTION_SETTER(Hint, const String&, FHint)
VCL_ACTION_SETTER(ImageIndex, int32_t, FImageIndex)
VCL_ACTION_SETTER(ShortCut, TShortCut, FShortCut)
VCL_ACTION_SETTER(Visible, bool, FVisible)
#undef VCL_ACTION_SETTER

void TCustomAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) std::erase(FActionList->FActions, this);
  FActionList = Value;
  if (FActionList) FActionList->FActions.push_back(this);
}

int TCustomAction::Index() const {
  if (!FActionList) return -1;
  auto& list = FActionList->FActions;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TCustomAction::GetParentComponent() const {
  return FActionList;
}

void TCustomAction::SetParentComponent(TComponent* Value) {
  if (auto* list = DownCast<TActionList>(Value)) SetActionList(list);
}

bool TCustomAction::Update() {
  bool handled = false;
  if (FActionList && FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
  if (handled) return true;
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

bool TCustomAction::Execute() {
  if (ComponentState().Contains(csDesigning)) return false;
  Update();
  if (!FEnabled) return false;
  bool handled = false;
  if (FActionList && FActionList->OnExecute) FActionList->OnExecute(this, handled);
  if (handled) return true;
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

// --- TActionList --------------------------------------------------------------------------------

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  for (TCustomAction* a : std::vector<TCustomAction*>(FActions)) a->FActionList = nullptr;
  FActions.clear();
}

void TActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TActionList::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TActionList::IsShortCut(TShortCut ShortCut) {
  if (ShortCut == 0) return false;
  for (TCustomAction* a : std::vector<TCustomAction*>(FActions)) {
    if (a->ShortCut() != ShortCut) continue;
    a->Update();
    if (!a->Enabled()) continue;
    return a->Execute();
  }
  return false;
}

void TActionList::UpdateActions() {
  for (TCustomAction* a : std::vector<TCustomAction*>(FActions)) a->Update();
}

void TActionList::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TCustomAction* a : FActions)
    if (a->Owner() == Root) Proc(a);
}

TShortCut MakeShortCut(uint16_t Key, bool Shift, bool Ctrl, bool Alt) {
  TShortCut s = static_cast<TShortCut>(Key & 0xFF);
  if (Shift) s |= scShift;
  if (Ctrl) s |= scCtrl;
  if (Alt) s |= scAlt;
  return s;
}

String ShortCutToText(TShortCut ShortCut) {
  const Word key = ShortCut & 0xFF;
  String name;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    name = String(1, static_cast<char>(key));
  } else if (key >= VK_F1 && key <= VK_F1 + 23) {
    name = "F" + std::to_string(key - VK_F1 + 1);
  } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) {
    name = TrC("key", "Num") + " " + String(1, static_cast<char>('0' + key - VK_NUMPAD0));
  } else {
    switch (key) {
      case VK_BACK: name = TrC("key", "BkSp"); break;
      case VK_TAB: name = TrC("key", "Tab"); break;
      case VK_RETURN: name = TrC("key", "Enter"); break;
      case VK_ESCAPE: name = TrC("key", "Esc"); break;
      case VK_SPACE: name = TrC("key", "Space"); break;
      case VK_PRIOR: name = TrC("key", "PgUp"); break;
      case VK_NEXT: name = TrC("key", "PgDn"); break;
      case VK_END: name = TrC("key", "End"); break;
      case VK_HOME: name = TrC("key", "Home"); break;
      case VK_LEFT: name = TrC("key", "Left"); break;
      case VK_UP: name = TrC("key", "Up"); break;
      case VK_RIGHT: name = TrC("key", "Right"); break;
      case VK_DOWN: name = TrC("key", "Down"); break;
      case VK_INSERT: name = TrC("key", "Ins"); break;
      case VK_DELETE: name = TrC("key", "Del"); break;
      default: return {};
    }
  }
  String text;
  if (ShortCut & scShift) text += TrC("key", "Shift+");
  if (ShortCut & scCtrl) text += TrC("key", "Ctrl+");
  if (ShortCut & scAlt) text += TrC("key", "Alt+");
  return text + name;
}

// --- Registration -------------------------------------------------------------------------------

namespace {
const TTypeInfo* ShortCutTypeInfo() {
  static const TTypeInfo* const info = MakeIntegerTypeInfo("TShortCut", 2, false);
  return info;
}
}  // namespace

VCL_PUBLISHED(TCustomAction, TComponent) {}

VCL_PUBLISHED(TAction, TCustomAction) {
  p.Property("Caption", &TCustomAction::Caption, &TCustomAction::SetCaption);
  p.Property("Category", &TCustomAction::Category, &TCustomAction::SetCategory);
  p.Property("Checked", &TCustomAction::Checked, &TCustomAction::SetChecked).Default(false);
  p.Property("Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled).Default(true);
  p.Property("HelpContext", &TCustomAction::HelpContext, &TCustomAction::SetHelpContext)
      .Default(0);
  p.Property("Hint", &TCustomAction::Hint, &TCustomAction::SetHint);
  p.Property("ImageIndex", &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex)
      .Default(-1);
  p.Property("ShortCut", &TCustomAction::ShortCut, &TCustomAction::SetShortCut)
      .Type(ShortCutTypeInfo())
      .Default(0);
  p.Property("Visible", &TCustomAction::Visible, &TCustomAction::SetVisible).Default(true);
  p.Event("OnExecute", &TCustomAction::OnExecute);
  p.Event("OnUpdate", &TCustomAction::OnUpdate);
}

VCL_PUBLISHED(TActionList, TComponent) {
  p.Property("Images", &TActionList::Images, &TActionList::SetImages);
  p.Event("OnExecute", &TActionList::OnExecute);
  p.Event("OnUpdate", &TActionList::OnUpdate);
}

void RegisterActnListUnit() {
  ClassInfoOf<TCustomAction>();
  ClassInfoOf<TAction>();
  ClassInfoOf<TActionList>();
}

}  // namespace vcl
