#pragma once
// Small component objects for the tests: an unknown that only counts its
// references, and a class factory that makes counted objects and records how it
// was called.
#include "rob/guid.h"
#include "rob/platform.h"

namespace rob::test {

// QueryInterface of an object with one interface: IUnknown, and also the
// interface *also, which derives from it (single inheritance: one pointer for both).
inline HRESULT AnswerQuery(IUnknown* self, REFIID riid, void** ppv, const IID* also = nullptr) {
  if (!ppv) return E_POINTER;
  if (!IsEqualIID(riid, IID_IUnknown) && !(also && IsEqualIID(riid, *also))) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = self;
  self->AddRef();
  return S_OK;
}

// Lives on the test's stack; starts with the test's own reference.
class CountingUnknown : public IUnknown {
 public:
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return AnswerQuery(this, riid, ppv);
  }
  virtual ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  virtual ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs_)); }
  LONG References() const { return refs_; }

 private:
  LONG volatile refs_ = 1;
};

// An object made by TestFactory: it counts itself live in its factory.
class TestObject : public IUnknown {
 public:
  TestObject(LONG volatile& live, IUnknown* outer) : live_(live), outer_(outer) { InterlockedIncrement(&live_); }
  virtual ~TestObject() { InterlockedDecrement(&live_); }
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return AnswerQuery(this, riid, ppv);
  }
  virtual ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  virtual ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  IUnknown* Outer() const { return outer_; }

 private:
  LONG volatile refs_ = 0;
  LONG volatile& live_;
  IUnknown* outer_;
};

// Lives on the test's stack; counts references, live objects and locks.
class TestFactory : public IClassFactory {
 public:
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return AnswerQuery(this, riid, ppv, &IID_IClassFactory);
  }
  virtual ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  virtual ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&refs_)); }
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer && !IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    auto* object = new TestObject(live_, outer);
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&locks_);
    else InterlockedDecrement(&locks_);
    return S_OK;
  }
  LONG References() const { return refs_; }
  LONG LiveObjects() const { return live_; }

 private:
  LONG volatile refs_ = 1;
  LONG volatile live_ = 0;
  LONG volatile locks_ = 0;
};

// An identity that no test object answers.
inline constexpr IID kUnansweredIid = rob::MakeGuid("5c1f0e2a-7b4d-4e8a-9f3c-2d6b8a1e4f70");

}  // namespace rob::test
