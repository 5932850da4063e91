#pragma once
// Faults a controller's channels can be told to make, set per controller by
// tests, demos and the soak (VirtualController::Faults). Each request that a
// channel accepts draws one decision; shares are per mille of requests and are
// drawn from a generator seeded per controller, so a run can be repeated.
//
//   fail        the request is not carried out: the channel call fails, with
//               the channel's error text or (withoutText) with none at all
//   late        the controller answers after `lateBy`
//   reorder     an asynchronous reply is overtaken by the replies behind it
//   disconnect  the connection drops during the request: the request fails with
//               kConnectionLost, and the channel reconnects for the next one
//               (its subscriptions stay)
//   truncate    a successful reply's text is cut short
//   garble      a few characters of a successful reply's text are replaced
//   restart     the controller restarts before the request reaches it: its
//               subscriptions end, its cell is the initial one again, and every
//               request in flight (this one too) fails with kControllerRestarted
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "channel/ChannelWorker.h"
#include "channel/ControllerCodes.h"
#include "channel/ControllerReply.h"

namespace rob::vc {

class VirtualController;

// Failures of the channel that only injected faults cause.
inline constexpr CodedMessage<CountedText> kRequestLost{MakeCode(0xA0048424),
                                                        L"The channel lost the request to %s"};
inline constexpr CodedMessage<CountedText> kConnectionLost{MakeCode(0xA0048425),
                                                           L"The connection to %s dropped during the request"};
inline constexpr CodedMessage<CountedText> kControllerRestarted{MakeCode(0xA0048426),
                                                                L"Controller %s restarted during the request"};

struct FaultSettings {
  unsigned failPerMille = 0;
  bool withoutText = false;
  unsigned latePerMille = 0;
  std::chrono::milliseconds lateBy{2};
  unsigned reorderPerMille = 0;
  unsigned disconnectPerMille = 0;
  unsigned truncatePerMille = 0;
  unsigned garblePerMille = 0;
  unsigned restartPerMille = 0;
  std::uint32_t seed = 1;
};

struct FaultDecision {
  bool fail = false;
  bool withoutText = false;
  std::chrono::milliseconds late{0};
  bool reorder = false;
  bool disconnect = false;
  bool truncate = false;
  bool garble = false;
  bool restart = false;
  std::uint32_t noise = 0;  // where a reply is cut, what replaces its characters
};

class FaultInjector {
 public:
  // New settings restart the generator from their seed.
  void Set(const FaultSettings& settings);
  FaultSettings Get() const;
  // One draw per request; no fault at all while every share is 0.
  FaultDecision Decide();

 private:
  mutable std::mutex mutex_;
  FaultSettings settings_;
  bool any_ = false;
  std::minstd_rand random_;
};

// The work of one request with the decision's faults around it: a restart of
// the controller before it, a lost connection in its place, a late answer, a
// reply cut or garbled after it. `generation` is the controller's when the
// channel accepted the request: a restart since then fails it.
std::function<Reply()> WithFaults(const FaultDecision& fault, std::shared_ptr<VirtualController> controller,
                                  std::uint64_t generation, std::function<Reply()> work);

// A worker job that, when the decision says reorder, goes once more to the back
// of the worker's queue before it runs, so that later replies overtake it.
ChannelWorker::Job Reordered(const FaultDecision& fault, std::weak_ptr<ChannelWorker> worker,
                             std::optional<std::uint32_t> cid, ChannelWorker::Job job);

}  // namespace rob::vc
