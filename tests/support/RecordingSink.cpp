/*
 * Copies each incoming reply record into a list under a mutex and wakes threads waiting for a
 * number of results. Params builds the call parameters that point a channel at this sink; OnResult
 * then runs on whichever thread delivers, while the test reads through Results, Count or WaitFor.
 */
#include "tests/support/RecordingSink.h"

namespace rob::testing {

HRESULT STDMETHODCALLTYPE RecordingSink::OnResult(RobOutParams* pResult) {
  if (pResult == nullptr) return E_POINTER;
  ReceivedResult copy;
  copy.hr = pResult->hr;
  copy.vt = pResult->data.vt;
  if (copy.vt == VT_BSTR && pResult->data.bstrVal != nullptr) {
    // SysStringLen keeps characters after an embedded null; a null BSTR leaves text unset, unlike
    // an empty one.
    copy.text.emplace(pResult->data.bstrVal, SysStringLen(pResult->data.bstrVal));
  }
  copy.userDef = pResult->userDef;
  copy.reserved = pResult->reserved;
  copy.thread = std::this_thread::get_id();
  {
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(copy));
  }
  arrived_.notify_all();
  return S_OK;
}

std::vector<ReceivedResult> RecordingSink::Results() const {
  std::lock_guard lock(mutex_);
  return results_;
}

std::size_t RecordingSink::Count() const {
  std::lock_guard lock(mutex_);
  return results_.size();
}

bool RecordingSink::WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is tested first, so results that came before the wait count too.
  return arrived_.wait_for(lock, timeout, [&] { return results_.size() >= count; });
}

RobInParams RecordingSink::Params(RobCallType callType, ULONG userDef) {
  RobInParams params{};
  params.riid = &rob::IidOf<IRobResultSink>();
  params.pCallback = static_cast<IRobResultSink*>(this);
  params.callType = callType;
  params.userDef = userDef;
  return params;
}

}  // namespace rob::testing
