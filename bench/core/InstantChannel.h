#pragma once
// A channel that answers every request at once with a fixed program-memory
// reply, taking no lock: what the benchmark measures is the frame, not the
// channel. Its one allocation per call is the reply string, which is the
// channel's own and freed by the frame's reply record.
#include "robkelvo/RobChannel.h"
#include "tests/support/ComObject.h"

namespace rob::bench {

class InstantChannel final
    : public rob::testing::ComObject<InstantChannel, IRobControllerChannel, IRobChannelFactory> {
 public:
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
    pResult->data.bstrVal = SysAllocString(L"-tot_mem 1048576 -used_mem 65536");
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
};

}  // namespace rob::bench
