#include "tools/kelvo/DemoRunStep.h"

#include <chrono>

#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/ExecutionCalls.h"
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/Failure.h"

namespace rob::kelvo {

namespace {

// How long one step of the simulated program takes in the demo, and how long
// the demo waits for its run to end.
constexpr std::chrono::milliseconds kDemoTick{25};
constexpr std::chrono::seconds kRunTimeout{10};

}  // namespace

std::vector<DemoStep> RunTwoCycles(Session& session) {
  if (const auto controller = session.Controller()) controller->SetExecutionTick(kDemoTick);
  auto executionEvents = EventQueue::Make();
  auto stateEvents = EventQueue::Make();
  const ULONG executionCookie = Subscribe(session, *executionEvents.get(), ExecutionEvents);
  const ULONG stateCookie = Subscribe(session, *stateEvents.get(), CtrlExecStateEvents);

  std::vector<DemoStep> steps;
  StartSettings settings;
  settings.cycle = 2;
  StartExecution(session, settings);
  steps.push_back({"start", "a run of 2 cycles on the selected tasks", {{"cycle", 2}}});

  // The run ends by itself: the run state turns to stopped without a stop.
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  bool stopped = false;
  while (!stopped) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::optional<ReceivedEvent> event = left.count() > 0 ? stateEvents->Take(left) : std::nullopt;
    if (!event) session.Fail("waiting for the run to end", kTimedOut, L"the run did not end by itself in time");
    rob::Variant data;
    event->DataInto(data);
    stopped = DecodeCtrlExecStateEventData(session, data.get()).members["execution"] == "stopped";
  }
  // Every execution event was delivered before the run state's last one: one
  // channel delivers both subscriptions' events in the order they were sent.
  while (std::optional<ReceivedEvent> event = executionEvents->Take(std::chrono::milliseconds(0))) {
    rob::Variant data;
    event->DataInto(data);
    EventFields fields = DecodeExecutionEventData(session, data.get());
    steps.push_back({"execution", fields.line, std::move(fields.members)});
  }
  steps.push_back({"run ended", "by itself after its 2 cycles, without a stop", {{"stoppedBy", "itself"}}});

  Unsubscribe(session, executionCookie);
  Unsubscribe(session, stateCookie);
  executionEvents->Close();
  stateEvents->Close();
  return steps;
}

}  // namespace rob::kelvo
