/*
 * Toggles the first task whose selection is not NA from a worker thread, once per period, until
 * the destructor stops the thread and restores the selection it found.
 */
#include "tools/kelvo/CellActivity.h"

#include <algorithm>

namespace rob::kelvo {

CellActivity::CellActivity(std::shared_ptr<rob::vc::VirtualController> controller, std::chrono::milliseconds period)
    : controller_(std::move(controller)), period_(period) {
  const std::vector<rob::vc::TaskInfo> tasks = controller_->Tasks();
  const auto it = std::find_if(tasks.begin(), tasks.end(),
                               [](const rob::vc::TaskInfo& t) { return t.selection != rob::vc::Selection::NA; });
  if (it == tasks.end()) return;
  task_ = it->name;
  original_ = it->selection;
  thread_ = std::thread([this] { Run(); });
}

CellActivity::~CellActivity() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // Restored only after the join, so no late toggle can overwrite it.
  controller_->SelectTask(task_, original_);
}

void CellActivity::Run() {
  // Makes the first switch a real change: a task found On goes Off first.
  bool on = original_ != rob::vc::Selection::On;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, period_, [&] { return stopping_; })) {
    controller_->SelectTask(task_, on ? rob::vc::Selection::On : rob::vc::Selection::Off);
    on = !on;
  }
}

}  // namespace rob::kelvo
