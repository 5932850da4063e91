// UnpackKelvoBuildLogChange on any text: a name of 1 to 32 characters on
// success, nothing handed out on a failure.
#include "fuzz/state/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rob::Variant v;
  rob::fuzz::MakeVariant(data, size, v);
  rob::Bstr task;
  const HRESULT hr = rob::fuzz::Decoder().UnpackKelvoBuildLogChange(v.get(), task.out());
  if (FAILED(hr)) rob::fuzz::Require(!task);
  if (SUCCEEDED(hr)) rob::fuzz::Require(task && task.Length() >= 1 && task.Length() <= 32);
  return 0;
}
