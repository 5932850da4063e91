// UnpackKelvoBuildLogChange: the data of a "BuildLogChange" event names the
// task whose build log changed: "-Task <task>", anything after the name ignored.
#include "core/ErrorSite.h"
#include "core/RobKelvoImpl.h"
#include "platform/text/CompiledScan.h"

namespace {

using namespace rob::core;
using namespace rob::text::literals;

constexpr ErrorSite<> kNullTask{L"", 1015};
constexpr ErrorSite<> kNullData{L"", 1020};
constexpr ErrorSite<> kInvalidVariant{L"UnpackKelvoBuildLogChange - Invalid VARIANT", 1024};
constexpr ErrorSite<const wchar_t*> kNotParsed{L"UnpackKelvoBuildLogChange. Could not parse data: %s", 1036};
constexpr ErrorSite<> kNoMemoryForName{L"", 1041};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackKelvoBuildLogChange(VARIANT* var, BSTR* Task) {
  const wchar_t* const source = kRobKelvoImpl;
  if (Task == nullptr) return ReportError(E_POINTER, source, kNullTask);
  *Task = nullptr;
  if (var == nullptr) return ReportError(E_INVALIDARG, source, kNullData);
  if (var->vt != VT_BSTR || var->bstrVal == nullptr) return ReportError(E_FAIL, source, kInvalidVariant);

  wchar_t name[33] = {};  // at most 32 characters are read
  if (rob::text::Scan(var->bstrVal, L"-Task %32s"_scan, name) < 1) {
    return ReportError(E_FAIL, source, kNotParsed, static_cast<const wchar_t*>(var->bstrVal));
  }
  *Task = SysAllocString(name);
  if (*Task == nullptr) return ReportError(E_OUTOFMEMORY, source, kNoMemoryForName);
  return S_OK;
}
