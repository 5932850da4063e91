// The seven symbol searches and their common body through the request frame: the
// request texts (the three examples exactly), the kind-set checks before
// everything, the refusal of texts that would change the request, the body's
// checks in their order, delivery, trace lines and the out arguments.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/symbols/SymbolRequestFixture.h"

namespace rob::testing {
namespace {

// Seeded as the last error before a call. A success must leave it as it is, while a failure must
// replace it, since no expected failure text contains it.
const std::wstring kBefore = L"before; ";
// Two different failure codes, so that a result shows whether the channel call itself failed (this
// one) or the controller answered with a failure (kRefused).
const HRESULT kChannelDown = HRESULT(0x80040201);
const HRESULT kRefused = HRESULT(0x80040202);

// The arguments of one search call; each operation takes the ones it needs.
struct SearchArgs {
  // With these defaults no option appears in the request: the plain cases go straight from the
  // paging values to the selection, as in "0 10 -SymTyp 0".
  RobSymbolSearchProperties props = QuietOptions();
  // An unset text is not the same input as an empty one: StringOf turns it into a default Bstr.
  // Where the operation uses it, the request still carries the option with empty quotes.
  std::optional<std::wstring> regExp;
  std::optional<std::wstring> dataType;
  ULONG types = 0;
  // Signed here but printed unsigned in the request: -1 goes out as "-Key 4294967295".
  LONG key = 0;
  // Taken by SearchSymbols2 alone. It is printed signed, the other way round from the key:
  // 0xFFFFFFFF goes out as "-Source -1".
  ULONG blockTypes = 0;
};

// Selects the interface method in Call, the expected trace line in TraceLineOf and the test name
// in NameOf. A new operation needs a case in all three, and a place in the list of the Paths
// suite.
enum class Op { SearchSymbols, BySymbolTypes, ByRegularExpression, ByDataType, ByDataTypeAndRegExp, ByKey, SearchSymbols2 };

const char* NameOf(Op op) {
  switch (op) {
    case Op::SearchSymbols: return "SearchSymbols";
    case Op::BySymbolTypes: return "BySymbolTypes";
    case Op::ByRegularExpression: return "ByRegularExpression";
    case Op::ByDataType: return "ByDataType";
    case Op::ByDataTypeAndRegExp: return "ByDataTypeAndRegExp";
    case Op::ByKey: return "ByKey";
    case Op::SearchSymbols2: return "SearchSymbols2";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // still warn about an enumerator without a case.
  return "?";
}

// The trace line each search appends when its body fails.
long TraceLineOf(Op op) {
  // These numbers must equal the ones the searches put in their own trace. When a search's number
  // changes, its entry here changes with it, and for ByDataType also the literal 561 in
  // SearchDispatchTest.
  switch (op) {
    case Op::SearchSymbols: return 498;
    case Op::BySymbolTypes: return 520;
    case Op::ByRegularExpression: return 537;
    case Op::ByDataType: return 561;
    case Op::ByDataTypeAndRegExp: return 587;
    case Op::ByKey: return 604;
    case Op::SearchSymbols2: return 741;
  }
  return 0;
}

// Passes the length explicitly, so a text with an embedded terminator reaches the search whole.
// Building from the pointer alone would cut it at the terminator and the refusal cases for it
// would test nothing.
rob::Bstr StringOf(const std::optional<std::wstring>& text) {
  if (!text) return rob::Bstr();
  return rob::Bstr(text->data(), static_cast<UINT>(text->size()));
}

// The two local strings own the texts until the method has returned. The out pointers come from r,
// whose null flags let a test pass a null for one of them, so set those flags before calling.
// Arguments that an operation doesn't take are ignored.
HRESULT Call(IRobKelvoSymbolSearch2* s, Op op, RobInParams* pRip, const SearchArgs& a, ListResults& r) {
  rob::Bstr regExp = StringOf(a.regExp);
  rob::Bstr dataType = StringOf(a.dataType);
  switch (op) {
    case Op::SearchSymbols:
      // The data type comes before the regular expression in the parameter list, although the
      // request puts the regular expression first. Both have the same type, so swapping them would
      // still compile.
      return s->SearchSymbols(pRip, a.props, dataType.get(), a.types, regExp.get(), r.pParams(), r.pEnum(), r.pCC());
    case Op::BySymbolTypes: return s->SearchSymbolsBySymbolTypes(pRip, a.props, a.types, r.pParams(), r.pEnum(), r.pCC());
    case Op::ByRegularExpression:
      return s->SearchSymbolsByRegularExpression(pRip, a.props, regExp.get(), r.pParams(), r.pEnum(), r.pCC());
    case Op::ByDataType:
      return s->SearchSymbolsByDataType(pRip, a.props, dataType.get(), r.pParams(), r.pEnum(), r.pCC());
    case Op::ByDataTypeAndRegExp:
      return s->SearchSymbolsByDataTypeAndRegExp(pRip, a.props, dataType.get(), regExp.get(), r.pParams(), r.pEnum(),
                                                 r.pCC());
    case Op::ByKey: return s->SearchSymbolsByClassificationKey(pRip, a.props, a.key, r.pParams(), r.pEnum(), r.pCC());
    case Op::SearchSymbols2:
      return s->SearchSymbols2(pRip, a.props, dataType.get(), a.types, regExp.get(), a.blockTypes, r.pParams(),
                               r.pEnum(), r.pCC());
  }
  return E_UNEXPECTED;
}

// --- Request texts ---

struct TextCase {
  const char* name;
  Op op;
  // Runs on top of the defaults and may change both the search arguments and the paging values.
  std::function<void(SearchArgs&, RobRetrievalParams&)> setUp;
  // The complete argument text, compared for equality, so order, blanks and quotes all count.
  std::wstring args;
};

// Each case runs one operation and compares the whole text that reaches the channel. The verb,
// resource and controller URL are the same for all seven operations; only the arguments differ.
class SearchTextTest : public SymbolRequestTest, public ::testing::WithParamInterface<TextCase> {};

// An asynchronous call: the request goes out, nothing is unpacked.
TEST_P(SearchTextTest, SendsTheRequest) {
  const TextCase& c = GetParam();
  Bind();
  SetLastError(kBefore.c_str());
  SearchArgs a;
  ListResults r;
  // The mark is the first number of the request, so it is fixed before setUp runs. PagingSigned
  // and OptionsThenSelection then set their own.
  r.params.mark = 0;
  c.setUp(a, r.params);
  // Copied after setUp, so the comparison below shows what the call did to the paging values and
  // not what the case did.
  const RobRetrievalParams paramsBefore = r.params;
  RobInParams* pRip = Record(Sink::Async);
  EXPECT_EQ(S_OK, Call(search(), c.op, pRip, a, r));
  // Even a successful asynchronous call clears the count and the enumerator, because the reply is
  // not unpacked into them.
  EXPECT_TRUE(r.Reset());
  EXPECT_TRUE(SameParams(paramsBefore, r.params)) << Describe(r.params);
  EXPECT_EQ(kBefore, LastError());
  const auto calls = channel->Calls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(std::wstring(L"Get"), calls[0].verb);
  EXPECT_EQ(std::wstring(L"SearchSymbols"), calls[0].resource);
  EXPECT_EQ(std::wstring(L"/C1/KELVO"), calls[0].controllerUrl);
  EXPECT_EQ(c.args, calls[0].args);
  // The caller's own request record must be handed on to the channel, not a substitute.
  EXPECT_EQ(pRip, calls[0].pRip);
}

// Starts from all zeros instead of QuietOptions, which is why the request names fields that were
// never set: "-PdfCat 0 -Visi 0 -PerTyp 0 -VarTyp 0". Zero is therefore a value that gets printed
// for these fields, not a way to leave them out.
RobSymbolSearchProperties SecondExampleOptions() {
  RobSymbolSearchProperties p{};
  p.searchMethod = RobSymbolSearchMethod_Scope;
  p.pos = {12, 5};
  p.output = RobSymbolSearchOutput_All;
  return p;
}

// The comparison covers the full text, so losing even one of the 2500 characters fails the case.
const std::wstring kLongRegExp(2500, L'x');

INSTANTIATE_TEST_SUITE_P(
    Texts, SearchTextTest,
    ::testing::Values(
        // The three examples.
        TextCase{"ExampleRegularExpression", Op::ByRegularExpression,
                 [](auto& a, auto& p) {
                   a.regExp = L"^reg";
                   p.noOfElts = 100;
                 },
                 L"0 100 -RegExp \"^reg\""},
        TextCase{"ExampleSymbolTypes", Op::BySymbolTypes,
                 [](auto& a, auto& p) {
                   a.types = 32;
                   a.props = SecondExampleOptions();
                   p.noOfElts = 10;
                 },
                 L"0 10 -View 2 -Pos 12,5 -Output 15 -PdfCat 0 -Visi 0 -PerTyp 0 -VarTyp 0 -SymTyp 32"},
        TextCase{"ExampleClassificationKey", Op::ByKey,
                 [](auto& a, auto& p) {
                   // The search by key supplies its own kind set, 7175, and ignores a.types.
                   a.key = 3;
                   p.noOfElts = 20;
                 },
                 L"0 20 -SymTyp 7175 -Key 3"},
        // Every selection form.
        TextCase{"SearchSymbolsByName", Op::SearchSymbols,
                 [](auto& a, auto&) {
                   a.regExp = L"^r.*";
                   a.types = 48;
                   a.dataType = L"num";
                 },
                 L"0 10 -RegExp \"^r.*\" -SymTyp 48 -DatTyp \"num\""},
        TextCase{"SearchSymbolsByTypeUrl", Op::SearchSymbols,
                 [](auto& a, auto&) {
                   a.regExp = L"a";
                   // The highest kind set that is accepted; 32768 is refused in SearchKindTest.
                   a.types = 32767;
                   // A data type that begins with "KELVO/" goes out as -TypURL, any other as
                   // -DatTyp. The cases below pin the edges: the prefix is case-sensitive, its
                   // slash is required, and nothing has to follow it.
                   a.dataType = L"KELVO/num";
                 },
                 L"0 10 -RegExp \"a\" -SymTyp 32767 -TypURL \"KELVO/num\""},
        TextCase{"SearchSymbolsNullTexts", Op::SearchSymbols, [](auto&, auto&) {},
                 L"0 10 -RegExp \"\" -SymTyp 0 -DatTyp \"\""},
        TextCase{"LowerCasePrefixIsAName", Op::ByDataType, [](auto& a, auto&) { a.dataType = L"kelvo/num"; },
                 L"0 10 -SymTyp 1264 -DatTyp \"kelvo/num\""},
        TextCase{"PrefixAloneIsATypeUrl", Op::ByDataType, [](auto& a, auto&) { a.dataType = L"KELVO/"; },
                 L"0 10 -SymTyp 1264 -TypURL \"KELVO/\""},
        TextCase{"ShorterThanThePrefix", Op::ByDataType, [](auto& a, auto&) { a.dataType = L"KELVO"; },
                 L"0 10 -SymTyp 1264 -DatTyp \"KELVO\""},
        TextCase{"DataTypeAndRegExp", Op::ByDataTypeAndRegExp,
                 [](auto& a, auto&) {
                   a.regExp = L"^p";
                   a.dataType = L"KELVO/T_ROB1/MainModule/mydata";
                 },
                 L"0 10 -RegExp \"^p\" -SymTyp 1264 -TypURL \"KELVO/T_ROB1/MainModule/mydata\""},
        TextCase{"KeyIsUnsigned", Op::ByKey, [](auto& a, auto&) { a.key = -1; },
                 L"0 10 -SymTyp 7175 -Key 4294967295"},
        TextCase{"SearchSymbols2BlockKindsSigned", Op::SearchSymbols2,
                 [](auto& a, auto&) {
                   a.regExp = L"x";
                   a.types = 1024;
                   a.dataType = L"bool";
                   // Block kinds are not limited the way symbol kinds are: the same value in
                   // a.types would be refused before anything is sent.
                   a.blockTypes = 0xFFFFFFFFu;
                 },
                 L"0 10 -RegExp \"x\" -SymTyp 1024 -DatTyp \"bool\" -Source -1"},
        TextCase{"SearchSymbols2TypeUrl", Op::SearchSymbols2,
                 [](auto& a, auto&) {
                   a.types = 16;
                   a.dataType = L"KELVO/pos";
                   a.blockTypes = 2;
                 },
                 L"0 10 -RegExp \"\" -SymTyp 16 -TypURL \"KELVO/pos\" -Source 2"},
        // Paging values are printed signed.
        TextCase{"PagingSigned", Op::BySymbolTypes,
                 [](auto& a, auto& p) {
                   // An empty kind set is not an error; it is sent as 0.
                   a.types = 0;
                   // The mark is unsigned in the structure, yet 4294967295 is printed as -1.
                   p.mark = 4294967295u;
                   p.noOfElts = -1;
                 },
                 L"-1 -1 -SymTyp 0"},
        // Options come between the paging values and the selection.
        TextCase{"OptionsThenSelection", Op::ByRegularExpression,
                 [](auto& a, auto& p) {
                   // The blank is harmless here because the text stands between quotes; a blank in
                   // the unquoted block URL is refused.
                   a.regExp = L"^a b";
                   // These two go out as bare switches without a value, unlike -View or -Output.
                   a.props.recursive = 1;
                   a.props.onlyUsed = 1;
                   p.mark = 40;
                 },
                 L"40 10 -Recursive -OnlyUsed -RegExp \"^a b\""},
        // Texts of any length go whole.
        TextCase{"LongRegExp", Op::ByRegularExpression, [](auto& a, auto&) { a.regExp = kLongRegExp; },
                 L"0 10 -RegExp \"" + kLongRegExp + L"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The kind-set checks: before everything, delivered, out arguments untouched ---

struct KindCase {
  const char* name;
  Op op;
  ULONG types;
  Sink sink;
  std::wstring text;
  // False where the sink is missing or has another identity: the error is then found only in the
  // return code and the last error.
  bool delivered;
};

// The cases combine a bad kind set with other faults, so the code and text that come back prove
// which check ran first.
class SearchKindTest : public SymbolRequestTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SearchKindTest, RefusesBeforeAnythingElse) {
  const KindCase& c = GetParam();
  // Not bound, and with a null count pointer: the kind set is checked before both.
  SearchArgs a;
  a.types = c.types;
  ListResults r;
  // If the pointer check came first the result would be E_POINTER, and if the binding check did it
  // would be E_ABORT. E_INVALIDARG with the kind-set text rules out both.
  r.nullCC = true;
  const RobRetrievalParams paramsBefore = r.params;
  EXPECT_EQ(E_INVALIDARG, Call(search(), c.op, Record(c.sink), a, r));
  EXPECT_EQ(c.text, LastError());
  // The enumerator still holds its sentinel, so the refusal comes before the step that clears the
  // out arguments.
  EXPECT_EQ(r.sentinel, r.enumerator);
  EXPECT_TRUE(SameParams(paramsBefore, r.params));
  EXPECT_EQ(0u, channel->CallCount());
  // No wait is needed before reading the sink: nothing was sent, so a delivery can only have
  // happened inside the call.
  const auto results = sink->Results();
  ASSERT_EQ(c.delivered ? 1u : 0u, results.size());
  if (c.delivered) ExpectDeliveredError(results[0], E_INVALIDARG, c.text);
}

// Builds the expected report with the kind set in unsigned decimal, so 0xFFFFFFFF reads
// 4294967295. SearchSymbols2 reports under the name SearchSymbols, and only the line, 728 instead
// of 485, tells the two apart.
std::wstring UnknownKinds(const std::wstring& prefix, ULONG types, long line) {
  return SymbolReport(prefix + L". Unknown symbol type " + std::to_wstring(types), line);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SearchKindTest,
    ::testing::Values(
        KindCase{"SearchSymbols", Op::SearchSymbols, 32768, Sink::Async,
                 UnknownKinds(L"CRobSymbolSearch::SearchSymbols", 32768, 485), true},
        KindCase{"SearchSymbolsAllBits", Op::SearchSymbols, 0xFFFFFFFFu, Sink::Sync,
                 UnknownKinds(L"CRobSymbolSearch::SearchSymbols", 4294967295u, 485), true},
        KindCase{"BySymbolTypes", Op::BySymbolTypes, 32768, Sink::Async,
                 UnknownKinds(L"SearchSymbolsBySymbolTypes", 32768, 515), true},
        KindCase{"SearchSymbols2", Op::SearchSymbols2, 65535, Sink::Async,
                 UnknownKinds(L"CRobSymbolSearch::SearchSymbols", 65535, 728), true},
        // Made even with a sink of another identity, which is never called.
        KindCase{"WrongSinkStillRefused", Op::SearchSymbols, 32768, Sink::WrongIdentity,
                 UnknownKinds(L"CRobSymbolSearch::SearchSymbols", 32768, 485), false},
        KindCase{"NoSink", Op::BySymbolTypes, 40000, Sink::NoRecord,
                 UnknownKinds(L"SearchSymbolsBySymbolTypes", 40000, 515), false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Texts that would change the request: refused, delivered, never sent ---

struct UnsafeCase {
  const char* name;
  Op op;
  std::function<void(SearchArgs&)> setUp;
  // The text as the sink gets it; the test adds the search's trace itself when the body was
  // reached.
  std::wstring text;
  bool bodyReached;  // the block URL is the body's check: the result arguments are reset by then
};

// Covers two places of refusal: each search checks its own regular expression and data type before
// the body, and the body checks the block URL for all of them.
class SearchUnsafeTextTest : public SymbolRequestTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(SearchUnsafeTextTest, RefusesAndDelivers) {
  const UnsafeCase& c = GetParam();
  Bind();
  SearchArgs a;
  // A valid kind set, so that the text under test is what gets refused. KindsBeforeTexts overrides
  // it on purpose.
  a.types = 32;
  c.setUp(a);
  ListResults r;
  // A refusal in the search itself carries no trace, while one in the body gets the search's trace
  // added. BlockUrlBlank through BySymbolTypes thus ends as the report for 677 followed by the
  // trace for 520.
  const std::wstring expected = c.bodyReached ? c.text + SymbolTrace(TraceLineOf(c.op)) : c.text;
  EXPECT_EQ(E_INVALIDARG, Call(search(), c.op, Record(Sink::Async), a, r));
  EXPECT_EQ(expected, LastError());
  EXPECT_TRUE(c.bodyReached ? r.Reset() : r.Untouched());
  EXPECT_EQ(0u, channel->CallCount());
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  ExpectDeliveredError(results[0], E_INVALIDARG, c.text);
}

// Placed between the request's quotes this would read -RegExp "a" -SymTyp 16384 -RegExp "b": the
// first quote ends the text and the rest becomes options of its own.
const std::wstring kQuoted = L"a\" -SymTyp 16384 -RegExp \"b";
// The count of 5 keeps the characters after the terminator. Without it the string would be just
// "a", a valid expression. The quote sits behind the terminator, so a check that stops there would
// miss it.
const std::wstring kWithTerminator(L"a\0\" x", 5);

// The text is captured by value because the returned function runs long after this parameter is
// gone.
std::function<void(SearchArgs&)> RegExp(std::wstring text) {
  return [text](SearchArgs& a) { a.regExp = text; };
}
std::function<void(SearchArgs&)> DataType(std::wstring text) {
  return [text](SearchArgs& a) { a.dataType = text; };
}
std::function<void(SearchArgs&)> BlockUrl(std::wstring text) {
  return [text](SearchArgs& a) {
    // The properties hold only a raw pointer, so something must own the string after this function
    // returns. The static vector does, and it keeps one entry for each call until the program
    // ends.
    static std::vector<rob::Bstr> keep;
    keep.emplace_back(text.data(), static_cast<UINT>(text.size()));
    a.props.blockURL = keep.back().get();
  };
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SearchUnsafeTextTest,
    ::testing::Values(
        UnsafeCase{"SearchSymbolsRegExpQuote", Op::SearchSymbols, RegExp(kQuoted),
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols. Invalid regular expression", 489), false},
        UnsafeCase{"SearchSymbolsDataTypeQuote", Op::SearchSymbols, DataType(L"num\""),
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols. Invalid data type", 491), false},
        UnsafeCase{"SearchSymbolsTypeUrlQuote", Op::SearchSymbols, DataType(L"KELVO/\"x"),
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols. Invalid data type", 491), false},
        UnsafeCase{"ByRegularExpressionQuote", Op::ByRegularExpression, RegExp(L"\""),
                   SymbolReport(L"SearchSymbolsByRegularExpression. Invalid regular expression", 531), false},
        UnsafeCase{"ByRegularExpressionNewline", Op::ByRegularExpression, RegExp(L"a\nb"),
                   SymbolReport(L"SearchSymbolsByRegularExpression. Invalid regular expression", 531), false},
        UnsafeCase{"ByRegularExpressionTerminator", Op::ByRegularExpression, RegExp(kWithTerminator),
                   SymbolReport(L"SearchSymbolsByRegularExpression. Invalid regular expression", 531), false},
        UnsafeCase{"ByDataTypeQuote", Op::ByDataType, DataType(L"\"num"),
                   SymbolReport(L"SearchSymbolsByDataType. Invalid data type", 555), false},
        UnsafeCase{"ByDataTypeTab", Op::ByDataType, DataType(L"n\tum"),
                   SymbolReport(L"SearchSymbolsByDataType. Invalid data type", 555), false},
        UnsafeCase{"DataTypeAndRegExpRegExp", Op::ByDataTypeAndRegExp, RegExp(kQuoted),
                   SymbolReport(L"SearchSymbolsByDataTypeAndRegExp. Invalid regular expression", 580), false},
        UnsafeCase{"DataTypeAndRegExpDataType", Op::ByDataTypeAndRegExp, DataType(L"a\"b"),
                   SymbolReport(L"SearchSymbolsByDataTypeAndRegExp. Invalid data type", 582), false},
        UnsafeCase{"SearchSymbols2RegExp", Op::SearchSymbols2, RegExp(L"\"\""),
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols2. Invalid regular expression", 733), false},
        UnsafeCase{"SearchSymbols2DataType", Op::SearchSymbols2, DataType(L"x\x1f"),
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols2. Invalid data type", 735), false},
        // The regular expression is checked before the data type.
        UnsafeCase{"RegExpBeforeDataType", Op::SearchSymbols,
                   [](SearchArgs& a) {
                     a.regExp = L"\"";
                     a.dataType = L"\"";
                   },
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols. Invalid regular expression", 489), false},
        // The kind set before both.
        UnsafeCase{"KindsBeforeTexts", Op::SearchSymbols2,
                   [](SearchArgs& a) {
                     // Replaces the valid 32 set by the test, so two checks could fail and only
                     // the kind set is reported.
                     a.types = 32768;
                     a.regExp = L"\"";
                   },
                   SymbolReport(L"CRobSymbolSearch::SearchSymbols. Unknown symbol type 32768", 728), false},
        // A block URL goes in without quotes: a blank would start a new option.
        UnsafeCase{"BlockUrlBlank", Op::BySymbolTypes, BlockUrl(L"/C1/KELVO/T_ROB1 -SymTyp 16384"),
                   SymbolReport(L"SearchSymbolsBody. Invalid block URL", 677), true},
        UnsafeCase{"BlockUrlTab", Op::ByKey, BlockUrl(L"/C1/KELVO\t/x"),
                   SymbolReport(L"SearchSymbolsBody. Invalid block URL", 677), true},
        UnsafeCase{"BlockUrlTerminator", Op::ByRegularExpression, BlockUrl(std::wstring(L"/C1\0 -x", 7)),
                   SymbolReport(L"SearchSymbolsBody. Invalid block URL", 677), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Quote-free texts with blanks and other punctuation are sent as they are.
TEST_F(SymbolRequestTest, TextsWithoutQuotesAreSentAsGiven) {
  Bind();
  SearchArgs a;
  // The backslash and the apostrophe go through as they are: nothing is escaped or doubled on the
  // way into the request.
  a.regExp = L"^(a|b) [0-9]+$\\'";
  a.dataType = L"my type";
  a.types = 1;
  ListResults r;
  EXPECT_EQ(S_OK, Call(search(), Op::SearchSymbols, Record(Sink::Async), a, r));
  ASSERT_EQ(1u, channel->CallCount());
  EXPECT_EQ(std::wstring(L"0 10 -RegExp \"^(a|b) [0-9]+$\\'\" -SymTyp 1 -DatTyp \"my type\""),
            channel->Calls()[0].args);
}

// --- The body's checks and the frame's paths, for every search ---

enum class Fault { None, WrongSink, NullParams, NullEnum, NullCC, NotBound, BadOutput, BadMethod, BadStack,
                   // The two combined faults exist to fix the order of checks: output before
                   // method, and binding before options.
                   OutputAndMethod, NotBoundAndBadOutput, ChannelFails, ControllerFails, ControllerFailsNoText };

struct PathCase {
  const char* name;
  Fault fault;
  // Chosen together with the fault: the sink decides whether a failure can be delivered and
  // whether a reply comes later.
  Sink sink;
  HRESULT hr;
  std::optional<std::wstring> text;  // without the search's trace; nullopt: unchanged
  bool traced;                       // the search's trace follows
  bool sent;
  // Counts only an error that the body delivers itself; the later reply of a successful
  // asynchronous call is counted separately in the test.
  bool delivered;
  bool reset;                        // *pCC and *ppEnumSymbols were reset
};

// Runs the cross product of 7 operations and 14 paths, 98 tests in all. One expected text serves
// every operation because only the last trace differs between them.
class SearchPathTest : public SymbolRequestTest, public ::testing::WithParamInterface<std::tuple<Op, PathCase>> {};

TEST_P(SearchPathTest, FollowsTheFrame) {
  const auto& [op, c] = GetParam();
  // Binding must be skipped for both of these faults, or the call would get past the check they
  // are meant to hit.
  if (c.fault != Fault::NotBound && c.fault != Fault::NotBoundAndBadOutput) Bind();
  SetLastError(kBefore.c_str());
  SearchArgs a;
  // Valid values for whatever the operation takes, so only the chosen fault can make the call
  // fail.
  a.types = 32;
  a.regExp = L"^r";
  a.dataType = L"num";
  ListResults r;
  switch (c.fault) {
    case Fault::NullParams: r.nullParams = true; break;
    case Fault::NullEnum: r.nullEnum = true; break;
    case Fault::NullCC: r.nullCC = true; break;
    case Fault::BadOutput:
    // One above the accepted maximum of 15.
    case Fault::NotBoundAndBadOutput: a.props.output = static_cast<RobSymbolSearchOutput>(16); break;
    case Fault::BadMethod: a.props.searchMethod = static_cast<RobSymbolSearchMethod>(4); break;
    case Fault::BadStack: a.props.stackFrame = -1; break;
    case Fault::OutputAndMethod:
      // As unsigned this is far above 15 and so is refused, while the message shows it as -1. The
      // method is also bad, but its error must not appear.
      a.props.output = static_cast<RobSymbolSearchOutput>(-1);
      a.props.searchMethod = static_cast<RobSymbolSearchMethod>(0);
      break;
    case Fault::ChannelFails:
      // Here the call to the channel fails, and the body delivers that error to the sink. In the
      // two controller faults below the call succeeds but the reply carries a failure, and the
      // body delivers nothing.
      channel->SetAnswer(ChannelAnswer::CallFails(kChannelDown));
      channel->SetErrorText(L"Link lost; ");
      break;
    case Fault::ControllerFails: channel->SetAnswer(ChannelAnswer::Reply(kRefused, ReplyData::Text(L"No; "))); break;
    case Fault::ControllerFailsNoText: channel->SetAnswer(ChannelAnswer::Reply(kRefused, ReplyData::Empty())); break;
    // The remaining faults need no change here: the wrong sink comes from the case's sink field
    // and the unbound helper from the skipped Bind.
    default: break;
  }
  const RobRetrievalParams paramsBefore = r.params;
  const HRESULT hr = Call(search(), op, Record(c.sink), a, r);
  EXPECT_EQ(c.hr, hr);
  // For BadOutput through SearchSymbols this yields the report for 617, the body's trace for 673
  // and the search's trace for 498, in that order.
  const std::optional<std::wstring> expected =
      c.text ? std::optional(*c.text + (c.traced ? SymbolTrace(TraceLineOf(op)) : L"")) : std::optional(kBefore);
  EXPECT_EQ(expected, LastError());
  EXPECT_TRUE(SameParams(paramsBefore, r.params));
  // Skipped when either pointer was passed as null. NullParams is still checked and must leave
  // both untouched: the pointer check comes before the reset, and the reset before the binding
  // check.
  if (!r.nullCC && !r.nullEnum) {
    EXPECT_TRUE(c.reset ? r.Reset() : r.Untouched());
  }
  EXPECT_EQ(c.sent ? 1u : 0u, channel->CallCount());
  // The asynchronous reply arrives on another thread, so the sink may be read only once the
  // channel is idle; counting earlier would be a race.
  channel->WaitIdle();
  const auto results = sink->Results();
  // Only the successful asynchronous path gets a reply after the call has returned.
  const bool laterReply = c.sent && c.sink == Sink::Async && c.fault == Fault::None;
  ASSERT_EQ((c.delivered ? 1u : 0u) + (laterReply ? 1u : 0u), results.size());
  // The sink sees the text as it was when the body delivered: without the trace.
  if (c.delivered) ExpectDeliveredError(results[0], c.hr, c.text);
  if (laterReply) {
    // The reply must not be delivered on the calling thread.
    EXPECT_NE(std::this_thread::get_id(), results.back().thread);
  }
}

const std::wstring kNotInit = SymbolReport(L"Helper used before initialized.", 663);
// An options error has two layers, the check's own report and then the body's trace at 673. The
// sink receives both, but not the search's trace, which is added after delivery.
std::wstring OptionFailure(const std::wstring& message, long line) {
  return SymbolReport(message, line) + SymbolTrace(673);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SearchPathTest,
    ::testing::Combine(
        ::testing::Values(Op::SearchSymbols, Op::BySymbolTypes, Op::ByRegularExpression, Op::ByDataType,
                          Op::ByDataTypeAndRegExp, Op::ByKey, Op::SearchSymbols2),
        ::testing::Values(
            PathCase{"Async", Fault::None, Sink::Async, S_OK, std::nullopt, false, true, false, true},
            PathCase{"WrongSink", Fault::WrongSink, Sink::WrongIdentity, E_INVALIDARG, SymbolReport(L"", 650), true,
                     false, false, false},
            PathCase{"NullParams", Fault::NullParams, Sink::Async, E_POINTER, SymbolReport(L"", 655), true, false,
                     true, false},
            PathCase{"NullEnum", Fault::NullEnum, Sink::Async, E_POINTER, SymbolReport(L"", 655), true, false, true,
                     false},
            PathCase{"NullCC", Fault::NullCC, Sink::Sync, E_POINTER, SymbolReport(L"", 655), true, false, true, false},
            PathCase{"NotBound", Fault::NotBound, Sink::Async, E_ABORT, kNotInit, true, false, true, true},
            PathCase{"NotBoundBeforeOptions", Fault::NotBoundAndBadOutput, Sink::NoRecord, E_ABORT, kNotInit, true,
                     false, false, true},
            PathCase{"BadOutput", Fault::BadOutput, Sink::Async, E_INVALIDARG,
                     OptionFailure(L"CheckSymbolSearchProperties. Unknown desired search output 16", 617), true, false,
                     true, true},
            PathCase{"BadMethod", Fault::BadMethod, Sink::Sync, E_INVALIDARG,
                     OptionFailure(L"CheckSymbolSearchProperties. Unknown search method: 4", 622), true, false, true,
                     true},
            PathCase{"BadStack", Fault::BadStack, Sink::Async, E_INVALIDARG,
                     OptionFailure(L"CRobSymbolSearch::CheckSymbolSearchProperties. Invalid stackFrame: -1", 627),
                     true, false, true, true},
            // The output is checked first, taken as unsigned, shown signed.
            PathCase{"OutputBeforeMethod", Fault::OutputAndMethod, Sink::Async, E_INVALIDARG,
                     OptionFailure(L"CheckSymbolSearchProperties. Unknown desired search output -1", 617), true, false,
                     true, true},
            PathCase{"ChannelFails", Fault::ChannelFails, Sink::Sync, kChannelDown, L"Link lost; " + SymbolTrace(689),
                     true, true, true, true},
            PathCase{"ControllerFails", Fault::ControllerFails, Sink::Sync, kRefused, L"No; " + SymbolTrace(705), true,
                     true, false, true},
            PathCase{"ControllerFailsWithoutText", Fault::ControllerFailsNoText, Sink::NoRecord, kRefused,
                     L"Controller error, no errinfo available; " + SymbolTrace(705), true, true, false, true})),
    [](const auto& info) {
      // Gives names such as ByKey_BadStack. They must be unique within the suite, and googletest
      // allows only letters, digits and underscores.
      return std::string(NameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

// Options the check accepts.
struct AcceptedCase {
  const char* name;
  std::function<void(RobSymbolSearchProperties&)> change;
};

// The counterpart of the refused options: outputs 0 and 15 are accepted where 16 is not, and the
// largest stack frame is accepted where -1 is not.
class SearchAcceptedOptionsTest : public SymbolRequestTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(SearchAcceptedOptionsTest, Sends) {
  Bind();
  SearchArgs a;
  // Changes one field on top of the quiet defaults, so a refusal can only come from that field.
  GetParam().change(a.props);
  ListResults r;
  EXPECT_EQ(S_OK, Call(search(), Op::BySymbolTypes, Record(Sink::Async), a, r));
  EXPECT_EQ(1u, channel->CallCount());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SearchAcceptedOptionsTest,
    ::testing::Values(AcceptedCase{"OutputUrlOnly", [](auto& p) { p.output = static_cast<RobSymbolSearchOutput>(2); }},
                      AcceptedCase{"Output5", [](auto& p) { p.output = static_cast<RobSymbolSearchOutput>(5); }},
                      AcceptedCase{"Output8", [](auto& p) { p.output = static_cast<RobSymbolSearchOutput>(8); }},
                      AcceptedCase{"Output15", [](auto& p) { p.output = RobSymbolSearchOutput_All; }},
                      AcceptedCase{"OutputZero", [](auto& p) { p.output = RobSymbolSearchOutput_None; }},
                      AcceptedCase{"MethodStack", [](auto& p) { p.searchMethod = RobSymbolSearchMethod_Stack; }},
                      AcceptedCase{"LargeStackFrame", [](auto& p) { p.stackFrame = 2147483647; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A null selection reaches no search but the body itself.
TEST_F(SymbolRequestTest, BodyRefusesANullSelection) {
  // Bound, so that the failure for an uninitialized helper cannot take the place of the one
  // tested.
  Bind();
  ListResults r;
  // No search trace follows, because the body is called directly.
  const std::wstring text = SymbolReport(L"SearchSymbolsBody. NULL proparg, internal error", 669);
  EXPECT_EQ(E_FAIL, object->SearchSymbolsBody(Record(Sink::Async), QuietOptions(), nullptr, r.pParams(), r.pEnum(),
                                              r.pCC()));
  EXPECT_EQ(text, LastError());
  EXPECT_TRUE(r.Reset());
  EXPECT_EQ(0u, channel->CallCount());
  const auto results = sink->Results();
  ASSERT_EQ(1u, results.size());
  ExpectDeliveredError(results[0], E_FAIL, text);
}

// --- The body is called through the dispatch table ---

// A helper object whose body only records what the searches hand it.
class RecordingBodyObject final : public CRobKelvoImpl {
 public:
  RecordingBodyObject() { classVersion = 6; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The reference counts are fixed and Release deletes nothing, since the object lives on the
  // test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT SearchSymbolsBody(RobInParams*, const RobSymbolSearchProperties& props, const wchar_t* selection,
                            RobRetrievalParams*, IEnumRobSymbol**, ULONG*) override {
    // Copied into a string of its own, so the record stays valid after the search has freed its
    // selection text. A null is recorded as a visible marker, since building a string from it
    // would be undefined.
    selections.emplace_back(selection ? selection : L"(null)");
    outputs.push_back(props.output);
    // Writes an error and fails, so the test can see that the search keeps this text and appends
    // its own trace.
    ReportError(kRefused, L"Body", 1, L"from the body");
    return kRefused;
  }

  std::vector<std::wstring> selections;
  std::vector<LONG> outputs;
};

TEST(SearchDispatchTest, SearchesCallTheBodyThroughTheDispatchTable) {
  RecordingBodyObject object;
  // The calls go through the interface, and each search must then reach the overriding body. A
  // search that called the base body directly would leave the records empty.
  IRobKelvoSymbolSearch2* s = &object;
  RobSymbolSearchProperties props = QuietOptions();
  props.output = RobSymbolSearchOutput_Props;
  rob::Bstr regExp(L"^a");
  rob::Bstr dataType(L"KELVO/num");
  RobRetrievalParams params{};
  IEnumRobSymbol* e = nullptr;
  ULONG cc = 0;
  // The null request record is harmless because the overriding body never looks at it.
  EXPECT_EQ(kRefused, s->SearchSymbolsByClassificationKey(nullptr, props, 3, &params, &e, &cc));
  EXPECT_EQ(kRefused, s->SearchSymbols2(nullptr, props, dataType.get(), 2, regExp.get(), 7, &params, &e, &cc));
  // The last call decides the text checked at the end: each report replaces the one before, so
  // only the trace of ByDataType, 561, remains.
  EXPECT_EQ(kRefused, s->SearchSymbolsByDataType(nullptr, props, nullptr, &params, &e, &cc));
  // The body receives the bare selection, without paging values or options; adding those in front
  // is the body's work.
  EXPECT_EQ((std::vector<std::wstring>{L"-SymTyp 7175 -Key 3", L"-RegExp \"^a\" -SymTyp 2 -TypURL \"KELVO/num\" -Source 7",
                                       L"-SymTyp 1264 -DatTyp \"\""}),
            object.selections);
  // The caller's properties must arrive unchanged in all three calls.
  EXPECT_EQ((std::vector<LONG>{13, 13, 13}), object.outputs);
  // The search appends its trace to what the body wrote.
  EXPECT_EQ(L"from the body:Body[1]; " + SymbolTrace(561), LastErrorOf(&object));
}

}  // namespace
}  // namespace rob::testing
