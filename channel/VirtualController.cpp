/*
 * Answers text requests from a table of handlers and tells listeners of the changes they make. A
 * request enters through Handle, which holds the mutex while the handler reads or changes the
 * panel, the modules, the program or the execution model. Handlers and the methods ending in
 * Locked therefore rely on the mutex being held and must not take it again. Events are posted
 * under the same mutex to listeners that are held weakly. Restart is the exception in its order of
 * work: it ends the listeners after letting the mutex go. A process-wide registry gives each name
 * one shared controller.
 */
#include "channel/VirtualController.h"

#include <algorithm>
#include <map>

#include "channel/DefaultCell.h"
#include "channel/RequestArgs.h"
#include "channel/TaskPanelText.h"
#include "channel/TextBuilder.h"
#include "channel/symbols/CellFile.h"
#include "channel/symbols/SymbolQuery.h"

namespace rob::vc {

namespace {

// Subscription resources: what each follows, and the kind the request must name.
struct SubscriptionRoute {
  const wchar_t* resource;
  LONG kind;
  EventTopic topic;
};
constexpr SubscriptionRoute kSubscriptionRoutes[] = {
    {L"ExecStateSub", 2, EventTopic::ExecutionEvents},
    {L"CycleOnSub", 1, EventTopic::CycleOn},
    {L"ExecStateChange", 2, EventTopic::ExecStateChange},
    {L"ExecStateChange2", 2, EventTopic::ExecStateChange2},
    {L"BuildLogChange", 2, EventTopic::BuildLogChange},
    {L"TaskPanelSub", 2, EventTopic::TaskPanel},
    {L"ChangeCount", 2, EventTopic::ChangeCount},
    {L"Cycle", 1, EventTopic::Cycle},
    {L"HdTRSub", 2, EventTopic::HoldToRun},
};

}  // namespace

// Requests the controller carries out: verb and resource are matched exactly,
// case included.
struct VirtualController::Route {
  const wchar_t* verb;
  const wchar_t* resource;
  Reply (VirtualController::*handler)(std::wstring_view args);
};

// Spelling matters: "GET" and "Get" are different verbs here. "GET SymbolProperties" finds its
// verb in one row and its resource in another, so it is refused with kVerbNotAllowed, not as
// unknown.
const VirtualController::Route VirtualController::kRoutes[] = {
    {L"GET", L"CycleOn", &VirtualController::GetCycleOn},
    {L"GET", L"TaskSyncState", &VirtualController::GetTaskSyncState},
    {L"GET", L"PgmMem", &VirtualController::GetPgmMem},
    {L"GET", L"TaskPanel", &VirtualController::GetTaskPanel},
    {L"SET", L"TaskPanel", &VirtualController::SetTaskPanel},
    {L"GET", L"ModpossibleAll", &VirtualController::GetModpossibleAll},
    {L"SET", L"ModposAll", &VirtualController::SetModposAll},
    {L"SET", L"Start", &VirtualController::SetStart},
    {L"SET", L"Stop", &VirtualController::SetStop},
    {L"SET", L"ResetPP", &VirtualController::SetResetPP},
    {L"GET", L"Cycle", &VirtualController::GetCycle},
    {L"SET", L"Cycle", &VirtualController::SetCycle},
    {L"SET", L"HdTRCmd", &VirtualController::SetHdTRCmd},
    {L"GET", L"HdTRState", &VirtualController::GetHdTRState},
    {L"Get", L"SymbolProperties", &VirtualController::GetSymbolProperties},
    {L"Get", L"SearchSymbols", &VirtualController::SearchSymbols},
};

// level_, defaultPageSize_ and tick_ have no initialisers in the class and get their first values
// from ResetLocked. No lock is needed yet, as no other thread can know the object.
VirtualController::VirtualController(std::wstring name) : name_(std::move(name)) { ResetLocked(); }

// Needs the mutex once the controller is shared. Listeners and generation_ are not handled here;
// Restart sees to both.
void VirtualController::ResetLocked() {
  level_ = SoftwareLevel::Newest;
  memory_ = ProgramMemory{kDefaultTotalMemory, kDefaultUsedMemory};
  answering_ = true;
  defaultPageSize_ = kDefaultPageSize;
  panel_ = TaskPanel();
  for (const DefaultTask& task : kDefaultTasks) panel_.Add(TaskInfo{task.name, task.selection, task.motion, false});
  modules_ = DefaultModulePositions();
  ResetStateLocked();
  execution_ = ExecutionModel();
  tick_ = kDefaultExecutionTick;
  ++runGeneration_;  // the clock of a run in progress ends
  program_ = DefaultProgram();
}

// Unlike Restart, this keeps the subscriptions and leaves Generation where it is, so existing
// listeners go on to hear of changes to the default cell.
void VirtualController::Reset() {
  Locked([&] { ResetLocked(); });
}
void VirtualController::SetLevel(SoftwareLevel level) {
  Locked([&] { level_ = level; });
}
SoftwareLevel VirtualController::Level() const {
  return Locked([&] { return level_; });
}
void VirtualController::SetProgramMemory(ProgramMemory memory) {
  Locked([&] { memory_ = memory; });
}
ProgramMemory VirtualController::GetProgramMemory() const {
  return Locked([&] { return memory_; });
}
void VirtualController::SetAnswering(bool answering) {
  Locked([&] { answering_ = answering; });
}
bool VirtualController::Answering() const {
  return Locked([&] { return answering_; });
}
// A size of 0 is stored as 1. The same value also goes to the symbol search, so a change here
// affects both the task panel pages and the search replies.
void VirtualController::SetDefaultPageSize(std::uint32_t size) {
  Locked([&] { defaultPageSize_ = std::max<std::uint32_t>(size, 1); });
}
// Changes the panel without posting an event, unlike SelectTask.
bool VirtualController::AddTask(TaskInfo task) {
  return Locked([&] { return panel_.Add(std::move(task)); });
}
bool VirtualController::RemoveTask(std::wstring_view name) {
  return Locked([&] { return panel_.Remove(name); });
}
void VirtualController::ClearTasks() {
  Locked([&] { panel_.Clear(); });
}
void VirtualController::ClearUserChanges() {
  Locked([&] { panel_.ClearUserChanges(); });
}
// The list is copied while the mutex is held, so the caller may keep it, but it does not follow
// later changes.
std::vector<TaskInfo> VirtualController::Tasks() const {
  return Locked([&] { return panel_.Tasks(); });
}
std::uint32_t VirtualController::ChangeCount() const {
  return Locked([&] { return panel_.ChangeCount(); });
}

bool VirtualController::AddModule(ModuleInfo module) {
  return Locked([&] { return modules_.Add(std::move(module)); });
}
void VirtualController::ClearModules() {
  Locked([&] { modules_.Clear(); });
}
std::vector<ModuleInfo> VirtualController::Modules() const {
  return Locked([&] { return modules_.Modules(); });
}
bool VirtualController::SetPositionOutOfLimits(std::wstring_view task, std::wstring_view module, bool outOfLimits) {
  return Locked([&] { return modules_.SetOutOfLimits(task, module, outOfLimits); });
}
void VirtualController::SetMechanicalUnitActive(std::wstring_view task, bool active) {
  Locked([&] { modules_.SetUnitActive(task, active); });
}
void VirtualController::SetProgram(std::shared_ptr<const ProgramModel> program) {
  // Null selects the default program, because the symbol handlers dereference program_ without a
  // check.
  Locked([&] { program_ = program ? std::move(program) : DefaultProgram(); });
}
// The caller shares ownership of the model, so it stays valid even after SetProgram has put
// another in its place.
std::shared_ptr<const ProgramModel> VirtualController::Program() const {
  return Locked([&] { return program_; });
}

SelectOutcome VirtualController::SelectTask(std::wstring_view name, Selection selection) {
  std::lock_guard lock(mutex_);
  const SelectOutcome outcome = panel_.Select(name, selection, false);
  // Selecting the state a task already has gives Unchanged and posts nothing. On a change the
  // panel text goes out before the execution states.
  if (outcome == SelectOutcome::Changed) NotifyLocked(EventTopic::TaskPanel);
  if (outcome == SelectOutcome::Changed) NotifyExecStatesLocked();
  return outcome;
}

// The mutex is not recursive, so a handler that called a public locking method of this controller
// would deadlock.
Reply VirtualController::Handle(std::wstring_view verb, std::wstring_view resource, std::wstring_view args) {
  std::lock_guard lock(mutex_);
  bool verbKnown = false;
  bool resourceKnown = false;
  for (const Route& route : kRoutes) {
    const bool verbMatches = verb == route.verb;
    const bool resourceMatches = resource == route.resource;
    if (verbMatches && resourceMatches) return (this->*route.handler)(args);
    // The scan goes on after a partial match, since only the full table tells which refusal fits.
    // "SET PgmMem" ends with both flags true: SET and PgmMem each occur, but in different rows.
    verbKnown = verbKnown || verbMatches;
    resourceKnown = resourceKnown || resourceMatches;
  }
  // The verb is judged first, so a request with both parts unknown is refused for its verb.
  if (!verbKnown) return Refuse(kUnknownVerb, Counted(verb));
  if (!resourceKnown) return Refuse(kUnknownResource, Counted(resource));
  return Refuse(kVerbNotAllowed, Counted(verb), Counted(resource));
}

Reply VirtualController::GetPgmMem(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"PgmMem"), Counted(args));
  Reply reply;
  AppendFormatted(reply.text, L"-tot_mem %u -used_mem %u", memory_.total, memory_.used);
  return reply;
}

Reply VirtualController::GetTaskPanel(std::wstring_view args) {
  const std::optional<PageRequest> request = ReadPageRequest(args);
  if (!request) return Refuse(kBadArguments, Counted(L"TaskPanel"), Counted(args));
  // Panel, page and level are all read under one hold of the mutex, so the header numbers and the
  // elements describe the same state.
  return Reply{S_OK, FormatTaskPanel(panel_, panel_.Page(request->mark, request->noElts, defaultPageSize_), level_)};
}

Reply VirtualController::SetTaskPanel(std::wstring_view args) {
  const std::optional<SelectionRequest> request = ReadSelectionRequest(args);
  if (!request) return Refuse(kBadArguments, Counted(L"TaskPanel"), Counted(args));
  // The last argument marks this as a client's change, where SelectTask passes false. Unchanged
  // gets the same empty reply as Changed, but without events.
  switch (panel_.Select(request->task, request->selection, true)) {
    case SelectOutcome::UnknownTask: return Refuse(kUnknownTask, Counted(request->task));
    case SelectOutcome::NotAvailable: return Refuse(kTaskNotAvailable, Counted(request->task));
    case SelectOutcome::Changed:
      NotifyLocked(EventTopic::TaskPanel);
      NotifyExecStatesLocked();
      break;
    case SelectOutcome::Unchanged: break;
  }
  return Reply{};
}

Reply VirtualController::GetModpossibleAll(std::wstring_view args) {
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(L"ModpossibleAll"), Counted(args));
  return Reply{S_OK, FormatModPossibleAll(modules_)};
}

// A refusal names the task in error first ("-ErrorTask T ..."), as clients read it.
Reply VirtualController::SetModposAll(std::wstring_view args) {
  const std::optional<ModifyRequest> request = ReadModifyRequest(args);
  if (!request) return Refuse(kBadArguments, Counted(L"ModposAll"), Counted(args));
  // A refusal returns before the loop below, so no change event goes out for a refused request.
  const ModifyOutcome outcome = modules_.ModifyAll(*request);
  switch (outcome.refusal) {
    case ModifyRefusal::OutOfLimits:
      return Refuse(kPositionOutOfLimits, Counted(outcome.failedTask), Counted(outcome.failedModule));
    case ModifyRefusal::UnitDeactivated: return Refuse(kUnitDeactivated, Counted(outcome.failedTask));
    case ModifyRefusal::None: break;
  }
  // Each changed module gets its own event with the change count before and after. The module's
  // one stretch fills both stretch arguments.
  for (const ModuleChange& c : outcome.changes) {
    PostLocked(EventTopic::ChangeCount, ModuleChangeText(c.task, c.changeCount, c.module, c.previousChangeCount,
                                                         c.stretch, c.stretch, level_));
  }
  return Reply{};
}

// The mutex held by Handle keeps SetProgram from replacing program_ while the answer is being
// made.
Reply VirtualController::GetSymbolProperties(std::wstring_view args) {
  return AnswerSymbolProperties(*program_, args, SymbolFormatLevel(level_));
}

Reply VirtualController::SearchSymbols(std::wstring_view args) {
  return AnswerSearchSymbols(*program_, args, SymbolFormatLevel(level_), defaultPageSize_);
}

// Takes no lock because it reads only the constant route table. topic must not be null and is
// written on success alone. The kind is judged before the arguments: "CycleOnSub" has kind 1 in
// the table, so asking with kind 2 gives kBadSubscriptionKind whatever args holds.
Reply VirtualController::CheckSubscription(std::wstring_view resource, std::wstring_view args, LONG kind,
                                           EventTopic* topic) const {
  const auto it = std::find_if(std::begin(kSubscriptionRoutes), std::end(kSubscriptionRoutes),
                               [&](const SubscriptionRoute& r) { return resource == r.resource; });
  if (it == std::end(kSubscriptionRoutes)) return Refuse(kUnknownResource, Counted(resource));
  if (kind != it->kind) return Refuse(kBadSubscriptionKind, static_cast<int>(kind), Counted(resource));
  if (!IsBlankArgs(args)) return Refuse(kBadArguments, Counted(resource), Counted(args));
  *topic = it->topic;
  return Reply{};
}

// The subscriber must keep the listener alive, as only a weak reference is stored. Expired entries
// are swept here too, so the list does not grow with dead ones while no event is posted.
// Duplicates are not looked for: a listener added twice for a topic gets each event twice.
void VirtualController::AddListener(EventTopic topic, std::weak_ptr<EventListener> listener) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [](const Listener& l) { return l.listener.expired(); });
  listeners_.push_back(Listener{topic, std::move(listener)});
}

// Sends the whole panel text whatever the topic, so it suits only topics whose subscribers expect
// that text; others go through PostLocked. The text is formatted once, at the first live listener,
// and not at all when there is none.
void VirtualController::NotifyLocked(EventTopic topic) {
  std::erase_if(listeners_, [](const Listener& l) { return l.listener.expired(); });
  std::wstring text;
  bool formatted = false;
  for (const Listener& entry : listeners_) {
    if (entry.topic != topic) continue;
    const std::shared_ptr<EventListener> listener = entry.listener.lock();
    // An owner can drop its listener without this mutex, so an entry may expire even after the
    // sweep above.
    if (!listener) continue;
    if (!formatted) {
      text = FormatWholeTaskPanel(panel_, level_);
      formatted = true;
    }
    // Posting under the lock keeps the events of one controller in the order of its changes.
    listener->Post(text);
  }
}

// Post runs with the mutex held and so must not call back into this controller on the same thread.
// The locked pointer keeps the listener alive during the call.
void VirtualController::PostLocked(EventTopic topic, const std::wstring& text) {
  std::erase_if(listeners_, [](const Listener& l) { return l.listener.expired(); });
  for (const Listener& entry : listeners_) {
    if (entry.topic != topic) continue;
    if (const std::shared_ptr<EventListener> listener = entry.listener.lock()) listener->Post(text);
  }
}

void VirtualController::Restart() {
  std::vector<Listener> ended;
  {
    std::lock_guard lock(mutex_);
    // Raised in the same locked section as the reset, so no request can be handled between the two
    // and see the new cell under the old generation.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    ResetLocked();
    // Emptying the list under the lock cuts the old subscribers off from events of the new cell,
    // even before End has been called on them.
    ended.swap(listeners_);
  }
  // Ended outside the lock: ending waits for a delivery in progress, whose sink
  // may be making a request of this controller.
  for (const Listener& entry : ended) {
    if (const std::shared_ptr<EventListener> listener = entry.listener.lock()) listener->End();
  }
}

// Tests only the answering flag; Handle does not look at it.
Reply VirtualController::Greeting() const {
  std::lock_guard lock(mutex_);
  if (!answering_) return Refuse(kNotAnswering, Counted(name_));
  return Reply{};
}

namespace {

struct Registry {
  std::mutex mutex;
  // The transparent comparison lets find take a wstring_view without building a string. Names are
  // compared with case, so "R1" and "r1" are two controllers.
  std::map<std::wstring, std::shared_ptr<VirtualController>, std::less<>> controllers;
};

// The static is built at the first call, which the language makes thread-safe, so use during
// static initialisation of other code works too.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// Lookup and insertion share one lock, so two threads binding a new name at once get the same
// controller.
std::shared_ptr<VirtualController> BindController(std::wstring_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.controllers.find(name);
  if (it == registry.controllers.end()) {
    // The controller must be owned by a shared_ptr: its clock uses weak_from_this, which would
    // otherwise be empty and end the run's clock at the first tick.
    it = registry.controllers.emplace(std::wstring(name), std::make_shared<VirtualController>(std::wstring(name))).first;
  }
  return it->second;
}

// Unlike BindController this creates nothing, so asking for a name leaves the registry as it was.
std::shared_ptr<VirtualController> FindController(std::wstring_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.controllers.find(name);
  return it == registry.controllers.end() ? nullptr : it->second;
}

}  // namespace rob::vc
