// VARIANT: what clearing frees and what copying duplicates.
#include <gtest/gtest.h>

#include <string>

#include "BstrTestSupport.h"
#include "TestObjects.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks who owns what a VARIANT holds: VariantClear must give up a string or interface held by
// value and leave alone one reached through VT_BYREF, and VariantCopy must duplicate or count what
// it takes. The tests build a VARIANT with Holding, which sets the tag and zeroes the 64-bit
// member, then fill the member that fits the tag and call the function. Ownership is read off the
// count of a CountingUnknown on the stack, which starts at one, or off BSTR pointers and contents.
// Two parameterized suites cover tags that are accepted and tags that are refused.
VARIANT Holding(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  v.llVal = 0;
  return v;
}

TEST(VariantTest, InitGivesEmpty) {
  VARIANT v;
  // A tag other than VT_EMPTY goes in first, so the check can pass only if VariantInit writes it.
  v.vt = VT_I4;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(VariantClearTest, FreesAStringAndLeavesEmpty) {
  VARIANT v = Holding(VT_BSTR);
  v.bstrVal = SysAllocString(L"owned by the variant");
  ASSERT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(VariantClearTest, ReleasesAnInterface) {
  CountingUnknown unknown;
  unknown.AddRef();  // the variant's reference
  VARIANT v = Holding(VT_UNKNOWN);
  v.punkVal = &unknown;
  ASSERT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  // The count runs 1, then 2 with AddRef, then 1 again: clearing released the variant's reference
  // and kept the test's own.
  EXPECT_EQ(unknown.References(), 1);
}

TEST(VariantClearTest, ByReferenceOwnsNothing) {
  Bstr text(L"still mine");
  CountingUnknown unknown;
  IUnknown* unknownSlot = &unknown;

  // pbstrVal needs the address of a BSTR variable, and get() yields only a value.
  BSTR textSlot = text.get();
  VARIANT byString = Holding(VT_BSTR | VT_BYREF);
  byString.pbstrVal = &textSlot;
  ASSERT_EQ(VariantClear(&byString), S_OK);
  EXPECT_EQ(byString.vt, VT_EMPTY);
  EXPECT_EQ(Contents(text.get()), L"still mine");

  VARIANT byUnknown = Holding(VT_UNKNOWN | VT_BYREF);
  byUnknown.ppunkVal = &unknownSlot;
  ASSERT_EQ(VariantClear(&byUnknown), S_OK);
  // No reference was taken for this variant, so a release through the pointer would show here as
  // 0.
  EXPECT_EQ(unknown.References(), 1);
}

TEST(VariantClearTest, NullStringAndNullInterfaceAreFine) {
  VARIANT s = Holding(VT_BSTR);
  s.bstrVal = nullptr;
  EXPECT_EQ(VariantClear(&s), S_OK);
  VARIANT u = Holding(VT_UNKNOWN);
  u.punkVal = nullptr;
  EXPECT_EQ(VariantClear(&u), S_OK);
}

class VariantValidTypeTest : public ::testing::TestWithParam<VARTYPE> {};

TEST_P(VariantValidTypeTest, ClearsToEmpty) {
  // The zeroed member makes VT_I4 | VT_BYREF hold a null pointer, so clearing must not follow it.
  VARIANT v = Holding(GetParam());
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Scalars, VariantValidTypeTest,
                         ::testing::Values(VARTYPE{VT_EMPTY}, VARTYPE{VT_NULL}, VARTYPE{VT_I2}, VARTYPE{VT_I4},
                                           VARTYPE{VT_UI4}, VARTYPE{VT_BOOL}, VARTYPE{VT_I8}, VARTYPE{VT_R8},
                                           VARTYPE{VT_ERROR}, VARTYPE{VT_I4 | VT_BYREF}));

class VariantBadTypeTest : public ::testing::TestWithParam<VARTYPE> {};

TEST_P(VariantBadTypeTest, ClearRefusesAndLeavesTheValue) {
  VARIANT v = Holding(GetParam());
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(v.vt, GetParam());
}

TEST_P(VariantBadTypeTest, CopyRefusesAndLeavesTheDestination) {
  VARIANT source = Holding(GetParam());
  VARIANT dest = Holding(VT_I4);
  // The 42 shows the order VariantCopy must keep: check the source's type first, and clear the
  // destination only after that.
  dest.lVal = 42;
  EXPECT_EQ(VariantCopy(&dest, &source), DISP_E_BADVARTYPE);
  EXPECT_EQ(dest.vt, VT_I4);
  EXPECT_EQ(dest.lVal, 42);
}

// 15 is a gap in the VARENUM list. VT_VOID and VT_HRESULT are listed there, but describe types and
// cannot tag a VARIANT.
INSTANTIATE_TEST_SUITE_P(Types, VariantBadTypeTest,
                         ::testing::Values(VARTYPE{15}, VARTYPE{0x7FFF}, VARTYPE{VT_VOID}, VARTYPE{VT_HRESULT},
                                           VARTYPE{VT_VECTOR | VT_I4}, VARTYPE{VT_RESERVED | VT_I4},
                                           VARTYPE{VT_EMPTY | VT_BYREF}, VARTYPE{VT_NULL | VT_ARRAY}));

TEST(VariantCopyTest, DuplicatesAString) {
  VARIANT source = Holding(VT_BSTR);
  // The null inside the text tells a copy by length from one that stops at the terminator, which
  // would give only "a".
  source.bstrVal = SysAllocStringLen(L"a\0bc", 4);
  VARIANT dest;
  VariantInit(&dest);
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_BSTR);
  EXPECT_NE(dest.bstrVal, source.bstrVal);
  EXPECT_EQ(Contents(dest.bstrVal), std::wstring(L"a\0bc", 4));
  EXPECT_EQ(Contents(source.bstrVal), std::wstring(L"a\0bc", 4));
  EXPECT_EQ(VariantClear(&source), S_OK);
  EXPECT_EQ(Contents(dest.bstrVal), std::wstring(L"a\0bc", 4)) << "the copy outlives its source";
  EXPECT_EQ(VariantClear(&dest), S_OK);
}

TEST(VariantCopyTest, NullStringCopiesAsEmpty) {
  VARIANT source = Holding(VT_BSTR);
  source.bstrVal = nullptr;
  VARIANT dest;
  VariantInit(&dest);
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_BSTR);
  // SysStringLen is 0 for a null BSTR and for an allocated empty one, so either result passes.
  EXPECT_EQ(SysStringLen(dest.bstrVal), 0u);
  EXPECT_EQ(VariantClear(&dest), S_OK);
}

TEST(VariantCopyTest, CountsAnInterface) {
  CountingUnknown unknown;
  VARIANT source = Holding(VT_UNKNOWN);
  source.punkVal = &unknown;  // lent, not counted
  VARIANT dest;
  VariantInit(&dest);
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.punkVal, &unknown);
  EXPECT_EQ(unknown.References(), 2);
  EXPECT_EQ(VariantClear(&dest), S_OK);
  EXPECT_EQ(unknown.References(), 1);
}

TEST(VariantCopyTest, ByReferenceCopiesThePointerOnly) {
  CountingUnknown unknown;
  IUnknown* slot = &unknown;
  VARIANT source = Holding(VT_UNKNOWN | VT_BYREF);
  source.ppunkVal = &slot;
  VARIANT dest;
  VariantInit(&dest);
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_UNKNOWN | VT_BYREF);
  EXPECT_EQ(dest.ppunkVal, &slot);
  EXPECT_EQ(unknown.References(), 1);
}

TEST(VariantCopyTest, CopiesScalars) {
  VARIANT source = Holding(VT_I8);
  source.llVal = -1234567890123LL;
  VARIANT dest;
  VariantInit(&dest);
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_I8);
  EXPECT_EQ(dest.llVal, -1234567890123LL);

  // dest still holds the VT_I8 from above, so this copy also replaces an earlier value.
  source = Holding(VT_BOOL);
  source.boolVal = VARIANT_TRUE;
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_BOOL);
  EXPECT_EQ(dest.boolVal, VARIANT_TRUE);
}

TEST(VariantCopyTest, ClearsWhatTheDestinationHeld) {
  CountingUnknown unknown;
  unknown.AddRef();  // the destination's reference
  VARIANT dest = Holding(VT_UNKNOWN);
  dest.punkVal = &unknown;
  VARIANT source = Holding(VT_I4);
  source.lVal = 7;
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  // AddRef made the count 2; the copy drops the old content before storing the integer, which
  // leaves 1.
  EXPECT_EQ(unknown.References(), 1);
  EXPECT_EQ(dest.vt, VT_I4);
  EXPECT_EQ(dest.lVal, 7);
}

TEST(VariantCopyTest, OntoItselfChangesNothing) {
  VARIANT v = Holding(VT_BSTR);
  v.bstrVal = SysAllocString(L"same");
  // Clearing the destination first would free the very string about to be copied, so the pointer
  // must stay the same.
  const BSTR before = v.bstrVal;
  ASSERT_EQ(VariantCopy(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.bstrVal, before);
  EXPECT_EQ(Contents(v.bstrVal), L"same");
  EXPECT_EQ(VariantClear(&v), S_OK);
}

TEST(VariantCopyTest, RefusesAnInvalidDestination) {
  VARIANT dest = Holding(15);
  VARIANT source = Holding(VT_I4);
  EXPECT_EQ(VariantCopy(&dest, &source), DISP_E_BADVARTYPE);
  EXPECT_EQ(dest.vt, 15);
}

}  // namespace
}  // namespace rob::test
