// The virtual controller's symbol requests through its request entry: the verb
// in mixed case, the reply framing and levels, and the refusals of argument
// texts that the component never sends but another client could.
#include <gtest/gtest.h>

#include <string>

#include "channel/VirtualController.h"
#include "channel/symbols/SymbolCodes.h"

namespace rob::vc {
namespace {

// Sends symbol requests through VirtualController::Handle and compares the complete reply or
// refusal text. Search fixes the verb and request name, so a test supplies just the arguments: a
// start position, a count and then options. The controller is a fixture member, so each test
// starts with a new one at the newest level, and a level set in one test does not carry over to
// another.
class SymbolQueryTest : public ::testing::Test {
 protected:
  VirtualController controller{L"SYMQ"};
  Reply Search(const std::wstring& args) { return controller.Handle(L"Get", L"SearchSymbols", args); }
};

TEST_F(SymbolQueryTest, AnswersInTheListFormat) {
  Reply r = Search(L"0 2 -URL KELVO/pos -Output 7");
  EXPECT_EQ(S_OK, r.hr);
  // After the output value come the next position, the number of symbols in this page and the end
  // flag. Starting at 0 with two wanted gives 2;2;0, and then three fields for each symbol.
  EXPECT_EQ(L"7;2;2;0;#2;x;KELVO/pos/x;RCP;y;KELVO/pos/y;RCP;", r.text);
  // Continues at the position the first page returned. Two are wanted but only z is left, so the
  // header says next position 3, one symbol, end reached.
  r = Search(L"2 2 -URL KELVO/pos -Output 7");
  EXPECT_EQ(L"7;3;1;1;#2;z;KELVO/pos/z;RCP;", r.text);
  // Past the end: an empty last page; output 0: the header alone.
  EXPECT_EQ(L"7;3;0;1;#2;", Search(L"9 2 -URL KELVO/pos -Output 7").text);
  // A count of -1 takes everything from the start position on, here all three.
  EXPECT_EQ(L"0;3;3;1;", Search(L"0 -1 -URL KELVO/pos -Output 0").text);
  controller.SetLevel(SoftwareLevel::Older);
  // The older level drops the #2 mark, and output 3 gives name and path without the third field
  // that output 7 adds.
  EXPECT_EQ(L"3;1;1;0;x;KELVO/pos/x;", Search(L"0 1 -URL KELVO/pos -Output 3").text);
  // Blanks around the path are ignored.
  EXPECT_EQ(L"TSK;1;0;0;0;4;", controller.Handle(L"Get", L"SymbolProperties", L" KELVO/T_ROB1 ").text);
  controller.SetLevel(SoftwareLevel::Newest);
  EXPECT_EQ(L"#2;TSK;1;4;", controller.Handle(L"Get", L"SymbolProperties", L"KELVO/T_ROB1").text);
}

// The arguments and text are strings rather than literals because Bad assembles some of them at
// run time.
struct RefusalCase {
  const char* name;
  std::wstring args;
  HRESULT code;
  std::wstring text;
};

// Uses WithParamInterface because SymbolQueryTest already derives from Test; TestWithParam would
// bring in a second Test base.
class SymbolQueryRefusalTest : public SymbolQueryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SymbolQueryRefusalTest, Refuses) {
  const Reply r = Search(GetParam().args);
  EXPECT_EQ(GetParam().code, r.hr);
  EXPECT_EQ(GetParam().text, r.text);
}

// A malformed request is refused with its whole argument text repeated unchanged, including any
// quotes.
std::wstring Bad(const std::wstring& args) { return L"Bad arguments for SearchSymbols: \"" + args + L"\"; "; }

// Arguments that can be split up but name an unknown option, value or symbol get their own code
// and name just the culprit. Texts that break the grammar, such as a missing value or an unclosed
// quote, get the general code and are echoed whole.
INSTANTIATE_TEST_SUITE_P(
    Texts, SymbolQueryRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownOption", L"0 10 -Foo 3", kUnknownOption.code, L"Unknown option -Foo; "},
        RefusalCase{"ViewOutOfRange", L"0 10 -View 4", kBadOptionValue.code, L"Bad value for option -View: \"4\"; "},
        RefusalCase{"KindsOutOfRange", L"0 10 -SymTyp 32768", kBadOptionValue.code,
                    L"Bad value for option -SymTyp: \"32768\"; "},
        RefusalCase{"NoPaging", L"0", kBadArguments.code, Bad(L"0")},
        RefusalCase{"CountBelowMinusOne", L"0 -2", kBadArguments.code, Bad(L"0 -2")},
        RefusalCase{"NotANumber", L"0 10 -Output x", kBadArguments.code, Bad(L"0 10 -Output x")},
        RefusalCase{"MissingValue", L"0 10 -URL", kBadArguments.code, Bad(L"0 10 -URL")},
        RefusalCase{"UnclosedQuote", L"0 10 -RegExp \"abc", kBadArguments.code, Bad(L"0 10 -RegExp \"abc")},
        RefusalCase{"QuoteInsideValue", L"0 10 -DatTyp \"a\"b\"", kBadArguments.code, Bad(L"0 10 -DatTyp \"a\"b\"")},
        RefusalCase{"BadPosition", L"0 10 -Pos 12", kBadArguments.code, Bad(L"0 10 -Pos 12")},
        RefusalCase{"UnknownBlock", L"0 10 -URL KELVO/NoTask", kUnknownSymbol.code, L"Unknown symbol KELVO/NoTask; "},
        RefusalCase{"BadRegularExpression", L"0 10 -RegExp \"[a\"", kBadRegularExpression.code,
                    L"Bad regular expression \"[a\"; "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SymbolQueryTest, OtherVerbsAreRefused) {
  // The verb is compared with its letter case: GET is refused where Get is accepted.
  EXPECT_EQ(kVerbNotAllowed.code, controller.Handle(L"GET", L"SearchSymbols", L"0 10").hr);
  // An empty path is treated as a symbol that does not exist, not as bad arguments.
  EXPECT_EQ(kUnknownSymbol.code, controller.Handle(L"Get", L"SymbolProperties", L"").hr);
}

}  // namespace
}  // namespace rob::vc
