#include "shell/module/PublicClasses.h"

#include "rob/ModuleLock.h"
#include "robkelvo/RobKelvo.h"
#include "shell/RobKelvoClasses.h"
#include "rob/NeverDestroyed.h"
#include "rob/com/ClassFactory.h"

namespace rob::shell {

// None of the classes implements a component category.
using com::ClassEntry;
using com::ClassFactory;
using Cache = com::ClassObjectCache<kPublicClassCount>;

const std::array<ClassEntry, kPublicClassCount> kPublicClasses{{
    {&CLSID_RobKelvo, &ClassFactory<CRobKelvo>::Make},
    {&CLSID_RobKelvo2, &ClassFactory<CRobKelvo2>::Make},
    {&CLSID_RobKelvo3, &ClassFactory<CRobKelvo3>::Make},
    {&CLSID_RobKelvo4, &ClassFactory<CRobKelvo4>::Make},
    {&CLSID_RobKelvo5, &ClassFactory<CRobKelvo5>::Make},
    {&CLSID_RobKelvo6, &ClassFactory<CRobKelvo6>::Make},
}};

namespace {

// Never destroyed: at process exit no destructor of ours takes the cache's lock
// (a stopped thread may hold it) or releases class objects; the unload path does.
Cache& PublicClassObjects() noexcept {
  static NeverDestroyed<Cache> cache{std::span<const ClassEntry, kPublicClassCount>(kPublicClasses)};
  return cache.get();
}

}  // namespace

HRESULT ModuleGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
  return PublicClassObjects().Get(clsid, riid, ppv);
}

HRESULT ModuleCanUnloadNow() noexcept {
  return PublicClassObjects().CanUnloadNow([]() noexcept { return module::LockCount() == 0; });
}

void ModuleReleaseClassObjects() noexcept { PublicClassObjects().ReleaseAll(); }

}  // namespace rob::shell
