#pragma once
// Accounts for what a faulty channel must still get right: every asynchronous
// call ends in exactly one result at its sink, nothing reaches a sink once its
// object is released, no event reaches an event sink once Unsubscribe has
// returned, and every last-error text is whole. The fault-injection tests and
// the soak program count with it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "robkelvo/RobKelvo.h"
#include "tools/kelvo/SinkObject.h"

namespace rob::soak {

// How a result or a failure ended, for the counts.
enum class Outcome : int {
  Success,
  ChannelFailure,    // the channel lost the request (injected)
  ConnectionLost,    // the connection dropped during the request
  Restarted,         // the controller restarted while the request was in flight
  NotAnswering,      // the controller does not answer
  ControllerRefusal, // the controller said no
  Undecodable,       // the reply could not be read (cut or garbled)
  Other,
  Count
};
const char* NameOf(Outcome outcome);
Outcome Classify(HRESULT hr);

// Calls handed to a result sink, by the userDef each carries.
class CallLedger {
 public:
  // A new call identity, to go into RobInParams::userDef.
  ULONG Open();
  // The call was refused before the channel took it: its one result came (or
  // not) from the component's delivery, which the sink records like any other.
  void Record(ULONG userDef, HRESULT hr);
  // From now on every result is one too many: the object is released.
  void Seal();

  struct Summary {
    std::uint64_t calls = 0;
    std::uint64_t results = 0;
    std::uint64_t missing = 0;      // calls without a result
    std::uint64_t duplicates = 0;   // results beyond the first of a call
    std::uint64_t unknown = 0;      // results for no call of this ledger
    std::uint64_t afterSeal = 0;    // results after the object was released
    std::uint64_t byOutcome[static_cast<int>(Outcome::Count)] = {};
  };
  Summary Tally() const;
  // Waits until no call is missing its result (false after the time-out).
  bool WaitForAll(int timeoutMilliseconds) const;

 private:
  mutable std::mutex mutex_;
  ULONG next_ = 1;
  // The calls still waiting for their result: an entry goes with its first
  // result, so a long run keeps only what is in flight.
  std::unordered_set<ULONG> waiting_;
  Summary summary_;
  bool sealed_ = false;
};

// The result sink of one ledger.
class LedgerSink : public rob::kelvo::SinkObject<LedgerSink, IRobResultSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) override;
  CallLedger& Ledger() { return ledger_; }
  // A RobInParams for one asynchronous call through this sink.
  RobInParams Params();

 protected:
  LedgerSink() = default;
  ~LedgerSink() = default;

 private:
  CallLedger ledger_;
};

// An event sink that counts events and those that arrive (or are still being
// delivered) after its subscription was closed.
class WatchSink : public rob::kelvo::SinkObject<WatchSink, IRobEventSink> {
 public:
  HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) override;
  // Call right after Unsubscribe returned.
  void Closed() { closed_.store(true, std::memory_order_release); }
  // A RobEventParams for a task panel subscription to this sink.
  RobEventParams Params();
  std::uint64_t Events() const { return events_.load(); }
  std::uint64_t Late() const { return late_.load(); }

 protected:
  WatchSink() = default;
  ~WatchSink() = default;

 private:
  std::atomic<bool> closed_{false};
  std::atomic<std::uint64_t> events_{0};
  std::atomic<std::uint64_t> late_{0};
};

// A last-error text as the component writes it: one report, channel or
// controller segment, then trace segments "RobKelvoImpl[n]; " only, the whole
// ending in "; ". Two texts run into each other do not have that shape.
bool IsWholeErrorText(std::wstring_view text);

}  // namespace rob::soak
