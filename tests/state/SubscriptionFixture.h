#pragma once
// A helper object of a chosen class version bound to the scripted channel, with
// an event-parameter record that names an event sink of its own, for the tests
// of Subscribe and Unsubscribe.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/core/helper/HelperObjectFixture.h"

namespace rob::testing {

inline constexpr HRESULT kNotOffered = static_cast<HRESULT>(0xC0048403);

// Field-by-field equality of two event-parameter records (the padding of the
// record is not part of it).
inline bool SameEventParams(const RobEventParams& a, const RobEventParams& b) {
  return IsEqualIID(a.riid, b.riid) && a.pSink == b.pSink && a.subscriptionType == b.subscriptionType &&
         a.pollTime == b.pollTime && a.userDef == b.userDef && a.containData == b.containData;
}

class SubscriptionTest : public HelperObjectTest {
 protected:
  // A fresh, unbound object of that class version in place of the default one.
  void UseClassVersion(LONG version) { object = TestKelvoObject::Create(version); }

  RobEventParams EventParams(ULONG subscriptionType, ULONG pollTime = 500) {
    RobEventParams rep{};
    rep.riid = rob::IidOf<IRobEventSink>();
    rep.pSink = static_cast<IRobResultSink*>(eventSink.get());
    rep.subscriptionType = subscriptionType;
    rep.pollTime = pollTime;
    rep.userDef = 4711;
    rep.containData = NoData;
    return rep;
  }

  // The channel accepts every call with this cookie and the controller's S_OK.
  void AcceptWithCookie(ULONG cookie) {
    ChannelAnswer answer = ChannelAnswer::Reply(S_OK, ReplyData::Empty());
    answer.cookie = cookie;
    channel->SetAnswer(answer);
  }

  // Stands for the client's event sink: the component only passes it on.
  rob::ComPtr<RecordingSink> eventSink = RecordingSink::Make();
};

}  // namespace rob::testing
