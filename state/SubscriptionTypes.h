#pragma once
// The subscription types a client names in RobEventParams::subscriptionType:
// the resource each one becomes, the kind number the channel gets with it, and
// the lowest class version that offers it, with the message and line of the
// refusal below that version.
#include <cstddef>
#include <iterator>

#include "core/ErrorSite.h"
#include "core/RequestWords.h"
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
    /* 0 ExecutionEvents       */ {rob::core::words::kExecStateSub, 2, 1, {L"", 0}, true},
    /* 1 HoldToRunEvents       */ {rob::core::words::kHdTRSub, 2, 1, {L"", 0}, true},
    /* 2 TaskPanelEvents       */ {rob::core::words::kTaskPanelSub, 2, 1, {L"", 0}, true},
    /* 3 CtrlExecStateEvents   */ {rob::core::words::kCycleOnSub, 1, 1, {L"", 0}, true},
    /* 4 KelvoExecStateChange  */ {rob::core::words::kExecStateChange, 2, 2, {kFromOV506, 1717}, false},
    /* 5 KelvoBuildLogChange   */ {rob::core::words::kBuildLogChange, 2, 2, {kFromOV506, 1731}, false},
    /* 6 KelvoChange           */ {rob::core::words::kChangeCount, 2, 2, {kFromOV506, 1737}, false},
    /* 7 KelvoExecStateChange2 */ {rob::core::words::kExecStateChange2, 2, 5, {kFromOV509, 1724}, false},
    /* 8 ExecutionCycle        */ {rob::core::words::kCycle, 1, 5, {kFromOV509, 1743}, false},
};

// Every type's resource is a subscription row of the table of requests, and every
// subscription row is the resource of a type.
constexpr bool TypesMatchSubscriptionRows() noexcept {
  for (const SubscriptionType& type : kSubscriptionTypes) {
    if (!rob::core::IsListedSubscription(type.resource)) return false;
  }
  return rob::core::CountRows(rob::core::ChannelOperation::Subscribe) == std::size(kSubscriptionTypes);
}
static_assert(TypesMatchSubscriptionRows(), "kSubscriptionTypes and the subscription rows of kRequestRows agree");

// The entry of a type, or null for a value above 8 (taken as an unsigned number).
constexpr const SubscriptionType* FindSubscriptionType(ULONG type) noexcept {
  return type < std::size(kSubscriptionTypes) ? &kSubscriptionTypes[type] : nullptr;
}

}  // namespace rob::state
