// The module's load and unload notification (Windows). Its state (class table,
// type library identity, module lock count, the class-object cache in storage
// that is never destroyed) is ready before this runs, and no destructor of it
// runs after: at process exit nothing of ours takes a lock or releases objects.
#include "rob/platform.h"
#include "shell/module/PublicClasses.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    // No thread of the client needs the module's attention.
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Unloaded by FreeLibrary: the cached class objects go. At process exit
    // (reserved set) other threads are gone already and may have held the
    // cache's lock, so nothing is touched.
    rob::shell::ModuleReleaseClassObjects();
  }
  return TRUE;
}
