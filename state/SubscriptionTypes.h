#pragma once
// The subscription types a client names in RobEventParams::subscriptionType:
// the resource each one becomes, the kind number the channel gets with it, and
// the lowest class version that offers it, with the message and line of the
// refusal below that version.
#include <cstddef>
#include <iterator>

#include "core/ErrorSite.h"
#include "rob/platform.h"

namespace rob::state {

// The component's own code for a type that the object's class does not offer.
inline constexpr HRESULT kSubscriptionNotOffered = static_cast<HRESULT>(0xC0048403);

// The pollTime with which types 0 to 3 always reach the channel, whatever the
// client asked for (0x7FFFFFFF).
inline constexpr ULONG kFixedPollTime = 2147483647;

struct SubscriptionType {
  const wchar_t* resource;
  LONG kind;                          // 1 for the state resources, 2 for the others
  LONG lowestClassVersion;            // the smallest classVersion that accepts the type
  rob::core::ErrorSite<> notOffered;  // the refusal below lowestClassVersion (none for 1)
  bool fixedPollTime;                 // the channel gets kFixedPollTime in place of pollTime
};

inline constexpr wchar_t kFromOV506[] = L"Subscribe. The given subscription is supported from OV5.06.";
inline constexpr wchar_t kFromOV509[] = L"Subscribe. The given subscription is supported from OV5.09.";

// Indexed by the RobKelvoSubscriptions value.
inline constexpr SubscriptionType kSubscriptionTypes[] = {
    /* 0 ExecutionEvents       */ {L"ExecStateSub", 2, 1, {L"", 0}, true},
    /* 1 HoldToRunEvents       */ {L"HdTRSub", 2, 1, {L"", 0}, true},
    /* 2 TaskPanelEvents       */ {L"TaskPanelSub", 2, 1, {L"", 0}, true},
    /* 3 CtrlExecStateEvents   */ {L"CycleOnSub", 1, 1, {L"", 0}, true},
    /* 4 KelvoExecStateChange  */ {L"ExecStateChange", 2, 2, {kFromOV506, 1717}, false},
    /* 5 KelvoBuildLogChange   */ {L"BuildLogChange", 2, 2, {kFromOV506, 1731}, false},
    /* 6 KelvoChange           */ {L"ChangeCount", 2, 2, {kFromOV506, 1737}, false},
    /* 7 KelvoExecStateChange2 */ {L"ExecStateChange2", 2, 5, {kFromOV509, 1724}, false},
    /* 8 ExecutionCycle        */ {L"Cycle", 1, 5, {kFromOV509, 1743}, false},
};

// The entry of a type, or null for a value above 8 (taken as an unsigned number).
constexpr const SubscriptionType* FindSubscriptionType(ULONG type) noexcept {
  return type < std::size(kSubscriptionTypes) ? &kSubscriptionTypes[type] : nullptr;
}

}  // namespace rob::state
