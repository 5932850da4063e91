#pragma once
// The controller channel family: the separate component that carries text requests
// to a controller and brings back replies and events, and the two sink interfaces
// through which it reaches a client. The component creates the channel at Init and
// calls it; a client implements the sinks. None of these is in the component's type
// library; the channel family has a library of its own (channel/RobChannel.idl).
#include "rob/guid.h"
#include "rob/platform.h"
#include "robkelvo/RobTypes.h"

// A client's sink for the replies of asynchronous requests and for the errors that
// the component finds itself. The record belongs to the caller for the span of the
// call; the result is not used.
struct IRobResultSink : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnResult(RobOutParams* pResult) = 0;
};

// A client's sink for the events of a subscription, named (identity and object) in
// RobEventParams. The channel calls it on its own threads; the record belongs to
// the channel for the span of the call, and the result is not used.
struct IRobEventSink : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE OnEvent(RobEventData* pEvent) = 0;
};

// The channel's last error text, asked for with QueryInterface after a failed call.
struct IRobChannelErrorInfo : public IUnknown {
  // Stores a new BSTR copy of the last error text at *pText (null when there is
  // none); whatever *pText held is not freed. The caller owns the copy.
  virtual HRESULT STDMETHODCALLTYPE GetLastErrorText(BSTR* pText) = 0;
};

// One open channel to one controller. Every operation may be called from several
// threads at once. The slot order is fixed: the component calls slots 1, 3 and 7.
struct IRobControllerChannel : public IUnknown {
  // 1. Carries one text request. A failure result means it was not carried out.
  // Synchronous success: the controller's code in pResult->hr, the reply text (a
  // BSTR) in pResult->data. Asynchronous success: the channel later calls OnResult
  // of the sink named in pRip with such a record.
  virtual HRESULT STDMETHODCALLTYPE Request(RobInParams* pRip, RobOutParams* pResult, BSTR verb,
                                            BSTR controllerUrl, BSTR resource, BSTR args) = 0;
  // 2. Withdraws a pending asynchronous request by the cid of its RobInParams: its
  // sink is not called any more. S_FALSE when no such request is pending.
  virtual HRESULT STDMETHODCALLTYPE Cancel(ULONG cid) = 0;
  // 3. Ends the subscription with this cookie.
  virtual HRESULT STDMETHODCALLTYPE Unsubscribe(RobInParams* pRip, RobOutParams* pResult, ULONG cookie) = 0;
  // 4. Stores a new BSTR with the name of the controller the channel is open to.
  virtual HRESULT STDMETHODCALLTYPE GetControllerName(BSTR* pName) = 0;
  // 5. Asks the controller whether it answers; its code comes back in pResult->hr.
  virtual HRESULT STDMETHODCALLTYPE Ping(RobInParams* pRip, RobOutParams* pResult) = 0;
  // 6. Closes the channel: ends every subscription and fails later requests.
  virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
  // 7. Starts a subscription: the channel keeps its own copy of *pRep, writes the
  // cookie and from then on sends each event as a RobEventData to pRep->pSink.
  // kind is 1 for state resources ("CycleOnSub", "Cycle"), 2 for all others.
  virtual HRESULT STDMETHODCALLTYPE Subscribe(RobInParams* pRip, RobOutParams* pResult, RobEventParams* pRep,
                                              BSTR controllerUrl, BSTR resource, BSTR args, LONG kind,
                                              ULONG* pCookie) = 0;
};

// Asked for when the channel's class is created; opens channels.
struct IRobChannelFactory : public IUnknown {
  // pRip is null (a synchronous call). A failure result means no channel. On
  // success pResult->hr holds the controller's answer, and *ppChannel an interface
  // of identity riid (IRobControllerChannel) with one reference for the caller,
  // who releases it when pResult->hr is a failure.
  virtual HRESULT STDMETHODCALLTYPE Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl,
                                            REFIID riid, void** ppChannel) = 0;
};

// Identities of the channel family; fixed once published.
ROB_DECLARE_IID(IRobResultSink, "7ea6f11c-1940-41e5-8ed3-0d5e04ae45db");
ROB_DECLARE_IID(IRobEventSink, "52455329-e393-4859-b945-2e522946e508");
ROB_DECLARE_IID(IRobChannelErrorInfo, "29bda2c0-7b1c-49de-aec3-c29cd522b576");
ROB_DECLARE_IID(IRobControllerChannel, "9b24e913-0661-4052-9ad5-cc0848225dd8");
ROB_DECLARE_IID(IRobChannelFactory, "626e52da-a03c-479b-b03a-ad80c6905199");
inline constexpr CLSID CLSID_RobControllerChannel = rob::MakeGuid("d12d6b65-518c-44d9-b389-d4e5a82500b3");
// The channel family's type library (Windows: resource 1 of the virtual
// controller's module).
inline constexpr GUID LIBID_ROBCHANNELLib = rob::MakeGuid("cc5b299d-512b-4a65-953a-fe515ed0137a");
