// Each ROB_CHECK_... case is an operation the compiler must refuse, with the
// named fault in its message; with ROB_CHECK_NONE the same operations,
// corrected, must compile. The build runs every case (see CMakeLists.txt).
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"

namespace {

using namespace rob::core;

#if defined(ROB_CHECK_MISSING_LINE)
// The controller-error line is left out.
constexpr RequestShape kShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"Probe",
    .sinkCheckLine = 1,
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 3,
    .unpackTraceLine = kNoLine,
};
#elif defined(ROB_CHECK_ZERO_LINE)
constexpr RequestShape kShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"Probe",
    .sinkCheckLine = 1,
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 0,
    .unpackTraceLine = kNoLine,
    .controllerErrorLine = 4,
};
#elif defined(ROB_CHECK_MISSING_RESOURCE)
constexpr RequestShape kShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .sinkCheckLine = 1,
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 3,
    .unpackTraceLine = kNoLine,
    .controllerErrorLine = 4,
};
#else
constexpr RequestShape kShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"Probe",
    .sinkCheckLine = 1,
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 3,
    .unpackTraceLine = kNoLine,
    .controllerErrorLine = 4,
};
#endif

constexpr RequestShape kSilentShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"Probe",
#if defined(ROB_CHECK_SILENT_SINK_WITH_LINE)
    .sinkCheckLine = 1,
#else
    .sinkCheckLine = kNoLine,
#endif
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 3,
    .unpackTraceLine = kNoLine,
    .controllerErrorLine = 4,
    .sinkCheck = SinkCheck::Silent,
};

constexpr RequestShape kUnpackingShape{
    .source = kRobKelvoImpl,
    .verb = L"GET",
    .resource = L"Probe",
    .sinkCheckLine = 1,
    .notInitialized = {L"Probe. Helper used before initialized", 2},
    .channelFailureLine = 3,
#if defined(ROB_CHECK_UNPACK_WITHOUT_TRACE_LINE)
    .unpackTraceLine = kNoLine,
#else
    .unpackTraceLine = 5,
#endif
    .controllerErrorLine = 4,
    .unpack = UnpackWhen::ReplySucceeded,
};

class PlainOperation final : public RequestOperation {
 public:
  static constexpr const RequestShape& kShape = ::kShape;
#if defined(ROB_CHECK_MISSPELLED_HOOK)
  CheckResult CheckArgument(RequestContext&, RequestText&) noexcept override { return CheckResult::Pass(); }
#else
  CheckResult CheckArguments(RequestContext&, RequestText&) noexcept override { return CheckResult::Pass(); }
#endif
};

class SilentOperation final : public RequestOperation {
 public:
  static constexpr const RequestShape& kShape = kSilentShape;
};

#if defined(ROB_CHECK_UNPACK_WITHOUT_UNPACKING_BASE)
class UnpackingOperationProbe final : public RequestOperation {
 public:
  static constexpr const RequestShape& kShape = kUnpackingShape;
};
#else
class UnpackingOperationProbe final : public UnpackingOperation {
 public:
  static constexpr const RequestShape& kShape = kUnpackingShape;
#if !defined(ROB_CHECK_MISSING_UNPACK)
  HRESULT Unpack(VARIANT*) noexcept override { return S_OK; }
#endif
};
#endif

#if defined(ROB_CHECK_NOT_FINAL)
class OpenOperation : public RequestOperation {
#else
class OpenOperation final : public RequestOperation {
#endif
 public:
  static constexpr const RequestShape& kShape = ::kShape;
};

}  // namespace

HRESULT Checks(CRobSymbolSearch& object) {
  PlainOperation plain;
  SilentOperation silent;
  UnpackingOperationProbe unpacking;
  OpenOperation open;
  HRESULT hr = RunRequest(object, nullptr, plain);
  hr |= RunRequest(object, nullptr, silent);
  hr |= RunRequest(object, nullptr, unpacking);
  hr |= RunRequest(object, nullptr, open);
  return hr;
}
