// The virtual controller's module as regsvr32 registers it (Windows lanes, a
// CTest fixture runs regsvr32 before and after): under its own identity and
// ProgID, never as the controller channel.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include <string>

#include "channel/VirtualControllerModule.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc::testing {
namespace {

// Keeps the test's thread in the multithreaded COM apartment for one scope. The tests declare it
// before their ComPtr locals, so it is destroyed after them; the other way round, interfaces would
// be released after CoUninitialize had ended COM for the thread.
class Apartment {
 public:
  Apartment() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~Apartment() {
    // S_FALSE, COM already initialized on this thread in the same mode, is a success too and needs
    // its own CoUninitialize. A failed CoInitializeEx must not be balanced.
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

// Asks for the InprocServer32 subkey, so a bare CLSID key left without its server counts as
// absent.
bool ClassKeyExists(REFCLSID clsid) {
  // A GUID in braces takes 38 characters and the terminator, so 40 are enough.
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  HKEY key = nullptr;
  const std::wstring path = std::wstring(L"CLSID\\") + text + L"\\InprocServer32";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

HRESULT CreateFactory(REFCLSID clsid, ComPtr<IRobChannelFactory>& factory) {
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, rob::IidOf<IRobChannelFactory>(), factory.out_void());
}

// The channel family's type library as the registry names it (locale 0x409, 1.0).
HRESULT LoadRegisteredChannelLibrary(ComPtr<ITypeLib>& library) {
  return LoadRegTypeLib(LIBID_ROBCHANNELLib, 1, 0, 0x409, library.out());
}

// The module lies beside the test program (the build copies it there).
std::wstring ModuleBesideTheProgram() {
  wchar_t path[MAX_PATH] = {};
  // n does not count the terminator. If the call fails, n is 0 and s is empty; find_last_of then
  // gives npos, npos + 1 wraps to 0, and the result is the bare file name.
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1) + L"robvirtualcontroller.dll";
}

// The library's identity and that it describes the channel and both sinks.
void ExpectTheChannelLibrary(ITypeLib* library) {
  TLIBATTR* attributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, LIBID_ROBCHANNELLib));
  EXPECT_EQ(attributes->wMajorVerNum, 1);
  EXPECT_EQ(attributes->wMinorVerNum, 0);
  // The TLIBATTR belongs to the library and has to go back through it. The checks above are
  // EXPECTs, so a mismatch does not skip this line.
  library->ReleaseTLibAttr(attributes);
  for (const IID* iid : {&rob::IidOf<IRobControllerChannel>(), &rob::IidOf<IRobChannelFactory>(),
                         &rob::IidOf<IRobResultSink>(), &rob::IidOf<IRobEventSink>()}) {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(library->GetTypeInfoOfGuid(*iid, info.out()), S_OK);
  }
}

TEST(RegisteredByRegsvr32, TheModuleCarriesTheChannelTypeLibrary) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library from the file without registering it, so this test reads the
  // module itself and leaves the registry as it found it.
  ASSERT_EQ(LoadTypeLibEx(ModuleBesideTheProgram().c_str(), REGKIND_NONE, library.out()), S_OK);
  ExpectTheChannelLibrary(library.get());
}

TEST(RegisteredByRegsvr32, RegistersTheChannelTypeLibraryFromTheModule) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  ComPtr<ITypeLib> library;
  // Here the lookup starts from the LIBID in the registry, and the path query below shows which
  // file the entry points to.
  ASSERT_EQ(LoadRegisteredChannelLibrary(library), S_OK);
  ExpectTheChannelLibrary(library.get());
  Bstr path;
  ASSERT_EQ(QueryPathOfRegTypeLib(LIBID_ROBCHANNELLib, 1, 0, 0x409, path.out()), S_OK);
  const std::wstring registered(path.get());
  // Only the file name is compared, because the directory depends on where the build put the
  // module.
  EXPECT_NE(registered.find(L"robvirtualcontroller.dll"), std::wstring::npos);
}

TEST(RegisteredByRegsvr32, UnderItsOwnIdentityOnly) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  CLSID byProgId{};
  ASSERT_EQ(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_RobVirtualController));
  EXPECT_TRUE(ClassKeyExists(CLSID_RobVirtualController));
  // Registering the virtual controller must not claim the class of the controller channel. The
  // next check needs a machine on which nothing else has registered that class.
  EXPECT_FALSE(ClassKeyExists(CLSID_RobControllerChannel));

  ComPtr<IRobChannelFactory> factory;
  EXPECT_EQ(CreateFactory(CLSID_RobControllerChannel, factory), REGDB_E_CLASSNOTREG);
  // Creates from the CLSID the ProgID gave, so the whole chain from name to class to a working
  // factory is covered, not just the keys.
  ASSERT_EQ(CreateFactory(byProgId, factory), S_OK);
  const std::wstring name = UniqueControllerName();
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str());
  ComPtr<IRobControllerChannel> channel;
  ASSERT_EQ(factory->Connect(nullptr, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            S_OK);
  VariantClear(&record.data);
  // A fresh name gives a controller with its starting values: 33554432 bytes are 32 MiB in total,
  // 4718592 are 4.5 MiB used.
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").text, L"-tot_mem 33554432 -used_mem 4718592");
}

// Needs the registry state after regsvr32 has removed the entries, the opposite of what the tests
// above need, so the two suites cannot both pass against one state.
TEST(UnregisteredByRegsvr32, EntriesAreGone) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  CLSID byProgId{};
  EXPECT_NE(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_FALSE(ClassKeyExists(CLSID_RobVirtualController));
  EXPECT_FALSE(ClassKeyExists(CLSID_RobControllerChannel));
  ComPtr<ITypeLib> library;
  EXPECT_TRUE(FAILED(LoadRegisteredChannelLibrary(library)));
  wchar_t libid[40] = {};
  StringFromGUID2(LIBID_ROBCHANNELLib, libid, 40);
  HKEY key = nullptr;
  // Looks for the library's own key as well, since loading version 1.0 could also fail while the
  // key above it was still there.
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"TypeLib\\") + libid).c_str(), 0, KEY_READ, &key),
            ERROR_SUCCESS);
  // Reached with an open key only when the expectation above failed.
  if (key) RegCloseKey(key);
}

}  // namespace
}  // namespace rob::vc::testing
