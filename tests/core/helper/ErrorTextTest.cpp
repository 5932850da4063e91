// The last-error text: its segments, the 1023-character cut, IRobHelperBase and
// delivery to a result sink.
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorSite.h"
#include "core/SmartStruct.h"
#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {
namespace {

// Checks the error text that a helper object keeps: each test writes it through a reporting call
// and reads it back, mostly through LastError(), which calls GetLastErrorInfo. Reporting a failure
// puts a new text in place of the old one, AppendTrace adds a location to what is there, and
// SetErrorText and SetLastErrorInfo store a caller's text without a location. The parameterised
// suites compare against exact strings from case tables, and the last one checks what DeliverError
// hands to a sink. The fixture builds a new object per test, so no text carries over.
TEST_F(HelperObjectTest, NewObjectHasANullText) {
  // The string starts non-null, so a null afterwards cannot be just its initial state.
  rob::Bstr text(L"sentinel");
  EXPECT_EQ(S_OK, object->GetLastErrorInfo(text.out()));
  EXPECT_EQ(nullptr, text.get());
}

TEST_F(HelperObjectTest, FailureTextSurvivesLaterSuccess) {
  EXPECT_EQ(E_INVALIDARG, object->Init(rob::Bstr(L"").get()));
  const std::wstring expected = ReportText(L"Init. Invalid URL", 154);
  EXPECT_EQ(expected, LastError());
  // A successful Init does not clear the text. It therefore means something only next to a failing
  // code, and a non-null text is no sign that the last call failed.
  EXPECT_EQ(S_OK, object->Init(rob::Bstr(L"/C1/KELVO").get()));
  EXPECT_EQ(expected, LastError());
  // Reading does not change it either.
  EXPECT_EQ(expected, LastError());
}

// Report segments written through ReportError directly.
struct ReportCase {
  const char* name;
  std::wstring message;  // formatted by "%s"
  const wchar_t* source;
  LONG line;
  std::wstring expected;
};

class ReportShapeTest : public HelperObjectTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportShapeTest, WritesTheWholeNewText) {
  const ReportCase& c = GetParam();
  // If ReportError appended instead of replacing, the result would begin with this text and no row
  // of the table would match.
  SetLastError(L"previous text; ");
  // ReportError returns the code it is given, so a caller can report and return in one statement.
  // The message travels as an argument of "%s", not as the format, so the percent sign in "100%"
  // comes out as it went in.
  EXPECT_EQ(HRESULT(0x80041111), object->ReportError(HRESULT(0x80041111), c.source, c.line, L"%s", c.message.c_str()));
  EXPECT_EQ(c.expected, LastError());
}

// The limit applies to the formatted message alone, and the location is added after the cut. 1023
// characters pass whole; 1024 lose one, and the result still ends with the complete
// ":RobKelvoImpl[179]; ". An empty message leaves the colon at the front.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReportShapeTest,
    ::testing::Values(
        ReportCase{"Message", L"Init. Invalid URL", L"RobKelvoImpl", 154, L"Init. Invalid URL:RobKelvoImpl[154]; "},
        ReportCase{"EmptyMessageStartsWithColon", L"", L"RobKelvoImpl", 229, L":RobKelvoImpl[229]; "},
        ReportCase{"SymbolSource", L"x", L"RobSymbolSearchImpl", 617, L"x:RobSymbolSearchImpl[617]; "},
        ReportCase{"PathStripped", L"m", L"C:\\src\\core\\RobKelvoImpl", 1, L"m:RobKelvoImpl[1]; "},
        ReportCase{"Line0", L"m", L"RobKelvoImpl", 0, L"m:RobKelvoImpl[0]; "},
        ReportCase{"MessageWithPercent", L"100%", L"RobKelvoImpl", 7, L"100%:RobKelvoImpl[7]; "},
        ReportCase{"Length1022", std::wstring(1022, L'a'), L"RobKelvoImpl", 179,
                   std::wstring(1022, L'a') + L":RobKelvoImpl[179]; "},
        ReportCase{"Length1023", std::wstring(1023, L'b'), L"RobKelvoImpl", 179,
                   std::wstring(1023, L'b') + L":RobKelvoImpl[179]; "},
        ReportCase{"Length1024Cut", std::wstring(1024, L'c'), L"RobKelvoImpl", 179,
                   std::wstring(1023, L'c') + L":RobKelvoImpl[179]; "},
        ReportCase{"Length5000Cut", std::wstring(5000, L'd'), L"RobKelvoImpl", 179,
                   std::wstring(1023, L'd') + L":RobKelvoImpl[179]; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, LongUrlIsCutInsideTheMessage) {
  const std::wstring url = L"/" + std::wstring(3000, L'u');
  EXPECT_EQ(E_INVALIDARG, object->Init(rob::Bstr(url.c_str()).get()));
  // The limit counts the fixed words too. "Init. Invalid URL: " takes 19 characters, so 1004 of
  // the URL remain: the slash and 1003 of the 3000 letters.
  const std::wstring message = (L"Init. Invalid URL: " + url).substr(0, 1023);
  EXPECT_EQ(message + L":RobKelvoImpl[179]; ", LastError());
}

TEST_F(HelperObjectTest, ReportFromATableSiteTakesItsValues) {
  // The site ties a format to its line number, and its template parameter gives the argument's
  // type, so the call supplies just the value: 2 becomes "Bad selection state 2" at 719.
  static constexpr rob::core::ErrorSite<LONG> kSite{L"Bad selection state %d", 719};
  EXPECT_EQ(E_INVALIDARG, object->ReportError(E_INVALIDARG, rob::core::kRobKelvoImpl, kSite, 2));
  EXPECT_EQ(ReportText(L"Bad selection state 2", 719), LastError());
}

// Controller segments: the reply's own text, or the fixed text when it has none.
struct ControllerCase {
  const char* name;
  HRESULT hr;
  ReplyData data;
  std::optional<std::wstring> expected;  // nullopt: text untouched
};

class ControllerShapeTest : public HelperObjectTest, public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(ControllerShapeTest, ReturnsTheReplyCodeAndWritesOnFailureOnly) {
  const ControllerCase& c = GetParam();
  SetLastError(L"untouched");
  CSmartStruct<RobOutParams> reply;
  reply->hr = c.hr;
  c.data.FillInto(&reply->data);
  // The reply's code comes back unchanged, success codes included, so the caller can return the
  // result without testing it first.
  EXPECT_EQ(c.hr, object->ReportControllerError(reply.get(), rob::core::kRobKelvoImpl, 268));
  EXPECT_EQ(c.expected.value_or(L"untouched"), LastError());
}

// No colon is put before the source here, unlike in ReportError, so the reply's own text has to
// bring its separator. A string with an embedded terminator is taken up to it: of the 7 characters
// in "abc\0def" only "abc" remains. A null string still counts as a string and gives the location
// alone, while a number or an empty value gives the fixed text. S_FALSE writes nothing, so the
// test is for failure and not for S_OK.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ControllerShapeTest,
    ::testing::Values(
        ControllerCase{"Text", HRESULT(0x80040A01), ReplyData::Text(L"Task T1 not loaded; "),
                       L"Task T1 not loaded; RobKelvoImpl[268]; "},
        ControllerCase{"TextUpToTerminator", HRESULT(0x80040A01), ReplyData::Text(std::wstring(L"abc\0def", 7)),
                       L"abcRobKelvoImpl[268]; "},
        ControllerCase{"NullString", HRESULT(0x80040A01), ReplyData::NullText(), L"RobKelvoImpl[268]; "},
        ControllerCase{"Number", HRESULT(0x80040A01), ReplyData::Number(5),
                       L"Controller error, no errinfo available; RobKelvoImpl[268]; "},
        ControllerCase{"Empty", HRESULT(0xC0040A02), ReplyData::Empty(),
                       L"Controller error, no errinfo available; RobKelvoImpl[268]; "},
        ControllerCase{"SuccessTouchesNothing", S_OK, ReplyData::Text(L"fine"), std::nullopt},
        ControllerCase{"OtherSuccessTouchesNothing", S_FALSE, ReplyData::Number(1), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Channel segments: the channel's text, empty without its error-text interface.
struct ChannelTextCase {
  const char* name;
  // nullopt gives a channel that does not offer the error-text interface; an empty string gives
  // one that offers it and has nothing to say. Both must end in the location alone.
  std::optional<std::wstring> channelText;
  std::wstring expected;
};

class ChannelShapeTest : public HelperObjectTest, public ::testing::WithParamInterface<ChannelTextCase> {};

TEST_P(ChannelShapeTest, WritesTheChannelsTextThenTheTrace) {
  const ChannelTextCase& c = GetParam();
  SetLastError(L"previous; ");
  channel->SetErrorText(c.channelText);
  object->ReportChannelError(static_cast<IRobControllerChannel*>(channel.get()), rob::core::kRobKelvoImpl, 251);
  // "previous; " must be gone, even when the channel supplies no text to put in its place.
  EXPECT_EQ(c.expected, LastError());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChannelShapeTest,
    ::testing::Values(ChannelTextCase{"WithText", L"Link to C1 lost; ", L"Link to C1 lost; RobKelvoImpl[251]; "},
                      ChannelTextCase{"EmptyText", L"", L"RobKelvoImpl[251]; "},
                      ChannelTextCase{"NoInterface", std::nullopt, L"RobKelvoImpl[251]; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, TracesAppendOldestFirst) {
  object->ReportError(E_FAIL, rob::core::kRobSymbolSearchImpl, 617, L"Unknown output %d", 16);
  // 673 is appended before 498 and must stand before it, so the order follows the calls and not
  // the line numbers. Only the first segment has a message and a colon; each trace is just source
  // and line.
  object->AppendTrace(rob::core::kRobSymbolSearchImpl, 673);
  object->AppendTrace(rob::core::kRobSymbolSearchImpl, 498);
  EXPECT_EQ(ReportText(L"Unknown output 16", 617, L"RobSymbolSearchImpl") + TraceText(673, L"RobSymbolSearchImpl") +
                TraceText(498, L"RobSymbolSearchImpl"),
            LastError());
}

TEST_F(HelperObjectTest, TraceOnANullTextIsTheTraceAlone) {
  // A null text is treated as empty here, so a trace can be the first thing written to a new
  // object.
  object->AppendTrace(rob::core::kRobKelvoImpl, 262);
  EXPECT_EQ(TraceText(262), LastError());
}

struct SourceNameCase {
  const wchar_t* path;
  const wchar_t* name;
};

// SourceFileName is static, so this suite needs neither the helper object nor the registered
// channel.
class SourceFileNameTest : public ::testing::TestWithParam<SourceNameCase> {};

TEST_P(SourceFileNameTest, KeepsWhatFollowsTheLastBackslash) {
  EXPECT_EQ(std::wstring(GetParam().name), CRobObjectBase::SourceFileName(GetParam().path));
}

// Only the backslash separates: "dir/RobKelvoImpl" stays whole. A path that ends in a backslash
// has nothing after it and gives an empty name, and one without a backslash is returned unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, SourceFileNameTest,
                         ::testing::Values(SourceNameCase{L"RobKelvoImpl", L"RobKelvoImpl"},
                                           SourceNameCase{L"C:\\work\\core\\RobKelvoImpl", L"RobKelvoImpl"},
                                           SourceNameCase{L"\\RobSymbolSearchImpl", L"RobSymbolSearchImpl"},
                                           SourceNameCase{L"dir\\", L""},
                                           SourceNameCase{L"dir/RobKelvoImpl", L"dir/RobKelvoImpl"},
                                           SourceNameCase{L"", L""}));

// SetLastErrorInfo: a string exactly; anything else gives the empty text.
struct SetInfoCase {
  const char* name;
  VARTYPE vt;
  HRESULT hr;
  std::optional<std::wstring> expected;
};

class SetLastErrorInfoTest : public HelperObjectTest, public ::testing::WithParamInterface<SetInfoCase> {};

TEST_P(SetLastErrorInfoTest, ReplacesTheTextWithoutALocation) {
  const SetInfoCase& c = GetParam();
  SetLastError(L"before");
  rob::Bstr text(L"client's own text");
  BSTR raw = text.get();
  VARIANT v;  // borrows text; never cleared
  VariantInit(&v);
  v.vt = c.vt;
  // The value members of a VARIANT share one union, so just the one that vt names is written.
  // VT_EMPTY has no value to set.
  if (c.vt == VT_BSTR) v.bstrVal = raw;
  // This points to the local variable raw, which outlives the call. The reference leads to the
  // same characters as the plain string and is refused all the same.
  if (c.vt == (VT_BSTR | VT_BYREF)) v.pbstrVal = &raw;
  if (c.vt == VT_I4) v.lVal = 42;
  EXPECT_EQ(c.hr, object->SetLastErrorInfo(&v));
  // In the refused cases the expected value is an empty string, not nullopt. The earlier "before"
  // must be gone, and the text must be empty rather than null.
  EXPECT_EQ(c.expected, LastError());
}

INSTANTIATE_TEST_SUITE_P(
    Values, SetLastErrorInfoTest,
    ::testing::Values(SetInfoCase{"String", VT_BSTR, S_OK, L"client's own text"},
                      SetInfoCase{"Number", VT_I4, E_FAIL, L""},
                      SetInfoCase{"StringByReference", VT_BSTR | VT_BYREF, E_FAIL, L""},
                      SetInfoCase{"Empty", VT_EMPTY, E_FAIL, L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperObjectTest, NullPointersAreRefused) {
  SetLastError(L"kept");
  // Both calls refuse a null pointer without touching the stored text, so the refusal itself
  // leaves no message behind.
  EXPECT_EQ(E_POINTER, object->GetLastErrorInfo(nullptr));
  EXPECT_EQ(E_POINTER, object->SetLastErrorInfo(nullptr));
  EXPECT_EQ(std::wstring(L"kept"), LastError());
}

TEST_F(HelperObjectTest, InternalInterfaceCopiesTheSameText) {
  SetLastError(L"same text");
  // Reads through IRobBase instead of IRobHelperBase; both interfaces must show the one stored
  // text.
  IRobBase* base = object.get();
  rob::Bstr text;
  EXPECT_EQ(S_OK, base->GetErrorText(text.out()));
  EXPECT_EQ(std::wstring(L"same text"), TextOf(text.get()));
}

TEST_F(HelperObjectTest, SetErrorTextNullMakesTheTextNull) {
  SetLastError(L"something");
  // Null puts the text back to the state of a new object, which differs from the empty string that
  // a refused SetLastErrorInfo leaves.
  SetLastError(nullptr);
  EXPECT_EQ(std::nullopt, LastError());
}

// DeliverError: who gets a record, and what is in it.
struct DeliveryCase {
  const char* name;
  bool withRecord;
  bool withSink;
  // riid says which interface pCallback is. When it names another one, the pointer must not be
  // called as a result sink.
  bool rightIdentity;
  bool delivered;
};

class DeliverErrorTest : public HelperObjectTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliverErrorTest, SendsTheCurrentTextToARightSinkOnly) {
  const DeliveryCase& c = GetParam();
  SetLastError(L"the failure; ");
  RobInParams rip = sink->Params(Async, 0x12345678);
  // A non-zero value in the request shows that the result's reserved field is not copied from it:
  // 77 goes in and 0 must arrive, while userDef passes through.
  rip.reserved = 77;
  if (!c.withSink) rip.pCallback = nullptr;
  // The record stores only the address of the identity, so the object behind it must outlive the
  // record.
  static const IID kOther = rob::IidOf<IRobHelperBase>();
  if (!c.rightIdentity) rip.riid = &kOther;
  // The given code is returned whether or not a sink was called, so callers can end with this call
  // in both cases.
  EXPECT_EQ(HRESULT(0x80049999), object->DeliverError(c.withRecord ? &rip : nullptr, HRESULT(0x80049999)));
  const auto results = sink->Results();
  // A fatal check, because the lines below index results[0].
  ASSERT_EQ(c.delivered ? 1u : 0u, results.size());
  if (c.delivered) {
    EXPECT_EQ(HRESULT(0x80049999), results[0].hr);
    EXPECT_EQ(VT_BSTR, results[0].vt);
    EXPECT_EQ(std::wstring(L"the failure; "), results[0].text);
    EXPECT_EQ(0x12345678u, results[0].userDef);
    EXPECT_EQ(0u, results[0].reserved);
  }
  // Delivery leaves the object's own text in place, so it can still be read afterwards.
  EXPECT_EQ(std::wstring(L"the failure; "), LastError());
}

INSTANTIATE_TEST_SUITE_P(Cases, DeliverErrorTest,
                         ::testing::Values(DeliveryCase{"ToTheSink", true, true, true, true},
                                           DeliveryCase{"NoRecord", false, false, true, false},
                                           DeliveryCase{"NoSink", true, false, true, false},
                                           DeliveryCase{"WrongIdentity", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
