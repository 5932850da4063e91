/*
 * Turns cycle and hold-to-run values into their wire texts, keeping no state.
 */
#include "channel/ExecutionEventTexts.h"

#include "channel/TextBuilder.h"

namespace rob::vc {

std::wstring CycleText(const std::optional<CycleValue>& cycle, SoftwareLevel level) {
  if (!cycle) return SendsUndefinedCycle(level) ? L"Undefined" : L"Once";
  // Tested before the count, which has no meaning for a forever cycle: ExecutionModel::Start
  // stores 0 there.
  if (cycle->forever) return L"Forever";
  if (cycle->count == 1) return L"Once";
  std::wstring text;
  AppendFormatted(text, L"%u", cycle->count);
  return text;
}

std::wstring HoldToRunEventText(bool waitEntered) {
  return waitEntered ? L"-HdTREvent WaitEntered" : L"-HdTREvent WaitLeft";
}

std::wstring HoldToRunStateText(bool waiting) { return waiting ? L"-HdTRState Waiting" : L"-HdTRState NotWaiting"; }

}  // namespace rob::vc
