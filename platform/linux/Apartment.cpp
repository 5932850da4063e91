// Apartments are only counted, per thread: nothing here depends on them, but
// the answers match the platform's so that callers behave the same.
#include "rob/platform.h"

namespace {

struct ThreadApartment {
  ULONG count = 0;
  bool singleThreaded = false;
};
thread_local ThreadApartment apartment;

}  // namespace

extern "C" {

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved) return E_INVALIDARG;
  const bool singleThreaded = (dwCoInit & COINIT_APARTMENTTHREADED) != 0;
  if (apartment.count == 0) {
    apartment.singleThreaded = singleThreaded;
    apartment.count = 1;
    return S_OK;
  }
  if (apartment.singleThreaded != singleThreaded) return RPC_E_CHANGED_MODE;
  ++apartment.count;
  return S_FALSE;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (apartment.count > 0) --apartment.count;
}

}  // extern "C"
