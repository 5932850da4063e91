#pragma once
// A payload object for reply data (VT_UNKNOWN): its reference count shows whether
// whoever owned a reply record released what was in it.
#include "tests/support/ComObject.h"

namespace rob::testing {

class CountedObject final : public ComObject<CountedObject, IUnknown> {};

}  // namespace rob::testing
