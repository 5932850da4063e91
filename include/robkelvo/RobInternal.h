#pragma once
// Interfaces inside the component that no client reaches through the type
// library: the error-text slot of the helper object's root and the raw view of
// an enumerator's records.
#include "rob/guid.h"
#include "rob/platform.h"

// The helper object's own copy-out of its last-error text. The object does not
// answer QueryInterface for it.
struct IRobBase : public IUnknown {
  // Stores a new copy of the last-error text (null when none was ever recorded).
  virtual HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* text) = 0;
};

// Answered by every enumerator: the number of records held (wherever the cursor
// stands) and the first record of its own array, not copied. Either pointer may be
// null. The record type is the enumerator's own, so the pointer is untyped here.
struct IRobEnumInternal : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetItemArray(LONG* pCount, void** ppFirst) = 0;
};

ROB_DECLARE_IID(IRobBase, "368560ab-9d38-43d0-b61b-5350ed9b7f3f");
ROB_DECLARE_IID(IRobEnumInternal, "a09aedd1-308d-42d3-b671-cdd1d5bb28fc");
