#pragma once
// The soak: client threads on objects bound to virtual controllers with fault
// injection on, for a given time, then the invariants of CallLedger.h checked
// and the counts reported.
#include <cstdint>
#include <ostream>

#include "channel/FaultInjection.h"
#include "tools/soak/CallLedger.h"

namespace rob::soak {

struct SoakOptions {
  int threads = 8;       // N client threads
  int objects = 4;       // M objects, object i bound to controller i % K
  int controllers = 2;   // K virtual controllers
  double seconds = 5;
  rob::vc::FaultSettings faults{.failPerMille = 30, .latePerMille = 30, .reorderPerMille = 50,
                                .disconnectPerMille = 10, .truncatePerMille = 20, .garblePerMille = 20,
                                .restartPerMille = 2};
  std::uint64_t maxGrowthBytes = 8u << 20;  // heap in use, after warm-up to the end
};

struct SoakReport {
  std::uint64_t syncCalls = 0;
  std::uint64_t syncByOutcome[static_cast<int>(Outcome::Count)] = {};
  CallLedger::Summary async;             // every object's ledger together
  std::uint64_t subscriptions = 0;
  std::uint64_t subscribeFailures = 0;
  std::uint64_t events = 0;
  std::uint64_t lateEvents = 0;          // after Unsubscribe returned
  std::uint64_t brokenErrorTexts = 0;    // texts that were not whole
  std::uint64_t restarts = 0;
  std::uint64_t otherCode = 0;
  std::uint64_t recoveryFailures = 0;    // requests or subscriptions that failed once faults were off
  std::uint64_t heapStart = 0, heapWarm = 0, heapEnd = 0;      // bytes in use
  std::uint64_t residentStart = 0, residentEnd = 0;           // bytes resident
  bool Holds(const SoakOptions& options) const;
};

// Runs the soak on the calling thread's process; the caller has entered the
// component model and registered the virtual controller.
SoakReport RunSoak(const SoakOptions& options);
void Print(std::ostream& out, const SoakOptions& options, const SoakReport& report);

}  // namespace rob::soak
