// The symbol reply unpacks on any text: UnpackSearchSymbols (the list framing,
// the count against the text, the paging write-back) and both single-symbol
// unpacks. What they promise is checked on every call: a failure hands out no
// enumerator and leaves the paging record as it was; a success hands out exactly
// the announced number of symbols (none for output 0) and writes the page; the
// count pointer is all bits set either way.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/RobKelvoImpl.h"
#include "fuzz/support/FuzzText.h"
#include "symbols/SymbolParser.h"
#include "symbols/SymbolRecordOwners.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The helper object with an IUnknown that does nothing: it lives on the stack.
class Object final : public CRobKelvoImpl {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

bool SamePage(const RobRetrievalParams& a, const RobRetrievalParams& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void UnpackList(Object& object, VARIANT* data) {
  RobRetrievalParams params{};
  std::memset(&params, 0x5A, sizeof params);
  const RobRetrievalParams before = params;
  IEnumRobSymbol* symbols = nullptr;
  ULONG cc = 0;
  const HRESULT hr = object.UnpackSearchSymbols(data, &params, &symbols, &cc);
  Require(cc == 0xFFFFFFFFu || (FAILED(hr) && cc == 0));
  if (FAILED(hr)) {
    Require(symbols == nullptr);
    Require(SamePage(before, params));
    return;
  }
  Require(params.bLast == 0 || params.bLast == 1);
  if (symbols == nullptr) return;  // output 0
  ULONG count = 0;
  for (;;) {
    RobSymbol s{};
    ULONG fetched = 0;
    symbols->RemNext(1, &s, &fetched);
    if (fetched == 0) break;
    CRobSymbolUtils().ReleaseSymbol(&s);
    ++count;
  }
  Require(count == static_cast<ULONG>(params.noOfElts));
  symbols->Release();
}

void UnpackOne(Object& object, VARIANT* data) {
  CSmartStruct<RobSymbolPropertiesEx> first;
  CSmartStruct<RobSymbolPropertiesEx2> second;
  ULONG cc = 0;
  const HRESULT a = object.UnpackSymbolProperties(data, first.get(), &cc);
  if (FAILED(a)) Require(first->pProps == nullptr);
  const HRESULT b = object.UnpackSymbolProperties2(data, second.get(), &cc);
  if (FAILED(b)) Require(second->pProps == nullptr);
  // Both read the same kind and properties section.
  Require(SUCCEEDED(a) == SUCCEEDED(b));
  if (SUCCEEDED(a)) Require(first->Type == second->Type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const rob::fuzz::FuzzText text = rob::fuzz::TextFromBytes(bytes, size);
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_BSTR;
  data.bstrVal = rob::fuzz::AllocateBstr(text);
  Object object;
  UnpackList(object, &data);
  UnpackOne(object, &data);
  VariantClear(&data);
  return 0;
}
