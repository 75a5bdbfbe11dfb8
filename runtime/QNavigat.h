// The data-set navigator: a panel of twelve speed buttons bound directly to a data set.
//
//   auto* nav = new ombrix::TQNavigator(form);
//   nav->SetParent(form);
//   nav->SetDataSet(table);    // the buttons follow the data set's state
//   nav->OnClick = ...;        // (Sender, Button), after each action
//
// The navigator does not observe its data set: the buttons are brought up to date when the
// data set is assigned, when the navigator is enabled or loaded, and after every click that
// acts on an open data set; ActiveChanged does it on demand. With FollowDataSet (False by default) the navigator
// registers with its data set instead and brings the buttons up to date on every change the
// data set reports (typing into a data-aware control enables Post and Cancel); the enable
// rules are the same. A data set or image list on another form or data module
// may be destroyed first: the navigator registers for its removal notice.
//
// Sample glyphs, image k for button k: list->ResourceLoad("navigator-glyphs") on a
// TImageList, then nav->SetImageList(list).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vcl/controls/Buttons.h"
#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"
#include "vcl/db/DB.h"
#include "vcl/controls/ExtCtrls.h"
#include "vcl/graphics/ImgList.h"
#include "vcl/core/System.h"
#include "vcl/core/Translation.h"
#include "vcl/core/Types.h"

namespace ombrix {

// The navigator's buttons; the ordinal also numbers the button's image in Glyphs and its
// line in Hints.
enum TQNavBtn : uint8_t {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh,
  nbUser1,
  nbUser2
};
VCL_ENUM_INFO(TQNavBtn, "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit",
              "nbPost", "nbCancel", "nbRefresh", "nbUser1", "nbUser2");
constexpr int QNavButtonCount = 12;

using TQNavBtnSet = vcl::Set<TQNavBtn, uint16_t>;

enum TQNavBtnStyleMember : uint8_t { nsAllowTimer, nsFocusRect };
using TQNavBtnStyle = vcl::Set<TQNavBtnStyleMember, uint8_t>;

constexpr TQNavBtnSet QNavAllButtons = TQNavBtnSet::FromBits(0x0FFF);
constexpr TQNavBtnSet QNavDataButtons = TQNavBtnSet::FromBits(0x03FF);  // nbFirst..nbRefresh

// The navigator's events: Sender is the navigator, Button the clicked button.
using TQNavBtnClick = vcl::Closure<void(vcl::TObject* Sender, TQNavBtn Button)>;

// --- Layout -------------------------------------------------------------------------------------

constexpr int QNavMinButtonWidth = 20;
constexpr int QNavMinButtonHeight = 18;

// The result of laying the buttons out for a proposed size.
struct TQNavLayout {
  int Width = 0;                                      // corrected width
  int Height = 0;                                     // corrected height
  int ButtonWidth = 0;                                // base width of a shown button
  std::array<vcl::TRect, QNavButtonCount> Buttons{};  // bounds of every button
};

// Lays out the buttons for the proposed size (width, height). Shown buttons fill the row from
// the left, the remainder of an aligned width spread one pixel at a time over the row; hidden
// buttons are parked just beyond currentWidth. Every button is currentHeight high: the
// buttons follow the navigator's present height, not the corrected one.
TQNavLayout QNavComputeLayout(int width, int height, int currentWidth, int currentHeight,
                              TQNavBtnSet shown, bool alignNone);

// --- Enable rules -------------------------------------------------------------------------------

// What the enable rules read of the linked data set.
struct TQNavDataState {
  bool Assigned = false;   // a data set is linked
  bool Active = false;     // it is open
  bool Bof = false;        // beginning of data
  bool Eof = false;        // end of data
  bool CanModify = false;  // accepts insert, delete, edit
  bool Editing = false;    // State is dsEdit or dsInsert
};

// The buttons DataChanged governs, and EditingChanged governs; together all twelve.
constexpr TQNavBtnSet QNavDataChangedButtons{nbFirst, nbPrior, nbNext, nbLast, nbDelete};
constexpr TQNavBtnSet QNavEditingChangedButtons{nbInsert,  nbEdit,  nbPost, nbCancel,
                                                nbRefresh, nbUser1, nbUser2};

// Which of nbFirst, nbPrior, nbNext, nbLast and nbDelete are enabled.
TQNavBtnSet QNavDataChangedRule(bool enabled, const TQNavDataState& ds);
// Which of nbInsert, nbEdit, nbPost, nbCancel, nbRefresh, nbUser1 and nbUser2 are enabled.
TQNavBtnSet QNavEditingChangedRule(bool enabled, const TQNavDataState& ds);
// All rules together, as ActiveChanged applies them.
TQNavBtnSet QNavActiveChangedRule(bool enabled, const TQNavDataState& ds);

// --- The button ---------------------------------------------------------------------------------

class TQNavigator;

// One of the navigator's speed buttons. It knows which button it is, repeats its click while
// held when its style allows it (400 ms, then every 100 ms), and draws the focus rectangle
// while its navigator has the focus and marks it as the focused button.
class TQNavButton : public vcl::TSpeedButton {
  VCL_DECLARE_CLASS(TQNavButton);

 public:
  using inherited = vcl::TSpeedButton;
  using inherited::inherited;
  ~TQNavButton() override;

  TQNavBtn Index() const { return FIndex; }
  TQNavBtnStyle NavStyle() const { return FNavStyle; }
  // The auto-repeat timer; null until the first press of a repeating button.
  vcl::TTimer* RepeatTimer() const { return FRepeatTimer; }

  // A push button named by what it does, its hint as description; its action is a click.
  void GetAccessibleInfo(int32_t Part, vcl::TAccessibleInfo& Info) const override;

  static constexpr vcl::Cardinal InitRepeatPause = 400;
  static constexpr vcl::Cardinal RepeatPause = 100;

 protected:
  void Paint() override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void TimerExpired(vcl::TObject* Sender);
  // Losing the mouse capture while held (a dialog opened by the click takes it) ends the
  // press as a release away from the button would: drawn up, timer stopped, no click.
  void WndProc(vcl::TMessage& Message) override;

 private:
  friend class TQNavigator;

  TQNavBtn FIndex = nbFirst;
  TQNavBtnStyle FNavStyle;
  vcl::TTimer* FRepeatTimer = nullptr;  // owned as a component, made on the first press
};

// --- The navigator ------------------------------------------------------------------------------

class TQNavigator : public vcl::TCustomPanel, private vcl::TDataSetObserver {
  VCL_DECLARE_CLASS(TQNavigator);

 public:
  using inherited = vcl::TCustomPanel;

  explicit TQNavigator(vcl::TComponent* AOwner);
  ~TQNavigator() override;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

  // Published properties.
  bool ConfirmDelete = true;
  vcl::TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(vcl::TDataSet* Value);
  // Follow every change the data set reports (state: ActiveChanged; rows and position:
  // DataChanged) rather than only the moments listed at the top.
  bool FollowDataSet() const { return FFollowDataSet; }
  void SetFollowDataSet(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  vcl::TImageList* Glyphs() const { return FGlyphs; }
  void SetImageList(vcl::TImageList* Value);
  vcl::TStrings* Hints() const;
  void SetHints(vcl::TStrings* Value);
  TQNavBtnSet VisibleButtons() const { return FVisibleButtons; }
  // The writer of VisibleButtons. It hides the control's SetVisible(bool): show and hide
  // the navigator itself with Show() and Hide().
  void SetVisible(TQNavBtnSet Value);
  // Raised before a button's action and after it (and after the refresh of the buttons).
  // The navigator's own click event, which hides the panel's.
  TQNavBtnClick OnBeforeAction;
  TQNavBtnClick OnClick;

  // The buttons, which the navigator creates, rebuilds and frees.
  TQNavButton* Buttons(TQNavBtn Index) const { return FButtons[Index]; }
  // The button that shows the focus rectangle and that the space bar clicks.
  TQNavBtn FocusedButton() const { return FFocusedButton; }
  // The base button width of the last layout.
  int ButtonWidth() const { return FButtonWidth; }

  // The click of one button: OnBeforeAction, the action on the data set, the refresh of the
  // buttons, OnClick.
  void BtnClick(TQNavBtn Index);
  // Brings every button's enabled state up to date with the navigator and its data set.
  void ActiveChanged();
  // nbFirst, nbPrior, nbNext, nbLast and nbDelete.
  void DataChanged();
  // nbInsert, nbEdit, nbPost, nbCancel, nbRefresh, nbUser1 and nbUser2.
  void EditingChanged();

  // The delete confirmation's English text; the dialog shows Tr(DeleteRecordQuestion).
  static constexpr const char* DeleteRecordQuestion = N_("Ok to delete this record?");

  // A tool bar of push buttons; the focused button has the focus.
  void GetAccessibleInfo(int32_t Part, vcl::TAccessibleInfo& Info) const override;
  vcl::TAccessiblePart AccessibleFocus() const override;

 protected:
  void DefineProperties(vcl::TFiler* Filer) override;
  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void GetChildren(vcl::TGetChildProc Proc, vcl::TComponent* Root) override;
  void KeyDown(vcl::Word& Key, vcl::TShiftState Shift) override;
  void CMEnabledChanged(vcl::TMessage& Message) override;
  void WMGetDlgCode(vcl::TWMGetDlgCode& Message) override;
  void WMKillFocus(vcl::TWMKillFocus& Message) override;
  void WMSetFocus(vcl::TWMSetFocus& Message) override;
  void WMSize(vcl::TWMSize& Message) override;

 private:
  friend class TQNavButton;

  void InitButtons();
  void InitHints();
  void AdjustSize(int& W, int& H);
  // Lays out for the current size and applies a corrected size.
  void LayoutCurrentSize();
  void HintsChanged(vcl::TObject* Sender);
  void ClickHandler(vcl::TObject* Sender);
  void BtnMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                    int Y);
  // Frees a replaced button, or, while its own press or click is running, takes it out of
  // use and releases it (TControl::Release) to go once that is over.
  void RetireButton(TQNavButton* Button);
  void InvalidateButton(TQNavBtn Index);
  // Moves the focused button to the first shown one when it is hidden, so that the focus
  // rectangle shows and the keys act on a button the user sees.
  void FocusShownButton();
  bool HasFocus() const;
  TQNavDataState DataState() const;
  bool StoreDataSet() const;
  void ReadDataSetName(vcl::TReader* Reader);
  void WriteDataSetName(vcl::TWriter* Writer);

  std::array<TQNavButton*, QNavButtonCount> FButtons{};  // owned as components
  TQNavBtn FFocusedButton = nbFirst;
  int FButtonWidth = 0;
  vcl::TPoint FMinBtnSize{QNavMinButtonWidth, QNavMinButtonHeight};
  vcl::TDataSet* FDataSet = nullptr;
  vcl::TImageList* FGlyphs = nullptr;
  std::unique_ptr<vcl::TStringList> FHints;
  TQNavBtnSet FVisibleButtons = QNavAllButtons;
  bool FFlat = false;
  bool FFollowDataSet = false;

 private:
  void DataSetEvent(vcl::TDataSet* DataSet, vcl::TDataEvent Event, vcl::TField* Field) override;
};

// The data set of that name among the application's forms and data modules: the
// application's own component of that name when there is one (nil unless it is a data set),
// else the first data set of that name on a form or data module, in the application's
// order. Nil for an empty name or when none is found.
vcl::TDataSet* FindDataSet(const vcl::String& Name);

// What a navigator button does, in the user's language ("First record", "Prior record", …,
// "User button 2"): the name a screen reader gives the button.
vcl::String NavButtonName(TQNavBtn Button);

}  // namespace ombrix
