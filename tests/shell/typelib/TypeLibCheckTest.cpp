// The registered type library against the C++ declarations (Windows lanes): the
// library's identity and help string; for every interface its identity, its
// base and its operations (names, slots, parameter counts); for every record and
// union its size and every field's offset; for every enumeration its values; for
// every class entry its identity, help string and declared interfaces in order.
// Everything the library describes must be in the tables, and the other way round.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "tests/shell/PublicClassTable.h"
#include "tests/shell/RegistryProbe.h"
#include "tests/shell/typelib/CppDeclarations.h"

namespace rob::shell::testing {
namespace {

// Cuts each wide character to a char, which keeps ASCII names intact. The result serves failure
// messages and the comparison with the narrow class names.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One type description with its attributes, released at the end of its scope.
class TypeInfo {
 public:
  // A null description and a failed GetTypeAttr both leave attr_ null, so one test of the object
  // covers a failed lookup as well as missing attributes.
  explicit TypeInfo(ComPtr<ITypeInfo> info) : info_(std::move(info)) {
    if (info_) info_->GetTypeAttr(&attr_);
  }
  // The attributes must go back to the description that lent them. The body runs before the
  // members are destroyed, so info_ still holds its reference here.
  ~TypeInfo() {
    if (attr_) info_->ReleaseTypeAttr(attr_);
  }
  // A copy would hand the same TYPEATTR back a second time.
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  explicit operator bool() const { return attr_ != nullptr; }
  // Dereferences without a check: test the object first, as the callers do with ASSERT_TRUE.
  const TYPEATTR& attr() const { return *attr_; }
  ITypeInfo* get() const { return info_.get(); }

  // MEMBERID_NIL selects the documentation of the type itself; a memid from a FUNCDESC or VARDESC
  // selects that of one member.
  std::wstring Name(MEMBERID member = MEMBERID_NIL) const { return Doc(member, true); }
  std::wstring HelpString(MEMBERID member = MEMBERID_NIL) const { return Doc(member, false); }

  // The description that a reference of this one points to (a base, a class's interface).
  ComPtr<ITypeInfo> Referenced(HREFTYPE ref) const {
    // The result code is dropped. A reference that cannot be resolved shows up as an empty
    // pointer, which the TypeInfo built from it reports as false.
    ComPtr<ITypeInfo> other;
    info_->GetRefTypeInfo(ref, other.out());
    return other;
  }

 private:
  std::wstring Doc(MEMBERID member, bool name) const {
    Bstr text;
    // GetDocumentation accepts null for the parts not wanted, so just one string is allocated. A
    // description without that text gives a null string, returned here as an empty one.
    info_->GetDocumentation(member, name ? text.out() : nullptr, name ? nullptr : text.out(), nullptr, nullptr);
    return text ? std::wstring(text.get()) : std::wstring();
  }

  ComPtr<ITypeInfo> info_;
  TYPEATTR* attr_ = nullptr;
};

class TypeLibCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // COM has to be initialised on this thread before the library is loaded, and stays so until
    // TearDownTestSuite.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Asks for version 1.0 in locale 0x409 (US English). The result is kept and not asserted here,
    // so that SetUp can report it for each test.
    loadResult = LoadRegTypeLib(LIBID_ROBKELVOLib, 1, 0, 0x409, library.out());
  }
  static void TearDownTestSuite() {
    // The static pointer would otherwise outlive the suite and release the library after COM has
    // been shut down.
    library.Reset();
    CoUninitialize();
  }
  // A fatal failure in SetUp keeps the test body from running, so the tests and the helpers below
  // use library without a null check.
  void SetUp() override { ASSERT_EQ(loadResult, S_OK) << "the type library is not registered"; }

  // Every description of the library of one kind, by name.
  static std::map<std::wstring, UINT> Entries(TYPEKIND kind) {
    // The value is the index that At() takes. Callers erase the names they have matched from such
    // a map, and what is left over is in the library but not in the C++ tables.
    std::map<std::wstring, UINT> found;
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
      TYPEKIND k{};
      if (SUCCEEDED(library->GetTypeInfoType(i, &k)) && k == kind) {
        Bstr name;
        library->GetDocumentation(static_cast<INT>(i), name.out(), nullptr, nullptr, nullptr);
        found.emplace(name.get(), i);
      }
    }
    return found;
  }
  static ComPtr<ITypeInfo> At(UINT index) {
    ComPtr<ITypeInfo> info;
    library->GetTypeInfo(index, info.out());
    return info;
  }
  // Finds a description by GUID, independent of its name and index. An unknown GUID leaves the
  // pointer empty.
  static ComPtr<ITypeInfo> ByIdentity(REFGUID id) {
    ComPtr<ITypeInfo> info;
    library->GetTypeInfoOfGuid(id, info.out());
    return info;
  }

  // Static because the suite loads the library once and all its tests share it.
  static inline ComPtr<ITypeLib> library;
  // Starts as a failure, so that SetUp cannot pass unless LoadRegTypeLib has really succeeded.
  static inline HRESULT loadResult = E_FAIL;
};

TEST_F(TypeLibCheck, LibraryIdentityVersionLocaleAndHelpString) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_ROBKELVOLib));
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x409u);
  // The attributes are released only after the last comparison, since attr points into memory
  // owned by the library.
  library->ReleaseTLibAttr(attr);
  Bstr name;
  Bstr help;
  // Index -1 stands for the library itself instead of one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, name.out(), help.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(std::wstring(name.get()), L"ROBKELVOLib");
  EXPECT_EQ(std::wstring(help.get()), L"RobKelvo 1.0 Type Library");
}

TEST_F(TypeLibCheck, InterfacesMatchTheirDeclarations) {
  std::map<std::wstring, UINT> inLibrary = Entries(TKIND_INTERFACE);
  for (const CppInterface& cpp : CppInterfaces()) {
    SCOPED_TRACE(Narrow(cpp.name));
    // Erasing does two jobs: a count of 1 proves that the name exists, and the names still in the
    // map after the loop are the undeclared ones.
    ASSERT_EQ(inLibrary.erase(cpp.name), 1u) << "not in the type library";
    // The lookup goes by IID although the name is already known to exist. Comparing the names
    // afterwards shows that both belong to the same entry.
    TypeInfo itf(ByIdentity(*cpp.iid));
    ASSERT_TRUE(itf) << "no description with the C++ identity";
    EXPECT_EQ(itf.Name(), cpp.name);
    EXPECT_EQ(itf.attr().typekind, TKIND_INTERFACE);
    // The base interface.
    ASSERT_EQ(itf.attr().cImplTypes, 1);
    HREFTYPE baseRef = 0;
    // For an interface description, implemented type 0 is its base. The result is a reference
    // handle that must be resolved before the base's attributes can be read.
    ASSERT_EQ(itf.get()->GetRefTypeOfImplType(0, &baseRef), S_OK);
    TypeInfo base(itf.Referenced(baseRef));
    ASSERT_TRUE(base);
    EXPECT_TRUE(IsEqualGUID(base.attr().guid, *cpp.baseIid)) << "base " << Narrow(base.Name());
    EXPECT_EQ(base.Name(), cpp.baseName);
    // The operations, in slot order.
    ASSERT_EQ(static_cast<std::size_t>(itf.attr().cFuncs), cpp.methods.size()) << "number of operations";
    // The counts were asserted equal above, because cpp.methods is indexed with the library's
    // count.
    for (UINT i = 0; i < itf.attr().cFuncs; ++i) {
      FUNCDESC* func = nullptr;
      ASSERT_EQ(itf.get()->GetFuncDesc(i, &func), S_OK);
      const CppMethod& method = cpp.methods[i];
      EXPECT_EQ(itf.Name(func->memid), method.name) << "operation " << i;
      // oVft is a byte offset into the vtable and the table holds slot numbers. Slot 3, the first
      // after the three of IUnknown, is offset 12 with 4-byte pointers and 24 with 8-byte ones.
      EXPECT_EQ(func->oVft, method.slot * static_cast<std::ptrdiff_t>(sizeof(void*))) << Narrow(method.name);
      EXPECT_EQ(func->cParams, method.parameters) << Narrow(method.name);
      // FUNC_PUREVIRTUAL means a call through the vtable, as opposed to one through IDispatch.
      EXPECT_EQ(func->funckind, FUNC_PUREVIRTUAL) << Narrow(method.name);
      itf.get()->ReleaseFuncDesc(func);
    }
  }
  for (const auto& [name, index] : inLibrary) ADD_FAILURE() << Narrow(name) << " is not declared in C++";
}

// Serves records and unions alike. The lookup reads found, while matched names are erased from
// unmatched, which the caller reports afterwards. A fatal assertion leaves just this function, so
// after one the caller also lists the names not yet reached. The at parameter is needed because At
// is a protected member of the fixture.
void CheckRecords(const std::map<std::wstring, UINT>& found, bool unions, std::map<std::wstring, UINT>& unmatched,
                  const std::function<ComPtr<ITypeInfo>(UINT)>& at) {
  for (const CppRecord& cpp : CppRecords()) {
    if (cpp.isUnion != unions) continue;
    SCOPED_TRACE(Narrow(cpp.name));
    auto it = found.find(cpp.name);
    ASSERT_NE(it, found.end()) << "not in the type library";
    unmatched.erase(cpp.name);
    TypeInfo record(at(it->second));
    ASSERT_TRUE(record);
    EXPECT_EQ(static_cast<std::size_t>(record.attr().cbSizeInstance), cpp.size) << "size";
    ASSERT_EQ(static_cast<std::size_t>(record.attr().cVars), cpp.fields.size()) << "number of fields";
    for (UINT i = 0; i < record.attr().cVars; ++i) {
      VARDESC* var = nullptr;
      ASSERT_EQ(record.get()->GetVarDesc(i, &var), S_OK);
      const CppField& field = cpp.fields[i];
      EXPECT_EQ(record.Name(var->memid), field.name) << "field " << i;
      // oInst shares a C union with lpvarValue and is meaningful only for VAR_PERINSTANCE.
      EXPECT_EQ(var->varkind, VAR_PERINSTANCE) << Narrow(field.name);
      EXPECT_EQ(static_cast<std::size_t>(var->oInst), field.offset) << Narrow(field.name);
      record.get()->ReleaseVarDesc(var);
    }
  }
}

TEST_F(TypeLibCheck, RecordsMatchTheirDeclarations) {
  std::map<std::wstring, UINT> records = Entries(TKIND_RECORD);
  std::map<std::wstring, UINT> unmatched = records;
  // The fixture's At can be named here because a TEST_F body belongs to a class derived from the
  // fixture.
  CheckRecords(records, false, unmatched, &TypeLibCheck::At);
  for (const auto& [name, index] : unmatched) ADD_FAILURE() << Narrow(name) << " is not declared in C++";
}

TEST_F(TypeLibCheck, UnionsMatchTheirDeclarations) {
  std::map<std::wstring, UINT> unions = Entries(TKIND_UNION);
  std::map<std::wstring, UINT> unmatched = unions;
  CheckRecords(unions, true, unmatched, &TypeLibCheck::At);
  for (const auto& [name, index] : unmatched) ADD_FAILURE() << Narrow(name) << " is not declared in C++";
}

TEST_F(TypeLibCheck, EnumerationsMatchTheirDeclarations) {
  std::map<std::wstring, UINT> inLibrary = Entries(TKIND_ENUM);
  for (const CppEnum& cpp : CppEnums()) {
    SCOPED_TRACE(Narrow(cpp.name));
    auto it = inLibrary.find(cpp.name);
    ASSERT_NE(it, inLibrary.end()) << "not in the type library";
    TypeInfo e(At(it->second));
    // The index has been read through the iterator in the line above; erasing makes the iterator
    // invalid.
    inLibrary.erase(it);
    ASSERT_TRUE(e);
    EXPECT_EQ(static_cast<std::size_t>(e.attr().cbSizeInstance), cpp.size);
    ASSERT_EQ(static_cast<std::size_t>(e.attr().cVars), cpp.values.size()) << "number of values";
    for (UINT i = 0; i < e.attr().cVars; ++i) {
      VARDESC* var = nullptr;
      ASSERT_EQ(e.get()->GetVarDesc(i, &var), S_OK);
      const CppEnumValue& value = cpp.values[i];
      EXPECT_EQ(e.Name(var->memid), value.name) << "value " << i;
      // This must be fatal: lpvarValue is a valid pointer only when the entry is a constant.
      ASSERT_EQ(var->varkind, VAR_CONST) << Narrow(value.name);
      VARIANT asLong;
      // VariantChangeType clears its destination first, so that has to be a valid VARIANT. The
      // constant may be stored in another integer type; converting it to VT_I4 makes lVal
      // comparable. A VT_I4 owns no memory, so no VariantClear follows.
      VariantInit(&asLong);
      ASSERT_EQ(VariantChangeType(&asLong, var->lpvarValue, 0, VT_I4), S_OK) << Narrow(value.name);
      EXPECT_EQ(asLong.lVal, value.value) << Narrow(value.name);
      e.get()->ReleaseVarDesc(var);
    }
  }
  for (const auto& [name, index] : inLibrary) ADD_FAILURE() << Narrow(name) << " is not declared in C++";
}

// The declared interfaces of each class entry, in order; the RobKelvo entry lists
// all of them although its object answers fewer.
struct Declared {
  const wchar_t* name;
  INT flags;
};
// Marks the default interface that clients call.
constexpr INT kDefault = IMPLTYPEFLAG_FDEFAULT;
// Marks the default outgoing interface, the one through which the class raises events to its
// clients.
constexpr INT kDefaultSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;

// Version 1 has a fixed list of 15. The others start from the ten below and append what each
// version from 3 on added: version 2 has 10, version 4 has 12 and version 6 has 15, the same set
// as version 1 but in another order.
std::vector<Declared> DeclaredInterfaces(LONG version) {
  if (version == 1)
    return {{L"IRobKelvo", kDefault},          {L"IRobKelvo2", 0},
            {L"IRobKelvo3", 0},                {L"IRobExecution", 0},
            {L"IRobExecution2", 0},            {L"IRobExecution3", 0},
            {L"IRobHoldToRun", 0},             {L"IRobKelvoSymbolInfo", 0},
            {L"IRobKelvoSymbolInfo2", 0},      {L"IRobKelvoSymbolSearch", 0},
            {L"IRobKelvoSymbolSearch2", 0},    {L"IRobSubscribe", 0},
            {L"IRobHelperBase", 0},            {L"IRobModifyAllPositions", 0},
            {L"_IRobObjectEvents", kDefaultSource}};
  std::vector<Declared> list{{L"IRobKelvo", kDefault},     {L"IRobExecution", 0},         {L"IRobHoldToRun", 0},
                             {L"IRobKelvoSymbolInfo", 0},  {L"IRobKelvoSymbolSearch", 0}, {L"IRobSubscribe", 0},
                             {L"IRobHelperBase", 0},       {L"IRobModifyAllPositions", 0},
                             {L"_IRobObjectEvents", kDefaultSource}, {L"IRobKelvo2", 0}};
  const std::vector<std::vector<Declared>> added{{{L"IRobExecution2", 0}},
                                                 {{L"IRobKelvoSymbolSearch2", 0}},
                                                 {{L"IRobExecution3", 0}},
                                                 {{L"IRobKelvo3", 0}, {L"IRobKelvoSymbolInfo2", 0}}};
  // added[0] belongs to version 3, hence v - 3. The index is not checked, so a version above 6
  // needs its own row in added first.
  for (LONG v = 3; v <= version; ++v) list.insert(list.end(), added[v - 3].begin(), added[v - 3].end());
  return list;
}

TEST_F(TypeLibCheck, ClassEntriesDeclareTheirInterfacesInOrder) {
  std::map<std::wstring, UINT> inLibrary = Entries(TKIND_COCLASS);
  for (const PublicClassRow& row : kPublicClassRows) {
    SCOPED_TRACE(row.name);
    TypeInfo cls(ByIdentity(*row.clsid));
    ASSERT_TRUE(cls) << "no class entry with the class identity";
    EXPECT_EQ(cls.attr().typekind, TKIND_COCLASS);
    // The entry was found by its CLSID and is ticked off by its name, so two rows that lead to the
    // same entry fail at the second.
    EXPECT_EQ(inLibrary.erase(cls.Name()), 1u);
    EXPECT_EQ(Narrow(cls.Name()), row.name);
    EXPECT_EQ(cls.HelpString(), row.description);
    EXPECT_TRUE(cls.attr().wTypeFlags & TYPEFLAG_FCANCREATE) << "the class cannot be created";
    const std::vector<Declared> expected = DeclaredInterfaces(row.version);
    // Fatal because expected is indexed with the library's count below.
    ASSERT_EQ(static_cast<std::size_t>(cls.attr().cImplTypes), expected.size());
    for (UINT i = 0; i < cls.attr().cImplTypes; ++i) {
      HREFTYPE ref = 0;
      INT flags = 0;
      ASSERT_EQ(cls.get()->GetRefTypeOfImplType(i, &ref), S_OK);
      ASSERT_EQ(cls.get()->GetImplTypeFlags(i, &flags), S_OK);
      TypeInfo declared(cls.Referenced(ref));
      ASSERT_TRUE(declared);
      EXPECT_EQ(declared.Name(), expected[i].name) << "interface " << i;
      // The flags must be equal as a whole, so an additional flag on an interface fails too.
      EXPECT_EQ(flags, expected[i].flags) << Narrow(expected[i].name);
    }
  }
  for (const auto& [name, index] : inLibrary) ADD_FAILURE() << "unexpected class entry " << Narrow(name);
}

// What registration wrote for the library matches the library itself: the
// registry holds its flags as a hexadecimal number.
TEST_F(TypeLibCheck, RegisteredFlagsAreTheLibrarysOwn) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  // Copied out because attr may not be read after its release.
  unsigned rest = attr->wLibFlags;
  library->ReleaseTLibAttr(attr);
  std::wstring hex;
  // Digits come out lowest first and are put in front: 26 gives a, then 1, so 1a. The do loop runs
  // at least once, which turns 0 into 0 and not into an empty string.
  do {
    hex.insert(hex.begin(), L"0123456789abcdef"[rest % 16]);
    rest /= 16;
  } while (rest);
  const std::wstring key = L"TypeLib\\" + Braced(LIBID_ROBKELVOLib) + L"\\1.0\\FLAGS";
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key), hex);
}

}  // namespace
}  // namespace rob::shell::testing
