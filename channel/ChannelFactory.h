#pragma once
// The object that the channel's class creates: it opens channels to virtual
// controllers by URL, binding each to the process-wide controller of that name.
#include <atomic>

#include "channel/ModuleCount.h"
#include "robkelvo/RobChannel.h"

namespace rob::vc {

class ChannelFactory final : public IRobChannelFactory {
 public:
  ChannelFactory() = default;  // reference count 1
  ChannelFactory(const ChannelFactory&) = delete;
  ChannelFactory& operator=(const ChannelFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // Accepts exactly "/NAME/KELVO" (NAME 1 to 63 characters, no "/"); anything
  // else fails with E_INVALIDARG. pResult->hr is the controller's answer: a
  // controller that does not answer gives its refusal there, with the channel.
  HRESULT STDMETHODCALLTYPE Connect(RobInParams* pRip, RobOutParams* pResult, BSTR controllerUrl, REFIID riid,
                                    void** ppChannel) override;

 private:
  ~ChannelFactory() = default;

  ModuleReference moduleReference_;
  std::atomic<ULONG> references_{1};
};

// The class object of CLSID_RobControllerChannel: one per module, never freed.
IClassFactory* ChannelClassObject();

}  // namespace rob::vc
