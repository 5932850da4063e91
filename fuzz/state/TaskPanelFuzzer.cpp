// The task panel decoders of objects of class versions 5 and 6 (the two element
// formats) on a VARIANT holding a BSTR made from the input: UnpackTaskPanel of
// IRobKelvo at both versions, UnpackTaskPanel3 of IRobKelvo3, which only the
// version-6 class answers. Every
// enumerator handed out is drained, cloned, skipped and reset, and each record's
// name is freed; a clone and a reset enumerator must yield what the original did.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "fuzz/support/FuzzText.h"
#include "fuzz/support/KelvoObject.h"

namespace {

// Reads every record from the cursor on, `chunk` at a time; frees the names and
// returns how many came.
ULONG Drain(IRobEnumTaskPanel& e, ULONG chunk) {
  std::vector<RobTaskPanelItem> items(chunk);
  ULONG total = 0;
  for (;;) {
    ULONG fetched = 0;
    const HRESULT hr = e.RemNext(chunk, items.data(), &fetched);
    if (hr != S_OK && hr != S_FALSE) std::abort();
    if (fetched > chunk) std::abort();
    for (ULONG i = 0; i < fetched; ++i) {
      if (items[i].name == nullptr) std::abort();
      SysFreeString(items[i].name);
    }
    total += fetched;
    if (hr == S_FALSE || fetched == 0) return total;
  }
}

void Exercise(IRobEnumTaskPanel& e) {
  rob::ComPtr<IRobEnumTaskPanel> clone;
  if (FAILED(e.Clone(clone.out()))) std::abort();
  const ULONG all = Drain(e, 1);
  if (Drain(*clone.get(), 3) != all) std::abort();
  if (FAILED(e.Reset())) std::abort();
  const HRESULT skipped = e.Skip(1);
  if (skipped != S_OK && skipped != S_FALSE) std::abort();
  if (Drain(e, 2) != (all > 0 ? all - 1 : 0)) std::abort();
  if (FAILED(clone->Reset())) std::abort();
  if (Drain(*clone.get(), all + 1) != all) std::abort();
}

template <class I>
void Decode(I& kelvo, const rob::fuzz::FuzzText& text, ULONG mark, LONG count) {
  rob::Variant reply;
  rob::fuzz::MakeTextVariant(text, reply);
  RobRetrievalParams params{};
  params.mark = mark;
  params.noOfElts = count;
  LONG userChange = 0;
  rob::ComPtr<IRobEnumTaskPanel> e;
  HRESULT hr = S_OK;
  if constexpr (std::is_same_v<I, IRobKelvo3>) {
    hr = kelvo.UnpackTaskPanel3(reply.get(), &params, e.out(), &userChange);
  } else {
    hr = kelvo.UnpackTaskPanel(reply.get(), &params, e.out());
  }
  if (FAILED(hr)) {
    if (e) std::abort();  // a failure hands out no enumerator
    rob::fuzz::ReadLastError(kelvo);
    return;
  }
  if (!e) std::abort();
  Exercise(*e.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rob::ComPtr<IRobKelvo> version5 = rob::fuzz::CreateKelvoObject<IRobKelvo>(CLSID_RobKelvo5);
  static const rob::ComPtr<IRobKelvo> version6 = rob::fuzz::CreateKelvoObject<IRobKelvo>(CLSID_RobKelvo6);
  static const rob::ComPtr<IRobKelvo3> version6Third = rob::fuzz::CreateKelvoObject<IRobKelvo3>(CLSID_RobKelvo6);
  const rob::fuzz::FuzzText text = rob::fuzz::TextFromBytes(data, size);
  Decode(*version5.get(), text, 0, -1);
  Decode(*version5.get(), text, 3, 1);
  Decode(*version6.get(), text, 0, -1);
  Decode(*version6Third.get(), text, 7, 2);
  return 0;
}
