#pragma once
// How a reply parser hands its records to the client as an enumerator: create it,
// give it the array (take-over mode, no owner), ask it for the public interface.
// Each parser reports each of the three failures with its own message, so the
// failing step is part of the result.
//
// Parsers that create the enumerator before they allocate the array use
// RobEnumBuilder step by step; the others call RobEnumBuild once.
#include "enum/RobEnumArray.h"
#include "enum/RobEnumImpl.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob {

enum class RobEnumBuildStep { None, Create, Initialise, QueryInterface };

struct RobEnumBuildResult {
  RobEnumBuildStep failedStep = RobEnumBuildStep::None;
  HRESULT hr = S_OK;
  bool Succeeded() const noexcept { return failedStep == RobEnumBuildStep::None; }
};

// Enum is an instance of RobEnum (or anything with its Create, Init and
// QueryPublic). Whatever the builder still holds when it goes is released: an
// enumerator that was not handed out is destroyed, with the records it took over.
template <class Enum>
class RobEnumBuilder {
 public:
  using Interface = typename Enum::Interface;
  using Records = RobEnumArray<typename Enum::Record, typename Enum::CopyPolicy>;

  HRESULT Create() noexcept { return Enum::Create(enum_); }

  // On success the enumerator owns the records and the array is left empty; on
  // failure the array still holds them.
  HRESULT Adopt(Records& records) noexcept {
    if (!enum_) return E_UNEXPECTED;
    typename Enum::Record* first = records.data();
    const HRESULT hr = enum_->Init(first, first ? first + records.size() : nullptr, nullptr, RobEnumMode_TakeOver);
    if (SUCCEEDED(hr)) records.Detach();
    return hr;
  }

  // Puts the public interface into out (null on failure); the builder's own
  // reference goes either way, so on failure the enumerator is destroyed.
  HRESULT HandOut(Interface** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!enum_) return E_UNEXPECTED;
    const HRESULT hr = enum_->QueryPublic(out);
    enum_.Reset();
    return hr;
  }

 private:
  ComPtr<Enum> enum_;
};

// The three steps in one call: on success out holds the only reference to an
// enumerator over the records, which it owns; records is then empty. On failure out
// is null and the result names the failing step; the records are freed by the
// array (create or initialise failed) or by the destroyed enumerator.
template <class Enum>
RobEnumBuildResult RobEnumBuild(typename RobEnumBuilder<Enum>::Records& records,
                                typename Enum::Interface** out) noexcept {
  if (out) *out = nullptr;
  RobEnumBuilder<Enum> builder;
  if (HRESULT hr = builder.Create(); FAILED(hr)) return {RobEnumBuildStep::Create, hr};
  if (HRESULT hr = builder.Adopt(records); FAILED(hr)) return {RobEnumBuildStep::Initialise, hr};
  if (HRESULT hr = builder.HandOut(out); FAILED(hr)) return {RobEnumBuildStep::QueryInterface, hr};
  return {};
}

}  // namespace rob
