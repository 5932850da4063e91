// The parts of a symbol by output set: each of the sixteen sets reads exactly its
// parts, in order, and leaves the others null or 0; a property section needs a
// kind. The name, URL and kind-code words have their lengths.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"

namespace rob::symbols::test {
namespace {

// Checks which parts the parser takes from a text for a given output set, and how far it moves the
// cursor. The tests go through the whole parse first, then call the kind step and the property
// step alone, where the caller supplies the record and the cursor. Fields are often preset to odd
// values, so that a result of null or 0 shows the parser wrote it. Successful parses own memory
// and are released before the live count is checked.
class SymbolParseOutput : public CountedTest {};

// Only the requested parts are put in the text, in reading order, so taking an unrequested part
// would shift everything after it. Set 5 gives main;PRC; and must consume 9 characters.
TEST_F(SymbolParseOutput, EveryOutputSetReadsItsParts) {
  for (int output = 0; output < 16; ++output) {
    SCOPED_TRACE(output);
    std::string text;
    if (output & 1) text += "main;";
    if (output & 2) text += "/KELVO/T_ROB1/user/main;";
    if (output & 4) text += "PRC;";
    if (output & 8) text += "1;0;3;8;2;";
    // The extra word shows that reading stops after the last requested part; for set 0 the cursor
    // must not move at all.
    const std::wstring wide = Wide(text) + L"next;";
    Parsed p = ParseText(utils, wide, output, 0);
    // True for sets 8 to 11.
    if ((output & 8) && !(output & 4)) {
      // A property section without a kind cannot be read, and no block is left.
      EXPECT_EQ(E_INVALIDARG, p.hr);
      EXPECT_EQ(0u, p.consumed);
      EXPECT_TRUE(IsZero(&p.symbol, sizeof p.symbol));
      EXPECT_EQ(0u, CountingMemory::Live());
      continue;
    }
    ASSERT_EQ(S_OK, p.hr);
    EXPECT_EQ(text.size(), p.consumed);
    EXPECT_EQ((output & 1) ? "main" : "<null>", Ascii(p.symbol.name));
    EXPECT_EQ((output & 2) ? "/KELVO/T_ROB1/user/main" : "<null>", Ascii(p.symbol.symbolURL));
    EXPECT_EQ((output & 4) ? RobSymbolType_Procedure : RobSymbolType_NoSymbol, p.symbol.props.Type);
    if (output & 8) {
      EXPECT_EQ(1, p.symbol.props.named);
      // Fatal on failure because the next lines read through the pointer.
      ASSERT_NE(nullptr, p.symbol.props.pProps);
      EXPECT_EQ(3, p.symbol.props.pProps->Procedure.npar);
      EXPECT_EQ(8, p.symbol.props.pProps->Procedure.key);
    } else {
      EXPECT_EQ(0, p.symbol.props.named);
      EXPECT_EQ(nullptr, p.symbol.props.pProps);
    }
    utils.ReleaseSymbol(&p.symbol);
    EXPECT_EQ(0u, CountingMemory::Live());
  }
}

TEST_F(SymbolParseOutput, SymbolsFollowOneAnother) {
  const std::wstring text = L"a;U1;VAR;b;U2;PER;";
  const wchar_t* cursor = text.data();
  const wchar_t* end = text.data() + text.size();
  RobSymbol first{};
  RobSymbol second{};
  // Both calls share one cursor, so the second symbol is found only if the first call stopped
  // right behind its last terminator.
  ASSERT_EQ(S_OK, utils.ParseSymbol(7, 0, &cursor, end, &first));
  ASSERT_EQ(S_OK, utils.ParseSymbol(7, 0, &cursor, end, &second));
  EXPECT_EQ(end, cursor);
  EXPECT_EQ("a", Ascii(first.name));
  EXPECT_EQ("U2", Ascii(second.symbolURL));
  EXPECT_EQ(RobSymbolType_Persistent, second.props.Type);
  RobSymbol third{};
  EXPECT_EQ(E_INVALIDARG, utils.ParseSymbol(7, 0, &cursor, end, &third));  // announced but not there
  EXPECT_EQ(end, cursor);
  utils.ReleaseSymbol(&first);
  utils.ReleaseSymbol(&second);
}

// The limits count the word without its terminator: 39 characters for a name and 299 for a URL
// pass, one more is refused.
TEST_F(SymbolParseOutput, WordLengths) {
  struct Case {
    int output;
    std::size_t length;
    HRESULT hr;
  };
  const Case cases[] = {
      {1, 39, S_OK}, {1, 40, E_INVALIDARG}, {2, 299, S_OK}, {2, 300, E_INVALIDARG},
      {1, 1, S_OK},  {2, 1, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "output " << c.output << " length " << c.length);
    const std::wstring text = std::wstring(c.length, L'x') + L";";
    Parsed p = ParseText(utils, text, c.output, 0);
    EXPECT_EQ(c.hr, p.hr);
    BSTR word = c.output == 1 ? p.symbol.name : p.symbol.symbolURL;
    if (c.hr == S_OK) {
      EXPECT_EQ(c.length, SysStringLen(word));
    } else {
      EXPECT_EQ(nullptr, word);
    }
    // Runs after refused texts as well, so releasing a record without strings must be harmless.
    utils.ReleaseSymbol(&p.symbol);
  }
}

TEST_F(SymbolParseOutput, KindCodesAreExactWords) {
  const char* const codes[] = {"ATM", "REC", "ALI", "RCP", "CON", "VAR", "PER", "PAR",
                               "LAB", "FOR", "FUN", "PRC", "TRP", "MOD", "TSK"};
  // The position in the list gives the expected bit, so the order must follow the enumeration: VAR
  // at index 5 is 32, TSK at index 14 is 16384.
  for (int i = 0; i < 15; ++i) {
    Parsed p = ParseText(utils, Wide(std::string(codes[i]) + ";"), 4, 0);
    ASSERT_EQ(S_OK, p.hr) << codes[i];
    EXPECT_EQ(1 << i, p.symbol.props.Type) << codes[i];
  }
  // Covers other case, shorter and longer words, blanks on either side and numbers. 32 is the
  // value of the VAR kind, yet only the code word is accepted.
  for (const char* bad : {"var;", "Var;", "VA;", "VARR;", " VAR;", "VAR ;", "NOSYMBOL;", "0;", "32;"}) {
    Parsed p = ParseText(utils, Wide(bad), 4, 0);
    EXPECT_EQ(E_INVALIDARG, p.hr) << bad;
    EXPECT_EQ(RobSymbolType_NoSymbol, p.symbol.props.Type) << bad;
    EXPECT_EQ(0u, p.consumed) << bad;
  }
}

TEST_F(SymbolParseOutput, KindStepAlone) {
  const std::wstring text = L"MOD;1;";
  const wchar_t* cursor = text.data();
  // Preset to a real kind, so NoSymbol afterwards shows that the skipped step still writes its
  // result.
  RobSymbolType type = RobSymbolType_Task;
  EXPECT_EQ(S_OK, utils.ParseSymbolKind(8, &cursor, text.data() + text.size(), &type));
  EXPECT_EQ(RobSymbolType_NoSymbol, type);  // bit 4 clear: nothing read
  EXPECT_EQ(text.data(), cursor);
  // 12 holds bit 4 and bit 8, but this step takes only the kind code and leaves 1; for the
  // property step.
  EXPECT_EQ(S_OK, utils.ParseSymbolKind(12, &cursor, text.data() + text.size(), &type));
  EXPECT_EQ(RobSymbolType_Module, type);
  EXPECT_EQ(text.data() + 4, cursor);
}

TEST_F(SymbolParseOutput, PropertyStepNeedsOneOfTheFifteenKinds) {
  const std::wstring text = L"1;";
  // A kind must be exactly one known bit: 3 and 7 combine several, 32768 is the first bit above
  // TSK, and -1 has all bits set.
  for (int type : {0, 3, 7, 32768, -1, 0x40000000}) {
    SCOPED_TRACE(type);
    // The two record types select two overloads, and both must refuse in the same way.
    for (int form = 1; form <= 2; ++form) {
      const wchar_t* cursor = text.data();
      HRESULT hr;
      void* block;
      LONG named;
      if (form == 1) {
        RobSymbolPropertiesEx props{static_cast<RobSymbolType>(type), 5, nullptr};
        hr = utils.ParseSymbolProperties(12, 0, &cursor, text.data() + text.size(), &props);
        block = props.pProps;
        named = props.named;
      } else {
        RobSymbolPropertiesEx2 props{static_cast<RobSymbolType>(type), 5, nullptr};
        hr = utils.ParseSymbolProperties(12, 0, &cursor, text.data() + text.size(), &props);
        block = props.pProps;
        named = props.named;
      }
      EXPECT_EQ(E_INVALIDARG, hr);
      EXPECT_EQ(nullptr, block);
      EXPECT_EQ(0, named);
      EXPECT_EQ(text.data(), cursor);
      EXPECT_EQ(0u, CountingMemory::Live());
    }
  }
}

TEST_F(SymbolParseOutput, PropertyStepWithoutItsBitReadsNothing) {
  const std::wstring text = L"1;";
  const wchar_t* cursor = text.data();
  // The pointer is bogus on purpose: the step must overwrite it with null without reading or
  // freeing it. The kind is input and has to survive.
  RobSymbolPropertiesEx props{RobSymbolType_Label, 5, reinterpret_cast<RobSymbolProperties*>(0x1234)};
  EXPECT_EQ(S_OK, utils.ParseSymbolProperties(7, 0, &cursor, text.data() + text.size(), &props));
  EXPECT_EQ(nullptr, props.pProps);
  EXPECT_EQ(0, props.named);
  EXPECT_EQ(RobSymbolType_Label, props.Type);
  EXPECT_EQ(text.data(), cursor);
}

// Separates two sorts of bad call: a null address for the cursor or the result gives E_POINTER,
// while a cursor or end that delimits no text gives E_INVALIDARG.
TEST_F(SymbolParseOutput, NoTextAndBadArguments) {
  const wchar_t* none = nullptr;
  RobSymbol symbol{};
  EXPECT_EQ(S_OK, utils.ParseSymbol(0, 0, &none, nullptr, &symbol));  // nothing asked, nothing read
  EXPECT_EQ(E_INVALIDARG, utils.ParseSymbol(1, 0, &none, nullptr, &symbol));
  const std::wstring text = L"a;";
  const wchar_t* cursor = text.data();
  EXPECT_EQ(E_INVALIDARG, utils.ParseSymbol(1, 0, &cursor, text.data() - 1, &symbol));  // end before cursor
  EXPECT_EQ(E_INVALIDARG, utils.ParseSymbol(1, 0, &cursor, nullptr, &symbol));
  EXPECT_EQ(E_POINTER, utils.ParseSymbol(1, 0, nullptr, text.data() + 2, &symbol));
  EXPECT_EQ(E_POINTER, utils.ParseSymbol(1, 0, &cursor, text.data() + 2, nullptr));
  EXPECT_EQ(text.data(), cursor);
  RobSymbolType type;
  EXPECT_EQ(E_POINTER, utils.ParseSymbolKind(4, &cursor, text.data() + 2, nullptr));
  EXPECT_EQ(E_POINTER, utils.ParseSymbolKind(4, nullptr, text.data() + 2, &type));
  // The cast picks an overload, as a plain nullptr would fit both record types.
  EXPECT_EQ(E_POINTER, utils.ParseSymbolProperties(8, 0, &cursor, text.data() + 2,
                                                   static_cast<RobSymbolPropertiesEx*>(nullptr)));
  // Nothing to compare here; the calls pass by returning.
  utils.ReleaseSymbol(nullptr);
  utils.ReleaseProperties(static_cast<RobSymbolPropertiesEx*>(nullptr));
}

}  // namespace
}  // namespace rob::symbols::test
