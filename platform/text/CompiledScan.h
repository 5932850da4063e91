#pragma once
// Compiled scan formats for the replies on the hot path: L"..."_scan carries
// the format text in its type, the compiler works out its steps, and the
// scan runs them unrolled, with each step's branches folded away. The rules
// are those of Scan.h (the steps are the same code); the arguments are
// checked against the format by the compiler in the same way.
//
//   using namespace rob::text::literals;
//   Scan(text, L"-tot_mem %u -used_mem %u"_scan, &totMem, &usedMem);
#include <cstddef>
#include <utility>

#include "platform/text/ScanArgs.h"
#include "platform/text/ScanFormat.h"
#include "platform/text/ScanSteps.h"

namespace rob::text {

template <std::size_t N>
struct FixedWideString {
  wchar_t text[N]{};
  consteval FixedWideString(const wchar_t (&s)[N]) {  // NOLINT: implicit, for template arguments
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <FixedWideString S>
struct CompiledScanFormat {
  static constexpr const wchar_t* text() noexcept { return S.text; }
};

namespace literals {
template <FixedWideString S>
consteval CompiledScanFormat<S> operator""_scan() {
  return {};
}
}  // namespace literals

namespace detail {

template <FixedWideString S>
consteval std::size_t CountScanOps() {
  std::size_t n = 0;
  ScanOp op;
  ScanFormatError error = ScanFormatError::None;
  for (const wchar_t* f = S.text; NextScanOp(f, op, error);) ++n;
  return n;
}

inline constexpr std::size_t kNoTarget = static_cast<std::size_t>(-1);

template <std::size_t N>
struct ScanProgram {
  ScanOp ops[N + 1];
  std::size_t target[N + 1];  // index into the targets, or kNoTarget
};

template <FixedWideString S>
consteval auto CompileScan() {
  ScanProgram<CountScanOps<S>()> program{};
  std::size_t n = 0;
  std::size_t next = 0;
  ScanFormatError error = ScanFormatError::None;
  for (const wchar_t* f = S.text; NextScanOp(f, program.ops[n], error); ++n) {
    const ScanOp& op = program.ops[n];
    program.target[n] = op.kind == ScanOp::Kind::Conversion && op.directive.TakesArgument() ? next++ : kNoTarget;
  }
  return program;
}

template <FixedWideString S>
inline constexpr auto kScanProgram = CompileScan<S>();

template <FixedWideString S, std::size_t I>
[[gnu::always_inline]] inline ScanStep RunCompiledOp(ScanCursor& c, const ScanTarget* targets) noexcept {
  constexpr std::size_t target = kScanProgram<S>.target[I];
  return RunScanOp(kScanProgram<S>.ops[I], c, target == kNoTarget ? nullptr : &targets[target]);
}

template <FixedWideString S, std::size_t... I>
[[gnu::always_inline]] inline int RunCompiled(const wchar_t* input, const ScanTarget* targets,
                                              std::index_sequence<I...>) noexcept {
  ScanCursor cursor(input);
  ScanStep step = ScanStep::Continue;
  static_cast<void>((((step = RunCompiledOp<S, I>(cursor, targets)) == ScanStep::Continue) && ...));
  return cursor.Result(step);
}

}  // namespace detail

template <FixedWideString S, class... Args>
int Scan(const wchar_t* input, CompiledScanFormat<S>, Args&&... args) noexcept {
  // Checked as a constant: a format that does not fit its arguments stops the build.
  static constexpr bool kChecked = (detail::RequireValidScanFormat(BasicScanFormat<Args...>::Check(S.text)), true);
  static_assert(kChecked);
  const ScanTarget targets[sizeof...(Args) + 1] = {MakeScanTarget(static_cast<Args&&>(args))..., ScanTarget{}};
  return detail::RunCompiled<S>(input, targets, std::make_index_sequence<detail::CountScanOps<S>()>{});
}

}  // namespace rob::text
