/*
 * Turns the channel's COM calls into plain values that a test can compare. The fixture makes a
 * unique name, opens a channel to that name's URL through the class object and the factory, and
 * then looks up the controller behind it. The call helpers wrap their strings in BSTRs, pass a
 * zeroed record, copy the reply out and only then clear its VARIANT, so a CallResult holds no COM
 * memory. The recording sinks copy through the same reader, add the calling thread's id and store
 * the result under the recorder's lock.
 */
#include "ChannelTestSupport.h"

#include "channel/ChannelFactory.h"
#include "channel/VirtualControllerModule.h"

namespace rob::vc::testing {

namespace {

// Copies the text and takes nothing over: the VARIANT still belongs to the caller, who clears it
// afterwards where it is theirs to clear. A null BSTR gives isBstr true with an empty text. The
// length comes from SysStringLen, so embedded null characters survive.
void ReadRecord(const RobOutParams& record, HRESULT* hr, std::wstring* text, bool* isBstr) {
  *hr = record.hr;
  *isBstr = record.data.vt == VT_BSTR;
  text->clear();
  if (*isBstr && record.data.bstrVal != nullptr) {
    text->assign(record.data.bstrVal, SysStringLen(record.data.bstrVal));
  }
}

std::wstring Widen(const char* text) {
  std::wstring wide;
  // The step through unsigned char keeps bytes above 127 from being sign-extended into huge wide
  // characters. Each byte becomes one character; no encoding is decoded.
  for (const char* p = text; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return wide;
}

}  // namespace

std::wstring UniqueControllerName() {
  static std::atomic<int> counter{0};
  // Null when no test is running; the name is then just the prefix and the number.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = L"VC" + std::to_wstring(++counter);
  if (info != nullptr) name += L"_" + Widen(info->name());
  // Parameterised tests carry "/" in their names; a controller name may not.
  for (wchar_t& c : name) {
    if (c == L'/') c = L'_';
  }
  // The cut takes the tail, so the number near the front, which makes the name unique, survives. A
  // third call from AnswersOrRefuses/NoPointerType gives VC3_AnswersOrRefuses_NoPointerType.
  if (name.size() > 63) name.resize(63);
  return name;
}

ComPtr<IRobChannelFactory> MakeFactory() {
  ComPtr<IRobChannelFactory> factory;
  ComPtr<IClassFactory> classObject;
  HRESULT hr = GetVirtualControllerClassObject(CLSID_RobVirtualController, rob::IidOf<IClassFactory>(),
                                               classObject.out_void());
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so need a void
  // function. The failure is recorded and the caller gets an empty pointer, which it must test.
  EXPECT_EQ(hr, S_OK);
  if (FAILED(hr)) return factory;
  hr = classObject->CreateInstance(nullptr, rob::IidOf<IRobChannelFactory>(), factory.out_void());
  EXPECT_EQ(hr, S_OK);
  return factory;
}

ComPtr<IRobControllerChannel> OpenChannel(const std::wstring& name) {
  ComPtr<IRobChannelFactory> factory = MakeFactory();
  ComPtr<IRobControllerChannel> channel;
  if (!factory) return channel;
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str());
  const HRESULT hr =
      factory->Connect(nullptr, &record, url.get(), rob::IidOf<IRobControllerChannel>(), channel.out_void());
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(record.hr, S_OK);
  VariantClear(&record.data);
  return channel;
}

CallResult CallRequest(IRobControllerChannel* channel, const std::wstring& url, const wchar_t* verb,
                       const wchar_t* resource, const wchar_t* args, RobInParams* pRip) {
  CallResult result;
  RobOutParams record{};
  Bstr verbText(verb), urlText(url.c_str()), resourceText(resource), argsText(args);
  // The call's own result and the one in the record are kept apart, so a test can tell a failed
  // call from a refused request.
  result.call = channel->Request(pRip, &record, verbText.get(), urlText.get(), resourceText.get(), argsText.get());
  ReadRecord(record, &result.hr, &result.text, &result.textIsBstr);
  result.userDef = record.userDef;
  VariantClear(&record.data);
  return result;
}

CallResult Get(IRobControllerChannel* channel, const std::wstring& name, const wchar_t* resource,
               const wchar_t* args) {
  return CallRequest(channel, UrlOf(name), L"GET", resource, args);
}

CallResult Set(IRobControllerChannel* channel, const std::wstring& name, const wchar_t* resource,
               const wchar_t* args) {
  return CallRequest(channel, UrlOf(name), L"SET", resource, args);
}

std::wstring ChannelErrorText(IRobControllerChannel* channel) {
  ComPtr<IRobChannelErrorInfo> info;
  // The two bracketed markers keep a missing interface and a null text distinct from an error text
  // that is merely empty.
  if (FAILED(channel->QueryInterface(rob::IidOf<IRobChannelErrorInfo>(), info.out_void()))) return L"<none>";
  BSTR text = nullptr;
  info->GetLastErrorText(&text);
  Bstr owned = Bstr::Attach(text);
  return text ? std::wstring(text, SysStringLen(text)) : L"<null>";
}

HRESULT STDMETHODCALLTYPE ResultRecorder::OnResult(RobOutParams* pResult) {
  RecordedResult result{};
  ReadRecord(*pResult, &result.hr, &result.text, &result.textIsBstr);
  result.userDef = pResult->userDef;
  result.thread = std::this_thread::get_id();
  Add(std::move(result));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EventRecorder::OnEvent(RobEventData* pEvent) {
  inside_.store(true);
  RecordedEvent event{};
  HRESULT ignored = S_OK;
  // Borrows the event's VARIANT in a temporary record so that ReadRecord can serve here too. This
  // is a shallow copy and must not be cleared, since the BSTR stays with the event.
  ReadRecord(RobOutParams{S_OK, pEvent->data, 0, 0}, &ignored, &event.text, &event.textIsBstr);
  event.userDef = pEvent->userDef;
  event.time = pEvent->time;
  event.status = pEvent->status;
  event.eventId = pEvent->eventId;
  event.thread = std::this_thread::get_id();
  Add(event);
  std::function<void(const RecordedEvent&)> hook;
  {
    // The hook is copied under the lock but called outside it, so a hook may call SetHook itself
    // without deadlock.
    std::lock_guard lock(hookMutex_);
    hook = hook_;
  }
  if (hook) hook(event);
  inside_.store(false);
  return S_OK;
}

void EventRecorder::SetHook(std::function<void(const RecordedEvent&)> hook) {
  std::lock_guard lock(hookMutex_);
  hook_ = std::move(hook);
}

void ChannelTest::SetUp() {
  name = UniqueControllerName();
  channel = OpenChannel(name);
  // A fatal failure in SetUp makes gtest skip the test body, so tests can use channel and
  // controller without checking them.
  ASSERT_TRUE(channel);
  controller = FindController(name);
  ASSERT_TRUE(controller);
}

RobEventParams EventParamsFor(IUnknown* sink, ULONG userDef, ULONG subscriptionType) {
  RobEventParams params{};
  params.riid = rob::IidOf<IRobEventSink>();
  params.pSink = sink;
  params.subscriptionType = subscriptionType;
  params.pollTime = 2147483647;
  params.userDef = userDef;
  params.containData = data;
  return params;
}

ULONG SubscribeTaskPanel(IRobControllerChannel* channel, const std::wstring& name, IRobEventSink* sink,
                         ULONG userDef, CallResult* outcome) {
  RobEventParams params = EventParamsFor(sink, userDef);
  RobOutParams record{};
  Bstr url(UrlOf(name).c_str()), resource(L"TaskPanelSub"), args(L"");
  ULONG cookie = 0;
  CallResult result;
  result.call = channel->Subscribe(nullptr, &record, &params, url.get(), resource.get(), args.get(), 2, &cookie);
  ReadRecord(record, &result.hr, &result.text, &result.textIsBstr);
  VariantClear(&record.data);
  if (outcome != nullptr) *outcome = result;
  // Both results must have succeeded; otherwise 0 is returned even if a cookie was written. The
  // reason for a refusal is available through outcome.
  return SUCCEEDED(result.call) && SUCCEEDED(result.hr) ? cookie : 0;
}

CallResult UnsubscribeSync(IRobControllerChannel* channel, ULONG cookie) {
  CallResult result;
  RobOutParams record{};
  result.call = channel->Unsubscribe(nullptr, &record, cookie);
  ReadRecord(record, &result.hr, &result.text, &result.textIsBstr);
  VariantClear(&record.data);
  return result;
}

std::wstring SelectArgs(const std::wstring& task, bool on) {
  return L"-task \"" + task + L"\" -state " + (on ? L"On" : L"Off");
}

}  // namespace rob::vc::testing
