// Identities as text: the braced upper-case form out, braced text of either
// case in.
#include <gtest/gtest.h>

#include <string>

#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Converts identities to text and back and compares both directions with fixed tables. Text
// formats into a buffer larger than needed and accepts the result only when 39 characters were
// written, 38 visible ones and the terminator; otherwise it returns a message with the count,
// which makes the comparison fail readably. Each well-formed row is used twice, once for
// formatting and once for parsing as a class and as an interface identity. Malformed rows go
// through both parsers as well, because they report errors differently.
std::wstring Text(REFGUID guid) {
  OLECHAR buffer[64];
  const int written = StringFromGUID2(guid, buffer, 64);
  return written == 39 ? std::wstring(buffer) : std::wstring(L"<StringFromGUID2 wrote ") + std::to_wstring(written);
}

struct GuidCase {
  GUID guid;
  const wchar_t* text;
};

class GuidTextTest : public ::testing::TestWithParam<GuidCase> {};

TEST_P(GuidTextTest, FormatsBracedUpperCase) { EXPECT_EQ(Text(GetParam().guid), GetParam().text); }

TEST_P(GuidTextTest, ParsesItsOwnText) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(GetParam().text, &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, GetParam().guid));
  IID iid{};
  ASSERT_EQ(IIDFromString(GetParam().text, &iid), S_OK);
  EXPECT_TRUE(IsEqualGUID(iid, GetParam().guid));
}

// The last row shows how the fields map to groups: the first three are printed as numbers, the
// first two bytes of Data4 form the group 0102, and the other six form 030405060708.
INSTANTIATE_TEST_SUITE_P(
    Identities, GuidTextTest,
    ::testing::Values(GuidCase{IID_IUnknown, L"{00000000-0000-0000-C000-000000000046}"},
                      GuidCase{IID_IClassFactory, L"{00000001-0000-0000-C000-000000000046}"},
                      GuidCase{rob::MakeGuid("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6"),
                               L"{A1B2C3D4-E5F6-A7B8-C9D0-E1F2A3B4C5D6}"},
                      GuidCase{rob::MakeGuid("ffffffff-ffff-ffff-ffff-ffffffffffff"),
                               L"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
                      GuidCase{GUID{0x12345678, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}},
                               L"{12345678-0001-0002-0102-030405060708}"}));

TEST(GuidTextTest, NeedsRoomForTheTerminator) {
  OLECHAR buffer[39];
  // The size counts characters including the terminator. With 38 the text alone would fit, yet the
  // call returns 0 instead of writing an unterminated string.
  EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 38), 0);
  EXPECT_EQ(StringFromGUID2(IID_IUnknown, buffer, 39), 39);
}

TEST(GuidTextTest, ParsesLowerCaseDigits) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(L"{a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6}", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, rob::MakeGuid("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6")));
}

TEST(GuidTextTest, NullTextIsTheNullIdentity) {
  // Starts from a non-null identity, so the comparison with CLSID_NULL passes only if the call
  // wrote to it.
  CLSID clsid = IID_IUnknown;
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, CLSID_NULL));
  IID iid = IID_IUnknown;
  EXPECT_EQ(IIDFromString(nullptr, &iid), S_OK);
  EXPECT_TRUE(IsEqualGUID(iid, IID_NULL));
}

struct MalformedCase {
  const wchar_t* text;
  HRESULT iidResult;  // a text of the wrong length is an invalid argument, a malformed one a bad string
};

class MalformedGuidTextTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedGuidTextTest, IsRefused) {
  CLSID clsid{};
  // Every row gives the same code here, whatever its length, because CLSIDFromString also accepts
  // ProgIDs and none of these texts names a registered one.
  EXPECT_EQ(CLSIDFromString(GetParam().text, &clsid), CO_E_CLASSSTRING);
  IID iid{};
  EXPECT_EQ(IIDFromString(GetParam().text, &iid), GetParam().iidResult);
}

// The length decides the second code. The row with 11 digits in its last group has 37 characters
// and is an invalid argument; the row starting "{1234567-00001" has the full 38 with a hyphen out
// of place and is a bad string.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedGuidTextTest,
    ::testing::Values(MalformedCase{L"", E_INVALIDARG}, MalformedCase{L"{}", E_INVALIDARG},
                      MalformedCase{L"12345678-0001-0002-0102-030405060708", E_INVALIDARG},
                      MalformedCase{L"{12345678-0001-0002-0102-030405060708", E_INVALIDARG},
                      MalformedCase{L"{12345678-0001-0002-0102-030405060708}x", E_INVALIDARG},
                      MalformedCase{L"{12345678-0001-0002-0102-03040506070}", E_INVALIDARG},
                      MalformedCase{L"{1234567-00001-0002-0102-030405060708}", CO_E_IIDSTRING},
                      MalformedCase{L"{1234567g-0001-0002-0102-030405060708}", CO_E_IIDSTRING},
                      MalformedCase{L"{12345678 0001-0002-0102-030405060708}", CO_E_IIDSTRING},
                      MalformedCase{L"{12345678-0001-0002-0102-030405060708x", CO_E_IIDSTRING},
                      MalformedCase{L"x12345678-0001-0002-0102-030405060708}", CO_E_IIDSTRING}));

TEST(GuidTextTest, StringFromClsidAllocatesWithTheTaskAllocator) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(IID_IClassFactory, &text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::wstring(text), L"{00000001-0000-0000-C000-000000000046}");
  // The text belongs to the caller and must go back to the allocator that StringFromCLSID took it
  // from.
  CoTaskMemFree(text);
}

}  // namespace
}  // namespace rob::test
