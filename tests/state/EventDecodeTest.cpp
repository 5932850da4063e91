// The decoders of event data: UnpackExecutionEvent, UnpackKelvoExecStateChange,
// UnpackKelvoBuildLogChange and UnpackKelvoTaskChange, one table each, with the
// out-parameters written or left and every message and line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/state/StateTestData.h"

namespace rob::testing {
namespace {

// Set as the last error before each call. A case without an expected error requires this text to
// be still there, so a successful call must leave the last error alone.
const std::wstring kBefore = L"before; ";
// Preset in the outputs, so that one the decoder did not write can be told from one it set to
// zero.
constexpr int kUntouched = 77;

// --- UnpackExecutionEvent ---------------------------------------------------

enum class Null { None, Data, Task, Event, Info };

struct ExecutionEventCase {
  const char* name;
  Data data;
  std::wstring text;
  // Which of the four arguments is passed as null; the others stay valid.
  Null null;
  HRESULT hr;
  std::optional<std::wstring> task;  // the name handed out, nullopt: none
  int event;                         // kUntouched: not written
  int info;
  // nullopt: the last error still reads kBefore.
  std::optional<std::wstring> error;
};

// The fixture gives each case the helper object and the access to the last error that the test
// body uses.
class ExecutionEventDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<ExecutionEventCase> {};

TEST_P(ExecutionEventDecodeTest, MapsTheWords) {
  const ExecutionEventCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  rob::Bstr task;
  // The cast puts the marker into the enumeration variables; the comparisons below turn them back
  // into int.
  auto event = static_cast<RobExecutionEvent>(kUntouched);
  auto info = static_cast<RobExecutionEventInfo>(kUntouched);
  // When a null is passed for an output, its local variable keeps the preset value, so the same
  // comparisons hold for the null cases.
  EXPECT_EQ(c.hr, object->UnpackExecutionEvent(c.null == Null::Data ? nullptr : data.Get(),
                                               c.null == Null::Task ? nullptr : task.out(),
                                               c.null == Null::Event ? nullptr : &event,
                                               c.null == Null::Info ? nullptr : &info));
  // Checked after failures too: the decoder can hand out a name and still return E_FAIL, and the
  // Bstr then frees it.
  EXPECT_EQ(c.task, TextOf(task.get()));
  EXPECT_EQ(c.event, static_cast<int>(event));
  EXPECT_EQ(c.info, static_cast<int>(info));
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

// Exactly 32 characters, the longest task name the decoders read: 26 letters and 6 digits.
const std::wstring kName32 = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

std::vector<ExecutionEventCase> ExecutionEventCases() {
  // The text is a number, a task, an event word and an optional info word. Outputs are written as
  // far as the text was understood. For 7 TASK1 STOP the task and the event are set, info keeps 77
  // and the call fails, because STOP needs an info word; START does without one. An unknown event
  // still hands out the task. With fewer than three fields, or no leading number, nothing is
  // written.
  std::vector<ExecutionEventCase> cases = {
      {"Start", Data::Text, L"7 TASK1 START", Null::None, S_OK, L"TASK1", RobExecutionEvent_Start,
       RobExecutionEventInfo_Start, {}},
      {"StartOtherInfo", Data::Text, L"7 TASK1 START STOP", Null::None, S_OK, L"TASK1", RobExecutionEvent_Start,
       RobExecutionEventInfo_Start, {}},
      {"StartEventRoutine", Data::Text, L"7 TASK1 START EVENTRTN", Null::None, S_OK, L"TASK1", RobExecutionEvent_Start,
       RobExecutionEventInfo_Start_EventRoutine, {}},
      {"Restart", Data::Text, L"-3 TASK1 RESTART", Null::None, S_OK, L"TASK1", RobExecutionEvent_Start,
       RobExecutionEventInfo_Start_Restart, {}},
      {"RestartEventRoutine", Data::Text, L"7 TASK1 RESTART EVENTRTN", Null::None, S_OK, L"TASK1",
       RobExecutionEvent_Start, RobExecutionEventInfo_Start_EventRoutine, {}},
      {"RegainStartIgnoresInfo", Data::Text, L"7 TASK1 REGAIN_START READY", Null::None, S_OK, L"TASK1",
       RobExecutionEvent_RegainStart, RobExecutionEventInfo_Undefined, {}},
      {"RegainReady", Data::Text, L"7 TASK1 REGAIN_READY", Null::None, S_OK, L"TASK1", RobExecutionEvent_RegainStop,
       RobExecutionEventInfo_RegainStop_Ready, {}},
      {"StopWithoutInfo", Data::Text, L"7 TASK1 STOP", Null::None, E_FAIL, L"TASK1", RobExecutionEvent_Stop,
       kUntouched, ReportText(L"UnpackExecutionEvent. info-parameter missing ", 346)},
      {"StopUnknownInfo", Data::Text, L"7 TASK1 STOP ready", Null::None, E_FAIL, L"TASK1", RobExecutionEvent_Stop,
       kUntouched, ReportText(L"UnpackExecutionEvent. Unknown info-parameter ready", 403)},
      {"StopInfoEventRoutine", Data::Text, L"7 TASK1 STOP EVENTRTN", Null::None, E_FAIL, L"TASK1",
       RobExecutionEvent_Stop, kUntouched, ReportText(L"UnpackExecutionEvent. Unknown info-parameter EVENTRTN", 403)},
      {"LowerCaseEvent", Data::Text, L"7 TASK1 stop READY", Null::None, E_FAIL, L"TASK1", kUntouched, kUntouched,
       ReportText(L"UnpackExecutionEvent. Unknwon event stop", 419)},
      // The rest of a long name is read as the event word.
      {"LongTaskCutAfter32", Data::Text, L"7 " + kName32 + L"STOP READY", Null::None, S_OK, kName32,
       RobExecutionEvent_Stop, RobExecutionEventInfo_Stop_Ready, {}},
      {"LongTaskRestUnknown", Data::Text, L"7 " + kName32 + L"X STOP", Null::None, E_FAIL, kName32, kUntouched,
       kUntouched, ReportText(L"UnpackExecutionEvent. Unknwon event X", 419)},
      {"TaskOf32", Data::Text, L"7 " + kName32 + L" STOP READY", Null::None, S_OK, kName32, RobExecutionEvent_Stop,
       RobExecutionEventInfo_Stop_Ready, {}},
      {"TwoFields", Data::Text, L"7 TASK1", Null::None, E_FAIL, {}, kUntouched, kUntouched,
       ReportText(L"UnpackExecutionEvent. Could not parse data", 313)},
      {"NoNumber", Data::Text, L"TASK1 START EVENTRTN", Null::None, E_FAIL, {}, kUntouched, kUntouched,
       ReportText(L"UnpackExecutionEvent. Could not parse data", 313)},
      {"NullString", Data::NullString, L"", Null::None, E_FAIL, {}, kUntouched, kUntouched,
       ReportText(L"UnpackExecutionEvent. Could not parse data", 313)},
      {"NotAString", Data::Number, L"", Null::None, E_FAIL, {}, kUntouched, kUntouched,
       ReportText(L"UnpackExecutionEvent. Non-BSTR VARIANT", 307)},
      {"NullData", Data::Text, L"7 TASK1 START", Null::Data, E_POINTER, {}, kUntouched, kUntouched, ReportText(L"", 302)},
      {"NullTask", Data::Text, L"7 TASK1 START", Null::Task, E_POINTER, {}, kUntouched, kUntouched, ReportText(L"", 302)},
      {"NullEvent", Data::Text, L"7 TASK1 START", Null::Event, E_POINTER, {}, kUntouched, kUntouched,
       ReportText(L"", 302)},
      {"NullInfo", Data::Text, L"7 TASK1 START", Null::Info, E_POINTER, {}, kUntouched, kUntouched, ReportText(L"", 302)},
  };
  // Every info word of STOP, in the order of the wire.
  struct StopInfo {
    const wchar_t* word;
    RobExecutionEventInfo info;
  };
  // Each word becomes a case of its own below; the position ties it to its name in kStopNames.
  const StopInfo stops[] = {
      {L"STOPINSTR", RobExecutionEventInfo_Stop_Instr},      {L"EXIT", RobExecutionEventInfo_Stop_Exit},
      {L"READY", RobExecutionEventInfo_Stop_Ready},          {L"READY_USERPC", RobExecutionEventInfo_Stop_UserRoutineReady},
      {L"STEP", RobExecutionEventInfo_Stop_Step},            {L"BREAK", RobExecutionEventInfo_Stop_Break},
      {L"STOP", RobExecutionEventInfo_Stop},                 {L"ERROR", RobExecutionEventInfo_Stop_Error},
      {L"PASTBOSMTS", RobExecutionEventInfo_Stop_AtBeginning}, {L"STRUCTSMT", RobExecutionEventInfo_Stop_AtStructure},
      {L"READY_SHELF", RobExecutionEventInfo_Stop_EventRoutineReady}, {L"STEPWISE", RobExecutionEventInfo_Stop_Motion},
      {L"UNDO", RobExecutionEventInfo_Stop_Undo},
  };
  // Entry i names stops[i], so both arrays must grow together and keep the same order. The cases
  // store only the pointer, which stays valid because string literals live as long as the program.
  static const char* const kStopNames[] = {"StopInstr", "StopExit", "StopReady", "StopUserPc", "StopStep",
                                           "StopBreak", "StopStop", "StopError", "StopPastBos", "StopStruct",
                                           "StopShelf", "StopStepwise", "StopUndo"};
  for (std::size_t i = 0; i < std::size(stops); ++i) {
    // The first one, for example, reads 12 T_ROB1 STOP STOPINSTR and expects
    // RobExecutionEventInfo_Stop_Instr.
    cases.push_back({kStopNames[i], Data::Text, std::wstring(L"12 T_ROB1 STOP ") + stops[i].word, Null::None, S_OK,
                     L"T_ROB1", RobExecutionEvent_Stop, stops[i].info, {}});
  }
  return cases;
}

// The case name becomes part of the test name, so it must be unique within its table and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ExecutionEventDecodeTest, ::testing::ValuesIn(ExecutionEventCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- UnpackKelvoExecStateChange ---------------------------------------------

struct Entry {
  // A copy of the text, so that an entry remains valid after the enumerator's string has been
  // freed.
  std::wstring task;
  RobExecutionState state;
  // Lets the test compare whole vectors of entries at once.
  bool operator==(const Entry&) const = default;
};

// Drains the enumerator one item at a time and returns the entries in the order delivered.
std::vector<Entry> ReadAll(IRobEnumKelvoExecStateChange* e) {
  std::vector<Entry> entries;
  for (;;) {
    RobKelvoExecStateChangeItem item{};
    ULONG fetched = 0;
    // The end and an error stop the loop alike; an entry lost that way shows up in the comparison
    // with the expected list.
    if (e->RemNext(1, &item, &fetched) != S_OK || fetched != 1) break;
    entries.push_back({std::wstring(item.Task, SysStringLen(item.Task)), item.ExecutionState});
    // The caller owns the string of a fetched item, so it is freed once it has been copied.
    SysFreeString(item.Task);
  }
  return entries;
}

enum class NullOut { None, Count, Enum };

struct ExecStateChangeCase {
  const char* name;
  Data data;
  std::wstring text;
  // Which output is passed as null.
  NullOut null;
  HRESULT hr;
  std::optional<std::vector<Entry>> entries;  // nullopt: no enumerator, count 0
  std::optional<std::wstring> error;
};

class ExecStateChangeDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<ExecStateChangeCase> {};

TEST_P(ExecStateChangeDecodeTest, ReadsEveryEntry) {
  const ExecStateChangeCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  // A marker instead of 0, because 0 is what a failed decode writes.
  LONG count = kUntouched;
  int placeholder = 0;  // never read through: it only shows whether the pointer was replaced
  auto* const preset = reinterpret_cast<IRobEnumKelvoExecStateChange*>(&placeholder);
  // Starts as a non-null pointer, so that being set to null and being left alone look different.
  IRobEnumKelvoExecStateChange* e = preset;
  EXPECT_EQ(c.hr, object->UnpackKelvoExecStateChange(data.Get(), c.null == NullOut::Count ? nullptr : &count,
                                                     c.null == NullOut::Enum ? nullptr : &e));
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
  // With one output missing the call is refused before it touches the other one.
  if (c.null != NullOut::None) {
    EXPECT_EQ(preset, e);
    EXPECT_EQ(kUntouched, count);
    return;
  }
  // From here on the pointer must have been replaced. The assertion is fatal because the
  // placeholder is no object, and calling or releasing it would be invalid.
  ASSERT_NE(preset, e);
  // The other failures clear both outputs, even when earlier entries of the text were readable.
  if (!c.entries) {
    EXPECT_EQ(nullptr, e);
    EXPECT_EQ(0, count);
    return;
  }
  ASSERT_NE(nullptr, e);
  // Takes over the reference the decoder handed out, so that it is released on each way out of the
  // test.
  rob::ComPtr<IRobEnumKelvoExecStateChange> handedOut = rob::ComPtr<IRobEnumKelvoExecStateChange>::Attach(e);
  // The count is checked against the table separately from the enumerator, which could deliver a
  // different number of entries.
  EXPECT_EQ(static_cast<LONG>(c.entries->size()), count);
  EXPECT_EQ(*c.entries, ReadAll(handedOut.get()));
}

// The index of the entry, a closing bracket and the rest of the text are appended by the cases.
const std::wstring kEntryUnreadable = L"UnpackKelvoExecStateChange. Could not parse data(idx=";

// Each entry is a name, a comma, a state and a semicolon. The semicolon makes the entry:
// TASK1,1;TASK2,2 has one, so TASK2 is dropped without an error, and a text with none fails.
// States 0, 1, 2 and 4 are known, 3 is refused. One bad entry fails the whole call, and the
// message quotes that entry, not the full text. A doubled semicolon is reported at index 2 with no
// text left. NullEnum also lacks its data and still expects E_POINTER, so the outputs are checked
// first.
const ExecStateChangeCase kExecStateChangeCases[] = {
    {"Two", Data::Text, L"TASK1,2;TASK2,4;", NullOut::None, S_OK,
     std::vector<Entry>{{L"TASK1", RobExecutionState_Started}, {L"TASK2", RobExecutionState_Stopped}}, {}},
    {"EveryState", Data::Text, L"A,0;B,1;C,2;D,4;", NullOut::None, S_OK,
     std::vector<Entry>{{L"A", RobExecutionState_UnInitiated},
                        {L"B", RobExecutionState_Ready},
                        {L"C", RobExecutionState_Started},
                        {L"D", RobExecutionState_Stopped}},
     {}},
    {"TailNeverRead", Data::Text, L"TASK1,1;TASK2,2", NullOut::None, S_OK,
     std::vector<Entry>{{L"TASK1", RobExecutionState_Ready}}, {}},
    {"NameOf32", Data::Text, kName32 + L",1;", NullOut::None, S_OK, std::vector<Entry>{{kName32, RobExecutionState_Ready}},
     {}},
    {"NameOf33", Data::Text, kName32 + L"X,1;", NullOut::None, E_FAIL, {},
     ReportText(kEntryUnreadable + L"0): " + kName32 + L"X,1;", 953)},
    {"StateThree", Data::Text, L"TASK1,3;", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange. Bad execution state 3. data=TASK1,3;", 973)},
    {"BadStateOfTheSecond", Data::Text, L"TASK1,1;TASK2,-1;", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange. Bad execution state -1. data=TASK2,-1;", 973)},
    {"DoubledSemicolon", Data::Text, L"TASK1,1;;TASK2,2;", NullOut::None, E_FAIL, {},
     ReportText(kEntryUnreadable + L"2): ", 953)},
    {"BlankBeforeSemicolon", Data::Text, L"TASK1,1 ;", NullOut::None, E_FAIL, {},
     ReportText(kEntryUnreadable + L"0): TASK1,1 ;", 953)},
    {"NoNumber", Data::Text, L"TASK1,;", NullOut::None, E_FAIL, {}, ReportText(kEntryUnreadable + L"0): TASK1,;", 953)},
    {"NoSemicolon", Data::Text, L"TASK1,1", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange - Could not parse string: TASK1,1", 923)},
    {"Empty", Data::Text, L"", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange - Could not parse string: ", 923)},
    {"NullString", Data::NullString, L"", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange - Invalid VARIANT", 908)},
    {"NotAString", Data::Number, L"", NullOut::None, E_FAIL, {},
     ReportText(L"UnpackKelvoExecStateChange - Invalid VARIANT", 908)},
    {"NullData", Data::Missing, L"", NullOut::None, E_INVALIDARG, {}, ReportText(L"", 904)},
    {"NullCount", Data::Text, L"TASK1,1;", NullOut::Count, E_POINTER, {}, ReportText(L"", 899)},
    {"NullEnum", Data::Missing, L"", NullOut::Enum, E_POINTER, {}, ReportText(L"", 899)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExecStateChangeDecodeTest, ::testing::ValuesIn(kExecStateChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- UnpackKelvoBuildLogChange ----------------------------------------------

struct BuildLogCase {
  const char* name;
  Data data;
  std::wstring text;
  // Passes null for the output; otherwise the call gets the address of a preset pointer.
  bool nullTask;
  HRESULT hr;
  // nullopt: the output must have become null.
  std::optional<std::wstring> task;
  std::optional<std::wstring> error;
};

class BuildLogDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<BuildLogCase> {};

TEST_P(BuildLogDecodeTest, NamesTheTask) {
  const BuildLogCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  // The caller's pointer is replaced (by null on a failure), never freed.
  wchar_t callersText[] = L"callers";
  // The array is no real BSTR, as it has no length prefix and was not allocated by SysAllocString.
  // It may therefore only be compared by address.
  BSTR task = reinterpret_cast<BSTR>(callersText);
  EXPECT_EQ(c.hr, object->UnpackKelvoBuildLogChange(data.Get(), c.nullTask ? nullptr : &task));
  if (c.nullTask) {
    // The call had no way to reach the local variable, so it still holds the array's address.
    EXPECT_EQ(reinterpret_cast<BSTR>(callersText), task);
  } else {
    // Relies on the call having replaced the pointer on success and failure alike, since the Bstr
    // frees whatever it is given.
    rob::Bstr owned = rob::Bstr::Attach(task);
    EXPECT_EQ(c.task, TextOf(owned.get()));
  }
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

// The word -Task is matched with its case, blanks after it are optional, and the name ends at the
// next blank or after 32 characters: from kName32 followed by XYZ the last three are dropped
// without an error. A text that cannot be read is quoted whole in the message. NullTask has no
// data either and expects E_POINTER, which shows that the output is checked before the data.
const BuildLogCase kBuildLogCases[] = {
    {"Task", Data::Text, L"-Task TASK1", false, S_OK, L"TASK1", {}},
    {"TextAfterTheName", Data::Text, L"-Task TASK1 extra", false, S_OK, L"TASK1", {}},
    {"NoBlank", Data::Text, L"-TaskT_ROB1", false, S_OK, L"T_ROB1", {}},
    {"LongNameCutAfter32", Data::Text, L"-Task " + kName32 + L"XYZ", false, S_OK, kName32, {}},
    {"NoName", Data::Text, L"-Task   ", false, E_FAIL, {},
     ReportText(L"UnpackKelvoBuildLogChange. Could not parse data: -Task   ", 1036)},
    {"OtherWord", Data::Text, L"-task TASK1", false, E_FAIL, {},
     ReportText(L"UnpackKelvoBuildLogChange. Could not parse data: -task TASK1", 1036)},
    {"NullString", Data::NullString, L"", false, E_FAIL, {},
     ReportText(L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1024)},
    {"NotAString", Data::Number, L"", false, E_FAIL, {}, ReportText(L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1024)},
    {"NullData", Data::Missing, L"", false, E_INVALIDARG, {}, ReportText(L"", 1020)},
    {"NullTask", Data::Missing, L"", true, E_POINTER, {}, ReportText(L"", 1015)},
};

INSTANTIATE_TEST_SUITE_P(Cases, BuildLogDecodeTest, ::testing::ValuesIn(kBuildLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- UnpackKelvoTaskChange --------------------------------------------------

struct ChangeSeen {
  // Kept as int, because the marker 77 has to be compared and printed like a real type.
  int type;
  // nullopt: no string was handed out.
  std::optional<std::wstring> task;
  ULONG changeCount;
  std::optional<std::wstring> module;
  ULONG prevChangeCount;
  // In the order of the text: start line, start column, end line, end column.
  ULONG prev[4];
  ULONG next[4];
  // The defaulted comparison covers the arrays element by element.
  bool operator==(const ChangeSeen&) const = default;
};

// GoogleTest finds this through the argument's namespace and prints both records with it when they
// differ. The names appear just as set or none, since a narrow stream has no output for wide
// strings.
std::ostream& operator<<(std::ostream& os, const ChangeSeen& s) {
  os << "{type " << s.type << ", cc " << s.changeCount << ", prevcc " << s.prevChangeCount << ", task "
     << (s.task ? "set" : "none") << ", module " << (s.module ? "set" : "none") << ", prev " << s.prev[0] << ","
     << s.prev[1] << ";" << s.prev[2] << "," << s.prev[3] << ", new " << s.next[0] << "," << s.next[1] << ";"
     << s.next[2] << "," << s.next[3] << "}";
  return os;
}

struct TaskChangeCase {
  const char* name;
  Data data;
  std::wstring text;
  bool nullInfo;
  HRESULT hr;
  // Compared after failures as well, so it also fixes what a failed call leaves in the record.
  ChangeSeen seen;
  std::optional<std::wstring> error;
};

// All bits set: what the decoder writes for a change count that the text does not give.
constexpr ULONG kNone = 0xFFFFFFFFu;

// The record as the caller left it, to see what the decoder clears.
RobKelvoChangeInfo Scribbled() {
  // Not initialised here, so each field has to be assigned below; a field added to the record
  // needs a value here and in ChangeSeen.
  RobKelvoChangeInfo info;
  info.Type = static_cast<RobKelvoChangeType>(kUntouched);
  // Both string pointers start as null because the test takes ownership of whatever is in them
  // after the call, even when the decoder has not touched them.
  info.Task = nullptr;
  info.ChangeCount = 5555;
  // The eight positions differ from one another, so a swapped or skipped one can be recognised.
  info.ModuleChangeInfo = {nullptr, 6666, {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
  return info;
}

class TaskChangeDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<TaskChangeCase> {};

TEST_P(TaskChangeDecodeTest, FillsTheRecord) {
  const TaskChangeCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  RobKelvoChangeInfo info = Scribbled();
  EXPECT_EQ(c.hr, object->UnpackKelvoTaskChange(data.Get(), c.nullInfo ? nullptr : &info));
  // Both strings are taken over before the first comparison, so they are freed whether or not it
  // succeeds. The decoder hands them out separately: a structural change has a task but no module.
  rob::Bstr task = rob::Bstr::Attach(info.Task);
  rob::Bstr module = rob::Bstr::Attach(info.ModuleChangeInfo.Module);
  const RobKelvoModuleChangeInfo& m = info.ModuleChangeInfo;
  // Flattens the nested record into one value, so that a single comparison covers all its fields.
  const ChangeSeen seen{static_cast<int>(info.Type),
                        TextOf(task.get()),
                        info.ChangeCount,
                        TextOf(module.get()),
                        m.PrevChangeCount,
                        {m.PrevExt.startPos.line, m.PrevExt.startPos.col, m.PrevExt.endPos.line, m.PrevExt.endPos.col},
                        {m.NewExt.startPos.line, m.NewExt.startPos.col, m.NewExt.endPos.line, m.NewExt.endPos.col}};
  EXPECT_EQ(c.seen, seen);
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

// Must repeat the values of Scribbled(): it is the expected record when the call fails before it
// reads any text.
const ChangeSeen kUntouchedRecord{kUntouched, {}, 5555, {}, 6666, {1, 2, 3, 4}, {5, 6, 7, 8}};
const std::wstring kModuleUnreadable = L"UnpackKelvoTaskChange - Could not parse module change info: ";
const std::wstring kFullModule =
    L"-Type module -Task TASK1 -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3";
// The same text cut off after six of the nine numbers, in the middle of the second stretch.
const std::wstring kSixValues = L"-Type module -Task TASK1 -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5";

// The record is cleared once the data is known to be a string, then filled. A module change needs
// its name alone or all nine numbers. With six it fails: type and change count stay set, but no
// strings are handed out and the positions are 0. Other types need type, task and count; -Type
// prog without -CC gives Unknown and still S_OK, as does an empty text. An unrecognised type keeps
// its count, 5 here, but hands out no task.
const TaskChangeCase kTaskChangeCases[] = {
    {"ModuleWithStretches", Data::Text, kFullModule, false, S_OK,
     {RobKelvoChangeType_Module, L"TASK1", 12, L"M1", 11, {5, 1, 9, 20}, {5, 1, 12, 3}}, {}},
    {"ModuleNameOnly", Data::Text, L"-Type module -Task TASK1 -CC 5 -Module M1", false, S_OK,
     {RobKelvoChangeType_Module, L"TASK1", 5, L"M1", kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"ModuleSixValues", Data::Text, kSixValues, false, E_FAIL,
     {RobKelvoChangeType_Module, {}, 12, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}},
     ReportText(kModuleUnreadable + kSixValues, 1120)},
    {"ModuleWithoutModule", Data::Text, L"-Type module -Task TASK1 -CC 5", false, E_FAIL,
     {RobKelvoChangeType_Module, {}, 5, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}},
     ReportText(kModuleUnreadable + L"-Type module -Task TASK1 -CC 5", 1120)},
    {"Structural", Data::Text, L"-Type struc -Task T_ROB1 -CC 13", false, S_OK,
     {RobKelvoChangeType_TaskStructural, L"T_ROB1", 13, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"ProgramLoad", Data::Text, L"-Type prog -Task TASK1 -CC 40", false, S_OK,
     {RobKelvoChangeType_ProgramLoad, L"TASK1", 40, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"OtherType", Data::Text, L"-Type other -Task TASK1 -CC 5", false, S_OK,
     {RobKelvoChangeType_Unknown, {}, 5, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"UpperCaseType", Data::Text, L"-Type PROG -Task TASK1 -CC 5", false, S_OK,
     {RobKelvoChangeType_Unknown, {}, 5, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"TwoValues", Data::Text, L"-Type prog -Task TASK1", false, S_OK,
     {RobKelvoChangeType_Unknown, {}, kNone, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"Empty", Data::Text, L"", false, S_OK,
     {RobKelvoChangeType_Unknown, {}, kNone, {}, kNone, {0, 0, 0, 0}, {0, 0, 0, 0}}, {}},
    {"NullString", Data::NullString, L"", false, E_FAIL, kUntouchedRecord,
     ReportText(L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1061)},
    {"NotAString", Data::Number, L"", false, E_FAIL, kUntouchedRecord,
     ReportText(L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1061)},
    {"NullData", Data::Missing, L"", false, E_INVALIDARG, kUntouchedRecord, ReportText(L"", 1057)},
    {"NullInfo", Data::Missing, L"", true, E_POINTER, kUntouchedRecord, ReportText(L"", 1053)},
};

// Failures are listed under the case name, such as
// Cases/TaskChangeDecodeTest.FillsTheRecord/Structural.
INSTANTIATE_TEST_SUITE_P(Cases, TaskChangeDecodeTest, ::testing::ValuesIn(kTaskChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
