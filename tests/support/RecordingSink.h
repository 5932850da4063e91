#pragma once
// A result sink that keeps a copy of every record it receives: the record itself
// belongs to the caller and is cleared once OnResult returns.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "robkelvo/RobChannel.h"
#include "tests/support/ComObject.h"

namespace rob::testing {

struct ReceivedResult {
  HRESULT hr = S_OK;
  VARTYPE vt = VT_EMPTY;
  std::optional<std::wstring> text;  // the data's string when vt is VT_BSTR and it is not null
  ULONG userDef = 0;
  ULONG reserved = 0;
  std::thread::id thread;
};

class RecordingSink final : public ComObject<RecordingSink, IRobResultSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) override;

  std::vector<ReceivedResult> Results() const;
  std::size_t Count() const;
  // True once at least count results have arrived, false after the time-out.
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // A RobInParams naming this sink with the result sink's identity.
  RobInParams Params(RobCallType callType, ULONG userDef = 0);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<ReceivedResult> results_;
};

}  // namespace rob::testing
