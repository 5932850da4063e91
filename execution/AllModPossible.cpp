// GetAllModPossible and UnpackAllModPossible: every place in the loaded programs
// whose positions can be modified, as an enumerator of RobModulePos.
//
// Request: GET ModpossibleAll with an empty argument string; the controller
// answers the whole list at once, so nothing of the paging record is sent. The
// reply is read by the decoder of ModPossibleDecode.h.
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "core/RobKelvoImpl.h"
#include "enum/RobEnumInstances.h"
#include "execution/ModPossibleDecode.h"

namespace {

using namespace rob::core;

constexpr ErrorSite<> kNullArgument{L"", 1939};
// The task panel's paging check, message and all: the same rule on noOfElts.
constexpr ErrorSite<> kBadRetrievalParams{L"GetTaskPanel. Invalid RobRetrievalParams", 1954};

class AllModPossibleRequest final : public UnpackingOperation {
 public:
  static constexpr RequestShape kShape{
      .source = kRobKelvoImpl,
      .verb = words::kGet,
      .resource = words::kModpossibleAll,
      .sinkCheckLine = 1933,
      .notInitialized = {L"", 1946},
      .channelFailureLine = 1965,
      .unpackTraceLine = 1976,
      .controllerErrorLine = 1982,
      .unpack = UnpackWhen::ReplySucceeded,
  };
  static_assert(IsListedRequest(kShape.verb, kShape.resource), "a request of the table of RequestWords.h");

  AllModPossibleRequest(IRobModifyAllPositions& self, RobRetrievalParams* pRetPar,
                        IEnumRobModulePos** ppEnumModulePos) noexcept
      : self_(self), pRetPar_(pRetPar), ppEnumModulePos_(ppEnumModulePos) {}

  // The pointers are checked before the object's binding.
  CheckResult BeforeInitCheck(RequestContext& ctx) noexcept override {
    if (pRetPar_ == nullptr || ppEnumModulePos_ == nullptr) return ctx.Reject(E_POINTER, kNullArgument);
    return CheckResult::Pass();
  }
  CheckResult CheckArguments(RequestContext& ctx, RequestText&) noexcept override {
    if (pRetPar_->noOfElts < -1) return ctx.Reject(E_INVALIDARG, kBadRetrievalParams);
    return CheckResult::Pass();
  }
  // Through the object's own interface, as a client would decode the reply.
  HRESULT Unpack(VARIANT* data) noexcept override {
    return self_.UnpackAllModPossible(data, pRetPar_, ppEnumModulePos_);
  }

 private:
  IRobModifyAllPositions& self_;
  RobRetrievalParams* pRetPar_;
  IEnumRobModulePos** ppEnumModulePos_;
};

}  // namespace

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::GetAllModPossible(RobInParams* pRip, RobRetrievalParams* pRetPar,
                                                          IEnumRobModulePos** ppEnumModulePos) {
  AllModPossibleRequest op(*this, pRetPar, ppEnumModulePos);
  return RunRequest(*this, pRip, op);
}

HRESULT STDMETHODCALLTYPE CRobKelvoImpl::UnpackAllModPossible(VARIANT* var, RobRetrievalParams* pRetPar,
                                                             IEnumRobModulePos** ppEnumModulePos) {
  return rob::execution::DecodeModPossible<rob::CRobEnumModulePos>(*this, {}, var, pRetPar, ppEnumModulePos);
}
