// An asynchronous call: the call returns at once; the channel later hands the
// reply to the result sink named in RobInParams, on its own thread, and the
// sink passes the reply's data to the matching Unpack operation.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "examples/common/ExampleSession.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"

namespace {

// A result sink on the code base's object template: it answers IUnknown and
// IRobResultSink, and the template keeps its count and the module lock.
class PgmMemSink : public IRobResultSink {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<IRobResultSink>>;

  explicit PgmMemSink(IRobKelvo* kelvo) : kelvo_(kelvo) {}

  // The record is the channel's for the span of the call: unpack it now.
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* result) override {
    std::lock_guard lock(mutex_);
    userDef_ = result->userDef;
    hr_ = result->hr;
    if (SUCCEEDED(hr_)) hr_ = kelvo_->UnpackPgmMem(&result->data, &total_, &used_);
    done_ = true;
    arrived_.notify_all();
    return S_OK;
  }

  // Waits for the result; false when none came in time.
  bool Wait(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return done_; });
  }
  void Print() {
    std::lock_guard lock(mutex_);
    std::printf("OnResult: userDef %u, 0x%08X, total %u, used %u\n", static_cast<unsigned>(userDef_),
                static_cast<unsigned>(hr_), static_cast<unsigned>(total_), static_cast<unsigned>(used_));
  }
  HRESULT Result() {
    std::lock_guard lock(mutex_);
    return hr_;
  }

 protected:
  ~PgmMemSink() = default;

 private:
  IRobKelvo* kelvo_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  bool done_ = false;
  ULONG userDef_ = 0;
  HRESULT hr_ = E_FAIL;  // until the result comes
  ULONG total_ = 0;
  ULONG used_ = 0;
};

}  // namespace

int main() {
  example::ExampleSession session(L"/Example/KELVO");
  if (!session.Ok()) return 1;

  rob::ComPtr<PgmMemSink> sink;
  if (!example::Succeeded("Making the sink", rob::com::MakeObject(sink, session.Kelvo()))) return 1;

  static const IID kSinkIid = rob::IidOf<IRobResultSink>();
  RobInParams call{};
  call.riid = &kSinkIid;
  call.pCallback = static_cast<IRobResultSink*>(sink.get());
  call.callType = Async;
  call.userDef = 42;  // comes back in the result record
  ULONG total = 0;
  ULONG used = 0;
  const HRESULT hr = session.Kelvo()->GetPgmMem(&call, &total, &used);
  std::printf("GetPgmMem (asynchronous): 0x%08X, returned at once\n", static_cast<unsigned>(hr));
  if (FAILED(hr)) return 1;
  if (!sink->Wait(std::chrono::seconds(10))) {
    std::printf("no result came\n");
    return 1;
  }
  sink->Print();
  return SUCCEEDED(sink->Result()) ? 0 : 1;
}
