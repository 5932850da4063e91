/*
 * Tells RunRequest whether to refuse a call over its sink's identity; no sink, no refusal.
 */
#include "core/RequestFrame.h"

namespace rob::core {

bool HasWrongSinkIdentity(const RobInParams* pRip) noexcept {
  if (pRip == nullptr || pRip->pCallback == nullptr) return false;
  return pRip->riid == nullptr || !IsEqualIID(*pRip->riid, rob::IidOf<IRobResultSink>());
}

}  // namespace rob::core
