/*
 * Decides at construction how a worker will reach a sink, and hands the sink out on request. On
 * Windows a nonzero cookie means the global interface table holds it; zero means a direct pointer.
 * Copies of a handle share one Entry, and the last one to go releases the sink or revokes the
 * cookie.
 */
#include "channel/SinkForWorker.h"

namespace rob::vc {

#ifdef _WIN32

namespace {

ComPtr<IGlobalInterfaceTable> Table() {
  ComPtr<IGlobalInterfaceTable> table;
  CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                   table.out_void());
  return table;
}

bool InSingleThreadedApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  // A thread whose apartment cannot be determined takes the direct path.
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return false;
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

// Only a proxy answers the proxy manager's IMultiQI.
bool IsProxy(IUnknown* sink) {
  ComPtr<IUnknown> manager;
  return SUCCEEDED(sink->QueryInterface(IID_IMultiQI, manager.out_void()));
}

}  // namespace

struct SinkHandle::Entry {
  IID iid{};
  ComPtr<IUnknown> direct;  // when the sink is called directly
  DWORD cookie = 0;         // its entry in the global interface table otherwise

  ~Entry() {
    if (cookie == 0) return;
    if (ComPtr<IGlobalInterfaceTable> table = Table()) table->RevokeInterfaceFromGlobal(cookie);
  }
};

SinkHandle::SinkHandle(IUnknown* sink, REFIID iid) {
  if (sink == nullptr) return;
  auto entry = std::make_shared<Entry>();
  entry->iid = iid;
  if (InSingleThreadedApartment() && IsProxy(sink)) {
    if (ComPtr<IGlobalInterfaceTable> table = Table()) {
      // Resetting the cookie sends a failed registration on to the direct path below.
      if (FAILED(table->RegisterInterfaceInGlobal(sink, iid, &entry->cookie))) entry->cookie = 0;
    }
  }
  // The pointer stored is the iid interface itself, which lets SinkForWorker::Get cast it back.
  if (entry->cookie == 0) sink->QueryInterface(iid, entry->direct.out_void());
  if (entry->cookie != 0 || entry->direct) entry_ = std::move(entry);
}

ComPtr<IUnknown> SinkHandle::Get() const {
  if (!entry_) return {};
  if (entry_->cookie == 0) return entry_->direct;
  // Fetched anew on each call, because the table gives a pointer for the calling thread's
  // apartment.
  ComPtr<IUnknown> sink;
  if (ComPtr<IGlobalInterfaceTable> table = Table())
    table->GetInterfaceFromGlobal(entry_->cookie, entry_->iid, sink.out_void());
  return sink;
}

#else

// Linux has one kind of apartment: every sink is called directly.
struct SinkHandle::Entry {
  ComPtr<IUnknown> direct;
};

SinkHandle::SinkHandle(IUnknown* sink, REFIID iid) {
  if (sink == nullptr) return;
  auto entry = std::make_shared<Entry>();
  // A sink without the interface leaves the handle empty, so it tests false.
  if (SUCCEEDED(sink->QueryInterface(iid, entry->direct.out_void()))) entry_ = std::move(entry);
}

ComPtr<IUnknown> SinkHandle::Get() const { return entry_ ? entry_->direct : ComPtr<IUnknown>{}; }

#endif

}  // namespace rob::vc
