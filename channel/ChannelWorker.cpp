#include "channel/ChannelWorker.h"

#include <atomic>
#include <system_error>

#include "rob/platform.h"

namespace rob::vc {

namespace {
std::atomic<long> runningThreads{0};
}  // namespace

std::shared_ptr<ChannelWorker> ChannelWorker::Create() {
  return std::shared_ptr<ChannelWorker>(new ChannelWorker());
}

ChannelWorker::~ChannelWorker() {
  // Stop has joined or detached the thread; a worker never started has none.
  if (thread_.joinable()) thread_.detach();
}

long ChannelWorker::RunningThreads() { return runningThreads.load(std::memory_order_acquire); }

bool ChannelWorker::Post(Job job, std::optional<std::uint32_t> cid) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  if (!thread_.joinable()) {
    runningThreads.fetch_add(1, std::memory_order_acq_rel);
    try {
      thread_ = std::thread(&ChannelWorker::Run, shared_from_this());
    } catch (const std::system_error&) {
      runningThreads.fetch_sub(1, std::memory_order_acq_rel);
      return false;
    }
    threadId_ = thread_.get_id();
  }
  jobs_.push_back(Entry{std::move(job), cid});
  wake_.notify_one();
  return true;
}

bool ChannelWorker::Cancel(std::uint32_t cid) {
  std::deque<Entry> withdrawn;
  {
    std::lock_guard lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (it->cid == cid) {
        withdrawn.push_back(std::move(*it));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The withdrawn jobs release what they hold (sinks) outside the lock.
  return !withdrawn.empty();
}

bool ChannelWorker::OnWorkerThread() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable() && std::this_thread::get_id() == threadId_;
}

void ChannelWorker::Stop() {
  std::deque<Entry> dropped;
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
    thread.swap(thread_);
    wake_.notify_all();
  }
  dropped.clear();
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    // Called from a job: the thread ends once that job returns.
    thread.detach();
  } else {
    thread.join();
  }
}

void ChannelWorker::Run(std::shared_ptr<ChannelWorker> self) {
#ifdef _WIN32
  // The worker calls the clients' sinks from the process's multithreaded
  // apartment, where a sink from another apartment reaches it (SinkForWorker.h).
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
#endif
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(self->mutex_);
      self->wake_.wait(lock, [&] { return self->stopping_ || !self->jobs_.empty(); });
      if (self->stopping_) break;
      entry = std::move(self->jobs_.front());
      self->jobs_.pop_front();
    }
    try {
      entry.job();
    } catch (...) {
      // A job reports its own failures; nothing may end the thread early.
    }
  }
  self.reset();
#ifdef _WIN32
  if (SUCCEEDED(apartment)) CoUninitialize();
#endif
  runningThreads.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace rob::vc
