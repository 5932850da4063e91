/*
 * Matches results to calls so that a lost, repeated or late one shows in the counts. Params opens
 * a call and puts its id in userDef; OnResult hands that id back to Record, which settles it. The
 * ledger's state is shared between threads under one mutex, while WatchSink gets by with atomics.
 */
#include "tools/soak/CallLedger.h"

#include <chrono>
#include <thread>

#include "channel/ControllerCodes.h"
#include "channel/FaultInjection.h"

namespace rob::soak {

// The names follow the order of Outcome. Count has none, so it must not be passed.
const char* NameOf(Outcome outcome) {
  static constexpr const char* kNames[] = {"success",          "channel failure",   "connection lost",
                                           "restarted",        "not answering",     "controller refusal",
                                           "undecodable reply", "other"};
  return kNames[static_cast<int>(outcome)];
}

Outcome Classify(HRESULT hr) {
  if (SUCCEEDED(hr)) return Outcome::Success;
  if (hr == rob::vc::kRequestLost.code) return Outcome::ChannelFailure;
  if (hr == rob::vc::kConnectionLost.code) return Outcome::ConnectionLost;
  if (hr == rob::vc::kControllerRestarted.code) return Outcome::Restarted;
  if (hr == rob::vc::kChannelNotAnswering.code || hr == rob::vc::kNotAnswering.code) return Outcome::NotAnswering;
  // A cut or garbled reply: E_FAIL, or E_OUTOFMEMORY when its count became one
  // that no array can hold (the decoder refuses it like a failed allocation).
  if (hr == E_FAIL || hr == E_OUTOFMEMORY) return Outcome::Undecodable;
  // Only the upper 16 bits are compared: 0xC0040123 is a refusal. The codes tested above keep
  // their own outcome even if they lie in this range.
  if ((static_cast<unsigned long>(hr) & 0xFFFF0000ul) == 0xC0040000ul) return Outcome::ControllerRefusal;
  return Outcome::Other;
}

ULONG CallLedger::Open() {
  std::lock_guard lock(mutex_);
  const ULONG id = next_++;
  waiting_.insert(id);
  ++summary_.calls;
  return id;
}

void CallLedger::Record(ULONG userDef, HRESULT hr) {
  std::lock_guard lock(mutex_);
  ++summary_.results;
  ++summary_.byOutcome[static_cast<int>(Classify(hr))];
  if (sealed_) ++summary_.afterSeal;
  // The first result takes the id out. Ids rise from 1, so with next_ at 5 a second result for 3
  // is a duplicate, while one for 0 or 9 is unknown.
  if (waiting_.erase(userDef) == 1) return;
  // Not waiting: a call of this ledger that had its result already, or none of its calls.
  if (userDef != 0 && userDef < next_) {
    ++summary_.duplicates;
  } else {
    ++summary_.unknown;
  }
}

void CallLedger::Seal() {
  std::lock_guard lock(mutex_);
  sealed_ = true;
}

CallLedger::Summary CallLedger::Tally() const {
  std::lock_guard lock(mutex_);
  Summary s = summary_;
  // Worked out in the copy only; summary_.missing itself stays 0.
  s.missing = waiting_.size();
  return s;
}

bool CallLedger::WaitForAll(int timeoutMilliseconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    // Checked before the deadline, so a time-out of 0 still looks once. Tally frees the mutex
    // between rounds, which lets Record get in.
    if (Tally().missing == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

HRESULT STDMETHODCALLTYPE LedgerSink::OnResult(RobOutParams* pResult) {
  if (pResult == nullptr) return E_POINTER;
  ledger_.Record(pResult->userDef, pResult->hr);
  return S_OK;
}

RobInParams LedgerSink::Params() {
  RobInParams rip{};
  rip.riid = &rob::IidOf<IRobResultSink>();
  rip.pCallback = static_cast<IRobResultSink*>(this);
  rip.callType = Async;
  // Opened before the call is made, so a result that comes before the call returns finds its id
  // waiting. Use each RobInParams for one call, or the second result counts as a duplicate.
  rip.userDef = ledger_.Open();
  return rip;
}

HRESULT STDMETHODCALLTYPE WatchSink::OnEvent(RobEventData* pEvent) {
  // A delivery that begins after Closed adds 2 to late_, here and below; one that Closed overtakes
  // adds 1.
  if (closed_.load(std::memory_order_acquire)) late_.fetch_add(1);
  // Slow enough that an Unsubscribe on another thread meets a delivery in progress.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  events_.fetch_add(1);
  // Checked again on the way out: a delivery that began before Unsubscribe
  // must also have ended before Unsubscribe returned.
  if (closed_.load(std::memory_order_acquire)) late_.fetch_add(1);
  return pEvent ? S_OK : E_POINTER;
}

RobEventParams WatchSink::Params() {
  RobEventParams rep{};
  rep.riid = rob::IidOf<IRobEventSink>();
  rep.pSink = static_cast<IRobEventSink*>(this);
  rep.subscriptionType = TaskPanelEvents;
  return rep;
}

bool IsWholeErrorText(std::wstring_view text) {
  static constexpr std::wstring_view kTrace = L"RobKelvoImpl[";
  if (text.size() < 2 || text.substr(text.size() - 2) != L"; ") return false;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find(L"; ");
    if (end == std::wstring_view::npos) return false;
    const std::wstring_view segment = text.substr(0, end);
    text.remove_prefix(end + 2);
    // Needs 15 characters or more, so that a digit stands between the brackets: "RobKelvoImpl[7]"
    // is a trace, "RobKelvoImpl[]" is not.
    const bool isTrace = segment.size() > kTrace.size() + 1 && segment.substr(0, kTrace.size()) == kTrace &&
                         segment.back() == L']' &&
                         segment.substr(kTrace.size(), segment.size() - kTrace.size() - 1)
                                 .find_first_not_of(L"0123456789") == std::wstring_view::npos;
    if (!first && !isTrace) return false;
    if (first && segment.empty()) return false;
    first = false;
  }
  return true;
}

}  // namespace rob::soak
