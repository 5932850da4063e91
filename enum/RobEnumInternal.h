#pragma once
// The raw view of an enumerator's records, answered by every enumerator of the
// component and used inside it (no client reaches it through the type library).
#include "rob/guid.h"
#include "rob/platform.h"

// The number of records held (wherever the cursor stands) and the first record of
// its own array, not copied. Either pointer may be null. The record type is the
// enumerator's own, so the pointer is untyped here.
struct IRobEnumInternal : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetItemArray(LONG* pCount, void** ppFirst) = 0;
};

ROB_DECLARE_IID(IRobEnumInternal, "a09aedd1-308d-42d3-b671-cdd1d5bb28fc");
