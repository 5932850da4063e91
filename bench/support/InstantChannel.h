#pragma once
// A channel that answers every request at once with one fixed reply text (by
// default a program-memory reply), taking no lock: what a benchmark measures is
// the component, not the channel. Its one allocation per call is the reply
// string, which is the channel's own and freed by the frame's reply record.
#include <string>
#include <utility>

#include "robkelvo/RobChannel.h"
#include "tests/support/ComObject.h"

namespace rob::bench {

class InstantChannel final
    : public rob::testing::ComObject<InstantChannel, IRobControllerChannel, IRobChannelFactory> {
 public:
  explicit InstantChannel(std::wstring reply = L"-tot_mem 1048576 -used_mem 65536") : reply_(std::move(reply)) {}

  // IRobChannelFactory
  HRESULT STDMETHODCALLTYPE Connect(RobInParams*, RobOutParams* pResult, BSTR, REFIID, void** ppChannel) override {
    pResult->hr = S_OK;
    *ppChannel = static_cast<IRobControllerChannel*>(this);
    AddRef();
    return S_OK;
  }

  // IRobControllerChannel
  HRESULT STDMETHODCALLTYPE Request(RobInParams*, RobOutParams* pResult, BSTR, BSTR, BSTR, BSTR) override {
    pResult->hr = S_OK;
    pResult->data.vt = VT_BSTR;
    pResult->data.bstrVal = SysAllocStringLen(reply_.data(), static_cast<UINT>(reply_.size()));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel(ULONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams*, RobOutParams*, ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetControllerName(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Ping(RobInParams*, RobOutParams* pResult) override {
    pResult->hr = S_OK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Disconnect() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Subscribe(RobInParams*, RobOutParams*, RobEventParams*, BSTR, BSTR, BSTR, LONG,
                                      ULONG*) override {
    return E_NOTIMPL;
  }

 private:
  const std::wstring reply_;
};

}  // namespace rob::bench
