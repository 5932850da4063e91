#pragma once
// The public face of the last-error text: IRobHelperBase for clients, and the
// internal IRobBase (implemented, but never answered to QueryInterface).
#include "core/RobObjectBase.h"
#include "core/RobBaseInterface.h"
#include "robkelvo/RobKelvo.h"

class CRobHelperBase : public CRobObjectBase, public IRobHelperBase, public IRobBase {
 public:
  // IRobHelperBase
  HRESULT STDMETHODCALLTYPE GetLastErrorInfo(BSTR* pErrorText) override;
  HRESULT STDMETHODCALLTYPE SetLastErrorInfo(VARIANT* pData) override;

  // IRobBase, and the root's slot of the same name.
  HRESULT STDMETHODCALLTYPE GetErrorText(BSTR* text) override;

 protected:
  CRobHelperBase() = default;
  ~CRobHelperBase() = default;
};
