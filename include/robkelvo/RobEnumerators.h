#pragma once
// The public enumerator interfaces: one shape, four record types. Each is a
// distinct interface with its own identity (below); the shared base only
// spells the seven slots once, in their fixed order after IUnknown.
#include "rob/guid.h"
#include "rob/platform.h"
#include "robkelvo/RobRecords.h"
#include "robkelvo/RobSymbolRecords.h"

template <class Self, class Item>
struct RobEnumeratorSlots : public IUnknown {
  // Copies up to cElems records from the cursor into prgElems (the caller owns the
  // copies) and advances the cursor; S_FALSE when fewer were left.
  virtual HRESULT STDMETHODCALLTYPE RemNext(ULONG cElems, Item* prgElems, ULONG* pcFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cElems) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  // An independent enumerator with copies of all records and the same position.
  virtual HRESULT STDMETHODCALLTYPE Clone(Self** ppenum) = 0;
  virtual HRESULT STDMETHODCALLTYPE Sort(int mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Filter(int mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE UnFilter() = 0;
};

struct IRobEnumTaskPanel : public RobEnumeratorSlots<IRobEnumTaskPanel, RobTaskPanelItem> {};
struct IRobEnumKelvoExecStateChange
    : public RobEnumeratorSlots<IRobEnumKelvoExecStateChange, RobKelvoExecStateChangeItem> {};
struct IEnumRobModulePos : public RobEnumeratorSlots<IEnumRobModulePos, RobModulePos> {};
struct IEnumRobSymbol : public RobEnumeratorSlots<IEnumRobSymbol, RobSymbol> {};

// Identities of the enumerator interfaces; fixed once published.
ROB_DECLARE_IID(IRobEnumTaskPanel, "6ec42443-2b3c-4ecd-8327-54e4f84527ff");
ROB_DECLARE_IID(IRobEnumKelvoExecStateChange, "6fe10bc7-1f5c-431e-969e-b3b9b786d9ad");
ROB_DECLARE_IID(IEnumRobModulePos, "94529af4-d9d5-4e2a-8f5d-e1f91116b793");
ROB_DECLARE_IID(IEnumRobSymbol, "b5c3a386-99db-4c57-8f29-5b726cc970f4");
