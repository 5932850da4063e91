// UnpackPgmMem of IRobKelvo: a VARIANT holding a BSTR made from the input.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzText.h"
#include "fuzz/support/KelvoObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const rob::ComPtr<IRobKelvo> kelvo = rob::fuzz::CreateKelvoObject<IRobKelvo>(CLSID_RobKelvo6);
  rob::Variant reply;
  rob::fuzz::MakeTextVariant(rob::fuzz::TextFromBytes(data, size), reply);
  ULONG total = 0, used = 0;
  if (FAILED(kelvo->UnpackPgmMem(reply.get(), &total, &used))) rob::fuzz::ReadLastError(*kelvo.get());
  return 0;
}
