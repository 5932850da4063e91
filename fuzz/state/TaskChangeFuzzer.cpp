// UnpackKelvoTaskChange on any text: the record's strings are the caller's on
// every path (freed here, so a leak or a double free shows), a module name
// only with a module change, and names of 1 to 32 characters.
#include "fuzz/state/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rob::Variant v;
  rob::fuzz::MakeVariant(data, size, v);
  RobKelvoChangeInfo info{};
  const HRESULT hr = rob::fuzz::Decoder().UnpackKelvoTaskChange(v.get(), &info);
  rob::Bstr task = rob::Bstr::Attach(info.Task);
  rob::Bstr module = rob::Bstr::Attach(info.ModuleChangeInfo.Module);
  if (module) rob::fuzz::Require(info.Type == RobKelvoChangeType_Module && module.Length() >= 1 && module.Length() <= 32);
  if (task) rob::fuzz::Require(info.Type != RobKelvoChangeType_Unknown && task.Length() >= 1 && task.Length() <= 32);
  if (SUCCEEDED(hr) && info.Type != RobKelvoChangeType_Unknown) rob::fuzz::Require(static_cast<bool>(task));
  return 0;
}
