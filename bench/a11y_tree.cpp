// Reading a form's accessible tree from another process, as a screen reader does: every
// object's children, role, name and states, on a form of 1,000 labels against one of 100,
// in the same run (goal: ratio <= 12, linear in the controls); and one GetText round trip
// against a bare D-Bus call to the same program (org.freedesktop.DBus.Peer.Ping) (goal:
// ratio <= 2).
//
// Each form runs in a program of its own (a child process on the headless backend with the
// bridge on); this process is the client, on sd-bus. The benchmark starts its own session
// bus (tests/a11y/run-session) unless it already runs in one it was given.
//
// Usage: bench_a11y_tree [repetitions]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "vcl/a11y/AtspiBridge.h"
#include "vcl/controls/StdCtrls.h"
#include "vcl/testing/TestDriver.h"
#include "vcl/window/Forms.h"

namespace {

using namespace vcl;

// --- The program: a form of labels and one edit, served until killed ----------------------------

[[noreturn]] void Serve(int labels, int readyFd) {
  backend::TestDriver drv;
  drv.SetResetOnExit(false);
  Application->SetTitle("bench-a11y-" + std::to_string(labels));
  auto* form = new TForm(Application);
  form->SetCaption("Labels");
  form->SetBounds(0, 0, 800, 600);
  for (int i = 0; i < labels; ++i) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetCaption("Label " + std::to_string(i));
    l->SetBounds(4 + (i % 8) * 96, 24 + (i / 8) * 18, 90, 16);
  }
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(4, 2, 200, 20);
  edit->SetText("The quick brown fox");
  a11y::AtspiBridge* bridge = a11y::StartAccessibility();
  if (!bridge || !bridge->Connected() || !bridge->WaitUntilEmbedded()) _exit(3);
  form->Show();
  drv.Process();
  const char ready = 'r';
  if (write(readyFd, &ready, 1) != 1) _exit(4);
  close(readyFd);
  for (;;) {
    bridge->Pump(-1);
    drv.Process();
  }
}

// --- The client ---------------------------------------------------------------------------------

struct Ref {
  std::string Name, Path;
};

sd_bus* gBus = nullptr;

void Fail(const char* what, int r) {
  std::fprintf(stderr, "bench_a11y_tree: %s: %s\n", what, std::strerror(-r));
  std::exit(1);
}

std::vector<Ref> ReadRefs(sd_bus_message* m) {
  std::vector<Ref> refs;
  sd_bus_message_enter_container(m, 'a', "(so)");
  const char* n = nullptr;
  const char* p = nullptr;
  while (sd_bus_message_read(m, "(so)", &n, &p) > 0) refs.push_back({n, p});
  sd_bus_message_exit_container(m);
  return refs;
}

std::vector<Ref> Children(const Ref& r) {
  sd_bus_message* reply = nullptr;
  const int e = sd_bus_call_method(gBus, r.Name.c_str(), r.Path.c_str(), "org.a11y.atspi.Accessible",
                                   "GetChildren", nullptr, &reply, "");
  if (e < 0) Fail("GetChildren", e);
  std::vector<Ref> refs = ReadRefs(reply);
  sd_bus_message_unref(reply);
  return refs;
}

// Reads one object as a screen reader does when it meets it, and then its children; returns
// the objects read and notes a text object's path.
int ReadTree(const Ref& r, std::string* textPath) {
  sd_bus_message* reply = nullptr;
  uint32_t role = 0;
  int e = sd_bus_call_method(gBus, r.Name.c_str(), r.Path.c_str(), "org.a11y.atspi.Accessible",
                             "GetRole", nullptr, &reply, "");
  if (e < 0) Fail("GetRole", e);
  sd_bus_message_read(reply, "u", &role);
  sd_bus_message_unref(reply);
  char* name = nullptr;
  e = sd_bus_get_property_string(gBus, r.Name.c_str(), r.Path.c_str(), "org.a11y.atspi.Accessible",
                                 "Name", nullptr, &name);
  if (e < 0) Fail("Name", e);
  std::free(name);
  reply = nullptr;
  e = sd_bus_call_method(gBus, r.Name.c_str(), r.Path.c_str(), "org.a11y.atspi.Accessible",
                         "GetState", nullptr, &reply, "");
  if (e < 0) Fail("GetState", e);
  sd_bus_message_unref(reply);
  if (role == 61 && textPath) *textPath = r.Path;
  int n = 1;
  for (const Ref& c : Children(r)) n += ReadTree(c, textPath);
  return n;
}

struct Program {
  pid_t Pid = 0;
  Ref Root;
};

Program Start(int labels) {
  std::set<std::string> before;
  const Ref desktop{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
  for (const Ref& r : Children(desktop)) before.insert(r.Name);
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe", -errno);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Serve(labels, fds[1]);
  }
  close(fds[1]);
  char ready = 0;
  if (read(fds[0], &ready, 1) != 1) Fail("the program did not start", -EIO);
  close(fds[0]);
  for (const Ref& r : Children(desktop))
    if (!before.count(r.Name)) return {pid, r};
  Fail("the program is not on the desktop", -ENOENT);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("OMBRIX_A11Y_BENCH_SESSION")) {
    // A session bus of its own, with the bridge forced on.
    setenv("OMBRIX_A11Y_BENCH_SESSION", "1", 1);
    setenv("OMBRIX_ACCESSIBILITY", "1", 1);
    setenv("OMBRIX_BACKEND", "headless", 1);
    const std::string runner = std::string(OMBRIX_SOURCE_DIR) + "/tests/a11y/run-session";
    std::vector<char*> args{const_cast<char*>(runner.c_str())};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(runner.c_str(), args.data());
    Fail("cannot run tests/a11y/run-session", -errno);
  }
  const int reps = bench::Repetitions(argc, argv, 30);
  signal(SIGPIPE, SIG_IGN);

  sd_bus* session = nullptr;
  if (sd_bus_open_user(&session) < 0) Fail("no session bus", -ENOENT);
  sd_bus_message* reply = nullptr;
  int e = sd_bus_call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                             "GetAddress", nullptr, &reply, "");
  if (e < 0) Fail("GetAddress", e);
  const char* address = nullptr;
  sd_bus_message_read(reply, "s", &address);
  if (sd_bus_new(&gBus) < 0 || sd_bus_set_address(gBus, address) < 0 ||
      sd_bus_set_bus_client(gBus, 1) < 0 || sd_bus_start(gBus) < 0)
    Fail("cannot connect to the accessibility bus", -ECONNREFUSED);
  sd_bus_message_unref(reply);

  Program small = Start(100);
  Program large = Start(1000);
  std::string textPath;
  const int smallCount = ReadTree(small.Root, nullptr);
  const int largeCount = ReadTree(large.Root, &textPath);
  bench::Check(smallCount >= 100 + 3 && largeCount >= 1000 + 3, "the trees hold the labels");
  bench::Check(!textPath.empty(), "the form's edit is found");

  std::printf("Reading the accessible tree from a client process (%d repetitions)\n", reps);
  int n = 0;
  const auto tree = bench::MeasureAndPrint(
      {{"100 labels (" + std::to_string(smallCount) + " objects)", nullptr,
        [&] { n = ReadTree(small.Root, nullptr); }},
       {"1,000 labels (" + std::to_string(largeCount) + " objects)", nullptr,
        [&] { n = ReadTree(large.Root, nullptr); }}},
      reps);
  bench::PrintRatio("1,000 labels against 100", tree[1], tree[0], "(goal <= 12: linear)");

  const int calls = 200;
  std::string text;
  const auto round = bench::MeasureAndPrint(
      {{"Peer.Ping, 200 calls", nullptr,
        [&] {
          for (int i = 0; i < calls; ++i) {
            const int r = sd_bus_call_method(gBus, large.Root.Name.c_str(), "/org/a11y/atspi/accessible/root",
                                             "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, "");
            if (r < 0) Fail("Ping", r);
          }
        }},
       {"Text.GetText, 200 calls", nullptr,
        [&] {
          for (int i = 0; i < calls; ++i) {
            sd_bus_message* m = nullptr;
            const int r = sd_bus_call_method(gBus, large.Root.Name.c_str(), textPath.c_str(),
                                             "org.a11y.atspi.Text", "GetText", nullptr, &m, "ii",
                                             0, -1);
            if (r < 0) Fail("GetText", r);
            const char* s = nullptr;
            sd_bus_message_read(m, "s", &s);
            text = s ? s : "";
            sd_bus_message_unref(m);
          }
        }}},
      reps);
  bench::Check(text == "The quick brown fox", "GetText reads the edit's text");
  bench::PrintRatio("GetText against Peer.Ping", round[1], round[0], "(goal <= 2)");
  (void)n;

  for (pid_t pid : {small.Pid, large.Pid}) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  sd_bus_flush_close_unref(gBus);
  sd_bus_unref(session);
  return 0;
}
