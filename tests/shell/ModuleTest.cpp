// The real module through the platform's component model, as a client sees it:
// its registry entries after registration, creation by class identity and by
// ProgID, aggregation, unloading when nothing holds it, and the entries gone
// after unregistration. On Windows regsvr32 registers the module before this
// program runs (a CTest fixture); on Linux, whose registry lives in the process,
// the program registers it through the module's own entry point.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rob/owners.h"
#include "tests/shell/ModuleHost.h"
#include "tests/shell/PublicClassTable.h"
#include "tests/shell/RegistryProbe.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

#ifdef _WIN32
constexpr bool kRegisteredByThisProgram = false;
#else
constexpr bool kRegisteredByThisProgram = true;
#endif

// Surrounds the whole test run. COM is initialized before the module is registered and
// uninitialized after it is unregistered, because the entries and the entry points are used in
// between.
class ModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // An apartment thread: the platform unloads unused servers at once there.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    if (kRegisteredByThisProgram) {
      ASSERT_EQ(CallModuleEntryPoint("DllRegisterServer"), S_OK);
    }
  }
  void TearDown() override {
    if (kRegisteredByThisProgram) {
      EXPECT_EQ(CallModuleEntryPoint("DllUnregisterServer"), S_OK);
    }
    CoUninitialize();
  }
};
// Initializing this at namespace scope adds the environment before main starts the tests.
// GoogleTest takes ownership of it, so it must not be deleted here.
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

// Relative to HKEY_CLASSES_ROOT, like the other registry paths in these tests.
std::wstring ClassKey(const PublicClassRow& row) { return L"CLSID\\" + Braced(*row.clsid); }
std::wstring TypeLibKey() { return L"TypeLib\\" + Braced(LIBID_ROBKELVOLib) + L"\\1.0"; }

// A delay of zero asks for unloading at once instead of after the platform's waiting time, so a
// test may check the result straight after the call.
void FreeUnusedModules() { CoFreeUnusedLibrariesEx(0, 0); }

// For failure messages only; comparisons are made on the wide strings.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class PerClass : public ::testing::TestWithParam<PublicClassRow> {};
// Names each test instance after its class, as in
// AllClasses/RegistrationTest.ProgIdsResolveToTheClass/RobKelvo2.
auto ClassName = [](const auto& info) { return std::string(info.param.name); };

// ---- Registration entries -------------------------------------------------------

using RegistrationTest = PerClass;

TEST_P(RegistrationTest, ProgIdsResolveToTheClass) {
  const PublicClassRow& row = GetParam();
  // For RobKelvo2 these are RobKelvo.RobKelvo2.1 and RobKelvo.RobKelvo2; both must lead to the
  // same class and carry the same description.
  for (const wchar_t* progId : {row.progId, row.versionIndependentProgId}) {
    CLSID found{};
    ASSERT_EQ(CLSIDFromProgID(progId, &found), S_OK) << Narrow(progId);
    EXPECT_TRUE(IsEqualCLSID(found, *row.clsid)) << Narrow(progId);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, progId), row.description);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::wstring(progId) + L"\\CLSID"), Braced(*row.clsid));
  }
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::wstring(row.versionIndependentProgId) + L"\\CurVer"), row.progId);
  // CurVer points from the version-independent name to the versioned one, so the versioned key
  // must not have it.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::wstring(row.progId) + L"\\CurVer"));
}

TEST_P(RegistrationTest, ClassKeyNamesProgIdsServerAndTypeLibrary) {
  const PublicClassRow& row = GetParam();
  const std::wstring key = ClassKey(row);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key), row.description);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + L"\\ProgID"), row.progId);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + L"\\VersionIndependentProgID"), row.versionIndependentProgId);
  // With Both, an object is created directly in the caller's apartment. The tests depend on that
  // when they compare interface pointers, since no proxy stands between.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + L"\\InprocServer32", L"ThreadingModel"), L"Both");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + L"\\TypeLib"), Braced(LIBID_ROBKELVOLib));
  const std::optional<std::wstring> server = ReadString(HKEY_CLASSES_ROOT, key + L"\\InprocServer32");
  // Stops here if the value is missing, because the next line dereferences it.
  ASSERT_TRUE(server);
  EXPECT_TRUE(SamePath(*server, ModuleFileOnDisk())) << Narrow(*server) << " vs " << Narrow(ModuleFileOnDisk());
}

TEST_P(RegistrationTest, ProgIdOfTheClassIsTheVersionedOne) {
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(*GetParam().clsid, &progId), S_OK);
  EXPECT_EQ(std::wstring(progId), GetParam().progId);
  // The platform allocated the string, and the caller has to free it with the COM task allocator.
  CoTaskMemFree(progId);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, RegistrationTest, ::testing::ValuesIn(kPublicClassRows), ClassName);

TEST(TypeLibraryRegistration, EntriesNameTheModule) {
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, TypeLibKey()), L"RobKelvo 1.0 Type Library");
  // The last part of the key follows this program's pointer size: win64 for 8-byte pointers, win32
  // otherwise.
  const std::optional<std::wstring> path =
      ReadString(HKEY_CLASSES_ROOT, TypeLibKey() + L"\\409\\" + TypeLibraryPlatformKind());
  ASSERT_TRUE(path);
  EXPECT_TRUE(SamePath(*path, ModuleFileOnDisk())) << Narrow(*path);
  const std::optional<std::wstring> flags = ReadString(HKEY_CLASSES_ROOT, TypeLibKey() + L"\\FLAGS");
  ASSERT_TRUE(flags);
  // Where no value is expected, the check above still requires the entry to exist.
  if (ExpectedTypeLibraryFlags()) {
    EXPECT_EQ(flags, ExpectedTypeLibraryFlags());
  }
  const std::wstring file = ModuleFileOnDisk();
  const std::optional<std::wstring> helpDir = ReadString(HKEY_CLASSES_ROOT, TypeLibKey() + L"\\HELPDIR");
  ASSERT_TRUE(helpDir);
  // The help folder is the module's own folder: cutting at the last separator turns
  // Z:\out\robkelvo.dll into Z:\out. Both separators are accepted so the same code serves either
  // platform.
  EXPECT_TRUE(SamePath(*helpDir, file.substr(0, file.find_last_of(L"\\/")))) << Narrow(*helpDir);
}

// ---- Creation through the platform ---------------------------------------------

using CreationTest = PerClass;

TEST_P(CreationTest, ByClassIdentityAndByEitherProgId) {
  const PublicClassRow& row = GetParam();
  CLSID byProgId{};
  CLSID byIndependentProgId{};
  ASSERT_EQ(CLSIDFromProgID(row.progId, &byProgId), S_OK);
  ASSERT_EQ(CLSIDFromProgID(row.versionIndependentProgId, &byIndependentProgId), S_OK);
  // The casts give the three pointers one type, const CLSID*, which the braced list needs to
  // deduce its element type.
  for (const CLSID* clsid : {row.clsid, static_cast<const CLSID*>(&byProgId), static_cast<const CLSID*>(&byIndependentProgId)}) {
    ComPtr<IRobKelvo> kelvo;
    ASSERT_EQ(CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<IRobKelvo>(), kelvo.out_void()), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(kelvo.As(identity), S_OK);
    // The pointer returned for IRobKelvo is also the object's COM identity, so the two addresses
    // must be equal.
    EXPECT_EQ(static_cast<void*>(identity.get()), static_cast<void*>(kelvo.get()));
    for (const InterfaceRow& itf : kInterfaceRows) {
      ComPtr<IUnknown> through;
      const HRESULT hr = kelvo->QueryInterface(*itf.iid, through.out_void());
      // The expected answer follows from the version in which an interface first appears.
      // IRobExecution2 starts at version 3, so RobKelvo2 must refuse it, while RobKelvo3 to
      // RobKelvo6 must answer it.
      EXPECT_EQ(hr, Answers(itf, row.version) ? S_OK : E_NOINTERFACE) << row.name << " " << itf.name;
    }
    // A real method call, beyond the identity queries, shows that the interface reaches working
    // code.
    EXPECT_EQ(kelvo->Init(nullptr), E_INVALIDARG);
  }
}

TEST_P(CreationTest, LoadedFromTheRegisteredPath) {
  // Kept alive to the end of the test, because the loaded path can be read only while the module
  // is loaded.
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(*GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<IUnknown>(), object.out_void()),
            S_OK);
  const std::optional<std::wstring> server =
      ReadString(HKEY_CLASSES_ROOT, ClassKey(GetParam()) + L"\\InprocServer32");
  ASSERT_TRUE(server);
  EXPECT_TRUE(SamePath(LoadedModulePath(), *server)) << Narrow(LoadedModulePath());
}

TEST_P(CreationTest, WithAnOuterObject) {
  TestOuter outer;
  // Starts as a non-null value so that the null check below proves the failing call cleared it.
  void* out = reinterpret_cast<void*>(0x1);
  // COM allows an aggregated object to be created only through IUnknown. With any other interface
  // the outer object would receive a pointer that delegates back to itself and could not control
  // the inner one.
  EXPECT_EQ(CoCreateInstance(*GetParam().clsid, &outer, CLSCTX_INPROC_SERVER, IidOf<IRobKelvo>(), &out),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(CoCreateInstance(*GetParam().clsid, &outer, CLSCTX_INPROC_SERVER, IidOf<IUnknown>(),
                             reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  ComPtr<IRobHelperBase> helper;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<IRobHelperBase>(), helper.out_void()), S_OK);
  // References on an inner interface are counted by the outer object: its own 1 plus 1 for helper
  // makes 2.
  EXPECT_EQ(outer.refs.load(), 2u);
  ComPtr<IUnknown> identity;
  ASSERT_EQ(helper.As(identity), S_OK);
  // A client must not be able to tell the inner object apart, so asking it for IUnknown yields the
  // outer object.
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(&outer));
  // Both interface pointers go before the inner object is released, since helper points into it.
  identity.Reset();
  helper.Reset();
  EXPECT_EQ(outer.refs.load(), 1u);
  outer.inner->Release();
}

TEST_P(CreationTest, ClassObjectIsTheSameEveryTime) {
  ComPtr<IClassFactory> first;
  ComPtr<IClassFactory> second;
  ASSERT_EQ(CoGetClassObject(*GetParam().clsid, CLSCTX_INPROC_SERVER, nullptr, IidOf<IClassFactory>(),
                             first.out_void()),
            S_OK);
  ASSERT_EQ(CoGetClassObject(*GetParam().clsid, CLSCTX_INPROC_SERVER, nullptr, IidOf<IClassFactory>(),
                             second.out_void()),
            S_OK);
  // Both references are held during the comparison, so equal addresses cannot come from a freed
  // class object whose memory was reused.
  EXPECT_EQ(first.get(), second.get());
}

INSTANTIATE_TEST_SUITE_P(AllClasses, CreationTest, ::testing::ValuesIn(kPublicClassRows), ClassName);

// The exported entry points themselves, while an object keeps the module loaded.
TEST(EntryPoints, AnswerAsThePlatformExpects) {
  // Keeps the module loaded, and with it the addresses of the entry points fetched below.
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(CLSID_RobKelvo, nullptr, CLSCTX_INPROC_SERVER, IidOf<IUnknown>(), object.out_void()),
            S_OK);
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(LoadedEntryPoint("DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(LoadedEntryPoint("DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);
  EXPECT_NE(LoadedEntryPoint("DllRegisterServer"), nullptr);
  EXPECT_NE(LoadedEntryPoint("DllUnregisterServer"), nullptr);
  EXPECT_EQ(canUnloadNow(), S_FALSE);

  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(getClassObject(CLSID_RobKelvo5, IidOf<IClassFactory>(), &first), S_OK);
  ASSERT_EQ(getClassObject(CLSID_RobKelvo5, IidOf<IUnknown>(), &second), S_OK);
  // Both queries reach one class object, whose IClassFactory pointer also serves as its identity.
  EXPECT_EQ(first, second);
  static_cast<IUnknown*>(first)->Release();
  static_cast<IUnknown*>(second)->Release();
  void* out = reinterpret_cast<void*>(0x1);
  // A class identity outside the six public classes is refused, and the out pointer must be
  // cleared.
  EXPECT_EQ(getClassObject(CLSID_RobControllerChannel, IidOf<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject(CLSID_RobKelvo, IidOf<IClassFactory>(), nullptr), E_POINTER);
  // The two class object references were released and the failed requests left nothing behind, so
  // the remaining holder is the object.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // Releasing the object only makes the module ready to unload. The platform unloads it when asked
  // to free unused libraries, so the entry point can still be called here, but not after
  // FreeUnusedModules.
  object.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

// ---- Unloading -------------------------------------------------------------------

// Something a client holds; the returned function lets go of it.
struct Holder {
  const char* name;
  // The first call takes the hold and returns the function that ends it.
  std::function<std::function<void()>()> take;
};

ComPtr<IClassFactory> ClassObject(const CLSID& clsid) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IidOf<IClassFactory>(), factory.out_void()), S_OK);
  return factory;
}

const Holder kHolders[] = {
    {"object",
     [] {
       ComPtr<IUnknown> object;
       EXPECT_EQ(CoCreateInstance(CLSID_RobKelvo6, nullptr, CLSCTX_INPROC_SERVER, IidOf<IUnknown>(),
                                  object.out_void()),
                 S_OK);
       // The captured reference keeps the object alive after the local one goes out of scope;
       // mutable lets the function reset its own copy.
       return std::function<void()>([object]() mutable { object.Reset(); });
     }},
    {"aggregated_object",
     [] {
       auto outer = std::make_shared<TestOuter>();
       EXPECT_EQ(CoCreateInstance(CLSID_RobKelvo2, outer.get(), CLSCTX_INPROC_SERVER, IidOf<IUnknown>(),
                                  reinterpret_cast<void**>(&outer->inner)),
                 S_OK);
       // Releases the inner object while the captured outer object still exists, as the inner one
       // refers to its outer for its whole life.
       return std::function<void()>([outer] { outer->inner->Release(); });
     }},
    {"class_object",
     [] {
       ComPtr<IClassFactory> factory = ClassObject(CLSID_RobKelvo3);
       return std::function<void()>([factory]() mutable { factory.Reset(); });
     }},
    {"server_lock",
     [] {
       // The temporary class object reference ends with this statement, leaving the server lock as
       // the sole hold.
       EXPECT_EQ(ClassObject(CLSID_RobKelvo4)->LockServer(TRUE), S_OK);
       // The lock is given back through another reference to a class object.
       return std::function<void()>([] { ClassObject(CLSID_RobKelvo)->LockServer(FALSE); });
     }},
};

class UnloadTest : public ::testing::TestWithParam<Holder> {};

TEST_P(UnloadTest, OnlyWhenNothingHoldsTheModule) {
  // Clears out a module that earlier tests released but that the platform still has loaded.
  FreeUnusedModules();
  ASSERT_FALSE(ModuleIsLoaded()) << "an earlier test left the module held";
  std::function<void()> release = GetParam().take();
  ASSERT_TRUE(ModuleIsLoaded());
  // Being loaded right after creation proves little, as the platform unloads only on request.
  // Surviving this request shows that the holder counts.
  FreeUnusedModules();
  EXPECT_TRUE(ModuleIsLoaded()) << GetParam().name << " did not hold the module";
  release();
  FreeUnusedModules();
  EXPECT_FALSE(ModuleIsLoaded()) << GetParam().name << " was released but the module stayed";
}

INSTANTIATE_TEST_SUITE_P(Holders, UnloadTest, ::testing::ValuesIn(kHolders),
                         [](const auto& info) { return std::string(info.param.name); });

// An enumerator outlives the object that made it and holds the module alone.
TEST(Unload, EnumeratorHoldsTheModule) {
  FreeUnusedModules();
  ComPtr<IRobKelvo> kelvo;
  ASSERT_EQ(CoCreateInstance(CLSID_RobKelvo, nullptr, CLSCTX_INPROC_SERVER, IidOf<IRobKelvo>(), kelvo.out_void()),
            S_OK);
  Variant reply;
  reply.SetBstr(Bstr(L""));  // an empty task panel: no tasks, last page
  RobRetrievalParams paging{};
  ComPtr<IRobEnumTaskPanel> tasks;
  const HRESULT hr = kelvo->UnpackTaskPanel(reply.get(), &paging, tasks.out());
  ASSERT_EQ(hr, S_OK);
  // With the creating object gone, only the enumerator can keep the module loaded through the next
  // request.
  kelvo.Reset();
  FreeUnusedModules();
  EXPECT_TRUE(ModuleIsLoaded());
  tasks.Reset();
  FreeUnusedModules();
  EXPECT_FALSE(ModuleIsLoaded());
}

}  // namespace

// ---- After unregistration ----------------------------------------------------------
// On Windows this suite runs alone, after regsvr32 /u (a CTest fixture).

TEST(AfterUnregistration, EntriesAreGone) {
  // The environment registered the module at start-up, so it is unregistered here before the
  // entries are checked.
  if (kRegisteredByThisProgram) {
    ASSERT_EQ(CallModuleEntryPoint("DllUnregisterServer"), S_OK);
  }
  for (const PublicClassRow& row : kPublicClassRows) {
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, row.progId)) << row.name;
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, row.versionIndependentProgId)) << row.name;
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ClassKey(row))) << row.name;
    CLSID found{};
    EXPECT_TRUE(FAILED(CLSIDFromProgID(row.progId, &found))) << row.name;
    void* out = reinterpret_cast<void*>(0x1);
    // With the class key gone the platform cannot find a server, so creation fails before the
    // module is involved.
    EXPECT_EQ(CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<IUnknown>(), &out),
              REGDB_E_CLASSNOTREG)
        << row.name;
    EXPECT_EQ(out, nullptr);
  }
  // The classes root's CLSID key is never removed.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, TypeLibKey()));
  if (kRegisteredByThisProgram) {
    // Unregistering again finds nothing to remove, and registering again restores
    // everything for the environment's own clean-up.
    EXPECT_EQ(CallModuleEntryPoint("DllUnregisterServer"), S_OK);
    // Needed because the environment's TearDown expects its own unregistration to succeed on a
    // registered module.
    EXPECT_EQ(CallModuleEntryPoint("DllRegisterServer"), S_OK);
  }
}

}  // namespace rob::shell::testing
