#pragma once
// Registers a class object under a class identity for the life of this object
// (and initialises the component model on this thread), so that the helper
// object's Init finds a channel exactly as it finds a real one: through
// CoCreateInstance.
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::testing {

class ClassRegistration {
 public:
  ClassRegistration(REFCLSID clsid, IClassFactory* classObject);
  ~ClassRegistration();
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;

  HRESULT result() const { return result_; }

 private:
  HRESULT initialised_;
  HRESULT result_ = E_FAIL;
  DWORD cookie_ = 0;
};

// A class object that hands out interfaces of one existing object.
rob::ComPtr<IClassFactory> MakeSingletonClassObject(IUnknown* object);

}  // namespace rob::testing
