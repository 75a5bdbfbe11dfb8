// A private X display for the real-window tests, and xdotool to act on it as a user would.
//
// Each test gets an X server of its own (Xvfb picks a free display number itself), so that
// tests running side by side never type into each other's windows. Without Xvfb the display
// of OMBRIX_E2E_DISPLAY (or DISPLAY) is used. Tests skip when there is neither, or no xdotool.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

inline bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string dir = p.substr(start, end - start);
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Waits until pred holds, checking every 20 ms, for at most timeoutMs; tells whether it held.
inline bool PollUntil(const std::function<bool()>& pred, int timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Starts a program with DISPLAY set; its output goes to *outFd when asked (the read end of
// a pipe), else is inherited. Returns the process id, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
                   int* outFd = nullptr) {
  int pipefd[2] = {-1, -1};
  if (outFd && pipe(pipefd) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (outFd) {
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  std::vector<char*> envp, args;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = argv;
  for (auto& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (outFd) {
    close(pipefd[1]);
    if (rc != 0)
      close(pipefd[0]);
    else
      *outFd = pipefd[0];
  }
  return rc == 0 ? pid : -1;
}

// Ends a process at once and reaps it (nothing for a pid of 0 or below).
inline void Kill(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Waits for a process to end (20 s at most), killing it when it does not; whether it ended
// by itself, its wait status in *status.
inline bool AwaitExit(pid_t pid, int* status) {
  const bool ended = PollUntil([&] { return waitpid(pid, status, WNOHANG) == pid; });
  if (!ended) Kill(pid);
  return ended;
}

// The exit status of a finished process (-1 when it died of a signal).
inline int ExitStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program to its end with DISPLAY set; returns its exit status and, when asked, what
// it printed.
inline int Run(const std::vector<std::string>& argv, const std::string& display,
               std::string* output = nullptr) {
  int fd = -1;
  const pid_t pid = Spawn(argv, display, output ? &fd : nullptr);
  if (pid < 0) return -1;
  if (output) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) output->append(buf, static_cast<size_t>(n));
    close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return ExitStatus(status);
}

// Asks the window to close, as a window manager does for the close box; false when this
// build cannot talk to the X server directly.
bool SendCloseRequest(const std::string& display, const std::string& windowId);

// Whether a window manager has announced itself on the display's root window.
bool HasWindowManager(const std::string& display);

// A window's pixels as the screen shows them (0xRRGGBB, rows top down).
struct WindowImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const {
    return Pixels[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
  }
};
// False when the window is not on the screen or this build cannot read the screen.
bool GrabWindow(const std::string& display, const std::string& windowId, WindowImage& into);

class XSession {
 public:
  enum class Manager { None, Openbox };

  // A window manager (openbox) runs on the private server when asked and installed;
  // serverArgs go to Xvfb (such as -dpi 192).
  explicit XSession(Manager manager = Manager::None, std::vector<std::string> serverArgs = {})
      : FServerArgs(std::move(serverArgs)) {
    Start();
    if (manager == Manager::Openbox && Available() && !StartWindowManager()) {
      FWhyNot = "openbox is not installed or did not start";
      FDisplay.clear();
    }
  }

 private:
  void Start() {
    // A bare X server has no session bus. Say so, or D-Bus (which SDL asks about the screen
    // saver) tries to start one through the X server, and leaks what it read on the way.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (!OnPath("xdotool")) {
      FWhyNot = "xdotool is not installed";
      return;
    }
    if (OnPath("Xvfb") && StartXvfb()) return;
    const char* given = std::getenv("OMBRIX_E2E_DISPLAY");
    if (!given || !*given) given = std::getenv("DISPLAY");
    if (given && *given) {
      FDisplay = given;
      return;
    }
    FWhyNot = "no X display (no Xvfb, OMBRIX_E2E_DISPLAY and DISPLAY empty)";
  }

  bool StartWindowManager() {
    if (!OnPath("openbox") || FServer <= 0) return false;
    FManager = Spawn({"openbox", "--sm-disable"}, FDisplay);
    return FManager > 0 && PollUntil([this] { return HasWindowManager(FDisplay); }, 10000);
  }

 public:
  ~XSession() {
    if (FManager > 0) {
      kill(FManager, SIGTERM);
      waitpid(FManager, nullptr, 0);
    }
    if (FServer <= 0) return;
    // A signal that lands just before the server goes to sleep may wait for its next wake-up:
    // ask again until it is gone, and stop it hard after a few seconds.
    const bool ended = PollUntil(
        [this] {
          kill(FServer, SIGTERM);
          return waitpid(FServer, nullptr, WNOHANG) == FServer;
        },
        5000);
    if (!ended) {
      kill(FServer, SIGKILL);
      waitpid(FServer, nullptr, 0);
    }
  }

  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Available() const { return !FDisplay.empty(); }
  const std::string& WhyNot() const { return FWhyNot; }
  const std::string& Display() const { return FDisplay; }
  // True when the display is this session's own server (its keyboard map may be changed).
  bool OwnsServer() const { return FServer > 0; }

  // xdotool with the given arguments; its output (trimmed) when asked.
  int Xdo(std::vector<std::string> args, std::string* output = nullptr) const {
    args.insert(args.begin(), "xdotool");
    int rc = Run(args, FDisplay, output);
    if (output)
      while (!output->empty() && (output->back() == '\n' || output->back() == ' '))
        output->pop_back();
    return rc;
  }

  // xdotool while the caller keeps handling its own events: a program that waits for a
  // typing tool to finish before it reads its input would read the keyboard map as the tool
  // left it, not as it was when each key was typed.
  int XdoWhile(std::vector<std::string> args, const std::function<void()>& pump) const {
    args.insert(args.begin(), "xdotool");
    const pid_t pid = Spawn(args, FDisplay);
    if (pid < 0) return -1;
    int status = 0;
    for (;;) {
      pump();
      const pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0) return -1;
    }
    pump();
    return ExitStatus(status);
  }

  // The first window whose title matches the pattern, waiting for it to appear; "" when none
  // shows within the time.
  std::string FindWindow(const std::string& titlePattern, int timeoutMs = 20000) const {
    std::string id;
    PollUntil(
        [&] {
          std::string out;
          if (Xdo({"search", "--onlyvisible", "--name", titlePattern}, &out) != 0) return false;
          id = out.substr(0, out.find('\n'));
          return !id.empty();
        },
        timeoutMs);
    return id;
  }

 private:
  bool StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    // Room for the largest window of a test at scale 2.
    std::vector<std::string> a = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                  "2560x1600x24", "-nolisten",  "tcp", "-noreset"};
    a.insert(a.end(), FServerArgs.begin(), FServerArgs.end());
    std::vector<char*> args;
    for (auto& s : a) args.push_back(s.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      return false;
    }
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return false;
    }
    FServer = pid;
    FDisplay = ":" + number;
    return true;
  }

  std::vector<std::string> FServerArgs;
  std::string FDisplay;
  std::string FWhyNot;
  pid_t FServer = -1;
  pid_t FManager = -1;
};

}  // namespace e2e
