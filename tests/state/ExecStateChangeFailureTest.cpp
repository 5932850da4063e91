// The execution-state-change decoder's failures of the enumerator's three steps
// and of a name's allocation: each is reported with its own message and line,
// nothing is handed out and no enumerator stays alive (the sanitizer lanes'
// leak check sees that the records already built go).
#include <gtest/gtest.h>

#include <string>

#include "enum/RobEnumInstances.h"
#include "rob/ModuleLock.h"
#include "state/ExecStateChangeDecode.h"
#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/state/StateTestData.h"
#include "tests/support/SteppedEnum.h"

namespace rob::testing {
namespace {

using Stepped = SteppedEnum<rob::CRobEnumExecStateChange>;

// Fails the name allocation numbered failAt (from 0) of the calling thread.
thread_local int namesMade = 0;
// The count of names starts at 0 and goes up by one per call, so -1 matches no allocation and
// every name is really allocated.
thread_local int failAt = -1;

// The old count is compared and then raised, so a failing call is counted too. With failAt at 1
// the first call succeeds, the second returns null and namesMade ends at 2.
BSTR AllocateNameOrFail(const wchar_t* name, UINT length) noexcept {
  if (namesMade++ == failAt) return nullptr;
  return SysAllocStringLen(name, length);
}

class ExecStateChangeFailureTest : public ::testing::Test {
 protected:
  // Enum chooses the enumerator class the decoder creates and allocate the function that makes
  // each name, so a test can break either one alone.
  template <class Enum>
  HRESULT Decode(IRobEnumKelvoExecStateChange** out, rob::state::TaskNameAllocator allocate) {
    // Three records mean three name allocations, numbered 0 to 2. The parameters of the EachName
    // suite must stay within that range, or no allocation would fail.
    CaseData data(Data::Text, L"T1,1;T2,2;T3,4;");
    return rob::state::DecodeExecStateChange<Enum>(*object.get(), data.Get(), &count, out, allocate);
  }
  void ExpectNothingKept(IRobEnumKelvoExecStateChange* out) {
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(0, count);
    EXPECT_EQ(locks_, rob::module::LockCount()) << "no enumerator is left alive";
  }

  rob::ComPtr<TestKelvoObject> object = TestKelvoObject::Create(6);
  // Starts at a value no case expects, so a count of 0 after a failure shows that the decoder
  // cleared it.
  LONG count = 77;

 private:
  // Initialised after object, in declaration order, so whatever creating the object does to the
  // lock count is already part of this baseline.
  const long long locks_ = rob::module::LockCount();
};

struct StepCase {
  const char* name;
  EnumStepFailures failures;
  HRESULT hr;
  std::wstring error;
};

class ExecStateChangeEnumStepTest : public ExecStateChangeFailureTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  // The failures are static and outlive the test. Left set, they would also break the later test
  // that expects Stepped to succeed.
  void TearDown() override { Stepped::failures = {}; }
};

TEST_P(ExecStateChangeEnumStepTest, ReportsTheStepAndKeepsNothing) {
  const StepCase& c = GetParam();
  Stepped::failures = c.failures;
  IRobEnumKelvoExecStateChange* out = nullptr;
  EXPECT_EQ(c.hr, Decode<Stepped>(&out, &rob::state::AllocateTaskName));
  EXPECT_EQ(c.error, LastErrorOf(object.get()));
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ExecStateChangeEnumStepTest,
    ::testing::Values(StepCase{"Create", {E_OUTOFMEMORY, S_OK, S_OK}, E_OUTOFMEMORY,
                               ReportText(L"UnpackKelvoExecStateChange. Can't create enum object!", 931)},
                      StepCase{"Init", {S_OK, E_INVALIDARG, S_OK}, E_INVALIDARG,
                               ReportText(L"UnpackKelvoExecStateChange. Can't initialize the enum object", 994)},
                      StepCase{"Query", {S_OK, S_OK, E_NOINTERFACE}, E_NOINTERFACE,
                               ReportText(L"UnpackKelvoExecStateChange. QI failed on enum object", 1002)}),
    [](const auto& info) { return std::string(info.param.name); });

class ExecStateChangeNameMemoryTest : public ExecStateChangeFailureTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    namesMade = 0;
    failAt = GetParam();
  }
  void TearDown() override { failAt = -1; }
};

TEST_P(ExecStateChangeNameMemoryTest, FreesTheNamesAlreadyMade) {
  IRobEnumKelvoExecStateChange* out = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, Decode<rob::CRobEnumExecStateChange>(&out, &AllocateNameOrFail));
  // The failing request is counted as well: with parameter 1, names 0 and 1 were asked for and the
  // third record's was not, giving 2.
  EXPECT_EQ(failAt + 1, namesMade) << "nothing is read after the failure";
  EXPECT_EQ(ReportText(L"", 981), LastErrorOf(object.get()));
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(EachName, ExecStateChangeNameMemoryTest, ::testing::Values(0, 1, 2));

TEST_F(ExecStateChangeFailureTest, WithoutFailuresTheSteppedEnumeratorIsHandedOut) {
  rob::ComPtr<IRobEnumKelvoExecStateChange> e;
  ASSERT_EQ(S_OK, Decode<Stepped>(e.out(), &rob::state::AllocateTaskName));
  ASSERT_TRUE(e);
  EXPECT_EQ(3, count);
  RobKelvoExecStateChangeItem items[4] = {};
  ULONG fetched = 0;
  // Asking for four when three exist gives S_FALSE with three fetched, which also shows that no
  // further record was decoded.
  EXPECT_EQ(S_FALSE, e->RemNext(4, items, &fetched));
  ASSERT_EQ(3u, fetched);
  EXPECT_EQ(RobExecutionState_Stopped, items[2].ExecutionState);
  EXPECT_EQ(std::wstring(L"T3"), std::wstring(items[2].Task, SysStringLen(items[2].Task)));
  // The fetched names belong to the caller, so each has to be freed here or the leak check would
  // report them.
  for (ULONG i = 0; i < fetched; ++i) SysFreeString(items[i].Task);
}

}  // namespace
}  // namespace rob::testing
