// UnpackSearchSymbols of a 10,000-symbol reply (every part of each symbol) and
// RemNext of every record (the copies released, as a client does), against one
// plain pass over the same text that counts its ';' separators: the least work
// any parser of the reply must do. The summary gives the ratio (target: at most
// 10) and the allocations of one synchronous search through the request frame,
// per record, beside what the records themselves need.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/core/AllocationCounter.h"
#include "bench/support/CharacterCount.h"
#include "bench/support/InstantChannel.h"
#include "bench/support/RatioReporter.h"
#include "rob/owners.h"
#include "symbols/SymbolParser.h"
#include "tests/support/ClassRegistration.h"
#include "tests/support/TestKelvoObject.h"

namespace rob::bench {
namespace {

constexpr int kSymbols = 10000;

// Strings each symbol of the reply owns once parsed: name, URL, and the two
// type strings of a Variable or Persistent; plus its property block.
constexpr int kAllocationsPerRecord = 5;

// A list reply at level 2 of variables, persistents with dimensions, procedures
// and functions, with names and URLs of varying length.
std::wstring MakeReply() {
  std::wstring text = L"15;" + std::to_wstring(kSymbols) + L";" + std::to_wstring(kSymbols) + L";1;#2;";
  for (int i = 0; i < kSymbols; ++i) {
    const std::wstring name = L"sym" + std::to_wstring(i) + std::wstring(static_cast<std::size_t>(i % 12), L'x');
    text += name + L";KELVO/T_ROB1/MainModule/" + name + L";";
    switch (i % 4) {
      case 0: text += L"VAR;1;0;0;KELVO/num;num;0;0;0;0;" + std::to_wstring(i % 2) + L";"; break;
      case 1: text += L"PER;1;0;0;1;KELVO/T_ROB1/MainModule/partdata;partdata;2;0;0;0;3;4;"; break;
      case 2: text += L"FUN;1;0;0;KELVO/num;num;2;3;0;"; break;
      default: text += L"VAR;1;0;1;KELVO/pos;pos;1;0;0;0;8;1;"; break;
    }
  }
  return text;
}

const rob::bench::ReplyVariant& TheReply() {
  static const rob::bench::ReplyVariant reply(MakeReply());
  return reply;
}

void CountSeparators(benchmark::State& state) {
  rob::bench::CountCharacter(state, TheReply().data.get()->bstrVal, TheReply().text.size(), L';');
}
BENCHMARK(CountSeparators)->MinTime(0.2)->Repetitions(5);

void UnpackAndDrain(benchmark::State& state) {
  auto object = rob::testing::TestKelvoObject::Create(6);
  VARIANT* data = const_cast<VARIANT*>(TheReply().data.get());
  std::vector<RobSymbol> records(kSymbols);
  const CRobSymbolUtils utils;
  for (auto _ : state) {
    RobRetrievalParams params{};
    ULONG cc = 0;
    rob::ComPtr<IEnumRobSymbol> e;
    if (object->UnpackSearchSymbols(data, &params, e.out(), &cc) != S_OK) {
      state.SkipWithError("UnpackSearchSymbols failed");
      break;
    }
    ULONG fetched = 0;
    if (e->RemNext(kSymbols, records.data(), &fetched) != S_OK || fetched != kSymbols) {
      state.SkipWithError("RemNext did not give every record");
      break;
    }
    for (RobSymbol& r : records) utils.ReleaseSymbol(&r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSymbols);
}
BENCHMARK(UnpackAndDrain)->MinTime(0.2)->Repetitions(5);

// The unpack alone: the enumerator is released unread, with the records it owns.
void UnpackOnly(benchmark::State& state) {
  auto object = rob::testing::TestKelvoObject::Create(6);
  VARIANT* data = const_cast<VARIANT*>(TheReply().data.get());
  for (auto _ : state) {
    RobRetrievalParams params{};
    ULONG cc = 0;
    rob::ComPtr<IEnumRobSymbol> e;
    if (object->UnpackSearchSymbols(data, &params, e.out(), &cc) != S_OK) {
      state.SkipWithError("UnpackSearchSymbols failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSymbols);
}
BENCHMARK(UnpackOnly)->MinTime(0.2)->Repetitions(5);

struct Allocations {
  double perSearch = 0;
  double beyondRecords = 0;
  double perRecord = 0;
};
Allocations gAllocations;

// One synchronous search through the frame, the enumerator released unread.
void AllocationsPerSearch(benchmark::State& state) {
  // Every request is answered with a copy of the big reply (the one allocation
  // a channel makes for its answer).
  auto channel = rob::bench::InstantChannel::Make(TheReply().text);
  rob::testing::ClassRegistration registration(
      CLSID_RobControllerChannel,
      rob::testing::MakeSingletonClassObject(static_cast<IRobChannelFactory*>(channel.get())).get());
  auto object = rob::testing::TestKelvoObject::Create(6);
  if (FAILED(object->Init(rob::Bstr(L"/C1/KELVO").get()))) {
    state.SkipWithError("Init failed");
    return;
  }
  RobSymbolSearchProperties props{};
  props.searchMethod = RobSymbolSearchMethod_Block;
  props.output = RobSymbolSearchOutput_All;
  rob::Bstr pattern(L"^sym");
  const std::uint64_t before = AllocationsOnThisThread();
  for (auto _ : state) {
    RobRetrievalParams params{};
    params.noOfElts = -1;
    ULONG cc = 0;
    rob::ComPtr<IEnumRobSymbol> e;
    if (object->SearchSymbolsByRegularExpression(nullptr, props, pattern.get(), &params, e.out(), &cc) != S_OK) {
      state.SkipWithError("the search failed");
      break;
    }
  }
  const double perSearch = double(AllocationsOnThisThread() - before) / double(state.iterations());
  // Beside the records: the channel's reply (its own), the enumerator and its array.
  constexpr double kChannelEnumeratorAndArray = 3;
  gAllocations.perSearch = perSearch;
  gAllocations.beyondRecords = perSearch - kSymbols * kAllocationsPerRecord - kChannelEnumeratorAndArray;
  gAllocations.perRecord = (perSearch - kChannelEnumeratorAndArray) / kSymbols;
  state.counters["allocs_per_search"] = perSearch;
}
BENCHMARK(AllocationsPerSearch)->Iterations(20);

void PrintAllocations() {
  std::printf("synchronous search of %d symbols: %.1f allocations, %.3f per record (the records need %d each); "
              "%.1f beyond the records, the channel's reply, the enumerator and its array\n",
              kSymbols, gAllocations.perSearch, gAllocations.perRecord, kAllocationsPerRecord,
              gAllocations.beyondRecords);
}

}  // namespace
}  // namespace rob::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rob::bench::RatioReporter reporter({.pass = "CountSeparators",
                                      .passOfLength = "",
                                      .measured = "UnpackAndDrain",
                                      .measuredText = "UnpackSearchSymbols + RemNext of 10000 symbols",
                                      .passText = "';' count pass"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  rob::bench::PrintAllocations();
  benchmark::Shutdown();
  return 0;
}
