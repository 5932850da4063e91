#pragma once
// An enumerator class for the decoders that take theirs as a template
// parameter: each of the three steps a decoder takes (create, initialise, ask
// for the public interface) can be told to fail with a code; otherwise the real
// instance Real does the work.
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::testing {

// Which step fails, and with what code.
struct EnumStepFailures {
  HRESULT create = S_OK;
  HRESULT init = S_OK;
  HRESULT query = S_OK;
};

template <class Real>
class SteppedEnum {
 public:
  using Interface = typename Real::Interface;
  using Record = typename Real::Record;
  using CopyPolicy = typename Real::CopyPolicy;

  static inline EnumStepFailures failures;

  static HRESULT Create(rob::ComPtr<SteppedEnum>& out) noexcept {
    if (FAILED(failures.create)) return failures.create;
    out = rob::ComPtr<SteppedEnum>(new SteppedEnum);
    return Real::Create(out->real_);
  }
  HRESULT Init(Record* first, Record* last, IUnknown* owner, ULONG mode) noexcept {
    return FAILED(failures.init) ? failures.init : real_->Init(first, last, owner, mode);
  }
  HRESULT QueryPublic(Interface** out) noexcept {
    if (FAILED(failures.query)) return failures.query;
    return real_->QueryPublic(out);
  }
  ULONG AddRef() noexcept { return ++references_; }
  ULONG Release() noexcept {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 0;
  rob::ComPtr<Real> real_;
};

}  // namespace rob::testing
