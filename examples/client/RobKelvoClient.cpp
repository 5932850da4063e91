// A client of the component: creates RobKelvo6 by its ProgID through the
// platform's component model, asks it for its interfaces, binds it with Init to
// the channel that this program provides, reads the program memory and shows the
// last-error text of a call that fails.
//
//   example_robkelvo_client [path of librobkelvo.so]   (Linux; the build's module by default)
//   example_robkelvo_client                            (Windows, after regsvr32 robkelvo.dll)
#include <cstdio>
#include <string>

#include "examples/client/ComponentSetup.h"
#include "examples/client/ExampleChannel.h"
#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"

namespace {

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

// Reports a failed step; true when the step succeeded.
bool Succeeded(const char* what, HRESULT hr) {
  if (FAILED(hr)) std::printf("%s failed: 0x%08X\n", what, static_cast<unsigned>(hr));
  return SUCCEEDED(hr);
}

struct Interface {
  const char* name;
  const IID* iid;
};
const Interface kInterfaces[] = {
    {"IRobKelvo", &rob::IidOf<IRobKelvo>()},
    {"IRobKelvo2", &rob::IidOf<IRobKelvo2>()},
    {"IRobKelvo3", &rob::IidOf<IRobKelvo3>()},
    {"IRobExecution", &rob::IidOf<IRobExecution>()},
    {"IRobExecution2", &rob::IidOf<IRobExecution2>()},
    {"IRobExecution3", &rob::IidOf<IRobExecution3>()},
    {"IRobHoldToRun", &rob::IidOf<IRobHoldToRun>()},
    {"IRobSubscribe", &rob::IidOf<IRobSubscribe>()},
    {"IRobModifyAllPositions", &rob::IidOf<IRobModifyAllPositions>()},
    {"IRobKelvoSymbolInfo", &rob::IidOf<IRobKelvoSymbolInfo>()},
    {"IRobKelvoSymbolInfo2", &rob::IidOf<IRobKelvoSymbolInfo2>()},
    {"IRobKelvoSymbolSearch", &rob::IidOf<IRobKelvoSymbolSearch>()},
    {"IRobKelvoSymbolSearch2", &rob::IidOf<IRobKelvoSymbolSearch2>()},
    {"IRobHelperBase", &rob::IidOf<IRobHelperBase>()},
};

int Run(const char* modulePath) {
  if (!Succeeded("Registering the module", example::RegisterComponentModule(modulePath))) return 1;
  DWORD channelCookie = 0;
  if (!Succeeded("Registering the channel", example::RegisterExampleChannel(&channelCookie))) return 1;

  CLSID clsid{};
  if (!Succeeded("CLSIDFromProgID(RobKelvo.RobKelvo6)", CLSIDFromProgID(L"RobKelvo.RobKelvo6", &clsid))) return 1;
  rob::ComPtr<IRobKelvo> kelvo;
  if (!Succeeded("CoCreateInstance(RobKelvo6)",
                 CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, rob::IidOf<IRobKelvo>(), kelvo.out_void())))
    return 1;
  std::printf("Created RobKelvo.RobKelvo6\n");

  for (const Interface& itf : kInterfaces) {
    rob::ComPtr<IUnknown> answer;
    const HRESULT hr = kelvo->QueryInterface(*itf.iid, answer.out_void());
    std::printf("  %-24s %s\n", itf.name, SUCCEEDED(hr) ? "yes" : "no");
  }

  rob::Bstr url(L"/Example/KELVO");
  HRESULT hr = kelvo->Init(url.get());
  std::printf("Init(/Example/KELVO): 0x%08X\n", static_cast<unsigned>(hr));
  if (!Succeeded("Init", hr)) return 1;

  ULONG total = 0;
  ULONG used = 0;
  hr = kelvo->GetPgmMem(nullptr, &total, &used);
  std::printf("GetPgmMem: 0x%08X, total %u, used %u\n", static_cast<unsigned>(hr), static_cast<unsigned>(total),
              static_cast<unsigned>(used));

  // A bound object refuses another controller; the last-error text says why.
  rob::Bstr other(L"/Other/KELVO");
  hr = kelvo->Init(other.get());
  rob::ComPtr<IRobHelperBase> helper;
  rob::Bstr text;
  if (SUCCEEDED(kelvo.As(helper))) helper->GetLastErrorInfo(text.out());
  std::printf("Init(/Other/KELVO): 0x%08X, last error \"%s\"\n", static_cast<unsigned>(hr), Narrow(text.get()).c_str());

  helper.Reset();
  kelvo.Reset();
  example::RevokeExampleChannel(channelCookie);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const char* modulePath = argc > 1 ? argv[1] : ROB_EXAMPLE_MODULE;
  const int result = Run(modulePath);
  if (SUCCEEDED(init)) CoUninitialize();
  return result;
}
