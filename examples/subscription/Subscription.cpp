// A subscription: task panel events reach an event sink on the channel's
// thread; the sink decodes each with the component's decoder. Another thread
// ends the subscription; after Unsubscribe returns, no event comes any more.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "examples/common/ExampleSession.h"
#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"

namespace {

class TaskPanelSink : public IRobEventSink {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<IRobEventSink>>;

  explicit TaskPanelSink(IRobKelvo3* kelvo) : kelvo_(kelvo) {}

  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* event) override {
    // The event's data is the whole task panel; the decoder makes an enumerator.
    RobRetrievalParams page{};
    rob::ComPtr<IRobEnumTaskPanel> tasks;
    LONG userChange = 0;
    const HRESULT hr = kelvo_->UnpackTaskPanel3(&event->data, &page, tasks.out(), &userChange);
    std::lock_guard lock(mutex_);
    ++events_;
    std::printf("event %u: UnpackTaskPanel3 0x%08X, %d tasks\n", events_, static_cast<unsigned>(hr),
                static_cast<int>(page.noOfElts));
    arrived_.notify_all();
    return S_OK;
  }

  bool WaitFor(unsigned count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return events_ >= count; });
  }
  unsigned Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 protected:
  ~TaskPanelSink() = default;

 private:
  IRobKelvo3* kelvo_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  unsigned events_ = 0;
};

}  // namespace

int main() {
  example::ExampleSession session(L"/Example/KELVO");
  if (!session.Ok()) return 1;
  IRobKelvo3* kelvo = session.Kelvo();
  rob::ComPtr<IRobSubscribe> subscriber;
  if (!example::Succeeded("QueryInterface(IRobSubscribe)", rob::ComPtr<IRobKelvo3>(kelvo).As(subscriber))) return 1;

  rob::ComPtr<TaskPanelSink> sink;
  if (!example::Succeeded("Making the sink", rob::com::MakeObject(sink, kelvo))) return 1;
  RobEventParams params{};
  params.riid = rob::IidOf<IRobEventSink>();
  params.pSink = static_cast<IRobEventSink*>(sink.get());
  params.subscriptionType = TaskPanelEvents;
  ULONG cookie = 0;
  if (!example::Succeeded("Subscribe", subscriber->Subscribe(nullptr, &params, &cookie))) return 1;
  std::printf("Subscribed to task panel events, cookie %u\n", static_cast<unsigned>(cookie));

  // A change of the task panel makes an event: T_ROB2 selected, then as before.
  rob::Bstr task(L"T_ROB2");
  if (!example::Succeeded("SetTaskSelectionState", kelvo->SetTaskSelectionState(nullptr, task.get(), TaskSelectionState_On)))
    return 1;
  if (!sink->WaitFor(1, std::chrono::seconds(10))) {
    std::printf("no event came\n");
    return 1;
  }

  // Unsubscribe from another thread: the object may be called from any thread.
  HRESULT unsubscribed = E_FAIL;
  std::thread other([&] { unsubscribed = subscriber->Unsubscribe(nullptr, cookie); });
  other.join();
  std::printf("Unsubscribe (other thread): 0x%08X\n", static_cast<unsigned>(unsubscribed));
  const unsigned seen = sink->Events();
  kelvo->SetTaskSelectionState(nullptr, task.get(), TaskSelectionState_Off);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::printf("events after Unsubscribe: %u\n", sink->Events() - seen);
  return SUCCEEDED(unsubscribed) && sink->Events() == seen ? 0 : 1;
}
