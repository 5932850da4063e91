#pragma once
// The module's class table (the six public classes, in their order) and the
// module-level operations behind the four entry points.
#include <array>

#include "rob/platform.h"
#include "rob/com/ClassObjectCache.h"

namespace rob::shell {

inline constexpr std::size_t kPublicClassCount = 6;
extern const std::array<com::ClassEntry, kPublicClassCount> kPublicClasses;

// DllGetClassObject: E_POINTER for a null out pointer, CLASS_E_CLASSNOTAVAILABLE
// for a class that is not one of the six; otherwise the cached class object
// asked for riid.
HRESULT ModuleGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept;

// DllCanUnloadNow: S_OK when no object, enumerator, client reference to a class
// object or server lock holds the module (the cached class objects are released
// then: the module may go), else S_FALSE.
HRESULT ModuleCanUnloadNow() noexcept;

// At module unload (FreeLibrary): the cached class objects are released.
void ModuleReleaseClassObjects() noexcept;

}  // namespace rob::shell
