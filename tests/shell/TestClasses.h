#pragma once
// Small classes for the shell's machinery: a family of two interfaces, a second
// interface, and one interface the class implements but leaves out of its table.
// The object counts its constructions and destructions and can be told to fail
// its allocation or its final construction.
#include <atomic>
#include <cstddef>
#include <new>

#include "rob/guid.h"
#include "rob/platform.h"
#include "rob/com/InterfaceMap.h"

struct ITestAlpha : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Alpha(LONG* value) = 0;
};
struct ITestAlpha2 : public ITestAlpha {
  virtual HRESULT STDMETHODCALLTYPE Alpha2(LONG* value) = 0;
};
struct ITestBeta : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Beta(LONG* value) = 0;
};
struct ITestHidden : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Hidden() = 0;
};

ROB_DECLARE_IID(ITestAlpha, "dac40fb2-1812-4d50-80de-70a69d01448a");
ROB_DECLARE_IID(ITestAlpha2, "4c9db008-dc1d-4e88-a7c1-9c0ef6c2f4e4");
ROB_DECLARE_IID(ITestBeta, "b72f8d75-7f9a-4efa-a3aa-5428a38fbced");
ROB_DECLARE_IID(ITestHidden, "c97908ed-986b-4e46-be31-beccf07044c4");

namespace rob::shell::testing {

// The object template under test.
using namespace rob::com;

struct TestObjectControl {
  static inline std::atomic<int> constructed{0};
  static inline std::atomic<int> destroyed{0};
  static inline std::atomic<bool> failAllocation{false};
  static inline std::atomic<HRESULT> finalConstructResult{S_OK};

  static void Reset() {
    constructed = 0;
    destroyed = 0;
    failAllocation = false;
    finalConstructResult = S_OK;
  }
};

class TestObjectBase : public ITestAlpha2, public ITestBeta, public ITestHidden {
 public:
  HRESULT STDMETHODCALLTYPE Alpha(LONG* value) override { return Give(value, 1); }
  HRESULT STDMETHODCALLTYPE Alpha2(LONG* value) override { return Give(value, 2); }
  HRESULT STDMETHODCALLTYPE Beta(LONG* value) override { return Give(value, 3); }
  HRESULT STDMETHODCALLTYPE Hidden() override { return S_OK; }

  HRESULT FinalConstruct() { return TestObjectControl::finalConstructResult.load(); }

  static void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
    if (TestObjectControl::failAllocation) return nullptr;
    return ::operator new(size, tag);
  }
  static void operator delete(void* p) noexcept { ::operator delete(p); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

 protected:
  TestObjectBase() { ++TestObjectControl::constructed; }
  virtual ~TestObjectBase() { ++TestObjectControl::destroyed; }

 private:
  static HRESULT Give(LONG* value, LONG answer) {
    if (!value) return E_POINTER;
    *value = answer;
    return S_OK;
  }
};

// Answers ITestAlpha (with the family's shared pointer) and ITestBeta.
class TestObject : public TestObjectBase {
 public:
  using Interfaces = InterfaceList<Answer<ITestAlpha, ITestAlpha2>, Answer<ITestBeta>>;
};

// The newer class: the same, plus ITestAlpha2.
class TestObjectNewer : public TestObjectBase {
 public:
  using Interfaces = TestObject::Interfaces::Plus<Answer<ITestAlpha2>>;
};

// An outer object for aggregation: counts its references, and passes queries for
// anything but IUnknown on to the inner unknown it holds.
class TestOuter : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IidOf<IUnknown>())) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    if (inner) return inner->QueryInterface(riid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }

  std::atomic<ULONG> refs{1};
  IUnknown* inner = nullptr;  // the aggregate's inner unknown, held by this object
};

// The reference count an interface reports after one more AddRef and Release.
inline ULONG CountOf(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

}  // namespace rob::shell::testing
