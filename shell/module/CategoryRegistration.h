#pragma once
// The component categories of a class: CLSID\{clsid}\Implemented Categories\{catid}.
#include <span>

#include "rob/platform.h"

namespace rob::shell {

// An empty list writes nothing.
HRESULT RegisterCategories(HKEY classesRoot, REFCLSID clsid, std::span<const GUID> categories);
// Removes the category keys of the list; an empty list removes nothing.
HRESULT UnregisterCategories(HKEY classesRoot, REFCLSID clsid, std::span<const GUID> categories);

}  // namespace rob::shell
