/*
 * Sets up what the component needs in the process and creates its classes. ComApartment and
 * BuiltInController do their work in the constructor, keep the HRESULT for the caller to test, and
 * undo in the destructor only what succeeded. The controller registration is shared by all
 * BuiltInController objects through one mutex-guarded record.
 */
#include "tools/kelvo/ComponentHost.h"

#include <iterator>
#include <mutex>

#include "channel/VirtualControllerModule.h"
#include "tools/kelvo/ComponentModule.h"

namespace rob::kelvo {

namespace {

// Indexed by class version minus one, so the order matters: version 3 is entry 2.
constexpr const wchar_t* kProgIds[] = {
    L"RobKelvo.RobKelvo",  L"RobKelvo.RobKelvo2", L"RobKelvo.RobKelvo3",
    L"RobKelvo.RobKelvo4", L"RobKelvo.RobKelvo5", L"RobKelvo.RobKelvo6",
};

struct ControllerRegistration {
  std::mutex mutex;
  int users = 0;
  DWORD cookie = 0;
  HRESULT result = E_FAIL;
};

ControllerRegistration& Registration() {
  static ControllerRegistration registration;
  return registration;
}

}  // namespace

ComApartment::ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}

ComApartment::~ComApartment() {
  // Only a successful CoInitializeEx may be balanced, and that includes S_FALSE for a thread that
  // was already initialized.
  if (SUCCEEDED(result_)) CoUninitialize();
}

BuiltInController::BuiltInController() {
  ControllerRegistration& r = Registration();
  std::lock_guard lock(r.mutex);
  // A failed attempt leaves users at 0, so the next object tries again instead of inheriting the
  // failure.
  if (r.users == 0) r.result = RobVirtualControllerRegister(&r.cookie);
  result_ = r.result;
  if (SUCCEEDED(result_)) ++r.users;
}

BuiltInController::~BuiltInController() {
  // An object whose registration failed was never counted, so it must not lower the count.
  if (FAILED(result_)) return;
  ControllerRegistration& r = Registration();
  std::lock_guard lock(r.mutex);
  if (--r.users == 0) RobVirtualControllerRevoke(r.cookie);
}

const wchar_t* ProgIdOf(LONG classVersion) {
  if (classVersion < 1 || classVersion > static_cast<LONG>(std::size(kProgIds))) return nullptr;
  return kProgIds[classVersion - 1];
}

// step is set before each action, so on failure it still names the one that failed. The module
// must be registered before the ProgID lookup, which depends on its entries.
HRESULT CreateComponent(LONG classVersion, rob::ComPtr<IRobKelvo>& object, const char** step) {
  const wchar_t* progId = ProgIdOf(classVersion);
  *step = "choosing the class";
  if (progId == nullptr) return E_INVALIDARG;
  *step = "registering the component's module";
  if (const HRESULT hr = RegisterComponentModule(); FAILED(hr)) return hr;
  CLSID clsid{};
  *step = "looking up the ProgID";
  if (const HRESULT hr = CLSIDFromProgID(progId, &clsid); FAILED(hr)) return hr;
  *step = "creating the object";
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, rob::IidOf<IRobKelvo>(), object.out_void());
}

std::wstring LastErrorText(IUnknown* object) {
  rob::ComPtr<IRobHelperBase> helper;
  if (object == nullptr || FAILED(object->QueryInterface(rob::IidOf<IRobHelperBase>(), helper.out_void()))) {
    return {};
  }
  rob::Bstr text;
  if (FAILED(helper->GetLastErrorInfo(text.out())) || !text) return {};
  return std::wstring(text.get(), text.Length());
}

}  // namespace rob::kelvo
