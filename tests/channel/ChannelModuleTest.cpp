// How programs reach the virtual controller: its class object registered in the
// process under the channel's identity, and the module with its own class
// identity, registration and entry points, which never claim the channel's.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include "channel/VirtualControllerModule.h"

#ifdef _WIN32
#include <string>
#else
#include <dlfcn.h>
#endif

namespace rob::vc::testing {
namespace {

// Enters the component model's multi-threaded apartment for one test.
class Apartment {
 public:
  Apartment() { hr_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~Apartment() {
    // Only a successful CoInitializeEx may be balanced. S_FALSE, for a thread already initialised,
    // counts as success and needs its CoUninitialize too; after a failure the call would take away
    // somebody else's initialisation.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

// Opens a channel through whatever the platform's component model finds for
// the class (by default the controller channel's, as the component does at Init).
HRESULT ConnectThroughComponentModel(const std::wstring& name, ComPtr<IRobControllerChannel>& channel,
                                     REFCLSID clsid = CLSID_RobControllerChannel) {
  // The factory is let go on return, so the channel has to stand on its own reference.
  ComPtr<IRobChannelFactory> factory;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, rob::IidOf<IRobChannelFactory>(), factory.out_void());
  if (FAILED(hr)) return hr;
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str());
  hr = factory->Connect(nullptr, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void());
  VariantClear(&record.data);
  // A failed call wins over the record; otherwise the record says whether the connection was made.
  // The record is cleared before this, so neither way out leaks its data.
  return FAILED(hr) ? hr : record.hr;
}

TEST(ChannelClassObject, RegisteredInTheProcessServesCoCreateInstance) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  DWORD cookie = 0;
  // The cookie names this registration and is needed to revoke it.
  ASSERT_EQ(RobVirtualControllerRegister(&cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  const std::wstring name = UniqueControllerName();
  ComPtr<IRobControllerChannel> channel;
  ASSERT_EQ(ConnectThroughComponentModel(name, channel), S_OK);
  // The same process-wide controller as the library's own API sees.
  BindController(name)->SetProgramMemory(ProgramMemory{7, 3});
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").text, L"-tot_mem 7 -used_mem 3");
  // The channel is released while the class object is still registered; the second revoke then
  // fails because the cookie is used up.
  channel.Reset();
  EXPECT_EQ(RobVirtualControllerRevoke(cookie), S_OK);
  EXPECT_NE(RobVirtualControllerRevoke(cookie), S_OK);
  EXPECT_EQ(RobVirtualControllerRegister(nullptr), E_POINTER);
}

// The module's entry points, loaded as a program loads a server.
struct ModuleEntries {
  // The calling convention is part of the pointer type and must match the exported functions. The
  // null defaults let SetUp see an entry point that was not found.
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
  HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
  HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// Loads the module anew for each test and looks up its four entry points by name, so the tests
// reach it without linking to it.
class ChannelModule : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    module_ = LoadLibraryW(ROB_VC_MODULE_NAME);
    ASSERT_NE(module_, nullptr) << "cannot load " << ::testing::PrintToString(std::wstring(ROB_VC_MODULE_NAME));
    Resolve(entries.getClassObject, "DllGetClassObject");
    Resolve(entries.canUnloadNow, "DllCanUnloadNow");
    Resolve(entries.registerServer, "DllRegisterServer");
    Resolve(entries.unregisterServer, "DllUnregisterServer");
#else
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
    // module's symbols out of the lookup for others, so they are reached through this handle.
    module_ = dlopen(ROB_VC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    Resolve(entries.getClassObject, "DllGetClassObject");
    Resolve(entries.canUnloadNow, "DllCanUnloadNow");
    Resolve(entries.registerServer, "DllRegisterServer");
    Resolve(entries.unregisterServer, "DllUnregisterServer");
#endif
    ASSERT_TRUE(entries.getClassObject && entries.canUnloadNow && entries.registerServer && entries.unregisterServer);
  }
  // Runs even when SetUp failed, hence the null checks. Pointers to objects of the module are
  // locals of the test bodies and are gone by now; a Release after the unload would jump into code
  // that is no longer there.
  void TearDown() override {
#ifdef _WIN32
    if (module_) FreeLibrary(module_);
#else
    if (module_) dlclose(module_);
#endif
  }
  template <class F>
  void Resolve(F& entry, const char* symbol) {
#ifdef _WIN32
    // The step over void* avoids a direct cast between unrelated function pointer types, which
    // compilers warn about.
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, symbol)));
#else
    entry = reinterpret_cast<F>(dlsym(module_, symbol));
#endif
  }

  ModuleEntries entries;
  // A member, so it is built before SetUp and destroyed after TearDown: the module is loaded and
  // unloaded inside the apartment.
  Apartment apartment;

 private:
#ifdef _WIN32
  HMODULE module_ = nullptr;
#else
  void* module_ = nullptr;
#endif
};

// Reports failures as marker texts, so a test can compare a missing key like any other value. A
// null value name reads the default value of the key.
std::wstring ReadClassesRootText(const std::wstring& key, const wchar_t* value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return L"<missing>";
  wchar_t buffer[1024] = {};
  // One character of the zeroed buffer is held back, so the text ends in a null even if the stored
  // value has none. A longer value fails the query and gives the unreadable marker.
  DWORD bytes = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(handle, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  RegCloseKey(handle);
  if (status != ERROR_SUCCESS || type != REG_SZ) return L"<unreadable>";
  return buffer;
}

std::wstring ClassKey(REFCLSID clsid = CLSID_RobVirtualController) {
  // A class identity in braces takes 38 characters, 39 with its null, so 40 are enough.
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

TEST(VirtualControllerIdentity, IsItsOwn) {
  EXPECT_FALSE(IsEqualCLSID(CLSID_RobVirtualController, CLSID_RobControllerChannel));
}

TEST_F(ChannelModule, RegistersItselfAndServesThroughTheRegistry) {
  ASSERT_EQ(entries.registerServer(), S_OK);
  const std::wstring server = ReadClassesRootText(ClassKey() + L"\\InprocServer32", nullptr);
  // Only the module's name is looked for, since the rest of the path depends on where it was
  // built.
  EXPECT_NE(server.find(L"robvirtualcontroller"), std::wstring::npos) << ::testing::PrintToString(server);
  EXPECT_EQ(ReadClassesRootText(ClassKey() + L"\\InprocServer32", L"ThreadingModel"), L"Both");
  EXPECT_EQ(ReadClassesRootText(ClassKey() + L"\\ProgID", nullptr), kProgId);
  CLSID byProgId{};
  ASSERT_EQ(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_RobVirtualController));
  // Registering the simulator does not make it the channel of the machine.
  EXPECT_EQ(ReadClassesRootText(ClassKey(CLSID_RobControllerChannel) + L"\\InprocServer32", nullptr), L"<missing>");
  {
    ComPtr<IRobControllerChannel> channel;
    // Holds on a machine where no channel is registered under that class, which the check above
    // has just confirmed for its InprocServer32 key.
    EXPECT_EQ(ConnectThroughComponentModel(UniqueControllerName(), channel), REGDB_E_CLASSNOTREG);
  }

  {
    const std::wstring name = UniqueControllerName();
    ComPtr<IRobControllerChannel> channel;
    ASSERT_EQ(ConnectThroughComponentModel(name, channel, CLSID_RobVirtualController), S_OK);
    EXPECT_EQ(Get(channel.get(), name, L"PgmMem").text, L"-tot_mem 33554432 -used_mem 4718592");
    EXPECT_EQ(entries.canUnloadNow(), S_FALSE);  // a channel of the module is alive
  }
  // The block above has ended and released its channel, so nothing holds the module any more.
  EXPECT_EQ(entries.canUnloadNow(), S_OK);

  ASSERT_EQ(entries.unregisterServer(), S_OK);
  EXPECT_EQ(ReadClassesRootText(ClassKey() + L"\\InprocServer32", nullptr), L"<missing>");
  // Unregistering must take away the ProgID as well as the class key.
  EXPECT_NE(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_EQ(entries.unregisterServer(), S_OK);  // twice is fine
}

TEST_F(ChannelModule, ClassObjectOnlyForItsClass) {
  ComPtr<IClassFactory> classObject;
  EXPECT_EQ(entries.getClassObject(CLSID_RobVirtualController, rob::IidOf<IClassFactory>(), classObject.out_void()),
            S_OK);
  ASSERT_TRUE(classObject);
  // Two identities that must be turned down: the channel's class, and an interface identity passed
  // where a class is expected.
  for (const CLSID& clsid : {CLSID_RobControllerChannel, rob::IidOf<IClassFactory>()}) {
    ComPtr<IClassFactory> other;
    EXPECT_EQ(entries.getClassObject(clsid, rob::IidOf<IClassFactory>(), other.out_void()), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(other);
  }

  ComPtr<IUnknown> aggregated;
  // Any non-null outer object asks for aggregation; the class object itself merely stands in for
  // one.
  EXPECT_EQ(classObject->CreateInstance(classObject.get(), rob::IidOf<IUnknown>(), aggregated.out_void()),
            CLASS_E_NOAGGREGATION);
  ComPtr<IRobControllerChannel> wrongInterface;
  // The class creates the channel factory, not a channel; channels come from the factory's
  // Connect.
  EXPECT_EQ(classObject->CreateInstance(nullptr, rob::IidOf<IRobControllerChannel>(), wrongInterface.out_void()),
            E_NOINTERFACE);

  // A client's reference to the class object holds the module, as a server lock does.
  EXPECT_EQ(entries.canUnloadNow(), S_FALSE);
  EXPECT_EQ(classObject->LockServer(TRUE), S_OK);
  EXPECT_EQ(classObject->LockServer(FALSE), S_OK);
  classObject.Reset();
  EXPECT_EQ(entries.canUnloadNow(), S_OK);
}

// An unbalanced LockServer(FALSE) takes nothing away: the count never goes
// below zero, so a later server lock still holds the module.
TEST_F(ChannelModule, UnbalancedLockServerChangesNothing) {
  ComPtr<IClassFactory> classObject;
  ASSERT_EQ(entries.getClassObject(CLSID_RobVirtualController, rob::IidOf<IClassFactory>(), classObject.out_void()),
            S_OK);
  EXPECT_EQ(classObject->LockServer(FALSE), S_OK);
  EXPECT_EQ(classObject->LockServer(FALSE), S_OK);
  // If the count had been let down to -2, this lock would only bring it to -1. Stopped at zero, it
  // becomes 1 and holds the module.
  EXPECT_EQ(classObject->LockServer(TRUE), S_OK);
  classObject.Reset();
  EXPECT_EQ(entries.canUnloadNow(), S_FALSE);  // the server lock alone
  // The lock can be given back only through a class object, so a new one is fetched. Both it and
  // the lock must go before the module may unload.
  ASSERT_EQ(entries.getClassObject(CLSID_RobVirtualController, rob::IidOf<IClassFactory>(), classObject.out_void()),
            S_OK);
  EXPECT_EQ(classObject->LockServer(FALSE), S_OK);
  classObject.Reset();
  EXPECT_EQ(entries.canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace rob::vc::testing
