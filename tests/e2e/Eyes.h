// What a person checks first when a program starts: each window shows something (not black,
// not one blank colour), and the program rests while nobody uses it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/XSession.h"

namespace e2e {

// Why the picture does not look like a window with controls on it; "" when it does. A drawn
// window has some pixels of several colours besides its face colour; a window that was never
// drawn is black (or one colour) all over.
inline std::string WhyNotDrawn(const WindowImage& image) {
  if (image.Pixels.empty()) return "no picture";
  std::map<uint32_t, size_t> counts;
  for (uint32_t p : image.Pixels) ++counts[p];
  size_t black = counts.count(0) ? counts[0] : 0;
  size_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  const size_t all = image.Pixels.size();
  std::ostringstream why;
  if (black * 10 > all * 9) why << "black (" << black * 100 / all << "% black pixels)";
  else if (counts.size() < 3) why << "blank (" << counts.size() << " colours)";
  else if (most * 1000 > all * 998) why << "blank (one colour covers " << most * 100 / all << "%)";
  return why.str();
}

// The processor time a process has used so far, in seconds (user + system).
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command name, which is in parentheses and may hold spaces.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) stime = std::stoull(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one processor the process uses over the given time while nobody touches it.
inline double IdleLoad(pid_t pid, int ms = 2000) {
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return (CpuSeconds(pid) - before) * 1000.0 / ms;
}

}  // namespace e2e
