// BSTR lengths, layout, concatenation and comparison.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "BstrTestSupport.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks the BSTR functions with operands given as text plus an explicit length, so that
// terminators inside or at the end of a text reach the calls. The parameterised tests take rows
// from tables, build owned strings with MakeBstr or Bstr, and read results back by their stored
// length rather than up to the first terminator. The reallocation tests work on raw BSTR variables
// instead, because those functions replace the pointer they are given, and free the last string by
// hand. Comparison is split into null operands, the byte order of locale 0 and the word order of
// other locales.
class BstrLengthTest : public ::testing::TestWithParam<BstrText> {};

TEST_P(BstrLengthTest, CountsEveryCharacterAndKeepsTheCountBeforeTheText) {
  const BstrText t = GetParam();
  Bstr s(t.text, t.length);
  ASSERT_TRUE(s);
  EXPECT_EQ(SysStringLen(s.get()), t.length);
  EXPECT_EQ(SysStringByteLen(s.get()), t.length * sizeof(OLECHAR));
  // Reads the count in front of the text directly, so the memory layout is checked apart from
  // SysStringByteLen. For L"abc" it is 6 where OLECHAR has two bytes and 12 where it has four.
  EXPECT_EQ(StoredByteCount(s.get()), t.length * sizeof(OLECHAR));
  EXPECT_EQ(Contents(s.get()), std::wstring(t.text, t.length));
  // The index is one past the counted text. For L"xy\0" with length 3 this is index 3, not the
  // counted terminator at index 2.
  EXPECT_EQ(s.get()[t.length], L'\0') << "the text is followed by a terminator";
}

INSTANTIATE_TEST_SUITE_P(Texts, BstrLengthTest,
                         ::testing::Values(BstrText{L"", 0}, BstrText{L"abc", 3}, BstrText{L"a\0b", 3},
                                           BstrText{L"\0\0", 2}, BstrText{L"xy\0", 3}));

TEST(BstrTest, NullCountsAsEmpty) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  // There is no result to compare; the test passes if freeing null simply returns.
  SysFreeString(nullptr);
}

TEST(BstrTest, AllocStringStopsAtTheFirstTerminator) {
  Bstr s(L"ab\0cd");
  EXPECT_EQ(SysStringLen(s.get()), 2u);
  EXPECT_EQ(Contents(s.get()), L"ab");
}

TEST(BstrTest, AllocStringLenWithoutSourceGivesRoomForTheText) {
  Bstr s(nullptr, 4);
  ASSERT_TRUE(s);
  EXPECT_EQ(SysStringLen(s.get()), 4u);
  EXPECT_EQ(s.get()[4], L'\0');
#ifndef _WIN32
  // The platform leaves the content undefined; ours is zeroed.
  EXPECT_EQ(Contents(s.get()), std::wstring(4, L'\0'));
#endif
  // The room is writable.
  for (UINT i = 0; i < 4; ++i) s.get()[i] = static_cast<OLECHAR>(L'a' + i);
  // The loop fills indexes 0 to 3 and leaves the terminator at index 4 alone; the stored length
  // was 4 from the start, so writing the text does not change it.
  EXPECT_EQ(Contents(s.get()), L"abcd");
}

TEST(BstrTest, ByteLengthMayBeOdd) {
  Bstr s = Bstr::Attach(SysAllocStringByteLen("abc", 3));
  ASSERT_TRUE(s);
  EXPECT_EQ(SysStringByteLen(s.get()), 3u);
  EXPECT_EQ(StoredByteCount(s.get()), 3u);
  // The division drops the incomplete character: 3 bytes make 1 character where OLECHAR has two
  // bytes and 0 where it has four.
  EXPECT_EQ(SysStringLen(s.get()), 3u / sizeof(OLECHAR));
  EXPECT_EQ(std::memcmp(s.get(), "abc", 3), 0);
  EXPECT_EQ(reinterpret_cast<const char*>(s.get())[3], '\0');
}

TEST(BstrTest, ReAllocReplacesTheText) {
  BSTR s = SysAllocString(L"old text");
  // The call frees the old string and stores a new pointer in s, so a copy of the old pointer must
  // not be used afterwards, and one SysFreeString at the end is enough.
  ASSERT_TRUE(SysReAllocString(&s, L"new"));
  EXPECT_EQ(Contents(s), L"new");
  ASSERT_TRUE(SysReAllocStringLen(&s, L"a\0b", 3));
  EXPECT_EQ(Contents(s), std::wstring(L"a\0b", 3));
  SysFreeString(s);
}

TEST(BstrTest, ReAllocOfANullStringAllocates) {
  // The variable must be set to null first, since the function treats whatever it finds there as a
  // string to free.
  BSTR s = nullptr;
  ASSERT_TRUE(SysReAllocString(&s, L"fresh"));
  EXPECT_EQ(Contents(s), L"fresh");
  SysFreeString(s);
}

// The expected text is a std::wstring so that it can carry a length of its own. In the last row
// "a\0b" (3) and "\0c" (2) join to 5 characters, and a plain literal would be cut after the "a".
struct CatCase {
  BstrText left, right;
  std::wstring expected;
};

class VarBstrCatTest : public ::testing::TestWithParam<CatCase> {};

TEST_P(VarBstrCatTest, JoinsBothTextsAndTreatsNullAsEmpty) {
  const CatCase& c = GetParam();
  Bstr left = MakeBstr(c.left), right = MakeBstr(c.right);
  Bstr joined;
  ASSERT_EQ(VarBstrCat(left.get(), right.get(), joined.out()), S_OK);
  ASSERT_TRUE(joined) << "the result is a string even when both operands are null";
  EXPECT_EQ(Contents(joined.get()), c.expected);
  EXPECT_EQ(joined.get()[c.expected.size()], L'\0');
}

INSTANTIATE_TEST_SUITE_P(
    Operands, VarBstrCatTest,
    ::testing::Values(CatCase{kNullBstr, kNullBstr, L""}, CatCase{kNullBstr, {L"b", 1}, L"b"},
                      CatCase{{L"a", 1}, kNullBstr, L"a"}, CatCase{{L"", 0}, {L"", 0}, L""},
                      CatCase{{L"ab", 2}, {L"cd", 2}, L"abcd"},
                      CatCase{{L"a\0b", 3}, {L"\0c", 2}, std::wstring(L"a\0b\0c", 5)}));

TEST(VarBstrCatOddBytesTest, JoinsBytesNotCharacters) {
  // With two-byte characters this string is one and a half characters long. A join that counted
  // whole characters would keep 2 + 2 = 4 bytes, while a join of bytes gives the 6 expected here.
  Bstr odd = Bstr::Attach(SysAllocStringByteLen("abc", 3));
  Bstr joined;
  ASSERT_EQ(VarBstrCat(odd.get(), odd.get(), joined.out()), S_OK);
  EXPECT_EQ(SysStringByteLen(joined.get()), 6u);
  EXPECT_EQ(std::memcmp(joined.get(), "abcabc", 6), 0);
}

// A plain TEST can share the name VarBstrCatTest with the fixture because the parameterised tests
// run under the prefixed suite name Operands/VarBstrCatTest.
TEST(VarBstrCatTest, RefusesAMissingResult) {
  Bstr a(L"a");
  EXPECT_EQ(VarBstrCat(a.get(), a.get(), nullptr), E_INVALIDARG);
}

// The expected value is a VARCMP_ code carried in an HRESULT. VARCMP_LT is 0, VARCMP_EQ 1 and
// VARCMP_GT 2, so SUCCEEDED cannot tell them apart and the test compares the exact value.
struct CmpCase {
  BstrText left, right;
  LCID lcid;
  ULONG flags;
  HRESULT expected;
};

// GoogleTest finds this function by its name and argument type and uses it to describe a failing
// row. The text goes through a std::wstring with its length so that embedded terminators stay
// visible, and a null operand is shown differently from an empty one.
void PrintTo(const CmpCase& c, std::ostream* os) {
  auto show = [](const BstrText& t) {
    return t.text ? ::testing::PrintToString(std::wstring(t.text, t.length)) : std::string("null");
  };
  *os << show(c.left) << " vs " << show(c.right) << " lcid " << c.lcid << " flags " << c.flags;
}

class VarBstrCmpTest : public ::testing::TestWithParam<CmpCase> {};

TEST_P(VarBstrCmpTest, OrdersAsThePlatform) {
  const CmpCase& c = GetParam();
  Bstr left = MakeBstr(c.left), right = MakeBstr(c.right);
  EXPECT_EQ(VarBstrCmp(left.get(), right.get(), c.lcid, c.flags), c.expected);
}

// A locale other than 0 selects the word order. The same pair "a" and "B" is therefore VARCMP_GT
// under locale 0, where 0x61 follows 0x42, and VARCMP_LT here.
constexpr LCID kEnglish = 0x409;

// A null string is the empty string; a string of one terminator is not empty.
INSTANTIATE_TEST_SUITE_P(
    NullOperands, VarBstrCmpTest,
    ::testing::Values(CmpCase{kNullBstr, kNullBstr, 0, 0, VARCMP_EQ}, CmpCase{kNullBstr, {L"", 0}, 0, 0, VARCMP_EQ},
                      CmpCase{{L"", 0}, kNullBstr, 0, 0, VARCMP_EQ}, CmpCase{kNullBstr, {L"a", 1}, 0, 0, VARCMP_LT},
                      CmpCase{{L"a", 1}, kNullBstr, 0, 0, VARCMP_GT},
                      CmpCase{{L"\0", 1}, kNullBstr, 0, 0, VARCMP_GT},
                      CmpCase{{L"\0a", 2}, {L"", 0}, 0, 0, VARCMP_GT},
                      CmpCase{kNullBstr, kNullBstr, kEnglish, 0, VARCMP_EQ},
                      CmpCase{kNullBstr, {L"a", 1}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"\0", 1}, kNullBstr, kEnglish, 0, VARCMP_GT}));

// Locale 0 compares the bytes of the text, so case counts, flags do not, and
// U+0100 (bytes 00 01) sorts before U+00FF (bytes FF 00).
INSTANTIATE_TEST_SUITE_P(
    BinaryLocale, VarBstrCmpTest,
    ::testing::Values(CmpCase{{L"abc", 3}, {L"abc", 3}, 0, 0, VARCMP_EQ},
                      CmpCase{{L"ab", 2}, {L"abc", 3}, 0, 0, VARCMP_LT},
                      CmpCase{{L"abc", 3}, {L"ab", 2}, 0, 0, VARCMP_GT},
                      CmpCase{{L"a", 1}, {L"B", 1}, 0, 0, VARCMP_GT}, CmpCase{{L"a", 1}, {L"A", 1}, 0, 0, VARCMP_GT},
                      CmpCase{{L"a", 1}, {L"A", 1}, 0, NORM_IGNORECASE, VARCMP_GT},
                      CmpCase{{L"a\0b", 3}, {L"a\0c", 3}, 0, 0, VARCMP_LT},
                      CmpCase{{L"a\0b", 3}, {L"a", 1}, 0, 0, VARCMP_GT},
                      CmpCase{{L"\x0100", 1}, {L"\x00FF", 1}, 0, 0, VARCMP_LT},
                      CmpCase{{L"\x00FF", 1}, {L"\x0100", 1}, 0, 0, VARCMP_GT}));

// Other locales: case is ignored first, then a lower-case letter sorts first.
INSTANTIATE_TEST_SUITE_P(
    WordSort, VarBstrCmpTest,
    ::testing::Values(CmpCase{{L"a", 1}, {L"B", 1}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"a", 1}, {L"A", 1}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"A", 1}, {L"a", 1}, kEnglish, 0, VARCMP_GT},
                      CmpCase{{L"a", 1}, {L"A", 1}, kEnglish, NORM_IGNORECASE, VARCMP_EQ},
                      CmpCase{{L"a", 1}, {L"A", 1}, LOCALE_USER_DEFAULT, NORM_IGNORECASE, VARCMP_EQ},
                      CmpCase{{L"ab", 2}, {L"aB", 2}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"aB", 2}, {L"Ab", 2}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"Ab", 2}, {L"ab", 2}, kEnglish, 0, VARCMP_GT},
                      CmpCase{{L"a10", 3}, {L"a2", 2}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"a1", 2}, {L"a10", 3}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"Task", 4}, {L"tASK", 4}, kEnglish, NORM_IGNORECASE, VARCMP_EQ},
                      CmpCase{{L"a\0b", 3}, {L"a\0c", 3}, kEnglish, 0, VARCMP_LT},
                      CmpCase{{L"a\0b", 3}, {L"a", 1}, kEnglish, 0, VARCMP_GT}));

}  // namespace
}  // namespace rob::test
