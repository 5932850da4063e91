// ProgIDs resolve through keys under HKEY_CLASSES_ROOT that the test writes.
#include <gtest/gtest.h>

#include <string>

#include "RegistryTestKey.h"
#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks the lookup between ProgIDs and class identities against registry keys that the fixture
// writes before each test. One ProgID is complete, one has a CLSID entry that is not an identity,
// and one has no CLSID entry at all. The class key points back to the complete ProgID, which the
// reverse lookup needs.
constexpr CLSID kProgIdClass = rob::MakeGuid("7d3e5a9b-2c4f-4a1e-b6d8-0f9e8d7c6b5a");
constexpr const wchar_t* kProgIdClassText = L"{7D3E5A9B-2C4F-4A1E-B6D8-0F9E8D7C6B5A}";

class ProgIdTest : public ::testing::Test {
 protected:
  ScopedClassesKey progId_{L"RobPlatformTest.ProgId.1"};
  ScopedClassesKey malformed_{L"RobPlatformTest.Malformed"};
  ScopedClassesKey noClass_{L"RobPlatformTest.NoClass"};
  ScopedClassesKey classKey_{std::wstring(L"CLSID\\") + kProgIdClassText};

  void SetUp() override {
    // The two directions read different keys: this one leads from the ProgID to the class, and the
    // ProgID entry under the class key, written last, leads back.
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, progId_.Path() + L"\\CLSID", nullptr, kProgIdClassText), ERROR_SUCCESS);
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, malformed_.Path() + L"\\CLSID", nullptr, L"not an identity"),
              ERROR_SUCCESS);
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, noClass_.Path(), nullptr, L"a ProgID without CLSID"), ERROR_SUCCESS);
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, classKey_.Path() + L"\\ProgID", nullptr, progId_.Path()),
              ERROR_SUCCESS);
  }
};

TEST_F(ProgIdTest, ResolvesToTheRegisteredClass) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"RobPlatformTest.ProgId.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kProgIdClass));
}

TEST_F(ProgIdTest, IgnoresCase) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"robplatformtest.PROGID.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kProgIdClass));
}

TEST_F(ProgIdTest, ClsidFromStringAcceptsAProgId) {
  CLSID clsid{};
  // The text is not a braced identity, so CLSIDFromString looks it up as a ProgID.
  ASSERT_EQ(CLSIDFromString(L"RobPlatformTest.ProgId.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kProgIdClass));
}

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second Test base beside the one that ProgIdTest already has.
class BadProgIdTest : public ProgIdTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(BadProgIdTest, IsNotAClassString) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(GetParam(), &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromString(GetParam(), &clsid), CO_E_CLASSSTRING);
}

// The rows fail at different points: no key exists, the identity cannot be parsed, or the CLSID
// entry is absent. Callers see the same code for all three.
INSTANTIATE_TEST_SUITE_P(ProgIds, BadProgIdTest,
                         ::testing::Values(L"RobPlatformTest.NotThere", L"RobPlatformTest.Malformed",
                                           L"RobPlatformTest.NoClass"));

TEST_F(ProgIdTest, RefusesMissingArguments) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(L"RobPlatformTest.ProgId.1", nullptr), E_INVALIDARG);
}

TEST_F(ProgIdTest, ClassNamesItsProgId) {
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kProgIdClass, &progId), S_OK);
  ASSERT_NE(progId, nullptr);
  EXPECT_EQ(std::wstring(progId), L"RobPlatformTest.ProgId.1");
  // ProgIDFromCLSID allocates the text for the caller, who frees it with the task allocator.
  CoTaskMemFree(progId);
}

TEST_F(ProgIdTest, UnregisteredClassHasNoProgId) {
  LPOLESTR progId = nullptr;
  // This identity has no key of its own, and the reverse lookup reports that as an unregistered
  // class rather than as a bad string.
  EXPECT_EQ(ProgIDFromCLSID(rob::MakeGuid("00000000-1111-2222-3333-444444444444"), &progId), REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace rob::test
