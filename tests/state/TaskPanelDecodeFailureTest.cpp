// The decoder's failures that a well-behaved platform never shows: an
// enumerator that cannot be created, initialised or asked for its interface,
// and a task name that cannot be allocated. The decoder takes the enumerator
// class and the name allocator as parameters; these tests give it failing ones.
// The leak check of the sanitizer lanes sees that the records already built go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rob/ModuleLock.h"
#include "enum/RobEnumInstances.h"
#include "state/TaskPanelDecode.h"
#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/state/TaskPanelTestSupport.h"
#include "tests/support/SteppedEnum.h"

namespace rob::testing {
namespace {

const std::wstring kThreeTasks =
    Reply(Header(3, 1, 4, 5), {Element(L"T1", L"On", L"TRUE", L"TRUE"), Element(L"T2", L"Off", L"FALSE", L"TRUE"),
                              Element(L"T3", L"NA", L"TRUE", L"FALSE")});

// The task panel enumerator with a step that can be told to fail.
using StepFailures = EnumStepFailures;
using SteppedTaskPanelEnum = SteppedEnum<rob::CRobEnumTaskPanel>;

// A version-6 object decoding the three-task reply with the enumerator class and
// the name allocator that a test gives.
class ThreeTaskDecodeTest : public ::testing::Test {
 protected:
  template <class Enum>
  HRESULT Decode(IRobEnumTaskPanel** out, rob::state::TaskNameAllocator allocate = &rob::state::AllocateTaskName) {
    rob::Variant data;
    SetText(data, kThreeTasks);
    const rob::state::TaskPanelDecoding how{.classVersion = 6, .allocateName = allocate};
    return rob::state::DecodeTaskPanel<Enum>(*object.get(), how, data.get(), &params, out, &change);
  }

  // After a failure: no enumerator handed out or left alive, the page not written.
  void ExpectNothingKept(IRobEnumTaskPanel* out) {
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(locks_, rob::module::LockCount()) << "no enumerator is left alive";
    EXPECT_TRUE(SameParams(EntryParams(), params)) << Describe(params);
  }

  rob::ComPtr<TestKelvoObject> object = TestKelvoObject::Create(6);
  RobRetrievalParams params = EntryParams();
  LONG change = -7;

 private:
  const long long locks_ = rob::module::LockCount();
};

struct EnumStepCase {
  const char* name;
  StepFailures failures;
  HRESULT hr;
  std::wstring error;
};

class TaskPanelEnumStepTest : public ThreeTaskDecodeTest, public ::testing::WithParamInterface<EnumStepCase> {
 protected:
  void TearDown() override { SteppedTaskPanelEnum::failures = {}; }
};

TEST_P(TaskPanelEnumStepTest, ReportsTheStepAndKeepsNothing) {
  const EnumStepCase& c = GetParam();
  SteppedTaskPanelEnum::failures = c.failures;
  IRobEnumTaskPanel* out = nullptr;
  EXPECT_EQ(c.hr, Decode<SteppedTaskPanelEnum>(&out));
  EXPECT_EQ(c.error, LastErrorOf(object.get()));
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TaskPanelEnumStepTest,
    ::testing::Values(
        EnumStepCase{"CreateOutOfMemory", {E_OUTOFMEMORY, S_OK, S_OK}, E_OUTOFMEMORY,
                     ReportText(L"UnpackTaskPanel - Failed to create enumerator", 542)},
        EnumStepCase{"CreateOtherCode", {HRESULT(0x80040155), S_OK, S_OK}, HRESULT(0x80040155),
                     ReportText(L"UnpackTaskPanel - Failed to create enumerator", 542)},
        EnumStepCase{"Init", {S_OK, E_INVALIDARG, S_OK}, E_INVALIDARG,
                     ReportText(L"UnpackTaskPanel - Failed to init enumerator", 548)},
        EnumStepCase{"QueryNoInterface", {S_OK, S_OK, E_NOINTERFACE}, E_UNEXPECTED,
                     ReportText(L"Enum QI failed, hr=0x80004002", 555)},
        EnumStepCase{"QueryOtherCode", {S_OK, S_OK, HRESULT(0x8000FFFF)}, E_UNEXPECTED,
                     ReportText(L"Enum QI failed, hr=0x8000ffff", 555)}),
    [](const ::testing::TestParamInfo<EnumStepCase>& info) { return std::string(info.param.name); });

const std::vector<Task> kThreeTaskRecords{{L"T1", TaskSelectionState_On, 1},
                                          {L"T2", TaskSelectionState_Off, 0},
                                          {L"T3", TaskSelectionState_NA, 1}};

TEST_F(ThreeTaskDecodeTest, WithoutFailuresTheSteppedEnumeratorIsHandedOut) {
  rob::ComPtr<IRobEnumTaskPanel> e;
  ASSERT_EQ(S_OK, Decode<SteppedTaskPanelEnum>(e.out()));
  ASSERT_TRUE(e);
  EXPECT_EQ(kThreeTaskRecords, ReadAll(e.get()));
  EXPECT_EQ(0, change);
}

// Fails the name allocation numbered failAt (from 0) of the calling thread.
thread_local int namesMade = 0;
thread_local int failAt = -1;

BSTR AllocateNameOrFail(const wchar_t* name, UINT length) noexcept {
  if (namesMade++ == failAt) return nullptr;
  return SysAllocStringLen(name, length);
}

class TaskPanelNameMemoryTest : public ThreeTaskDecodeTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    namesMade = 0;
    failAt = GetParam();
  }
  void TearDown() override { failAt = -1; }
};

TEST_P(TaskPanelNameMemoryTest, FreesTheNamesAlreadyMade) {
  IRobEnumTaskPanel* out = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, Decode<rob::CRobEnumTaskPanel>(&out, &AllocateNameOrFail));
  EXPECT_EQ(failAt + 1, namesMade) << "nothing is read after the failure";
  EXPECT_EQ(ReportText(L"", 623) + TraceText(529), LastErrorOf(object.get()));
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(EachName, TaskPanelNameMemoryTest, ::testing::Values(0, 1, 2));

// Without a failure every name is made with the allocator given.
TEST_F(ThreeTaskDecodeTest, MakesEveryNameWithTheAllocatorGiven) {
  namesMade = 0;
  failAt = -1;
  rob::ComPtr<IRobEnumTaskPanel> e;
  ASSERT_EQ(S_OK, Decode<rob::CRobEnumTaskPanel>(e.out(), &AllocateNameOrFail));
  EXPECT_EQ(3, namesMade);
  EXPECT_EQ(kThreeTaskRecords, ReadAll(e.get()));
}

}  // namespace
}  // namespace rob::testing
