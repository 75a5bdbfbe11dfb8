// Controls: TControl, TWinControl, TCustomControl and TGraphicControl, with the window
// messages, focus, keyboard and mouse handling that the platform's controls have.
//
// Writing a control
// -----------------
//   class TMyControl : public vcl::TCustomControl {
//     VCL_DECLARE_CLASS(TMyControl);
//    public:
//     using inherited = vcl::TCustomControl;
//     explicit TMyControl(vcl::TComponent* AOwner);
//    protected:
//     void Paint() override;                                   // draw on Canvas()
//     void KeyDown(Word& Key, TShiftState Shift) override;     // call inherited::KeyDown first
//     void WMGetDlgCode(TWMGetDlgCode& Message) override {     // a message handler
//       inherited::WMGetDlgCode(Message);
//       Message.Result |= DLGC_WANTTAB;
//     }
//     void WndProc(TMessage& Message) override {               // messages without a handler
//       if (Message.Msg == CM_MYMESSAGE) { ...; return; }
//       inherited::WndProc(Message);
//     }
//   };
//
// Messages travel Perform -> WindowProc (WndProc unless replaced) -> Dispatch -> the virtual
// handler named after the message (WMKeyDown, CMFontChanged ...) -> DefaultHandler. A
// handler that wants "the inherited handling" calls inherited::Handler(Message); the chain
// ends in the base handler, which does the layer's work for that message and then calls
// DefaultHandler. DefaultHandler is what the window system's own control class does with a
// message (an edit inserting a typed character, a list box selecting the clicked row):
// standard controls override it; plain controls need not.
//
// Child windows are not surfaces of their own: a form's window is a backend surface and
// every windowed control inside it is composited into the form's back buffer, in z-order,
// clipped to its parents. Graphic controls are drawn by their parent, below the parent's
// windowed children.
#pragma once

#include <vector>

#include "vcl/backend/InputCodes.h"
#include "vcl/core/Classes.h"
#include "vcl/core/ScopeExit.h"
#include "vcl/graphics/Graphics.h"
#include "vcl/window/Accessible.h"
#include "vcl/window/Menus.h"
#include "vcl/window/MessageTable.h"
#include "vcl/window/Messages.h"
#include "vcl/core/System.h"
#include "vcl/core/TypInfo.h"
#include "vcl/window/ControlExtras.h"
#include "vcl/core/Types.h"
#include "vcl/window/Windows.h"

namespace vcl {

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TControlCanvas;
class TDragObject;

// --- Enumerations and sets ----------------------------------------------------------------------

enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
VCL_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient");

enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
VCL_ENUM_INFO(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom");
using TAnchors = Set<TAnchorKind, uint8_t>;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
VCL_ENUM_INFO(TMouseButton, "mbLeft", "mbRight", "mbMiddle");

enum TDragMode : uint8_t { dmManual, dmAutomatic };
VCL_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic");
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
VCL_ENUM_INFO(TDragState, "dsDragEnter", "dsDragLeave", "dsDragMove");
enum TDragKind : uint8_t { dkDrag, dkDock };
VCL_ENUM_INFO(TDragKind, "dkDrag", "dkDock");

// The border of a form; controls with a border use the first two (TBorderStyle).
enum TFormBorderStyle : uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
VCL_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
              "bsSizeToolWin");
using TBorderStyle = TFormBorderStyle;
// The type information of the two-member TBorderStyle (bsNone, bsSingle) for controls.
const TTypeInfo* BorderStyleTypeInfo();

enum TControlStyleItem : uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
VCL_ENUM_INFO(TControlStyleItem, "csAcceptsControls", "csCaptureMouse", "csDesignInteractive",
              "csClickEvents", "csFramed", "csSetCaption", "csOpaque", "csDoubleClicks",
              "csFixedWidth", "csFixedHeight", "csNoDesignVisible", "csReplicatable",
              "csNoStdEvents", "csDisplayDragImage", "csReflector", "csActionClient",
              "csMenuEvents");
using TControlStyle = Set<TControlStyleItem, uint32_t>;

enum TControlStateItem : uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csRecreating
};
VCL_ENUM_INFO(TControlStateItem, "csLButtonDown", "csClicked", "csPalette", "csReadingState",
              "csAlignmentNeeded", "csFocusing", "csCreating", "csPaintCopy", "csCustomPaint",
              "csDestroyingHandle", "csDocking", "csRecreating");
using TControlState = Set<TControlStateItem, uint16_t>;

// Mouse pointer shapes (TCursor, crDefault ...) are in vcl/backend/InputCodes.h.
// The type information of TCursor (an integer spelled crDefault, crArrow ... in form files).
const TTypeInfo* CursorTypeInfo();
bool CursorToIdent(Int64 cursor, String& ident);
bool IdentToCursor(const String& ident, Int64& cursor);

// The state of the modifier keys and mouse buttons during an input event.
enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
VCL_ENUM_INFO(TShiftStateItem, "ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle",
              "ssDouble");
using TShiftState = Set<TShiftStateItem, uint8_t>;

using TTabOrder = int16_t;
using TCaption = String;
using THelpContext = int32_t;

// The shift state of a key or mouse message from the Alt bit of its KeyData and the current
// key state; and of the MK_* flags of a mouse message.
TShiftState KeyDataToShiftState(int32_t keyData);
TShiftState KeysToShiftState(Word keys);
// The shift state the input path has seen last (modifier keys and mouse buttons held).
TShiftState GetShiftState();

// --- Events -------------------------------------------------------------------------------------

using TKeyEvent = Closure<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = Closure<void(TObject* Sender, char& Key)>;
using TMouseEvent =
    Closure<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = Closure<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = Closure<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                      TPoint MousePos, bool& Handled)>;
using TDragOverEvent =
    Closure<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = Closure<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = Closure<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = Closure<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TContextPopupEvent = Closure<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TWndMethod = Closure<void(TMessage& Message)>;

// --- Window creation parameters -----------------------------------------------------------------

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  DWORD WindowClassStyle = 0;  // CS_* flags
  String WinClassName;
};

// --- Drag and drop ------------------------------------------------------------------------------

// What is being dragged; BeginDrag makes one for the control when OnStartDrag gives none.
class TDragObject : public TObject {
 public:
  TDragObject() = default;
  ~TDragObject() override;
  // The control the drag started from, null for objects of the application's own.
  virtual TControl* Control() const { return nullptr; }
  TPoint DragPos;
  TControl* DragTarget = nullptr;  // the control under the mouse that accepts, or null
  TPoint DragTargetPos;            // the mouse in DragTarget's client coordinates
  bool Dropped = false;
  bool Cancelling = false;
};

class TDragControlObject : public TDragObject {
 public:
  explicit TDragControlObject(TControl* control) : FControl(control) {}
  TControl* Control() const override { return FControl; }

 private:
  friend class TControl;
  TControl* FControl;
};

// --- TControlRef --------------------------------------------------------------------------------

// A pointer to a control that knows when the control is gone: Get answers null once the
// control is destroyed (or is being destroyed), so that code that sends a message which may
// delete the control can check afterwards.
class TControlRef {
 public:
  TControlRef() = default;
  TControlRef(TControl* c);  // NOLINT: implicit on purpose
  TControl* Get() const;
  // The control as a T, or null (as dynamic_cast would answer).
  template <class T>
  T* As() const;
  explicit operator bool() const { return Get() != nullptr; }
  TControl* Raw() const { return FPtr; }
  void Reset() { FPtr = nullptr, FSerial = 0, FSlot = 0; }

 private:
  TControl* FPtr = nullptr;
  uint64_t FSerial = 0;
  uint32_t FSlot = 0;  // the control's slot in the registry
};

// --- TControl -----------------------------------------------------------------------------------

class TControl : public TComponent {
  VCL_DECLARE_CLASS(TControl);

 public:
  using inherited = TComponent;

  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Messages. Perform delivers at once through WindowProc and returns Result.
  LRESULT Perform(Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  void Perform(TMessage& Message);
  // The entry point of every message; WndProc unless replaced (designers hook it).
  TWndMethod WindowProc;
  virtual void WndProc(TMessage& Message);
  // Routes a message to its handler by number.
  virtual void Dispatch(TMessage& Message);
  // What the window class does with a message no handler consumed.
  virtual void DefaultHandler(TMessage& Message);

  // This control as a windowed control, or null: what dynamic_cast gives (also while a
  // windowed control is made or freed), without its comparisons of class names.
  virtual TWinControl* AsWinControl() noexcept { return nullptr; }
  virtual const TWinControl* AsWinControl() const noexcept { return nullptr; }

  // Parent and z-order.
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  // The outermost parent (this control when it has none); constant time while no parent
  // changes.
  const TControl* TopParent() const;
  void BringToFront();
  void SendToBack();
  virtual void SetZOrder(bool TopMost);
  // The form this control sits on (its outermost parent when that is a form), or null.
  TCustomForm* GetParentForm() const;

  // Bounds, in the parent's client coordinates.
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t Value);
  void SetTop(int32_t Value);
  void SetWidth(int32_t Value);
  void SetHeight(int32_t Value);
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area: (0, 0, ClientWidth, ClientHeight).
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int32_t ClientWidth() const { return GetClientRect().Width(); }
  int32_t ClientHeight() const { return GetClientRect().Height(); }
  virtual void SetClientWidth(int32_t Value);
  virtual void SetClientHeight(int32_t Value);
  void SetClientSize(int32_t W, int32_t H);
  // The client origin relative to the control's own top-left corner (its border width).
  virtual TPoint ClientOffset() const { return {0, 0}; }
  // Screen coordinates of the client area's origin.
  TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& Point) const;
  TPoint ScreenToClient(const TPoint& Point) const;
  TPoint ClientToParent(const TPoint& Point, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(const TPoint& Point, TWinControl* AParent = nullptr) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  // The least and greatest size SetBounds gives the control.
  TSizeConstraints* Constraints() const { return FConstraints; }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  // Text direction, kept for form files; ParentBiDiMode follows the parent's.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }

  // Visibility and state.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide();
  // Visible, and every parent up to a shown top-level window visible too. An override
  // answers from visibility and parents alone (a form: its own Visible), for a windowed
  // control's answer is remembered until a parent or a visibility changes somewhere.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  // Enabled, and every parent enabled too.
  bool IsEnabledInTree() const;

  // Text (Caption and Text are one value). SetText sends WM_SETTEXT and CM_TEXTCHANGED when
  // the text changes.
  String GetText() const;
  void SetText(const String& Value);
  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }

  // Appearance.
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }

  // Hints: shown after Application->HintPause() ms of the mouse resting on the control.
  String Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsFontStored() const { return !FParentFont; }
  // Whether Width and Height go into form files (forms store their client size instead).
  virtual bool IsSizeStored() const { return true; }
  bool IsColorStored() const { return !FParentColor; }
  THelpContext HelpContext() const { return FHelpContext; }
  void SetHelpContext(THelpContext Value) { FHelpContext = Value; }

  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  // Painting: Invalidate marks the control for repainting when the queue is empty, Update
  // paints what is invalid now, Repaint does both.
  virtual void Invalidate();
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }

  // Freeing a control that may still be on the call stack (a form closing from its own
  // button, a button its click replaces). Release frees the control from the message queue,
  // once the messages now waiting are handled and no TKeepAlive holds it; a control freed
  // another way meanwhile is simply gone. InUse: a TKeepAlive holds it now.
  void Release();
  bool InUse() const { return FKeepAlive > 0; }
  // Marks code that runs for the control outside the queue's reach (its click, a timer's
  // call into it): while one lives, Release waits. Safe when the control is freed under it.
  class TKeepAlive {
   public:
    explicit TKeepAlive(TControl* Control);
    ~TKeepAlive();
    TKeepAlive(const TKeepAlive&) = delete;
    TKeepAlive& operator=(const TKeepAlive&) = delete;

   private:
    TControlRef FControl;
  };
  // Marks part of the client area (client coordinates) for repainting.
  void InvalidateRect(const TRect& R);

  // Mouse.
  bool MouseCapture() const;
  void SetMouseCapture(bool Value);
  virtual void Click();
  virtual void DblClick();

  // Dragging.
  TDragMode DragMode() const { return FDragMode; }
  virtual void SetDragMode(TDragMode Value) { FDragMode = Value; }
  // Starts dragging this control. Immediate = false waits until the mouse has moved
  // Threshold pixels (SM_CXDRAG when negative) with the button held.
  void BeginDrag(bool Immediate, int Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  // Whether the control's hint may show when the mouse rests on it (the hint path asks);
  // by default when ShowHint is set and Hint is not empty.
  virtual bool CanShowHint() const { return FShowHint && !FHint.empty(); }
  // The steps of a drag, as the drag tracker takes them: whether the control would take
  // the dragged object here, the start (OnStartDrag) and the end (OnEndDrag).
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DoStartDrag(TDragObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  virtual void DragDrop(TObject* Source, int X, int Y);

  // Components and streaming. Renaming a control whose caption is its name renames the
  // caption too (csSetCaption).
  void SetName(const String& NewName) override;
  bool HasParent() const override;
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  // What the control and its parts tell a screen reader (Accessible.h). Part 0 is the
  // control; other numbers name parts of the control's own. The defaults give a control's
  // states, bounds and hint, and a windowed control's visible children.
  virtual void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const;
  virtual void GetAccessibleChildren(int32_t Part, std::vector<TAccessiblePart>& List) const;
  // The parent part; {null, 0} for the application.
  virtual TAccessiblePart AccessibleParent(int32_t Part) const;
  // The control this one names (a label's FocusControl), or null: asked of every sibling of
  // a control without a name of its own, so it answers without building the whole info.
  virtual TControl* AccessibleLabelFor() const { return nullptr; }
  // The part of the control's own that holds its text and has the focus with it.
  virtual int32_t AccessibleFocusPart() const { return 0; }
  // What has the focus while the control has it: that part, or a part of another control
  // (a button of a row the control draws the focus on).
  virtual TAccessiblePart AccessibleFocus() const {
    return {const_cast<TControl*>(this), AccessibleFocusPart()};
  }
  virtual bool GetAccessibleText(int32_t Part, TAccessibleText& Text) const;
  // Replaces characters [Start, End) by Insert, as a user edit; false when it cannot.
  virtual bool EditAccessibleText(int32_t Part, int32_t Start, int32_t End, const String& Insert);
  // Selects [Start, End) (the caret at End).
  virtual bool SetAccessibleSelection(int32_t Part, int32_t Start, int32_t End);
  // Runs action Index of Info.Actions (the bridge calls it from the message queue).
  virtual bool DoAccessibleAction(int32_t Part, int Index);
  // Selects child Index of a part with afSelection.
  virtual bool SelectAccessibleChild(int32_t Part, int Index);

  // Events.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;

 protected:
  friend class TWinControl;
  friend class TApplication;
  friend class TCustomForm;
  friend class TControlRef;
  friend TAccessibleId AccessibleIdOf(const TControl* Control);

  void Loaded() override;
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

  // Notifications, raised by the message handlers below.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Resize();
  // The window text changed (after WM_SETTEXT).
  virtual void TextChanged() {}
  // Called when bounds changed, before WM_SIZE/WM_MOVE; the parent realigns.
  virtual void BoundsChanged(bool Moved, bool Resized);
  // Parent notification that a child control's size or position should be reconsidered.
  virtual void RequestAlign();

  // Message handlers of every control.
  virtual void WMLButtonDown(TWMLButtonDown& Message);
  virtual void WMLButtonUp(TWMLButtonUp& Message);
  virtual void WMLButtonDblClk(TWMLButtonDblClk& Message);
  virtual void WMRButtonDown(TWMRButtonDown& Message);
  virtual void WMRButtonUp(TWMRButtonUp& Message);
  virtual void WMRButtonDblClk(TWMRButtonDblClk& Message);
  virtual void WMMButtonDown(TWMMButtonDown& Message);
  virtual void WMMButtonUp(TWMMButtonUp& Message);
  virtual void WMMButtonDblClk(TWMMButtonDblClk& Message);
  virtual void WMMouseMove(TWMMouseMove& Message);
  virtual void WMMouseWheel(TWMMouseWheel& Message);
  virtual void WMContextMenu(TWMContextMenu& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMPaint(TWMPaint& Message);
  virtual void WMSize(TWMSize& Message);
  virtual void WMMove(TWMMove& Message);
  virtual void WMTimer(TWMTimer& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMShowHintChanged(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  virtual void CMHintShow(TMessage& Message);
  virtual void CMWantSpecialKey(TCMWantSpecialKey& Message);

  // Helpers for handlers.
  void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TWMMouse& Message, TMouseButton Button);
  void SendCancelMode(TControl* Sender);
  void BeginAutoDrag();
  // The canvas this control paints on while being painted, else the canvas of its window
  // for measuring (see TControlCanvas).
  virtual TCanvas* GetPaintCanvas() const { return nullptr; }

  void FontChanged(TObject* Sender);

  TWinControl* FParent = nullptr;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  // Distance of the right and bottom edge from the parent's client edges, kept for anchors.
  int32_t FAnchorRight = 0;
  int32_t FAnchorBottom = 0;
  bool FAnchorsValid = false;
  bool FVisible = true;
  bool FEnabled = true;
  TFont* FFont = nullptr;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  String FText;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  THelpContext FHelpContext = 0;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TDragMode FDragMode = dmManual;
  TPopupMenu* FPopupMenu = nullptr;
  TSizeConstraints* FConstraints = nullptr;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TKeptEntries FKept;
  TControlStyle FControlStyle;
  TControlState FControlState;
  uint64_t FSerial = 0;      // identity in the live-control registry
  uint32_t FRegistrySlot = 0;  // and its place there
  int FKeepAlive = 0;        // TKeepAlive objects that hold the control
  bool FReleasing = false;   // Release was asked for

  // What walks up the parents find, remembered until any control's parent or visibility
  // changes: asked for each control of a deep tree, a walk to the root costs once, not once
  // for each control.
  static uint64_t TreeGeneration() { return FTreeGeneration; }
  // Every change of a parent link or of FVisible calls this.
  static void TreeChanged() { ++FTreeGeneration; }

 private:
  static inline uint64_t FTreeGeneration = 1;
  mutable const TControl* FTopParent = nullptr;
  mutable uint64_t FTopParentGeneration = 0;
};

// --- TWinControl --------------------------------------------------------------------------------

class TWinControl : public TControl {
  VCL_DECLARE_CLASS(TWinControl);

 public:
  using inherited = TControl;

  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  TWinControl* AsWinControl() noexcept override { return this; }
  const TWinControl* AsWinControl() const noexcept override { return this; }

  // The window handle, created on first use (HandleNeeded).
  HWND Handle();
  HWND WindowHandle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void RecreateWnd();
  // Raw window style of the created window (from CreateParams).
  DWORD WindowStyle() const { return FWindowStyle; }
  DWORD WindowExStyle() const { return FWindowExStyle; }

  // Child controls in z-order: index 0 is the bottom.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
  // The child controls in z-order, bottom first.
  const std::vector<TControl*>& ChildControls() const { return FControls; }
  // Whether the window is shown now: the state the last change of Showing left.
  bool WindowShowing() const { return FShowing; }
  // Paints the border, the client edge and the scroll bars (the compositor's part of a paint).
  void PaintNonClientArea(TCanvas* Canvas) { PaintNonClient(Canvas); }
  bool ContainsControl(const TControl* Control) const;
  // The topmost visible child under a point of the client area: windowed children first
  // (always above graphic children), then graphic ones. Disabled children only when
  // AllowDisabled. Descends into windowed children when Recursive.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = true,
                         bool Recursive = false) const;
  TControl* FindChildControl(const String& ControlName) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Sends the message to every child control, stopping at the first that sets Result.
  void Broadcast(TMessage& Message);
  void NotifyControls(Cardinal Msg);
  // Deletes every child control, whoever owns it.
  void DestroyChildren();

  // Focus and tab order.
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  virtual void SetFocus();
  TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // The windowed children in tab order, depth first (for tab navigation).
  void GetTabOrderList(std::vector<TWinControl*>& List) const;
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  // Moves the focus to the next (previous) control in tab order after CurControl.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // The parent window's handle for a control without a TWinControl parent.
  // A parentless window that is a surface of its own (forms, hint windows).
  virtual bool IsTopLevel() const { return false; }
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value) { FParentWindow = Value; }

  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  bool IsCtl3DStored() const { return !FParentCtl3D; }
  TBrush* Brush() const { return FBrush; }

  // Laying out aligned children.
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  // A child moved, resized, shown or hidden: realigns when the child is aligned (a window
  // that follows its children's extent, such as a scrolling one, does more).
  virtual void AlignControl(TControl* AControl);
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& /*Rect*/) const {}

  // The canvas GetDC hands out: the control's own canvas (TCustomControl) or one of the
  // window's, for measuring text outside of painting.
  TCanvas* DeviceCanvas() const { return GetPaintCanvas(); }
  // Non-client insets (border + scroll bars) from the window style.
  virtual TRect NonClientInsets() const;
  // The band of a top-level window's surface above its client area that the layer draws
  // itself (a form's menu bar); 0 for other windows.
  virtual int SurfaceBand() const { return 0; }
  // Paints that band, on a canvas whose origin is the surface's top-left corner.
  virtual void PaintSurfaceBand(TCanvas* /*Canvas*/) {}
  TRect GetClientRect() const override;
  TPoint ClientOffset() const override;
  bool Showing() const override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  // Scroll bar state of the window (shown, range, page, position).
  struct ScrollBarState {
    bool Shown = false;
    TScrollInfo Info;
  };
  const ScrollBarState& ScrollBar(int Bar) const { return FScrollBars[Bar == SB_VERT ? 1 : 0]; }

  // Events.
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TMouseWheelEvent OnMouseWheel;

 protected:
  friend class TControl;
  friend class TApplication;
  friend class TCustomForm;

  // Window creation. CreateHandle: CreateParams -> CreateWindowHandle -> CreateWnd's work,
  // then WM_SIZE; the children's handles follow as they are shown.
  virtual void CreateParams(TCreateParams& Params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  void DestroyHandle();
  // Called when Showing changes (handles are created as controls become showing).
  virtual void UpdateShowing();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Keyboard notifications; each raises its event. Key = 0 / Key = '\0' stops the key.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void DoEnter();
  virtual void DoExit();
  // The platform's key routines: the form's key preview, then KeyDown; true when the key
  // was consumed (zeroed).
  bool DoKeyDown(TWMKey& Message);
  bool DoKeyPress(TWMKey& Message);
  bool DoKeyUp(TWMKey& Message);
  // True when the control takes the key itself rather than letting the form use it as a
  // dialog key (Tab, arrows, Return, Escape): CM_WANTSPECIALKEY, then WM_GETDLGCODE.
  bool WantsKey(Word Key, int32_t KeyData);

  // Painting: PaintHandler paints the control (PaintWindow) and then its graphic children.
  virtual void PaintWindow(HDC DC);
  void PaintControls(HDC DC, TControl* First);
  void PaintHandler(TWMPaint& Message);
  // Draws the non-client area (border, 3D edge, scroll bars) on a canvas whose origin is the
  // control's top-left corner.
  virtual void PaintNonClient(TCanvas* Canvas);
  TCanvas* GetPaintCanvas() const override;

  void SetZOrderOf(TControl* Control, bool TopMost);
  void BoundsChanged(bool Moved, bool Resized) override;
  void BeforeDestruction() override;
  // Raises OnMouseWheel; true when its handler took the wheel. Controls that scroll call
  // this first and scroll only when it answers false.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WndProc(TMessage& Message) override;
  // Sorts the tab list by the TabOrder values read from a form file.
  void FixupTabList();
  // The showing state the control should have now (visible up to a shown top-level).
  bool ComputeShowing() const;
  virtual void CNKeyUp(TWMKeyUp& Message);
  virtual void CMRecreateWnd(TMessage& Message);

  // Message handlers of windowed controls.
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void WMPaint(TWMPaint& Message) override;
  virtual void WMEraseBkgnd(TWMEraseBkgnd& Message);
  void WMSize(TWMSize& Message) override;
  void WMMove(TWMMove& Message) override;
  virtual void WMSetFocus(TWMSetFocus& Message);
  virtual void WMKillFocus(TWMKillFocus& Message);
  virtual void WMKeyDown(TWMKeyDown& Message);
  virtual void WMKeyUp(TWMKeyUp& Message);
  virtual void WMChar(TWMChar& Message);
  virtual void WMSysKeyDown(TWMKeyDown& Message);
  virtual void WMSysKeyUp(TWMKeyUp& Message);
  virtual void WMSysChar(TWMChar& Message);
  virtual void WMGetDlgCode(TWMGetDlgCode& Message);
  virtual void WMHScroll(TWMHScroll& Message);
  virtual void WMVScroll(TWMVScroll& Message);
  virtual void WMSetCursor(TWMSetCursor& Message);
  // The notifications before a key or a character reaches the window (key preview, dialog
  // keys and characters). The answer is one: Result nonzero, the key or character was handled
  // and goes no further (a key handled there types no character either); a key or character
  // zeroed on the way is gone too, but its character still comes.
  virtual void CNKeyDown(TWMKeyDown& Message);
  virtual void CNChar(TWMChar& Message);
  virtual void CMEnter(TCMEnter& Message);
  virtual void CMExit(TCMExit& Message);
  virtual void CMDialogKey(TCMDialogKey& Message);
  virtual void CMDialogChar(TCMDialogChar& Message);
  virtual void CMCtl3DChanged(TMessage& Message);
  virtual void CMParentCtl3DChanged(TMessage& Message);
  virtual void CMShowingChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMShowHintChanged(TMessage& Message) override;

  // Moves the focus off this control (and its children) to the form, when it has it.
  void RemoveFocus(bool Removing);

  std::vector<TControl*> FControls;  // z-order, bottom first
  std::vector<TWinControl*> FTabList;
  TTabOrder FLoadedTabOrder = -1;  // TabOrder read from a form file, applied in Loaded
  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  DWORD FWindowStyle = 0;
  DWORD FWindowExStyle = 0;
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FShowing = false;
  int FAlignLevel = 0;
  bool FRealignPending = false;
  TBrush* FBrush = nullptr;
  TControlCanvas* FWindowCanvas = nullptr;  // the canvas of GetDC / measuring
  ScrollBarState FScrollBars[2];

 private:
  // ComputeShowing of a control with a parent, valid while TreeGeneration stays the same.
  mutable bool FShowingMemo = false;
  mutable uint64_t FShowingGeneration = 0;
  // The place in the parent's tab list where TabOrder last found this control.
  mutable size_t FTabIndexHint = 0;
};

template <class T>
T* TControlRef::As() const {
  TControl* c = Get();
  if constexpr (std::is_same_v<std::remove_cv_t<T>, TWinControl>)
    return c ? c->AsWinControl() : nullptr;
  else
    return DownCast<T>(c);
}

// --- Canvases of controls -----------------------------------------------------------------------

// The canvas of a control. While the control is painted it draws into the form's back
// buffer with its origin at the control's client origin and clipped to the area being
// painted; at other times it draws into a small scratch bitmap, so that measuring text
// (TextWidth, GetTextMetrics) works before, between and after paints.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control = nullptr);
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* control) { FControl = control; }
  // Points the canvas at a bitmap, with the given origin and clip rectangle (both in bitmap
  // coordinates); EndPaint points it back at the scratch bitmap.
  void BeginPaint(TBitmap* target, const TPoint& origin, const TRect& clip);
  void EndPaint();
  bool Painting() const { return FPainting; }

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl;
  TBitmap* FScratch = nullptr;
  bool FPainting = false;
};

// A paint of a control canvas for the length of a scope: BeginPaint on the device
// context's bitmap, origin and clip; EndPaint when the scope ends, also when painting throws.
class TPaintScope {
 public:
  TPaintScope(TControlCanvas* canvas, HDC dc) : FCanvas(canvas) {
    canvas->BeginPaint(dc->Target(), dc->Origin(), dc->DeviceClipRect());
  }
  ~TPaintScope() { FCanvas->EndPaint(); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

 private:
  TControlCanvas* FCanvas;
};

// --- TCustomControl and TGraphicControl ---------------------------------------------------------

// A windowed control that paints itself: override Paint and draw on Canvas().
class TCustomControl : public TWinControl {
  VCL_DECLARE_CLASS(TCustomControl);

 public:
  using inherited = TWinControl;
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const;

 protected:
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  TCanvas* GetPaintCanvas() const override;

  TControlCanvas* FCanvas = nullptr;
};

// A control without a window, painted by its parent on the parent's surface.
class TGraphicControl : public TControl {
  VCL_DECLARE_CLASS(TGraphicControl);

 public:
  using inherited = TControl;
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const;

 protected:
  friend class TWinControl;
  virtual void Paint();
  void WMPaint(TWMPaint& Message) override;
  TCanvas* GetPaintCanvas() const override;

  TControlCanvas* FCanvas = nullptr;
};

// --- Hint window --------------------------------------------------------------------------------

// The small window that shows a control's hint: a top-level popup window of its own.
class THintWindow : public TCustomControl {
  VCL_DECLARE_CLASS(THintWindow);

 public:
  using inherited = TCustomControl;
  explicit THintWindow(TComponent* AOwner);
  // The rectangle (screen coordinates, top-left at 0, 0) the hint text needs.
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint);
  // Shows the window at Rect (screen coordinates) with the text.
  virtual void ActivateHint(const TRect& Rect, const String& AHint);
  void ReleaseHandle();
  bool Active() const { return FActive; }
  bool IsTopLevel() const override { return true; }

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& Params) override;
  bool FActive = false;
};

// --- Mouse --------------------------------------------------------------------------------------

// The global mouse: capture, drag settings, position.
class TMouse {
 public:
  TControl* Capture() const;
  void SetCapture(TControl* control);
  TPoint CursorPos() const;
  bool DragImmediate = true;
  int DragThreshold = 5;
};
extern TMouse* Mouse;

// The control under a screen point (descending into children), or null.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control that has the mouse capture, or null.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

// Type information of TTabOrder (a 16-bit integer).
const TTypeInfo* TabOrderTypeInfo();

// Class registrations of this unit (also run on first use of the classes).
void RegisterControlsUnit();

}  // namespace vcl
