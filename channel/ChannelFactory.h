#pragma once
// The object that the virtual controller's class creates: it opens channels to
// virtual controllers by URL, binding each to the process-wide controller of that
// name. Made on the object template (rob/com), as every object of the module.
#include "rob/com/InterfaceMap.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc {

class ChannelFactory : public IRobChannelFactory {
 public:
  using Interfaces = com::InterfaceList<com::Answer<IRobChannelFactory>>;
  // A channel factory is never part of an aggregate.
  static constexpr bool kAggregatable = false;

  // Accepts exactly "/NAME/KELVO" (NAME 1 to 63 characters, no "/"); anything
  // else fails with E_INVALIDARG. pResult->hr is the controller's answer: a
  // controller that does not answer gives its refusal there, with the channel.
  HRESULT STDMETHODCALLTYPE Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl, REFIID riid,
                                    void** ppChannel) override;

 protected:
  ChannelFactory() = default;
  ~ChannelFactory() = default;
};

// The module's class object (of CLSID_RobVirtualController), from the module's
// class-object cache: DllGetClassObject, and RobVirtualControllerRegister.
HRESULT GetVirtualControllerClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept;

// DllCanUnloadNow: S_OK when no object, client reference to the class object,
// server lock or worker thread holds the module; the cached class object is
// released then.
HRESULT VirtualControllerCanUnloadNow() noexcept;

}  // namespace rob::vc
