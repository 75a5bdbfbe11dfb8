// The application object (forms it owns, the message loop, message boxes, hints) and the
// screen.
#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "vcl/window/Forms.h"
#include "vcl/window/WindowManager.h"

namespace vcl {

// --- Global access ------------------------------------------------------------------------------

TApplication* TApplicationAccess::Get() {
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
  UnregisterFindGlobalComponent(FResolverId);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::FinishCreate(TComponent* Instance) {
  if (auto* f = dynamic_cast<TCustomForm*>(Instance)) {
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

TComponent* TApplication::CreateFormFromFile(const String& Path) {
  return CreateFormFromText(ReadFormFile(Path), Path);
}

// The message loop ------------------------------------------------------------------------------

bool TApplication::ProcessMessage() {
  auto& wm = WM();
  if (wm.DeliverPosted()) return true;
  backend::Event e;
  if (wm.Backend().PollEvent(e)) {
    DispatchInputEvent(e);
    return true;
  }
  if (wm.PaintOne()) return true;
  if (wm.FireDueTimer()) return true;
  return false;
}

void TApplication::ProcessMessages() {
  auto& wm = WM();
  // Painting that invalidates itself again must not keep this loop turning: each window is
  // painted a bounded number of times per call, the rest waits for the next call.
  int paintsLeft = 64;
  for (;;) {
    if (wm.DeliverPosted()) continue;
    backend::Event e;
    if (wm.Backend().PollEvent(e)) {
      DispatchInputEvent(e);
      continue;
    }
    if (paintsLeft > 0 && wm.PaintOne()) {
      --paintsLeft;
      continue;
    }
    if (wm.FireDueTimer()) continue;
    break;
  }
}

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  if (!done) return;
  auto& be = WM().Backend();
  if (be.CanWait()) {
    uint64_t next = WM().NextTimerDue();
    uint64_t now = WM().Now();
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
  if (FMainForm && FShowMainForm) FMainForm->Show();
  auto& wm = WM();
  while (!FTerminated) {
    try {
      if (!ProcessMessage()) {
        Idle();
        if (!wm.Backend().CanWait() && !DoHeadlessIdle() && wm.Queue.empty() && !wm.HasInvalid() &&
            wm.NextTimerDue() > wm.Now())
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
  MessageBox(E.what(), FTitle, MB_OK | MB_ICONSTOP);
}

bool TApplication::PostMessage(HWND Window, Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  return vcl::PostMessage(Window, Msg, WParam, LParam);
}

int TApplication::PendingMessageCount() const {
  return static_cast<int>(WM().Queue.size());
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  int answer = 0;
  if (FMessageBoxAnswer) answer = FMessageBoxAnswer(Text, Caption, Flags);
  if (answer == 0 && FMessageBoxImpl) answer = FMessageBoxImpl(Text, Caption, Flags);
  if (answer == 0) answer = MessageBoxDefaultAnswer(Flags);
  FMessageBoxLog.push_back({Text, Caption, Flags, answer});
  return answer;
}

// Hints -----------------------------------------------------------------------------------------

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHintState();
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(this);
}

void TApplication::CancelHint() {
  CancelHintState();
}

THintWindow* TApplication::HintWindow() const {
  auto& wm = WM();
  return wm.HintShown ? wm.HintWindow : nullptr;
}

TControl* TApplication::HintControl() const {
  return WM().HintControl.Get();
}

void TApplication::Reset() {
  CancelHintState();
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
  return WM().ActiveRoot.As<TCustomForm>();
}

TWinControl* TScreen::ActiveControl() const {
  TCustomForm* f = ActiveForm();
  return f ? f->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  FCursor = Value;
  if (auto* root = WM().ActiveRoot.As<TWinControl>())
    if (auto* t = WM().TopLevelOf(root)) WM().Backend().SetCursor(t->Surface, Value);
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
