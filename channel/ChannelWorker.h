#pragma once
// The thread on which one channel calls its clients: replies of asynchronous
// requests and events of subscriptions, in the order they were posted. The
// thread starts with the first job and ends with Stop; after Stop has returned
// no job runs any more (unless Stop was called from a job: that job finishes).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace rob::vc {

class ChannelWorker : public std::enable_shared_from_this<ChannelWorker> {
 public:
  using Job = std::function<void()>;

  static std::shared_ptr<ChannelWorker> Create();
  ~ChannelWorker();

  // False when the worker is stopped or its thread could not be started.
  bool Post(Job job, std::optional<std::uint32_t> cid = std::nullopt);
  // Withdraws the pending jobs posted with this call identity; false when there
  // was none (also when its job is running now).
  bool Cancel(std::uint32_t cid);
  // Drops the pending jobs and ends the thread; waits for a running job unless
  // called from it.
  void Stop();
  bool OnWorkerThread() const;

  // Worker threads of this module that have not finished yet.
  static long RunningThreads();

 private:
  ChannelWorker() = default;
  struct Entry {
    Job job;
    std::optional<std::uint32_t> cid;
  };
  static void Run(std::shared_ptr<ChannelWorker> self);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> jobs_;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace rob::vc
