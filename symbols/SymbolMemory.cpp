// The platform's memory for symbol records: BSTRs for the strings, the task
// allocator for the property blocks, as the client frees them.
#include "symbols/SymbolParser.h"

namespace rob::symbols {

const SymbolMemory kPlatformMemory{
    [](const OLECHAR* text, UINT length) noexcept { return SysAllocStringLen(text, length); },
    [](BSTR text) noexcept { SysFreeString(text); },
    [](std::size_t bytes) noexcept { return CoTaskMemAlloc(bytes); },
    [](void* block) noexcept { CoTaskMemFree(block); },
};

}  // namespace rob::symbols
