#include "shell/module/PublicClasses.h"

#include "rob/ModuleLock.h"
#include "robkelvo/RobKelvo.h"
#include "shell/RobKelvoClasses.h"
#include "shell/com/ClassFactory.h"

namespace rob::shell {

// None of the classes implements a component category.
const std::array<ClassEntry, kPublicClassCount> kPublicClasses{{
    {&CLSID_RobKelvo, &ClassFactory<CRobKelvo>::Make},
    {&CLSID_RobKelvo2, &ClassFactory<CRobKelvo2>::Make},
    {&CLSID_RobKelvo3, &ClassFactory<CRobKelvo3>::Make},
    {&CLSID_RobKelvo4, &ClassFactory<CRobKelvo4>::Make},
    {&CLSID_RobKelvo5, &ClassFactory<CRobKelvo5>::Make},
    {&CLSID_RobKelvo6, &ClassFactory<CRobKelvo6>::Make},
}};

namespace {

ClassObjectCache<kPublicClassCount>& PublicClassObjects() noexcept {
  static ClassObjectCache<kPublicClassCount> cache{std::span<const ClassEntry, kPublicClassCount>(kPublicClasses)};
  return cache;
}

}  // namespace

HRESULT ModuleGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) noexcept {
  return PublicClassObjects().Get(clsid, riid, ppv);
}

HRESULT ModuleCanUnloadNow() noexcept { return module::LockCount() == 0 ? S_OK : S_FALSE; }

void ModuleReleaseClassObjects() noexcept { PublicClassObjects().ReleaseAll(); }

}  // namespace rob::shell
