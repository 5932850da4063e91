// GetAllModPossible through every path of the request frame: the request text,
// the pointer checks before the binding check, delivery, and the decoded list.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/execution/ModPosTestSupport.h"

namespace rob::testing {
namespace {

const std::wstring kBefore = L"before; ";
const std::wstring kList =
    PlacesReply(2, {PlaceElement(L"12,5", L"12,40", L"TASK1", L"Cell"), PlaceElement(L"3,1", L"9,17", L"T2", L"Base")});
const std::vector<ModPos> kListPlaces{{12, 5, 12, 40, L"TASK1", L"Cell"}, {3, 1, 9, 17, L"T2", L"Base"}};
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

enum class Args { Good, NullRetPar, NullEnum };

struct FrameCase {
  const char* name;
  Sink sink;
  bool bound;
  Args args;
  LONG noOfElts;
  ChannelAnswer answer;
  std::optional<std::wstring> channelText;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: the text before the call stays
  bool sent;                         // the request reached the channel
  bool enumCleared;                  // the caller's enumerator pointer was set to null
  std::optional<std::vector<ModPos>> places;  // decoded: these records
  bool delivered;
  bool laterReply;  // the channel later sends its reply to the sink
};

ChannelAnswer Answer(HRESULT hr, ReplyData data) { return ChannelAnswer::Reply(hr, std::move(data)); }
ChannelAnswer List() { return Answer(S_OK, ReplyData::Text(kList)); }

class AllModPossibleFrameTest : public StateRequestTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AllModPossibleFrameTest, FollowsTheFrame) {
  const FrameCase& c = GetParam();
  if (c.bound) Bind();
  channel->SetAnswer(c.answer);
  channel->SetErrorText(c.channelText);
  SetLastError(kBefore.c_str());
  RobInParams* pRip = Record(c.sink);
  RobRetrievalParams params = EntryParams(77, c.noOfElts);
  int placeholder = 0;  // never read through: it only shows whether the pointer was replaced
  auto* const preset = reinterpret_cast<IEnumRobModulePos*>(&placeholder);
  IEnumRobModulePos* e = preset;

  EXPECT_EQ(c.hr, object->GetAllModPossible(pRip, c.args == Args::NullRetPar ? nullptr : &params,
                                            c.args == Args::NullEnum ? nullptr : &e));
  EXPECT_EQ(c.text.value_or(kBefore), LastError());

  const auto calls = channel->Calls();
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
    EXPECT_EQ(std::wstring(L"GET"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"ModpossibleAll"), calls[0].resource);
    EXPECT_EQ(std::wstring(L""), calls[0].args);
    EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
    EXPECT_EQ(pRip, calls[0].pRip);
  }

  rob::ComPtr<IEnumRobModulePos> handedOut;
  if (e != preset && e != nullptr) handedOut = rob::ComPtr<IEnumRobModulePos>::Attach(e);
  if (c.args != Args::NullEnum) {
    EXPECT_EQ(!c.enumCleared, e == preset);
    EXPECT_EQ(c.places.has_value(), static_cast<bool>(handedOut));
  }
  if (c.places) {
    if (handedOut) {
      EXPECT_EQ(*c.places, ReadPlaces(handedOut.get()));
    }
    EXPECT_TRUE(SameParams(ListParams(static_cast<LONG>(c.places->size())), params)) << Describe(params);
  } else {
    EXPECT_TRUE(SameParams(EntryParams(77, c.noOfElts), params)) << Describe(params);
  }

  channel->WaitIdle();
  const auto results = sink->Results();
  ASSERT_EQ((c.delivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, c.text);
  if (c.laterReply) {
    EXPECT_EQ(S_OK, results.back().hr);
    EXPECT_EQ(kList, results.back().text);
  }
}

const std::wstring kWrongSink = ReportText(L"", 1933);
const std::wstring kNullArgument = ReportText(L"", 1939);
const std::wstring kNotInit = ReportText(L"", 1946);
const std::wstring kBadParams = ReportText(L"GetTaskPanel. Invalid RobRetrievalParams", 1954);

const FrameCase kFrameCases[] = {
    // Synchronous: the reply is decoded into the caller's arguments; the paging
    // fields are not sent, so -1, 0 and 50 send the same request.
    {"SyncNoRecord", Sink::NoRecord, true, Args::Good, -1, List(), {}, S_OK, {}, true, true, kListPlaces, false, false},
    {"SyncZero", Sink::Sync, true, Args::Good, 0, List(), {}, S_OK, {}, true, true, kListPlaces, false, false},
    {"SyncFifty", Sink::Sync, true, Args::Good, 50, List(), {}, S_OK, {}, true, true, kListPlaces, false, false},
    {"SyncOtherSuccessCode", Sink::Sync, true, Args::Good, -1, Answer(S_FALSE, ReplyData::Text(kList)), {}, S_FALSE,
     {}, true, true, kListPlaces, false, false},
    {"SyncEmptyList", Sink::NoRecord, true, Args::Good, 5, Answer(S_OK, ReplyData::Text(L"-noelts 0")), {}, S_OK, {},
     true, true, std::vector<ModPos>{}, false, false},
    // Asynchronous: nothing decoded now; the reply goes to the sink.
    {"Async", Sink::Async, true, Args::Good, -1, List(), {}, S_OK, {}, true, false, {}, false, true},
    // The checks, in their order: the pointers come before the binding.
    {"WrongSink", Sink::WrongIdentity, true, Args::Good, -1, List(), {}, E_INVALIDARG, kWrongSink, false, false, {},
     false, false},
    {"WrongSinkBeforePointers", Sink::WrongIdentity, false, Args::NullRetPar, -2, List(), {}, E_INVALIDARG,
     kWrongSink, false, false, {}, false, false},
    {"NullRetrievalParams", Sink::Sync, true, Args::NullRetPar, -1, List(), {}, E_POINTER, kNullArgument, false, false,
     {}, true, false},
    {"NullEnumeratorPointer", Sink::Async, true, Args::NullEnum, -1, List(), {}, E_POINTER, kNullArgument, false,
     false, {}, true, false},
    {"NullPointerBeforeInit", Sink::Async, false, Args::NullEnum, -2, List(), {}, E_POINTER, kNullArgument, false,
     false, {}, true, false},
    {"NotInitialised", Sink::Async, false, Args::Good, -1, List(), {}, E_ABORT, kNotInit, false, false, {}, true,
     false},
    {"NotInitialisedBeforeCount", Sink::Sync, false, Args::Good, -2, List(), {}, E_ABORT, kNotInit, false, false, {},
     true, false},
    {"NoOfEltsMinus2", Sink::Sync, true, Args::Good, -2, List(), {}, E_INVALIDARG, kBadParams, false, false, {}, true,
     false},
    {"NoOfEltsLowest", Sink::NoRecord, true, Args::Good, INT_MIN, List(), {}, E_INVALIDARG, kBadParams, false, false,
     {}, false, false},
    // The channel fails: its text and the trace, delivered also on a synchronous call.
    {"ChannelFails", Sink::Sync, true, Args::Good, -1, ChannelAnswer::CallFails(kChannelDown), L"Link lost; ",
     kChannelDown, L"Link lost; " + TraceText(1965), true, false, {}, true, false},
    // A synchronous reply that fails: returned only.
    {"ControllerFails", Sink::Sync, true, Args::Good, -1, Answer(kRefused, ReplyData::Text(L"No program; ")), {},
     kRefused, L"No program; " + TraceText(1982), true, false, {}, false, false},
    // A reply that does not decode: the decoder's text and the unpack trace.
    {"ReplyHeaderUnreadable", Sink::Sync, true, Args::Good, -1, Answer(S_OK, ReplyData::Text(L"garbage")), {}, E_FAIL,
     ReportText(L"UnpackAllModPossible - Invalid header in controller response", 2019) + TraceText(1976), true, true,
     {}, false, false},
    {"ReplyNotAString", Sink::NoRecord, true, Args::Good, -1, Answer(S_OK, ReplyData::Number(4)), {}, E_FAIL,
     ReportText(L"UnpackAllModPossible. Empty data", 2011) + TraceText(1976), true, true, {}, false, false},
    {"ReplyElementUnreadable", Sink::Sync, true, Args::Good, -1, Answer(S_OK, ReplyData::Text(L"-noelts 1\n-Task T")),
     {}, E_FAIL, ReportText(L"UnpackAllModPossible. Could not parse out position: -Task T", 2046) + TraceText(1976),
     true, true, {}, false, false},
};

INSTANTIATE_TEST_SUITE_P(Paths, AllModPossibleFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
