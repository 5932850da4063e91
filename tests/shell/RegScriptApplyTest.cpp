// Applying scripts to the registry, inside a scratch key that stands for the
// classes root.
#include <gtest/gtest.h>

#include "platform/registrar/RegScriptApply.h"
#include "tests/shell/RegistryProbe.h"

namespace rob::shell::testing {
namespace {

using namespace rob::registrar;

// Applies script text below a scratch key passed as the classes root, then reads the registry back
// to see what was written, kept or removed. Most of the cases use this script, which mixes plain,
// NoRemove and ForceRemove keys with a named value and a placeholder. GoogleTest builds a new
// fixture for each test, so each starts from an empty scratch key.
constexpr const wchar_t* kScript = LR"(
HKCR
{
  Prog.Id.1 = s 'Description'
  {
    CLSID = s '{guid}'
  }
  NoRemove Shared
  {
    ForceRemove Mine = s 'mine'
    {
      Server = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
    }
    val Marker = s 'set by the script'
  }
}
)";

class RegScriptApplyTest : public ::testing::Test {
 protected:
  HRESULT Apply(RegApplyMode mode, const wchar_t* text = kScript) {
    // Only the classes root is redirected, so text passed to Apply must stay under HKCR to land in
    // the scratch key.
    RegRootKeys roots;
    roots.classesRoot = scratch.get();
    return ApplyRegScriptText(text, mode, {{L"MODULE", L"/path/to/module"}}, roots);
  }
  std::optional<std::wstring> Read(const std::wstring& path, const std::wstring& name = {}) {
    return ReadString(scratch.get(), path, name);
  }
  bool Exists(const std::wstring& path) { return KeyExists(scratch.get(), path); }

  ScratchKey scratch{L"RegScriptApply"};
};

TEST_F(RegScriptApplyTest, RegisterWritesKeysAndValues) {
  // ScratchKey does not report a failed creation, so the handle is checked before anything is
  // written through it.
  ASSERT_NE(scratch.get(), nullptr);
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  EXPECT_EQ(Read(L"Prog.Id.1"), L"Description");
  EXPECT_EQ(Read(L"Prog.Id.1\\CLSID"), L"{guid}");
  EXPECT_EQ(Read(L"Shared\\Mine"), L"mine");
  EXPECT_EQ(Read(L"Shared\\Mine\\Server"), L"/path/to/module");
  EXPECT_EQ(Read(L"Shared\\Mine\\Server", L"ThreadingModel"), L"Both");
  EXPECT_EQ(Read(L"Shared", L"Marker"), L"set by the script");
  EXPECT_FALSE(Read(L"Shared")) << "a key without '= s' gets no default value";
}

TEST_F(RegScriptApplyTest, RegisteringTwiceGivesTheSameEntries) {
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  EXPECT_EQ(Read(L"Shared\\Mine\\Server"), L"/path/to/module");
  EXPECT_EQ(Read(L"Prog.Id.1\\CLSID"), L"{guid}");
}

TEST_F(RegScriptApplyTest, ForceRemoveClearsOldContentFirst) {
  // Seeds a sub-key and a named value under the ForceRemove key, because clearing it must take
  // both kinds of content.
  ASSERT_TRUE(WriteString(scratch.get(), L"Shared\\Mine\\Stale", {}, L"old"));
  ASSERT_TRUE(WriteString(scratch.get(), L"Shared\\Mine", L"OldValue", L"old"));
  ASSERT_TRUE(WriteString(scratch.get(), L"Prog.Id.1\\Kept", {}, L"kept"));
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  EXPECT_FALSE(Exists(L"Shared\\Mine\\Stale"));
  EXPECT_FALSE(Read(L"Shared\\Mine", L"OldValue"));
  // A key without ForceRemove is written over, not cleared.
  EXPECT_EQ(Read(L"Prog.Id.1\\Kept"), L"kept");
}

TEST_F(RegScriptApplyTest, UnregisterRemovesAllButNoRemoveKeys) {
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  // The two extra keys differ only in their parent: Shared is NoRemove, so Foreign survives, while
  // Prog.Id.1 is deleted with its whole tree, Extra included.
  ASSERT_TRUE(WriteString(scratch.get(), L"Shared\\Foreign", {}, L"someone else's"));
  ASSERT_TRUE(WriteString(scratch.get(), L"Prog.Id.1\\Extra", {}, L"below a removed key"));
  ASSERT_EQ(Apply(RegApplyMode::Unregister), S_OK);
  EXPECT_FALSE(Exists(L"Prog.Id.1"));
  EXPECT_FALSE(Exists(L"Shared\\Mine"));
  EXPECT_TRUE(Exists(L"Shared"));
  EXPECT_EQ(Read(L"Shared\\Foreign"), L"someone else's");
  // NoRemove protects the key itself, not the values that the script set in it.
  EXPECT_FALSE(Read(L"Shared", L"Marker"));
}

TEST_F(RegScriptApplyTest, UnregisterOfWhatIsNotThereSucceeds) {
  EXPECT_EQ(Apply(RegApplyMode::Unregister), S_OK);
  ASSERT_EQ(Apply(RegApplyMode::Register), S_OK);
  ASSERT_EQ(Apply(RegApplyMode::Unregister), S_OK);
  // Shared still exists at this point while the script's other keys are gone, a state that the
  // first call on an empty key does not cover.
  EXPECT_EQ(Apply(RegApplyMode::Unregister), S_OK);
}

TEST_F(RegScriptApplyTest, UnknownPlaceholderWritesNothing) {
  // A comes before the bad placeholder, so its absence shows that all texts are expanded before
  // the first write.
  EXPECT_EQ(Apply(RegApplyMode::Register, L"HKCR { A = s 'x' B = s '%OTHER%' }"), E_UNEXPECTED);
  EXPECT_FALSE(Exists(L"A"));
}

TEST_F(RegScriptApplyTest, MalformedScriptWritesNothing) {
  // The error again follows a valid key: the whole text must parse before anything is applied.
  EXPECT_EQ(Apply(RegApplyMode::Register, L"HKCR { A = s 'x' B = d '1' }"), E_UNEXPECTED);
  EXPECT_FALSE(Exists(L"A"));
}

TEST_F(RegScriptApplyTest, RegistryFailureIsReturnedAndEndsTheWalk) {
  // A root key that was deleted under its open handle refuses new sub-keys.
  RegKeyHandle doomed;
  ASSERT_EQ(RegCreateKeyExW(scratch.get(), L"Doomed", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            doomed.out(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTreeW(scratch.get(), L"Doomed"), ERROR_SUCCESS);
  // The first block goes to the deleted key and fails; the second points at the scratch key, where
  // After would show up if the walk continued.
  RegRootKeys roots;
  roots.classesRoot = doomed.get();
  roots.currentUser = scratch.get();
  const HRESULT hr = ApplyRegScriptText(L"HKCR { A = s 'x' } HKCU { After = s 'y' }", RegApplyMode::Register, {},
                                        roots);
  EXPECT_TRUE(FAILED(hr));
  // A registry error arrives as a wrapped Win32 code, unlike the E_UNEXPECTED given for a bad
  // script.
  EXPECT_EQ(HRESULT_FACILITY(hr), static_cast<unsigned>(FACILITY_WIN32));
  EXPECT_FALSE(Exists(L"After")) << "the walk went on after a failure";
}

}  // namespace
}  // namespace rob::shell::testing
