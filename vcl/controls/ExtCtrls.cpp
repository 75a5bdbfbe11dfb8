// Extra controls: TTimer.
#include "vcl/controls/ExtCtrls.h"

#include "vcl/window/Windows.h"

namespace vcl {

// --- TTimer -------------------------------------------------------------------------------------

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

// The callback captures this, so it must be cancelled before the object goes away.
TTimer::~TTimer() {
  if (FTimerId) KillCallbackTimer(FTimerId);
  FTimerId = 0;
}

// Cancels the old timer before deciding whether to start one, so at most one is pending and a
// change begins a full new interval. Components in design mode do not tick.
void TTimer::UpdateTimer() {
  if (FTimerId) {
    KillCallbackTimer(FTimerId);
    FTimerId = 0;
  }
  FRunning = false;
  if (FEnabled && FInterval > 0 && FOnTimer.Assigned() && !ComponentState().Contains(csDesigning)) {
    FTimerId = SetCallbackTimer(FInterval, [this] { Timer(); });
    FRunning = true;
  }
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

// Unlike the other setters this has no equality check, so assigning the same handler also restarts
// the count.
void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

// Decides again once loading has finished and the streamed properties are in place.
void TTimer::Loaded() {
  inherited::Loaded();
  UpdateTimer();
}

VCL_PUBLISHED(TTimer, TComponent) {
  p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  p.Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

void RegisterExtCtrlsUnit() {
  ClassInfoOf<TTimer>();
  RegisterExtCtrlsPanels();
  RegisterExtCtrlsRadioGroup();
  RegisterExtCtrlsShapes();
  RegisterExtCtrlsSplitter();
}

}  // namespace vcl
