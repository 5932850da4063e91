// The virtual controller's readers of request argument texts, on the whole input
// (embedded terminators included). The number readers must agree with plain
// decimal arithmetic: 1 to 10 digits (as many as the largest value has), one "-"
// for the signed form, no overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "channel/RequestArgs.h"
#include "fuzz/support/FuzzText.h"

namespace {

// The value of a decimal text when it is one, up to a bound, else nullopt.
std::optional<std::int64_t> Decimal(std::wstring_view digits, bool allowMinus, std::int64_t low, std::int64_t high) {
  bool negative = false;
  if (allowMinus && !digits.empty() && digits.front() == L'-') {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + (c - L'0');
    if (value > high + 1) return std::nullopt;  // beyond every bound: stop before overflow
  }
  if (negative) value = -value;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rob::fuzz::FuzzText input = rob::fuzz::TextFromBytes(data, size);
  const std::wstring_view args = input.text;
  static_cast<void>(rob::vc::IsBlankArgs(args));
  if (const auto page = rob::vc::ReadPageRequest(args)) {
    if (page->noElts < -1) std::abort();
  }
  static_cast<void>(rob::vc::ReadSelectionRequest(args));

  const auto u = rob::vc::ReadUnsigned32(args);
  const auto expectedU = Decimal(args, false, 0, 4294967295LL);
  if (u.has_value() != expectedU.has_value() || (u && *u != static_cast<std::uint64_t>(*expectedU))) std::abort();
  const auto s = rob::vc::ReadSigned32(args);
  const auto expectedS = Decimal(args, true, -2147483648LL, 2147483647LL);
  if (s.has_value() != expectedS.has_value() || (s && *s != *expectedS)) std::abort();
  return 0;
}
