// The decoder's failures that a well-behaved platform never shows: an
// enumerator that cannot be created, initialised or asked for its interface,
// and a task or module name that cannot be allocated. The decoder takes the
// enumerator class and the name allocator as parameters; these tests give it
// failing ones. The leak check of the sanitizer lanes sees that the records
// already built go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enum/RobEnumInstances.h"
#include "execution/ModPossibleDecode.h"
#include "rob/ModuleLock.h"
#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/execution/ModPosTestSupport.h"
#include "tests/support/SteppedEnum.h"

namespace rob::testing {
namespace {

using SteppedModPosEnum = SteppedEnum<rob::CRobEnumModulePos>;

const std::wstring kTwoPlaces =
    PlacesReply(2, {PlaceElement(L"1,2", L"3,4", L"T1", L"M1"), PlaceElement(L"5,6", L"7,8", L"T2", L"M2")});
const std::vector<ModPos> kTwoPlaceRecords{{1, 2, 3, 4, L"T1", L"M1"}, {5, 6, 7, 8, L"T2", L"M2"}};

// A bound object decoding the two-place reply with the enumerator class and
// the name allocator that a test gives.
class TwoPlaceDecodeTest : public HelperObjectTest {
 protected:
  void SetUp() override {
    HelperObjectTest::SetUp();
    Bind();
  }

  template <class Enum>
  HRESULT Decode(IEnumRobModulePos** out,
                 rob::execution::ModPosNameAllocator allocate = &rob::execution::AllocateModPosName) {
    rob::Variant data;
    SetText(data, kTwoPlaces);
    const rob::execution::ModPossibleDecoding how{.allocateName = allocate};
    return rob::execution::DecodeModPossible<Enum>(*object.get(), how, data.get(), &params, out);
  }

  // After a failure: no enumerator handed out or left alive, the list not written.
  void ExpectNothingKept(IEnumRobModulePos* out) {
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(locks_, rob::module::LockCount()) << "no enumerator is left alive";
    EXPECT_TRUE(SameParams(EntryParams(), params)) << Describe(params);
  }

  RobRetrievalParams params = EntryParams();

 private:
  const long long locks_ = rob::module::LockCount();
};

struct EnumStepCase {
  const char* name;
  EnumStepFailures failures;
  HRESULT hr;
  std::wstring error;
};

class ModPossibleEnumStepTest : public TwoPlaceDecodeTest, public ::testing::WithParamInterface<EnumStepCase> {
 protected:
  void TearDown() override { SteppedModPosEnum::failures = {}; }
};

TEST_P(ModPossibleEnumStepTest, ReportsTheStepAndKeepsNothing) {
  const EnumStepCase& c = GetParam();
  SteppedModPosEnum::failures = c.failures;
  IEnumRobModulePos* out = nullptr;
  EXPECT_EQ(c.hr, Decode<SteppedModPosEnum>(&out));
  EXPECT_EQ(c.error, LastError());
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModPossibleEnumStepTest,
    ::testing::Values(
        EnumStepCase{"CreateOutOfMemory", {E_OUTOFMEMORY, S_OK, S_OK}, E_OUTOFMEMORY,
                     ReportText(L"UnpackAllModPossible. Can't create enum object!", 2026)},
        EnumStepCase{"CreateOtherCode", {HRESULT(0x80040155), S_OK, S_OK}, HRESULT(0x80040155),
                     ReportText(L"UnpackAllModPossible. Can't create enum object!", 2026)},
        EnumStepCase{"Init", {S_OK, E_INVALIDARG, S_OK}, E_INVALIDARG,
                     ReportText(L"UnpackAllModPossible. Can't initialize the enum object", 2071)},
        EnumStepCase{"QueryNoInterface", {S_OK, S_OK, E_NOINTERFACE}, E_NOINTERFACE,
                     ReportText(L"UnpackAllModPossible. QI failed on enum object", 2079)},
        EnumStepCase{"QueryOtherCode", {S_OK, S_OK, HRESULT(0x8000FFFF)}, HRESULT(0x8000FFFF),
                     ReportText(L"UnpackAllModPossible. QI failed on enum object", 2079)}),
    [](const ::testing::TestParamInfo<EnumStepCase>& info) { return std::string(info.param.name); });

TEST_F(TwoPlaceDecodeTest, WithoutFailuresTheSteppedEnumeratorIsHandedOut) {
  rob::ComPtr<IEnumRobModulePos> e;
  ASSERT_EQ(S_OK, Decode<SteppedModPosEnum>(e.out()));
  ASSERT_TRUE(e);
  EXPECT_EQ(kTwoPlaceRecords, ReadPlaces(e.get()));
  EXPECT_TRUE(SameParams(ListParams(2), params)) << Describe(params);
}

// Fails the name allocation numbered failAt (from 0) of the calling thread; the
// names are made module first, then task, element by element.
thread_local int namesMade = 0;
thread_local int failAt = -1;
thread_local std::vector<std::wstring> namesAsked;

BSTR AllocateNameOrFail(const wchar_t* name, UINT length) noexcept {
  namesAsked.emplace_back(name, length);
  if (namesMade++ == failAt) return nullptr;
  return SysAllocStringLen(name, length);
}

struct NameMemoryCase {
  int failAt;
  LONG line;
};

class ModPossibleNameMemoryTest : public TwoPlaceDecodeTest, public ::testing::WithParamInterface<NameMemoryCase> {
 protected:
  void SetUp() override {
    TwoPlaceDecodeTest::SetUp();
    namesMade = 0;
    namesAsked.clear();
    failAt = GetParam().failAt;
  }
  void TearDown() override { failAt = -1; }
};

TEST_P(ModPossibleNameMemoryTest, FreesTheNamesAlreadyMade) {
  IEnumRobModulePos* out = nullptr;
  EXPECT_EQ(E_OUTOFMEMORY, Decode<rob::CRobEnumModulePos>(&out, &AllocateNameOrFail));
  EXPECT_EQ(failAt + 1, namesMade) << "nothing is read after the failure";
  EXPECT_EQ(ReportText(L"", GetParam().line), LastError());
  ExpectNothingKept(out);
}

INSTANTIATE_TEST_SUITE_P(EachName, ModPossibleNameMemoryTest,
                         ::testing::Values(NameMemoryCase{0, 2053}, NameMemoryCase{1, 2060}, NameMemoryCase{2, 2053},
                                           NameMemoryCase{3, 2060}));

TEST_F(TwoPlaceDecodeTest, MakesModuleThenTaskWithTheAllocatorGiven) {
  namesMade = 0;
  namesAsked.clear();
  failAt = -1;
  rob::ComPtr<IEnumRobModulePos> e;
  ASSERT_EQ(S_OK, Decode<rob::CRobEnumModulePos>(e.out(), &AllocateNameOrFail));
  EXPECT_EQ((std::vector<std::wstring>{L"M1", L"T1", L"M2", L"T2"}), namesAsked);
  EXPECT_EQ(kTwoPlaceRecords, ReadPlaces(e.get()));
}

}  // namespace
}  // namespace rob::testing
