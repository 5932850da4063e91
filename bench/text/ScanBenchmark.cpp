// The scanner, compiled (L"..."_scan) and interpreted, and the C library's
// swscanf, on every scan format of the component with its typical reply, in
// one run; the last table gives the ratios of the times per format (how many
// times faster the scanner is than swscanf).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CLibraryReference.h"
#include "ScanFormatTable.h"

namespace {

using rob::text::testing::CallCLibrary;
using rob::text::testing::NewSlots;
using rob::text::testing::PrepareCLibraryScan;
using rob::text::testing::SystemScanFormat;
using rob::text::testing::SystemScanFormats;

void Interpreted(benchmark::State& state, const SystemScanFormat* f) {
  auto slots = NewSlots();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f->row.scan(f->sample, *slots));
    benchmark::ClobberMemory();
  }
}

void Compiled(benchmark::State& state, const SystemScanFormat* f) {
  auto slots = NewSlots();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f->row.compiled(f->sample, *slots));
    benchmark::ClobberMemory();
  }
}

void CLibrary(benchmark::State& state, const SystemScanFormat* f) {
  auto slots = NewSlots();
  const auto call = PrepareCLibraryScan(f->row.format, *slots);  // translated once, outside the loop
  for (auto _ : state) {
    benchmark::DoNotOptimize(CallCLibrary(f->sample, call));
    benchmark::ClobberMemory();
  }
}

// Keeps the fastest repetition of every benchmark for the ratio table: on a
// shared machine the minimum is the least disturbed measure.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto [it, added] = nanoseconds_.emplace(run.run_name.function_name, run.GetAdjustedCPUTime());
      if (!added && run.GetAdjustedCPUTime() < it->second) it->second = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto it = nanoseconds_.find(name);
    return it == nanoseconds_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

struct Summary {
  double logSum = 0;
  double lowest = 0;
  int count = 0;
  void Add(double ratio) {
    logSum += std::log(ratio);
    lowest = count == 0 || ratio < lowest ? ratio : lowest;
    ++count;
  }
  void Print(const char* what) const {
    if (count == 0) return;
    std::printf("%-30s geometric mean %5.1fx, lowest %5.1fx over %d formats\n", what, std::exp(logSum / count), lowest,
                count);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const SystemScanFormat& f : SystemScanFormats()) {
    benchmark::RegisterBenchmark((std::string("Scan/Compiled/") + f.name).c_str(), Compiled, &f);
    benchmark::RegisterBenchmark((std::string("Scan/Interpreted/") + f.name).c_str(), Interpreted, &f);
    benchmark::RegisterBenchmark((std::string("Scan/CLibrary/") + f.name).c_str(), CLibrary, &f);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Ratio = swscanf time / our time, per format, for both forms.
  std::printf("\n%-18s %11s %11s %11s %9s %9s\n", "format", "compiled ns", "interp. ns", "swscanf ns", "compiled",
              "interp.");
  Summary compiled;
  Summary interpreted;
  for (const SystemScanFormat& f : SystemScanFormats()) {
    const double c = reporter.Time(std::string("Scan/Compiled/") + f.name);
    const double i = reporter.Time(std::string("Scan/Interpreted/") + f.name);
    const double theirs = reporter.Time(std::string("Scan/CLibrary/") + f.name);
    if (c <= 0 || i <= 0 || theirs <= 0) continue;  // filtered out
    std::printf("%-18s %11.1f %11.1f %11.1f %8.1fx %8.1fx\n", f.name, c, i, theirs, theirs / c, theirs / i);
    compiled.Add(theirs / c);
    interpreted.Add(theirs / i);
  }
  compiled.Print("compiled (L\"...\"_scan)");
  interpreted.Print("interpreted (checked literal)");
  benchmark::Shutdown();
  return 0;
}
