/*
 * Hands one reply from the thread that calls OnResult to the thread blocked in Wait, with mutex_
 * guarding the flag, the code and the data.
 */
#include "tools/kelvo/ResultWaiter.h"

namespace rob::kelvo {

HRESULT STDMETHODCALLTYPE ResultWaiter::OnResult(RobOutParams* pResult) {
  if (pResult == nullptr) return E_POINTER;
  {
    std::lock_guard lock(mutex_);
    if (received_) return S_OK;  // the first result is the answer
    hr_ = pResult->hr;
    // A failed copy leaves the data empty but still counts as received, so Wait returns with hr_
    // instead of timing out.
    if (FAILED(VariantCopy(data_.get(), &pResult->data))) data_.Clear();
    received_ = true;
  }
  arrived_.notify_all();
  return S_OK;
}

RobInParams ResultWaiter::Params(ULONG userDef) {
  RobInParams params{};
  params.riid = &rob::IidOf<IRobResultSink>();
  // A plain pointer without a reference added: the caller must keep its own reference during the
  // request.
  params.pCallback = static_cast<IRobResultSink*>(this);
  params.callType = Async;
  params.userDef = userDef;
  params.cid = userDef;
  return params;
}

bool ResultWaiter::Wait(std::chrono::milliseconds timeout, HRESULT* hr, VARIANT* data) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, timeout, [&] { return received_; })) return false;
  *hr = hr_;
  *data = *data_.get();  // moved: the copy's string now belongs to *data
  // VariantInit only resets the type; clearing here would free the string that *data now owns.
  VariantInit(data_.get());
  return true;
}

}  // namespace rob::kelvo
