#pragma once
// A controller channel that answers from a script and records every call, for
// tests of the helper object. It is found by Init exactly as a real channel is:
// ScriptedChannelRegistration registers a class object under
// CLSID_RobControllerChannel; CoCreateInstance creates its IRobChannelFactory,
// whose Connect hands out this channel.
//
//   auto channel = ScriptedChannel::Make();
//   ScriptedChannelRegistration registration(channel.get());
//   channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-tot_mem 10 -used_mem 4")));
//   object->Init(...);  ...  channel->Calls()
//
// Asynchronous calls (a RobInParams whose callType is not Sync) that the script
// accepts are answered later on the channel's own thread: OnResult of the sink in
// the RobInParams is called with a record the channel owns and clears afterwards.
// Every operation may be called from many threads at once.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "robkelvo/RobChannel.h"
#include "tests/support/ClassRegistration.h"
#include "tests/support/ComObject.h"
#include "tests/support/ReplyData.h"

namespace rob::testing {

enum class ChannelOperation { Connect, Request, Cancel, Unsubscribe, GetControllerName, Ping, Disconnect, Subscribe };

// One call as the channel received it. Strings are copies; nullopt stands for a
// null BSTR. Pointers are kept as given, to compare, never to read later.
struct RecordedCall {
  ChannelOperation operation{};
  std::optional<std::wstring> verb;
  std::optional<std::wstring> controllerUrl;
  std::optional<std::wstring> resource;
  std::optional<std::wstring> args;
  RobInParams* pRip = nullptr;
  std::optional<RobInParams> rip;            // a copy of *pRip when given
  RobEventParams* pRep = nullptr;            // Subscribe
  std::optional<RobEventParams> eventParams; // Subscribe: a copy of *pRep
  LONG kind = 0;                             // Subscribe
  ULONG* pCookie = nullptr;                  // Subscribe
  ULONG cookie = 0;                          // Unsubscribe: the cookie given
  ULONG cid = 0;                             // Cancel
  bool recordWasCleared = false;             // the RobOutParams came in empty and zero
  std::thread::id thread;
};

// What the channel answers to one call.
struct ChannelAnswer {
  HRESULT callResult = S_OK;   // the call's own result; a failure means not carried out
  HRESULT controllerHr = S_OK; // the reply record's hr
  ReplyData data = ReplyData::Empty();
  ULONG cookie = 0;            // Subscribe: written through the cookie pointer on success
  // Fill the caller's record even when the call fails or is asynchronous, to see
  // that the caller clears it on every path.
  bool fillCallerRecordAlways = false;

  static ChannelAnswer Reply(HRESULT controllerHr, ReplyData data) {
    ChannelAnswer a;
    a.controllerHr = controllerHr;
    a.data = std::move(data);
    return a;
  }
  static ChannelAnswer CallFails(HRESULT callResult) {
    ChannelAnswer a;
    a.callResult = callResult;
    return a;
  }
};

// How Connect answers.
struct ConnectAnswer {
  HRESULT callResult = S_OK;   // a failure: no channel is handed out
  HRESULT controllerHr = S_OK; // a failure: the channel is handed out and must be released
  ReplyData data = ReplyData::Empty();  // put into the record; the caller clears it unread
};

class ScriptedChannel final : public ComObject<ScriptedChannel, IRobControllerChannel, IRobChannelErrorInfo> {
 public:
  using Responder = std::function<ChannelAnswer(const RecordedCall&)>;

  // The same answer for every later call.
  void SetAnswer(ChannelAnswer answer);
  // An answer chosen per call; called on the calling thread, possibly on many
  // threads at once.
  void SetResponder(Responder responder);
  void SetConnectAnswer(ConnectAnswer answer);
  // Whether the class object creates the factory (a failure code) at all.
  void SetCreateResult(HRESULT hr);
  // The channel's error-text interface: nullopt makes QueryInterface refuse it.
  void SetErrorText(std::optional<std::wstring> text);

  // Long runs may stop keeping the calls (they are still answered).
  void SetRecording(bool on);

  std::vector<RecordedCall> Calls() const;
  std::size_t CallCount() const;
  std::size_t CreateCount() const;
  void ClearCalls();
  // Waits until every accepted asynchronous answer has been delivered.
  void WaitIdle();

  // IRobControllerChannel
  HRESULT STDMETHODCALLTYPE Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb, BSTR controllerUrl,
                                    BSTR resource, BSTR args) override;
  HRESULT STDMETHODCALLTYPE Cancel(ULONG cid) override;
  HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams* pRip, RobOutParams* pResult, ULONG cookie) override;
  HRESULT STDMETHODCALLTYPE GetControllerName(BSTR* pName) override;
  HRESULT STDMETHODCALLTYPE Ping(RobInParams* pRip, RobOutParams* pResult) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE Subscribe(RobInParams* pRip, RobOutParams* pResult, RobEventParams* pRep,
                                      BSTR controllerUrl, BSTR resource, BSTR args, LONG kind,
                                      ULONG* pCookie) override;
  // IRobChannelErrorInfo
  HRESULT STDMETHODCALLTYPE GetLastErrorText(BSTR* pText) override;

  // For the factory.
  HRESULT Connect(RobOutParams* pResult, BSTR controllerUrl, REFIID riid, void** ppChannel);
  HRESULT CreateResult() const;
  void CountCreate();

  ScriptedChannel() = default;
  ~ScriptedChannel() override;

 protected:
  bool Answers(REFIID iid) const override;

 private:
  // Records the call, asks the script, answers into pResult or queues the
  // asynchronous answer. Returns the answer's call result.
  HRESULT Carry(RecordedCall call, RobOutParams* pResult, ULONG* pCookie);
  // Records an operation without strings; mutex_ is held.
  RecordedCall& RecordBare(ChannelOperation operation);
  void RunDeliveries();

  struct Delivery {
    rob::ComPtr<IUnknown> sink;
    ChannelAnswer answer;
    ULONG userDef;
  };

  mutable std::mutex mutex_;
  std::shared_ptr<const Responder> responder_;
  ConnectAnswer connectAnswer_;
  HRESULT createResult_ = S_OK;
  std::size_t creates_ = 0;
  std::optional<std::wstring> errorText_;
  std::wstring controllerName_;
  std::vector<RecordedCall> calls_;
  bool recording_ = true;
  RecordedCall scratch_;  // where RecordBare writes while recording is off

  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<Delivery> queue_;
  bool delivering_ = false;
  bool stopping_ = false;
  std::thread deliverer_;  // started with the first asynchronous answer
};

// Registers the scripted channel's class object under CLSID_RobControllerChannel
// for the life of this object, so that Init creates the channel's factory with
// CoCreateInstance.
class ScriptedChannelRegistration {
 public:
  explicit ScriptedChannelRegistration(ScriptedChannel* channel);

  HRESULT result() const { return registration_.result(); }

 private:
  static rob::ComPtr<IClassFactory> MakeClassObject(ScriptedChannel* channel);
  ClassRegistration registration_;
};

}  // namespace rob::testing
