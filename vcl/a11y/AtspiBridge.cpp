// The bridge's connection: the accessibility switch, the bus, the registration of the
// application with the registry, and the waits.
#include "vcl/a11y/AtspiBridge.h"

#include <poll.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "vcl/a11y/AtspiState.h"
#include "vcl/backend/Backend.h"
#include "vcl/window/Accessible.h"

namespace vcl::a11y {

namespace {

constexpr const char* kA11yBusName = "org.a11y.Bus";
constexpr const char* kA11yBusPath = "/org/a11y/bus";

uint64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

int ReadForced() {
  const char* v = std::getenv("OMBRIX_ACCESSIBILITY");
  if (!v || !*v) return -1;
  if (std::strcmp(v, "1") == 0) return 1;
  if (std::strcmp(v, "0") == 0) return 0;
  std::cerr << "ombrix: OMBRIX_ACCESSIBILITY is \"" << v << "\": 1 or 0 expected, ignored\n";
  return -1;
}

bool ReadStatus(sd_bus* session, const char* property) {
  int value = 0;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const int r = sd_bus_get_property_trivial(session, kA11yBusName, kA11yBusPath,
                                            "org.a11y.Status", property, &error, 'b', &value);
  sd_bus_error_free(&error);
  return r >= 0 && value != 0;
}

int OnStatusChanged(sd_bus_message* /*m*/, void* userdata, sd_bus_error* /*error*/) {
  static_cast<AtspiBridge::State*>(userdata)->Follow();
  return 0;
}

std::unique_ptr<AtspiBridge> gBridge;
uint32_t gSource = 0;  // the bridge's wait source in the backend

}  // namespace

// --- Connection ---------------------------------------------------------------------------------

AtspiBridge::State::~State() {
  Disconnect();
  if (Session) sd_bus_flush_close_unref(Session);
}

bool AtspiBridge::State::Connect() {
  if (Bus) return true;
  std::string address;
  if (const char* env = std::getenv("AT_SPI_BUS_ADDRESS"); env && *env) {
    address = env;
  } else if (Session) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(Session, kA11yBusName, kA11yBusPath, kA11yBusName, "GetAddress",
                           &error, &reply, "") >= 0) {
      const char* a = nullptr;
      if (sd_bus_message_read(reply, "s", &a) >= 0 && a) address = a;
    } else {
      std::cerr << "ombrix: no accessibility bus: " << (error.message ? error.message : "")
                << "\n";
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
  if (address.empty()) return false;

  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
      sd_bus_start(bus) < 0) {
    std::cerr << "ombrix: cannot connect to the accessibility bus at " << address << "\n";
    sd_bus_unref(bus);
    return false;
  }
  const char* unique = nullptr;
  sd_bus_get_unique_name(bus, &unique);
  Bus = bus;
  Address = address;
  UniqueName = unique ? unique : "";
  sd_bus_add_fallback(Bus, nullptr, kAccessiblePrefix, HandleAccessibleCall, this);
  sd_bus_add_object(Bus, nullptr, kCachePath, HandleCacheCall, this);

  // Embedding the application's root in the registry's desktop makes it one of the
  // desktop's children; the reply names the desktop, the root's parent. The call does not
  // wait: the registry asks the application questions before it answers (it sets the
  // root's Id), and a waiting application could not answer them.
  Embedding = true;
  sd_bus_call_method_async(Bus, nullptr, "org.a11y.atspi.Registry", kRootPath,
                           "org.a11y.atspi.Socket", "Embed", OnEmbedded, this, "(so)",
                           UniqueName.c_str(), kRootPath);
  SetAccessibleListener(this);
  return true;
}

int AtspiBridge::State::OnEmbedded(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) {
  auto* s = static_cast<State*>(userdata);
  s->Embedding = false;
  if (const sd_bus_error* e = sd_bus_message_get_error(m)) {
    std::cerr << "ombrix: the accessibility registry did not take the application: "
              << (e->message ? e->message : "") << "\n";
    return 0;
  }
  const char* name = nullptr;
  const char* path = nullptr;
  if (sd_bus_message_read(m, "(so)", &name, &path) >= 0 && name && path) {
    s->DesktopName = name;
    s->DesktopPath = path;
    s->Embedded = true;
  }
  return 0;
}

void AtspiBridge::State::Disconnect() {
  if (!Bus) return;
  if (accessible_detail::Listener == this) SetAccessibleListener(nullptr);
  sd_bus_call_method(Bus, "org.a11y.atspi.Registry", kRootPath, "org.a11y.atspi.Socket",
                     "Unembed", nullptr, nullptr, "(so)", UniqueName.c_str(), kRootPath);
  sd_bus_flush_close_unref(Bus);
  Bus = nullptr;
  Embedding = Embedded = false;
  Address.clear();
  FocusPath.clear();
  Carets.clear();
}

void AtspiBridge::State::Follow() {
  const bool wanted = Forced >= 0 ? Forced == 1
                                  : Session && (ReadStatus(Session, "IsEnabled") ||
                                                ReadStatus(Session, "ScreenReaderEnabled"));
  if (wanted)
    Connect();
  else
    Disconnect();
}

// --- The bridge ---------------------------------------------------------------------------------

AtspiBridge::AtspiBridge(std::unique_ptr<State> S) : FState(std::move(S)) {}
AtspiBridge::~AtspiBridge() = default;

std::unique_ptr<AtspiBridge> AtspiBridge::Create() {
  auto state = std::make_unique<State>();
  state->Forced = ReadForced();
  if (state->Forced == 0) return nullptr;
  if (sd_bus_open_user(&state->Session) < 0) state->Session = nullptr;
  if (!state->Session && state->Forced != 1 && !std::getenv("AT_SPI_BUS_ADDRESS"))
    return nullptr;
  if (state->Session && state->Forced < 0)
    sd_bus_match_signal(state->Session, nullptr, kA11yBusName, kA11yBusPath,
                        "org.freedesktop.DBus.Properties", "PropertiesChanged", OnStatusChanged,
                        state.get());
  state->Follow();
  return std::unique_ptr<AtspiBridge>(new AtspiBridge(std::move(state)));
}

bool AtspiBridge::Connected() const {
  return FState->Bus != nullptr;
}

bool AtspiBridge::Embedded() const {
  return FState->Embedded;
}

bool AtspiBridge::WaitUntilEmbedded() {
  // The registry answers within milliseconds. A wait on the sockets alone, with no deadline
  // from sd-bus, slept for ever in about one start of thirty: the answer had arrived without
  // waking the socket. So the wait comes in short slices, each processing both buses again,
  // and gives up as sd-bus's own call timeout would.
  const uint64_t giveUpUs = NowUs() + 25'000'000;
  while (FState->Bus && FState->Embedding && NowUs() < giveUpUs) Pump(100);
  if (FState->Bus && FState->Embedding)
    std::cerr << "ombrix: the accessibility registry did not answer\n";
  return FState->Embedded;
}

std::string AtspiBridge::BusAddress() const {
  return FState->Address;
}

void AtspiBridge::GetWaitSources(std::vector<WaitSource>& Sources) const {
  for (sd_bus* bus : {FState->Session, FState->Bus}) {
    if (!bus) continue;
    WaitSource s;
    s.Fd = sd_bus_get_fd(bus);
    const int events = sd_bus_get_events(bus);
    s.Events = static_cast<short>(events < 0 ? POLLIN : events);
    uint64_t deadline = UINT64_MAX;
    if (sd_bus_get_timeout(bus, &deadline) >= 0) s.DeadlineUs = deadline;
    if (s.Fd >= 0) Sources.push_back(s);
  }
}

bool AtspiBridge::Process() {
  bool any = false;
  // The session bus may switch the bridge off (and free the accessibility bus) while it is
  // processed: the accessibility bus is taken afresh after it.
  if (FState->Session)
    while (sd_bus_process(FState->Session, nullptr) > 0) any = true;
  while (FState->Bus && sd_bus_process(FState->Bus, nullptr) > 0) any = true;
  return any;
}

int AtspiBridge::WaitTimeoutMs(const std::vector<WaitSource>& Sources, int TimeoutMs) {
  uint64_t deadline = UINT64_MAX;
  for (const WaitSource& s : Sources) deadline = std::min(deadline, s.DeadlineUs);
  if (deadline == UINT64_MAX) return TimeoutMs;
  const uint64_t now = NowUs();
  const int untilDeadline =
      deadline <= now
          ? 0
          : static_cast<int>(std::min<uint64_t>((deadline - now + 999) / 1000, INT32_MAX));
  return TimeoutMs < 0 ? untilDeadline : std::min(TimeoutMs, untilDeadline);
}

void AtspiBridge::Pump(int TimeoutMs) {
  Process();
  std::vector<WaitSource> sources;
  GetWaitSources(sources);
  std::vector<pollfd> fds;
  for (const WaitSource& s : sources) fds.push_back({s.Fd, s.Events, 0});
  if (!fds.empty()) poll(fds.data(), fds.size(), WaitTimeoutMs(sources, TimeoutMs));
  Process();
}

// --- The program's bridge -----------------------------------------------------------------------

AtspiBridge* StartAccessibility() {
  if (gBridge) return gBridge.get();
  gBridge = AtspiBridge::Create();
  if (!gBridge) return nullptr;
  backend::WaitSource source;
  source.Prepare = [](std::vector<backend::WaitFd>& fds, uint64_t& deadlineUs) {
    if (!gBridge) return;
    // Messages read with an earlier reply wait in sd-bus's queue, not on the socket: they
    // are answered now, and work they queued for the layer ends the wait at once.
    if (gBridge->Process()) deadlineUs = 0;
    std::vector<WaitSource> own;
    gBridge->GetWaitSources(own);
    for (const WaitSource& w : own) {
      fds.push_back({w.Fd, w.Events});
      deadlineUs = std::min(deadlineUs, w.DeadlineUs);
    }
  };
  source.Dispatch = [] {
    if (gBridge) gBridge->Process();
  };
  gSource = backend::Current().AddWaitSource(std::move(source));
  return gBridge.get();
}

AtspiBridge* CurrentBridge() {
  return gBridge.get();
}

void StopAccessibility() {
  if (gSource && backend::HasCurrent()) backend::Current().RemoveWaitSource(gSource);
  gSource = 0;
  gBridge.reset();
}

}  // namespace vcl::a11y
