// kelvo watch: subscribes to task panel events through the component and shows
// each one decoded, until the count, the time-out or Ctrl-C; then unsubscribes.
#include <chrono>

#include "tools/kelvo/CellActivity.h"
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/EventReport.h"
#include "tools/kelvo/StopSignal.h"

namespace rob::kelvo {

namespace {

// How often the wait for the next event looks at Ctrl-C and the time-out.
constexpr std::chrono::milliseconds kPollSlice{100};

}  // namespace

int RunWatch(Session& session, Output& output, const WatchOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto events = EventQueue::Make();
  const ULONG cookie = Subscribe(session, *events.get(), TaskPanelEvents);
  std::optional<CellActivity> cell;
  if (options.cellChangesMs != 0 && session.Controller()) {
    cell.emplace(session.Controller(), std::chrono::milliseconds(options.cellChangesMs));
  }
  if (!output.Json()) {
    output.Out() << "Watching task panel events of " << session.Url() << " (cookie " << cookie << ")";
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
    return kExitIncomplete;
  }
  return kExitOk;
}

}  // namespace rob::kelvo
