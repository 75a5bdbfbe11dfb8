// The application object (forms it owns, the message loop, message boxes, hints) and the
// screen.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "vcl/window/Forms.h"
#include "vcl/window/MenuLoop.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// --- Global access ------------------------------------------------------------------------------

TApplication* TApplicationAccess::Get() {
  // Created on first use. The object is held by pointer and not deleted here, so destructors of
  // static objects can still reach it at program exit.
  static TApplication* app = new TApplication(nullptr);  // lives for the whole program
  return app;
}

TScreen* TScreenAccess::Get() {
  static TScreen* screen = new TScreen(nullptr);  // lives for the whole program
  return screen;
}

// --- TApplication -------------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Form files name other roots (DataModule1.Table1): the forms and data modules the
  // application owns, found by name without regard to case.
  FResolverId = RegisterFindGlobalComponent(
      [this](const String& name) -> TComponent* { return FindComponent(name); });
}

TApplication::~TApplication() {
  // The resolver captured this object, so it must not outlive it.
  UnregisterFindGlobalComponent(FResolverId);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // A main form that is deleted must not leave a dangling pointer behind for Run to show.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::FinishCreate(TComponent* Instance) {
  if (auto* f = dynamic_cast<TCustomForm*>(Instance)) {
    // The first form created becomes the main form; a data module does not. The pointer is set
    // before DoCreate so that the form's creation handler already finds it.
    if (!FMainForm) FMainForm = f;
    f->DoCreate();
  } else if (auto* dm = dynamic_cast<TDataModule*>(Instance)) {
    dm->DoCreate();
  }
}

TComponent* TApplication::CreateForm(TComponentClass InstanceClass) {
  if (!InstanceClass) throw EInvalidOperation("CreateForm: no class");
  TComponent* c = InstanceClass->Create(this);
  FinishCreate(c);
  return c;
}

TComponent* TApplication::CreateFormFromText(const String& Text, const String& FileName) {
  TComponent* c = ReadRootFromText(Text, this, FileName);
  FinishCreate(c);
  return c;
}

TComponent* TApplication::CreateFormFromText(const String& Text, const TFormReadOptions& Options) {
  TComponent* c = ReadRootFromText(Text, this, Options);
  FinishCreate(c);
  return c;
}

TComponent* TApplication::CreateFormFromFile(const String& Path) {
  return CreateFormFromText(ReadFormFile(Path), Path);
}

// --- The message loop ---------------------------------------------------------------------------

bool TApplication::ProcessMessage() {
  auto& wm = WM();
  // Does at most one piece of work, in a fixed order: posted messages, input, painting, timers.
  // True means something was done, so painting waits until messages and input are used up.
  if (wm.Queue().DeliverOne()) return true;
  backend::Event e;
  if (wm.Backend().PollEvent(e)) {
    DispatchInputEvent(e);
    return true;
  }
  if (wm.Surfaces().PaintOne()) return true;
  if (wm.Timers().FireDueTimer()) return true;
  return false;
}

void TApplication::ProcessMessages() {
  auto& wm = WM();
  // Painting that invalidates itself again must not keep this loop turning: each window is
  // painted a bounded number of times per call, the rest waits for the next call.
  int paintsLeft = 64;
  // Each handled item restarts the search at the top, so a message posted by a timer handler is
  // delivered before the next timer fires.
  for (;;) {
    if (wm.Queue().DeliverOne()) continue;
    backend::Event e;
    if (wm.Backend().PollEvent(e)) {
      DispatchInputEvent(e);
      continue;
    }
    if (paintsLeft > 0 && wm.Surfaces().PaintOne()) {
      --paintsLeft;
      continue;
    }
    if (wm.Timers().FireDueTimer()) continue;
    break;
  }
}

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  // A handler that sets done to false asks for more idle calls, so the wait below is skipped.
  if (!done) return;
  auto& be = WM().Backend();
  if (be.CanWait()) {
    uint64_t next = WM().Timers().NextTimerDue();
    uint64_t now = WM().Now();
    // The wait ends when the next timer is due: due at 1500 with the time at 1200 gives 300. An
    // overdue timer gives 0, no timer gives -1, and the cap keeps the value within int32_t.
    int32_t timeout =
        next == std::numeric_limits<uint64_t>::max()
            ? -1
            : static_cast<int32_t>(std::min<uint64_t>(next > now ? next - now : 0, 1000000));
    be.WaitEvent(timeout);
  }
}

bool TApplication::DoHeadlessIdle() {
  return FHeadlessIdle ? FHeadlessIdle() : false;
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) Idle();
}

void TApplication::Run() {
  // Showing the main form is the loop's first message: what it raises is shown as the
  // loop shows every exception, and the loop runs.
  try {
    if (FMainForm && FShowMainForm) FMainForm->Show();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    HandleException(this, e);
  }
  auto& wm = WM();
  while (!FTerminated) {
    try {
      if (!ProcessMessage()) {
        Idle();
        if (!wm.Backend().CanWait() && !DoHeadlessIdle() && wm.Queue().Empty() &&
            !wm.Surfaces().HasInvalid() && wm.Timers().NextTimerDue() > wm.Now())
          break;  // headless: nothing will ever come
      }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      HandleException(this, e);
    }
  }
}

void TApplication::Terminate() {
  FTerminated = true;
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  if (dynamic_cast<const EAbort*>(&E)) return;
  if (OnException)
    OnException(Sender, E);
  else
    ShowException(E);
}

void TApplication::ShowException(const std::exception& E) {
  bool shown = false;
  try {
    MessageBox(E.what(), FTitle, MB_OK | MB_ICONSTOP);
    // MessageBox adds its log entry just before returning, so the last entry belongs to this
    // message. A default answer leaves Answered false, and the text then goes to the error stream.
    shown = FMessageBoxLog.back().Answered;
  } catch (const std::exception&) {
  }
  // No box could be shown (headless, nobody to answer it): the message is not lost.
  if (!shown) std::cerr << (FTitle.empty() ? String("error") : FTitle) << ": " << E.what() << "\n";
}

bool TApplication::CanShowDialogs() const {
  // A backend that cannot wait can still serve dialogs when an idle hook, like the one WhenModal
  // installs, is there to operate them.
  return WM().Backend().CanWait() || FHeadlessIdle != nullptr;
}

bool TApplication::PostMessage(HWND Window, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  return vcl::PostMessage(Window, Msg, WParam, LParam);
}

int TApplication::PendingMessageCount() const {
  return static_cast<int>(WM().Queue().Size());
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  int answer = 0;
  // Answers are sought in three stages: the hook, then the installed implementation or the
  // built-in dialog, then the default for the flags. 0 passes on to the next stage, so with a hook
  // that knows one answer, IDOK, the second box reaches the dialog.
  if (FMessageBoxAnswer) answer = FMessageBoxAnswer(Text, Caption, Flags);
  if (answer == 0)
    answer = FMessageBoxImpl ? FMessageBoxImpl(Text, Caption, Flags)
                             : ShowMessageBoxDialog(Text, Caption, Flags);
  const bool answered = answer != 0;
  if (!answered) answer = MessageBoxDefaultAnswer(Flags);
  FMessageBoxLog.push_back({Text, Caption, Flags, answer, answered});
  return answer;
}

// --- Hints --------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  // Turning hints off also cancels one that is pending or on show.
  if (!Value) WM().Input().Hints().Cancel();
}

void TApplication::SetHint(const String& Value) {
  // An unchanged text returns early, so OnHint fires only for a real change.
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::CancelHint() {
  WM().Input().Hints().Cancel();
}

THintWindow* TApplication::HintWindow() const {
  return WM().Input().Hints().ShownWindow();
}

TControl* TApplication::HintControl() const {
  return WM().Input().Hints().Control();
}

void TApplication::Reset() {
  WM().Input().Hints().Cancel();
  MenuTracker::Get().Reset();
  FMainForm = nullptr;
  DestroyComponents();
  WM().Reset();
  Screen->SetCursor(crDefault);
  FTerminated = false;
  FMessageBoxAnswer = nullptr;
  FMessageBoxLog.clear();
  FHeadlessIdle = nullptr;
  FHint.clear();
  FShowHint = true;
  FHintPause = 500;
  FHintHidePause = 2500;
  FHintShortPause = 50;
  FHintColor = clInfoBk;
  FShowMainForm = true;
  OnIdle = nullptr;
  OnException = nullptr;
  OnHint = nullptr;
  OnActivate = nullptr;
  OnDeactivate = nullptr;
}

// --- TScreen ------------------------------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

TCustomForm* TScreen::ActiveForm() const {
  // Null when no window is active, and also when the active window is not a form.
  return dynamic_cast<TCustomForm*>(WM().Input().Focus().ActiveRoot());
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  // The value is kept even when no window is active; the backend is told only if the active window
  // has a surface.
  FCursor = Value;
  if (auto* root = WM().Input().Focus().ActiveRoot())
    if (auto* t = WM().Surfaces().TopLevelOf(root)) WM().Backend().SetCursor(t->Surface, Value);
}

int TScreen::Width() const {
  return WM().Backend().ScreenSize().cx;
}
int TScreen::Height() const {
  return WM().Backend().ScreenSize().cy;
}

VCL_PUBLISHED(TApplication, TComponent) {}
VCL_PUBLISHED(TScreen, TComponent) {}

}  // namespace vcl
