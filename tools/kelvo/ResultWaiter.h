#pragma once
// The result sink of one asynchronous request: keeps a copy of the record that
// OnResult brings (the record itself is the caller's and cleared afterwards) and
// lets the requesting thread wait for it.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "robkelvo/RobChannel.h"
#include "tools/kelvo/SinkObject.h"

namespace rob::kelvo {

class ResultWaiter : public SinkObject<ResultWaiter, IRobResultSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) override;

  // A RobInParams for an asynchronous call whose replies come to this sink.
  RobInParams Params(ULONG userDef);

  // Waits for the first result; false after the time-out. On success the
  // result's hr, and its data moved into *data (which must be empty).
  bool Wait(std::chrono::milliseconds timeout, HRESULT* hr, VARIANT* data);

 protected:
  // Made with Make (the object template's root derives from the sink).
  ResultWaiter() = default;
  ~ResultWaiter() = default;

 private:

  std::mutex mutex_;
  std::condition_variable arrived_;
  bool received_ = false;
  HRESULT hr_ = S_OK;
  rob::Variant data_;
};

}  // namespace rob::kelvo
