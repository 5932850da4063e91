// The six public classes inside this process: their interface tables, shared
// family pointers, identity, class versions and aggregation, created through the
// module's own class objects.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "core/RobKelvoImpl.h"
#include "rob/ModuleLock.h"
#include "rob/owners.h"
#include "shell/module/PublicClasses.h"
#include "tests/shell/PublicClassTable.h"
#include "tests/shell/TestClasses.h"

namespace rob::shell::testing {
namespace {

// Creates each class of kPublicClassRows through its class object and compares what the object
// answers with kInterfaceRows, where Answers(itf, version) tells whether an interface is expected.
// ClassObjectOf fetches the class object, Create makes an object from it, and Query looks at an
// interface pointer without keeping a reference. The parameterised suites run once per class, or
// once per class and interface; the closing tests loop over the rows or use fixed identifiers. The
// fixture wants the module's lock count at zero before and after a test, so a test must not leave
// an object or class object held.
ComPtr<IClassFactory> ClassObjectOf(const CLSID& clsid) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(ModuleGetClassObject(clsid, IidOf<IClassFactory>(), factory.out_void()), S_OK);
  return factory;
}

ComPtr<IUnknown> Create(const PublicClassRow& row) {
  ComPtr<IUnknown> object;
  ComPtr<IClassFactory> factory = ClassObjectOf(*row.clsid);
  if (factory) {
    EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<IUnknown>(), object.out_void()), S_OK);
  }
  return object;
}

// Gives the reference back at once, so the returned pointer is for comparison and stays valid only
// while the caller holds the object some other way. The out pointer starts as 0x1, which lets a
// caller tell a refusal that cleared it from one that left it untouched.
void* Query(IUnknown* object, const IID& iid, HRESULT* hr = nullptr) {
  void* out = reinterpret_cast<void*>(0x1);
  const HRESULT result = object->QueryInterface(iid, &out);
  if (hr) *hr = result;
  if (SUCCEEDED(result)) static_cast<IUnknown*>(out)->Release();
  return out;
}

// The helper object behind an object's identity (the IRobKelvo pointer belongs to
// the IRobKelvo3 part of the helper object).
CRobKelvoImpl* HelperObjectOf(IUnknown* identity) {
  // These casts are unchecked. They hold only when the identity really is the IRobKelvo pointer,
  // which FamilyMembersShareOnePointerAndFamiliesDiffer tests, so do not pass the identity of an
  // aggregated object, which is the outer object.
  return static_cast<CRobKelvoImpl*>(static_cast<IRobKelvo3*>(static_cast<IRobKelvo*>(identity)));
}

class PublicClassTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so a lock left by an earlier test is not mistaken
  // for a fault of this one.
  void SetUp() override { ASSERT_EQ(module::LockCount(), 0); }
  // Runs after the locals of the test body are destroyed, so references held in ComPtr variables
  // there are already released and need no explicit Reset.
  void TearDown() override { EXPECT_EQ(module::LockCount(), 0) << "something still holds the module"; }
};

// ---- One table: class x interface -> answered or refused ---------------------

class QueryTableTest : public PublicClassTest,
                       public ::testing::WithParamInterface<std::tuple<PublicClassRow, InterfaceRow>> {};

TEST_P(QueryTableTest, AnswersExactlyItsColumn) {
  const auto& [cls, itf] = GetParam();
  ComPtr<IUnknown> object = Create(cls);
  ASSERT_TRUE(object);
  HRESULT hr = S_OK;
  void* out = Query(object.get(), *itf.iid, &hr);
  if (Answers(itf, cls.version)) {
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(out, nullptr);
  } else {
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(out, nullptr) << "a refused query must clear the out pointer";
  }
  // Query has returned its reference, so the one in `object` must be the last: a count of 2 would
  // mean that QueryInterface took one too many.
  EXPECT_EQ(CountOf(object.get()), 1u);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, QueryTableTest,
                         ::testing::Combine(::testing::ValuesIn(kPublicClassRows), ::testing::ValuesIn(kInterfaceRows)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                              std::get<1>(info.param).name;
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name. The cast to unsigned char is needed because isalnum
                           // is undefined for negative char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// ---- Per class ----------------------------------------------------------------

class PerClassTest : public PublicClassTest, public ::testing::WithParamInterface<PublicClassRow> {};

TEST_P(PerClassTest, FamilyMembersShareOnePointerAndFamiliesDiffer) {
  ComPtr<IUnknown> object = Create(GetParam());
  ASSERT_TRUE(object);
  std::map<Family, void*> pointerOf;
  for (const InterfaceRow& itf : kInterfaceRows) {
    if (!Answers(itf, GetParam().version)) continue;
    void* p = Query(object.get(), *itf.iid);
    // emplace keeps the first pointer seen for a family and reports false for later members, which
    // are then compared with that first one.
    auto [it, first] = pointerOf.emplace(itf.family, p);
    if (!first) {
      EXPECT_EQ(it->second, p) << itf.name << " does not share its family's pointer";
    }
  }
  // The identity is the IRobKelvo pointer; every other family has its own pointer.
  EXPECT_EQ(pointerOf[Family::Identity], pointerOf[Family::Kelvo]);
  EXPECT_EQ(pointerOf[Family::Identity], static_cast<void*>(object.get()));
  // The set merges equal pointers, so its size matches only if no two families share one. Identity
  // is left out because it equals Kelvo: four families in the map must leave three distinct
  // pointers.
  std::set<void*> distinct;
  for (const auto& [family, p] : pointerOf)
    if (family != Family::Identity) distinct.insert(p);
  EXPECT_EQ(distinct.size(), pointerOf.size() - 1);
}

TEST_P(PerClassTest, IdentityIsTheSameFromEveryInterface) {
  ComPtr<IUnknown> object = Create(GetParam());
  for (const InterfaceRow& itf : kInterfaceRows) {
    if (!Answers(itf, GetParam().version)) continue;
    ComPtr<IUnknown> through;
    ASSERT_EQ(object->QueryInterface(*itf.iid, through.out_void()), S_OK);
    // COM identity rests on this: asking any interface for IUnknown must give the same pointer, or
    // clients could not tell whether two interfaces belong to one object.
    EXPECT_EQ(Query(through.get(), IidOf<IUnknown>()), static_cast<void*>(object.get())) << itf.name;
  }
}

TEST_P(PerClassTest, StoresItsClassVersion) {
  ComPtr<IUnknown> object = Create(GetParam());
  EXPECT_EQ(HelperObjectOf(object.get())->ClassVersion(), GetParam().version);
}

// All interfaces lead to the one helper object: a text set through one is read
// through another, and Init answers through the identity.
TEST_P(PerClassTest, InterfacesReachOneHelperObject) {
  ComPtr<IUnknown> object = Create(GetParam());
  ComPtr<IRobKelvo> kelvo;
  ComPtr<IRobHelperBase> helper;
  ASSERT_EQ(object.As(kelvo), S_OK);
  ASSERT_EQ(object.As(helper), S_OK);
  // The refused call leaves its error text in the object, and the IRobHelperBase pointer then
  // reads it. The whole text is compared, bracketed number included, so a change to it in the
  // implementation must be repeated here.
  EXPECT_EQ(kelvo->Init(nullptr), E_INVALIDARG);
  Bstr text;
  ASSERT_EQ(helper->GetLastErrorInfo(text.out()), S_OK);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::wstring(text.get()), L"Init. Invalid URL:RobKelvoImpl[154]; ");
}

// COM lets an outer object ask only for IUnknown at creation, since it needs the inner object's
// own unknown, the one that does not delegate to the outer.
TEST_P(PerClassTest, AggregationWithAnyInterfaceButIUnknownIsRefused) {
  TestOuter outer;
  ComPtr<IClassFactory> factory = ClassObjectOf(*GetParam().clsid);
  for (const InterfaceRow& itf : kInterfaceRows) {
    if (itf.family == Family::Identity) continue;
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(&outer, *itf.iid, &out), CLASS_E_NOAGGREGATION) << itf.name;
    EXPECT_EQ(out, nullptr);
  }
  // TestOuter starts at one reference, so this shows that none of the refused attempts kept one.
  EXPECT_EQ(outer.refs.load(), 1u);
}

TEST_P(PerClassTest, AggregatedObjectWorksThroughTheOuterObject) {
  TestOuter outer;
  ComPtr<IClassFactory> factory = ClassObjectOf(*GetParam().clsid);
  ASSERT_EQ(factory->CreateInstance(&outer, IidOf<IUnknown>(), reinterpret_cast<void**>(&outer.inner)), S_OK);
  ASSERT_NE(outer.inner, nullptr);
  // The inner object must not count a reference on its outer object, as the two would then keep
  // each other alive.
  EXPECT_EQ(outer.refs.load(), 1u);
  for (const InterfaceRow& itf : kInterfaceRows) {
    if (itf.family == Family::Identity) continue;
    HRESULT hr = S_OK;
    // Declared inside the loop so that it is released on every pass; the outer count drops back to
    // 1 before the next interface is expected to raise it to 2.
    ComPtr<IUnknown> through;
    hr = outer.inner->QueryInterface(*itf.iid, through.out_void());
    EXPECT_EQ(SUCCEEDED(hr), Answers(itf, GetParam().version)) << itf.name;
    if (!through) continue;
    EXPECT_EQ(outer.refs.load(), 2u) << itf.name << ": its reference belongs to the outer object";
    EXPECT_EQ(Query(through.get(), IidOf<IUnknown>()), static_cast<void*>(&outer)) << itf.name;
  }
  ComPtr<IRobKelvo> kelvo;
  ASSERT_EQ(outer.inner->QueryInterface(IidOf<IRobKelvo>(), kelvo.out_void()), S_OK);
  EXPECT_EQ(kelvo->Init(nullptr), E_INVALIDARG);
  // This reference is counted on the outer object, so it has to go before the count is checked and
  // before the inner object is released.
  kelvo.Reset();
  EXPECT_EQ(outer.refs.load(), 1u);
  EXPECT_EQ(module::LockCount(), 1 + 1) << "the object and the client-held class object";
  // The outer object holds the inner one by a raw pointer, so the release is done by hand, while
  // the outer object still exists. Clearing the pointer keeps later queries from being forwarded
  // to a destroyed object.
  outer.inner->Release();
  outer.inner = nullptr;
  factory.Reset();
}

TEST_P(PerClassTest, ClassObjectIsTheSameEveryTime) {
  ComPtr<IClassFactory> first = ClassObjectOf(*GetParam().clsid);
  ComPtr<IUnknown> second;
  ASSERT_EQ(ModuleGetClassObject(*GetParam().clsid, IidOf<IUnknown>(), second.out_void()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(first.get()), second.get());
  for (const PublicClassRow& other : kPublicClassRows)
    if (other.clsid != GetParam().clsid) {
      EXPECT_NE(ClassObjectOf(*other.clsid).get(), first.get()) << other.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, PerClassTest, ::testing::ValuesIn(kPublicClassRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublicClassTest, EachClassAnswersItsNumberOfInterfaces) {
  // RobKelvo answers eight interfaces besides IUnknown, although its type library
  // entry declares fourteen.
  const std::array<int, 6> expected{8, 9, 10, 11, 12, 14};
  for (const PublicClassRow& cls : kPublicClassRows) {
    ComPtr<IUnknown> object = Create(cls);
    int answered = 0;
    for (const InterfaceRow& itf : kInterfaceRows) {
      if (itf.family == Family::Identity) continue;
      HRESULT hr = S_OK;
      Query(object.get(), *itf.iid, &hr);
      if (hr == S_OK) ++answered;
    }
    // Versions run from 1 to 6 and index the array from 0: version 1 must answer 8 interfaces and
    // version 6 must answer 14.
    EXPECT_EQ(answered, expected[cls.version - 1]) << cls.name;
  }
}

TEST_F(PublicClassTest, GetClassObjectRefusesUnknownClassesAndNullOut) {
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ModuleGetClassObject(CLSID_RobControllerChannel, IidOf<IClassFactory>(), &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ModuleGetClassObject(LIBID_ROBKELVOLib, IidOf<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ModuleGetClassObject(CLSID_RobKelvo, IidOf<IClassFactory>(), nullptr), E_POINTER);
  out = reinterpret_cast<void*>(0x1);
  // The class is known here but its class object does not offer IRobKelvo, so the refusal concerns
  // the interface and not the class.
  EXPECT_EQ(ModuleGetClassObject(CLSID_RobKelvo, IidOf<IRobKelvo>(), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
}  // namespace rob::shell::testing
