// How reply parsers make enumerators: the record arrays they allocate and the
// create / initialise / hand-out steps with their distinct failures.
#include <gtest/gtest.h>

#include <climits>

#include "EnumTestSupport.h"
#include "rob/ModuleLock.h"

namespace rob::test {
namespace {

TEST(EnumArray, AllocatesClearedRecords) {
  auto* records = RobEnumAllocArray<RobModulePos>(3);
  ASSERT_NE(nullptr, records);
  const RobModulePos cleared{};
  // The whole record is compared byte by byte, so a pointer member left with garbage shows up.
  // Cleared pointers are what let a partly filled array be released.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, std::memcmp(&cleared, &records[i], sizeof cleared));
  RobEnumFreeArray(records);
}

TEST(EnumArray, RefusesCountsThatCannotBeAnArray) {
  // The division rounds down to the largest count that fits, and one more is the smallest that
  // must be refused. With a limit of 100 bytes and records of 24, for instance, 4 fit and 5 do
  // not.
  const long long tooMany = static_cast<long long>(kRobEnumMaxArrayBytes / sizeof(RobModulePos)) + 1;
  // LLONG_MAX times the record size overflows, so the count has to be checked before it is turned
  // into a byte size.
  for (long long count : {-1LL, static_cast<long long>(INT_MIN), tooMany, LLONG_MAX}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(nullptr, RobEnumAllocArray<RobModulePos>(count));
    RobEnumArray<RobModulePos, _RobCopyRobModulePos> array;
    EXPECT_EQ(E_OUTOFMEMORY, array.Allocate(count));
    EXPECT_FALSE(array);
    EXPECT_EQ(0u, array.size());
  }
}

TEST(EnumArray, ZeroRecordsIsAValidArray) {
  auto* records = RobEnumAllocArray<RobTaskPanelItem>(0);
  EXPECT_NE(nullptr, records);  // null always means failure
  RobEnumFreeArray(records);
  RobEnumArray<RobTaskPanelItem, _RobCopyRobTaskPanel> array;
  EXPECT_EQ(S_OK, array.Allocate(0));
  // The array's truth value tells whether it holds an allocation, not whether it has records: here
  // it is true while size() is 0.
  EXPECT_TRUE(array);
  EXPECT_EQ(0u, array.size());
}

TEST(EnumArray, DetachGivesUpTheRecords) {
  RobEnumArray<RobTaskPanelItem, _RobCopyRobTaskPanel> array;
  ASSERT_EQ(S_OK, array.Allocate(2));
  // Only the first record is filled. The second stays cleared, so the discard below also meets a
  // record without strings.
  array[0] = TaskPanelTraits::Make(1);
  RobTaskPanelItem* records = array.Detach();
  EXPECT_FALSE(array);
  EXPECT_EQ(0u, array.size());
  EXPECT_EQ("T1", Ascii(records[0].name));
  // After Detach the array no longer frees anything, and the caller has to release the strings and
  // the memory. The count is passed because a bare pointer does not carry it.
  RobEnumDiscardArray<_RobCopyRobTaskPanel>(records, 2);
}

TEST(EnumBuild, HandsOutTheOnlyReferenceAndTakesTheRecordsOver) {
  auto records = MakeRecords<TaskPanelTraits>(Keys(1, 3));
  ComPtr<IRobEnumTaskPanel> e;
  const RobEnumBuildResult result = RobEnumBuild<CRobEnumTaskPanel>(records, e.out());
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(RobEnumBuildStep::None, result.failedStep);
  EXPECT_EQ(S_OK, result.hr);
  // An empty array here shows that ownership moved; had it kept the records, they would be freed
  // twice.
  EXPECT_FALSE(records);
  ASSERT_TRUE(e);
  EXPECT_EQ(2u, e->AddRef());
  EXPECT_EQ(1u, e->Release());
  EXPECT_EQ(DescribeKeys<TaskPanelTraits>(Keys(1, 3)), ReadRest<TaskPanelTraits>(e.get()));
}

// Stands in for an enumerator so that each step can be made to fail; the real
// enumerator behind it does the rest.
struct StepFailures {
  // S_OK lets the step go on to the real enumerator; a failure code is returned in place of
  // calling it.
  HRESULT create = S_OK;
  HRESULT init = S_OK;
  HRESULT query = S_OK;
};

// Offers the types and calls RobEnumBuild needs from an enumerator and forwards them to real_. The
// failures are static because the build creates the object itself, leaving a test no instance to
// set up beforehand.
class FakeEnum {
 public:
  using Real = CRobEnumTaskPanel;
  using Interface = Real::Interface;
  using Record = Real::Record;
  using CopyPolicy = Real::CopyPolicy;
  static inline StepFailures fail;

  static HRESULT Create(ComPtr<FakeEnum>& out) {
    if (FAILED(fail.create)) return fail.create;
    out = ComPtr<FakeEnum>(new FakeEnum);
    return Real::Create(out->real_);
  }
  HRESULT Init(Record* first, Record* last, IUnknown* owner, ULONG mode) {
    // A forced failure returns before the real enumerator sees the records, so they remain the
    // caller's, as after a genuine refusal.
    return FAILED(fail.init) ? fail.init : real_->Init(first, last, owner, mode);
  }
  HRESULT QueryPublic(Interface** out) {
    if (FAILED(fail.query)) {
      *out = nullptr;
      return fail.query;
    }
    return real_->QueryPublic(out);
  }
  ULONG AddRef() { return ++refs_; }
  ULONG Release() {
    const ULONG left = --refs_;
    // Deleting the fake also destroys real_, which drops its reference to the real enumerator; the
    // lock count in the test below depends on that.
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG refs_ = 0;
  ComPtr<Real> real_;
};

struct BuildCase {
  const char* what;
  StepFailures fail;
  RobEnumBuildStep step;
  HRESULT hr;
  // True for steps that fail before Init has taken the array over, false for those after it.
  bool recordsStayWithTheCaller;
};

class EnumBuildSteps : public ::testing::TestWithParam<BuildCase> {};

TEST_P(EnumBuildSteps, ReportsTheFailingStepAndFreesEverything) {
  const BuildCase& c = GetParam();
  FakeEnum::fail = c.fail;
  const long long locks = module::LockCount();
  auto records = MakeRecords<TaskPanelTraits, FakeEnum>(Keys(1, 2));
  // A junk start value, so the null expected below must have been written by the build.
  auto* out = reinterpret_cast<IRobEnumTaskPanel*>(0x1234);
  const RobEnumBuildResult result = RobEnumBuild<FakeEnum>(records, &out);
  // The failures are static and would reach later users of FakeEnum, so they are cleared right
  // after the build, before the checks.
  FakeEnum::fail = {};
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(c.step, result.failedStep);
  EXPECT_EQ(c.hr, result.hr);
  EXPECT_EQ(nullptr, out);
  // Create and Init failures leave both records in the array. By the time the query fails Init has
  // succeeded, so the array is empty and the enumerator has to free them.
  EXPECT_EQ(c.recordsStayWithTheCaller ? 2u : 0u, records.size());  // the array frees them
  EXPECT_EQ(locks, module::LockCount());  // no enumerator is left alive
}

// The last argument turns what into the test's name suffix, so these strings must be unique and
// made of characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    EachStep, EnumBuildSteps,
    ::testing::Values(BuildCase{"create", {E_OUTOFMEMORY, S_OK, S_OK}, RobEnumBuildStep::Create, E_OUTOFMEMORY, true},
                      BuildCase{"initialise", {S_OK, E_INVALIDARG, S_OK}, RobEnumBuildStep::Initialise, E_INVALIDARG, true},
                      BuildCase{"query", {S_OK, S_OK, E_NOINTERFACE}, RobEnumBuildStep::QueryInterface, E_NOINTERFACE, false}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.what); });

TEST(EnumBuild, StepwiseForParsersThatCreateFirst) {
  RobEnumBuilder<CRobEnumExecStateChange> builder;
  // The steps have to run as Create, Adopt, HandOut. A parser that fails between them just lets
  // the builder go out of scope.
  ASSERT_EQ(S_OK, builder.Create());
  auto records = MakeRecords<ExecStateTraits>(Keys(1, 2));  // allocated after the enumerator
  ASSERT_EQ(S_OK, builder.Adopt(records));
  EXPECT_FALSE(records);
  ComPtr<IRobEnumKelvoExecStateChange> e;
  ASSERT_EQ(S_OK, builder.HandOut(e.out()));
  EXPECT_EQ(DescribeKeys<ExecStateTraits>(Keys(1, 2)), ReadRest<ExecStateTraits>(e.get()));
  // The builder gave its reference away with the hand-out.
  EXPECT_EQ(2u, e->AddRef());
  EXPECT_EQ(1u, e->Release());
}

TEST(EnumBuild, StepsOutOfOrderAreRefused) {
  RobEnumBuilder<CRobEnumModulePos> builder;
  auto records = MakeRecords<ModulePosTraits>(Keys(1, 1));
  EXPECT_EQ(E_UNEXPECTED, builder.Adopt(records));
  // A refused Adopt leaves the record with the caller, whose array still frees it.
  EXPECT_EQ(1u, records.size());
  IEnumRobModulePos* out = reinterpret_cast<IEnumRobModulePos*>(0x1234);
  EXPECT_EQ(E_UNEXPECTED, builder.HandOut(&out));
  EXPECT_EQ(nullptr, out);
  // The builder has not created anything yet, but the answer is E_POINTER and not E_UNEXPECTED, so
  // the pointer check comes before the order check.
  EXPECT_EQ(E_POINTER, builder.HandOut(nullptr));
}

TEST(EnumBuild, AnEnumeratorNotHandedOutIsDestroyedWithItsRecords) {
  const long long locks = module::LockCount();
  {
    RobEnumBuilder<CRobEnumModulePos> builder;
    ASSERT_EQ(S_OK, builder.Create());
    auto records = MakeRecords<ModulePosTraits>(Keys(1, 3));
    ASSERT_EQ(S_OK, builder.Adopt(records));
    // The live enumerator holds one module lock. The count falls back at the end of the block,
    // which shows that the builder destroyed it.
    EXPECT_EQ(locks + 1, module::LockCount());
  }  // a parse failure after this point: the leak check sees the records go
  EXPECT_EQ(locks, module::LockCount());
}

}  // namespace
}  // namespace rob::test
