#pragma once
// Selection changes made at the cell of a built-in virtual controller while a
// command runs, as an operator would make them, so that a watch has events to
// show. One task that can be selected is switched back and forth; when the
// activity ends, the task is left as it was found.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "channel/VirtualController.h"

namespace rob::kelvo {

class CellActivity {
 public:
  CellActivity(std::shared_ptr<rob::vc::VirtualController> controller, std::chrono::milliseconds period);
  ~CellActivity();
  CellActivity(const CellActivity&) = delete;
  CellActivity& operator=(const CellActivity&) = delete;

  // False when the controller has no task that can be selected.
  bool active() const { return thread_.joinable(); }

 private:
  void Run();

  const std::shared_ptr<rob::vc::VirtualController> controller_;
  const std::chrono::milliseconds period_;
  std::wstring task_;
  rob::vc::Selection original_ = rob::vc::Selection::Off;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rob::kelvo
