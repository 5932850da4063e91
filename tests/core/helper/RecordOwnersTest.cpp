// The owners of a call's records and strings: CSmartStruct and ArgumentText.
#include <gtest/gtest.h>

#include <string>

#include "core/ArgumentText.h"
#include "core/SmartStruct.h"
#include "rob/owners.h"
#include "tests/support/CountedObject.h"

namespace rob::testing {
namespace {

// The record owns whatever its VARIANT holds, so leaving the scope must release it: the payload's
// count is 2 inside the block and 1 after it.
TEST(SmartStructTest, ReplyRecordStartsClearedAndReleasesItsDataOnEveryExit) {
  auto payload = CountedObject::Make();
  {
    CSmartStruct<RobOutParams> reply;
    EXPECT_EQ(S_OK, reply->hr);
    EXPECT_EQ(VT_EMPTY, reply->data.vt);
    EXPECT_EQ(0u, reply->userDef);
    EXPECT_EQ(0u, reply->reserved);
    reply->data.vt = VT_UNKNOWN;
    reply->data.punkVal = payload.get();
    // Storing a raw pointer in the VARIANT takes no reference. This AddRef supplies the one the
    // record gives back; without it the record would release the reference that payload itself
    // relies on.
    payload->AddRef();
    EXPECT_EQ(2u, payload->References());
  }
  EXPECT_EQ(1u, payload->References());
}

TEST(SmartStructTest, ClearZeroesTheNumbersAndFreesTheData) {
  auto payload = CountedObject::Make();
  CSmartStruct<RobOutParams> reply;
  reply->hr = E_FAIL;
  reply->userDef = 5;
  reply->reserved = 6;
  reply->data.vt = VT_UNKNOWN;
  reply->data.punkVal = payload.get();
  payload->AddRef();
  // Clear must leave VT_EMPTY behind as well as release the payload; otherwise the destructor
  // would release the same pointer a second time.
  reply.Clear();
  EXPECT_EQ(1u, payload->References());
  EXPECT_EQ(S_OK, reply->hr);
  EXPECT_EQ(VT_EMPTY, reply->data.vt);
  EXPECT_EQ(0u, reply->userDef);
  EXPECT_EQ(0u, reply->reserved);
}

TEST(SmartStructTest, EventRecordReleasesItsData) {
  auto payload = CountedObject::Make();
  {
    CSmartStruct<RobEventData> event;
    EXPECT_EQ(VT_EMPTY, event->data.vt);
    event->data.vt = VT_UNKNOWN;
    event->data.punkVal = payload.get();
    payload->AddRef();
    event->eventId = 3;
  }
  EXPECT_EQ(1u, payload->References());
}

// Texts around the stack buffer's size arrive whole, in one string.
class ArgumentTextLengthTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ArgumentTextLengthTest, KeepsEveryCharacter) {
  const std::size_t length = GetParam();
  // The text is split so that both append calls contribute: 999 gives a head of 499 and a tail of
  // 500, while 1 gives an empty head and a tail of one.
  const std::wstring head(length / 2, L'h');
  const std::wstring tail(length - head.size(), L't');
  rob::core::ArgumentText text;
  text.Append(head);
  text.AppendFormat(L"%s", tail.c_str());
  EXPECT_FALSE(text.failed());
  EXPECT_EQ(head + tail, std::wstring(text.view()));
  rob::Bstr bstr = text.ToBstr();
  ASSERT_TRUE(bstr);
  // The explicit length makes a wrong BSTR length show up, which a read up to the terminator could
  // miss.
  EXPECT_EQ(head + tail, std::wstring(bstr.get(), bstr.Length()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ArgumentTextLengthTest, ::testing::Values(0, 1, 998, 999, 1000, 1001, 4000));

TEST(ArgumentTextTest, GrowsAcrossTheBufferPieceByPiece) {
  rob::core::ArgumentText text;
  std::wstring expected;
  // Pieces grow from 9 characters ("-Pos 0,0 ") to 14 ("-Pos 399,-399 "), 5379 in all, so
  // formatted appends go on well past the lengths tested above.
  for (int i = 0; i < 400; ++i) {
    text.AppendFormat(L"-Pos %d,%d ", i, -i);
    expected += L"-Pos " + std::to_wstring(i) + L"," + std::to_wstring(-i) + L" ";
  }
  EXPECT_EQ(expected, std::wstring(text.view()));
}

TEST(ArgumentTextTest, EmptyIsAnEmptyStringAndAbsentIsNull) {
  rob::core::ArgumentText empty;
  rob::Bstr e = empty.ToBstr();
  ASSERT_TRUE(e);
  EXPECT_EQ(0u, e.Length());

  rob::core::ArgumentText absent;
  // COM callers commonly read a null BSTR as an empty string, so only the pointer tells an absent
  // argument from an empty one.
  absent.SendAsNull();
  EXPECT_TRUE(absent.null());
  EXPECT_FALSE(absent.ToBstr());
}

}  // namespace
}  // namespace rob::testing
