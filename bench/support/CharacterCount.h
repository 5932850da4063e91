#pragma once
// The least work any parser of a reply text must do: one pass over the text up
// to its terminator, counting one character (the records' separator). The
// decoders' benchmarks measure against it within the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "rob/owners.h"

namespace rob::bench {

// A reply text as the channel hands it over: a VARIANT holding a BSTR of it.
struct ReplyVariant {
  explicit ReplyVariant(std::wstring replyText) : text(std::move(replyText)) {
    data.SetBstr(rob::Bstr(text.data(), static_cast<UINT>(text.size())));
  }
  std::wstring text;
  rob::Variant data;
};

inline void CountCharacter(benchmark::State& state, const wchar_t* text, std::size_t length, wchar_t separator) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    std::size_t count = 0;
    for (const wchar_t* p = text; *p != L'\0'; ++p) count += *p == separator;
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(length * sizeof(wchar_t)));
}

}  // namespace rob::bench
