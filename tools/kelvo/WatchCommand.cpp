// kelvo watch: subscribes to events of one or more types (--type a,b; the task
// panel's by default) through the component and shows each one decoded by the
// decoder of its type, until the count, the time-out or Ctrl-C; then
// unsubscribes.
#include <chrono>
#include <stdexcept>

#include "tools/kelvo/CellActivity.h"
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/EventReport.h"
#include "tools/kelvo/WatchedEvent.h"
#include "tools/kelvo/StopSignal.h"

namespace rob::kelvo {

namespace {

// How often the wait for the next event looks at Ctrl-C and the time-out.
constexpr std::chrono::milliseconds kPollSlice{100};

struct WatchOptions {
  unsigned count = 0;           // 0: until Ctrl-C (or the time-out)
  unsigned timeoutSeconds = 0;  // 0: none
  unsigned cellChangesMs = 0;   // the simulated controller's cell changes a selection this often (0: never)
  std::string types = "task-panel";  // the comma-separated types to follow
};

// "task panel", "task panel and execution", "a, b and c".
std::string Described(const std::vector<const EventType*>& types) {
  std::string text;
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i != 0) text += i + 1 == types.size() ? " and " : ", ";
    text += types[i]->description;
  }
  return text;
}

int RunWatch(Session& session, Output& output, const WatchOptions& options) {
  using Clock = std::chrono::steady_clock;
  const std::vector<const EventType*> types = ParseEventTypes(options.types);
  auto events = EventQueue::Make();
  // Each subscription's events carry its type's place in the list (from 1).
  std::vector<ULONG> cookies;
  for (std::size_t i = 0; i < types.size(); ++i) {
    cookies.push_back(Subscribe(session, *events.get(), types[i]->subscriptionType, static_cast<ULONG>(i + 1)));
  }
  std::optional<CellActivity> cell;
  if (options.cellChangesMs != 0 && session.Controller()) {
    cell.emplace(session.Controller(), std::chrono::milliseconds(options.cellChangesMs));
  } else if (session.Simulated()) {
    // The simulated cell lives in this process: nothing else can change it.
    output.Err() << "kelvo: warning: nothing changes the simulated cell, so no events will come; give "
                    "--cell-changes MS to have its cell switch a task's selection every MS milliseconds\n";
  }
  if (!output.Json()) {
    output.Out() << "Watching " << Described(types) << " events of " << session.Url() << " (cookie";
    for (const ULONG cookie : cookies) output.Out() << (cookie == cookies.front() ? " " : ", ") << cookie;
    output.Out() << ")";
    if (options.count != 0) output.Out() << " for " << options.count << (options.count == 1 ? " event" : " events");
    output.Out() << "; Ctrl-C ends" << std::endl;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
  unsigned received = 0;
  unsigned undecoded = 0;
  bool timedOut = false;
  while ((options.count == 0 || received < options.count) && !StopRequested()) {
    if (options.timeoutSeconds != 0 && Clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    std::optional<ReceivedEvent> event = events->Take(kPollSlice);
    if (!event) continue;
    const ULONG place = event->userDef;
    if (place == 0 || place > types.size()) continue;  // no subscription of this run
    const WatchedEvent watched = DecodeWatchedEvent(session, *types[place - 1], std::move(*event));
    ++received;
    if (watched.decoded.failure) ++undecoded;
    if (output.Json()) {
      output.Line(WatchedEventJson(watched, received));
    } else {
      PrintWatchedEvent(output.Out(), watched, received);
      output.Out().flush();
    }
  }

  cell.reset();  // its last change may still come as an event; it is not shown
  for (const ULONG cookie : cookies) Unsubscribe(session, cookie);
  events->Close();
  if (!output.Json()) output.Out() << "Unsubscribed after " << received << (received == 1 ? " event" : " events") << '\n';
  if (undecoded != 0) {
    output.Err() << "kelvo: " << undecoded << " of " << received << " events could not be decoded\n";
    return kExitFailed;
  }
  if (timedOut && options.count != 0 && received < options.count) {
    output.Err() << "kelvo: timed out after " << options.timeoutSeconds << " s with " << received << " of "
                 << options.count << " events\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void AddWatchCommand(CommandList& commands) {
  auto options = MakeOptions<WatchOptions>();
  Command watch = commands.Add(
      "watch",
      "show events as they come, each decoded, until the count, the time-out or Ctrl-C (--json: one line each)",
      [options](Session& session, Output& output) { return RunWatch(session, output, *options); });
  watch.Option("--count", options->count, "stop after this many events (0: no limit)").ShowDefault();
  watch.Option("--timeout", options->timeoutSeconds, "stop after this many seconds (0: no limit)")
      .ShowDefault();
  watch.Option("--cell-changes", options->cellChangesMs,
                   "with --simulate: the simulated cell switches a task's selection every this many "
                   "milliseconds, so that there are events to watch (0: never)")
      .ShowDefault()
      .Needs(commands.SimulateOption());
  watch.Option("--type", options->types, "the event types to follow, comma-separated: " + EventTypeNames())
      .ShowDefault()
      .Check([](const std::string& list) {
        try {
          ParseEventTypes(list);
        } catch (const std::invalid_argument& refused) {
          return std::string(refused.what());
        }
        return std::string();
      });
}

}  // namespace rob::kelvo
