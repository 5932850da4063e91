#pragma once
// The identities that the test server answers and the tests ask for. Plain
// constexpr (one copy per file): the server keeps no shared objects, so that
// unloading it really unmaps it.
#include "rob/platform.h"

namespace rob::test {

// {6A0E2F4B-8C1D-4E7A-9B3F-5D2C8E1A7B40}
constexpr CLSID kServerClass = {0x6A0E2F4B, 0x8C1D, 0x4E7A, {0x9B, 0x3F, 0x5D, 0x2C, 0x8E, 0x1A, 0x7B, 0x40}};
constexpr const wchar_t* kServerClassKey = L"CLSID\\{6A0E2F4B-8C1D-4E7A-9B3F-5D2C8E1A7B40}";
// A class registered with the server's path that the server does not make.
// {6A0E2F4B-8C1D-4E7A-9B3F-5D2C8E1A7B41}
constexpr CLSID kForeignClass = {0x6A0E2F4B, 0x8C1D, 0x4E7A, {0x9B, 0x3F, 0x5D, 0x2C, 0x8E, 0x1A, 0x7B, 0x41}};
constexpr const wchar_t* kForeignClassKey = L"CLSID\\{6A0E2F4B-8C1D-4E7A-9B3F-5D2C8E1A7B41}";

}  // namespace rob::test
