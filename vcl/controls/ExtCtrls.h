// Extra controls. This unit holds TTimer; the panels and the other extra controls sit
// beside it.
#pragma once

#include "vcl/core/Classes.h"
#include "vcl/window/Controls.h"

namespace vcl {

// --- TTimer -------------------------------------------------------------------------------------

// A message-driven timer: OnTimer runs every Interval ms of the application's clock while
// Enabled, from the message loop (WM_TIMER to a hidden window of its own). Changing
// Interval, Enabled or OnTimer restarts the count; without an OnTimer, or with Interval 0,
// nothing runs.
class TTimer : public TComponent {
  VCL_DECLARE_CLASS(TTimer);

 public:
  using inherited = TComponent;
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  // Whether the timer is counting now (enabled, interval > 0, OnTimer assigned).
  bool Running() const { return FRunning; }

 protected:
  virtual void Timer();
  void Loaded() override;

 private:
  void UpdateTimer();
  static void TimerProc(void* self);

  bool FEnabled = true;
  Cardinal FInterval = 1000;
  TNotifyEvent FOnTimer;
  bool FRunning = false;
  uintptr_t FTimerId = 0;
};

void RegisterExtCtrlsUnit();

}  // namespace vcl

// The panels, the radio group, the bevel and image, and the splitter of this unit are
// declared in headers of their own.
#include "vcl/controls/ExtCtrlsPanel.h"
#include "vcl/controls/ExtCtrlsRadioGroup.h"
#include "vcl/controls/ExtCtrlsShapes.h"
#include "vcl/controls/ExtCtrlsSplitter.h"
