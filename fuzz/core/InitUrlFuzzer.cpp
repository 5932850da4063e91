// Init's URL parser through Init itself, on a new object each time: a URL that
// parses binds the object to the virtual controller of that name, anything else
// leaves the last-error text. The object and its channel are released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "channel/VirtualControllerModule.h"
#include "fuzz/support/FuzzText.h"
#include "fuzz/support/KelvoObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rob::fuzz::EnterComponentModel();
  DWORD cookie = 0;  // registered for the life of the process
  if (FAILED(RobVirtualControllerRegister(&cookie))) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const rob::ComPtr<IRobKelvo> kelvo = rob::fuzz::CreateKelvoObject<IRobKelvo>(CLSID_RobKelvo6);
  rob::Bstr url = rob::Bstr::Attach(rob::fuzz::AllocateBstr(rob::fuzz::TextFromBytes(data, size)));
  if (FAILED(kelvo->Init(url.get()))) rob::fuzz::ReadLastError(*kelvo.get());
  return 0;
}
