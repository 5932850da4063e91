// Execution-state changes (both subscription types): every task's new state.
#include "tools/kelvo/EventDecoders.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Indexed by RobExecutionState.
constexpr const char* kStateNames[] = {"Ready", "Stopped", "Started", "UnInitiated"};

// A value outside 0 to 3 gives "?" instead of an index past the table.
const char* StateNameOf(RobExecutionState state) {
  const int value = static_cast<int>(state);
  return value >= 0 && value < 4 ? kStateNames[value] : "?";
}

}  // namespace

rob::ComPtr<IRobKelvo2> Kelvo2Of(Session& session) {
  rob::ComPtr<IRobKelvo2> kelvo2;
  session.Check("QueryInterface(IRobKelvo2)",
                session.Kelvo()->QueryInterface(rob::IidOf<IRobKelvo2>(), kelvo2.out_void()));
  return kelvo2;
}

// Unpacks the data into an enumerator and reads it one item at a time. The "count" member is the
// number the component reported, not the length of the list gathered here.
EventFields DecodeExecStateChangeEventData(Session& session, VARIANT* data) {
  LONG count = 0;
  rob::ComPtr<IRobEnumKelvoExecStateChange> states;
  session.Check("UnpackKelvoExecStateChange",
                Kelvo2Of(session)->UnpackKelvoExecStateChange(data, &count, states.out()));
  EventFields fields;
  nlohmann::json list = nlohmann::json::array();
  for (;;) {
    RobKelvoExecStateChangeItem item{};
    ULONG fetched = 0;
    const HRESULT hr = states->RemNext(1, &item, &fetched);
    // The item is handled before hr is checked, so that its Task string already has an owner if
    // Check throws.
    if (fetched == 1) {
      rob::Bstr task = rob::Bstr::Attach(item.Task);
      const std::string name = Narrow(task.get());
      list.push_back({{"task", name}, {"state", StateNameOf(item.ExecutionState)}});
      fields.line += (fields.line.empty() ? "" : ", ") + name + " " + StateNameOf(item.ExecutionState);
    }
    session.Check("reading the execution-state enumerator", hr);
    // A success code other than S_OK marks the end of the list. Testing fetched as well stops an
    // enumerator that returns S_OK without an item from looping forever.
    if (hr != S_OK || fetched == 0) break;
  }
  fields.members = {{"count", count}, {"states", list}};
  return fields;
}

}  // namespace rob::kelvo
