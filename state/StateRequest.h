#pragma once
// The controller's two-valued states read by one request each: GET CycleOn and
// GET TaskSyncState. Every such request checks its out-parameter, sends its
// fixed argument string and, on a synchronous call, decodes the reply with its
// decoder through the object's own interface, as a client would.
//
// Kind describes one request:
//   static constexpr RequestShape kShape;         its shape
//   static constexpr ErrorSite<> kNullOutput;     the out-parameter is null
//   static constexpr const wchar_t* kArguments;   the argument string
//   using Output = ...;                           the state's enumeration
//   static HRESULT Decode(IRobKelvo&, VARIANT*, Output*) noexcept;
#include "core/ErrorSite.h"
#include "core/RequestFrame.h"
#include "robkelvo/RobKelvo.h"

namespace rob::state {

template <class Kind>
class StateRequest final : public rob::core::UnpackingOperation {
 public:
  static constexpr rob::core::RequestShape kShape = Kind::kShape;
  using Output = typename Kind::Output;

  StateRequest(IRobKelvo& self, Output* out) noexcept : self_(self), out_(out) {}

  rob::core::CheckResult CheckArguments(rob::core::RequestContext& ctx,
                                        rob::core::RequestText& request) noexcept override {
    if (out_ == nullptr) return ctx.Reject(E_POINTER, Kind::kNullOutput);
    request.args.Append(Kind::kArguments);
    return rob::core::CheckResult::Pass();
  }
  // An asynchronous call never gets here: its out-parameter stays as it was.
  HRESULT Unpack(VARIANT* data) noexcept override { return Kind::Decode(self_, data, out_); }

 private:
  IRobKelvo& self_;
  Output* out_;
};

}  // namespace rob::state
