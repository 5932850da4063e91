// UnpackKelvoExecStateChange on any text: on success the enumerator holds as
// many records as the count says, each a name of 1 to 32 characters; on a
// failure nothing is handed out.
#include "fuzz/state/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rob::Variant v;
  rob::fuzz::MakeVariant(data, size, v);
  LONG count = -1;
  rob::ComPtr<IRobEnumKelvoExecStateChange> states;
  const HRESULT hr = rob::fuzz::Decoder().UnpackKelvoExecStateChange(v.get(), &count, states.out());
  if (FAILED(hr)) {
    rob::fuzz::Require(!states && count == 0);
    return 0;
  }
  rob::fuzz::Require(states && count >= 1);
  LONG read = 0;
  for (;;) {
    RobKelvoExecStateChangeItem item{};
    ULONG fetched = 0;
    if (states->RemNext(1, &item, &fetched) != S_OK || fetched != 1) break;
    rob::Bstr task = rob::Bstr::Attach(item.Task);
    rob::fuzz::Require(task && task.Length() >= 1 && task.Length() <= 32);
    rob::fuzz::Require(item.ExecutionState >= 0 && item.ExecutionState <= 3);
    ++read;
  }
  rob::fuzz::Require(read == count);
  return 0;
}
