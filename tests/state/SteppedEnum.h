#pragma once
// For the decoders' failures that a well-behaved platform never shows: an
// enumerator whose creation, initialisation or interface query can be told to
// fail (the real enumerator does the rest), and a name allocator that fails
// the n-th name of the calling thread.
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::testing {

// Which step of the enumerator fails, and with what code.
struct StepFailures {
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

  static inline StepFailures failures;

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

// Fails the name allocation numbered failAt (from 0) of the calling thread.
inline thread_local int namesMade = 0;
inline thread_local int failAt = -1;

inline BSTR AllocateNameOrFail(const wchar_t* name, UINT length) noexcept {
  if (namesMade++ == failAt) return nullptr;
  return SysAllocStringLen(name, length);
}

}  // namespace rob::testing
