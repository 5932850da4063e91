// The virtual controller's module as regsvr32 registers it (Windows lanes, a
// CTest fixture runs regsvr32 before and after): under its own identity and
// ProgID, never as the controller channel.
#include <gtest/gtest.h>

#include "ChannelTestSupport.h"
#include "channel/VirtualControllerModule.h"

namespace rob::vc::testing {
namespace {

class Apartment {
 public:
  Apartment() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

bool ClassKeyExists(REFCLSID clsid) {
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

TEST(RegisteredByRegsvr32, UnderItsOwnIdentityOnly) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  CLSID byProgId{};
  ASSERT_EQ(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_TRUE(IsEqualCLSID(byProgId, CLSID_RobVirtualController));
  EXPECT_TRUE(ClassKeyExists(CLSID_RobVirtualController));
  EXPECT_FALSE(ClassKeyExists(CLSID_RobControllerChannel));

  ComPtr<IRobChannelFactory> factory;
  EXPECT_EQ(CreateFactory(CLSID_RobControllerChannel, factory), REGDB_E_CLASSNOTREG);
  ASSERT_EQ(CreateFactory(byProgId, factory), S_OK);
  const std::wstring name = UniqueControllerName();
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str());
  ComPtr<IRobControllerChannel> channel;
  ASSERT_EQ(factory->Connect(nullptr, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void()),
            S_OK);
  VariantClear(&record.data);
  EXPECT_EQ(Get(channel.get(), name, L"PgmMem").text, L"-tot_mem 33554432 -used_mem 4718592");
}

TEST(UnregisteredByRegsvr32, EntriesAreGone) {
  Apartment apartment;
  ASSERT_TRUE(SUCCEEDED(apartment.Result()));
  CLSID byProgId{};
  EXPECT_NE(CLSIDFromProgID(kProgId, &byProgId), S_OK);
  EXPECT_FALSE(ClassKeyExists(CLSID_RobVirtualController));
  EXPECT_FALSE(ClassKeyExists(CLSID_RobControllerChannel));
}

}  // namespace
}  // namespace rob::vc::testing
