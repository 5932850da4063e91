// GetPgmMem through every path of the request frame, and UnpackPgmMem.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/support/CountedObject.h"

namespace rob::testing {
namespace {

// Runs GetPgmMem and UnpackPgmMem against a scripted channel and a recording sink, and checks what
// each path returns, writes, reports and delivers. A frame case says how the call record looks and
// what the channel answers; the test primes the last error and both outputs, makes the call, then
// compares the result, the error text, the channel's log and the sink's records. The cases also
// fix the order of the checks: sink, initialisation, arguments, channel, reply. Further tests
// count references to reply data, feed UnpackPgmMem directly, and follow an asynchronous reply
// from channel to sink to parsed numbers.
constexpr ULONG kUserDef = 0x5151;
// The two start values differ from each other, from zero and from the 100 and 40 of the good
// reply, so an output that was written, cleared or swapped cannot pass for an untouched one.
constexpr ULONG kUntouchedTotal = 0xDEAD;
constexpr ULONG kUntouchedUsed = 0xBEEF;
const std::wstring kGoodReply = L"-tot_mem 100 -used_mem 40";
// Put into the last error before the call. A case without an expected text must find it unchanged;
// a case with one is compared for the whole text, so a report that was appended to this instead of
// replacing it fails.
const std::wstring kBefore = L"before; ";

// How the call names (or does not name) its sink.
enum class Call { NoRecord, SyncNoSink, SyncSink, AsyncSink, AsyncNoSink, CallType2Sink, WrongSink, NullIdentitySink };

// The rows fill this by position, and several bools stand side by side, so a swapped or inserted
// field can still compile and silently change what a row checks. Add new fields at the end or go
// through every row.
struct FrameCase {
  const char* name;
  Call call;
  bool bound;
  // Nulls only the first output pointer; the second is passed in every case.
  bool nullOutput;
  ChannelAnswer answer;
  std::optional<std::wstring> channelText;  // the channel's error-text interface
  // What GetPgmMem returns. When errorDelivered is set, the record at the sink must carry the same
  // code.
  HRESULT hr;
  std::optional<std::wstring> text;  // the last-error text afterwards; nullopt: unchanged
  bool channelCalled;
  bool numbersWritten;
  bool errorDelivered;               // the helper object sent an error record
  std::optional<HRESULT> laterReply; // the channel later sends its reply with this hr
};

// Returns a new answer at each call, so a row can change its own copy, as the one that sets
// callResult to S_FALSE does.
ChannelAnswer Good() { return ChannelAnswer::Reply(S_OK, ReplyData::Text(kGoodReply)); }

// The number is part of the compared text, so these constants pin which check refused the call and
// not just the HRESULT.
const std::wstring kNotInit = ReportText(L"GetPgmMem. Helper used before initialized", 234);
const std::wstring kWrongSink = ReportText(L"", 229);
// The wording passed here is the same as for kWrongSink; 240 against 229 is what tells the two
// reports apart.
const std::wstring kNullOutput = ReportText(L"", 240);

// Adds the parameter through WithParamInterface because HelperObjectTest is already a test
// fixture; TestWithParam would bring in a second ::testing::Test base.
class PgmMemFrameTest : public HelperObjectTest, public ::testing::WithParamInterface<FrameCase> {
 protected:
  // Builds the call record for a case in rip_ and returns its address, or null for a call without
  // a record. Every record carries kUserDef, which the test looks for again in whatever reaches
  // the sink.
  RobInParams* Record(Call call) {
    // Static because rip_.riid keeps its address after this function has returned.
    static const IID kOther = rob::IidOf<IRobHelperBase>();
    switch (call) {
      case Call::NoRecord: return nullptr;
      case Call::SyncNoSink: rip_ = RobInParams{nullptr, nullptr, Sync, 0, kUserDef, 0, 0}; break;
      case Call::SyncSink: rip_ = sink->Params(Sync, kUserDef); break;
      case Call::AsyncSink: rip_ = sink->Params(Async, kUserDef); break;
      case Call::AsyncNoSink: rip_ = RobInParams{nullptr, nullptr, Async, 0, kUserDef, 0, 0}; break;
      // Passes the plain value 2 as call type. The row CallType2IsAsync expects the same outcome
      // as for Async: outputs untouched and the reply at the sink.
      case Call::CallType2Sink: rip_ = sink->Params(static_cast<RobCallType>(2), kUserDef); break;
      // The record is complete except that riid then points to the identity of another interface,
      // so the refusal can only come from the identity check.
      case Call::WrongSink: rip_ = sink->Params(Async, kUserDef); rip_.riid = &kOther; break;
      case Call::NullIdentitySink: rip_ = sink->Params(Sync, kUserDef); rip_.riid = nullptr; break;
    }
    return &rip_;
  }
  // A member and not a local of Record, so the pointer handed to GetPgmMem stays valid until the
  // test ends, past the arrival of an asynchronous reply.
  RobInParams rip_{};
};

// Goes through one row in the order of the call: prepare, call, look at the immediate effects,
// wait for the channel, then look at the sink. The row's expectations are independent, so a path
// that returns the right code but also writes an output or sends a record still fails.
TEST_P(PgmMemFrameTest, FollowsTheFrame) {
  const FrameCase& c = GetParam();
  if (c.bound) Bind();
  channel->SetAnswer(c.answer);
  channel->SetErrorText(c.channelText);
  // Comes after Bind and the channel set-up, so nothing those steps may leave in the last error
  // can reach the comparison.
  SetLastError(kBefore.c_str());
  RobInParams* pRip = Record(c.call);
  ULONG total = kUntouchedTotal, used = kUntouchedUsed;

  EXPECT_EQ(c.hr, object->GetPgmMem(pRip, c.nullOutput ? nullptr : &total, &used));
  const std::wstring text = c.text.value_or(kBefore);
  EXPECT_EQ(text, LastError());

  const auto calls = channel->Calls();
  // Exactly one request or none: a refused call must not reach the channel, and a failed one must
  // not be repeated. It is an ASSERT because calls[0] is read next.
  ASSERT_EQ(c.channelCalled ? 1u : 0u, calls.size());
  if (c.channelCalled) {
    EXPECT_EQ(ChannelOperation::Request, calls[0].operation);
    EXPECT_EQ(std::wstring(L"GET"), calls[0].verb);
    EXPECT_EQ(std::wstring(L"PgmMem"), calls[0].resource);
    EXPECT_EQ(std::wstring(L""), calls[0].args);
    EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
    // Compares addresses: the channel must get the caller's own record, not a copy, and null when
    // the call had none.
    EXPECT_EQ(pRip, calls[0].pRip);
    EXPECT_TRUE(calls[0].recordWasCleared);
  }
  if (!c.nullOutput) {
    // On an asynchronous call the start values must survive, since the numbers arrive only with
    // the later reply. AsyncWithSink therefore expects 0xDEAD and 0xBEEF although the answer holds
    // 100 and 40.
    EXPECT_EQ(c.numbersWritten ? 100u : kUntouchedTotal, total);
    EXPECT_EQ(c.numbersWritten ? 40u : kUntouchedUsed, used);
  }

  // Asynchronous replies come on another thread. Reading the results before the channel is idle
  // could miss one, or miss a record that should not have been sent.
  channel->WaitIdle();
  const auto results = sink->Results();
  // Counts both kinds of record, so an unexpected one fails as well. AsyncWithSink gives 0 + 1,
  // NullOutput 1 + 0, and SyncWithSink 0 + 0 because a synchronous result is only returned.
  ASSERT_EQ((c.errorDelivered ? 1u : 0u) + (c.laterReply ? 1u : 0u), results.size());
  if (c.errorDelivered) {
    EXPECT_EQ(c.hr, results[0].hr);
    EXPECT_EQ(VT_BSTR, results[0].vt);
    // The sink gets the same text that the last error holds, so a client can use either.
    EXPECT_EQ(text, results[0].text);
    EXPECT_EQ(kUserDef, results[0].userDef);
    EXPECT_EQ(0u, results[0].reserved);
    // The same thread id shows that the error record was sent from within GetPgmMem and not handed
    // to the channel's thread.
    EXPECT_EQ(std::this_thread::get_id(), results[0].thread) << "delivered inside the failing call";
  }
  if (c.laterReply) {
    const ReceivedResult& reply = results.back();
    EXPECT_EQ(*c.laterReply, reply.hr);
    EXPECT_EQ(kUserDef, reply.userDef);
    EXPECT_NE(std::this_thread::get_id(), reply.thread);
  }
}

// Two distinct failure codes keep two sources apart: this one is the result of the channel call
// itself, kRefused is the code inside a reply that the channel did deliver.
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

ChannelAnswer ChannelDown() { return ChannelAnswer::CallFails(kChannelDown); }

// The overlapping rows prove the order of the checks. WrongSinkBeforeInit is unbound and has a
// null output, yet expects E_INVALIDARG; NotInitialisedBeforeArguments has a valid sink and the
// same two faults, and expects E_ABORT. After the channel call the trace number names the failing
// step: 251 for the call, 268 for a failure code in the reply, 262 for a reply that could not be
// unpacked. An empty {} in the text column means the last error stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Paths, PgmMemFrameTest,
    ::testing::Values(
        // Synchronous success: both numbers with the controller's own code.
        FrameCase{"SyncNoRecord", Call::NoRecord, true, false, Good(), {}, S_OK, {}, true, true, false, {}},
        FrameCase{"SyncRecordNoSink", Call::SyncNoSink, true, false, Good(), {}, S_OK, {}, true, true, false, {}},
        FrameCase{"SyncWithSink", Call::SyncSink, true, false, Good(), {}, S_OK, {}, true, true, false, {}},
        FrameCase{"SyncOtherSuccessCode", Call::NoRecord, true, false,
                  ChannelAnswer::Reply(S_FALSE, ReplyData::Text(kGoodReply)), {}, S_FALSE, {}, true, true, false, {}},
        FrameCase{"SyncTrailingWords", Call::NoRecord, true, false,
                  ChannelAnswer::Reply(S_OK, ReplyData::Text(kGoodReply + L" bytes free")), {}, S_OK, {}, true, true,
                  false, {}},
        // Asynchronous: returns at once, numbers untouched, the reply comes later.
        FrameCase{"AsyncWithSink", Call::AsyncSink, true, false, Good(), {}, S_OK, {}, true, false, false, S_OK},
        FrameCase{"CallType2IsAsync", Call::CallType2Sink, true, false, Good(), {}, S_OK, {}, true, false, false, S_OK},
        FrameCase{"AsyncWithoutSink", Call::AsyncNoSink, true, false, Good(), {}, S_OK, {}, true, false, false, {}},
        FrameCase{"AsyncControllerFailsLater", Call::AsyncSink, true, false,
                  ChannelAnswer::Reply(kRefused, ReplyData::Text(L"no; ")), {}, S_OK, {}, true, false, false, kRefused},
        FrameCase{"AsyncChannelOwnSuccessCodeGivesOk", Call::AsyncSink, true, false,
                  [] { auto a = Good(); a.callResult = S_FALSE; return a; }(), {}, S_OK, {}, true, false, false, S_OK},
        // Sink check: first of all, never delivered.
        FrameCase{"WrongSink", Call::WrongSink, true, false, Good(), {}, E_INVALIDARG, kWrongSink, false, false, false,
                  {}},
        FrameCase{"WrongSinkBeforeInit", Call::WrongSink, false, true, Good(), {}, E_INVALIDARG, kWrongSink, false,
                  false, false, {}},
        FrameCase{"NullIdentityWithSink", Call::NullIdentitySink, true, false, Good(), {}, E_INVALIDARG, kWrongSink,
                  false, false, false, {}},
        // Initialisation check, delivered.
        FrameCase{"NotInitialised", Call::AsyncSink, false, false, Good(), {}, E_ABORT, kNotInit, false, false, true,
                  {}},
        FrameCase{"NotInitialisedBeforeArguments", Call::SyncSink, false, true, Good(), {}, E_ABORT, kNotInit, false,
                  false, true, {}},
        FrameCase{"NotInitialisedNoSink", Call::NoRecord, false, false, Good(), {}, E_ABORT, kNotInit, false, false,
                  false, {}},
        // Argument check, delivered.
        FrameCase{"NullOutput", Call::SyncSink, true, true, Good(), {}, E_POINTER, kNullOutput, false, false, true,
                  {}},
        FrameCase{"NullOutputAsync", Call::AsyncSink, true, true, Good(), {}, E_POINTER, kNullOutput, false, false,
                  true, {}},
        // Channel failure: the channel's text and the trace, delivered also on a synchronous call.
        FrameCase{"ChannelFailsSyncWithSink", Call::SyncSink, true, false, ChannelDown(), L"Link to C1 lost; ",
                  kChannelDown, L"Link to C1 lost; " + TraceText(251), true, false, true, {}},
        FrameCase{"ChannelFailsAsync", Call::AsyncSink, true, false, ChannelDown(), L"Link to C1 lost; ",
                  kChannelDown, L"Link to C1 lost; " + TraceText(251), true, false, true, {}},
        FrameCase{"ChannelFailsWithoutErrorText", Call::NoRecord, true, false, ChannelDown(), std::nullopt,
                  kChannelDown, TraceText(251), true, false, false, {}},
        // Synchronous reply failures: returned only.
        FrameCase{"ControllerFails", Call::SyncSink, true, false,
                  ChannelAnswer::Reply(kRefused, ReplyData::Text(L"Memory query refused; ")), {}, kRefused,
                  L"Memory query refused; " + TraceText(268), true, false, false, {}},
        FrameCase{"ControllerFailsWithoutText", Call::SyncSink, true, false,
                  ChannelAnswer::Reply(kRefused, ReplyData::Number(3)), {}, kRefused,
                  L"Controller error, no errinfo available; " + TraceText(268), true, false, false, {}},
        FrameCase{"ReplyNotAString", Call::SyncSink, true, false, ChannelAnswer::Reply(S_OK, ReplyData::Number(3)), {},
                  E_FAIL, ReportText(L"UnpackPgmMem. Non-BSTR VARIANT", 280) + TraceText(262), true, false, false, {}},
        FrameCase{"ReplyUnreadable", Call::SyncSink, true, false,
                  ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-used_mem 40")), {}, E_FAIL,
                  ReportText(L"Could not parse data", 284) + TraceText(262), true, false, false, {}},
        FrameCase{"ReplyNullString", Call::NoRecord, true, false, ChannelAnswer::Reply(S_OK, ReplyData::NullText()), {},
                  E_FAIL, ReportText(L"Could not parse data", 284) + TraceText(262), true, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the channel put into the call's reply record is released on every path.
struct ClearCase {
  const char* name;
  RobCallType callType;
  // What the channel call itself returns, as opposed to controllerHr, the code in the reply.
  HRESULT callResult;
  HRESULT controllerHr;
  HRESULT expected;
};

class ReplyRecordClearedTest : public HelperObjectTest, public ::testing::WithParamInterface<ClearCase> {};

// Sends a reference-counted object as reply data and compares its count before and after the call.
// A higher count afterwards means that the data was kept, a lower one that it was released too
// often.
TEST_P(ReplyRecordClearedTest, ReleasesTheReplyData) {
  const ClearCase& c = GetParam();
  Bind();
  auto payload = CountedObject::Make();
  ChannelAnswer answer = ChannelAnswer::Reply(c.controllerHr, ReplyData::Object(payload.get()));
  answer.callResult = c.callResult;
  // Set so that the failing and the asynchronous cases have data in the record too; with an empty
  // record there would be nothing to release and the count would prove nothing.
  answer.fillCallerRecordAlways = true;
  channel->SetAnswer(answer);
  // Drops whatever the local answer holds before the count is taken, so the baseline covers only
  // the references that last through the call.
  answer = ChannelAnswer{};
  // A measured baseline, because the channel may keep references of its own to the answer it was
  // given.
  const ULONG before = payload->References();
  RobInParams rip = sink->Params(c.callType, 1);
  ULONG total = 0, used = 0;
  EXPECT_EQ(c.expected, object->GetPgmMem(&rip, &total, &used));
  // The asynchronous reply may still be using the object; the count is final only when the channel
  // has finished.
  channel->WaitIdle();
  EXPECT_EQ(before, payload->References());
}

// The first and fourth rows have the same two S_OK codes but different results: an object is not a
// string, so the synchronous call fails to unpack it with E_FAIL, while the asynchronous call
// returns S_OK without unpacking.
INSTANTIATE_TEST_SUITE_P(
    Paths, ReplyRecordClearedTest,
    ::testing::Values(ClearCase{"SyncUnpackFails", Sync, S_OK, S_OK, E_FAIL},
                      ClearCase{"SyncControllerFails", Sync, S_OK, HRESULT(0x80040202), HRESULT(0x80040202)},
                      ClearCase{"SyncChannelFails", Sync, HRESULT(0x80040201), S_OK, HRESULT(0x80040201)},
                      ClearCase{"AsyncAccepted", Async, S_OK, S_OK, S_OK},
                      ClearCase{"AsyncChannelFails", Async, HRESULT(0x80040201), S_OK, HRESULT(0x80040201)}),
    [](const auto& info) { return std::string(info.param.name); });

// UnpackPgmMem on its own.
struct UnpackCase {
  const char* name;
  ReplyData data;
  // Passes a null pointer in place of the variant; the row's data is then not used by the call.
  bool nullData;
  bool nullOutput;
  HRESULT hr;
  std::optional<std::wstring> text;  // nullopt: unchanged
  // Compared only when hr is a success code, so the zeros in failing rows are fillers and do not
  // promise that the outputs are cleared.
  ULONG total;
  ULONG used;
};

class UnpackPgmMemTest : public HelperObjectTest, public ::testing::WithParamInterface<UnpackCase> {};

// Runs without Bind: UnpackPgmMem needs neither an initialised object nor a channel, so a client
// can use it on data from any reply.
TEST_P(UnpackPgmMemTest, ParsesOrReports) {
  const UnpackCase& c = GetParam();
  SetLastError(kBefore.c_str());
  rob::Variant data;
  c.data.FillInto(data.get());
  ULONG total = 0, used = 0;
  EXPECT_EQ(c.hr, object->UnpackPgmMem(c.nullData ? nullptr : data.get(), c.nullOutput ? nullptr : &total, &used));
  EXPECT_EQ(c.text.value_or(kBefore), LastError());
  if (SUCCEEDED(c.hr)) {
    EXPECT_EQ(c.total, total);
    EXPECT_EQ(c.used, used);
  }
}

// Stands alone here. When GetPgmMem does the unpacking, the same report is followed by the trace
// with 262.
const std::wstring kNotParsed = ReportText(L"Could not parse data", 284);
const std::wstring kNotString = ReportText(L"UnpackPgmMem. Non-BSTR VARIANT", 280);

// NullString and NullData separate two checks: a string variant without a string passes the type
// check and fails in parsing (284), while a missing variant is reported as not a string (280).
// NullOutputFirst has both a null output and a number as data, and expects E_POINTER, so the
// outputs are checked before the data. Largest is 2^32 - 1, the highest value a ULONG can hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnpackPgmMemTest,
    ::testing::Values(
        UnpackCase{"Plain", ReplyData::Text(L"-tot_mem 1 -used_mem 2"), false, false, S_OK, {}, 1, 2},
        UnpackCase{"AnyWhiteSpace", ReplyData::Text(L"-tot_mem\t\t7 \n-used_mem    9"), false, false, S_OK, {}, 7, 9},
        UnpackCase{"TrailingWords", ReplyData::Text(L"-tot_mem 3 -used_mem 4 and more"), false, false, S_OK, {}, 3, 4},
        UnpackCase{"Largest", ReplyData::Text(L"-tot_mem 4294967295 -used_mem 0"), false, false, S_OK, {}, 4294967295u,
                   0},
        UnpackCase{"TotalOnly", ReplyData::Text(L"-tot_mem 5"), false, false, E_FAIL, kNotParsed, 0, 0},
        UnpackCase{"WrongOrder", ReplyData::Text(L"-used_mem 2 -tot_mem 1"), false, false, E_FAIL, kNotParsed, 0, 0},
        UnpackCase{"NotANumber", ReplyData::Text(L"-tot_mem x -used_mem 2"), false, false, E_FAIL, kNotParsed, 0, 0},
        UnpackCase{"EmptyText", ReplyData::Text(L""), false, false, E_FAIL, kNotParsed, 0, 0},
        UnpackCase{"NullString", ReplyData::NullText(), false, false, E_FAIL, kNotParsed, 0, 0},
        UnpackCase{"Number", ReplyData::Number(12), false, false, E_FAIL, kNotString, 0, 0},
        UnpackCase{"EmptyVariant", ReplyData::Empty(), false, false, E_FAIL, kNotString, 0, 0},
        UnpackCase{"NullData", ReplyData::Empty(), true, false, E_FAIL, kNotString, 0, 0},
        UnpackCase{"NullOutputFirst", ReplyData::Number(12), false, true, E_POINTER, ReportText(L"", 277), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, UnpackTraceFollowsTheUnpacksReportInOneText) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-tot_mem 100")));
  ULONG total = 0, used = 0;
  EXPECT_EQ(E_FAIL, object->GetPgmMem(nullptr, &total, &used));
  // Written out instead of built with ReportText and TraceText, so a mistake in those helpers
  // cannot hide here. It also fixes the order: the inner report first, then the caller's trace.
  EXPECT_EQ(std::wstring(L"Could not parse data:RobKelvoImpl[284]; RobKelvoImpl[262]; "), LastError());
}

// Follows the whole asynchronous route as a client would: the call is accepted, the sink receives
// the raw text, and only UnpackPgmMem turns it into numbers.
TEST_F(HelperObjectTest, AsynchronousReplyReachesTheSinkWithTheRepliesText) {
  Bind();
  channel->SetAnswer(Good());
  RobInParams rip = sink->Params(Async, 9);
  ULONG total = 0, used = 0;
  ASSERT_EQ(S_OK, object->GetPgmMem(&rip, &total, &used));
  // The reply comes from another thread, so the results may be read only after this wait.
  ASSERT_TRUE(sink->WaitFor(1));
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  // An ASSERT because the text is dereferenced below, which needs a string result.
  ASSERT_EQ(VT_BSTR, results[0].vt);
  // The client parses the data it received with UnpackPgmMem.
  rob::Variant data;
  ReplyData::Text(*results[0].text).FillInto(data.get());
  EXPECT_EQ(S_OK, object->UnpackPgmMem(data.get(), &total, &used));
  EXPECT_EQ(100u, total);
  EXPECT_EQ(40u, used);
}

}  // namespace
}  // namespace rob::testing
