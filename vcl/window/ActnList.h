// Actions: what a command does and how it looks (caption, enabled, checked, hint, image,
// shortcut), kept in one TAction that buttons, tool buttons and menu items name in their
// Action property. A client shows what its action says and runs the action when clicked;
// the form runs an action whose shortcut is pressed. An action list holds the actions of a
// form (they are owned by the form and listed in the list's object in form files).
#pragma once

#include <functional>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/graphics/ImgList.h"

namespace vcl {

class TActionList;
class TCustomAction;

using TShortCut = uint16_t;
// The modifier bits of a shortcut over the virtual-key code.
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// What ties one client to its action: the client's update of itself from the action, and
// the action's list of its clients. Either side may go first; the other forgets it.
class TActionLink {
 public:
  // Update is called whenever the action changes (and when it is set), with the action.
  explicit TActionLink(std::function<void(TCustomAction*)> Update);
  ~TActionLink();
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;

  TCustomAction* Action() const { return FAction; }
  void SetAction(TCustomAction* Value);
  // A client's click: runs the action when the client has one and the client's own OnClick
  // is not assigned; true when the action ran (the client then raises nothing else).
  bool Click(bool ClientHandlerAssigned);
  // Whether the client's own value of a property stands (not taken from the action): for
  // the Stored rule of Caption, Enabled, Hint ...
  bool Linked() const { return FAction != nullptr; }

 private:
  friend class TCustomAction;
  std::function<void(TCustomAction*)> FUpdate;
  TCustomAction* FAction = nullptr;
};

using TActionEvent = Closure<void(TCustomAction* Action, bool& Handled)>;

class TCustomAction : public TComponent {
  VCL_DECLARE_CLASS(TCustomAction);

 public:
  using inherited = TComponent;
  explicit TCustomAction(TComponent* AOwner);
  ~TCustomAction() override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  String Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t Value);
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);
  int Index() const;

  // Lets OnUpdate set the action's state, then runs it (unless it is disabled): the list's
  // OnExecute may handle it, else the action's OnExecute. True when something ran it.
  virtual bool Execute();
  // Raises the list's OnUpdate, then the action's. True when a handler took it.
  virtual bool Update();

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

 protected:
  void Changed();

 private:
  friend class TActionLink;
  friend class TActionList;
  String FCaption;
  String FCategory;
  bool FChecked = false;
  bool FEnabled = true;
  int32_t FHelpContext = 0;
  String FHint;
  int32_t FImageIndex = -1;
  TShortCut FShortCut = 0;
  bool FVisible = true;
  TActionList* FActionList = nullptr;
  std::vector<TActionLink*> FLinks;
};

class TAction : public TCustomAction {
  VCL_DECLARE_CLASS(TAction);

 public:
  using inherited = TCustomAction;
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

class TActionList : public TComponent {
  VCL_DECLARE_CLASS(TActionList);

 public:
  using inherited = TComponent;
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TCustomAction* Actions(int Index) const { return FActions.at(static_cast<size_t>(Index)); }
  // The image list the clients draw the actions' images from.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  // The enabled action of that shortcut, run; true when one ran.
  bool IsShortCut(TShortCut ShortCut);
  // Every action's Update.
  void UpdateActions();

  TActionEvent OnExecute;
  TActionEvent OnUpdate;

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TCustomAction;
  std::vector<TCustomAction*> FActions;
  TCustomImageList* FImages = nullptr;
};

// The shortcut of a key with the shift state's Shift, Ctrl and Alt.
TShortCut MakeShortCut(uint16_t Key, bool Shift, bool Ctrl, bool Alt);
// How a menu shows a shortcut: "Ctrl+S", "Shift+Del", "F5", "Alt+Enter" (in the user's
// language); empty for 0 or a key without a name.
String ShortCutToText(TShortCut ShortCut);

void RegisterActnListUnit();

}  // namespace vcl
