/*
 * Runs a random mix of calls from several threads against simulated controllers with injected
 * faults, then checks what must hold all the same. RunSoak binds the shared clients before it sets
 * the faults; each thread then calls on those and on an object of its own, which it replaces again
 * and again. Every thread counts into its own ThreadCounts, added up after the join. With the
 * faults off, the shared objects must serve again without a new Init; last they are released,
 * sealed and tallied, and Holds judges the sums.
 */
#include "tools/soak/Soak.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "channel/VirtualController.h"
#include "tools/kelvo/ComponentHost.h"
#include "tools/soak/MemoryUse.h"

namespace rob::soak {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The tasks whose selection the clients toggle (on and off are both allowed).
constexpr const wchar_t* kToggled[] = {L"T_ROB1", L"T_ROB2", L"T_VISION"};
// Per thread and not per object: a thread keeps one list for all the clients it uses.
constexpr int kMaxOpenSubscriptions = 3;
constexpr int kPrivateObjectRounds = 150;  // calls before a thread's own object is replaced

std::wstring ControllerName(int k) { return L"SOAK" + std::to_wstring(k + 1); }

// One bound object and the sink its asynchronous calls report to.
struct Client {
  rob::ComPtr<IRobKelvo> kelvo;
  rob::ComPtr<IRobKelvo3> kelvo3;
  rob::ComPtr<IRobSubscribe> subscribe;
  rob::ComPtr<LedgerSink> sink = LedgerSink::Make();
};

// Init must return S_OK itself; another success code counts as a failure here. The last two
// interfaces come from the same object, so all three pointers keep it alive.
bool Bind(Client& c, const std::wstring& controller) {
  const char* step = nullptr;
  if (FAILED(rob::kelvo::CreateComponent(6, c.kelvo, &step))) return false;
  rob::Bstr url((L"/" + controller + L"/KELVO").c_str());
  if (c.kelvo->Init(url.get()) != S_OK) return false;
  return SUCCEEDED(c.kelvo.As(c.kelvo3)) && SUCCEEDED(c.kelvo.As(c.subscribe));
}

struct OpenSubscription {
  rob::ComPtr<IRobSubscribe> subscribe;
  ULONG cookie;
  rob::ComPtr<WatchSink> sink;
};

// What one thread counted; added up at the end.
struct ThreadCounts {
  std::uint64_t syncCalls = 0;
  std::uint64_t syncByOutcome[static_cast<int>(Outcome::Count)] = {};
  std::uint64_t subscriptions = 0, subscribeFailures = 0, brokenErrorTexts = 0, recoveryFailures = 0;
  std::uint64_t events = 0, lateEvents = 0;
  std::deque<rob::ComPtr<WatchSink>> watched;  // closed lately: an event that comes late still shows
  std::uint64_t otherCode = 0;                 // the last failure code of no known kind
  std::deque<rob::ComPtr<LedgerSink>> releasedSinks;  // of objects released lately: a late result still shows
  CallLedger::Summary released;                       // of the objects released before those
  std::vector<rob::ComPtr<LedgerSink>> finalSinks;     // of the last own object, released after its results
};

void CountSync(ThreadCounts& counts, IRobKelvo* kelvo, HRESULT hr) {
  ++counts.syncCalls;
  ++counts.syncByOutcome[static_cast<int>(Classify(hr))];
  if (Classify(hr) == Outcome::Other) counts.otherCode = static_cast<std::uint32_t>(hr);
  // On a shared object another thread may have failed since, so the text need not belong to hr. It
  // only has to be whole.
  if (FAILED(hr) && !IsWholeErrorText(rob::kelvo::LastErrorText(kelvo))) ++counts.brokenErrorTexts;
}

// Empties the enumerator four items at a time and frees each name, which the caller owns. Five
// tasks take two rounds (4, then 1); four also take two, the second fetching 0. As fetched starts
// at 0 each time, a call that leaves it alone ends the loop.
void DrainPanel(IRobEnumTaskPanel* tasks) {
  for (;;) {
    RobTaskPanelItem items[4]{};
    ULONG fetched = 0;
    tasks->RemNext(4, items, &fetched);
    for (ULONG i = 0; i < fetched; ++i) SysFreeString(items[i].name);
    if (fetched < 4) return;
  }
}

constexpr std::size_t kWatchedAfterClose = 256;
constexpr std::size_t kKeptAfterRelease = 32;

// Adds one ledger's counts to a sum; a released object's calls still pending
// when it was released end without a result, which is not missing.
void Add(CallLedger::Summary& sum, const CallLedger::Summary& s, bool released) {
  sum.calls += s.calls;
  sum.results += s.results;
  if (!released) sum.missing += s.missing;
  sum.duplicates += s.duplicates;
  sum.unknown += s.unknown;
  sum.afterSeal += s.afterSeal;
  for (int i = 0; i < static_cast<int>(Outcome::Count); ++i) sum.byOutcome[i] += s.byOutcome[i];
}

// Keeps a closed sink in view for a while; the oldest is counted and let go.
void Watch(ThreadCounts& counts, rob::ComPtr<WatchSink> sink) {
  // The 257th sink pushes out the oldest, whose counts are taken before its reference goes.
  // Whatever reaches that sink later is no longer seen.
  counts.watched.push_back(std::move(sink));
  if (counts.watched.size() <= kWatchedAfterClose) return;
  counts.events += counts.watched.front()->Events();
  counts.lateEvents += counts.watched.front()->Late();
  counts.watched.pop_front();
}

// Keeps a released object's sink in view for a while; the oldest is counted and let go.
void Released(ThreadCounts& counts, rob::ComPtr<LedgerSink> sink) {
  counts.releasedSinks.push_back(std::move(sink));
  if (counts.releasedSinks.size() <= kKeptAfterRelease) return;
  // Added as released, so calls still open at the release do not count as missing.
  Add(counts.released, counts.releasedSinks.front()->Ledger().Tally(), true);
  counts.releasedSinks.pop_front();
}

void Unsubscribe(ThreadCounts& counts, OpenSubscription& s) {
  if (s.subscribe->Unsubscribe(nullptr, s.cookie) != S_OK) ++counts.recoveryFailures;
  // Only after Unsubscribe has returned: set earlier, the flag would count deliveries that are
  // still allowed as late.
  s.sink->Closed();
  Watch(counts, s.sink);
}

// One call of the mix on one object.
void OneCall(std::minstd_rand& random, Client& c, ThreadCounts& counts, std::deque<OpenSubscription>& open) {
  // Draws 0 to 8. Two of the nine values subscribe and one (8, the default case) closes the oldest
  // subscription, so a thread tends to hold some open.
  const unsigned what = random() % 9;
  const bool on = random() % 2 == 0;
  rob::Bstr task(kToggled[random() % std::size(kToggled)]);
  const RobTaskSelectionState state = on ? TaskSelectionState_On : TaskSelectionState_Off;
  ULONG total = 0, used = 0;
  switch (what) {
    case 0: CountSync(counts, c.kelvo.get(), c.kelvo->GetPgmMem(nullptr, &total, &used)); break;
    case 1: {
      RobInParams rip = c.sink->Params();
      // The return value is dropped on purpose: the outcome is counted when the result reaches the
      // sink, and a call that never gets one shows as missing. The other asynchronous cases do the
      // same.
      c.kelvo->GetPgmMem(&rip, &total, &used);
      break;
    }
    case 2: {
      RobRetrievalParams ret{};
      // Gives -1, 0, 1 or 2. The cast comes before the subtraction, so a drawn 0 becomes -1 and
      // not a huge unsigned number.
      ret.noOfElts = static_cast<LONG>(random() % 4) - 1;
      rob::ComPtr<IRobEnumTaskPanel> tasks;
      LONG userChange = 0;
      const HRESULT hr = c.kelvo3->GetTaskPanel3(nullptr, &ret, tasks.out(), &userChange);
      CountSync(counts, c.kelvo.get(), hr);
      if (tasks) DrainPanel(tasks.get());
      break;
    }
    case 3: {
      RobInParams rip = c.sink->Params();
      RobRetrievalParams ret{};
      ret.noOfElts = 3;
      rob::ComPtr<IRobEnumTaskPanel> tasks;
      c.kelvo->GetTaskPanel(&rip, &ret, tasks.out());
      break;
    }
    case 4: CountSync(counts, c.kelvo.get(), c.kelvo->SetTaskSelectionState(nullptr, task.get(), state)); break;
    case 5: {
      RobInParams rip = c.sink->Params();
      c.kelvo->SetTaskSelectionState(&rip, task.get(), state);
      break;
    }
    case 6:
    case 7: {
      if (open.size() >= kMaxOpenSubscriptions) break;
      rob::ComPtr<WatchSink> sink = WatchSink::Make();
      RobEventParams rep = sink->Params();
      ULONG cookie = 0;
      const HRESULT hr = c.subscribe->Subscribe(nullptr, &rep, &cookie);
      if (hr == S_OK) {
        ++counts.subscriptions;
        // Keeps the interface it subscribed through: the cookie has to go back to that object,
        // while the call that closes it may be working on another client. The reference also keeps
        // the object alive.
        open.push_back(OpenSubscription{c.subscribe, cookie, sink});
      } else {
        ++counts.subscribeFailures;
        // A channel that refuses leaves the text as it was: empty on an object
        // that never failed before, else some earlier failure's, whole.
        const std::wstring text = rob::kelvo::LastErrorText(c.kelvo.get());
        if (!text.empty() && !IsWholeErrorText(text)) ++counts.brokenErrorTexts;
      }
      break;
    }
    default:
      if (!open.empty()) {
        Unsubscribe(counts, open.front());
        open.pop_front();
      }
      break;
  }
}

}  // namespace

bool SoakReport::Holds(const SoakOptions& options) const {
  // A smaller heap counts as no growth, since the unsigned difference would wrap: 40 MB after
  // warm-up and 38 MB at the end give 0.
  const std::uint64_t growth = heapEnd > heapWarm ? heapEnd - heapWarm : 0;
  // Failed calls and refused subscriptions are left out, as injected faults may cause them.
  return async.missing == 0 && async.duplicates == 0 && async.unknown == 0 && async.afterSeal == 0 &&
         lateEvents == 0 && brokenErrorTexts == 0 && recoveryFailures == 0 && growth <= options.maxGrowthBytes;
}

SoakReport RunSoak(const SoakOptions& options) {
  SoakReport report;
  report.heapStart = HeapInUse();
  report.residentStart = Resident();

  std::vector<std::shared_ptr<rob::vc::VirtualController>> controllers;
  std::vector<std::uint64_t> generations;
  for (int k = 0; k < options.controllers; ++k) {
    controllers.push_back(rob::vc::BindController(ControllerName(k)));
    controllers.back()->Reset();
    // Read after Reset, so that the restarts reported at the end are only those of the run.
    generations.push_back(controllers.back()->Generation());
  }
  std::vector<Client> shared(static_cast<std::size_t>(options.objects));
  for (int m = 0; m < options.objects; ++m) {
    // Deals the objects out in turn: five objects on two controllers go to SOAK1, SOAK2, SOAK1,
    // SOAK2, SOAK1. This needs at least one controller.
    if (!Bind(shared[m], ControllerName(m % options.controllers))) ++report.recoveryFailures;
  }
  for (int k = 0; k < options.controllers; ++k) {
    rob::vc::FaultSettings faults = options.faults;
    // Each controller gets its own seed, so their faults do not run in step: a seed of 7 with
    // three controllers gives 7, 8 and 9.
    faults.seed = options.faults.seed + static_cast<std::uint32_t>(k);
    controllers[k]->Faults().Set(faults);
  }

  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
  // Sized before the first thread starts and not resized later, since each thread holds a
  // reference to its element.
  std::vector<ThreadCounts> counts(static_cast<std::size_t>(options.threads));
  std::vector<std::thread> threads;
  for (int t = 0; t < options.threads; ++t) {
    threads.emplace_back([&, t] {
      rob::kelvo::ComApartment apartment;
      // Fixed seeds repeat each thread's draws from run to run, though not the timing. They start
      // at 1 because minstd_rand turns a seed of 0 into 1, which would make the first two threads
      // draw alike.
      std::minstd_rand random(static_cast<unsigned>(t + 1));
      ThreadCounts& mine = counts[t];
      std::deque<OpenSubscription> open;
      Client own;
      int ownRounds = 0;
      const std::wstring ownController = ControllerName(t % options.controllers);
      if (!Bind(own, ownController)) ++mine.recoveryFailures;
      while (Clock::now() < deadline) {
        // About one call in four goes to the thread's own object. While that could not be created,
        // the shared ones take every call, so there must be at least one.
        if (own.kelvo && random() % 4 == 0) {
          OneCall(random, own, mine, open);
          if (++ownRounds >= kPrivateObjectRounds) {
            // Released with calls perhaps still on their way: none may reach
            // its sink once the release has returned.
            for (auto it = open.begin(); it != open.end();) {
              // Subscriptions on shared objects stay open. One left on the own object would hold a
              // reference to it, and the release below would not be the last.
              if (it->subscribe.get() == own.subscribe.get()) {
                Unsubscribe(mine, *it);
                it = open.erase(it);
              } else {
                ++it;
              }
            }
            // A second reference, because the assignment below drops the client's, and the sink
            // must outlive the object to be sealed and counted.
            rob::ComPtr<LedgerSink> sink = own.sink;
            own = Client{};
            // Sealed only once the release has returned: a result that comes during the release is
            // still in order, one after it is not.
            sink->Ledger().Seal();
            Released(mine, std::move(sink));
            if (!Bind(own, ownController)) ++mine.recoveryFailures;
            ownRounds = 0;
          }
        } else {
          OneCall(random, shared[random() % shared.size()], mine, open);
        }
      }
      for (OpenSubscription& s : open) Unsubscribe(mine, s);
      open.clear();
      rob::ComPtr<LedgerSink> sink = own.sink;
      // Unlike the replacements above, this last object waits up to 10 seconds for its results
      // before it goes. A call still open then is truly missing, which is why its sink goes to
      // finalSinks.
      sink->Ledger().WaitForAll(10000);
      own = Client{};
      sink->Ledger().Seal();
      mine.finalSinks.push_back(sink);
    });
  }
  // The heap after warm-up: a quarter of the run.
  std::this_thread::sleep_until(start + (deadline - start) / 4);
  // Read while the threads are running, so the baseline includes what they hold at that moment. In
  // a run of 60 s this falls at 15 s.
  report.heapWarm = HeapInUse();
  for (std::thread& t : threads) t.join();
  for (Client& c : shared) c.sink->Ledger().WaitForAll(10000);
  // Taken while the shared objects still live and before the recovery round allocates anything, to
  // compare with heapWarm.
  report.heapEnd = HeapInUse();

  // Faults off: every object serves again without a new Init, and new
  // subscriptions deliver.
  for (auto& controller : controllers) controller->Faults().Set(rob::vc::FaultSettings{});
  for (int m = 0; m < options.objects; ++m) {
    Client& c = shared[m];
    ULONG total = 0, used = 0;
    if (c.kelvo->GetPgmMem(nullptr, &total, &used) != S_OK) ++report.recoveryFailures;
    rob::ComPtr<WatchSink> sink = WatchSink::Make();
    RobEventParams rep = sink->Params();
    ULONG cookie = 0;
    if (c.subscribe->Subscribe(nullptr, &rep, &cookie) != S_OK) {
      ++report.recoveryFailures;
      continue;
    }
    auto& controller = *controllers[m % options.controllers];
    const std::vector<rob::vc::TaskInfo> tasks = controller.Tasks();
    const auto rob2 = std::find_if(tasks.begin(), tasks.end(), [](const auto& t) { return t.name == L"T_ROB2"; });
    const bool wasOn = rob2 != tasks.end() && rob2->selection == rob::vc::Selection::On;
    // Flips the present state, so that the selection really changes and there is something to
    // report; setting the same state again need not raise an event.
    controller.SelectTask(L"T_ROB2", wasOn ? rob::vc::Selection::Off : rob::vc::Selection::On);
    const auto until = Clock::now() + 10s;
    while (sink->Events() == 0 && Clock::now() < until) std::this_thread::sleep_for(1ms);
    if (sink->Events() == 0) ++report.recoveryFailures;
    if (c.subscribe->Unsubscribe(nullptr, cookie) != S_OK) ++report.recoveryFailures;
    sink->Closed();
    // The threads have been joined, so the first one's counts are free to use. This needs at least
    // one thread.
    Watch(counts[0], sink);
  }

  std::vector<rob::ComPtr<LedgerSink>> sinks;
  for (Client& c : shared) {
    sinks.push_back(c.sink);
    c = Client{};
    // Again after the release, so that only results that come once it has returned count against
    // the object.
    sinks.back()->Ledger().Seal();
  }
  std::this_thread::sleep_for(50ms);  // time for anything that should not come

  // These ledgers had their wait after the join, so a call without a result counts as missing
  // here.
  for (auto& sink : sinks) Add(report.async, sink->Ledger().Tally(), false);
  for (ThreadCounts& c : counts) {
    report.syncCalls += c.syncCalls;
    for (int i = 0; i < static_cast<int>(Outcome::Count); ++i) report.syncByOutcome[i] += c.syncByOutcome[i];
    report.subscriptions += c.subscriptions;
    report.subscribeFailures += c.subscribeFailures;
    report.brokenErrorTexts += c.brokenErrorTexts;
    report.recoveryFailures += c.recoveryFailures;
    // Objects replaced during the run may have had calls under way, so their open calls are not
    // missing. Those of finalSinks were waited for and do count.
    Add(report.async, c.released, true);
    for (auto& sink : c.releasedSinks) Add(report.async, sink->Ledger().Tally(), true);
    for (auto& sink : c.finalSinks) Add(report.async, sink->Ledger().Tally(), false);
    report.events += c.events;
    report.lateEvents += c.lateEvents;
    for (auto& w : c.watched) {
      // Adds the sinks still in the queue; those pushed out were added to c.events by Watch, so
      // each sink counts once.
      report.events += w->Events();
      report.lateEvents += w->Late();
    }
    // Keeps one code only, that of the last thread that has any.
    if (c.otherCode) report.otherCode = c.otherCode;
  }
  for (int k = 0; k < options.controllers; ++k) report.restarts += controllers[k]->Generation() - generations[k];
  report.residentEnd = Resident();
  return report;
}

void Print(std::ostream& out, const SoakOptions& o, const SoakReport& r) {
  const auto mb = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  out << "soak: " << o.threads << " threads, " << o.objects << " objects, " << o.controllers << " controllers, "
      << o.seconds << " s\n";
  out << "sync calls: " << r.syncCalls;
  if (r.otherCode) out << " (a failure of no known kind: 0x" << std::hex << r.otherCode << std::dec << ")";
  out << "\n";
  for (int i = 0; i < static_cast<int>(Outcome::Count); ++i) {
    if (r.syncByOutcome[i]) out << "  " << NameOf(static_cast<Outcome>(i)) << ": " << r.syncByOutcome[i] << "\n";
  }
  out << "async calls: " << r.async.calls << ", results: " << r.async.results << ", missing: " << r.async.missing
      << ", duplicated: " << r.async.duplicates << ", unknown: " << r.async.unknown
      << ", after release: " << r.async.afterSeal << "\n";
  for (int i = 0; i < static_cast<int>(Outcome::Count); ++i) {
    if (r.async.byOutcome[i]) out << "  " << NameOf(static_cast<Outcome>(i)) << ": " << r.async.byOutcome[i] << "\n";
  }
  out << "subscriptions: " << r.subscriptions << " (refused " << r.subscribeFailures << "), events: " << r.events
      << ", after Unsubscribe: " << r.lateEvents << "\n";
  out << "controller restarts: " << r.restarts << ", error texts not whole: " << r.brokenErrorTexts
      << ", failures once faults were off: " << r.recoveryFailures << "\n";
  // Set after the seconds are printed, which keep the stream's own format. Both settings stay on
  // the stream when Print returns.
  out.setf(std::ios::fixed);
  out.precision(1);
  out << "heap in use: start " << mb(r.heapStart) << " MB, after warm-up " << mb(r.heapWarm) << " MB, end "
      << mb(r.heapEnd) << " MB (bound " << mb(o.maxGrowthBytes) << " MB); resident: start " << mb(r.residentStart)
      << " MB, end " << mb(r.residentEnd) << " MB\n";
  out << (r.Holds(o) ? "invariants hold" : "INVARIANTS BROKEN") << "\n";
}

}  // namespace rob::soak
