// Synchronous symbol requests: the reply goes to the object's own unpack
// operation; its failure gets the request's trace line (and a search's own), is
// not delivered, and leaves the page and the out arguments as a failed unpack does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/symbols/SymbolRequestFixture.h"

namespace rob::testing {
namespace {

// Sends list and property requests that finish within the call and checks what the caller gets
// back. Each test binds the object, prepares the channel's answer, makes the call, and then
// compares the return code, the out arguments and the last-error text. The three list requests
// share one parameterised body, while the property requests are tested in both versions. The sink
// must stay empty in the tests that look at it, since results come back through the arguments.
const std::wstring kBefore = L"before; ";
// The second to fourth numbers come back in the retrieval parameters as mark 8, count 2 and last
// flag 1. Each symbol after them is a name, a URL and a kind code.
const std::wstring kTwoSymbols = L"7;8;2;1;a;KELVO/T/M/a;VAR;b;KELVO/T/M/b;PER;";
// Announces three symbols but holds one, so the header is read and the failure comes at the second
// symbol.
const std::wstring kTruncated = L"7;0;3;1;a;KELVO/T/M/a;VAR;";
const std::wstring kParseFailed = SymbolReport(L"UnpackSearchSymbols. ParseSymbol failed", 441);

enum class ListOp { Search, Parameters, Components };

HRESULT CallList(CRobKelvoImpl& object, ListOp op, RobInParams* pRip, ListResults& r) {
  rob::Bstr url(L"KELVO/T/M/r");
  switch (op) {
    case ListOp::Search:
      // 96 is 32 + 64, the bits of the variable and persistent kinds, which are the two kinds in
      // the reply.
      return object.SearchSymbolsBySymbolTypes(pRip, QuietOptions(), 96, r.pParams(), r.pEnum(), r.pCC());
    case ListOp::Parameters: return object.GetRoutineParameters(pRip, url.get(), r.pParams(), r.pEnum(), r.pCC());
    case ListOp::Components: return object.GetRecordComponents(pRip, url.get(), r.pParams(), r.pEnum(), r.pCC());
  }
  // Differs from the S_FALSE and E_FAIL the tests expect, so an operation without a case cannot
  // pass.
  return E_UNEXPECTED;
}

// The unpack's trace, then the operation's own trace where it has one.
std::wstring TracesOf(ListOp op) {
  switch (op) {
    // A search passes through one more traced step than the other two, so it leaves two entries,
    // the inner one first.
    case ListOp::Search: return SymbolTrace(699) + SymbolTrace(520);
    case ListOp::Parameters: return SymbolTrace(268);
    case ListOp::Components: return SymbolTrace(336);
  }
  return L"";
}

class SyncListTest : public SymbolRequestTest, public ::testing::WithParamInterface<ListOp> {};

TEST_P(SyncListTest, UnpacksTheReply) {
  Bind();
  // Text set beforehand must survive a successful call unchanged, which shows that success adds no
  // trace.
  SetLastError(kBefore.c_str());
  // A success code other than S_OK reaches the caller with the list.
  channel->SetAnswer(ChannelAnswer::Reply(S_FALSE, ReplyData::Text(kTwoSymbols)));
  ListResults r;
  EXPECT_EQ(S_FALSE, CallList(*object.get(), GetParam(), Record(Sink::Sync), r));
  EXPECT_EQ(kBefore, LastError());
  EXPECT_EQ(0xFFFFFFFFu, r.cc);
  EXPECT_EQ(8u, r.params.mark);
  EXPECT_EQ(2, r.params.noOfElts);
  EXPECT_EQ(1, r.params.bLast);
  // Fatal on failure, because the sentinel is a made-up address and the next calls go through this
  // pointer.
  ASSERT_TRUE(r.enumerator != nullptr && r.enumerator != r.sentinel);
  RobSymbol s[3]{};
  ULONG fetched = 0;
  // Asks for three where two exist, so the enumerator answers S_FALSE and reports 2 as fetched.
  EXPECT_EQ(S_FALSE, r.enumerator->RemNext(3, s, &fetched));
  ASSERT_EQ(2u, fetched);
  EXPECT_EQ(std::optional<std::wstring>(L"KELVO/T/M/b"), TextOf(s[1].symbolURL));
  EXPECT_EQ(RobSymbolType_Persistent, s[1].props.Type);
  // The caller owns the fetched strings. The third record was zeroed at the start, so releasing it
  // does nothing.
  for (RobSymbol& one : s) CRobSymbolUtils().ReleaseSymbol(&one);
  EXPECT_EQ(0u, sink->Count());
}

TEST_P(SyncListTest, UnpackFailureIsTracedNotDelivered) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(kTruncated)));
  ListResults r;
  // Kept for comparison: the truncated reply carries count 3 and last flag 1, and neither may
  // reach the caller's parameters.
  const RobRetrievalParams before = r.params;
  EXPECT_EQ(E_FAIL, CallList(*object.get(), GetParam(), Record(Sink::Sync), r));
  EXPECT_EQ(kParseFailed + TracesOf(GetParam()), LastError());
  // The enumerator is null and the code is 0xFFFFFFFF, so both were written despite the failure,
  // unlike the parameters.
  EXPECT_TRUE(r.Reset());
  EXPECT_TRUE(SameParams(before, r.params));
  EXPECT_EQ(0u, sink->Count());
}

INSTANTIATE_TEST_SUITE_P(Lists, SyncListTest, ::testing::Values(ListOp::Search, ListOp::Parameters, ListOp::Components),
                         [](const auto& info) {
                           return std::string(info.param == ListOp::Search       ? "Search"
                                              : info.param == ListOp::Parameters ? "Parameters"
                                                                                 : "Components");
                         });

TEST_F(SymbolRequestTest, SyncSymbolPropertiesOfBothVersions) {
  Bind();
  SetLastError(kBefore.c_str());
  // The final 1 is the task-variable flag. Only the second record version is checked for it, but
  // the first must accept the same text.
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"#2;VAR;1;0;1;KELVO/num;num;0;0;0;0;1;")));
  rob::Bstr url(L"KELVO/T_ROB1/MainModule/reg1");
  CSmartStruct<RobSymbolPropertiesEx> props1;
  CSmartStruct<RobSymbolPropertiesEx2> props2;
  ULONG cc = 0;
  EXPECT_EQ(S_OK, info()->GetSymbolProperties(nullptr, url.get(), props1.get(), &cc));
  EXPECT_EQ(RobSymbolType_Variable, props1->Type);
  ASSERT_NE(nullptr, props1->pProps);
  EXPECT_EQ(std::optional<std::wstring>(L"KELVO/num"), TextOf(props1->pProps->Variable.typurl));
  // The answer set once above serves this call too.
  EXPECT_EQ(S_OK, info()->GetSymbolProperties2(nullptr, url.get(), props2.get(), &cc));
  ASSERT_NE(nullptr, props2->pProps);
  EXPECT_EQ(1, props2->pProps->Variable.taskvar);
  EXPECT_EQ(0xFFFFFFFFu, cc);
  EXPECT_EQ(kBefore, LastError());
}

TEST_F(SymbolRequestTest, SyncSymbolPropertiesUnpackFailureIsTraced) {
  Bind();
  // A proper string whose kind code is unknown, so the failure comes from parsing and not from the
  // type of the reply.
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"XYZ;0;")));
  rob::Bstr url(L"KELVO/T_ROB1");
  CSmartStruct<RobSymbolPropertiesEx> props1;
  CSmartStruct<RobSymbolPropertiesEx2> props2;
  ULONG cc = 0;
  const std::wstring parse = L"UnpackSymbolProperties. ParseSymbol failed";
  EXPECT_EQ(E_FAIL, info()->GetSymbolProperties(Record(Sink::Sync), url.get(), props1.get(), &cc));
  EXPECT_EQ(SymbolReport(parse, 204) + SymbolTrace(149), LastError());
  EXPECT_EQ(E_FAIL, info()->GetSymbolProperties2(Record(Sink::Sync), url.get(), props2.get(), &cc));
  // Holds the second call's text alone: a new report replaces what the first failure left, and the
  // trace is then appended to it.
  EXPECT_EQ(SymbolReport(parse, 75) + SymbolTrace(153), LastError());
  // A reply that is no string.
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Number(3)));
  EXPECT_EQ(E_FAIL, info()->GetSymbolProperties(nullptr, url.get(), props1.get(), &cc));
  // A number gets the same message as an empty reply, and fails before any parsing.
  EXPECT_EQ(SymbolReport(L"UnpackSymbolProperties. Empty variant", 180) + SymbolTrace(149), LastError());
  EXPECT_EQ(0u, sink->Count());
}

}  // namespace
}  // namespace rob::testing
