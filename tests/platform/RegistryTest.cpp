// The registry calls that self-registration uses, against keys of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RegistryTestKey.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// An open key, closed at the end of the test.
class Key {
 public:
  Key() = default;
  // A copy would close the same handle a second time, so a Key cannot be copied.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    // A Key that was never filled, or whose handle Release() took away, holds null and closes
    // nothing.
    if (h_) RegCloseKey(h_);
  }
  // Gives the API the address to fill. It does not close a handle already held, so a Key takes one
  // successful open or create; a second would overwrite the first handle and leave it open.
  HKEY* out() { return &h_; }
  HKEY get() const { return h_; }
  // Leaves null behind, so the destructor does nothing and the caller has to close the handle.
  HKEY Release() { return std::exchange(h_, nullptr); }

 private:
  HKEY h_ = nullptr;
};

// Paths given to Create, Open and Exists are relative to root_, which deletes its whole tree when
// the fixture is built and again when it is destroyed. That is why several tests can use the same
// name, such as "Values", and still start empty. The Key objects are locals of the test bodies, so
// they close before root_ does its final removal.
class RegistryTest : public ::testing::Test {
 protected:
  ScopedClassesKey root_{L"RobPlatformTest.Registry"};

  // Makes the missing keys along the path too, the root key included, since ScopedClassesKey
  // itself only deletes. An existing key is opened instead, and disposition, where given, tells
  // the two cases apart.
  LSTATUS Create(const std::wstring& path, Key& key, DWORD* disposition = nullptr) {
    return RegCreateKeyExW(HKEY_CLASSES_ROOT, (root_.Path() + L"\\" + path).c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.out(), disposition);
  }
  // Asks for KEY_READ only, so tests write through handles that came from Create.
  LSTATUS Open(const std::wstring& path, Key& key) {
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, (root_.Path() + L"\\" + path).c_str(), 0, KEY_READ, key.out());
  }
  // Counts a failure of any kind as absence. The handle of a successful open closes when key
  // leaves scope, so asking leaves nothing open.
  bool Exists(const std::wstring& path) {
    Key key;
    return Open(path, key) == ERROR_SUCCESS;
  }
  static LSTATUS SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the terminator: "four" is stored as (4 + 1) *
    // sizeof(wchar_t) bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  // The string value, or a description of the failure.
  static std::wstring GetString(HKEY key, const wchar_t* name) {
    DWORD type = REG_NONE, size = 0;
    // With no data buffer this call only fetches the type and the size in bytes, which the second
    // call needs for its buffer.
    if (const LSTATUS rc = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size); rc != ERROR_SUCCESS)
      return L"<error " + std::to_wstring(rc) + L">";
    if (type != REG_SZ) return L"<type " + std::to_wstring(type) + L">";
    // One zeroed element more than the value needs, so the text ends in a terminator even if the
    // value was stored without one.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (const LSTATUS rc =
            RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
        rc != ERROR_SUCCESS)
      return L"<error " + std::to_wstring(rc) + L">";
    // The string is built up to the first terminator, so neither the stored one nor the spare
    // element becomes part of the result.
    return buffer.data();
  }
  static std::vector<std::wstring> Subkeys(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      // The call replaces the capacity with the length of the name, so it has to be set again for
      // each index.
      DWORD chars = 256;
      // The end of the list and a real error both stop the loop; callers notice an error only as
      // missing names.
      if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, chars);
    }
    return names;
  }
};

TEST_F(RegistryTest, CreatesNestedKeysAndOpensThemAgain) {
  Key deep;
  DWORD disposition = 0;
  ASSERT_EQ(Create(L"A\\B\\C", deep, &disposition), ERROR_SUCCESS);
  // One call made three levels; the disposition speaks for the last of them, C.
  EXPECT_EQ(disposition, DWORD{REG_CREATED_NEW_KEY});
  EXPECT_TRUE(Exists(L"A"));
  EXPECT_TRUE(Exists(L"A\\B"));
  EXPECT_TRUE(Exists(L"A\\B\\C"));
  Key again;
  ASSERT_EQ(Create(L"A\\B\\C", again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, DWORD{REG_OPENED_EXISTING_KEY});
}

TEST_F(RegistryTest, OpensRelativeToAnOpenKey) {
  Key a, c;
  ASSERT_EQ(Create(L"A\\B\\C", c), ERROR_SUCCESS);
  ASSERT_EQ(Open(L"A", a), ERROR_SUCCESS);
  Key relative;
  ASSERT_EQ(RegOpenKeyExW(a.get(), L"B\\C", 0, KEY_READ, relative.out()), ERROR_SUCCESS);
  // Written through one handle and read through another: the match shows that the relative path
  // B\C below A leads to the same key as the full path.
  ASSERT_EQ(SetString(c.get(), L"where", L"deep"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(relative.get(), L"where"), L"deep");
}

TEST_F(RegistryTest, KeepsDefaultAndNamedStrings) {
  Key key;
  ASSERT_EQ(Create(L"Values", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), nullptr, L"the default"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"ThreadingModel", L"Both"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(key.get(), nullptr), L"the default");
  EXPECT_EQ(GetString(key.get(), L""), L"the default") << "an empty name is the default value too";
  EXPECT_EQ(GetString(key.get(), L"ThreadingModel"), L"Both");
  ASSERT_EQ(SetString(key.get(), L"ThreadingModel", L"Apartment"), ERROR_SUCCESS);
  EXPECT_EQ(GetString(key.get(), L"ThreadingModel"), L"Apartment");
}

TEST_F(RegistryTest, ReportsTheSizeAndRefusesSmallBuffers) {
  Key key;
  ASSERT_EQ(Create(L"Sizes", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"Name", L"four"), ERROR_SUCCESS);
  // Four letters and the terminator, counted in bytes.
  const DWORD full = 5 * sizeof(wchar_t);
  DWORD type = REG_NONE, size = 0;
  ASSERT_EQ(RegQueryValueExW(key.get(), L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, full);
  EXPECT_EQ(type, DWORD{REG_SZ});

  // Room for two of the five characters, so the value cannot fit.
  wchar_t small[2] = {L'#', L'#'};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key.get(), L"Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, full) << "the size needed comes back";

  // Without type, data and size the call only answers whether the value exists; a data buffer
  // without a size, as in the call after it, is refused because its capacity is unknown.
  EXPECT_EQ(RegQueryValueExW(key.get(), L"Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key.get(), L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(small), nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, KeepsBinaryValues) {
  Key key;
  ASSERT_EQ(Create(L"Numbers", key), ERROR_SUCCESS);
  // Four different bytes with the top bit set, so a lost or altered byte shows in the comparison.
  const DWORD written = 0xC0048403u;
  ASSERT_EQ(RegSetValueExW(key.get(), L"Code", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&written), sizeof written),
            ERROR_SUCCESS);
  DWORD read = 0, type = REG_NONE, size = sizeof read;
  ASSERT_EQ(RegQueryValueExW(key.get(), L"Code", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_DWORD});
  EXPECT_EQ(size, DWORD{sizeof read});
  EXPECT_EQ(read, written);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
  Key key;
  ASSERT_EQ(Create(L"Present", key), ERROR_SUCCESS);
  Key missing;
  EXPECT_EQ(Open(L"Absent", missing), ERROR_FILE_NOT_FOUND);
  // A gap in the middle of the path gives the same code as a missing last key.
  EXPECT_EQ(Open(L"Absent\\Deeper", missing), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key.get(), L"Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExW(key.get(), nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND)
      << "a default value that was never set";
  EXPECT_EQ(RegDeleteValueW(key.get(), L"Absent"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  Key key;
  ASSERT_EQ(Create(L"MixedCase\\InprocServer32", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"ThreadingModel", L"Both"), ERROR_SUCCESS);
  Key other;
  ASSERT_EQ(Open(L"MIXEDCASE\\inprocserver32", other), ERROR_SUCCESS);
  EXPECT_EQ(GetString(other.get(), L"threadingmodel"), L"Both");
  Key parent;
  ASSERT_EQ(Open(L"mixedcase", parent), ERROR_SUCCESS);
  // Lookup ignores case, yet enumeration returns the spelling used at creation, not that of the
  // later opens.
  EXPECT_EQ(Subkeys(parent.get()), std::vector<std::wstring>{L"InprocServer32"});
}

TEST_F(RegistryTest, ToleratesRepeatedAndTrailingBackslashes) {
  Key key;
  // Without the C++ escapes the path is Slashes\\Double\, with a doubled separator inside and one
  // at the end.
  ASSERT_EQ(Create(L"Slashes\\\\Double\\", key), ERROR_SUCCESS);
  EXPECT_TRUE(Exists(L"Slashes\\Double"));
  Key refused;
  // Called directly because Create puts the root path and a backslash in front, which would turn
  // the leading backslash into a repeated one, and those are tolerated.
  EXPECT_EQ(RegCreateKeyExW(key.get(), L"\\Leading", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            refused.out(), nullptr),
            ERROR_BAD_PATHNAME);
}

TEST_F(RegistryTest, DeletesValues) {
  Key key;
  ASSERT_EQ(Create(L"Values", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"Gone", L"soon"), ERROR_SUCCESS);
  // Value names ignore case on deletion as well: GONE removes Gone.
  ASSERT_EQ(RegDeleteValueW(key.get(), L"GONE"), ERROR_SUCCESS);
  // GetString's text for ERROR_FILE_NOT_FOUND, whose number is 2.
  EXPECT_EQ(GetString(key.get(), L"Gone"), L"<error 2>");
}

TEST_F(RegistryTest, DeleteKeyRefusesAKeyWithSubkeys) {
  Key leaf;
  ASSERT_EQ(Create(L"Parent\\Child", leaf), ERROR_SUCCESS);
  const std::wstring parent = root_.Path() + L"\\Parent";
  // RegDeleteKeyW takes only keys without subkeys, so the child has to go before the parent. The
  // refused call must leave both in place.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, parent.c_str()), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Exists(L"Parent\\Child"));
  // The deletion succeeds although leaf still holds an open handle to this key.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, (parent + L"\\Child").c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(L"Parent\\Child"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, (parent + L"\\Child").c_str()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, parent.c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(L"Parent"));
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
  Key key;
  ASSERT_EQ(Create(L"Tree\\One\\Two", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), nullptr, L"deep value"), ERROR_SUCCESS);
  Key sibling;
  ASSERT_EQ(Create(L"Tree\\Other", sibling), ERROR_SUCCESS);
  Key kept;
  // A neighbour of Tree, there to show that the deletion stays within the named key.
  ASSERT_EQ(Create(L"Kept", kept), ERROR_SUCCESS);
  const std::wstring tree = root_.Path() + L"\\Tree";
  // Unlike RegDeleteKeyW, this takes the subkeys along, and Tree itself goes as well.
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, tree.c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(L"Tree"));
  EXPECT_TRUE(Exists(L"Kept"));
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, tree.c_str()), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DeleteTreeWithoutSubkeyEmptiesTheKey) {
  Key key;
  ASSERT_EQ(Create(L"Emptied", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), nullptr, L"value"), ERROR_SUCCESS);
  Key child;
  ASSERT_EQ(Create(L"Emptied\\Child", child), ERROR_SUCCESS);
  // A null subkey removes the values and subkeys but keeps the key, so the handle stays usable:
  // the last check gets "value not found" rather than ERROR_KEY_DELETED.
  ASSERT_EQ(RegDeleteTreeW(key.get(), nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(Exists(L"Emptied"));
  EXPECT_FALSE(Exists(L"Emptied\\Child"));
  EXPECT_EQ(GetString(key.get(), nullptr), L"<error 2>");
}

TEST_F(RegistryTest, HandleToADeletedKeyAnswersKeyDeleted) {
  Key key;
  ASSERT_EQ(Create(L"Doomed", key), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, (root_.Path() + L"\\Doomed").c_str()), ERROR_SUCCESS);
  // The handle outlives its key. Writing, reading and creating below it must all report the
  // deletion, and none of them may bring the key back.
  EXPECT_EQ(SetString(key.get(), L"late", L"write"), ERROR_KEY_DELETED);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key.get(), L"late", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  Key child;
  EXPECT_EQ(RegCreateKeyExW(key.get(), L"child", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            child.out(), nullptr),
            ERROR_KEY_DELETED);
  EXPECT_FALSE(Exists(L"Doomed"));
}

TEST_F(RegistryTest, EnumeratesSubkeysAlphabeticallyIgnoringCase) {
  Key parent;
  ASSERT_EQ(Create(L"Listed", parent), ERROR_SUCCESS);
  // Created out of order and in mixed case: a comparison by character code would list Bravo and
  // Charlie before alpha.
  for (const wchar_t* name : {L"delta", L"Bravo", L"alpha", L"Charlie"}) {
    Key child;
    ASSERT_EQ(RegCreateKeyExW(parent.get(), name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              child.out(), nullptr),
              ERROR_SUCCESS);
  }
  EXPECT_EQ(Subkeys(parent.get()), (std::vector<std::wstring>{L"alpha", L"Bravo", L"Charlie", L"delta"}));
  wchar_t name[256];
  DWORD chars = 256;
  // Four subkeys have the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 4, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  chars = 5;  // "alpha" needs six with its terminator
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(RegistryTest, EnumeratesValues) {
  Key key;
  ASSERT_EQ(Create(L"ValueList", key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"First", L"1"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key.get(), L"Second", L"2"), ERROR_SUCCESS);
  std::vector<std::wstring> names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[64];
    DWORD chars = 64, type = REG_NONE;
    if (RegEnumValueW(key.get(), i, name, &chars, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
    EXPECT_EQ(type, DWORD{REG_SZ});
    names.emplace_back(name, chars);
  }
  // Sorted first so that the test does not depend on the order in which values are enumerated.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"First", L"Second"}));
}

TEST_F(RegistryTest, ClosingTwiceIsAnInvalidHandle) {
  Key key;
  ASSERT_EQ(Create(L"Closed", key), ERROR_SUCCESS);
  // Taken out of the Key, whose destructor would otherwise close the same handle once more.
  const HKEY raw = key.Release();
  EXPECT_EQ(RegCloseKey(raw), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(raw), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ThreadsWriteAndReadAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 40;
  // Each thread changes only its own element, so the counters need no lock; they are read after
  // the joins.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::wstring path = L"Busy\\T" + std::to_wstring(t) + L"\\K" + std::to_wstring(k);
        // Differs for every thread and key, as k stays below 1000: thread 3 with key 7 writes
        // "value 3007". A value that landed in the wrong key would be noticed.
        const std::wstring text = L"value " + std::to_wstring(t * 1000 + k);
        Key key;
        // The chain stops at the first failure, so the handle is used only after Create succeeded,
        // and a key counts as one failure at most.
        if (Create(path, key) != ERROR_SUCCESS || SetString(key.get(), L"v", text) != ERROR_SUCCESS ||
            GetString(key.get(), L"v") != text)
          ++failures[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  Key busy;
  ASSERT_EQ(Open(L"Busy", busy), ERROR_SUCCESS);
  // All threads race to create Busy; it must end up as one key holding T0 to T3.
  EXPECT_EQ(Subkeys(busy.get()).size(), std::size_t{kThreads});
  Key last;
  ASSERT_EQ(Open(L"Busy\\T3", last), ERROR_SUCCESS);
  EXPECT_EQ(Subkeys(last.get()).size(), std::size_t{kKeys});
}

}  // namespace
}  // namespace rob::test
