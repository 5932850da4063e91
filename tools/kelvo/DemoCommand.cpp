// kelvo demo: a short guided tour, always against the simulated controller
// (the virtual controller built into this program), as its first line says. It binds,
// reads program memory and the task panel, subscribes to task panel events,
// selects a task and deselects it again (or the other way round) while watching
// the events, runs the program for two cycles while watching its execution
// events, and prints each step.
#include <algorithm>
#include <chrono>

#include "tools/kelvo/Commands.h"
#include "tools/kelvo/DemoRunStep.h"
#include "tools/kelvo/EventReport.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// How long the tour waits for the event of its own selection change.
constexpr std::chrono::seconds kEventTimeout{5};

// The steps, printed as they happen or collected into one JSON document.
class Tour {
 public:
  // Both references are kept, so the output and the session must outlive the tour.
  Tour(Output& output, Session& session) : output_(output), session_(session) {}

  // In JSON mode the text is dropped and only the details are kept, with the step name added to
  // them; nothing is printed until Finish.
  void Step(const char* name, const std::string& text, nlohmann::json details = nlohmann::json::object()) {
    ++steps_;
    if (output_.Json()) {
      details["step"] = name;
      json_.push_back(std::move(details));
      return;
    }
    std::string label = "[" + std::to_string(steps_) + "] " + name;
    // Pads the label to 18 columns so the texts line up, and keeps at least one space after a
    // longer one. "[1] bind" has 8 characters and gets 10 spaces; a label of 20 characters grows
    // to 21.
    label.resize(std::max<std::size_t>(label.size() + 1, 18), ' ');
    // Flushed at each step, so the line is visible while the tour waits for the next event.
    output_.Out() << label << text << std::endl;
  }
  void Tasks(const std::vector<TaskRow>& tasks) {
    if (!output_.Json()) PrintTasks(output_.Out(), tasks, "      ");
  }
  void Finish(const std::string& text) {
    if (output_.Json()) {
      output_.Document({{"url", session_.Url()},
                        {"controller", "the virtual controller built into this program"},
                        {"classVersion", session_.ClassVersion()},
                        {"async", session_.Async()},
                        {"steps", json_}});
    } else {
      output_.Out() << text << '\n';
    }
  }

 private:
  Output& output_;
  Session& session_;
  unsigned steps_ = 0;
  nlohmann::json json_ = nlohmann::json::array();
};

// The pointer leads into the caller's vector and is valid only while that vector lives unchanged.
const TaskRow* FindTask(const std::vector<TaskRow>& tasks, const std::wstring& name) {
  const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const TaskRow& t) { return t.name == name; });
  return it == tasks.end() ? nullptr : &*it;
}

// Waits for an event whose task panel shows the task in that state; events of
// other changes are passed over.
DecodedEvent AwaitState(Session& session, EventQueue& events, const std::wstring& task,
                        RobTaskSelectionState state) {
  // One deadline covers the whole wait, so unrelated events cannot prolong it. If one arrives
  // after 2 seconds, 3 seconds are left for the rest.
  const auto deadline = std::chrono::steady_clock::now() + kEventTimeout;
  for (;;) {
    // The cast cuts off fractions, so less than one millisecond left counts as 0 and ends the wait
    // as a timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::optional<ReceivedEvent> event = left.count() > 0 ? events.Take(left) : std::nullopt;
    if (!event) {
      session.Fail("waiting for the task panel event", kTimedOut,
                   L"no event showed " + task + L" " + Widen(StateName(state)));
    }
    DecodedEvent decoded = DecodeEvent(session, std::move(*event));
    if (decoded.failure) throw *decoded.failure;
    // The panel is dereferenced without a test, which relies on the queue being subscribed to task
    // panel events only.
    const TaskRow* row = FindTask(decoded.panel->tasks, task);
    if (row != nullptr && row->state == state) return decoded;
  }
}

// The queue must be subscribed before this is called, since the event to wait for is caused by the
// selection made here. number is passed on to EventJson for the event's JSON details.
void ChangeAndWatch(Tour& tour, Session& session, EventQueue& events, const std::wstring& task, bool on,
                    unsigned number) {
  const std::string name = Narrow(task);
  SelectTask(session, task, on);
  tour.Step(on ? "select" : "deselect", name + (on ? " on" : " off"), {{"task", name}, {"state", on ? "On" : "Off"}});
  const RobTaskSelectionState state = on ? TaskSelectionState_On : TaskSelectionState_Off;
  const DecodedEvent decoded = AwaitState(session, events, task, state);
  tour.Step("event",
            "id " + std::to_string(decoded.event.eventId) + ": " + name + " is " + StateName(state) + " (" +
                std::to_string(decoded.panel->tasks.size()) + " tasks, change count " +
                std::to_string(decoded.panel->changeCount) + ")",
            EventJson(decoded, number));
}

int RunDemo(Session& session, Output& output) {
  if (!output.Json()) {
    output.Out() << "kelvo demo: the component against the simulated controller " << session.Url()
                 << ", the virtual controller built into this program\n\n";
  }
  Tour tour(output, session);
  const std::string progId = Narrow(session.ProgId());
  tour.Step("bind",
            progId + " created through the component model and bound to " + session.Url() + " (class version " +
                std::to_string(session.ClassVersion()) + ", " + (session.Async() ? "asynchronous" : "synchronous") +
                " calls)",
            {{"progId", progId}, {"url", session.Url()}});

  const ProgramMemory memory = ReadProgramMemory(session);
  tour.Step("memory", std::to_string(memory.total) + " bytes of program memory, " + std::to_string(memory.used) + " used",
            {{"total", memory.total}, {"used", memory.used}});

  const TaskPanel panel = ReadTaskPanel(session);
  tour.Step("task panel",
            std::to_string(panel.tasks.size()) + " tasks in " + std::to_string(panel.pages) + " pages, change count " +
                std::to_string(panel.changeCount),
            {{"pages", panel.pages}, {"changeCount", panel.changeCount}, {"tasks", TasksJson(panel.tasks)}});
  tour.Tasks(panel.tasks);

  // Takes the first row in panel order that is On or Off; an NA task cannot be switched.
  const auto selectable = std::find_if(panel.tasks.begin(), panel.tasks.end(),
                                       [](const TaskRow& t) { return t.state != TaskSelectionState_NA; });
  if (selectable == panel.tasks.end()) {
    session.Fail("choosing a task", E_FAIL, L"the task panel has no task that can be selected");
  }
  const std::wstring task = selectable->name;
  // Remembered so that the second change can put the task back. A task that was On goes Off and
  // then On again, and one that was Off goes the other way.
  const bool wasOn = selectable->state == TaskSelectionState_On;

  auto events = EventQueue::Make();
  const ULONG cookie = Subscribe(session, *events.get(), TaskPanelEvents);
  tour.Step("subscribe", "task panel events, cookie " + std::to_string(cookie), {{"cookie", cookie}});

  ChangeAndWatch(tour, session, *events.get(), task, !wasOn, 1);
  // Reads the panel afresh, so this step shows the state from a request and not from the event.
  // after must stay alive while row is used, because row points into it.
  const TaskPanel after = ReadTaskPanel(session);
  const TaskRow* row = FindTask(after.tasks, task);
  const char* shown = row ? StateName(row->state) : "missing";
  tour.Step("read", Narrow(task) + " is " + shown + " in the task panel", {{"task", Narrow(task)}, {"state", shown}});
  ChangeAndWatch(tour, session, *events.get(), task, wasOn, 2);

  // The subscription ends before its queue is closed, so the sink is not closed while events are
  // still being requested for it.
  Unsubscribe(session, cookie);
  events->Close();
  tour.Step("unsubscribe", "cookie " + std::to_string(cookie) + "; no more events", {{"cookie", cookie}});
  // Runs after the selection is restored, so the program runs with the tasks that were selected
  // before the tour. RunTwoCycles makes its own queues and returns its steps only when the run has
  // ended, so they appear together. The loop variable is not const, which lets the details be
  // moved out.
  for (DemoStep& step : RunTwoCycles(session)) tour.Step(step.name, step.text, std::move(step.details));
  tour.Finish("\nDone: " + Narrow(task) + " is " + (wasOn ? "On" : "Off") + " again, as before the tour.");
  return kExitOk;
}

}  // namespace

void AddDemoCommand(CommandList& commands) {
  commands.AddSimulated("demo",
                        "a short guided tour against the simulated controller (always, without --simulate): bind, "
                        "read program memory and the task panel, select and deselect a task while watching its events, "
                        "run the program for two cycles",
                        RunDemo);
}

}  // namespace rob::kelvo
