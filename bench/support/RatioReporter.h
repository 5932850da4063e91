#pragma once
// The console reporter of the benchmarks that set a parser against a plain pass
// over the same text: it keeps the time per iteration of the three runs (the
// fastest repetition of each) and, once
// all have run, prints the parser's time against the pass's (target: at most 10),
// and against the pass over the stored length, which the compiler vectorises.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace rob::bench {

struct RatioNames {
  std::string pass;         // the plain pass to the terminator
  std::string passOfLength;  // the same over the stored length
  std::string measured;     // the parser
  std::string measuredText;  // what the summary calls the parser's run
  std::string passText;      // what it calls the pass
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(RatioNames names) : names_(std::move(names)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      // With repetitions the fastest run of each counts: on a busy machine the
      // others measure the machine's load more than the code.
      if (run.run_name.function_name == names_.pass) Keep(pass_, seconds);
      if (run.run_name.function_name == names_.passOfLength) Keep(passOfLength_, seconds);
      if (run.run_name.function_name == names_.measured) Keep(measured_, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatio() const {
    if (pass_ <= 0 || measured_ <= 0) return;
    const double ratio = measured_ / pass_;
    std::printf("\n%s: %.1f us; %s: %.2f us\n", names_.measuredText.c_str(), measured_ * 1e6,
                names_.passText.c_str(), pass_ * 1e6);
    std::printf("ratio %.2f (target: at most 10)  %s\n", ratio, ratio <= 10.0 ? "reached" : "NOT reached");
    if (passOfLength_ > 0) {
      std::printf("against the vectorised count over the stored length (%.2f us): ratio %.2f\n",
                  passOfLength_ * 1e6, measured_ / passOfLength_);
    }
  }

 private:
  static void Keep(double& fastest, double seconds) {
    if (fastest <= 0 || seconds < fastest) fastest = seconds;
  }

  RatioNames names_;
  double pass_ = 0;
  double passOfLength_ = 0;
  double measured_ = 0;
};

// Runs the benchmarks of the program with that reporter and prints the ratio.
inline int RunWithRatio(int argc, char** argv, RatioNames names) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(names));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}

}  // namespace rob::bench
