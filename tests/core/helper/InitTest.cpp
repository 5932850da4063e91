// Init: the URL grammar, relative URLs, re-init, and the connect sequence.
#include <gtest/gtest.h>

#include <string>

#include "tests/core/helper/HelperObjectFixture.h"
#include "tests/support/CountedObject.h"

namespace rob::testing {
namespace {

// Checks how Init binds a helper object to a controller: it reads the name from the URL, reduces
// the URL to "/name/KELVO", creates the channel and connects. One table starts from an unbound
// object, one from an object bound to C1, and one makes connecting fail. On a bound object Init
// only confirms or refuses, and the binding stays as it is. A failed connect must leave nothing
// behind, which shows in reference counts and in a second Init that succeeds. Bind clears the
// recorded calls, so calls seen after it come from the test's own steps.
const std::wstring k63(63, L'n');
// One more than the longest accepted name: 63 characters bind, 64 fail with the grammar message.
const std::wstring k64(64, L'n');

// Unbound object: what Init answers and which URL the channel is opened with.
struct UnboundCase {
  const char* name;
  std::optional<std::wstring> url;  // nullopt: a null BSTR
  HRESULT hr;
  std::wstring text = L"";          // the last-error text after a failure
  std::wstring opened = L"";        // the URL Connect receives after a success
  std::wstring controller = L"";    // the bound name after a success
};

class InitUnboundTest : public HelperObjectTest, public ::testing::WithParamInterface<UnboundCase> {};

TEST_P(InitUnboundTest, BindsOrFailsWithItsMessage) {
  const UnboundCase& c = GetParam();
  // Keeps a null string apart from an empty one on the way in, though both must be refused with
  // the same message at 154.
  rob::Bstr url = c.url ? rob::Bstr(c.url->c_str()) : rob::Bstr();
  EXPECT_EQ(c.hr, object->Init(url.get()));
  const auto calls = channel->Calls();
  if (SUCCEEDED(c.hr)) {
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(ChannelOperation::Connect, calls[0].operation);
    EXPECT_EQ(c.opened, calls[0].controllerUrl);
    EXPECT_TRUE(calls[0].recordWasCleared);
    EXPECT_EQ(c.controller, TextOf(object->ControllerName()));
    EXPECT_EQ(c.opened, TextOf(object->ControllerUrl()));
    EXPECT_TRUE(object->IsInitialized());
    // Success writes nothing, so the text of a new object is still null.
    EXPECT_EQ(std::nullopt, LastError());
  } else {
    EXPECT_TRUE(calls.empty());
    // A URL is refused before a channel is even created, so a bad one costs no connection.
    EXPECT_EQ(0u, channel->CreateCount());
    EXPECT_FALSE(object->IsInitialized());
    EXPECT_EQ(c.text, LastError());
  }
}

// "/C1/KELVO/TASK1/user" opens "/C1/KELVO" under the name "C1". Letters straight after KELVO are
// dropped in the same way, so "/C1/KELVOX" is accepted. KELVO is matched by case and the name must
// not be empty. Without a leading slash the URL is relative, which an unbound object refuses with
// a message of its own at 161.
INSTANTIATE_TEST_SUITE_P(
    Urls, InitUnboundTest,
    ::testing::Values(
        UnboundCase{"Plain", L"/C1/KELVO", S_OK, L"", L"/C1/KELVO", L"C1"},
        UnboundCase{"TailDropped", L"/C1/KELVO/TASK1/user", S_OK, L"", L"/C1/KELVO", L"C1"},
        UnboundCase{"LettersAfterKelvoDropped", L"/C1/KELVOX", S_OK, L"", L"/C1/KELVO", L"C1"},
        UnboundCase{"Name63", L"/" + k63 + L"/KELVO", S_OK, L"", L"/" + k63 + L"/KELVO", k63},
        UnboundCase{"Name64", L"/" + k64 + L"/KELVO", E_INVALIDARG,
                    ReportText(L"Init. Invalid URL: /" + k64 + L"/KELVO", 179)},
        UnboundCase{"LowerCaseKelvo", L"/C1/kelvo", E_INVALIDARG, ReportText(L"Init. Invalid URL: /C1/kelvo", 179)},
        UnboundCase{"NoKelvo", L"/C1", E_INVALIDARG, ReportText(L"Init. Invalid URL: /C1", 179)},
        UnboundCase{"SlashNoKelvo", L"/C1/", E_INVALIDARG, ReportText(L"Init. Invalid URL: /C1/", 179)},
        UnboundCase{"EmptyName", L"//KELVO", E_INVALIDARG, ReportText(L"Init. Invalid URL: //KELVO", 179)},
        UnboundCase{"Relative", L"C1", E_INVALIDARG, ReportText(L"Init. Relative URL only allowed at reinit", 161)},
        UnboundCase{"RelativeKelvo", L"KELVO/TASK1", E_INVALIDARG,
                    ReportText(L"Init. Relative URL only allowed at reinit", 161)},
        UnboundCase{"Empty", L"", E_INVALIDARG, ReportText(L"Init. Invalid URL", 154)},
        UnboundCase{"Null", std::nullopt, E_INVALIDARG, ReportText(L"Init. Invalid URL", 154)}),
    [](const auto& info) { return std::string(info.param.name); });

// Bound to C1: what Init answers; nothing is ever opened again.
struct BoundCase {
  const char* name;
  std::wstring url;
  HRESULT hr;
  std::wstring text;  // after a failure
};

class InitBoundTest : public HelperObjectTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(InitBoundTest, ConfirmsOrRefusesAndStaysBoundToC1) {
  Bind(L"/C1/KELVO");
  SetLastError(L"before");
  const BoundCase& c = GetParam();
  EXPECT_EQ(c.hr, object->Init(rob::Bstr(c.url.c_str()).get()));
  EXPECT_TRUE(channel->Calls().empty());
  // Bind forgets the recorded calls but not this count, so the 1 is the channel made by the first
  // Init.
  EXPECT_EQ(1u, channel->CreateCount());
  EXPECT_EQ(SUCCEEDED(c.hr) ? std::wstring(L"before") : c.text, LastError());
  EXPECT_EQ(std::wstring(L"C1"), TextOf(object->ControllerName()));
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), TextOf(object->ControllerUrl()));

  // Requests still go to the first controller.
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-tot_mem 1 -used_mem 1")));
  // An ordinary request shows where the object now sends. The answer set above holds both values,
  // so the request can succeed.
  ULONG tot = 0, used = 0;
  EXPECT_EQ(S_OK, object->GetPgmMem(nullptr, &tot, &used));
  ASSERT_EQ(1u, channel->Calls().size());
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), channel->Calls()[0].controllerUrl);
}

// A relative URL must begin with "KELVO/", slash included: "KELVO" and "KELVOX" are refused,
// although the absolute "/C1/KELVOX" passes. Names are compared exactly, so "c1" and "C12" both
// count as other controllers. The grammar is checked before the name, so "/C1/kelvo" gets the
// message at 179 and not the one at 197.
INSTANTIATE_TEST_SUITE_P(
    Urls, InitBoundTest,
    ::testing::Values(
        BoundCase{"Same", L"/C1/KELVO", S_OK, L""},
        BoundCase{"SameWithTail", L"/C1/KELVO/x", S_OK, L""},
        BoundCase{"SameWithLetters", L"/C1/KELVOX", S_OK, L""},
        BoundCase{"RelativeTask", L"KELVO/TASK1", S_OK, L""},
        BoundCase{"RelativeSlashOnly", L"KELVO/", S_OK, L""},
        BoundCase{"RelativeNoKelvo", L"TASK1", E_INVALIDARG, ReportText(L"Reinit. Bad relative URL TASK1", 165)},
        BoundCase{"RelativeKelvoOnly", L"KELVO", E_INVALIDARG, ReportText(L"Reinit. Bad relative URL KELVO", 165)},
        BoundCase{"RelativeKelvoX", L"KELVOX", E_INVALIDARG, ReportText(L"Reinit. Bad relative URL KELVOX", 165)},
        BoundCase{"RelativeLowerCase", L"kelvo/TASK1", E_INVALIDARG,
                  ReportText(L"Reinit. Bad relative URL kelvo/TASK1", 165)},
        BoundCase{"OtherController", L"/C2/KELVO", E_INVALIDARG,
                  ReportText(L"Init. Can't reinit to different controller", 197)},
        BoundCase{"NameDiffersInCase", L"/c1/KELVO", E_INVALIDARG,
                  ReportText(L"Init. Can't reinit to different controller", 197)},
        BoundCase{"LongerName", L"/C12/KELVO", E_INVALIDARG,
                  ReportText(L"Init. Can't reinit to different controller", 197)},
        BoundCase{"BadGrammar", L"/C1/kelvo", E_INVALIDARG, ReportText(L"Init. Invalid URL: /C1/kelvo", 179)},
        BoundCase{"Empty", L"", E_INVALIDARG, ReportText(L"Init. Invalid URL", 154)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, GrammarFailureWhileBoundNamesTheCallersUrl) {
  Bind(L"/C1/KELVO");
  EXPECT_EQ(E_INVALIDARG, object->Init(rob::Bstr(L"/C1/KELV").get()));
  // The message must quote the URL just passed in, not "/C1/KELVO", to which the object is bound.
  EXPECT_EQ(ReportText(L"Init. Invalid URL: /C1/KELV", 179), LastError());
}

// How the connect sequence can fail; each leaves the object unbound and a later
// Init may succeed.
struct ConnectFailure {
  const char* name;
  HRESULT createResult;
  // Holds two codes: the result of the Connect call itself, then the controller's code in the
  // reply. Either one can fail alone.
  ConnectAnswer answer;
  HRESULT expected;
};

class InitConnectFailureTest : public HelperObjectTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(InitConnectFailureTest, ReturnsTheCodeLeavesUnboundAndAllowsASecondInit) {
  const ConnectFailure& c = GetParam();
  auto payload = CountedObject::Make();
  ConnectAnswer answer = c.answer;
  // The reply carries a counted object, so a connect record that is not cleared shows up as a
  // reference left over.
  answer.data = ReplyData::Object(payload.get());
  channel->SetCreateResult(c.createResult);
  channel->SetConnectAnswer(answer);
  // Both counts are taken after the answers are set, so references held by the script itself are
  // part of the baseline.
  const ULONG payloadReferences = payload->References();
  const ULONG channelReferences = channel->References();

  EXPECT_EQ(c.expected, object->Init(rob::Bstr(L"/C1/KELVO/T1").get()));
  EXPECT_EQ(ReportText(L"Init - Could not connect to controller", 210), LastError());
  EXPECT_FALSE(object->IsInitialized());
  EXPECT_EQ(nullptr, object->Channel());
  EXPECT_EQ(nullptr, object->ControllerName());
  EXPECT_EQ(channelReferences, channel->References()) << "a channel handed out must be released";
  EXPECT_EQ(payloadReferences, payload->References()) << "the connect record must be cleared";
  ULONG tot = 0, used = 0;
  // Requests are refused as on an object that was never initialised.
  EXPECT_EQ(E_ABORT, object->GetPgmMem(nullptr, &tot, &used));

  channel->SetCreateResult(S_OK);
  // A default answer lets the connection succeed, so the same object can be tried again.
  channel->SetConnectAnswer(ConnectAnswer{});
  EXPECT_EQ(S_OK, object->Init(rob::Bstr(L"/C1/KELVO").get()));
  EXPECT_TRUE(object->IsInitialized());
  // The one extra reference is the bound object's own. More would mean that the failed attempt had
  // left one behind.
  EXPECT_EQ(channelReferences + 1, channel->References());
}

// Whichever step fails, its code comes back unchanged, while the text is the same fixed message at
// 210.
INSTANTIATE_TEST_SUITE_P(
    Failures, InitConnectFailureTest,
    ::testing::Values(ConnectFailure{"CreationFails", HRESULT(0x80040111), ConnectAnswer{}, HRESULT(0x80040111)},
                      ConnectFailure{"ConnectFails", S_OK, ConnectAnswer{HRESULT(0x80041234), S_OK},
                                     HRESULT(0x80041234)},
                      ConnectFailure{"ControllerRefuses", S_OK, ConnectAnswer{S_OK, HRESULT(0xC0045678)},
                                     HRESULT(0xC0045678)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, ConnectReceivesTheNormalFormWithoutCallParameters) {
  ASSERT_EQ(S_OK, object->Init(rob::Bstr(L"/Robot_7/KELVO/TASK1/user").get()));
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  // The name keeps its digits and underscore, and "/TASK1/user" does not reach the channel.
  EXPECT_EQ(std::wstring(L"/Robot_7/KELVO"), calls[0].controllerUrl);
  EXPECT_TRUE(calls[0].recordWasCleared);
  EXPECT_EQ(1u, channel->CreateCount());
  // The factory refuses a RobInParams and any identity but the channel's, so
  // success shows both were right.
  EXPECT_EQ(static_cast<IRobControllerChannel*>(channel.get()), object->Channel());
}

TEST_F(HelperObjectTest, ControllerSuccessCodeOtherThanOkStillBinds) {
  channel->SetConnectAnswer(ConnectAnswer{S_OK, S_FALSE});
  // The controller's S_FALSE counts as success but is not handed on: Init answers S_OK.
  EXPECT_EQ(S_OK, object->Init(rob::Bstr(L"/C1/KELVO").get()));
  EXPECT_TRUE(object->IsInitialized());
}

TEST_F(HelperObjectTest, DestructionReleasesTheChannel) {
  const ULONG before = channel->References();
  Bind();
  EXPECT_EQ(before + 1, channel->References());
  // Drops the fixture's reference and with it the object, which must then release the channel it
  // took in Init.
  object.Reset();
  EXPECT_EQ(before, channel->References());
}

// Does not use the fixture, which would register the scripted channel and let creation succeed.
TEST(InitWithoutChannelClass, FailsWithTheCreationCode) {
  // No class object is registered: creation fails, and Init reports it.
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  auto object = TestKelvoObject::Create(1);
  // Only failure is checked, not a particular code, because the code comes from COM's own class
  // lookup.
  EXPECT_TRUE(FAILED(object->Init(rob::Bstr(L"/C1/KELVO").get())));
  EXPECT_EQ(ReportText(L"Init - Could not connect to controller", 210), LastErrorOf(object.get()));
  EXPECT_FALSE(object->IsInitialized());
  // The object has to go before COM is shut down for this thread, so it is released here and not
  // at the end of the scope.
  object.Reset();
  // Each successful CoInitializeEx, S_FALSE included, needs one CoUninitialize; a failed one must
  // not be matched.
  if (SUCCEEDED(initialised)) CoUninitialize();
}

}  // namespace
}  // namespace rob::testing
