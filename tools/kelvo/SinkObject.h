#pragma once
// The client's sink objects on the object template (rob/com): each answers
// IUnknown and its one sink interface. The channel calls sinks on its own
// threads; the template's count is atomic.
//
//   class MySink : public SinkObject<MySink, IRobEventSink> { ... protected: MySink(); };
//   rob::ComPtr<MySink> sink = MySink::Make();
#include <new>
#include <utility>

#include "rob/com/CreateInstance.h"
#include "rob/com/InterfaceMap.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::kelvo {

template <class Derived, class Itf>
class SinkObject : public Itf {
 public:
  using Interfaces = rob::com::InterfaceList<rob::com::Answer<Itf>>;

  // A new sink with one reference, the caller's. A sink that cannot be made is
  // the end of the client, as any allocation that fails.
  template <class... Args>
  static rob::ComPtr<Derived> Make(Args&&... args) {
    rob::ComPtr<Derived> sink;
    if (FAILED(rob::com::MakeObject(sink, std::forward<Args>(args)...))) throw std::bad_alloc();
    return sink;
  }

 protected:
  SinkObject() = default;
  ~SinkObject() = default;
};

}  // namespace rob::kelvo
