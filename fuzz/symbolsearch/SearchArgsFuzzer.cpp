// The virtual controller's symbol requests on any argument text, over the
// default cell's program: a search is answered or refused with a controller
// code, never more symbols than asked for, and its reply is a list the
// component can read back; a property request is answered or refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "channel/symbols/CellFile.h"
#include "channel/symbols/SymbolQuery.h"
#include "fuzz/support/FuzzText.h"
#include "channel/symbols/SymbolCodes.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::text::literals;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const rob::fuzz::FuzzText text = rob::fuzz::TextFromBytes(bytes, size);
  const rob::vc::ProgramModel& model = *rob::vc::DefaultProgram();
  for (int level : {0, 2}) {
    const rob::vc::Reply search = rob::vc::AnswerSearchSymbols(model, text.text, level, 5);
    if (FAILED(search.hr)) {
      Require(search.text.size() >= 2 && search.text.compare(search.text.size() - 2, 2, L"; ") == 0);
    } else {
      std::int32_t output = -1, last = -1;
      std::uint32_t mark = 0, count = 0;
      Require(rob::text::Scan(search.text.c_str(), L"%d;%u;%u;%d;"_scan, &output, &mark, &count, &last) == 4);
      Require(output >= 0 && output <= 15 && (last == 0 || last == 1) && count <= model.Symbols().size());
    }
    const rob::vc::Reply one = rob::vc::AnswerSymbolProperties(model, text.text, level);
    // Found, with a kind code at least; or refused as an unknown symbol.
    Require(SUCCEEDED(one.hr) ? one.text.size() >= 4 : one.hr == rob::vc::kUnknownSymbol.code);
  }
  return 0;
}
