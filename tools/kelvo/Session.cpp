/*
 * Binds one component object to one controller and carries the requests made to it. Open goes in a
 * fixed order: the apartment, the built-in controller when simulating, the object and its further
 * interfaces, and last Init with the URL. Failed result codes become ComponentFailure, whose exit
 * code is settled by Open and the constructor. Afterwards Send makes each request either directly
 * or through a ResultWaiter, and its return value tells the caller whether a reply is left to
 * unpack.
 */
#include "tools/kelvo/Session.h"

#include "channel/VirtualController.h"
#include "channel/symbols/CellFile.h"
#include "tools/kelvo/ComponentModule.h"
#include "tools/kelvo/ErrorText.h"
#include "tools/kelvo/Failure.h"
#include "tools/kelvo/ResultWaiter.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Where the component's registration comes from, for a class that cannot be created.
std::wstring RegistrationHint() {
#ifdef _WIN32
  return L"is robkelvo.dll registered (regsvr32 robkelvo.dll)?";
#else
  return L"the module is " + Widen(ComponentModulePath());
#endif
}

// What a failed reply says when it carries no text of its own.
constexpr wchar_t kNoReplyText[] = L"the reply carries no error text";

// Init's lines that refuse the URL itself: a command-line mistake.
constexpr long kUrlLines[] = {154, 161, 165, 179, 197};

// Compares the first trace entry with each listed line, so "RobKelvoImpl[161]" matches and gives
// the usage exit code. The list has to follow Init's source: if its lines shift, a refused URL is
// reported as a missing connection.
bool InitRefusedTheUrl(const std::string& text) {
  const ErrorText split = SplitErrorText(text);
  // Without a trace there is no first entry, and front() on an empty container is undefined.
  if (split.trace.empty()) return false;
  for (const long line : kUrlLines) {
    if (split.trace.front() == "RobKelvoImpl[" + std::to_string(line) + "]") return true;
  }
  return false;
}

// Takes the length from the BSTR itself, so text after an embedded null character is kept.
std::wstring ReplyText(const VARIANT& data) {
  if (data.vt != VT_BSTR || data.bstrVal == nullptr) return kNoReplyText;
  return std::wstring(data.bstrVal, SysStringLen(data.bstrVal));
}

}  // namespace

// For "/DEMO/KELVO" the second slash is at 5, so four characters from position 1 give "DEMO".
// "/DEMO" has no second slash and gives an empty name, as does "//KELVO".
std::wstring ControllerNameOf(const std::wstring& url) {
  if (url.empty() || url[0] != L'/') return {};
  const std::size_t end = url.find(L'/', 1);
  return end == std::wstring::npos ? std::wstring() : url.substr(1, end - 1);
}

Session::Session(const SessionOptions& options) : options_(options) {
  try {
    Open();
  } catch (ComponentFailure& failure) {
    // Only the general code is replaced, so a kExitUsage chosen in Open survives. The catch by
    // reference and the bare throw pass on the same object with the change.
    if (failure.exitCode == kExitFailed) failure.exitCode = kExitNoConnection;
    throw;
  }
}

void Session::Open() {
  // RPC_E_CHANGED_MODE means that the thread already entered COM with another concurrency model;
  // COM is usable there, so opening goes on.
  if (FAILED(apartment_.result()) && apartment_.result() != RPC_E_CHANGED_MODE) {
    Fail("entering the component model", apartment_.result(), L"");
  }
  const std::wstring url = Widen(options_.url);
  if (options_.simulate) {
    builtIn_.emplace();
    if (FAILED(builtIn_->result())) Fail("registering the virtual controller", builtIn_->result(), L"");
    // A URL without a name is the component's to refuse at Init.
    if (const std::wstring name = ControllerNameOf(url); !name.empty()) controller_ = rob::vc::BindController(name);
    // Level, program and faults are set before Init, so the simulated controller is configured
    // when the object connects. Each needs controller_, which stays null when the URL gave no
    // name.
    if (options_.level) {
      if (!controller_) Fail("configuring the virtual controller", E_INVALIDARG, L"the URL names no controller");
      controller_->SetLevel(*options_.level);
    }
    if (!options_.cell.empty()) {
      if (!controller_) Fail("configuring the virtual controller", E_INVALIDARG, L"the URL names no controller");
      controller_->SetProgram(rob::vc::ReadCellFile(options_.cell));  // a CellError says what is wrong
    }
    if (options_.faults) {
      if (!controller_) Fail("configuring the virtual controller", E_INVALIDARG, L"the URL names no controller");
      controller_->Faults().Set(*options_.faults);
    }
  }
  const char* step = nullptr;
  if (const HRESULT hr = CreateComponent(options_.classVersion, kelvo_, &step); FAILED(hr)) {
    Fail(step, hr, std::wstring(L"cannot create ") + (ProgId() ? ProgId() : L"the class") + L" by its ProgID; " +
                       RegistrationHint());
  }
  kelvo_.As(subscriber_);
  // For lower class versions kelvo3_ stays null, and callers of Kelvo3() must expect that.
  if (options_.classVersion >= 6) kelvo_.As(kelvo3_);
  rob::Bstr bstrUrl(url.c_str(), static_cast<UINT>(url.size()));
  const HRESULT init = kelvo_->Init(bstrUrl.get());
  if (SUCCEEDED(init)) return;
  // The error text is read straight after Init, before another call on the object can replace it.
  ComponentFailure failure("Init", init, Narrow(LastErrorText(kelvo_.get())), kExitNoConnection);
  if (InitRefusedTheUrl(failure.text)) {
    failure.exitCode = kExitUsage;
  } else if (init == REGDB_E_CLASSNOTREG && !options_.simulate) {
    failure.hint =
        "no controller channel is registered with the platform, so there is no controller to connect to; "
        "give --simulate to use the virtual controller built into this program instead (a simulated cell)";
  }
  throw failure;
}

Session::~Session() = default;

// Does nothing when the object does not offer the helper interface.
void Session::ClearLastError() const {
  rob::ComPtr<IRobHelperBase> helper;
  if (FAILED(kelvo_.As(helper))) return;
  rob::Variant empty;
  empty.SetBstr(rob::Bstr(L""));
  helper->SetLastErrorInfo(empty.get());
}

// The last-error text is fetched only on failure, so call this right after the request it judges.
void Session::Check(const char* step, HRESULT hr) const {
  if (FAILED(hr)) Fail(step, hr, LastErrorText(kelvo_.get()));
}

void Session::Fail(const char* step, HRESULT hr, const std::wstring& text) const {
  throw ComponentFailure(step, hr, Narrow(text));
}

bool Session::Send(const char* step, const std::function<HRESULT(RobInParams*)>& issue, rob::Variant* reply) {
  if (!options_.async) {
    Check(step, issue(nullptr));
    return false;
  }
  auto waiter = ResultWaiter::Make();
  // Numbers start at 1 and differ between requests; relaxed order is enough because only the
  // number itself is shared.
  RobInParams rip = waiter->Params(nextUserDef_.fetch_add(1, std::memory_order_relaxed));
  // The component gets the same limit as the wait below, converted to milliseconds: 10 s becomes
  // 10000.
  rip.timeOut = static_cast<ULONG>(std::chrono::milliseconds(kReplyTimeout).count());
  // A failure the component finds itself is returned (and also delivered to the
  // sink): the return code decides.
  Check(step, issue(&rip));
  HRESULT hr = S_OK;
  rob::Variant data;
  if (!waiter->Wait(kReplyTimeout, &hr, data.get())) {
    Fail(step, kTimedOut, L"no reply within " + std::to_wstring(kReplyTimeout.count()) + L" s");
  }
  if (FAILED(hr)) Fail(step, hr, ReplyText(*data.get()));
  if (reply != nullptr) {
    // Frees what the reply held before the plain structure copy overwrites it.
    reply->Clear();
    *reply->get() = *data.get();
    // Ownership has moved to *reply; without this reset both variants would free the same string.
    VariantInit(data.get());
  }
  return true;
}

}  // namespace rob::kelvo
