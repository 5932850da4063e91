// Creates each ProgID given on the command line through the platform's
// component model and says what came of it: the test of persistent
// registration runs it as a separate process after robregsvr.
//   registry_probe PROGID...    exit 0 when every one was created
#include <cstdio>
#include <string>

#include "rob/owners.h"
#include "rob/platform.h"

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const std::wstring progId(name.begin(), name.end());
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (SUCCEEDED(hr)) {
      rob::ComPtr<IUnknown> object;
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, rob::IidOf<IUnknown>(), object.out_void());
    }
    std::printf("%s: %s (0x%08X)\n", name.c_str(), SUCCEEDED(hr) ? "created" : "not created", static_cast<unsigned>(hr));
    if (FAILED(hr)) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
