// The accessibility bridge: publishes the layer's controls on the Linux accessibility bus
// (AT-SPI2), so that a screen reader (Orca) reads a program as it reads a GTK or Qt one.
//
// The bridge sits above the window layer: it reads the accessible model of the controls
// (vcl/window/Accessible.h) and listens to its notifications; the window layer knows nothing
// of D-Bus. It talks to the bus through sd-bus (libsystemd), on the main thread: every wait
// of the program also waits on the bridge's descriptors (WaitSources), and Process handles
// whatever arrived.
//
// It connects only when accessibility is on: OMBRIX_ACCESSIBILITY=1 forces it on, =0 off;
// otherwise the session's org.a11y.Status (IsEnabled or ScreenReaderEnabled) decides, and
// the bridge follows its changes. The accessibility bus is AT_SPI_BUS_ADDRESS when that is
// set, else the address org.a11y.Bus.GetAddress gives on the session bus.
//
// Usage in a program:
//     vcl::a11y::StartAccessibility();   // before the first form shows
//     Application->Run();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vcl::a11y {

// A descriptor to wait on: poll(2) events, and the moment (microseconds of CLOCK_MONOTONIC,
// UINT64_MAX: none) by which the bridge wants Process to run even without input.
struct WaitSource {
  int Fd = -1;
  short Events = 0;
  uint64_t DeadlineUs = UINT64_MAX;
};

class AtspiBridge {
 public:
  // Follows the accessibility switch on the session bus and connects when it is on. Null
  // when the program has no session bus and accessibility is not forced on either.
  static std::unique_ptr<AtspiBridge> Create();
  ~AtspiBridge();
  AtspiBridge(const AtspiBridge&) = delete;
  AtspiBridge& operator=(const AtspiBridge&) = delete;

  // Whether the application is published on the accessibility bus now.
  bool Connected() const;
  // Whether the registry has taken the application (screen readers find it on the desktop);
  // the bridge asks when it connects and hears the answer in a later Process.
  bool Embedded() const;
  // Serves the buses until the registry has answered; whether it took the application. For
  // programs that must be found at once (tests).
  bool WaitUntilEmbedded();
  // The accessibility bus address in use (empty while not connected).
  std::string BusAddress() const;

  // What to wait on; a source whose deadline has come (messages already read and queued)
  // wants Process without waiting.
  void GetWaitSources(std::vector<WaitSource>& Sources) const;
  // TimeoutMs (negative: none) shortened to the sources' first deadline.
  static int WaitTimeoutMs(const std::vector<WaitSource>& Sources, int TimeoutMs);
  // Handles every request and signal that has arrived, without waiting; whether there was
  // any.
  bool Process();
  // Waits up to TimeoutMs (negative: without limit) for the buses, then Process; for
  // programs whose backend does not wait (headless) and for tests.
  void Pump(int TimeoutMs);

  // Internal to vcl/a11y (AtspiState.h).
  struct State;

 private:
  explicit AtspiBridge(std::unique_ptr<State> S);
  std::unique_ptr<State> FState;
};

// The program's bridge: started once, or null. It is one of the current backend's wait
// sources: every wait of the layer (the modal loops' too) also waits on the buses and answers
// what came. A backend that does not wait (headless) leaves it to the program: Pump.
AtspiBridge* StartAccessibility();
AtspiBridge* CurrentBridge();
void StopAccessibility();

}  // namespace vcl::a11y
