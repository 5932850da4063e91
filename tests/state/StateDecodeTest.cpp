// UnpackCtrlExecState and UnpackMotionTasksSyncState: the literal word, the
// token cut after four characters and compared exactly, and every failure.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/state/StateTestData.h"

namespace rob::testing {
namespace {

// Put in place before each call. A successful decode must leave it as it is, and a failing one
// must replace it rather than append to it.
const std::wstring kBefore = L"before; ";
constexpr int kUntouched = 77;

// One row serves both decoders, so the state is kept as a plain int. The text is used for
// Data::Text alone; the other kinds ignore it.
struct StateCase {
  const char* name;
  Data data;
  std::wstring text;
  bool nullOutput;
  HRESULT hr;
  int state;                          // kUntouched: not written
  std::optional<std::wstring> error;  // nullopt: the text before the call stays
};

class CtrlExecStateDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<StateCase> {};

// Both the error text and the output variable get known values before the call, so the checks
// afterwards can tell "left alone" from "written".
TEST_P(CtrlExecStateDecodeTest, ReadsTheToken) {
  const StateCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  auto state = static_cast<RobCtrlExecState>(kUntouched);
  EXPECT_EQ(c.hr, object->UnpackCtrlExecState(data.Get(), c.nullOutput ? nullptr : &state));
  // Compared even when a null pointer was passed; the variable then still has to hold kUntouched.
  EXPECT_EQ(c.state, static_cast<int>(state));
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

// Both messages end where the decoder appends the string it was given, so the rows add the whole
// input, not the cut token. A null or empty string adds nothing.
const std::wstring kExecUnparsed = L"UnpackCtrlExecState. Could not parse string; ";
const std::wstring kExecUnknown = L"UnpackCtrlExecState. Unknown state: ";

// The token is compared exactly after the cut: "Offline" becomes "Offl", which is not "Off", and
// is refused at 1650. A missing word or token is refused earlier, at 1637. The rows with two
// faults fix the order of the checks: null data first, then the type of the VARIANT, then the null
// output.
const StateCase kExecCases[] = {
    {"On", Data::Text, L"-CycleOn On", false, S_OK, CtrlExecState_Running, {}},
    {"Off", Data::Text, L"-CycleOn Off", false, S_OK, CtrlExecState_Stopped, {}},
    {"NoBlank", Data::Text, L"-CycleOnOff", false, S_OK, CtrlExecState_Stopped, {}},
    {"ManyBlanksAndTail", Data::Text, L"-CycleOn \t  On rest of it", false, S_OK, CtrlExecState_Running, {}},
    {"LowerCase", Data::Text, L"-CycleOn on", false, E_FAIL, kUntouched, Report(kExecUnknown + L"-CycleOn on", 1650)},
    {"CutToFour", Data::Text, L"-CycleOn Offline", false, E_FAIL, kUntouched,
     Report(kExecUnknown + L"-CycleOn Offline", 1650)},
    {"NoToken", Data::Text, L"-CycleOn   ", false, E_FAIL, kUntouched, Report(kExecUnparsed + L"-CycleOn   ", 1637)},
    {"OtherWord", Data::Text, L"-SyncState On", false, E_FAIL, kUntouched, Report(kExecUnparsed + L"-SyncState On", 1637)},
    {"Empty", Data::Text, L"", false, E_FAIL, kUntouched, Report(kExecUnparsed, 1637)},
    {"NullString", Data::NullString, L"", false, E_FAIL, kUntouched, Report(kExecUnparsed, 1637)},
    {"NotAString", Data::Number, L"", false, E_FAIL, kUntouched, Report(L"UnpackCtrlExecState - Non-BSTR VARIANT", 1626)},
    {"NullData", Data::Missing, L"", false, E_INVALIDARG, kUntouched, Report(L"", 1622)},
    {"NullDataBeforeOutput", Data::Missing, L"", true, E_INVALIDARG, kUntouched, Report(L"", 1622)},
    {"NullOutput", Data::Text, L"-CycleOn On", true, E_POINTER, kUntouched, Report(L"", 1630)},
    {"NotAStringBeforeOutput", Data::Number, L"", true, E_FAIL, kUntouched,
     Report(L"UnpackCtrlExecState - Non-BSTR VARIANT", 1626)},
};

// The row's name becomes part of the test's name, so it must be unique within the table and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CtrlExecStateDecodeTest, ::testing::ValuesIn(kExecCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MotionSyncStateDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<StateCase> {};

// Same procedure as for the execution state, but through the decoder that has no "unknown state"
// failure: once a token is found, the call succeeds.
TEST_P(MotionSyncStateDecodeTest, ReadsTheToken) {
  const StateCase& c = GetParam();
  SetLastError(kBefore.c_str());
  CaseData data(c.data, c.text);
  auto state = static_cast<RobCtrlMotionSyncState>(kUntouched);
  EXPECT_EQ(c.hr, object->UnpackMotionTasksSyncState(data.Get(), c.nullOutput ? nullptr : &state));
  EXPECT_EQ(c.state, static_cast<int>(state));
  EXPECT_EQ(c.error.value_or(kBefore), LastError());
}

const std::wstring kSyncUnparsed = L"UnpackMotionTasksSyncState. Could not parse string; ";

// Exactly "On" gives the on state and any other token gives off, without an error. So "on", "Yes"
// and "Onward", cut to "Onwa", all decode to off. The NullData row passes a null output too, and
// E_INVALIDARG shows that the data is checked first.
const StateCase kSyncCases[] = {
    {"On", Data::Text, L"-SyncState On", false, S_OK, CtrlMotionSyncState_On, {}},
    {"Off", Data::Text, L"-SyncState Off", false, S_OK, CtrlMotionSyncState_Off, {}},
    {"UpperCase", Data::Text, L"-SyncState OFF", false, S_OK, CtrlMotionSyncState_Off, {}},
    {"LowerCase", Data::Text, L"-SyncState on", false, S_OK, CtrlMotionSyncState_Off, {}},
    {"Yes", Data::Text, L"-SyncState Yes", false, S_OK, CtrlMotionSyncState_Off, {}},
    {"CutToFour", Data::Text, L"-SyncState Onward", false, S_OK, CtrlMotionSyncState_Off, {}},
    {"Tail", Data::Text, L"-SyncState On and more", false, S_OK, CtrlMotionSyncState_On, {}},
    {"NoBlank", Data::Text, L"-SyncStateOn", false, S_OK, CtrlMotionSyncState_On, {}},
    {"OtherWord", Data::Text, L"-CycleOn On", false, E_FAIL, kUntouched, Report(kSyncUnparsed + L"-CycleOn On", 871)},
    {"NoToken", Data::Text, L"-SyncState", false, E_FAIL, kUntouched, Report(kSyncUnparsed + L"-SyncState", 871)},
    {"NullString", Data::NullString, L"", false, E_FAIL, kUntouched, Report(kSyncUnparsed, 871)},
    {"NotAString", Data::Number, L"", false, E_FAIL, kUntouched,
     Report(L"UnpackMotionTasksSyncState - Non-BSTR VARIANT", 860)},
    {"NullData", Data::Missing, L"", true, E_INVALIDARG, kUntouched, Report(L"", 856)},
    {"NullOutput", Data::Text, L"-SyncState On", true, E_POINTER, kUntouched, Report(L"", 864)},
};

INSTANTIATE_TEST_SUITE_P(Cases, MotionSyncStateDecodeTest, ::testing::ValuesIn(kSyncCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
