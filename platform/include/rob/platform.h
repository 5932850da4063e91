#pragma once
// The one door to the platform's component model, automation types, task
// allocator, registry and synchronisation. On Windows these are the platform's
// own headers; on Linux our own implementation of the same subset
// (librobplatform.so), so that code above this line is written once.
#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <olectl.h>
#else
#include "rob/linux/base_types.h"
#include "rob/linux/result_codes.h"
#include "rob/linux/guid_types.h"
#include "rob/linux/unknown.h"
#include "rob/linux/automation.h"
#include "rob/linux/sync.h"
#include "rob/linux/registry.h"
#include "rob/linux/com_runtime.h"
#endif
