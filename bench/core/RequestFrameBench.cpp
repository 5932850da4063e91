// A synchronous GetPgmMem through a channel that answers at once: calls per
// second on 1 thread and on N threads sharing one object, and the allocations
// of one call. The frame takes no lock on a successful call, so N threads
// should reach close to N times the rate of one; the summary at the end says
// whether they reach 0.75 x N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/core/AllocationCounter.h"
#include "bench/support/InstantChannel.h"
#include "tests/support/ClassRegistration.h"
#include "tests/support/TestKelvoObject.h"

namespace rob::bench {
namespace {

// One bound object for every benchmark thread.
struct BoundObject {
  BoundObject()
      : channel(InstantChannel::Make()),
        registration(CLSID_RobControllerChannel,
                     rob::testing::MakeSingletonClassObject(static_cast<IRobChannelFactory*>(channel.get())).get()),
        object(rob::testing::TestKelvoObject::Create(6)) {
    bound = SUCCEEDED(object->Init(rob::Bstr(L"/C1/KELVO").get()));
  }
  rob::ComPtr<InstantChannel> channel;
  rob::testing::ClassRegistration registration;
  rob::ComPtr<rob::testing::TestKelvoObject> object;
  bool bound = false;
};

BoundObject& Shared() {
  static BoundObject shared;
  return shared;
}

void SyncGetPgmMem(benchmark::State& state) {
  BoundObject& shared = Shared();
  if (!shared.bound) {
    state.SkipWithError("Init failed");
    return;
  }
  ULONG total = 0, used = 0;
  for (auto _ : state) {
    const HRESULT hr = shared.object->GetPgmMem(nullptr, &total, &used);
    benchmark::DoNotOptimize(hr);
    if (hr != S_OK) {
      state.SkipWithError("GetPgmMem failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void AddThreadCounts(benchmark::internal::Benchmark* b) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  for (int n = 1; n < cores; n *= 2) b->Threads(n);
  b->Threads(cores);
}

BENCHMARK(SyncGetPgmMem)->Apply(AddThreadCounts)->UseRealTime()->MinTime(0.5);

// Allocations of one call: the frame's three request strings plus the channel's
// reply string.
void AllocationsPerCall(benchmark::State& state) {
  BoundObject& shared = Shared();
  ULONG total = 0, used = 0;
  shared.object->GetPgmMem(nullptr, &total, &used);  // warm-up
  const std::uint64_t before = AllocationsOnThisThread();
  for (auto _ : state) shared.object->GetPgmMem(nullptr, &total, &used);
  const double perCall = double(AllocationsOnThisThread() - before) / double(state.iterations());
  state.counters["allocs_per_call"] = perCall;
  state.counters["frame_allocs_per_call"] = perCall - 1;  // the channel's reply is its own
}

BENCHMARK(AllocationsPerCall)->Iterations(100000);

// Collects the rates to compare the thread counts once all have run.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_name.function_name != "SyncGetPgmMem" || run.run_type != Run::RT_Iteration || run.error_occurred) {
        continue;
      }
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates_[static_cast<int>(run.threads)] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintScaling() const {
    const auto one = rates_.find(1);
    if (one == rates_.end() || one->second <= 0) return;
    std::printf("\nScaling of SyncGetPgmMem (target: N threads >= 0.75 x N x the 1-thread rate)\n");
    for (const auto& [threads, rate] : rates_) {
      const double ratio = rate / (threads * one->second);
      std::printf("  %2d threads: %12.0f calls/s  = %5.2f x N x 1-thread rate  %s\n", threads, rate, ratio,
                  ratio >= 0.75 ? "reached" : "NOT reached");
    }
  }

 private:
  std::map<int, double> rates_;
};

}  // namespace
}  // namespace rob::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rob::bench::ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintScaling();
  benchmark::Shutdown();
  return 0;
}
