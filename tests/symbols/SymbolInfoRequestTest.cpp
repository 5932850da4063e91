// GetSymbolProperties, GetSymbolProperties2, GetRoutineParameters and
// GetRecordComponents through the request frame: their checks in order, the
// request texts, delivery, the count pointer and the channel's and controller's
// failures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "tests/symbols/SymbolRequestFixture.h"

namespace rob::testing {
namespace {

// Calls the four symbol queries against a scripted channel and checks each outcome from several
// sides: the returned HRESULT, the last error text, the out values, the request the channel saw
// and what the sink received. Two parameterised suites share one pattern: a fault value decides
// what the test body spoils before the call, and the other columns of the case say what must
// follow. Expected error texts carry line numbers, so LinesOf supplies what differs between the
// paired operations. Two plain tests send very long URLs and compare the whole argument text.
const std::wstring kBefore = L"before; ";
// The call's own failure and the refusal inside a reply get different codes, so a result taken
// from the wrong one of the two is noticed.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);
// Start value of the count. It differs from the reset value 0xFFFFFFFF, so an untouched count and
// a reset one can be told apart.
constexpr ULONG kEntryCC = 0x1234;

// Message in the report when an operation runs without a preceding Bind().
const std::wstring kNotInit = L"Helper used before initialized.";

// --- GetSymbolProperties and GetSymbolProperties2 ---

enum class PropsOp { V1, V2 };

struct PropsLines {
  long nullPointer;
};
PropsLines LinesOf(PropsOp op) { return op == PropsOp::V1 ? PropsLines{102} : PropsLines{32}; }

// Two values combine two faults, NullPropsWrongSink and NotBoundEmptyUrl. They pin which check
// wins when both would fail, which a single fault cannot show.
enum class PropsFault { None, NullProps, NullCC, NullPropsWrongSink, WrongSink, NotBound, NotBoundEmptyUrl, EmptyUrl,
                        NullUrl, ChannelFails, ControllerFails };

// One row of expectations, run for both operations. The flags are independent: a failed channel
// call, for example, is sent, delivered and has its count reset.
struct PropsCase {
  const char* name;
  PropsFault fault;
  Sink sink;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: unchanged; a line of 0 stands for the operation's pointer line
  // True as soon as the channel saw the call, so it also holds when the channel or the controller
  // then fails it.
  bool sent;
  // Covers only a failure passed to the sink. The reply to a successful asynchronous request is
  // counted separately in the test body.
  bool delivered;
  // False for the pointer and sink failures, true from the initialisation check on: the count is
  // reset between those two groups of checks.
  bool ccReset;
};

class PropertiesPathTest : public SymbolRequestTest,
                           public ::testing::WithParamInterface<std::tuple<PropsOp, PropsCase>> {};

// Sets up the fault, makes one call and compares all its traces. The steps before the call read
// only the fault and the sink kind; the expectations after it come from the other columns.
TEST_P(PropertiesPathTest, FollowsTheFrame) {
  const auto& [op, c] = GetParam();
  if (c.fault != PropsFault::NotBound && c.fault != PropsFault::NotBoundEmptyUrl) Bind();
  // Put in place after Bind() and right before the call, so a case without an expected text can
  // require that the operation left exactly this one.
  SetLastError(kBefore.c_str());
  if (c.fault == PropsFault::ChannelFails) {
    channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown));
    channel->SetErrorText(L"Link lost; ");
  }
  if (c.fault == PropsFault::ControllerFails) {
    channel->SetAnswer(ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Unknown symbol; ")));
  }
  const bool emptyUrl = c.fault == PropsFault::EmptyUrl || c.fault == PropsFault::NotBoundEmptyUrl;
  rob::Bstr url(emptyUrl ? L"" : L"/C1/KELVO/T_ROB1/MainModule/reg1");
  BSTR urlArg = c.fault == PropsFault::NullUrl ? nullptr : url.get();
  const bool nullProps = c.fault == PropsFault::NullProps || c.fault == PropsFault::NullPropsWrongSink;
  // Type starts as Task so that the check after the call can see a write to it.
  RobSymbolPropertiesEx props1{RobSymbolType_Task, 5, nullptr};
  RobSymbolPropertiesEx2 props2{RobSymbolType_Task, 5, nullptr};
  ULONG cc = kEntryCC;
  ULONG* pCC = c.fault == PropsFault::NullCC ? nullptr : &cc;
  RobInParams* pRip = Record(c.sink);
  const HRESULT hr = op == PropsOp::V1 ? info()->GetSymbolProperties(pRip, urlArg, nullProps ? nullptr : &props1, pCC)
                                       : info()->GetSymbolProperties2(pRip, urlArg, nullProps ? nullptr : &props2, pCC);
  EXPECT_EQ(c.hr, hr);
  std::optional<std::wstring> expected = c.text;
  if (expected && *expected == L"pointer") expected = SymbolReport(L"", LinesOf(op).nullPointer);
  EXPECT_EQ(expected.value_or(kBefore), LastError());
  if (pCC) {
    EXPECT_EQ(c.ccReset ? 0xFFFFFFFFu : kEntryCC, cc);
  }
  // The properties are written only by an unpack.
  EXPECT_EQ(RobSymbolType_Task, op == PropsOp::V1 ? props1.Type : props2.Type);
  const auto calls = channel->Calls();
  // An assertion rather than an expectation, because calls[0] is read next and must exist.
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    // Both operations must send the same verb, resource and argument; they differ in the structure
    // they fill, not in the request.
    EXPECT_EQ(std::wstring(L"Get"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"SymbolProperties"), calls[0].resource);
    EXPECT_EQ(std::wstring(L"/C1/KELVO/T_ROB1/MainModule/reg1"), calls[0].args);
  }
  // The reply to an asynchronous request may arrive after the call has returned, so the sink is
  // read only once the channel is idle.
  channel->WaitIdle();
  const auto results = sink->Results();
  const bool laterReply = c.sent && c.sink == Sink::Async && c.fault == PropsFault::None;
  // For example, Async expects 0 + 1 results, EmptyUrl 1 + 0 and WrongSink 0 + 0. A failure both
  // returned and delivered twice would break the count.
  ASSERT_EQ((c.delivered ? 1u : 0u) + (laterReply ? 1u : 0u), results.size());
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, expected);
}

// Eleven cases for two operations give 22 tests. Failures found before sending reach a synchronous
// sink too (NullCC, NullUrl), while a controller's refusal of a synchronous request is only
// returned.
INSTANTIATE_TEST_SUITE_P(
    Paths, PropertiesPathTest,
    ::testing::Combine(
        ::testing::Values(PropsOp::V1, PropsOp::V2),
        ::testing::Values(
            PropsCase{"Async", PropsFault::None, Sink::Async, S_OK, std::nullopt, true, false, true},
            // The pointers are checked before the sink, and the failure delivered.
            PropsCase{"NullProps", PropsFault::NullProps, Sink::Async, E_POINTER, L"pointer", false, true, false},
            PropsCase{"NullCC", PropsFault::NullCC, Sink::Sync, E_POINTER, L"pointer", false, true, false},
            // A sink of another identity is never called.
            PropsCase{"NullPropsWrongSink", PropsFault::NullPropsWrongSink, Sink::WrongIdentity, E_POINTER, L"pointer",
                      false, false, false},
            PropsCase{"WrongSink", PropsFault::WrongSink, Sink::WrongIdentity, E_INVALIDARG, SymbolReport(L"", 114),
                      false, false, false},
            PropsCase{"NotBound", PropsFault::NotBound, Sink::Async, E_ABORT, SymbolReport(kNotInit, 121), false, true,
                      true},
            // Not initialised comes before the empty URL.
            PropsCase{"NotBoundEmptyUrl", PropsFault::NotBoundEmptyUrl, Sink::NoRecord, E_ABORT,
                      SymbolReport(kNotInit, 121), false, false, true},
            PropsCase{"EmptyUrl", PropsFault::EmptyUrl, Sink::Async, E_INVALIDARG,
                      SymbolReport(L"GetSymbolProperties(). Empty symbol URL", 127), false, true, true},
            PropsCase{"NullUrl", PropsFault::NullUrl, Sink::Sync, E_INVALIDARG,
                      SymbolReport(L"GetSymbolProperties(). Empty symbol URL", 127), false, true, true},
            PropsCase{"ChannelFails", PropsFault::ChannelFails, Sink::Async, kChannelDown,
                      L"Link lost; " + SymbolTrace(136), true, true, true},
            PropsCase{"ControllerFails", PropsFault::ControllerFails, Sink::Sync, kRefused,
                      L"Unknown symbol; " + SymbolTrace(160), true, false, true})),
    [](const auto& info) {
      // The operation goes into the name because test names must be unique within the suite:
      // V1_Async and V2_Async come from the same row.
      return std::string(std::get<0>(info.param) == PropsOp::V1 ? "V1_" : "V2_") + std::get<1>(info.param).name;
    });

// The URL is the whole argument, sent unchanged whatever it holds.
TEST_F(SymbolRequestTest, SymbolUrlIsTheWholeArgument) {
  Bind();
  // 17 + 1500 + 4 = 1521 characters, with a blank and a quotation mark near the end, so
  // truncation, escaping or quoting would each change the text.
  const std::wstring longUrl = L"/C1/KELVO/T_ROB1/" + std::wstring(1500, L'a') + L" b\"c";
  rob::Bstr url(longUrl.c_str());
  RobSymbolPropertiesEx props{};
  ULONG cc = 0;
  EXPECT_EQ(S_OK, info()->GetSymbolProperties(Record(Sink::Async), url.get(), &props, &cc));
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(longUrl, channel->Calls()[0].args);
}

// --- GetRoutineParameters and GetRecordComponents ---

enum class MembersOp { Parameters, Components };

// Report and trace lines of one operation, one for each way to fail, with the texts that differ
// between the two. The switch in the test picks from it by fault.
struct MembersLines {
  long sink, pointer, notInit, emptyUrl, unsafeUrl, channel, controller;
  const wchar_t* emptyMessage;
  const wchar_t* unsafeMessage;
  // Value sent after -SymTyp, the only part of the request in which the two operations differ.
  const wchar_t* kinds;
};
// The messages are compared exactly, so their differing spelling, "url" for the parameters and
// "URL" for the components, has to stay as it is.
MembersLines LinesOf(MembersOp op) {
  if (op == MembersOp::Parameters) {
    return {225, 230, 238, 244, 248, 257, 274, L"GetRoutineParameters. Empty symbol url",
            L"GetRoutineParameters. Invalid symbol url", L"128"};
  }
  return {294, 299, 307, 313, 317, 326, 342, L"GetRecordComponents. Empty symbol URL",
          L"GetRecordComponents. Invalid symbol URL", L"8"};
}

enum class MembersFault { None, WrongSink, NullParams, NullEnum, NullCC, NotBound, EmptyUrl, NullUrl, BlankInUrl,
                          TabInUrl, ChannelFails, ControllerFails };

// Has no text column, unlike PropsCase: nearly every text depends on the operation's lines, so the
// test body derives it from the fault.
struct MembersCase {
  const char* name;
  MembersFault fault;
  Sink sink;
  HRESULT hr;
  bool sent;
  bool delivered;
  // True when both the enumerator and the count must have been reset, false when they must be as
  // before the call.
  bool reset;
};

class MembersPathTest : public SymbolRequestTest,
                        public ::testing::WithParamInterface<std::tuple<MembersOp, MembersCase>> {};

TEST_P(MembersPathTest, FollowsTheFrame) {
  const auto& [op, c] = GetParam();
  const MembersLines lines = LinesOf(op);
  if (c.fault != MembersFault::NotBound) Bind();
  SetLastError(kBefore.c_str());
  if (c.fault == MembersFault::ChannelFails) {
    channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown));
    channel->SetErrorText(L"Link lost; ");
  }
  if (c.fault == MembersFault::ControllerFails) {
    channel->SetAnswer(ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Not a routine; ")));
  }
  const wchar_t* urlText = L"R1";
  if (c.fault == MembersFault::EmptyUrl) urlText = L"";
  // Put into the request unchecked, this would add a second -SymTyp option behind the URL.
  if (c.fault == MembersFault::BlankInUrl) urlText = L"R1 -SymTyp 16384";
  if (c.fault == MembersFault::TabInUrl) urlText = L"R1\t";
  rob::Bstr url(urlText);
  ListResults r;
  // These two values open the expected argument text as "0 16".
  r.params.mark = 0;
  r.params.noOfElts = 16;
  r.nullParams = c.fault == MembersFault::NullParams;
  r.nullEnum = c.fault == MembersFault::NullEnum;
  r.nullCC = c.fault == MembersFault::NullCC;
  BSTR urlArg = c.fault == MembersFault::NullUrl ? nullptr : url.get();
  RobInParams* pRip = Record(c.sink);
  const HRESULT hr = op == MembersOp::Parameters
                         ? info()->GetRoutineParameters(pRip, urlArg, r.pParams(), r.pEnum(), r.pCC())
                         : info()->GetRecordComponents(pRip, urlArg, r.pParams(), r.pEnum(), r.pCC());
  EXPECT_EQ(c.hr, hr);

  std::optional<std::wstring> text;
  // None leaves the text unset, which stands for kBefore below. The three null pointers share one
  // report line, so the text does not tell which pointer was missing.
  switch (c.fault) {
    case MembersFault::None: break;
    case MembersFault::WrongSink: text = SymbolReport(L"", lines.sink); break;
    case MembersFault::NullParams:
    case MembersFault::NullEnum:
    case MembersFault::NullCC: text = SymbolReport(L"", lines.pointer); break;
    case MembersFault::NotBound: text = SymbolReport(kNotInit, lines.notInit); break;
    case MembersFault::EmptyUrl:
    case MembersFault::NullUrl: text = SymbolReport(lines.emptyMessage, lines.emptyUrl); break;
    case MembersFault::BlankInUrl:
    case MembersFault::TabInUrl: text = SymbolReport(lines.unsafeMessage, lines.unsafeUrl); break;
    case MembersFault::ChannelFails: text = L"Link lost; " + SymbolTrace(lines.channel); break;
    case MembersFault::ControllerFails: text = L"Not a routine; " + SymbolTrace(lines.controller); break;
  }
  EXPECT_EQ(text.value_or(kBefore), LastError());
  // Skipped when the enumerator or count pointer was withheld. NullParams is still checked and
  // must leave both results alone.
  if (!r.nullCC && !r.nullEnum) {
    EXPECT_TRUE(c.reset ? r.Reset() : r.Untouched());
  }
  // The caller's paging values stay as given in each case, also when the request was accepted.
  EXPECT_EQ(0u, r.params.mark);
  EXPECT_EQ(16, r.params.noOfElts);
  const auto calls = channel->Calls();
  ASSERT_EQ(c.sent ? 1u : 0u, calls.size());
  if (c.sent) {
    EXPECT_EQ(std::wstring(L"Get"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"SearchSymbols"), calls[0].resource);
    // For the parameters the whole text is "0 16 -URL R1 -Output 15 -SymTyp 128".
    EXPECT_EQ(L"0 16 -URL R1 -Output 15 -SymTyp " + std::wstring(lines.kinds), calls[0].args);
  }
  channel->WaitIdle();
  const auto results = sink->Results();
  const bool laterReply = c.sent && c.sink == Sink::Async && c.fault == MembersFault::None;
  ASSERT_EQ((c.delivered ? 1u : 0u) + (laterReply ? 1u : 0u), results.size());
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, text);
}

// Twelve cases for two operations give 24 tests. The reset column turns true at NotBound: the sink
// and pointer checks return before the results are touched, the later ones after.
INSTANTIATE_TEST_SUITE_P(
    Paths, MembersPathTest,
    ::testing::Combine(
        ::testing::Values(MembersOp::Parameters, MembersOp::Components),
        ::testing::Values(
            MembersCase{"Async", MembersFault::None, Sink::Async, S_OK, true, false, true},
            MembersCase{"WrongSink", MembersFault::WrongSink, Sink::WrongIdentity, E_INVALIDARG, false, false, false},
            MembersCase{"NullParams", MembersFault::NullParams, Sink::Async, E_POINTER, false, true, false},
            MembersCase{"NullEnum", MembersFault::NullEnum, Sink::Async, E_POINTER, false, true, false},
            MembersCase{"NullCC", MembersFault::NullCC, Sink::Sync, E_POINTER, false, true, false},
            MembersCase{"NotBound", MembersFault::NotBound, Sink::Async, E_ABORT, false, true, true},
            MembersCase{"EmptyUrl", MembersFault::EmptyUrl, Sink::Async, E_INVALIDARG, false, true, true},
            MembersCase{"NullUrl", MembersFault::NullUrl, Sink::NoRecord, E_INVALIDARG, false, false, true},
            // The URL goes in without quotes: a blank would start a new option.
            MembersCase{"BlankInUrl", MembersFault::BlankInUrl, Sink::Async, E_INVALIDARG, false, true, true},
            MembersCase{"TabInUrl", MembersFault::TabInUrl, Sink::Sync, E_INVALIDARG, false, true, true},
            MembersCase{"ChannelFails", MembersFault::ChannelFails, Sink::Async, kChannelDown, true, true, true},
            MembersCase{"ControllerFails", MembersFault::ControllerFails, Sink::Sync, kRefused, true, false, true})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == MembersOp::Parameters ? "Parameters_" : "Components_") +
             std::get<1>(info.param).name;
    });

// A URL far longer than any fixed buffer is sent whole, with the paging values signed.
TEST_F(SymbolRequestTest, LongRoutineUrlIsSentWhole) {
  Bind();
  // 17 + 2000 = 2017 characters, and without a blank or tab, which the URL check would refuse.
  const std::wstring longUrl = L"/C1/KELVO/T_ROB1/" + std::wstring(2000, L'r');
  rob::Bstr url(longUrl.c_str());
  ListResults r;
  // The largest unsigned 32-bit value has the same bits as -1 and must appear as "-1" in the
  // request.
  r.params.mark = 4294967295u;
  r.params.noOfElts = -1;
  EXPECT_EQ(S_OK, info()->GetRecordComponents(Record(Sink::Async), url.get(), r.pParams(), r.pEnum(), r.pCC()));
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(L"-1 -1 -URL " + longUrl + L" -Output 15 -SymTyp 8", channel->Calls()[0].args);
}

}  // namespace
}  // namespace rob::testing
