// UnpackTaskPanel3 of a 1,000-task reply followed by RemNext of every record
// (the copies freed, as a client does), against one plain pass over the same
// text that counts its TAB characters: the least work any parser of the reply
// must do. The summary at the end gives the ratio of the two (target: at most 10).
//
// The plain pass runs to the text's terminator, as every scan of a reply does.
// For comparison the same count over the string's stored length is measured
// too: the compiler vectorises that loop, so it is several times faster still.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/support/CharacterCount.h"
#include "bench/support/RatioReporter.h"
#include "rob/owners.h"
#include "tests/support/TestKelvoObject.h"

namespace rob::bench {
namespace {

constexpr int kTasks = 1000;

// A version-6 reply of kTasks elements, names of varying length.
std::wstring MakeReply() {
  std::wstring text = L"-noelts,all,mark,cc " + std::to_wstring(kTasks) + L",1,0,17";
  static const wchar_t* const kStates[] = {L"On", L"Off", L"NA"};
  for (int i = 0; i < kTasks; ++i) {
    text += L"\t-task \"T_ROB" + std::to_wstring(i) + std::wstring(static_cast<std::size_t>(i % 20), L'X') +
            L"\" -state " + kStates[i % 3] + L" -motion " + (i % 2 ? L"TRUE" : L"FALSE") + L" -change " +
            (i % 5 ? L"FALSE" : L"TRUE") + L" ";
  }
  return text;
}

const rob::bench::ReplyVariant& TheReply() {
  static const rob::bench::ReplyVariant reply(MakeReply());
  return reply;
}

void CountTabs(benchmark::State& state) {
  rob::bench::CountCharacter(state, TheReply().data.get()->bstrVal, TheReply().text.size(), L'\t');
}
BENCHMARK(CountTabs)->MinTime(0.5);

void CountTabsOfKnownLength(benchmark::State& state) {
  const BSTR text = TheReply().data.get()->bstrVal;
  const UINT length = SysStringLen(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::size_t tabs = 0;
    for (UINT i = 0; i < length; ++i) tabs += text[i] == L'\t';
    benchmark::DoNotOptimize(tabs);
  }
}
BENCHMARK(CountTabsOfKnownLength)->MinTime(0.5);

void UnpackAndReadAll(benchmark::State& state) {
  auto object = rob::testing::TestKelvoObject::Create(6);
  VARIANT* data = const_cast<VARIANT*>(TheReply().data.get());
  std::vector<RobTaskPanelItem> items(kTasks);
  for (auto _ : state) {
    RobRetrievalParams params{};
    LONG change = 0;
    rob::ComPtr<IRobEnumTaskPanel> e;
    if (object->UnpackTaskPanel3(data, &params, e.out(), &change) != S_OK) {
      state.SkipWithError("UnpackTaskPanel3 failed");
      break;
    }
    ULONG fetched = 0;
    if (e->RemNext(kTasks, items.data(), &fetched) != S_OK || fetched != kTasks) {
      state.SkipWithError("RemNext did not give every record");
      break;
    }
    for (RobTaskPanelItem& item : items) SysFreeString(item.name);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTasks);
}
BENCHMARK(UnpackAndReadAll)->MinTime(0.5);

}  // namespace
}  // namespace rob::bench

int main(int argc, char** argv) {
  return rob::bench::RunWithRatio(argc, argv,
                                  {"CountTabs", "CountTabsOfKnownLength", "UnpackAndReadAll",
                                   "UnpackTaskPanel3 + RemNext of 1000 tasks", "TAB count pass"});
}
