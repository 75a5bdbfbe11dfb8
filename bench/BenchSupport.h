// What the benchmark programs share: timing a case against its baseline in the same run.
//
// Every repetition runs the case's setup untimed, then times one run of the measured part,
// so that nothing the measured part pays is left over from the repetition before it (the
// setup puts back whatever state the part depends on). The cases that are compared run
// interleaved, repetition by repetition, so that load from other processes falls on all of
// them alike. Each program prints the median with the minimum and maximum of the
// repetitions, and the ratio of the medians to the baseline.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Times in microseconds.
struct Stats {
  double Median = 0;
  double Min = 0;
  double Max = 0;
};

struct Case {
  std::string Name;
  std::function<void()> Setup;  // untimed, before every repetition (may be empty)
  std::function<void()> Run;    // timed
};

inline Stats StatsOf(std::vector<double> t) {
  if (t.empty()) return {};
  std::sort(t.begin(), t.end());
  const size_t n = t.size();
  const double median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
  return {median, t.front(), t.back()};
}

// Runs every case `repetitions` times, interleaved, each case once per round.
inline std::vector<Stats> Measure(const std::vector<Case>& cases, int repetitions) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> times(cases.size());
  for (auto& t : times) t.reserve(static_cast<size_t>(repetitions));
  // One round untimed first: it touches the code and the data as the others find them.
  for (const Case& c : cases) {
    if (c.Setup) c.Setup();
    c.Run();
  }
  for (int r = 0; r < repetitions; ++r) {
    for (size_t i = 0; i < cases.size(); ++i) {
      if (cases[i].Setup) cases[i].Setup();
      const auto start = Clock::now();
      cases[i].Run();
      const auto end = Clock::now();
      times[i].push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  std::vector<Stats> stats;
  for (auto& t : times) stats.push_back(StatsOf(std::move(t)));
  return stats;
}

inline std::string Format(double us) {
  char buffer[64];
  if (us >= 10000)
    std::snprintf(buffer, sizeof buffer, "%.1f ms", us / 1000);
  else if (us >= 1000)
    std::snprintf(buffer, sizeof buffer, "%.2f ms", us / 1000);
  else
    std::snprintf(buffer, sizeof buffer, "%.1f us", us);
  return buffer;
}

inline void Print(const std::string& name, const Stats& s) {
  std::printf("  %-58s median %10s  (min %s, max %s)\n", name.c_str(), Format(s.Median).c_str(),
              Format(s.Min).c_str(), Format(s.Max).c_str());
}

// "what: ratio=R (goal)" with the ratio of the medians, and the ratios of the minima and of
// the maxima beside it.
inline void PrintRatio(const std::string& what, const Stats& measured, const Stats& baseline,
                       const char* goal) {
  std::printf("%s: ratio=%.2f (min/min %.2f, max/max %.2f) %s\n", what.c_str(),
              measured.Median / baseline.Median, measured.Min / baseline.Min,
              measured.Max / baseline.Max, goal);
}

// "what: median (goal)" for a figure with a goal of its own.
inline void PrintFigure(const std::string& what, const Stats& s, const char* goal) {
  std::printf("%s: %s (min %s, max %s) %s\n", what.c_str(), Format(s.Median).c_str(),
              Format(s.Min).c_str(), Format(s.Max).c_str(), goal);
}

// Runs the cases, prints each, and returns their statistics by position.
inline std::vector<Stats> MeasureAndPrint(const std::vector<Case>& cases, int repetitions) {
  std::vector<Stats> stats = Measure(cases, repetitions);
  for (size_t i = 0; i < cases.size(); ++i) Print(cases[i].Name, stats[i]);
  return stats;
}

// Ends the program with a message when a benchmark's case did not do what it measures.
inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::exit(1);
  }
}

// Whether the section of that name runs: all of them, or the one given as second argument.
inline bool InSection(int argc, char** argv, const char* name) {
  return argc < 3 || std::string(argv[2]) == name;
}

// The repetitions a program runs: its default, or the number given as its first argument.
inline int Repetitions(int argc, char** argv, int fallback) {
  if (argc > 1) {
    const int n = std::atoi(argv[1]);
    if (n > 0) return n;
  }
  return fallback;
}

}  // namespace bench
