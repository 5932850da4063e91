#pragma once
// A client's sink as the channel's worker thread calls it. A sink handed over
// from a single-threaded apartment belongs to that apartment (it may be a proxy
// that only works there): on Windows it goes into the platform's global
// interface table in the caller's apartment, and the worker, which lives in the
// process's multithreaded apartment, takes it out there, so that each call
// reaches the sink in the sink's own apartment. A sink from the multithreaded
// apartment (or from a thread outside any apartment, and every sink on Linux)
// is called directly, as before. When the table cannot take a sink (no proxy
// for its interface is registered), it is called directly too.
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
