// GetTaskPanel3, GetTaskPanel, UnpackTaskPanel3 and UnpackTaskPanel: one page of
// the controller's task panel as an enumerator of RobTaskPanelItem.
//
// Request: GET TaskPanel "-mark <mark> -noelts <count>"; a count of -1 is passed
// through for the controller to interpret. The reply is read by the decoder of
// TaskPanelDecode.h.
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "enum/RobEnumInstances.h"
#include "state/TaskPanelDecode.h"

namespace {

using namespace rob::core;

constexpr ErrorSite<> kNullArgument{L"", 447};
constexpr ErrorSite<> kBadRetrievalParams{L"GetTaskPanel. Invalid RobRetrievalParams", 456};

class TaskPanelRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kTaskPanel,
      .sinkCheckLine = 436,
      .notInitialized = {L"GetTaskPanel. Helper used before initialized", 441},
      .channelFailureLine = 468,
      .unpackTraceLine = 479,
      .controllerErrorLine = 485,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  TaskPanelRequest(IRobKelvo3& self, RobRetrievalParams* pRetPar, IRobEnumTaskPanel** ppEnumTaskPanel,
                   LONG* pUserChange) noexcept
      : self(self), pRetPar(pRetPar), ppEnumTaskPanel(ppEnumTaskPanel), pUserChange(pUserChange) {}

  CheckResult CheckArguments(RequestContext& ctx, RequestText& request) noexcept override {
    if (pRetPar == nullptr || ppEnumTaskPanel == nullptr) return ctx.Reject(E_POINTER, kNullArgument);
    *ppEnumTaskPanel = nullptr;
    if (pRetPar->noOfElts < -1) return ctx.Reject(E_INVALIDARG, kBadRetrievalParams);
    request.args.AppendFormat(L"-mark %lu -noelts %ld", pRetPar->mark, pRetPar->noOfElts);
    return CheckResult::Pass();
  }
  // Through the object's own interface, as a client would decode the reply.
  HRESULT Unpack(VARIANT* data) noexcept override {
    return self.UnpackTaskPanel3(data, pRetPar, ppEnumTaskPanel, pUserChange);
  }

 private:
  IRobKelvo3& self;
  RobRetrievalParams* pRetPar;
  IRobEnumTaskPanel** ppEnumTaskPanel;
  LONG* pUserChange;  // examined only by the decoder of a synchronous reply
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetTaskPanel3(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                      IRobEnumTaskPanel** ppEnumTaskPanel, LONG* pUserChange) {
  TaskPanelRequest op(*this, pRetPar, ppEnumTaskPanel, pUserChange);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetTaskPanel(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                     IRobEnumTaskPanel** ppEnumTaskPanel) {
  LONG discarded = 0;
  return GetTaskPanel3(pRip, pRetPar, ppEnumTaskPanel, &discarded);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackTaskPanel3(VARIANT* pData, RobRetrievalParams* pRetPar,
                                                         IRobEnumTaskPanel** ppenum, LONG* pUserChange) {
  const rob::state::TaskPanelDecoding how{.classVersion = ClassVersion()};
  return rob::state::DecodeTaskPanel<rob::CRobEnumTaskPanel>(*this, how, pData, pRetPar, ppenum, pUserChange);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackTaskPanel(VARIANT* pData, RobRetrievalParams* pRetPar,
                                                        IRobEnumTaskPanel** ppenum) {
  LONG discarded = 0;
  return UnpackTaskPanel3(pData, pRetPar, ppenum, &discarded);
}
