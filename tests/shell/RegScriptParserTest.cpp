// The registration script parser and the placeholders, as tables of scripts.
#include <gtest/gtest.h>

#include <string>

#include "platform/registrar/Placeholders.h"
#include "platform/registrar/RegScript.h"

namespace rob::registrar::testing {
namespace {

// A compact picture of a parsed tree: root{name[!force|#noremove]='default'(val=text,...){subkeys}}
std::wstring Picture(const RegKey& key) {
  std::wstring out = key.name;
  if (key.disposition == KeyDisposition::ForceRemove) out += L"!";
  if (key.disposition == KeyDisposition::NoRemove) out += L"#";
  // An empty default value is drawn as ='' and a missing one as nothing, so the picture keeps the
  // two apart.
  if (key.defaultValue) out += L"='" + *key.defaultValue + L"'";
  if (!key.values.empty()) {
    out += L"(";
    // Every value ends with a semicolon and every sub-key with a space, the last one too. Key A
    // with the value n=v and the sub-key B is drawn as A(n=v;){B }, and expected pictures must be
    // written that way.
    for (const RegNamedValue& v : key.values) out += v.name + L"=" + v.text + L";";
    out += L")";
  }
  if (!key.subkeys.empty()) {
    out += L"{";
    for (const RegKey& sub : key.subkeys) out += Picture(sub) + L" ";
    out += L"}";
  }
  return out;
}

std::wstring Picture(const RegScript& script) {
  std::wstring out;
  for (const RegRootBlock& block : script.roots) {
    // Whatever is neither ClassesRoot nor CurrentUser is drawn as HKLM, so a further root would
    // need its own branch here to be told apart.
    out += block.root == RegRoot::ClassesRoot ? L"HKCR" : block.root == RegRoot::CurrentUser ? L"HKCU" : L"HKLM";
    out += L"{";
    for (const RegKey& key : block.keys) out += Picture(key) + L" ";
    out += L"}";
  }
  return out;
}

// The name appears in failure messages only, since the generated test names use the index. The
// picture is compared character for character with what Picture returns.
struct GoodScript {
  const char* name;
  const wchar_t* text;
  const wchar_t* picture;
};

class GoodScriptTest : public ::testing::TestWithParam<GoodScript> {};

TEST_P(GoodScriptTest, ParsesToTheExpectedTree) {
  const GoodScript& c = GetParam();
  RegScriptParseResult result = ParseRegScript(c.text);
  // The parser's message is wide, so it is copied character by character into a narrow string for
  // the test output, which suits ASCII messages only.
  ASSERT_TRUE(result.script) << c.name << ": " << std::string(result.error.what.begin(), result.error.what.end())
                             << " at " << result.error.offset;
  EXPECT_EQ(Picture(*result.script), c.picture) << c.name;
}

// Some cases pin down choices of the grammar. A brace can start a key name, as in the GUID, as
// well as open a block. Keys need no separator, so 'D' 1.0 409 gives two further sibling keys. A
// doubled quote stands for one quote, long root names give the same roots as short ones, and an
// empty block gives the same tree as no block.
INSTANTIATE_TEST_SUITE_P(
    Scripts, GoodScriptTest,
    ::testing::Values(
        GoodScript{"empty text", L"", L""},
        GoodScript{"empty root", L"HKCR\n{\n}\n", L"HKCR{}"},
        GoodScript{"one key with a default value", L"HKCR { A = s 'x' }", L"HKCR{A='x' }"},
        GoodScript{"key without value or block", L"HKCR { A }", L"HKCR{A }"},
        GoodScript{"empty block", L"HKCR { A = s 'x' { } }", L"HKCR{A='x' }"},
        GoodScript{"nested keys and a named value",
                   L"HKCR\r\n{\r\n\tNoRemove CLSID\r\n\t{\r\n\t\tForceRemove {8F4EC04F-50FA-4AC4-B078-D432D6EBA339} = "
                   L"s 'C'\r\n\t\t{\r\n\t\t\tInprocServer32 = s '%MODULE%'\r\n\t\t\t{\r\n\t\t\t\tval "
                   L"ThreadingModel = s 'Both'\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n",
                   L"HKCR{CLSID#{{8F4EC04F-50FA-4AC4-B078-D432D6EBA339}!='C'{InprocServer32='%MODULE%'(ThreadingModel="
                   L"Both;) } } }"},
        GoodScript{"keywords ignore case", L"hkcr { noremove A { FORCEREMOVE B = S 'y' { VAL n = s 'v' } } }",
                   L"HKCR{A#{B!='y'(n=v;) } }"},
        GoodScript{"quoted names, spaces and doubled quotes",
                   L"HKCR { 'Key With Spaces' = s 'it''s' { val 'Named Value' = s '' } }",
                   L"HKCR{Key With Spaces='it's'(Named Value=;) }"},
        GoodScript{"values may hold braces and equals signs", L"HKCR { A = s '{x} = }' }", L"HKCR{A='{x} = }' }"},
        GoodScript{"dotted names and several keys", L"HKCR { RobKelvo.RobKelvo.1 = s 'D' 1.0 409 }",
                   L"HKCR{RobKelvo.RobKelvo.1='D' 1.0 409 }"},
        GoodScript{"several roots and long root names", L"HKEY_CLASSES_ROOT { A } HKCU { B } HKEY_LOCAL_MACHINE { C }",
                   L"HKCR{A }HKCU{B }HKLM{C }"}),
    [](const ::testing::TestParamInfo<GoodScript>& info) { return "case" + std::to_string(info.index); });

struct BadScript {
  const char* name;
  const wchar_t* text;
  std::size_t offset;  // where the parser stops
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

// A refusal must come with no script, a message and a position, so that whoever wrote the script
// can find the mistake.
TEST_P(BadScriptTest, IsRefusedAtTheOffendingToken) {
  const BadScript& c = GetParam();
  RegScriptParseResult result = ParseRegScript(c.text);
  EXPECT_FALSE(result.script) << c.name;
  EXPECT_FALSE(result.error.what.empty()) << c.name;
  EXPECT_EQ(result.error.offset, c.offset) << c.name;
}

// Offsets count characters from 0. In "HKCR { A = d '5' }" the brace is at 5, A at 7 and the
// equals sign at 9, so the refused type d is at 11. When a closing brace is missing, the offset is
// the length of the text, 16 for "HKCR { A = s 'x'". An unterminated quote is reported where it
// opens, not at the end.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScriptTest,
    ::testing::Values(BadScript{"unknown root", L"HKXX { }", 0},
                      BadScript{"root without block", L"HKCR A = s 'x'", 5},
                      BadScript{"missing closing brace", L"HKCR { A = s 'x'", 16},
                      BadScript{"missing closing brace of a key", L"HKCR { A { B }", 14},
                      BadScript{"unterminated quote", L"HKCR { A = s 'x }", 13},
                      BadScript{"value of another type", L"HKCR { A = d '5' }", 11},
                      BadScript{"value without a type", L"HKCR { A = 'x' }", 11},
                      BadScript{"value without text", L"HKCR { A = s }", 13},
                      BadScript{"named value without equals", L"HKCR { A { val N 's' } }", 17},
                      BadScript{"disposition without a name", L"HKCR { ForceRemove { } }", 19},
                      BadScript{"stray equals sign", L"HKCR { = s 'x' }", 7},
                      BadScript{"closing brace too many", L"HKCR { } }", 9},
                      BadScript{"quote as a root", L"'HKCR' { }", 0}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return "case" + std::to_string(info.index); });

// levels keys, each inside the one before: HKCR { K { K { ... } } }
std::wstring NestedKeys(std::size_t levels) {
  // NestedKeys(2) gives "HKCR { K { K { } } }". The opening is 7 characters long and each level
  // adds 4; the offset expected in KeysNestUpToTheLimit is computed from the same pieces, so
  // change both together.
  std::wstring text = L"HKCR { ";
  for (std::size_t i = 0; i < levels; ++i) text += L"K { ";
  for (std::size_t i = 0; i < levels; ++i) text += L"} ";
  return text + L"}";
}

struct NestingCase {
  std::size_t levels;
  bool parses;
};

class NestingTest : public ::testing::TestWithParam<NestingCase> {};

// The parser descends once per level: a script nested deeper than the limit is
// refused at the first key too deep, with a message that says so, and does not
// exhaust the stack (20,000 levels would).
TEST_P(NestingTest, KeysNestUpToTheLimit) {
  const NestingCase& c = GetParam();
  const RegScriptParseResult result = ParseRegScript(NestedKeys(c.levels));
  if (c.parses) {
    ASSERT_TRUE(result.script) << std::string(result.error.what.begin(), result.error.what.end());
    const RegKey* key = &result.script->roots.at(0).keys.at(0);
    // Counting starts at 1 for the key directly under the root, and the innermost key has no
    // sub-keys and ends the loop, so the result equals the number of levels asked for.
    std::size_t depth = 1;
    while (!key->subkeys.empty()) key = &key->subkeys[0], ++depth;
    EXPECT_EQ(depth, c.levels);
    return;
  }
  EXPECT_FALSE(result.script);
  // The message spells out 64, whereas the offset follows kMaxKeyDepth, so a changed limit means
  // changing this text as well. With 64 levels the offset is 7 + 64 * 4 = 263.
  EXPECT_EQ(result.error.what, L"keys nested deeper than 64 levels");
  // At the name of the first key below the deepest allowed level.
  EXPECT_EQ(result.error.offset, std::wstring(L"HKCR { ").size() + kMaxKeyDepth * std::wstring(L"K { ").size());
}

// The limit and the limit plus one test both sides of the boundary. Test names are built from the
// level count, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Depths, NestingTest,
                         ::testing::Values(NestingCase{1, true}, NestingCase{kMaxKeyDepth, true},
                                           NestingCase{kMaxKeyDepth + 1, false}, NestingCase{20000, false}),
                         [](const auto& info) { return "levels" + std::to_string(info.param.levels); });

TEST(ScriptText, WidensSevenBitTextAndRefusesTheRest) {
  EXPECT_EQ(WidenScriptText("HKCR { }"), std::wstring(L"HKCR { }"));
  // The length is given explicitly because a plain literal would end at the embedded null; the
  // null must pass through like any other seven-bit character.
  EXPECT_EQ(WidenScriptText(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3));
  // One byte above 0x7F refuses the whole text instead of being converted, so no code page has to
  // be assumed.
  EXPECT_FALSE(WidenScriptText("HKCR { A = s '\xC3\xA9' }"));
}

struct PlaceholderCase {
  const wchar_t* text;
  const wchar_t* expanded;  // null: refused
};

class PlaceholderTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(PlaceholderTest, Expands) {
  // EMPTY is known but has no text, which separates a placeholder that expands to nothing from an
  // unknown one, which is refused.
  const Placeholders given{{L"MODULE", L"C:\\dir\\robkelvo.dll"}, {L"EMPTY", L""}};
  const PlaceholderCase& c = GetParam();
  std::optional<std::wstring> result = ExpandPlaceholders(c.text, given);
  // A null pointer means that a refusal is expected; L"" is not null and expects success with an
  // empty result.
  if (!c.expanded) {
    EXPECT_FALSE(result);
  } else {
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, c.expanded);
  }
}

// A doubled percent sign gives one literal sign, and the result is not scanned again: %%MODULE%%
// becomes %MODULE% and stays so. Names are case-sensitive, so %module% is refused as unknown, and
// so is the single sign in "50% off", which has no closing partner.
INSTANTIATE_TEST_SUITE_P(Texts, PlaceholderTest,
                         ::testing::Values(PlaceholderCase{L"", L""}, PlaceholderCase{L"plain", L"plain"},
                                           PlaceholderCase{L"%MODULE%", L"C:\\dir\\robkelvo.dll"},
                                           PlaceholderCase{L"\"%MODULE%\" /x", L"\"C:\\dir\\robkelvo.dll\" /x"},
                                           PlaceholderCase{L"a%EMPTY%b", L"ab"},
                                           PlaceholderCase{L"100%%", L"100%"},
                                           PlaceholderCase{L"%%MODULE%%", L"%MODULE%"},
                                           PlaceholderCase{L"%module%", nullptr},
                                           PlaceholderCase{L"%OTHER%", nullptr},
                                           PlaceholderCase{L"50% off", nullptr}));

}  // namespace
}  // namespace rob::registrar::testing
