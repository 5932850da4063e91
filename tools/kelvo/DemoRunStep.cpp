#include "tools/kelvo/DemoRunStep.h"

#include <chrono>

#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/ExecutionCalls.h"
#include "tools/kelvo/ExecutionEventReport.h"

namespace rob::kelvo {

namespace {

// How long one step of the simulated program takes in the demo, and how long
// the demo waits for its run to end.
constexpr std::chrono::milliseconds kDemoTick{25};
constexpr std::chrono::seconds kRunTimeout{10};

}  // namespace

std::vector<DemoStep> RunTwoCycles(Session& session) {
  if (const auto controller = session.Controller()) controller->SetExecutionTick(kDemoTick);
  const ExecutionWatchType& executionType = *FindExecutionWatchType("execution");
  const ExecutionWatchType& stateType = *FindExecutionWatchType("exec-state");
  auto executionEvents = EventQueue::Make();
  auto stateEvents = EventQueue::Make();
  const ULONG executionCookie = Subscribe(session, *executionEvents.get(), executionType.subscriptionType);
  const ULONG stateCookie = Subscribe(session, *stateEvents.get(), stateType.subscriptionType);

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
    const ExecutionEventReport report = DecodeExecutionEvent(session, stateType, *event);
    if (report.failure) throw *report.failure;
    stopped = report.fields["state"] == "stopped";
  }
  // Every execution event was delivered before the run state's last one: one
  // channel delivers both subscriptions' events in the order they were sent.
  while (std::optional<ReceivedEvent> event = executionEvents->Take(std::chrono::milliseconds(0))) {
    const ExecutionEventReport report = DecodeExecutionEvent(session, executionType, *event);
    if (report.failure) throw *report.failure;
    steps.push_back({"execution", report.line, report.fields});
  }
  steps.push_back({"run ended", "by itself after its 2 cycles, without a stop", {{"stoppedBy", "itself"}}});

  Unsubscribe(session, executionCookie);
  Unsubscribe(session, stateCookie);
  executionEvents->Close();
  stateEvents->Close();
  return steps;
}

}  // namespace rob::kelvo
