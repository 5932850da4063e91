#pragma once
// The state and the list operations of an enumerator: one contiguous array of
// records and a cursor into it. RobEnum adds the object root and the interfaces.
//
// Take-over mode (RobEnumMode_TakeOver) keeps the caller's array, which must come
// from RobEnumAllocArray; copy mode (RobEnumMode_Copy) makes an array of the
// enumerator's own. Either way the enumerator then owns the array and its records.
//
// No lock: one enumerator is driven by one thread at a time, and a clone shares
// nothing mutable with its source.
#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>

#include "enum/RobEnumArray.h"
#include "enum/RobEnumPolicies.h"
#include "enum/RobMergeExchange.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

// Flag bits of an enumerator.
inline constexpr ULONG RobEnumFlag_Copied = 1;  // the records are the enumerator's own copies
inline constexpr ULONG RobEnumFlag_Owned = 2;   // the enumerator frees the array and its records

// The two initialisation modes; 0 (no flag) means "never initialised".
inline constexpr ULONG RobEnumMode_TakeOver = RobEnumFlag_Owned;
inline constexpr ULONG RobEnumMode_Copy = RobEnumFlag_Copied | RobEnumFlag_Owned;

template <class Base, const IID* piid, RobEnumRecord T, class TCopy, class TCompare, class TFilter>
  requires RobCopyPolicy<TCopy, T> && RobComparePolicy<TCompare, T> && RobFilterPolicy<TFilter, T>
class RobEnumImpl : public Base {
 public:
  using Interface = Base;
  using Record = T;
  using CopyPolicy = TCopy;
  using ComparePolicy = TCompare;
  using FilterPolicy = TFilter;

  RobEnumImpl() = default;
  RobEnumImpl(const RobEnumImpl&) = delete;
  RobEnumImpl& operator=(const RobEnumImpl&) = delete;

  ~RobEnumImpl() {
    if (flags_ & RobEnumFlag_Owned) RobEnumDiscardArray<TCopy>(begin_, Count());
    // owner_ is released after this, by its own destructor.
  }

  // Fills a created enumerator from first..last (both null for no records) in
  // RobEnumMode_TakeOver or RobEnumMode_Copy, keeping owner (may be null) alive
  // as long as the enumerator lives. An enumerator is initialised once.
  HRESULT Init(T* first, T* last, IUnknown* owner, ULONG mode) noexcept {
    if (mode != RobEnumMode_TakeOver && mode != RobEnumMode_Copy) return E_INVALIDARG;
    if ((first == nullptr) != (last == nullptr) || std::less<T*>()(last, first)) return E_INVALIDARG;
    if (flags_ != 0) return E_UNEXPECTED;  // a second array would leak the first
    if (mode == RobEnumMode_Copy) {
      const HRESULT hr = CopyIn(first, last);
      if (FAILED(hr)) return hr;
    } else {
      begin_ = first;
      end_ = last;
    }
    owner_ = ComPtr<IUnknown>(owner);
    cursor_ = begin_;
    flags_ = mode;
    return S_OK;
  }

  // Steps of Clone after the new enumerator exists: the owner is the source itself
  // when its records are its own copies, else the source's owner; the clone copies
  // every record and takes the source's cursor index.
  HRESULT InitCloneFrom(RobEnumImpl& source) noexcept {
    IUnknown* owner = (source.flags_ & RobEnumFlag_Copied) ? static_cast<Base*>(&source) : source.owner_.get();
    const HRESULT hr = Init(source.begin_, source.end_, owner, RobEnumMode_Copy);
    if (FAILED(hr)) return hr;
    cursor_ = begin_ + (source.cursor_ - source.begin_);
    return S_OK;
  }

  virtual HRESULT STDMETHODCALLTYPE RemNext(ULONG cElems, T* prgElems, ULONG* pcFetched) override {
    if (!prgElems || (cElems != 1 && !pcFetched)) return E_POINTER;
    if (!IsInitialised()) return E_FAIL;
    const std::size_t remaining = Remaining();
    ULONG copied = 0;
    while (copied < cElems && copied < remaining) {
      const HRESULT hr = TCopy::Copy(prgElems[copied], *cursor_);
      if (FAILED(hr)) {
        // The failed copy cleaned up after itself; the earlier ones of this call go too.
        for (ULONG i = 0; i < copied; ++i) TCopy::Release(prgElems[i]);
        if (pcFetched) *pcFetched = 0;
        return hr;
      }
      ++cursor_;
      ++copied;
    }
    if (pcFetched) *pcFetched = copied;
    return copied < cElems ? S_FALSE : S_OK;
  }

  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElems) override {
    if (cElems > Remaining()) {
      cursor_ = end_;
      return S_FALSE;
    }
    cursor_ += cElems;
    return S_OK;
  }

  virtual HRESULT STDMETHODCALLTYPE Reset() override {
    cursor_ = begin_;
    return S_OK;
  }

  // Orders the whole array, wherever the cursor stands; the cursor pointer stays.
  virtual HRESULT STDMETHODCALLTYPE Sort(int mode) override {
    T* records = begin_;
    RobMergeExchange(
        Count(),
        [records, mode](std::size_t i, std::size_t j) { return TCompare::OutOfOrder(mode, records[i], records[j]); },
        [records](std::size_t i, std::size_t j) { ExchangeBytes(records[i], records[j]); });
    return S_OK;
  }

  virtual HRESULT STDMETHODCALLTYPE Filter(int mode) override {
    filterMode_ = mode;
    filtered_ = 1;
    return S_OK;
  }

  virtual HRESULT STDMETHODCALLTYPE UnFilter() override {
    filtered_ = 0;
    return S_OK;
  }

 protected:
  std::size_t Count() const noexcept { return static_cast<std::size_t>(end_ - begin_); }
  T* First() const noexcept { return begin_; }

 private:
  bool IsInitialised() const noexcept { return flags_ != 0; }
  std::size_t Remaining() const noexcept { return static_cast<std::size_t>(end_ - cursor_); }

  // Copy mode: an array of the enumerator's own with a copy of every record. On a
  // failure the enumerator is left holding nothing.
  HRESULT CopyIn(const T* first, const T* last) noexcept {
    const std::size_t count = static_cast<std::size_t>(last - first);
    RobEnumArray<T, TCopy> copies;
    HRESULT hr = copies.Allocate(static_cast<long long>(count));
    if (FAILED(hr)) return hr;
    for (std::size_t i = 0; i < count; ++i) {
      hr = TCopy::Copy(copies[i], first[i]);
      if (FAILED(hr)) return hr;  // copies frees the records copied so far and the array
    }
    begin_ = copies.Detach();
    end_ = begin_ + count;
    return S_OK;
  }

  // Exchanges two records as bytes: no string is duplicated or freed.
  static void ExchangeBytes(T& a, T& b) noexcept {
    unsigned char held[sizeof(T)];
    std::memcpy(held, &a, sizeof(T));
    std::memcpy(&a, &b, sizeof(T));
    std::memcpy(&b, held, sizeof(T));
  }

  ComPtr<IUnknown> owner_;
  T* begin_ = nullptr;
  T* end_ = nullptr;
  T* cursor_ = nullptr;
  ULONG flags_ = 0;
  int filterMode_ = 0;
  int filtered_ = 0;
};

}  // namespace rob
