#pragma once
// The helper object's own copy-out of its last-error text, the root's slot that
// the object's classes share. No client reaches it: the type library does not
// describe it and the object does not answer QueryInterface for it.
#include "rob/guid.h"
#include "rob/platform.h"

struct IRobBase : public IUnknown {
  // Stores a new copy of the last-error text (null when none was ever recorded).
  virtual HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* text) = 0;
};

ROB_DECLARE_IID(IRobBase, "368560ab-9d38-43d0-b61b-5350ed9b7f3f");
