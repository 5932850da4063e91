// UnpackKelvoExecStateChange: the data of "ExecStateChange" and
// "ExecStateChange2" events, read by the decoder of ExecStateChangeDecode.h.
#include "core/RobKelvoImpl.h"
#include "enum/RobEnumInstances.h"
#include "state/ExecStateChangeDecode.h"

namespace rob::state {

// Gives 2 for "TASK1,2;TASK2,4;" and still 2 with an unended "TASK3" behind it. Empty text gives
// 0, which the decoder refuses. The text must not be null; the decoder checks that first.
std::size_t CountEntries(const wchar_t* text) noexcept {
  std::size_t count = 0;
  for (const wchar_t* at = text; *at != L'\0'; ++at) {
    if (*at == L';') ++count;
  }
  return count;
}

}  // namespace rob::state

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackKelvoExecStateChange(VARIANT* pData, LONG* pNoOfElts,
                                                                   IRobEnumKelvoExecStateChange** pStateEnum) {
  // Passing this object as the reporter makes the decoder's failures appear as errors of the
  // called object.
  return rob::state::DecodeExecStateChange<rob::CRobEnumExecStateChange>(*this, pData, pNoOfElts, pStateEnum,
                                                                        &rob::state::AllocateTaskName);
}
