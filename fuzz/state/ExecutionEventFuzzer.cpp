// UnpackExecutionEvent on any text: it never reads or writes outside its text
// and buffers, and a task name it hands out is a string of at most 32
// characters that the caller frees.
#include "fuzz/state/DecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rob::Variant v;
  rob::fuzz::MakeVariant(data, size, v);
  rob::Bstr task;
  RobExecutionEvent event = RobExecutionEvent_Start;
  RobExecutionEventInfo info = RobExecutionEventInfo_Undefined;
  const HRESULT hr = rob::fuzz::Decoder().UnpackExecutionEvent(v.get(), task.out(), &event, &info);
  if (SUCCEEDED(hr)) rob::fuzz::Require(task && task.Length() <= 32 && info >= 0 && info <= 17 && event >= 0 && event <= 3);
  if (task) rob::fuzz::Require(task.Length() >= 1 && task.Length() <= 32);
  return 0;
}
