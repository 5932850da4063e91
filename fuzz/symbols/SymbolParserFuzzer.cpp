// The symbol parser on any text. The first byte chooses the output set (its low
// four bits) and the format level (the next three, one of kLevels); the rest is the
// reply text (fuzz/support/FuzzText.h). The text is read as a list of symbols
// with the first form, each one deep-copied and released, the symbols sorted and
// cloned by an enumerator, and read once more with the kind step and the second
// form of the property step. What the parser promises is checked on every call:
// a failure leaves the record zero and the cursor where it was, a success moves
// the cursor forward within the text and gives the parts that were asked for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "enum/RobEnumBuild.h"
#include "fuzz/support/FuzzText.h"
#include "symbols/SymbolEnum.h"
#include "symbols/SymbolParser.h"

namespace {

constexpr int kMaxSymbols = 64;
// Every level at which the fields change, one beyond, and the extremes.
constexpr int kLevels[8] = {-1, 0, 1, 2, 3, 2147483647, -2147483647 - 1, 0};

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

bool OneKind(int type) { return type > 0 && type <= RobSymbolType_Task && (type & (type - 1)) == 0; }

void CheckParsed(int output, const RobSymbol& s) {
  Require(((output & 1) != 0) == (s.name != nullptr));
  Require(((output & 2) != 0) == (s.symbolURL != nullptr));
  if (s.name) Require(SysStringLen(s.name) >= 1 && SysStringLen(s.name) <= 39);
  if (s.symbolURL) Require(SysStringLen(s.symbolURL) >= 1 && SysStringLen(s.symbolURL) <= 299);
  Require((output & 4) ? OneKind(s.props.Type) : s.props.Type == 0);
  Require(((output & 8) != 0) == (s.props.pProps != nullptr));
}

void CopyAndRelease(const CRobSymbolUtils& utils, const RobSymbol& s) {
  RobSymbol copy;
  std::memset(&copy, 0xA5, sizeof copy);
  Require(utils.CopySymbol(&copy, s) == S_OK);
  Require(copy.props.Type == s.props.Type && copy.props.named == s.props.named);
  Require((copy.props.pProps == nullptr) == (s.props.pProps == nullptr));
  if (s.props.pProps) Require(copy.props.pProps != s.props.pProps);
  utils.ReleaseSymbol(&copy);
  Require(copy.name == nullptr && copy.symbolURL == nullptr && copy.props.pProps == nullptr);
}

// Every symbol of the list, copied and released; the records go to an enumerator.
void ReadList(int output, int level, const wchar_t* text, const wchar_t* end) {
  const CRobSymbolUtils utils;
  rob::RobEnumBuilder<rob::CRobEnumSymbol>::Records records;
  Require(records.Allocate(kMaxSymbols) == S_OK);
  std::size_t count = 0;
  const wchar_t* cursor = text;
  while (count < kMaxSymbols) {
    const wchar_t* before = cursor;
    RobSymbol& s = records[count];
    const HRESULT hr = utils.ParseSymbol(output, level, &cursor, end, &s);
    if (FAILED(hr)) {
      Require(hr == E_INVALIDARG);
      Require(cursor == before && IsZero(&s, sizeof s));
      break;
    }
    Require(cursor >= before && cursor <= end);
    CheckParsed(output, s);
    CopyAndRelease(utils, s);
    ++count;
    if (cursor == before) break;  // output 0 reads nothing, again and again
  }
  // Sort, clone and read back through the enumerator (the unused records are zero).
  rob::ComPtr<IEnumRobSymbol> e;
  Require(rob::RobEnumBuild<rob::CRobEnumSymbol>(records, e.out()).Succeeded());
  Require(e->Sort(level) == S_OK);
  rob::ComPtr<IEnumRobSymbol> clone;
  Require(e->Clone(clone.out()) == S_OK);
  e.Reset();
  RobSymbol previous{};
  bool first = true;
  RobSymbol next{};
  while (clone->RemNext(1, &next, nullptr) == S_OK) {
    if (!first) Require(!rob::_RobSortRobSymbol::OutOfOrder(0, previous, next));
    rob::_RobCopyRobSymbol::Release(previous);
    previous = next;
    first = false;
  }
  rob::_RobCopyRobSymbol::Release(previous);
}

// The kind step and the second form of the property step, as the single-symbol
// reply of the second version is read.
void ReadSecondForm(int output, int level, const wchar_t* text, const wchar_t* end) {
  const CRobSymbolUtils utils;
  const wchar_t* cursor = text;
  RobSymbolPropertiesEx2 props;
  std::memset(&props, 0xA5, sizeof props);
  HRESULT hr = utils.ParseSymbolKind(output, &cursor, end, &props.Type);
  if (FAILED(hr)) {
    Require(hr == E_INVALIDARG && cursor == text && props.Type == 0);
    return;
  }
  const wchar_t* afterKind = cursor;
  hr = utils.ParseSymbolProperties(output, level, &cursor, end, &props);
  if (FAILED(hr)) {
    Require(hr == E_INVALIDARG && cursor == afterKind && props.pProps == nullptr && props.named == 0);
    return;
  }
  Require(cursor >= afterKind && cursor <= end);
  Require(((output & 8) != 0) == (props.pProps != nullptr));
  utils.ReleaseProperties(&props);
  Require(props.pProps == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int output = data[0] & 15;
  const int level = kLevels[(data[0] >> 4) & 7];
  const rob::fuzz::FuzzText t = rob::fuzz::TextFromBytes(data + 1, size - 1);
  rob::Bstr reply = rob::Bstr::Attach(rob::fuzz::AllocateBstr(t));
  if (!reply) return 0;
  const wchar_t* text = reply.get();
  const wchar_t* end = text + SysStringLen(reply.get());
  ReadList(output, level, text, end);
  ReadSecondForm(output, level, text, end);
  return 0;
}
