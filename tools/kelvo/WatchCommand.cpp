// kelvo watch: subscribes to task panel events through the component and shows
// each one decoded, until the count, the time-out or Ctrl-C; then unsubscribes.
#include <chrono>

#include <CLI/CLI.hpp>

#include "tools/kelvo/CellActivity.h"
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/EventReport.h"
#include "tools/kelvo/ExecutionEventReport.h"
#include "tools/kelvo/StopSignal.h"

namespace rob::kelvo {

namespace {

// How often the wait for the next event looks at Ctrl-C and the time-out.
constexpr std::chrono::milliseconds kPollSlice{100};

struct WatchOptions {
  unsigned count = 0;           // 0: until Ctrl-C (or the time-out)
  unsigned timeoutSeconds = 0;  // 0: none
  unsigned cellChangesMs = 0;   // the simulated controller's cell changes a selection this often (0: never)
  std::string type = "task-panel";  // or one of kExecutionWatchTypes
};

int RunWatch(Session& session, Output& output, const WatchOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto events = EventQueue::Make();
  const ExecutionWatchType* execution = FindExecutionWatchType(options.type);  // null: task panel events
  const ULONG cookie = Subscribe(session, *events.get(), execution ? execution->subscriptionType : ULONG{TaskPanelEvents});
  std::optional<CellActivity> cell;
  if (options.cellChangesMs != 0 && session.Controller()) {
    cell.emplace(session.Controller(), std::chrono::milliseconds(options.cellChangesMs));
  } else if (session.Simulated()) {
    // The simulated cell lives in this process: nothing else can change it.
    output.Err() << "kelvo: warning: nothing changes the simulated cell, so no events will come; give "
                    "--cell-changes MS to have its cell switch a task's selection every MS milliseconds\n";
  }
  if (!output.Json()) {
    output.Out() << "Watching " << (execution ? execution->title : "task panel events") << " of " << session.Url()
                 << " (cookie " << cookie << ")";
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
    if (execution) {
      const ExecutionEventReport report = DecodeExecutionEvent(session, *execution, *event);
      ++received;
      if (report.failure) ++undecoded;
      if (output.Json()) {
        output.Line(ExecutionEventJson(*event, report, received));
      } else {
        PrintExecutionEvent(output.Out(), *event, report, received);
        output.Out().flush();
      }
      continue;
    }
    const DecodedEvent decoded = DecodeEvent(session, std::move(*event));
    ++received;
    if (decoded.failure) ++undecoded;
    if (output.Json()) {
      output.Line(EventJson(decoded, received));
    } else {
      PrintEvent(output.Out(), decoded, received);
      output.Out().flush();
    }
  }

  cell.reset();  // its last change may still come as an event; it is not shown
  Unsubscribe(session, cookie);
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
  CLI::App& watch = commands.Add(
      "watch",
      "show task panel events (or, with --type, events of execution) as they come, until the count, the time-out or "
      "Ctrl-C (--json: one line each)",
      [options](Session& session, Output& output) { return RunWatch(session, output, *options); });
  watch.add_option("--count", options->count, "stop after this many events (0: no limit)")->capture_default_str();
  watch.add_option("--timeout", options->timeoutSeconds, "stop after this many seconds (0: no limit)")
      ->capture_default_str();
  watch.add_option("--cell-changes", options->cellChangesMs,
                   "with --simulate: the simulated cell switches a task's selection every this many "
                   "milliseconds, so that there are events to watch (0: never)")
      ->capture_default_str()
      ->needs(commands.SimulateOption());
  watch.add_option("--type", options->type, "the events: task-panel, execution, exec-state, cycle, hold-to-run")
      ->check(CLI::IsMember({"task-panel", "execution", "exec-state", "cycle", "hold-to-run"}))
      ->capture_default_str();
}

}  // namespace rob::kelvo
