#pragma once
// The controller's list of places whose positions can be modified, as
// "ModpossibleAll" answers it:
//
//   -noelts <count><sep>-BegPos <l>,<c> -EndPos <l>,<c> -Task <task> -Module <module><sep>...
//
// <sep> is exactly one character, whatever it is: a second one (a carriage
// return before a line feed, say) stands where the next element must begin,
// and that element does not parse. The four numbers are signed decimals stored
// into the unsigned fields of the span; task and module are single words of at
// most 33 characters. The readers write the last-error text of the object they
// are given and return its code.
#include <cstddef>

#include "core/RobObjectBase.h"
#include "enum/RobEnumArray.h"
#include "enum/RobEnumInstances.h"
#include "rob/platform.h"
#include "robkelvo/RobRecords.h"

namespace rob::execution {

using ModulePosRecords = rob::RobEnumArray<RobModulePos, rob::_RobCopyRobModulePos>;

// Makes the string of one task or module name (null when memory runs out). The
// reader takes it as a parameter so that a test can make the n-th name fail.
using ModPosNameAllocator = BSTR (*)(const wchar_t* name, UINT length) noexcept;
BSTR AllocateModPosName(const wchar_t* name, UINT length) noexcept;

struct ModPossibleHeader {
  LONG count;                  // elements announced
  const wchar_t* elements;     // where the first element is read: one character
                               // after the header, never beyond the text's end
};

// Reads the header of text (not null); fails with the header's message.
HRESULT ReadModPossibleHeader(CRobObjectBase& reporter, const wchar_t* text, ModPossibleHeader& header) noexcept;

// The number of characters from at to the text's first terminator: every
// element takes far more than one, so no reply holds more elements than that.
std::size_t ModPossibleTextBound(const wchar_t* at) noexcept;

// Reads count elements from at into records (cleared, sized at least
// min(count, ModPossibleTextBound(at))). On failure the records already filled
// stay in records, which frees them.
HRESULT ReadModPossibleElements(CRobObjectBase& reporter, const wchar_t* at, LONG count, ModulePosRecords& records,
                                ModPosNameAllocator allocate) noexcept;

}  // namespace rob::execution
