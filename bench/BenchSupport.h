// What the benchmark programs share: a console reporter that also keeps each benchmark's
// fastest time, for the ratio a program prints against its baseline in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps the fastest repetition of each benchmark while printing as usual. A benchmark is
// known by its name without the repetition count ("BM_Navigate/1000"), so that the times of
// one with and one without repetitions are looked up alike.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
      benchmark::BenchmarkName key = r.run_name;
      key.repetitions.clear();
      const std::string name = key.str();
      const double t = r.GetAdjustedRealTime();
      if (times.count(name) == 0 || t < times[name]) times[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace bench
