// The option builder of the symbol searches: each option's condition, the fixed
// order, one blank after each option, and what is never sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ArgumentText.h"
#include "symbols/SearchOptions.h"
#include "tests/symbols/SymbolRequestFixture.h"

namespace rob::testing {
namespace {

// One row of the table: change is applied to the quiet options, and options is the exact text that
// must come out, trailing blank included. A null change leaves the quiet options as they are.
struct OptionCase {
  const char* name;
  std::function<void(RobSymbolSearchProperties&)> change;  // applied to QuietOptions()
  std::wstring options;
};

class SearchOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SearchOptionsTest, WritesTheOptions) {
  const OptionCase& c = GetParam();
  RobSymbolSearchProperties props = QuietOptions();
  rob::Bstr url(L"/C1/KELVO/T_ROB1/MainModule");
  props.blockURL = nullptr;
  if (c.change) c.change(props);
  // The table is built before url exists, so a case that needs one stores the marker kWantsUrl,
  // swapped here for the real string. The marker is never dereferenced and must not reach
  // AppendSearchOptions.
  if (props.blockURL == reinterpret_cast<BSTR>(1)) props.blockURL = url.get();  // the case wants a URL

  rob::core::ArgumentText text;
  // Text already present shows that the options are appended, not written over it, and that the
  // count leaves out these five characters.
  text.Append(L"0 10 ");
  const std::size_t written = rob::symbols::AppendSearchOptions(text, props);
  EXPECT_EQ(L"0 10 " + c.options, std::wstring(text.view()));
  EXPECT_EQ(c.options.size(), written);
}

const BSTR kWantsUrl = reinterpret_cast<BSTR>(1);

// The name of each case becomes part of its test name, so it must be unique and use only
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Options, SearchOptionsTest,
    ::testing::Values(
        OptionCase{"NothingSent", nullptr, L""},
        OptionCase{"ViewScope", [](auto& p) { p.searchMethod = RobSymbolSearchMethod_Scope; }, L"-View 2 "},
        OptionCase{"ViewStack", [](auto& p) { p.searchMethod = RobSymbolSearchMethod_Stack; }, L"-View 3 "},
        OptionCase{"PositionColumnOnly", [](auto& p) { p.pos = {0, 7}; }, L"-Pos 0,7 "},
        OptionCase{"PositionLineOnly", [](auto& p) { p.pos = {12, 0}; }, L"-Pos 12,0 "},
        OptionCase{"BlockUrl", [](auto& p) { p.blockURL = kWantsUrl; }, L"-URL /C1/KELVO/T_ROB1/MainModule "},
        OptionCase{"EmptyBlockUrlNotSent",
                   [](auto& p) {
                     // Static, because props keeps only the raw BSTR, which is read after this
                     // lambda has returned.
                     static rob::Bstr empty(L"");
                     p.blockURL = empty.get();
                   },
                   L""},
        OptionCase{"StackFrame", [](auto& p) { p.stackFrame = 4; }, L"-Stack 4 "},
        OptionCase{"Recursive", [](auto& p) { p.recursive = 1; }, L"-Recursive "},
        OptionCase{"OutputNone", [](auto& p) { p.output = RobSymbolSearchOutput_None; }, L"-Output 0 "},
        OptionCase{"OutputAll", [](auto& p) { p.output = RobSymbolSearchOutput_All; }, L"-Output 15 "},
        OptionCase{"AliasEqualToBase", [](auto& p) { p.aliasEqualToBase = 1; }, L"-EqAli "},
        OptionCase{"EqualInReferenceContext", [](auto& p) { p.equalInReferenceContext = 1; }, L"-EqRef "},
        OptionCase{"OnlyBuiltin", [](auto& p) { p.installed = 0; }, L"-PdfCat 1 "},
        OptionCase{"OnlyInstalled", [](auto& p) { p.builtin = 0; }, L"-PdfCat 2 "},
        OptionCase{"OnlyLocal", [](auto& p) { p.globalVisibility = 0; }, L"-Visi 1 "},
        OptionCase{"OnlyGlobal", [](auto& p) { p.localVisibility = 0; }, L"-Visi 2 "},
        // The variable selection adds the loop-variable weight to the persistence selection.
        OptionCase{"ReadonlyWithLoopVariable", [](auto& p) { p.readWrite = 0; }, L"-PerTyp 2 -VarTyp 6 "},
        OptionCase{"ReadWriteWithoutLoopVariable",
                   [](auto& p) {
                     // Read-write weighs 1, read-only 2 and the loop variable 4. Only read-write
                     // is left here, so both numbers are 1; the case above keeps read-only and the
                     // loop variable, giving 2 and 2 + 4 = 6.
                     p.readonly = 0;
                     p.loopVariable = 0;
                   },
                   L"-PerTyp 1 -VarTyp 1 "},
        OptionCase{"AllPersistencesWithoutLoopVariable", [](auto& p) { p.loopVariable = 0; }, L"-VarTyp 3 "},
        OptionCase{"OnlyUsed", [](auto& p) { p.onlyUsed = 1; }, L"-OnlyUsed "},
        // Any nonzero char counts as set.
        OptionCase{"FlagValuesOtherThanOne",
                   [](auto& p) {
                     p.recursive = 2;
                     p.onlyUsed = static_cast<char>(-1);
                     // 0x80 becomes a negative char where char is signed, so a test for greater
                     // than zero would miss it, as it would miss the -1 in onlyUsed.
                     p.readonly = static_cast<char>(0x80);
                     p.readWrite = 0;
                   },
                   L"-Recursive -PerTyp 2 -VarTyp 6 -OnlyUsed "},
        // A selection with no member set is sent explicitly as 0.
        OptionCase{"EverySelectionEmpty",
                   [](auto& p) {
                     // Zero differs from leaving the option out: with every member of a selection
                     // set, as in NothingSent, no option is written for it.
                     p.readonly = p.readWrite = p.loopVariable = p.builtin = p.installed = 0;
                     p.localVisibility = p.globalVisibility = 0;
                   },
                   L"-PdfCat 0 -Visi 0 -PerTyp 0 -VarTyp 0 "},
        // Every option at once, in the fixed order.
        OptionCase{"EveryOptionInOrder",
                   [](auto& p) {
                     // The order of these assignments does not matter; the expected text alone
                     // fixes the order. Clearing installed leaves -PdfCat 1, clearing
                     // localVisibility leaves -Visi 2, and clearing readWrite and loopVariable
                     // leaves 2 for both -PerTyp and -VarTyp.
                     p.searchMethod = RobSymbolSearchMethod_Stack;
                     p.pos = {3, 9};
                     p.blockURL = kWantsUrl;
                     p.stackFrame = 2;
                     p.recursive = p.onlyUsed = p.aliasEqualToBase = p.equalInReferenceContext = 1;
                     p.output = RobSymbolSearchOutput_Props;
                     p.installed = 0;
                     p.localVisibility = 0;
                     p.readWrite = 0;
                     p.loopVariable = 0;
                   },
                   L"-View 3 -Pos 3,9 -URL /C1/KELVO/T_ROB1/MainModule -Stack 2 -Recursive -Output 13 -EqAli -EqRef "
                   L"-PdfCat 1 -Visi 2 -PerTyp 2 -VarTyp 2 -OnlyUsed "},
        // Values the checks refuse are still written as they are.
        OptionCase{"LargePositionPrintedSigned", [](auto& p) { p.pos = {4294967295u, 1}; }, L"-Pos -1,1 "}),
    [](const auto& info) { return std::string(info.param.name); });

// A block URL far longer than any fixed buffer is written whole.
TEST(SearchOptionsLengthTest, LongBlockUrlIsWrittenWhole) {
  RobSymbolSearchProperties props = QuietOptions();
  const std::wstring longUrl = L"/C1/KELVO/" + std::wstring(3000, L'm');
  rob::Bstr url(longUrl.c_str());
  props.blockURL = url.get();
  rob::core::ArgumentText text;
  // The URL has 10 + 3000 = 3010 characters; "-URL " adds five and the trailing blank one, so 3016
  // are expected.
  EXPECT_EQ(longUrl.size() + 6, rob::symbols::AppendSearchOptions(text, props));
  EXPECT_EQ(L"-URL " + longUrl + L" ", std::wstring(text.view()));
}

}  // namespace
}  // namespace rob::testing
