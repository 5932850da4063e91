#pragma once
// A client's sink as the channel's worker thread calls it. A proxy handed over
// in a single-threaded apartment (a sink of another apartment, reached through
// the caller's apartment) works only on that apartment's thread: on Windows it
// goes into the platform's global interface table there, and the worker, which
// lives in the process's multithreaded apartment, takes it out for itself, so
// that each call reaches the sink in the sink's own apartment. Every other sink
// is called directly from the worker, as it always was: an object of the
// caller's own apartment (the channel waits for a running delivery when a
// subscription ends, and an apartment that waits so could not take the call),
// a sink from the multithreaded apartment, every sink on Linux, and a proxy
// that the table cannot take.
#include <memory>

#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::vc {

class SinkHandle {
 public:
  SinkHandle() = default;
  // In the caller's apartment; sink may be null.
  SinkHandle(IUnknown* sink, REFIID iid);

  explicit operator bool() const { return entry_ != nullptr; }
  // The sink for the calling thread (the worker), as interface iid; null when
  // there is none or it cannot be reached any more.
  ComPtr<IUnknown> Get() const;

 private:
  struct Entry;
  std::shared_ptr<const Entry> entry_;
};

template <class Itf>
class SinkForWorker {
 public:
  SinkForWorker() = default;
  explicit SinkForWorker(const ComPtr<Itf>& sink) : handle_(sink.get(), rob::IidOf<Itf>()) {}

  explicit operator bool() const { return static_cast<bool>(handle_); }
  ComPtr<Itf> Get() const {
    ComPtr<IUnknown> unknown = handle_.Get();
    return ComPtr<Itf>::Attach(static_cast<Itf*>(unknown.Detach()));
  }

 private:
  SinkHandle handle_;
};

}  // namespace rob::vc
