// A client program built against the installed package (C++17): creates the
// component by ProgID, binds it to the virtual controller registered in-process
// under the channel's identity, and reads the program memory. It names the
// interface by its IID_ constant, as portable client code does.
#include <cstdio>

#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "robkelvo/RobVirtualController.h"

// The identities are constants of the language, usable at compile time.
static_assert(IID_IRobKelvo.Data1 == rob::IidOf<IRobKelvo>().Data1);

int main() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
  DWORD cookie = 0;
  HRESULT hr = RobVirtualControllerRegister(&cookie);
  if (FAILED(hr)) {
    std::printf("consumer: RobVirtualControllerRegister failed: 0x%08X\n", static_cast<unsigned>(hr));
    return 1;
  }
  int result = 1;
  {
    CLSID clsid{};
    rob::ComPtr<IRobKelvo> kelvo;
    hr = CLSIDFromProgID(L"RobKelvo.RobKelvo6", &clsid);
    if (SUCCEEDED(hr)) {
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IRobKelvo, kelvo.out_void());
    }
    rob::Bstr url(L"/CONSUMER/KELVO");
    if (SUCCEEDED(hr)) hr = kelvo->Init(url.get());
    ULONG total = 0;
    ULONG used = 0;
    if (SUCCEEDED(hr)) hr = kelvo->GetPgmMem(nullptr, &total, &used);
    std::printf("consumer: GetPgmMem 0x%08X, total %u, used %u\n", static_cast<unsigned>(hr), static_cast<unsigned>(total),
                static_cast<unsigned>(used));
    if (SUCCEEDED(hr) && total != 0) result = 0;
  }
  RobVirtualControllerRevoke(cookie);
  CoUninitialize();
  return result;
}
