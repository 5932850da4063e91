// Classes that are not in the class table come from the shared library named
// under InprocServer32; CoFreeUnusedLibraries unloads a library only when its
// DllCanUnloadNow says S_OK.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "RegistryTestKey.h"
#include "TestObjects.h"
#include "TestServerIds.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Writes a library path below a class key, asks for the class through CoCreateInstance or
// CoGetClassObject, and checks through the dynamic loader whether the library is in the process.
// The tests start with both class keys removed and the server unloaded. Unloading takes two steps:
// references and locks have to be given up first, then CoFreeUnusedLibraries has to run. The
// parameterized suite at the end reuses the fixture for registrations that must fail, each with
// its own code.
std::wstring Widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

bool ServerIsLoaded() {
  // RTLD_NOLOAD finds the library only if it is already loaded. Success adds a reference, which
  // dlclose gives back; otherwise the check itself would keep the library in memory.
  void* library = dlopen(ROB_TEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  dlclose(library);
  return true;
}

class ServerLoaderTest : public ::testing::Test {
 protected:
  ScopedClassesKey serverKey_{kServerClassKey};
  ScopedClassesKey foreignKey_{kForeignClassKey};

  void SetUp() override {
    // Drops a server that an earlier test may have left loaded; the checks for loading and
    // unloading mean something only from an unloaded start.
    CoFreeUnusedLibraries();
    ASSERT_FALSE(ServerIsLoaded());
  }
  // Runs after the test body's ComPtr objects are gone, even if an ASSERT ended the body early.
  void TearDown() override { CoFreeUnusedLibraries(); }

  // A failed ASSERT in here returns from this helper only; the calling test goes on.
  static void RegisterServer(const std::wstring& classKey, const std::wstring& path) {
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", nullptr, path), ERROR_SUCCESS);
    ASSERT_EQ(WriteString(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", L"ThreadingModel", L"Both"),
              ERROR_SUCCESS);
  }
};

TEST_F(ServerLoaderTest, LoadsTheRegisteredServerAndUnloadsItWhenUnused) {
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()), S_OK);
  ASSERT_TRUE(object);
  EXPECT_TRUE(ServerIsLoaded());

  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerIsLoaded()) << "an object of the server is alive: DllCanUnloadNow says S_FALSE";

  // The last reference goes before the next sweep, because the sweep unloads nothing that still
  // answers S_FALSE.
  object.Reset();
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerIsLoaded());
}

TEST_F(ServerLoaderTest, LockServerKeepsTheServerLoaded) {
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  {
    // The inner scope releases the factory before the sweep, so the lock alone is left to keep the
    // server loaded.
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kServerClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.out_void()),
              S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  }
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerIsLoaded());
  {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kServerClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.out_void()),
              S_OK);
    // Undoes the lock through a newly fetched class object; the count belongs to the module, not
    // to one factory pointer.
    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  }
  CoFreeUnusedLibraries();
  EXPECT_FALSE(ServerIsLoaded());
}

TEST_F(ServerLoaderTest, LoadsAgainAfterUnloading) {
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  // Later rounds show that a library unloaded by the sweep is loaded afresh on the next request.
  for (int round = 0; round < 3; ++round) {
    ComPtr<IUnknown> first, second;
    ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_ALL, IID_IUnknown, first.out_void()), S_OK);
    ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_ALL, IID_IUnknown, second.out_void()), S_OK);
    EXPECT_NE(first.get(), second.get());
    // One of two objects is still alive, so this sweep must leave the library alone.
    first.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(ServerIsLoaded()) << "round " << round;
    second.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ServerIsLoaded()) << "round " << round;
  }
}

TEST_F(ServerLoaderTest, TheServersOwnAnswersPassThrough) {
  RegisterServer(kForeignClassKey, Widen(ROB_TEST_SERVER_PATH));
  ComPtr<IUnknown> object;
  // The library is found, but its DllGetClassObject knows only kServerClass. Its own refusal must
  // reach the caller, not REGDB_E_CLASSNOTREG.
  EXPECT_EQ(CoCreateInstance(kForeignClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()),
            CLASS_E_CLASSNOTAVAILABLE);
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  EXPECT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER, kUnansweredIid, object.out_void()),
            E_NOINTERFACE);
}

TEST_F(ServerLoaderTest, TheClassTableComesFirst) {
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  TestFactory local;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kServerClass, &local, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()), S_OK);
  // Both the registry and the class table could serve this class; the live object in local shows
  // which one did.
  EXPECT_EQ(local.LiveObjects(), 1);
  EXPECT_FALSE(ServerIsLoaded());
  // The object's destructor lowers a counter inside local, so the object has to go before the
  // factory does.
  object.Reset();
  ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(ServerLoaderTest, OnlyInProcessRequestsLoadServers) {
  RegisterServer(kServerClassKey, Widen(ROB_TEST_SERVER_PATH));
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.out_void()),
            REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(ServerIsLoaded());
}

struct BrokenRegistration {
  // Becomes part of the test name, so it has to be unique and made of letters and digits.
  const char* what;
  const wchar_t* path;  // null: no InprocServer32 entry at all
  HRESULT expected;
};

class BrokenServerTest : public ServerLoaderTest, public ::testing::WithParamInterface<BrokenRegistration> {};

TEST_P(BrokenServerTest, FailsWithThePlatformsCode) {
  const BrokenRegistration& b = GetParam();
  // With a null path nothing is written, and the fixture has already removed the class key.
  if (b.path) RegisterServer(kServerClassKey, b.path);
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.out_void()),
            b.expected);
  EXPECT_FALSE(object);
}

// The parameter keeps only the c_str() pointer, so the string needs static lifetime to outlast the
// tests.
const std::wstring kPlatformLibrary = Widen(ROB_PLATFORM_LIBRARY_PATH);

INSTANTIATE_TEST_SUITE_P(
    Registrations, BrokenServerTest,
    ::testing::Values(BrokenRegistration{"NotRegistered", nullptr, REGDB_E_CLASSNOTREG},
                      BrokenRegistration{"EmptyPath", L"", REGDB_E_CLASSNOTREG},
                      BrokenRegistration{"NoSuchFile", L"/nonexistent/librobnothing.so",
                                         HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
                      BrokenRegistration{"NoEntryPoint", kPlatformLibrary.c_str(), CO_E_ERRORINDLL}),
    [](const ::testing::TestParamInfo<BrokenRegistration>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace rob::test
