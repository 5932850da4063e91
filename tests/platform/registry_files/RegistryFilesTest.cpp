// The registry files' text, read and written, and the folders they come from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RegistryFiles.h"
#include "Utf8.h"

namespace rob::platform {
namespace {

// Checks that registry files survive writing and reading, that malformed ones are refused with the
// line at fault, that UTF-8 converts both ways, and that the folder list follows the environment.
// Bytes, Text and Dword build value data as raw bytes, the form in which RegFileKey values carry
// it, and ExpectSame compares whole key lists field by field. The folder tests change process-wide
// environment variables, so their fixture resets the path list after each one.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> bytes;
  for (int v : values) bytes.push_back(static_cast<BYTE>(v));
  return bytes;
}

// Builds string data with its terminator: the buffer is zeroed with room for one more wchar_t, and
// only the characters are copied in. An empty text therefore still gives sizeof(wchar_t) zero
// bytes, not empty data.
std::vector<BYTE> Text(const std::wstring& text) {
  std::vector<BYTE> data((text.size() + 1) * sizeof(wchar_t), 0);
  std::memcpy(data.data(), text.data(), text.size() * sizeof(wchar_t));
  return data;
}

// Copies the number in the machine's own byte order; on a little-endian machine 42 becomes 2A 00
// 00 00.
std::vector<BYTE> Dword(std::uint32_t n) {
  std::vector<BYTE> data(4);
  std::memcpy(data.data(), &n, 4);
  return data;
}

void ExpectSame(const std::vector<RegFileKey>& expected, const std::vector<RegFileKey>& actual) {
  // The sizes must match before the loops index both lists. ASSERT_EQ returns from this helper
  // only, so the calling test runs on.
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(expected[k].path, actual[k].path);
    ASSERT_EQ(expected[k].values.size(), actual[k].values.size()) << "key " << k;
    for (std::size_t v = 0; v < expected[k].values.size(); ++v) {
      EXPECT_EQ(expected[k].values[v].name, actual[k].values[v].name);
      EXPECT_EQ(expected[k].values[v].type, actual[k].values[v].type);
      EXPECT_EQ(expected[k].values[v].data, actual[k].values[v].data) << "key " << k << " value " << v;
    }
  }
}

TEST(RegistryFilesTest, EveryKindOfValueSurvivesWritingAndReading) {
  const std::vector<RegFileKey> keys = {
      {L"HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{1}", {{L"", REG_SZ, Text(L"RobKelvo6 Class")}}},
      {L"HKEY_CLASSES_ROOT\\Odd \"key\" \\ name",
       {{L"quote\"and\\slash", REG_SZ, Text(L"a \"quoted\" C:\\path")},
        {L"non-ASCII \u00e9", REG_SZ, Text(L"\u00fc\u4e2d\U0001F600")},
        {L"count", REG_DWORD, Dword(0xDEADBEEF)},
        {L"expand", REG_EXPAND_SZ, Text(L"%MODULE%")},
        {L"blob", REG_BINARY, Bytes({0, 1, 0xAB, 0xFF})},
        {L"empty blob", REG_BINARY, {}},
        {L"multi", REG_MULTI_SZ, Bytes({'a', 0, 0, 0, 0, 0, 0, 0})},
        {L"empty", REG_SZ, Text(L"")}}},
      {L"HKEY_CURRENT_USER\\Software\\Empty", {}},
  };
  // The comment goes into the text as well, so reading back equal keys also shows that the parser
  // skips it. The last key has no values and must still come back.
  const std::string text = FormatRegistryFile(keys, "a comment");
  std::vector<RegFileKey> read;
  std::string error;
  ASSERT_TRUE(ParseRegistryFile(text, read, error)) << error << "\n" << text;
  ExpectSame(keys, read);
}

TEST(RegistryFilesTest, ReadsCommentsBlanksAndWindowsLineEnds) {
  // Mixes both comment signs, a blank line, blanks around the key and CRLF ends. "@" names the
  // default value, which is read as an empty name, and 0000002a is 42.
  const std::string text =
      "; comment\r\n# another\r\n\r\n  [HKEY_LOCAL_MACHINE\\A]  \r\n@=\"x\"\r\n\"n\"=dword:0000002a\r\n";
  std::vector<RegFileKey> keys;
  std::string error;
  ASSERT_TRUE(ParseRegistryFile(text, keys, error)) << error;
  ExpectSame({{L"HKEY_LOCAL_MACHINE\\A", {{L"", REG_SZ, Text(L"x")}, {L"n", REG_DWORD, Dword(42)}}}}, keys);
}

struct MalformedCase {
  const char* text;
  const char* line;  // the error names this line
};

class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFileTest, IsRefusedWithItsLine) {
  std::vector<RegFileKey> keys;
  std::string error;
  EXPECT_FALSE(ParseRegistryFile(GetParam().text, keys, error));
  // rfind with position 0 can match only at the start, so the result is 0 exactly when the message
  // begins with the expected line.
  EXPECT_EQ(0u, error.rfind(GetParam().line, 0)) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedFileTest,
                         ::testing::Values(MalformedCase{"@=\"value before a key\"", "line 1:"},
                                           MalformedCase{"[HKEY_NOWHERE\\A]", "line 1:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A", "line 1:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n@=\"open", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n@=\"bad \\n escape\"", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n@=\"x\" tail", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\nname=\"x\"", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"\"x\"", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=dword:2a", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=dword:0000002g", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=hex:0", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=hex:01,", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=hex:01;02", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=hex():01", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=hex(x):01", "line 2:"},
                                           MalformedCase{"[HKEY_LOCAL_MACHINE\\A]\n\"n\"=string", "line 2:"}));

struct Utf8Case {
  std::wstring wide;
  std::string utf8;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, EncodesEveryCharacterAndDecodesItBack) {
  EXPECT_EQ(GetParam().utf8, ToUtf8(GetParam().wide));
  EXPECT_EQ(GetParam().wide, FromUtf8(GetParam().utf8));
}

// The characters sit on both sides of each change in encoded length: 7F and 80 take one and two
// bytes, 7FF and 800 two and three, FFFF and 10000 three and four.
INSTANTIATE_TEST_SUITE_P(Characters, Utf8Test,
                         ::testing::Values(Utf8Case{L"", ""}, Utf8Case{L"abc", "abc"},
                                           Utf8Case{L"\u007f\u0080", "\x7f\xc2\x80"},
                                           Utf8Case{L"\u07ff\u0800", "\xdf\xbf\xe0\xa0\x80"},
                                           Utf8Case{L"\uffff", "\xef\xbf\xbf"},
                                           Utf8Case{L"\U00010000\U0010FFFF", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"}));

TEST(Utf8Test, WhatIsNoCharacterBecomesTheReplacementCharacter) {
  // Surrogates and values past U+10FFFF are no characters of a wide text here.
  EXPECT_EQ("\xef\xbf\xbd", ToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))));
  // One past U+10FFFF, the last code point.
  EXPECT_EQ("\xef\xbf\xbd", ToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))));
  const std::wstring replaced(1, L'\uFFFD');
  EXPECT_EQ(replaced, FromUtf8("\x80"));                  // a lone continuation byte
  EXPECT_EQ(replaced, FromUtf8("\xc0\xaf"));              // an over-long form
  // Only the first character is compared, which leaves open how many replacements the remaining
  // bytes give.
  EXPECT_EQ(replaced, FromUtf8("\xed\xa0\x80").substr(0, 1));  // an encoded surrogate
  // The literal is split because "\x82a" would take the "a" as another hex digit. E2 opens a
  // three-byte form, and just one continuation byte follows.
  EXPECT_EQ(replaced + L"a", FromUtf8("\xe2\x82" "a"));   // cut short, the next character kept
  EXPECT_EQ(replaced, FromUtf8("\xf4\x90\x80\x80").substr(0, 1));  // past U+10FFFF
}

class RegistryFoldersTest : public ::testing::Test {
 protected:
  // Sets the list to empty instead of unsetting it: an empty list gives no folders, while an unset
  // one falls back to the system's and the user's.
  void TearDown() override { setenv("ROB_REGISTRY_PATH", "", 1); }
};

TEST_F(RegistryFoldersTest, ThePathListNamesTheFoldersInOrder) {
  // The doubled and the trailing colon leave empty pieces, which must be dropped and not read as
  // folders.
  setenv("ROB_REGISTRY_PATH", "/a::/b/c:", 1);
  EXPECT_EQ((std::vector<std::string>{"/a", "/b/c"}), RegistryFileFolders());
  setenv("ROB_REGISTRY_PATH", "", 1);
  EXPECT_TRUE(RegistryFileFolders().empty());
}

TEST_F(RegistryFoldersTest, WithoutThePathTheSystemFolderThenTheUsersAreRead) {
  unsetenv("ROB_REGISTRY_PATH");
  setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ((std::vector<std::string>{SystemRegistryFolder(), "/config/robkelvo/registry.d"}), RegistryFileFolders());
  // Without XDG_CONFIG_HOME the user's folder is found under .config in HOME.
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ("/home/someone/.config/robkelvo/registry.d", UserRegistryFolder());
}

}  // namespace
}  // namespace rob::platform
