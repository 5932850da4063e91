// HoldToRunCommand's argument text and refusals, the twin decoders of the state
// reply and the event, and GetHoldToRunState's reply handling (the frame's
// paths are in ExecutionFrameTest).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/state/TaskPanelTestSupport.h"

namespace rob::testing {
namespace {

struct CommandCase {
  const char* name;
  // Held as a plain number so that values without a command, such as 3 and -1, can stand in the
  // table and be cast at the call.
  LONG command;
  std::optional<std::wstring> args;  // nullopt: refused
};

class HoldToRunCommandTest : public StateRequestTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(HoldToRunCommandTest, SendsOrRefuses) {
  const CommandCase& c = GetParam();
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Empty()));
  RobInParams rip = sink->Params(Sync, kUserDef);
  const HRESULT hr = object->HoldToRunCommand(&rip, static_cast<RobHoldToRunCommand>(c.command));
  const auto calls = channel->Calls();
  if (c.args) {
    EXPECT_EQ(S_OK, hr);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(c.args, calls[0].args);
  } else {
    // The refused number is printed as a signed decimal, so -1 gives "Unknown command -1".
    const std::wstring text = ReportText(L"HoldToRunCommand. Unknown command " + std::to_wstring(c.command), 1414);
    EXPECT_EQ(E_INVALIDARG, hr);
    EXPECT_EQ(0u, calls.size());
    EXPECT_EQ(text, LastError());
    // The refusal reaches the sink although the call is synchronous, with the same text as the
    // last error.
    const auto results = sink->Results();
    ASSERT_EQ(1u, results.size());
    ExpectDeliveredError(results[0], E_INVALIDARG, text);
  }
}

// The accepted commands are 0 to 2; 3 and -1 test the first value on either side of them.
INSTANTIATE_TEST_SUITE_P(Texts, HoldToRunCommandTest,
                         ::testing::Values(CommandCase{"Pressed", 0, L"-cmd pressed"}, CommandCase{"Held", 1, L"-cmd held"},
                                           CommandCase{"Released", 2, L"-cmd released"},
                                           CommandCase{"Three", 3, std::nullopt},
                                           CommandCase{"Negative", -1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Decoder { State, Event };

// CouldNotParse means that the text does not begin with the decoder's keyword or has no word after
// it. Unknown means that a word was read but is not one the decoder accepts. The two lead to
// different reports.
enum class Outcome { Value, CouldNotParse, Unknown };

struct DecodeCase {
  const char* name;
  Decoder decoder;
  std::wstring text;
  Outcome outcome;
  LONG value;  // with Outcome::Value
};

// Calls the decoder; the value it wrote, as a number.
HRESULT Decode(CRobKelvoImpl& object, Decoder d, VARIANT* data, LONG* value) {
  if (d == Decoder::State) {
    // The output starts from the caller's number, so if the decoder writes nothing the same number
    // comes back and the test can tell.
    auto state = static_cast<RobHoldToRunState>(*value);
    const HRESULT hr = object.UnpackHoldToRunState(data, &state);
    *value = state;
    return hr;
  }
  auto event = static_cast<RobHoldToRunEvent>(*value);
  const HRESULT hr = object.UnpackHoldToRunEvent(data, &event);
  *value = event;
  return hr;
}

class HoldToRunDecodeTest : public HelperObjectTest, public ::testing::WithParamInterface<DecodeCase> {};

// Both decoders follow the same rules, so one body checks them; just the method name, the line
// numbers and the noun in the last report differ. On either failure the output must keep its old
// value.
TEST_P(HoldToRunDecodeTest, ReadsTheWord) {
  const DecodeCase& c = GetParam();
  rob::Variant data;
  SetText(data, c.text);
  constexpr LONG kUntouched = 77;
  LONG value = kUntouched;
  const HRESULT hr = Decode(*object.get(), c.decoder, data.get(), &value);
  const std::wstring name = c.decoder == Decoder::State ? L"UnpackHoldToRunState" : L"UnpackHoldToRunEvent";
  switch (c.outcome) {
    case Outcome::Value:
      EXPECT_EQ(S_OK, hr);
      EXPECT_EQ(c.value, value);
      break;
    case Outcome::CouldNotParse:
      EXPECT_EQ(E_FAIL, hr);
      EXPECT_EQ(kUntouched, value);
      EXPECT_EQ(ReportText(name + L". Could not parse string; " + c.text, c.decoder == Decoder::State ? 1547 : 1458),
                LastError());
      break;
    case Outcome::Unknown:
      EXPECT_EQ(E_FAIL, hr);
      EXPECT_EQ(kUntouched, value);
      // The report quotes the whole text and not just the word that failed: the lower-case example
      // ends in "Unknown state: -HdTRState waiting".
      EXPECT_EQ(c.decoder == Decoder::State ? ReportText(L"UnpackHoldToRunState. Unknown state: " + c.text, 1560)
                                            : ReportText(L"UnpackHoldToRunEvent. Unknown event: " + c.text, 1471),
                LastError());
      break;
  }
}

// The keyword must stand at the very start, but blanks after it are optional, so
// "-HdTRStateWaiting" reads as "Waiting". The word ends at the next blank, which is why "Waiting
// and more" still matches. "WaitEntered" has 11 letters, so "WaitEnteredXYZ" fills the fourteen
// exactly and "WaitEnteredXYZW" loses its last letter. Neither may match, though a comparison of
// the beginning alone would accept both.
INSTANTIATE_TEST_SUITE_P(
    Texts, HoldToRunDecodeTest,
    ::testing::Values(
        DecodeCase{"StateWaiting", Decoder::State, L"-HdTRState Waiting", Outcome::Value, HoldToRunState_Waiting},
        DecodeCase{"StateNotWaiting", Decoder::State, L"-HdTRState NotWaiting", Outcome::Value,
                   HoldToRunState_NotWaiting},
        DecodeCase{"StateNoBlank", Decoder::State, L"-HdTRStateWaiting", Outcome::Value, HoldToRunState_Waiting},
        DecodeCase{"StateBlanksBeforeWord", Decoder::State, L"-HdTRState \t  Waiting", Outcome::Value,
                   HoldToRunState_Waiting},
        DecodeCase{"StateRestIgnored", Decoder::State, L"-HdTRState Waiting and more", Outcome::Value,
                   HoldToRunState_Waiting},
        DecodeCase{"StateLowerCase", Decoder::State, L"-HdTRState waiting", Outcome::Unknown, 0},
        // Twelve characters are read: "NotWaitingXY" is read whole and matches nothing;
        // "NotWaitingXYZ" is cut to twelve and matches nothing either.
        DecodeCase{"StateTwelve", Decoder::State, L"-HdTRState NotWaitingXY", Outcome::Unknown, 0},
        DecodeCase{"StateCut", Decoder::State, L"-HdTRState NotWaitingXYZ", Outcome::Unknown, 0},
        DecodeCase{"StateVeryLong", Decoder::State, L"-HdTRState " + std::wstring(200, L'W'), Outcome::Unknown, 0},
        DecodeCase{"StateKeywordAlone", Decoder::State, L"-HdTRState", Outcome::CouldNotParse, 0},
        DecodeCase{"StateKeywordAndBlanks", Decoder::State, L"-HdTRState   ", Outcome::CouldNotParse, 0},
        DecodeCase{"StateEmpty", Decoder::State, L"", Outcome::CouldNotParse, 0},
        DecodeCase{"StateLeadingBlank", Decoder::State, L" -HdTRState Waiting", Outcome::CouldNotParse, 0},
        DecodeCase{"StateOtherKeyword", Decoder::State, L"-HdTREvent Waiting", Outcome::CouldNotParse, 0},
        DecodeCase{"EventEntered", Decoder::Event, L"-HdTREvent WaitEntered", Outcome::Value,
                   HoldToRunEvent_FirstWaitEntered},
        DecodeCase{"EventLeft", Decoder::Event, L"-HdTREvent WaitLeft", Outcome::Value, HoldToRunEvent_FirstWaitLeft},
        DecodeCase{"EventRestIgnored", Decoder::Event, L"-HdTREvent WaitEntered more", Outcome::Value,
                   HoldToRunEvent_FirstWaitEntered},
        // Fourteen characters are read for an event.
        DecodeCase{"EventFourteen", Decoder::Event, L"-HdTREvent WaitEnteredXYZ", Outcome::Unknown, 0},
        DecodeCase{"EventCut", Decoder::Event, L"-HdTREvent WaitEnteredXYZW", Outcome::Unknown, 0},
        DecodeCase{"EventStateWord", Decoder::Event, L"-HdTREvent Waiting", Outcome::Unknown, 0},
        DecodeCase{"EventKeywordAlone", Decoder::Event, L"-HdTREvent", Outcome::CouldNotParse, 0},
        DecodeCase{"EventLeadingBlank", Decoder::Event, L"\t-HdTREvent WaitLeft", Outcome::CouldNotParse, 0},
        DecodeCase{"EventEmpty", Decoder::Event, L"", Outcome::CouldNotParse, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The order is null data, variant type, null output and then the text. A null output is passed
// along with each earlier fault to show that the earlier check answers first.
TEST_F(HelperObjectTest, HoldToRunDecodersCheckDataBeforeTheOutput) {
  rob::Variant number;
  number.get()->vt = VT_I4;
  EXPECT_EQ(E_INVALIDARG, object->UnpackHoldToRunState(nullptr, nullptr));
  EXPECT_EQ(ReportText(L"", 1532), LastError());
  EXPECT_EQ(E_INVALIDARG, object->UnpackHoldToRunEvent(nullptr, nullptr));
  EXPECT_EQ(ReportText(L"", 1443), LastError());
  EXPECT_EQ(E_FAIL, object->UnpackHoldToRunState(number.get(), nullptr));
  EXPECT_EQ(ReportText(L"UnpackHoldToRunState - Non-BSTR VARIANT", 1536), LastError());
  EXPECT_EQ(E_FAIL, object->UnpackHoldToRunEvent(number.get(), nullptr));
  EXPECT_EQ(ReportText(L"UnpackHoldToRunEvent - Non-BSTR VARIANT", 1447), LastError());
  rob::Variant text;
  // The state text serves the event decoder too. It has the wrong keyword for it, yet E_POINTER is
  // expected, so the output is checked before the text is parsed.
  SetText(text, L"-HdTRState Waiting");
  EXPECT_EQ(E_POINTER, object->UnpackHoldToRunState(text.get(), nullptr));
  EXPECT_EQ(ReportText(L"", 1540), LastError());
  EXPECT_EQ(E_POINTER, object->UnpackHoldToRunEvent(text.get(), nullptr));
  EXPECT_EQ(ReportText(L"", 1451), LastError());
  // A string variant without a string reads as an empty text.
  rob::Variant nullText;
  nullText.get()->vt = VT_BSTR;
  nullText.get()->bstrVal = nullptr;
  RobHoldToRunState state = HoldToRunState_Waiting;
  // UnpackCycle rejects such data with a separate "Invalid data" report. Here it gets as far as
  // the parser, and the report ends right after the semicolon and blank because there is nothing
  // to quote.
  EXPECT_EQ(E_FAIL, object->UnpackHoldToRunState(nullText.get(), &state));
  EXPECT_EQ(ReportText(L"UnpackHoldToRunState. Could not parse string; ", 1547), LastError());
  EXPECT_EQ(HoldToRunState_Waiting, state);
}

TEST_F(StateRequestTest, GetHoldToRunStateUnpacksASynchronousReply) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-HdTRState Waiting")));
  // Starts as the opposite state, so finding Waiting afterwards proves that the reply was written
  // to it.
  RobHoldToRunState state = HoldToRunState_NotWaiting;
  EXPECT_EQ(S_OK, object->GetHoldToRunState(nullptr, &state));
  EXPECT_EQ(HoldToRunState_Waiting, state);
  // The request carries an empty argument string, which is not the same as having none, as
  // ResetPCP does.
  EXPECT_EQ(std::optional<std::wstring>(L""), channel->Calls().at(0).args);
}

TEST_F(StateRequestTest, GetHoldToRunStateTracesAFailedUnpack) {
  Bind();
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-HdTRState Maybe")));
  RobHoldToRunState state = HoldToRunState_NotWaiting;
  EXPECT_EQ(E_FAIL, object->GetHoldToRunState(Record(Sink::Sync), &state));
  EXPECT_EQ(ReportText(L"UnpackHoldToRunState. Unknown state: -HdTRState Maybe", 1560) + TraceText(1517), LastError());
  // A sink is present, but a failed unpack is reported through the return value and the last error
  // alone.
  EXPECT_EQ(0u, sink->Count());
}

TEST_F(StateRequestTest, GetHoldToRunStateRefusesANullOutputAndDelivers) {
  Bind();
  EXPECT_EQ(E_POINTER, object->GetHoldToRunState(Record(Sink::Async), nullptr));
  EXPECT_EQ(ReportText(L"", 1494), LastError());
  // The error is delivered during the call even though the record asks for an asynchronous one, so
  // the results can be read without waiting for the channel.
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  ExpectDeliveredError(results[0], E_POINTER, ReportText(L"", 1494));
}

}  // namespace
}  // namespace rob::testing
