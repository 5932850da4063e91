// The unpack operations of symbol replies: the list framing of
// UnpackSearchSymbols (header, output 0, levels, counts, truncation, the paging
// write-back only after success, the count rule), its enumerator steps failing,
// the two forwarding operations, and the single-symbol unpacks of both versions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "symbols/SymbolEnum.h"
#include "symbols/SymbolListDecode.h"
#include "tests/support/SteppedEnum.h"
#include "tests/symbols/SymbolRequestFixture.h"

namespace rob::testing {
namespace {

// One record as the client reads it.
struct Symbol {
  // nullopt means the record holds no string at all, which keeps a part that the reply leaves out
  // apart from one that is there: with output 1 the url is expected as nullopt, with output 3 as
  // text.
  std::optional<std::wstring> name;
  std::optional<std::wstring> url;
  LONG type;
  LONG named;
  bool hasProps;
  bool operator==(const Symbol&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Symbol& s) {
  const auto text = [](const std::optional<std::wstring>& t) {
    return t ? std::string(t->begin(), t->end()) : std::string("<null>");
  };
  return os << "{" << text(s.name) << ", " << text(s.url) << ", type " << s.type << ", named " << s.named
            << (s.hasProps ? ", props" : "") << "}";
}

// Every record of the enumerator, one RemNext at a time; the copies are released.
std::vector<Symbol> Drain(IEnumRobSymbol* e) {
  std::vector<Symbol> out;
  // Stops at the first answer that is not S_OK with one record, so an error from RemNext looks
  // like the end of the list and shows up as missing records in the caller's comparison.
  for (;;) {
    RobSymbol s{};
    ULONG fetched = 0;
    const HRESULT hr = e->RemNext(1, &s, &fetched);
    if (hr != S_OK || fetched != 1) break;
    out.push_back({TextOf(s.name), TextOf(s.symbolURL), static_cast<LONG>(s.props.Type), s.props.named,
                   s.props.pProps != nullptr});
    // The strings were copied into out and pProps reduced to a bool just before, so nothing in out
    // points into s once its memory is released here.
    CRobSymbolUtils().ReleaseSymbol(&s);
  }
  return out;
}

// --- UnpackSearchSymbols framing ---

struct ListCase {
  const char* name;
  std::wstring reply;
  HRESULT hr;
  std::optional<std::wstring> text;            // nullopt: success, the text before stays
  std::optional<std::vector<Symbol>> symbols;  // nullopt: no enumerator
  RobRetrievalParams page;                     // after the call (the entry values when it failed)
};

// The page values going into the call. Page() below replaces just mark, noOfElts and bLast, so a
// successful call is expected to hand the other fields back as they went in.
const RobRetrievalParams kEntry = EntryParams(77, 99);
RobRetrievalParams Page(ULONG mark, LONG count, LONG last) {
  RobRetrievalParams p = kEntry;
  p.mark = mark;
  p.noOfElts = count;
  p.bLast = last;
  return p;
}

class UnpackListTest : public SymbolRequestTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(UnpackListTest, ReadsTheList) {
  const ListCase& c = GetParam();
  // A marker in the last-error text: on success it must still be there, on failure the report must
  // have replaced it, not been appended to it, because the comparison below covers the full text.
  SetLastError(L"before; ");
  rob::Variant data;
  SetText(data, c.reply);
  ListResults r;
  r.params = kEntry;
  EXPECT_EQ(c.hr, search()->UnpackSearchSymbols(data.get(), r.pParams(), r.pEnum(), r.pCC()));
  EXPECT_EQ(c.text.value_or(L"before; "), LastError());
  EXPECT_EQ(0xFFFFFFFFu, r.cc);
  EXPECT_TRUE(SameParams(c.page, r.params)) << Describe(r.params);
  // No expected symbols covers two situations: a failed call, and a successful one with output 0,
  // which delivers only the page. An empty vector is different: it asks for an enumerator that
  // yields nothing.
  if (c.symbols) {
    ASSERT_NE(nullptr, r.enumerator);
    EXPECT_EQ(*c.symbols, Drain(r.enumerator));
  } else {
    EXPECT_EQ(nullptr, r.enumerator);
  }
}

// The number passed to SymbolReport helps to tell failures apart: "Invalid data" with 389 is a bad
// header, the same words with 407 a bad level prefix.
const std::wstring kInvalidHeader = SymbolReport(L"UnpackSearchSymbols. Invalid data", 389);
const std::wstring kParseFailed = SymbolReport(L"UnpackSearchSymbols. ParseSymbol failed", 441);
const std::wstring kNoRecords =
    SymbolReport(L"CRobSymbolSearch::UnpackSearchSymbols. Can't allocate enum object data", 428);

// A reply is output;mark;count;last; and then the symbols. "7;0;2;1;a;U1;VAR;b;U2;PER;" gives
// Page(0, 2, 1) and two symbols with name, url and kind. Output works as bits: 1 brings the name,
// 3 adds the url, 7 the kind, 15 the properties. A count of 4294967295 with output 0 lands in the
// signed noOfElts as -1, while with output 7 it is refused; a last flag of -7 is stored as 1. The
// optional "#1;" after the header is the level, which here adds the field 5 to the persistent's
// properties.
INSTANTIATE_TEST_SUITE_P(
    Framing, UnpackListTest,
    ::testing::Values(
        // Output 0: the page only, whatever the count says.
        ListCase{"OutputZero", L"0;5;3;1;", S_OK, {}, {}, Page(5, 3, 1)},
        ListCase{"OutputZeroNotLast", L"0;6;4294967295;0;anything", S_OK, {}, {}, Page(6, -1, 0)},
        ListCase{"LastFlagAnyNonzero", L"0;5;3;-7;", S_OK, {}, {}, Page(5, 3, 1)},
        ListCase{"Empty", L"7;0;0;1;", S_OK, {}, std::vector<Symbol>{}, Page(0, 0, 1)},
        ListCase{"TwoWithoutProperties", L"7;0;2;1;a;U1;VAR;b;U2;PER;", S_OK, {},
                 std::vector<Symbol>{{L"a", L"U1", 32, 0, false}, {L"b", L"U2", 64, 0, false}}, Page(0, 2, 1)},
        ListCase{"NamesOnlyNextPage", L"1;12;2;0;x;y;", S_OK, {},
                 std::vector<Symbol>{{L"x", std::nullopt, 0, 0, false}, {L"y", std::nullopt, 0, 0, false}},
                 Page(12, 2, 0)},
        // Every part, at the level the reply states.
        ListCase{"AllPartsAtLevelOne", L"15;1;1;1;#1;p;KELVO/T/M/p;PER;1;0;0;5;KELVO/num;num;2;0;0;0;3;4;", S_OK, {},
                 std::vector<Symbol>{{L"p", L"KELVO/T/M/p", 64, 1, true}}, Page(1, 1, 1)},
        ListCase{"AllPartsWithoutLevel", L"15;1;1;1;p;KELVO/T/M/p;PER;1;0;0;KELVO/num;num;2;0;0;0;3;4;", S_OK, {},
                 std::vector<Symbol>{{L"p", L"KELVO/T/M/p", 64, 1, true}}, Page(1, 1, 1)},
        ListCase{"TextAfterTheLastSymbolIgnored", L"3;0;1;1;a;U1;b;U2;", S_OK, {},
                 std::vector<Symbol>{{L"a", L"U1", 0, 0, false}}, Page(0, 1, 1)},
        // Failures: nothing written to the page, no enumerator.
        ListCase{"Truncated", L"7;0;3;1;a;U1;VAR;b;U2;PER;", E_FAIL, kParseFailed, {}, kEntry},
        ListCase{"UnknownKind", L"7;0;1;1;a;U1;var;", E_FAIL, kParseFailed, {}, kEntry},
        ListCase{"HeaderShort", L"7;0;2;", E_FAIL, kInvalidHeader, {}, kEntry},
        ListCase{"HeaderNotANumber", L"7;x;2;1;", E_FAIL, kInvalidHeader, {}, kEntry},
        ListCase{"EmptyText", L"", E_FAIL, kInvalidHeader, {}, kEntry},
        // An output value outside the four bits is no list: its symbols would hold no text at all.
        ListCase{"OutputAboveFifteen", L"16;0;1000;1;", E_FAIL, kInvalidHeader, {}, kEntry},
        ListCase{"OutputNegative", L"-1;0;0;1;", E_FAIL, kInvalidHeader, {}, kEntry},
        ListCase{"BadLevel", L"7;0;1;1;#x;a;U1;VAR;", E_FAIL, SymbolReport(L"UnpackSearchSymbols. Invalid data", 407),
                 {}, kEntry},
        // A count whose array does not fit in 32 bits counts as an allocation failure.
        ListCase{"CountTooLargeForAnArray", L"7;0;4294967295;1;a;U1;VAR;", E_OUTOFMEMORY, kNoRecords, {}, kEntry},
        // A count the text cannot hold fails at the text's end, without claiming the array first.
        ListCase{"CountBeyondTheText", L"7;0;100000000;1;a;U1;VAR;", E_FAIL, kParseFailed, {}, kEntry}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments: pointers, then the string, then *pCC and *ppEnumSymbols.
TEST_F(SymbolRequestTest, UnpackSearchSymbolsChecksItsArguments) {
  const std::wstring nullPointer = SymbolReport(L"", 375);
  const std::wstring notString = SymbolReport(L"CRobSymbolSearch::UnpackSearchSymbols. Empty variant", 379);
  rob::Variant text;
  SetText(text, L"7;0;0;1;");
  for (int which = 0; which < 3; ++which) {
    ListResults r;
    r.nullParams = which == 0;
    r.nullEnum = which == 1;
    r.nullCC = which == 2;
    EXPECT_EQ(E_POINTER, search()->UnpackSearchSymbols(text.get(), r.pParams(), r.pEnum(), r.pCC()));
    EXPECT_EQ(nullPointer, LastError());
    if (!r.nullEnum && !r.nullCC) {
      EXPECT_TRUE(r.Untouched());
    }
  }
  rob::Variant number;
  number.get()->vt = VT_I4;
  rob::Variant nullString;
  nullString.get()->vt = VT_BSTR;
  // A VT_BSTR variant may hold a null pointer, so the tag alone does not prove there is text to
  // parse; this case must give the same report as a wrong type.
  nullString.get()->bstrVal = nullptr;
  // The cast gives the braced list one element type; a bare nullptr among VARIANT pointers would
  // keep the compiler from deducing it.
  for (VARIANT* v : {number.get(), nullString.get(), static_cast<VARIANT*>(nullptr)}) {
    ListResults r;
    EXPECT_EQ(E_FAIL, search()->UnpackSearchSymbols(v, r.pParams(), r.pEnum(), r.pCC()));
    EXPECT_EQ(notString, LastError());
    EXPECT_TRUE(r.Untouched());
  }
  // The two list unpacks of symbol info are the same operation, with its texts.
  for (int which = 0; which < 2; ++which) {
    ListResults r;
    rob::Variant empty;
    const HRESULT hr = which == 0 ? info()->UnpackRoutineParameters(empty.get(), r.pParams(), r.pEnum(), r.pCC())
                                  : info()->UnpackRecordComponents(empty.get(), r.pParams(), r.pEnum(), r.pCC());
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(notString, LastError());
  }
  ListResults r;
  EXPECT_EQ(S_OK, info()->UnpackRecordComponents(text.get(), r.pParams(), r.pEnum(), r.pCC()));
  // Compares with the sentinel too, since a pointer the call never wrote would also be non-null.
  // The text is still "7;0;0;1;", so even a list of no symbols comes with an enumerator.
  EXPECT_TRUE(r.enumerator != nullptr && r.enumerator != r.sentinel);
  EXPECT_EQ(0xFFFFFFFFu, r.cc);
}

// --- The enumerator's steps and the parser's memory failing ---

// The symbol enumerator with a step that can be told to fail.
using SteppedEnum = rob::testing::SteppedEnum<rob::CRobEnumSymbol>;
using StepFailures = rob::testing::EnumStepFailures;

// The platform's memory, refusing the n-th string (from 0).
struct RefusingMemory {
  static inline int refuseAt = -1;
  static inline int strings = 0;
  static const rob::symbols::SymbolMemory& Get() {
    static const rob::symbols::SymbolMemory memory{
        [](const OLECHAR* text, UINT length) noexcept -> BSTR {
          // The count before the increment is compared, and a refused request counts too. With
          // refuseAt 4, requests 0 to 3 go through and the fifth returns null; -1 never matches,
          // as the count starts at 0.
          return strings++ == refuseAt ? nullptr : SysAllocStringLen(text, length);
        },
        [](BSTR text) noexcept { SysFreeString(text); },
        [](std::size_t bytes) noexcept { return CoTaskMemAlloc(bytes); },
        [](void* block) noexcept { CoTaskMemFree(block); },
    };
    return memory;
  }
};

struct StepCase {
  const char* name;
  StepFailures failures;
  int refuseString;
  HRESULT hr;
  std::wstring text;
};

class UnpackStepTest : public SymbolRequestTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(UnpackStepTest, FailsCleanly) {
  const StepCase& c = GetParam();
  // The failure switches of the enumerator and of the memory are static and outlive a test, so
  // each case sets them afresh; a value left over from the case before would fail the wrong step.
  SteppedEnum::failures = c.failures;
  RefusingMemory::refuseAt = c.refuseString;
  RefusingMemory::strings = 0;
  rob::Variant data;
  // Output 15, mark 4, count 2, last 1, level 2, then two symbols with their properties. The first
  // symbol takes four strings, a, KELVO/T/M/a, KELVO/num and num, numbered 0 to 3, so refusing
  // string 4 hits the name b.
  SetText(data, L"15;4;2;1;#2;a;KELVO/T/M/a;VAR;0;1;0;KELVO/num;num;0;0;1;0;1;b;KELVO/T/M/b;MOD;0;0;0;0;0;0;0;"
                L"f.mod;0;0;3;");
  RobRetrievalParams params = kEntry;
  IEnumRobSymbol* out = nullptr;
  ULONG cc = 0;
  EXPECT_EQ(c.hr, rob::symbols::DecodeSymbolList<SteppedEnum>(*object.get(), data.get(), &params, &out, &cc,
                                                              RefusingMemory::Get()));
  EXPECT_EQ(c.text, LastError());
  EXPECT_EQ(nullptr, out);
  // The reply's header says mark 4 and count 2, yet neither may appear in params, not even when
  // the whole list was parsed and only the interface query failed.
  EXPECT_TRUE(SameParams(kEntry, params));
  // The checks above are EXPECTs, so this reset is reached even when one of them fails, and the
  // next user of SteppedEnum starts without failures.
  SteppedEnum::failures = {};
}

const HRESULT kStepFault = HRESULT(0x80040777);

INSTANTIATE_TEST_SUITE_P(
    Steps, UnpackStepTest,
    ::testing::Values(
        StepCase{"CreateFails", {.create = kStepFault}, -1, kStepFault,
                 SymbolReport(L"UnpackSearchSymbols. Can't create enum object!", 420)},
        StepCase{"InitFails", {.init = kStepFault}, -1, kStepFault,
                 SymbolReport(L"UnpackSearchSymbols. Can't initialize the enum object", 451)},
        StepCase{"InterfaceRefused", {.query = E_NOINTERFACE}, -1, E_NOINTERFACE,
                 SymbolReport(L"CRobSymbolSearch::UnpackSearchSymbols. QI failed on enum object", 459)},
        // The second symbol's name: the first symbol's strings are released with the array.
        StepCase{"StringRefused", {}, 4, E_OUTOFMEMORY, SymbolReport(L"UnpackSearchSymbols. ParseSymbol failed", 441)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The single-symbol unpacks ---

TEST_F(SymbolRequestTest, UnpackSymbolPropertiesReadsOneSymbol) {
  struct Case {
    std::wstring reply;
    LONG type;
    LONG named;
  };
  // The replies come with and without a level, because the level changes the layout. A persistent
  // at level 1 carries 5 for taskpers ahead of U1. A task without a level has three more fields,
  // a, b and c, before its change count 7; at level 1 the 7 follows the named flag directly.
  for (const Case& c : {Case{L"VAR;0;1;0;;;0;0;1;0;", 32, 0}, Case{L"#1;PER;1;0;0;5;U1;D1;2;0;0;0;3;4;", 64, 1},
                        Case{L"TSK;0;a;b;c;7;", 16384, 0}, Case{L"#1;TSK;1;7;", 16384, 1}}) {
    rob::Variant data;
    SetText(data, c.reply);
    CSmartStruct<RobSymbolPropertiesEx> props;
    ULONG cc = 0;
    ASSERT_EQ(S_OK, info()->UnpackSymbolProperties(data.get(), props.get(), &cc));
    EXPECT_EQ(0xFFFFFFFFu, cc);
    EXPECT_EQ(c.type, static_cast<LONG>(props->Type));
    EXPECT_EQ(c.named, props->named);
    ASSERT_NE(nullptr, props->pProps);
    if (c.type == RobSymbolType_Persistent) {
      const RobPersistent& p = props->pProps->Persistent;
      EXPECT_EQ(5, p.taskpers);
      EXPECT_EQ(std::optional<std::wstring>(L"U1"), TextOf(p.typurl));
      EXPECT_EQ(std::optional<std::wstring>(L"D1"), TextOf(p.dattyp));
      EXPECT_EQ(2, p.ndim);
      EXPECT_EQ(3, p.dim[0]);
      EXPECT_EQ(4, p.dim[1]);
    }
    if (c.type == RobSymbolType_Task) {
      EXPECT_EQ(7u, props->pProps->Task.change_count);
    }
  }
}

// A level-2 Variable: the second version keeps the task-variable flag, the first has no place for it.
TEST_F(SymbolRequestTest, TaskVariableFlagOnlyInTheSecondVersion) {
  rob::Variant data;
  SetText(data, L"#2;VAR;1;0;1;KELVO/num;num;1;0;0;0;5;1;");
  CSmartStruct<RobSymbolPropertiesEx2> props2;
  ULONG cc = 0;
  ASSERT_EQ(S_OK, info()->UnpackSymbolProperties2(data.get(), props2.get(), &cc));
  ASSERT_NE(nullptr, props2->pProps);
  EXPECT_EQ(1, props2->pProps->Variable.taskvar);
  EXPECT_EQ(1, props2->pProps->Variable.ndim);
  EXPECT_EQ(5, props2->pProps->Variable.dim[0]);
  CSmartStruct<RobSymbolPropertiesEx> props1;
  // Unpacks the same variant again, so the first call must have left the reply intact; the flag
  // behind the dimension is dropped without disturbing dim or dattyp.
  ASSERT_EQ(S_OK, info()->UnpackSymbolProperties(data.get(), props1.get(), &cc));
  ASSERT_NE(nullptr, props1->pProps);
  EXPECT_EQ(5, props1->pProps->Variable.dim[0]);
  EXPECT_EQ(std::optional<std::wstring>(L"num"), TextOf(props1->pProps->Variable.dattyp));
  // Below level 2 the second version has the flag 0.
  SetText(data, L"#1;VAR;1;0;1;KELVO/num;num;0;0;0;0;");
  CSmartStruct<RobSymbolPropertiesEx2> older;
  ASSERT_EQ(S_OK, info()->UnpackSymbolProperties2(data.get(), older.get(), &cc));
  EXPECT_EQ(0, older->pProps->Variable.taskvar);
}

struct PropsFailure {
  const char* name;
  bool second;
  std::optional<std::wstring> reply;  // nullopt: not a string
  bool nullProps;
  HRESULT hr;
  std::wstring text;
};

class UnpackPropertiesFailureTest : public SymbolRequestTest, public ::testing::WithParamInterface<PropsFailure> {};

TEST_P(UnpackPropertiesFailureTest, Reports) {
  const PropsFailure& c = GetParam();
  rob::Variant data;
  if (c.reply) SetText(data, *c.reply);
  CSmartStruct<RobSymbolPropertiesEx> props1;
  CSmartStruct<RobSymbolPropertiesEx2> props2;
  ULONG cc = 5;
  // Only one version is called per case, and the other's structure stays as constructed. The null
  // props pointer is tried with a well-formed reply, so nothing else can be the cause of
  // E_POINTER.
  const HRESULT hr = c.second ? info()->UnpackSymbolProperties2(data.get(), c.nullProps ? nullptr : props2.get(), &cc)
                              : info()->UnpackSymbolProperties(data.get(), c.nullProps ? nullptr : props1.get(), &cc);
  EXPECT_EQ(c.hr, hr);
  EXPECT_EQ(c.text, LastError());
  EXPECT_EQ(nullptr, props1->pProps);
  EXPECT_EQ(nullptr, props2->pProps);
  // cc starts at 5 to show whether it was written: it stays 5 when the argument checks turn the
  // call down and becomes 0xFFFFFFFF once there is text to read, even if reading it fails.
  EXPECT_EQ(c.nullProps || !c.reply ? 5u : 0xFFFFFFFFu, cc);
}

const std::wstring kParse = L"UnpackSymbolProperties. ParseSymbol failed";

// Truncated2 has the same fields as the level 1 reply that unpacks in the test above, but
// announces level 2, so the missing task-variable flag makes it fail. The first version reports an
// unknown kind and a truncated text with the same number 204, the second with 75 and 83.
INSTANTIATE_TEST_SUITE_P(
    Failures, UnpackPropertiesFailureTest,
    ::testing::Values(
        PropsFailure{"NullProps", false, L"VAR;0;1;0;;;0;0;1;0;", true, E_POINTER, SymbolReport(L"", 176)},
        PropsFailure{"NotString", false, std::nullopt, false, E_FAIL,
                     SymbolReport(L"UnpackSymbolProperties. Empty variant", 180)},
        PropsFailure{"BadLevel", false, L"#x;VAR;0;1;0;;;0;0;1;0;", false, E_FAIL,
                     SymbolReport(L"UnpackSymbolProperties. Invalid data", 191)},
        PropsFailure{"LowerCaseKind", false, L"var;0;1;0;;;0;0;1;0;", false, E_FAIL, SymbolReport(kParse, 204)},
        PropsFailure{"Truncated", false, L"VAR;0;1;0;", false, E_FAIL, SymbolReport(kParse, 204)},
        PropsFailure{"NullProps2", true, L"VAR;0;1;0;;;0;0;1;0;", true, E_POINTER, SymbolReport(L"", 47)},
        PropsFailure{"NotString2", true, std::nullopt, false, E_FAIL,
                     SymbolReport(L"UnpackSymbolProperties. Empty variant", 51)},
        PropsFailure{"BadLevel2", true, L"#;VAR;", false, E_FAIL,
                     SymbolReport(L"UnpackSymbolProperties. Invalid data", 62)},
        PropsFailure{"UnknownKind2", true, L"XYZ;0;", false, E_FAIL, SymbolReport(kParse, 75)},
        PropsFailure{"Truncated2", true, L"#2;VAR;1;0;1;KELVO/num;num;0;0;0;0;", false, E_FAIL,
                     SymbolReport(kParse, 83)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rob::testing
