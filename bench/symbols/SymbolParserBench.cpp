// ParseSymbol of 10,000 symbols of mixed kinds with every part (output 15, level
// 2), each record released again as a client does, against one plain pass over
// the same text that counts its ';' separators: the least work any parser of the
// reply must do. The summary at the end gives the ratio of the fastest of five
// repetitions of each (target: at most 10).
//
// The plain pass runs to the text's terminator; the same count over the stored
// length is measured too, which the compiler vectorises.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/CharacterCount.h"
#include "bench/support/RatioReporter.h"
#include "rob/owners.h"
#include "symbols/SymbolParser.h"

namespace rob::bench {
namespace {

constexpr int kSymbols = 10000;

// The property sections of the kinds, as a level-2 controller sends them.
const wchar_t* const kKinds[] = {
    L"ATM;1;4;2;KELVO/num;num;2;2;17;",
    L"REC;0;1;16;1;3;2;4;9;",
    L"ALI;1;1;0;KELVO/num;num;0;2;5;",
    L"RCP;1;1;KELVO/pos;pos;2;12;",
    L"CON;1;0;1;KELVO/num;num;2;1;8;5;6;",
    L"VAR;1;0;0;KELVO/postarget;postarget;1;0;0;0;10;1;",
    L"PER;1;0;0;1;KELVO/toolframe;toolframe;0;0;0;0;",
    L"PAR;1;1;KELVO/num;num;1;1;0;1;0;0;",
    L"LAB;1;",
    L"FUN;1;0;1;KELVO/num;num;2;7;1;",
    L"PRC;1;1;3;8;2;",
    L"TRP;0;1;9;1;",
    L"MOD;1;0;0;0;0;0;0;HOME:/MainModule.mod;1703260800;0;42;",
    L"TSK;0;7;",
};

std::wstring MakeReply() {
  std::wstring text;
  constexpr int kCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);
  for (int i = 0; i < kSymbols; ++i) {
    const std::wstring n = std::to_wstring(i);
    text += L"sym" + n + L";/KELVO/T_ROB1/Module" + std::to_wstring(i % 50) + L"/sym" + n + L";" + kKinds[i % kCount];
  }
  return text;
}

struct Reply {
  Reply() : text(MakeReply()), data(text.data(), static_cast<UINT>(text.size())) {}
  std::wstring text;
  rob::Bstr data;
};

const Reply& TheReply() {
  static const Reply reply;
  return reply;
}

void CountSeparators(benchmark::State& state) {
  rob::bench::CountCharacter(state, TheReply().data.get(), TheReply().text.size(), L';');
}
BENCHMARK(CountSeparators)->MinTime(0.2)->Repetitions(5);

void CountSeparatorsOfKnownLength(benchmark::State& state) {
  const BSTR text = TheReply().data.get();
  const UINT length = SysStringLen(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::size_t separators = 0;
    for (UINT i = 0; i < length; ++i) separators += text[i] == L';';
    benchmark::DoNotOptimize(separators);
  }
}
BENCHMARK(CountSeparatorsOfKnownLength)->MinTime(0.2)->Repetitions(5);

void ParseAndRelease(benchmark::State& state) {
  const BSTR text = TheReply().data.get();
  const wchar_t* end = text + SysStringLen(text);
  const CRobSymbolUtils utils;
  std::vector<RobSymbol> records(kSymbols);
  for (auto _ : state) {
    const wchar_t* cursor = text;
    for (RobSymbol& r : records) {
      if (utils.ParseSymbol(15, 2, &cursor, end, &r) != S_OK) {
        state.SkipWithError("ParseSymbol failed");
        return;
      }
    }
    benchmark::DoNotOptimize(records.data());
    for (RobSymbol& r : records) utils.ReleaseSymbol(&r);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSymbols);
}
BENCHMARK(ParseAndRelease)->MinTime(0.2)->Repetitions(5);

}  // namespace
}  // namespace rob::bench

int main(int argc, char** argv) {
  return rob::bench::RunWithRatio(argc, argv,
                                  {"CountSeparators", "CountSeparatorsOfKnownLength", "ParseAndRelease",
                                   "ParseSymbol + release of 10000 symbols", "';' count pass"});
}
