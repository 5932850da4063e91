// The two modify-position decoders on a VARIANT holding a BSTR made from the
// input: UnpackAllModPossible of an object bound to the virtual controller (the
// only decoder that needs a binding), with its enumerator drained, cloned,
// skipped and reset and each record's names freed; and UnpackModifyAllPositions,
// which never fails on a string's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "channel/VirtualControllerModule.h"
#include "fuzz/support/FuzzText.h"
#include "fuzz/support/KelvoObject.h"

namespace {

// Reads every record from the cursor on, `chunk` at a time; frees the names and
// returns how many came.
ULONG Drain(IEnumRobModulePos& e, ULONG chunk) {
  std::vector<RobModulePos> items(chunk);
  ULONG total = 0;
  for (;;) {
    ULONG fetched = 0;
    const HRESULT hr = e.RemNext(chunk, items.data(), &fetched);
    if (hr != S_OK && hr != S_FALSE) std::abort();
    if (fetched > chunk) std::abort();
    for (ULONG i = 0; i < fetched; ++i) {
      if (items[i].taskName == nullptr || items[i].moduleName == nullptr) std::abort();
      if (SysStringLen(items[i].taskName) > 33 || SysStringLen(items[i].moduleName) > 33) std::abort();
      SysFreeString(items[i].taskName);
      SysFreeString(items[i].moduleName);
    }
    total += fetched;
    if (hr == S_FALSE || fetched == 0) return total;
  }
}

void Exercise(IEnumRobModulePos& e, LONG count) {
  rob::ComPtr<IEnumRobModulePos> clone;
  if (FAILED(e.Clone(clone.out()))) std::abort();
  const ULONG all = Drain(e, 1);
  if (static_cast<LONG>(all) != count) std::abort();  // every element announced was read
  if (Drain(*clone.get(), 3) != all) std::abort();
  if (FAILED(e.Reset())) std::abort();
  const HRESULT skipped = e.Skip(1);
  if (skipped != S_OK && skipped != S_FALSE) std::abort();
  if (Drain(e, 2) != (all > 0 ? all - 1 : 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rob::fuzz::EnterComponentModel();
  DWORD cookie = 0;  // registered for the life of the process
  if (FAILED(RobVirtualControllerRegister(&cookie))) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rob::ComPtr<IRobModifyAllPositions> modpos = [] {
    rob::ComPtr<IRobKelvo> kelvo = rob::fuzz::CreateKelvoObject<IRobKelvo>(CLSID_RobKelvo6);
    rob::Bstr url(L"/FUZZ/KELVO");
    if (FAILED(kelvo->Init(url.get()))) std::abort();
    rob::ComPtr<IRobModifyAllPositions> itf;
    if (FAILED(kelvo->QueryInterface(rob::IidOf<IRobModifyAllPositions>(), itf.out_void()))) std::abort();
    return itf;
  }();
  const rob::fuzz::FuzzText text = rob::fuzz::TextFromBytes(data, size);
  rob::Variant reply;
  rob::fuzz::MakeTextVariant(text, reply);

  RobRetrievalParams params{};
  rob::ComPtr<IEnumRobModulePos> e;
  if (FAILED(modpos->UnpackAllModPossible(reply.get(), &params, e.out()))) {
    if (e) std::abort();  // a failure hands out no enumerator
    rob::fuzz::ReadLastError(*modpos.get());
  } else {
    if (!e || params.bLast != 1 || params.mark != 0) std::abort();
    Exercise(*e.get(), params.noOfElts);
  }

  rob::Bstr task;
  if (FAILED(modpos->UnpackModifyAllPositions(reply.get(), task.out()))) std::abort();
  if (!task || task.Length() > 33) std::abort();
  return 0;
}
