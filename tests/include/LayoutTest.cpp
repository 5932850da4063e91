// Layout rules that every lane shares: the records of the channel interface have
// their fields in order with natural alignment, the 4-byte gap before each
// VARIANT, and 32-bit enumerations. The 32-bit Windows sizes and offsets are fixed
// in the headers themselves.
#include <gtest/gtest.h>

#include <cstddef>

#include "robkelvo/RobKelvo.h"

namespace {

// Integer division drops the remainder, so RoundUp(36, 8) is 43 / 8 * 8 = 40, while a multiple
// such as 40 stays as it is.
constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
constexpr std::size_t kPtr = sizeof(void*);

TEST(Layout, VariantIsEightByteAligned) { EXPECT_EQ(alignof(VARIANT), 8u); }

TEST(Layout, CallParametersFollowThePointerSize) {
  EXPECT_EQ(offsetof(RobInParams, riid), 0u);
  EXPECT_EQ(offsetof(RobInParams, pCallback), kPtr);
  EXPECT_EQ(offsetof(RobInParams, callType), 2 * kPtr);
  EXPECT_EQ(offsetof(RobInParams, timeOut), 2 * kPtr + 4);
  EXPECT_EQ(offsetof(RobInParams, userDef), 2 * kPtr + 8);
  EXPECT_EQ(offsetof(RobInParams, reserved), 2 * kPtr + 12);
  EXPECT_EQ(offsetof(RobInParams, cid), 2 * kPtr + 16);
  // The last field ends at 2 * kPtr + 20. With 8-byte pointers that is 36, padded to 40; with
  // 4-byte pointers it is 28 and needs no padding.
  EXPECT_EQ(sizeof(RobInParams), RoundUp(2 * kPtr + 20, kPtr));
}

TEST(Layout, ReplyRecordKeepsItsGapBeforeTheVariant) {
  EXPECT_EQ(offsetof(RobOutParams, data), 8u);
  // Offsets behind the VARIANT are written relative to its size, because a VARIANT takes 16 bytes
  // with 4-byte pointers and 24 with 8-byte ones.
  EXPECT_EQ(offsetof(RobOutParams, userDef), 8 + sizeof(VARIANT));
  EXPECT_EQ(offsetof(RobOutParams, reserved), 12 + sizeof(VARIANT));
  EXPECT_EQ(sizeof(RobOutParams), RoundUp(16 + sizeof(VARIANT), 8));
}

TEST(Layout, EventRecordKeepsItsGapBeforeTheVariant) {
  EXPECT_EQ(offsetof(RobEventData, data), 8u);
  EXPECT_EQ(offsetof(RobEventData, time), 8 + sizeof(VARIANT));
  EXPECT_EQ(offsetof(RobEventData, status), 16 + sizeof(VARIANT));
  EXPECT_EQ(offsetof(RobEventData, eventId), 20 + sizeof(VARIANT));
  EXPECT_EQ(sizeof(RobEventData), RoundUp(24 + sizeof(VARIANT), 8));
  EXPECT_EQ(sizeof(FILETIME), 8u);
}

TEST(Layout, SubscriptionRecordHoldsTheSinkIdentityByValue) {
  // The GUID itself stands ahead of pSink; a pointer to it would move pSink to kPtr.
  EXPECT_EQ(offsetof(RobEventParams, pSink), sizeof(GUID));
  EXPECT_EQ(offsetof(RobEventParams, subscriptionType), sizeof(GUID) + kPtr);
  EXPECT_EQ(offsetof(RobEventParams, containData), sizeof(GUID) + kPtr + 12);
  EXPECT_EQ(sizeof(RobEventParams), RoundUp(sizeof(GUID) + kPtr + 16, kPtr));
}

TEST(Layout, PlatformIntegersHaveTheirWidths) {
  // LONG must stay 32 bits wide even where the compiler's own long has 64.
  EXPECT_EQ(sizeof(LONG), 4u);
  EXPECT_EQ(sizeof(ULONG), 4u);
  EXPECT_EQ(sizeof(SHORT), 2u);
  EXPECT_EQ(sizeof(UINT), 4u);
  EXPECT_EQ(sizeof(HRESULT), 4u);
}

TEST(Layout, SymbolKindsAreSingleBitsAndRoutineIsTheirUnion) {
  const RobSymbolType kinds[] = {
      RobSymbolType_Atomic,   RobSymbolType_Record,    RobSymbolType_Alias,     RobSymbolType_RecordComponent,
      RobSymbolType_Constant, RobSymbolType_Variable,  RobSymbolType_Persistent, RobSymbolType_Parameter,
      RobSymbolType_Label,    RobSymbolType_For,       RobSymbolType_Function,  RobSymbolType_Procedure,
      RobSymbolType_Trap,     RobSymbolType_Module,    RobSymbolType_Task};
  int all = 0;
  for (RobSymbolType k : kinds) {
    // k & (k - 1) clears the lowest set bit, so a remainder means that the value has more than one
    // bit.
    EXPECT_EQ(k & (k - 1), 0) << k;
    // Earlier kinds are collected in all, so an overlap here means that two kinds share a bit.
    EXPECT_EQ(all & k, 0) << k;
    all |= k;
  }
  // Fifteen different bits that add up to 2^15 - 1 fill bits 0 to 14 without a gap. A kind of
  // value zero would pass both checks in the loop but leave this sum short.
  EXPECT_EQ(all, 32767);
  EXPECT_EQ(RobSymbolType_Routine, RobSymbolType_Function | RobSymbolType_Procedure | RobSymbolType_Trap);
}

}  // namespace
