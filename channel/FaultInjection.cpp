/*
 * Draws the faults of a request and wraps its work so that they take effect. Decide makes the
 * decision under the injector's lock, and WithFaults and Reordered act on that result, so later
 * settings do not touch a request already decided.
 */
#include "channel/FaultInjection.h"

#include <thread>

#include "channel/VirtualController.h"

namespace rob::vc {

namespace {

// Characters a garbled reply gets: separators, quotes, digits, signs, a
// terminator and one outside 7 bits.
constexpr wchar_t kGarbage[] = {L'\0', L'\t', L' ', L'"', L'-', L'9', L',', L'%', L'\x00e9', L'x'};

// A share of 0 takes no value from the generator, and 1000 or more hits every time, as the
// remainder is at most 999.
bool Draw(std::minstd_rand& random, unsigned perMille) {
  return perMille > 0 && random() % 1000 < perMille;
}

void Damage(const FaultDecision& fault, std::wstring& text) {
  if (text.empty()) return;
  // The remainder is below the size, so a cut removes at least one character and may leave none,
  // hence the second test for empty.
  if (fault.truncate) text.resize(fault.noise % text.size());
  if (fault.garble && !text.empty()) {
    std::uint32_t noise = fault.noise;
    // Unsigned arithmetic wraps here, and each round picks a new position from the noise;
    // positions may repeat, so at most three characters change.
    for (int i = 0; i < 3; ++i, noise = noise * 1103515245u + 12345u) {
      text[noise % text.size()] = kGarbage[(noise >> 16) % std::size(kGarbage)];
    }
  }
}

}  // namespace

void FaultInjector::Set(const FaultSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
  any_ = settings.failPerMille || settings.latePerMille || settings.reorderPerMille || settings.disconnectPerMille ||
         settings.truncatePerMille || settings.garblePerMille || settings.restartPerMille;
  random_.seed(settings.seed);
}

FaultSettings FaultInjector::Get() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

FaultDecision FaultInjector::Decide() {
  std::lock_guard lock(mutex_);
  FaultDecision d;
  if (!any_) return d;
  // All draws share one generator, so their order is part of what makes a run repeatable.
  d.fail = Draw(random_, settings_.failPerMille);
  d.withoutText = settings_.withoutText;
  if (Draw(random_, settings_.latePerMille)) d.late = settings_.lateBy;
  d.reorder = Draw(random_, settings_.reorderPerMille);
  d.disconnect = Draw(random_, settings_.disconnectPerMille);
  d.truncate = Draw(random_, settings_.truncatePerMille);
  d.garble = Draw(random_, settings_.garblePerMille);
  d.restart = Draw(random_, settings_.restartPerMille);
  d.noise = static_cast<std::uint32_t>(random_());
  return d;
}

std::function<Reply()> WithFaults(const FaultDecision& fault, std::shared_ptr<VirtualController> controller,
                                  std::uint64_t generation, std::function<Reply()> work) {
  return [fault, controller = std::move(controller), generation, work = std::move(work)]() -> Reply {
    if (fault.late.count() > 0) std::this_thread::sleep_for(fault.late);
    if (fault.restart) controller->Restart();
    if (fault.disconnect) return Refuse(kConnectionLost, Counted(controller->Name()));
    // Checked after the delay and the restart, so a generation that changed in the meantime is
    // noticed before the work runs.
    if (controller->Generation() != generation) return Refuse(kControllerRestarted, Counted(controller->Name()));
    Reply reply = work();
    if (SUCCEEDED(reply.hr)) Damage(fault, reply.text);
    return reply;
  };
}

ChannelWorker::Job Reordered(const FaultDecision& fault, std::weak_ptr<ChannelWorker> worker,
                             std::optional<std::uint32_t> cid, ChannelWorker::Job job) {
  if (!fault.reorder) return job;
  // The job is moved out when this runs, so the wrapper works only once. The weak pointer keeps a
  // queued job from holding its own worker alive.
  return [worker = std::move(worker), cid, job = std::move(job)]() mutable {
    // Once to the back of the queue; a stopped worker drops it with the rest.
    if (const std::shared_ptr<ChannelWorker> w = worker.lock()) w->Post(std::move(job), cid);
  };
}

}  // namespace rob::vc
