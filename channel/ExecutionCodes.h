#pragma once
// The virtual controller's refusals of execution requests, with their texts
// (the same shape as ControllerCodes.h: severity error, customer bit, facility 4).
#include "channel/ControllerCodes.h"

namespace rob::vc {

inline constexpr CodedMessage<> kNoTaskSelected{MakeCode(0xC0048451), L"No task is selected for execution"};
inline constexpr CodedMessage<> kAlreadyRunning{MakeCode(0xC0048452), L"The program is already running"};
inline constexpr CodedMessage<> kRunningRefusal{MakeCode(0xC0048453),
                                                L"Not allowed while the program is running"};
inline constexpr CodedMessage<> kHoldToRunOff{MakeCode(0xC0048454), L"Hold-to-run is not on"};
inline constexpr CodedMessage<> kNoClock{MakeCode(0xC0048455), L"The execution clock could not be started"};

}  // namespace rob::vc
