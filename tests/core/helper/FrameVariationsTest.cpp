// The request frame's variation points, each through a test-only operation, so
// that every later operation can rely on them: check order, silent sink check,
// undelivered checks, argument strings, the unpack policies, the asynchronous
// result, the channel operation and the text of a channel failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/RequestFrame.h"
#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {
namespace {

using rob::core::AsyncResult;
using rob::core::ChannelFailureText;
using rob::core::CheckResult;
using rob::core::ErrorSite;
using rob::core::RequestContext;
using rob::core::RequestShape;
using rob::core::RequestText;
using rob::core::SinkCheck;
using rob::core::UnpackWhen;

// Drives the request frame, RunRequest, with probe operations whose behaviour each test sets
// through Hooks, and checks the returned code, the calls on the channel, the error text and the
// sink's results. The path under test runs through the sink check, the initialisation check and
// the argument check to Send, then to the reply with its unpacking and controller error. Each
// stage has its own line number from 1001 to 1005, so an expected text tells which stage wrote it.
// Shapes are compile-time constants, and Run picks the operation class that fits the shape's
// unpack policy. Hooks must be set before Run, because the operation only refers to them.
constexpr RequestShape Probe(SinkCheck sinkCheck, UnpackWhen unpack, AsyncResult asyncResult,
                             ChannelFailureText channelText, const wchar_t* source = rob::core::kRobKelvoImpl,
                             const wchar_t* verb = L"SET") {
  return RequestShape{
      .source = source,
      .verb = verb,
      .resource = L"Probe",
      .sinkCheckLine = sinkCheck == SinkCheck::Silent ? rob::core::kNoLine : rob::core::Line(1001),
      .notInitialized = {L"Probe. Helper used before initialized", 1002},
      .channelFailureLine = 1003,
      .unpackTraceLine = unpack == UnpackWhen::Never ? rob::core::kNoLine : rob::core::Line(1004),
      .controllerErrorLine = 1005,
      .sinkCheck = sinkCheck,
      .unpack = unpack,
      .asyncResult = asyncResult,
      .channelFailureText = channelText,
  };
}

// The baseline. The next five shapes each change one setting of it, so a difference in behaviour
// can be put down to that setting. They are objects at namespace scope because they are passed as
// template arguments by reference.
constexpr RequestShape kPlain = Probe(SinkCheck::Reported, UnpackWhen::Never, AsyncResult::Ok, ChannelFailureText::Channel);
constexpr RequestShape kSilentSink =
    Probe(SinkCheck::Silent, UnpackWhen::Never, AsyncResult::Ok, ChannelFailureText::Channel);
constexpr RequestShape kUnpackOnSuccess =
    Probe(SinkCheck::Reported, UnpackWhen::ReplySucceeded, AsyncResult::Ok, ChannelFailureText::Channel);
constexpr RequestShape kUnpackOnFailure =
    Probe(SinkCheck::Reported, UnpackWhen::ReplyFailed, AsyncResult::Ok, ChannelFailureText::Channel);
constexpr RequestShape kChannelCode =
    Probe(SinkCheck::Reported, UnpackWhen::Never, AsyncResult::ChannelCode, ChannelFailureText::Channel);
constexpr RequestShape kKeepText =
    Probe(SinkCheck::Reported, UnpackWhen::Never, AsyncResult::Ok, ChannelFailureText::Unchanged);
// Has a different source and verb, so reports and requests must take both from the shape and not
// from a fixed name.
constexpr RequestShape kSymbol = Probe(SinkCheck::Reported, UnpackWhen::ReplySucceeded, AsyncResult::Ok,
                                       ChannelFailureText::Channel, rob::core::kRobSymbolSearchImpl, L"Get");
// Written out in full because Probe fixes the not-initialised message, which has to be empty here.
// The policy members are not named and keep the defaults of RequestShape.
constexpr RequestShape kEmptyInitMessage{
    .source = rob::core::kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"ModpossibleAll",
    .sinkCheckLine = 1933,
    .notInitialized = {L"", 1946},
    .channelFailureLine = 1965,
    .unpackTraceLine = rob::core::kNoLine,
    .controllerErrorLine = 1982,
};

// The hooks of a test operation, chosen per test.
struct Hooks {
  // A function left empty means the default: the checks pass, unpacking returns S_OK and sending
  // makes the ordinary request.
  std::function<CheckResult(RequestContext&)> beforeSink;
  std::function<CheckResult(RequestContext&)> beforeInit;
  std::function<CheckResult(RequestContext&, RequestText&)> arguments;
  std::function<HRESULT(VARIANT*)> unpack;
  std::function<HRESULT(const rob::core::ChannelCall&)> send;
  // Lives here and not in the operation, because the operation is gone when Run returns and the
  // test reads the count afterwards.
  int unpackCalls = 0;
};

// The hooks every probe shares, over the base its shape asks for.
template <class Base>
class ProbeHooks : public Base {
 public:
  // The member is a reference to the test's own Hooks, so changes to them between two runs take
  // effect without building anything anew.
  explicit ProbeHooks(Hooks& hooks) : hooks(hooks) {}

  // The overrides are noexcept, so an exception that leaves a hook would end the whole test
  // program instead of failing one test.
  CheckResult BeforeSinkCheck(RequestContext& ctx) noexcept override {
    return hooks.beforeSink ? hooks.beforeSink(ctx) : CheckResult::Pass();
  }
  CheckResult BeforeInitCheck(RequestContext& ctx) noexcept override {
    return hooks.beforeInit ? hooks.beforeInit(ctx) : CheckResult::Pass();
  }
  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    return hooks.arguments ? hooks.arguments(ctx, request) : CheckResult::Pass();
  }
  // A hook may replace the ordinary request with another channel operation; it gets the same
  // prepared call and its result is returned as the channel's.
  HRESULT Send(const rob::core::ChannelCall& call) noexcept override {
    return hooks.send ? hooks.send(call) : call.Request();
  }

 protected:
  Hooks& hooks;
};

// The shape is a reference parameter, so each shape yields its own class and kShape can be read at
// compile time.
template <const RequestShape& Shape>
class ProbeOperation final : public ProbeHooks<rob::core::RequestOperation> {
 public:
  static constexpr const RequestShape& kShape = Shape;
  using ProbeHooks::ProbeHooks;
};

// Adds Unpack, which overrides a function of the UnpackingOperation base. It serves the shapes
// whose policy is not Never.
template <const RequestShape& Shape>
class UnpackingProbeOperation final : public ProbeHooks<rob::core::UnpackingOperation> {
 public:
  static constexpr const RequestShape& kShape = Shape;
  using ProbeHooks::ProbeHooks;

  HRESULT Unpack(VARIANT* data) noexcept override {
    // Counted before the hook runs, so an unpack that fails is counted too.
    ++hooks.unpackCalls;
    return hooks.unpack ? hooks.unpack(data) : S_OK;
  }
};

class FrameVariationsTest : public HelperObjectTest {
 protected:
  template <const RequestShape& Shape>
  HRESULT Run(RobInParams* pRip) {
    // Decided at compile time: for a given shape only the branch that fits its policy is
    // instantiated, so the other operation class is never built for it.
    if constexpr (Shape.unpack == UnpackWhen::Never) {
      ProbeOperation<Shape> op(hooks);
      return rob::core::RunRequest(*object.get(), pRip, op);
    } else {
      UnpackingProbeOperation<Shape> op(hooks);
      return rob::core::RunRequest(*object.get(), pRip, op);
    }
  }
  RobInParams WrongSink() {
    // The returned record keeps the address of this identity, so it must be static; a plain local
    // would be gone by the time the record is used.
    static const IID kOther = rob::IidOf<IRobHelperBase>();
    RobInParams rip = sink->Params(Sync, 3);
    rip.riid = &kOther;
    return rip;
  }
  Hooks hooks;
};

TEST_F(FrameVariationsTest, SilentSinkCheckLeavesTheTextAlone) {
  Bind();
  SetLastError(L"before");
  RobInParams rip = WrongSink();
  // The refusal shows in the returned code alone: no text, no call on the channel and no result at
  // the sink.
  EXPECT_EQ(E_INVALIDARG, Run<kSilentSink>(&rip));
  EXPECT_EQ(std::wstring(L"before"), LastError());
  EXPECT_EQ(0u, channel->CallCount());
  EXPECT_EQ(0u, sink->Count());
}

TEST_F(FrameVariationsTest, ReportedSinkCheckWritesTheEmptyMessageAtItsLine) {
  Bind();
  RobInParams rip = WrongSink();
  EXPECT_EQ(E_INVALIDARG, Run<kPlain>(&rip));
  // An empty message still leaves its location, here ":RobKelvoImpl[1001]; ".
  EXPECT_EQ(ReportText(L"", 1001), LastError());
  EXPECT_EQ(0u, sink->Count());
}

TEST_F(FrameVariationsTest, ChecksBeforeTheSinkCheckComeFirstAndAreDelivered) {
  static constexpr ErrorSite<ULONG> kKinds{L"Unknown symbol type %lu", 485};
  hooks.beforeSink = [](RequestContext& ctx) { return ctx.Reject(E_INVALIDARG, kKinds, 32768u); };
  // Both the hook and the sink check would refuse this call. The text from 485 instead of 1001
  // shows that the hook ran first.
  RobInParams wrong = WrongSink();
  EXPECT_EQ(E_INVALIDARG, Run<kPlain>(&wrong));
  EXPECT_EQ(ReportText(L"Unknown symbol type 32768", 485), LastError());
  EXPECT_EQ(0u, sink->Count()) << "a sink of another identity is never called";

  // The same refusal with a usable sink: Reject writes the text, returns the code and also
  // delivers both.
  RobInParams right = sink->Params(Async, 4);
  EXPECT_EQ(E_INVALIDARG, Run<kPlain>(&right));
  ASSERT_EQ(1u, sink->Count());
  EXPECT_EQ(ReportText(L"Unknown symbol type 32768", 485), sink->Results()[0].text);
}

TEST_F(FrameVariationsTest, ChecksBeforeTheInitialisationCheckComeFirst) {
  static constexpr ErrorSite<> kNull{L"", 1939};
  bool pointerNull = true;
  // Captures pointerNull by reference, so changing the flag further down changes what the same
  // hook answers.
  hooks.beforeInit = [&](RequestContext& ctx) {
    return pointerNull ? ctx.Reject(E_POINTER, kNull) : CheckResult::Pass();
  };
  RobInParams rip = sink->Params(Sync, 5);
  EXPECT_EQ(E_POINTER, Run<kPlain>(&rip));  // the object is not bound
  EXPECT_EQ(ReportText(L"", 1939), LastError());
  pointerNull = false;
  // The object is still unbound. With the hook passing, the initialisation check is the next to
  // refuse, with E_ABORT.
  EXPECT_EQ(E_ABORT, Run<kPlain>(&rip));
  EXPECT_EQ(ReportText(L"Probe. Helper used before initialized", 1002), LastError());
  const auto results = sink->Results();
  // Each refusal was delivered once, although the record asks for a synchronous call.
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(E_POINTER, results[0].hr);
  EXPECT_EQ(E_ABORT, results[1].hr);
}

TEST_F(FrameVariationsTest, EmptyInitialisationMessageKeepsTheLocation) {
  RobInParams rip = sink->Params(Async, 6);
  EXPECT_EQ(E_ABORT, Run<kEmptyInitMessage>(&rip));
  EXPECT_EQ(ReportText(L"", 1946), LastError());
  ASSERT_EQ(1u, sink->Count());
  EXPECT_EQ(ReportText(L"", 1946), sink->Results()[0].text);
}

TEST_F(FrameVariationsTest, UndeliveredArgumentCheckIsOnlyReturned) {
  static constexpr ErrorSite<> kVersion{L"Subscribe. The given subscription is supported from OV5.09.", 1743};
  Bind();
  hooks.arguments = [](RequestContext& ctx, RequestText&) {
    // Writes the text and returns the code like Reject, but keeps the result from the sink. The
    // record below has a right sink, so the zero count comes from this call.
    return ctx.RejectUndelivered(HRESULT(0xC0048403), kVersion);
  };
  RobInParams rip = sink->Params(Sync, 7);
  EXPECT_EQ(HRESULT(0xC0048403), Run<kPlain>(&rip));
  EXPECT_EQ(ReportText(L"Subscribe. The given subscription is supported from OV5.09.", 1743), LastError());
  EXPECT_EQ(0u, sink->Count());
  EXPECT_EQ(0u, channel->CallCount());
}

TEST_F(FrameVariationsTest, OperationBuildsItsArgumentStringAndResource) {
  Bind();
  hooks.arguments = [](RequestContext&, RequestText& request) {
    // Replaces the resource "Probe" that the shape supplies.
    request.resource = L"TaskPanel";
    request.args.AppendFormat(L"-mark %lu -noelts %ld", ULONG(12), LONG(-1));
    // Appending adds no separator, so the leading space belongs to the piece itself.
    request.args.Append(L" -tail");
    return CheckResult::Pass();
  };
  // A null record is valid and means a synchronous call without a sink, so there is no identity to
  // check.
  EXPECT_EQ(S_OK, Run<kPlain>(nullptr));
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(std::wstring(L"SET"), calls[0].verb);
  EXPECT_EQ(std::wstring(L"TaskPanel"), calls[0].resource);
  EXPECT_EQ(std::wstring(L"-mark 12 -noelts -1 -tail"), calls[0].args);
}

TEST_F(FrameVariationsTest, AbsentArgumentStringIsANullString) {
  Bind();
  hooks.arguments = [](RequestContext&, RequestText& request) {
    // Sends a null string, which the channel can tell from an empty one; the recorded call holds
    // nullopt for it.
    request.args.SendAsNull();
    return CheckResult::Pass();
  };
  EXPECT_EQ(S_OK, Run<kPlain>(nullptr));
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(std::nullopt, channel->Calls()[0].args);
}

TEST_F(FrameVariationsTest, LongArgumentStringArrivesWhole) {
  Bind();
  // Far beyond the 1023 characters at which error messages are cut. Argument strings have no such
  // cut: all 5016 characters must arrive, 5 before the URL and 11 after it.
  const std::wstring url(5000, L'u');
  hooks.arguments = [&](RequestContext&, RequestText& request) {
    request.args.AppendFormat(L"-URL %s -Output 15", url.c_str());
    return CheckResult::Pass();
  };
  EXPECT_EQ(S_OK, Run<kPlain>(nullptr));
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(L"-URL " + url + L" -Output 15", channel->Calls()[0].args);
}

// The three unpack policies on a synchronous call.
struct UnpackPolicyCase {
  const char* name;
  UnpackWhen policy;
  HRESULT controllerHr;
  // Takes effect only when the hook runs. "OnFailureSkipsSuccess" sets E_FAIL and expects S_OK, so
  // an unwanted unpack would show in the result as well as in the count.
  HRESULT unpackResult;
  HRESULT expected;
  int unpackCalls;
  std::optional<std::wstring> text;  // nullopt: unchanged
};

class UnpackPolicyTest : public FrameVariationsTest, public ::testing::WithParamInterface<UnpackPolicyCase> {
 protected:
  // Run needs its shape at compile time, so the policy of the case is turned into a template
  // argument here.
  HRESULT RunPolicy(UnpackWhen policy) {
    switch (policy) {
      case UnpackWhen::Never: return Run<kPlain>(nullptr);
      case UnpackWhen::ReplySucceeded: return Run<kUnpackOnSuccess>(nullptr);
      case UnpackWhen::ReplyFailed: return Run<kUnpackOnFailure>(nullptr);
    }
    // Reached only by a value outside the enumeration. No row expects this code, so such a case
    // would fail.
    return E_UNEXPECTED;
  }
};

TEST_P(UnpackPolicyTest, UnpacksWhenThePolicySays) {
  const UnpackPolicyCase& c = GetParam();
  Bind();
  SetLastError(L"before");
  // The reply carries text on success as well, so "before" can survive a success only if the frame
  // ignores that text.
  channel->SetAnswer(ChannelAnswer::Reply(c.controllerHr, ReplyData::Text(L"Controller text; ")));
  hooks.unpack = [this, &c](VARIANT* data) {
    EXPECT_EQ(VT_BSTR, data->vt);
    // The unpacker reports its own failure, and the frame then appends its trace at 1004. Without
    // a report here the trace would follow "before".
    if (FAILED(c.unpackResult)) object->ReportError(c.unpackResult, rob::core::kRobKelvoImpl, 1500, L"Unpack failed");
    return c.unpackResult;
  };
  EXPECT_EQ(c.expected, RunPolicy(c.policy));
  EXPECT_EQ(c.unpackCalls, hooks.unpackCalls);
  EXPECT_EQ(c.text.value_or(L"before"), LastError());
}

const HRESULT kRefused = HRESULT(0x80040202);
const std::wstring kControllerText = L"Controller text; " + TraceText(1005);
// Gives "Unpack failed:RobKelvoImpl[1500]; RobKelvoImpl[1004]; ", the cause first and then the
// place in the frame.
const std::wstring kUnpackText = ReportText(L"Unpack failed", 1500) + TraceText(1004);

// A success code such as S_FALSE passes through unchanged. When a failed reply is unpacked without
// trouble, the controller's code and text still win. When unpacking fails, its code replaces the
// controller's and the controller's text is not written.
INSTANTIATE_TEST_SUITE_P(
    Policies, UnpackPolicyTest,
    ::testing::Values(
        UnpackPolicyCase{"NeverOnSuccess", UnpackWhen::Never, S_FALSE, S_OK, S_FALSE, 0, {}},
        UnpackPolicyCase{"NeverOnFailure", UnpackWhen::Never, kRefused, S_OK, kRefused, 0, kControllerText},
        UnpackPolicyCase{"OnSuccessUnpacks", UnpackWhen::ReplySucceeded, S_FALSE, S_OK, S_FALSE, 1, {}},
        UnpackPolicyCase{"OnSuccessUnpackFails", UnpackWhen::ReplySucceeded, S_OK, E_FAIL, E_FAIL, 1, kUnpackText},
        UnpackPolicyCase{"OnSuccessSkipsFailedReply", UnpackWhen::ReplySucceeded, kRefused, S_OK, kRefused, 0,
                         kControllerText},
        UnpackPolicyCase{"OnFailureSkipsSuccess", UnpackWhen::ReplyFailed, S_OK, E_FAIL, S_OK, 0, {}},
        UnpackPolicyCase{"OnFailureUnpacksThenControllerText", UnpackWhen::ReplyFailed, kRefused, S_OK, kRefused, 1,
                         kControllerText},
        UnpackPolicyCase{"OnFailureUnpackFails", UnpackWhen::ReplyFailed, kRefused, E_OUTOFMEMORY, E_OUTOFMEMORY, 1,
                         kUnpackText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameVariationsTest, AsynchronousResultIsOkOrTheChannelsOwnCode) {
  Bind();
  ChannelAnswer answer = ChannelAnswer::Reply(S_OK, ReplyData::Text(L"x"));
  // The call's own code differs from S_OK and from the reply's, so the two asynchronous policies
  // give different answers: kPlain turns it into S_OK and kChannelCode hands it on.
  answer.callResult = S_FALSE;
  channel->SetAnswer(answer);
  RobInParams rip = sink->Params(Async, 8);
  EXPECT_EQ(S_OK, Run<kPlain>(&rip));
  EXPECT_EQ(S_FALSE, Run<kChannelCode>(&rip));
  // A reply may arrive after Run has returned, so the results are counted only once the channel is
  // idle.
  channel->WaitIdle();
  EXPECT_EQ(2u, sink->Count());
}

TEST_F(FrameVariationsTest, ChannelOperationOfItsOwnWithUnchangedTextOnFailure) {
  Bind();
  channel->SetErrorText(L"channel text; ");
  RobEventParams event{};
  event.subscriptionType = 3;
  ULONG cookie = 0;
  hooks.arguments = [](RequestContext&, RequestText& request) {
    request.resource = L"CycleOnSub";
    return CheckResult::Pass();
  };
  // Replaces the ordinary request by a subscription. event and cookie are captured by reference,
  // so they must outlive Run.
  hooks.send = [&](const rob::core::ChannelCall& call) {
    return call.channel->Subscribe(call.pRip, call.reply, &event, call.controllerUrl, call.resource, call.args, 1,
                                   &cookie);
  };
  ChannelAnswer accepted = ChannelAnswer::Reply(S_OK, ReplyData::Empty());
  accepted.cookie = 77;
  channel->SetAnswer(accepted);
  EXPECT_EQ(S_OK, Run<kKeepText>(nullptr));
  EXPECT_EQ(77u, cookie);
  auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(ChannelOperation::Subscribe, calls[0].operation);
  EXPECT_EQ(std::wstring(L"CycleOnSub"), calls[0].resource);
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
  EXPECT_EQ(1, calls[0].kind);
  // Compares addresses: the channel must receive the caller's own event structure, not a copy.
  EXPECT_EQ(&event, calls[0].pRep);

  SetLastError(L"current text; ");
  // Here the call itself fails, so there is no controller reply to take a code or text from.
  channel->SetAnswer(ChannelAnswer::CallFails(HRESULT(0x80040300)));
  RobInParams rip = sink->Params(Sync, 9);
  EXPECT_EQ(HRESULT(0x80040300), Run<kKeepText>(&rip));
  // The channel has a text of its own, set at the top, but this shape leaves the object's text
  // alone. The sink therefore gets the failure code together with the text that was already there.
  EXPECT_EQ(std::wstring(L"current text; "), LastError());
  ASSERT_EQ(1u, sink->Count());
  EXPECT_EQ(HRESULT(0x80040300), sink->Results()[0].hr);
  EXPECT_EQ(std::wstring(L"current text; "), sink->Results()[0].text);
}

TEST_F(FrameVariationsTest, SymbolOperationsReportAsTheirOwnSource) {
  RobInParams wrong = WrongSink();
  EXPECT_EQ(E_INVALIDARG, Run<kSymbol>(&wrong));
  EXPECT_EQ(ReportText(L"", 1001, L"RobSymbolSearchImpl"), LastError());
  // The same shape without a record: the sink check has nothing to refuse, so the unbound object
  // is what stops the call.
  EXPECT_EQ(E_ABORT, Run<kSymbol>(nullptr));
  EXPECT_EQ(ReportText(L"Probe. Helper used before initialized", 1002, L"RobSymbolSearchImpl"), LastError());
  Bind();
  channel->SetAnswer(ChannelAnswer::CallFails(HRESULT(0x80040301)));
  EXPECT_EQ(HRESULT(0x80040301), Run<kSymbol>(nullptr));
  // No channel text was set, so only the trace remains.
  EXPECT_EQ(TraceText(1003, L"RobSymbolSearchImpl"), LastError());
  // The two refused runs sent nothing and Bind forgets its own connect call, so the one call left
  // is the failing request.
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(std::wstring(L"Get"), channel->Calls()[0].verb);
}

}  // namespace
}  // namespace rob::testing
