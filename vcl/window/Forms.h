// Forms, data modules, the application object and the screen.
//
//   Application->CreateForm(Form1);                 // TForm1* Form1: owned by Application
//   auto* f = Application->CreateFormFromFile("Order.dfm");   // class from the file
//   f->Show();  Application->ProcessMessages();
//   int r = dialog->ShowModal();                    // nested loop until ModalResult is set
//
// The application owns its forms and data modules in creation order (Components(i)); the
// first form created is the main form. Form files that name other roots
// (DataModule1.Table1) find them among the application's components, by name without case.
//
// Message queue: posted messages first, then input from the backend, then painting of
// invalid windows, then due timers; OnIdle when nothing is left. Exceptions raised while a
// message is handled pass on to the caller of ProcessMessages/HandleMessage; Run catches
// them and shows them (HandleException).
#pragma once

#include <functional>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"

namespace vcl {

class TCustomForm;
class TDataModule;
namespace backend {
class Backend;
}

enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
VCL_ENUM_INFO(TCloseAction, "caNone", "caHide", "caFree", "caMinimize");

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;
// The type information of TModalResult (an integer spelled mrOk, mrCancel ... in form files).
const TTypeInfo* ModalResultTypeInfo();

enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
VCL_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
              "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
VCL_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp");
using TBorderIcons = Set<TBorderIcon, uint8_t>;

enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop");

// The monitor a form first shows on; one screen here, kept for form files.
enum TDefaultMonitor : uint8_t { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
VCL_ENUM_INFO(TDefaultMonitor, "dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm");

using THelpEvent = Closure<bool(Word Command, Longint Data, bool& CallHelp)>;

enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
VCL_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");

enum TFormStateItem : uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
using TFormState = Set<TFormStateItem, uint8_t>;

using TCloseEvent = Closure<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = Closure<void(TObject* Sender, bool& CanClose)>;
using TIdleEvent = Closure<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = Closure<void(TObject* Sender, const std::exception& E)>;
using THintEvent = Closure<void(TObject* Sender)>;

// --- Forms --------------------------------------------------------------------------------------

class TCustomForm : public TWinControl {
  VCL_DECLARE_CLASS(TCustomForm);

 public:
  using inherited = TWinControl;

  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  void GetAccessibleInfo(int32_t Part, TAccessibleInfo& Info) const override;

  // Reads a form file into this form (its class must be the file's class, or the file's
  // class TForm for a plain TForm); OnCreate runs after Loaded the first time.
  void LoadFromText(const String& Text, const String& FileName = {});
  void LoadFromFile(const String& Path);
  String SaveToText();

  // Showing and closing.
  void Show();
  void Hide();
  // Asks OnCloseQuery, then OnClose with the default action (caHide; caFree for a form
  // that is not the main form and was set to free on close by the handler); closing the
  // main form terminates the application. In a modal loop it sets ModalResult = mrCancel.
  void Close();
  virtual bool CloseQuery();
  // Shows the form modally: disables the other forms and runs a nested message loop until
  // ModalResult is not mrNone (or the application terminates), then hides the form.
  virtual TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Focus within the form.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);
  // Gives Control the focus (shows/activates nothing else).
  void FocusControl(TWinControl* Control);
  // Moves the focus away from Control (when it or a child has it) to the form itself.
  void DefocusControl(TWinControl* Control, bool Removing);
  // Records Control as the focused control and sends CM_EXIT / CM_ENTER along the parent
  // chains. Called when a window of this form receives WM_SETFOCUS.
  virtual bool SetFocusedControl(TWinControl* Control);
  void SelectFirst();
  // Activates the form and gives the focus to its active control (or to the form).
  void SetWindowFocus();
  // Whether this form is the active one (Screen->ActiveForm).
  bool Active() const { return FActive; }

  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value) { FFormStyle = Value; }
  // The menu bar; its items' shortcuts and accelerators reach the form's controls.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  // The menu's items changed: the bar is drawn again (the client area gives it room or
  // takes its room back).
  void MenuChanged();
  // A key the form takes before its focused control: the shortcut of an item of its menu
  // or of an action of its action lists (run), Alt and a menu accelerator. True when taken.
  virtual bool IsShortCut(Word Key, TShiftState Shift);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TFormState FormState() const { return FFormState; }
  TCanvas* Canvas() const;

  // Kept for form files written by the platform; they do not change the layout here.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }

  // The frame around the client area from BorderStyle (form Width = ClientWidth + frame).
  TRect NonClientInsets() const override;
  // The menu bar, at the top of the window's surface above the client area.
  int SurfaceBand() const override;
  void PaintSurfaceBand(TCanvas* Canvas) override;
  void SetClientWidth(int32_t Value) override;
  void SetClientHeight(int32_t Value) override;
  bool Showing() const override;
  bool IsTopLevel() const override { return true; }
  bool IsSizeStored() const override { return false; }
  void SetFocus() override;
  bool CanFocus() const override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  // Asked before help is shown; answers whether it was handled (the layer shows none).
  THelpEvent OnHelp;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;

  // Runs OnCreate once (CreateForm, CreateFormFromFile and LoadFromText call it).
  void DoCreate();

 protected:
  friend class TApplication;
  friend class FocusState;

  void BeforeDestruction() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  TCanvas* GetPaintCanvas() const override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void UpdateShowing() override;
  void SetActive(bool Value);
  // Ends a modal loop: asks CloseQuery/OnClose; caNone keeps the form open.
  void CloseModal();
  // Places the form by Position when it is first shown.
  void ApplyPosition();

  void Dispatch(TMessage& Message) override;
  void CMDialogKey(TCMDialogKey& Message) override;
  void WMSetFocus(TWMSetFocus& Message) override;
  virtual void WMClose(TMessage& Message);
  virtual void CMRelease(TMessage& Message);
  void CMShowingChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;

  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  TMainMenu* FMenu = nullptr;
  int FMenuBand = 0;  // the menu bar's height when the form last showed it
  TWindowState FWindowState = wsNormal;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FCreated = false;
  bool FPositioned = false;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  bool FScaled = true;
  bool FOldCreateOrder = false;
  bool FAutoScroll = false;
  int FFocusCount = 0;
  TControlCanvas* FCanvas = nullptr;
};

// The form class that form files and applications derive from; publishes the properties.
class TForm : public TCustomForm {
  VCL_DECLARE_CLASS(TForm);

 public:
  using inherited = TCustomForm;
  explicit TForm(TComponent* AOwner);
};

// --- Data modules -------------------------------------------------------------------------------

// A container of non-visual components (data sets ...), streamed like a form.
class TDataModule : public TComponent {
  VCL_DECLARE_CLASS(TDataModule);

 public:
  using inherited = TComponent;
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;

  void LoadFromText(const String& Text, const String& FileName = {});
  void LoadFromFile(const String& Path);
  String SaveToText();
  void DoCreate();

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void DefineProperties(TFiler* Filer) override;

  // Where the designer shows the module (kept for form files).
  TPoint DesignOffset() const { return FDesignOffset; }
  TPoint DesignSize() const { return FDesignSize; }
  int32_t GetHorizontalOffset() const { return FDesignOffset.X; }
  void SetHorizontalOffset(int32_t v) { FDesignOffset.X = v; }
  int32_t GetVerticalOffset() const { return FDesignOffset.Y; }
  void SetVerticalOffset(int32_t v) { FDesignOffset.Y = v; }
  int32_t GetDesignWidth() const { return FDesignSize.X; }
  void SetDesignWidth(int32_t v) { FDesignSize.X = v; }
  int32_t GetDesignHeight() const { return FDesignSize.Y; }
  void SetDesignHeight(int32_t v) { FDesignSize.Y = v; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

 protected:
  void BeforeDestruction() override;
  void Loaded() override;

 private:
  TPoint FDesignOffset;
  TPoint FDesignSize{100, 100};
  bool FOldCreateOrder = false;
  bool FCreated = false;
};

// --- The application ----------------------------------------------------------------------------

// The layer's message dialog behind Application->MessageBox when no other implementation is
// installed (defined with the dialogs, vcl/controls/Dialogs.cpp). It returns the IDxxx of the
// button pressed.
int ShowMessageBoxDialog(const String& Text, const String& Caption, UINT Flags);

class TApplication : public TComponent {
  VCL_DECLARE_CLASS(TApplication);

 public:
  using inherited = TComponent;
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Creates a form or data module of class T owned by the application and runs its
  // OnCreate. The first form created becomes the main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    T* instance = new T(this);
    Reference = instance;
    FinishCreate(instance);
  }
  // The same by registered class.
  TComponent* CreateForm(TComponentClass InstanceClass);
  // Creates the root a form file describes (its class must be registered) and reads it.
  TComponent* CreateFormFromFile(const String& Path);
  TComponent* CreateFormFromText(const String& Text, const String& FileName = {});
  // The same with the reader's options (a file name for messages, LeaveUnboundHandlers ...).
  TComponent* CreateFormFromText(const String& Text, const TFormReadOptions& Options);

  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* Form) { FMainForm = Form; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  String Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }

  // The message loop.
  void Run();
  void ProcessMessages();
  // Handles one message, waiting for one when there is none (after OnIdle).
  void HandleMessage();
  // Handles one pending message; false when there was none.
  bool ProcessMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Clears Terminated (for a test that runs several loops).
  void ResetTerminated() { FTerminated = false; }
  void HandleException(TObject* Sender, const std::exception& E);
  void ShowException(const std::exception& E);
  // Posts a message to the window (PostMessage).
  bool PostMessage(HWND Window, Cardinal Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  int PendingMessageCount() const;

  // Message boxes. The answer hook (tests, automation) answers without showing anything;
  // otherwise the installed implementation shows a dialog, by default the layer's message
  // dialog (ShowMessageBoxDialog), from the very first message box on. An implementation
  // returns 0 when nobody could answer (the headless backend without an idle hook); the
  // default button's answer is returned then. The message boxes asked for are kept for
  // tests. ShowException writes the message to stderr when no box could show it.
  using TMessageBoxFunc = std::function<int(const String& Text, const String& Caption, UINT Flags)>;
  int MessageBox(const String& Text, const String& Caption, UINT Flags = MB_OK);
  void SetMessageBoxImplementation(TMessageBoxFunc Impl) { FMessageBoxImpl = std::move(Impl); }
  void SetMessageBoxAnswerHook(TMessageBoxFunc Hook) { FMessageBoxAnswer = std::move(Hook); }
  const TMessageBoxFunc& MessageBoxAnswerHook() const { return FMessageBoxAnswer; }
  struct MessageBoxRecord {
    String Text;
    String Caption;
    UINT Flags = 0;
    int Answer = 0;
    bool Answered = false;  // by the hook or a dialog; false: the default button's answer
  };
  const std::vector<MessageBoxRecord>& MessageBoxLog() const { return FMessageBoxLog; }
  // A modal dialog can get an answer: from real input, or from the headless idle hook.
  bool CanShowDialogs() const;
  void ClearMessageBoxLog() { FMessageBoxLog.clear(); }

  // Called when a modal loop (or Run) has nothing to do and the backend cannot wait for
  // input (headless). It may feed input or close the dialog; return false when it did
  // nothing, which ends Run and makes ShowModal raise EInvalidOperation rather than hang.
  using TIdleHook = std::function<bool()>;
  void SetHeadlessIdleHook(TIdleHook Hook) { FHeadlessIdle = std::move(Hook); }

  // Hints.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  int HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(int Value) { FHintShortPause = Value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  String Hint() const { return FHint; }
  void SetHint(const String& Value);
  void CancelHint();
  // The hint window while a hint is shown, else null.
  THintWindow* HintWindow() const;
  // The control whose hint is shown (or about to be), or null.
  TControl* HintControl() const;

  bool Active() const { return FActive; }
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  THintEvent OnHint;

  // Deletes every form and data module and forgets the queue, timers, focus and capture
  // (tests start from a clean application).
  void Reset();

 protected:
  friend class TCustomForm;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FinishCreate(TComponent* Instance);
  void Idle();
  bool DoHeadlessIdle();

 private:
  TCustomForm* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminated = false;
  bool FActive = true;
  String FTitle;
  TMessageBoxFunc FMessageBoxImpl;
  TMessageBoxFunc FMessageBoxAnswer;
  std::vector<MessageBoxRecord> FMessageBoxLog;
  TIdleHook FHeadlessIdle;
  bool FShowHint = true;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  int FHintShortPause = 50;
  TColor FHintColor = clInfoBk;
  String FHint;
  int FResolverId = 0;
};

// --- The screen ---------------------------------------------------------------------------------

class TScreen : public TComponent {
  VCL_DECLARE_CLASS(TScreen);

 public:
  using inherited = TComponent;
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  TCustomForm* ActiveCustomForm() const { return ActiveForm(); }
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(static_cast<size_t>(Index)); }
  int CustomFormCount() const { return FormCount(); }
  TCustomForm* CustomForms(int Index) const { return Forms(Index); }
  int DataModuleCount() const { return static_cast<int>(FDataModules.size()); }
  TDataModule* DataModules(int Index) const { return FDataModules.at(static_cast<size_t>(Index)); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  int Width() const;
  int Height() const;
  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

 private:
  friend class TCustomForm;
  friend class TDataModule;
  std::vector<TCustomForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  TCursor FCursor = crDefault;
};

// Global access to the application and the screen, created on first use.
struct TApplicationAccess {
  TApplication* operator->() const { return Get(); }
  operator TApplication*() const { return Get(); }
  static TApplication* Get();
};
struct TScreenAccess {
  TScreen* operator->() const { return Get(); }
  operator TScreen*() const { return Get(); }
  static TScreen* Get();
};
inline constexpr TApplicationAccess Application{};
inline constexpr TScreenAccess Screen{};

// The form a control sits on, or null; ValidParentForm raises EInvalidOperation
// "Control '%s' has no parent window" instead.
TCustomForm* GetParentForm(const TControl* Control);
TCustomForm* ValidParentForm(const TControl* Control);

void RegisterFormsUnit();

}  // namespace vcl
