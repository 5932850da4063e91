// The owners free what they hold on every path.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BstrTestSupport.h"
#include "TestObjects.h"
#include "rob/guid.h"
#include "rob/owners.h"
#include "rob/platform.h"

namespace rob::test {
namespace {

// Checks the owning wrappers for strings, variants, interface pointers and critical sections by
// looking at what they hold and at the reference counts of stack objects. Inner blocks end an
// owner's life early, so the count can be checked after its destructor has run. A counted object
// starts at 1 for itself, and a test expects to find that 1 again once the owners are gone.
TEST(BstrOwnerTest, MovesAndResets) {
  Bstr a(L"first");
  EXPECT_EQ(a.Length(), 5u);
  Bstr b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(Contents(b.get()), L"first");
  a = std::move(b);
  EXPECT_EQ(Contents(a.get()), L"first");
  a.Reset(SysAllocString(L"second"));
  EXPECT_EQ(Contents(a.get()), L"second");
  // Detach gives the string up without freeing it, so raw is without an owner until Attach takes
  // it over. The equal pointers show that neither step copies the text.
  BSTR raw = a.Detach();
  EXPECT_FALSE(a);
  Bstr attached = Bstr::Attach(raw);
  EXPECT_EQ(attached.get(), raw);
}

TEST(BstrOwnerTest, OutFreesWhatWasHeld) {
  Bstr s(L"held");
  ASSERT_EQ(VarBstrCat(nullptr, nullptr, s.out()), S_OK);  // the old string is freed, not leaked
  EXPECT_TRUE(s);
  EXPECT_EQ(s.Length(), 0u);
}

TEST(BstrOwnerTest, NullTextGivesNoString) {
  Bstr s(static_cast<const OLECHAR*>(nullptr));
  EXPECT_FALSE(s);
  EXPECT_EQ(s.Length(), 0u);
}

TEST(VariantOwnerTest, OwnsAString) {
  Variant v;
  EXPECT_EQ(v.get()->vt, VT_EMPTY);
  v.SetBstr(Bstr(L"reply text"));
  EXPECT_EQ(v.get()->vt, VT_BSTR);
  EXPECT_EQ(Contents(v.get()->bstrVal), L"reply text");
  v.SetBstr(Bstr(L"replaced"));
  EXPECT_EQ(Contents(v.get()->bstrVal), L"replaced");
  v.Clear();
  EXPECT_EQ(v.get()->vt, VT_EMPTY);
}

TEST(VariantOwnerTest, ReleasesAnInterfaceOnDestruction) {
  CountingUnknown unknown;
  {
    Variant v;
    v.get()->vt = VT_UNKNOWN;
    v.get()->punkVal = &unknown;
    // Writing the fields directly counts nothing, so the reference that the variant will release
    // is added by hand: 1 becomes 2 here and 1 again after the block.
    unknown.AddRef();
  }
  EXPECT_EQ(unknown.References(), 1);
}

TEST(ComPtrTest, CountsCopiesAndMoves) {
  CountingUnknown unknown;
  {
    ComPtr<IUnknown> a(&unknown);
    EXPECT_EQ(unknown.References(), 2);
    ComPtr<IUnknown> b = a;
    EXPECT_EQ(unknown.References(), 3);
    ComPtr<IUnknown> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(unknown.References(), 3);
    c = nullptr;
    EXPECT_EQ(unknown.References(), 2);
  }
  EXPECT_EQ(unknown.References(), 1);
}

TEST(ComPtrTest, AttachTakesOverAReference) {
  CountingUnknown unknown;
  unknown.AddRef();
  {
    // Unlike construction from a raw pointer, Attach adds no reference; it takes over the one
    // added above, so the count stays at 2.
    ComPtr<IUnknown> p = ComPtr<IUnknown>::Attach(&unknown);
    EXPECT_EQ(unknown.References(), 2);
  }
  EXPECT_EQ(unknown.References(), 1);
}

TEST(ComPtrTest, AsQueriesByDeclaredIdentity) {
  TestFactory factory;
  ComPtr<IUnknown> unknown(&factory);
  ComPtr<IClassFactory> asFactory;
  ASSERT_EQ(unknown.As(asFactory), S_OK);
  EXPECT_EQ(asFactory.get(), static_cast<IClassFactory*>(&factory));
  EXPECT_EQ(factory.References(), 3);

  ComPtr<IUnknown> empty;
  // The target still holds the factory from the query above, so finding it empty afterwards proves
  // that it was cleared even though this query fails.
  EXPECT_EQ(empty.As(asFactory), E_POINTER);
  EXPECT_FALSE(asFactory) << "the target is reset before the query";
}

TEST(ComPtrTest, OutReleasesWhatWasHeld) {
  CountingUnknown first, second;
  ComPtr<IUnknown> p(&first);
  IUnknown** slot = p.out();
  // The held object is released as soon as out() is called, before anything is written through the
  // slot.
  EXPECT_EQ(first.References(), 1);
  *slot = &second;
  // The slot was filled without counting, so this supplies the reference that p releases at the
  // end. Both objects are declared before p and therefore outlive it.
  second.AddRef();
  EXPECT_EQ(p.get(), &second);
}

TEST(InterfaceIdTest, KnowsTheTwoBaseInterfaces) {
  EXPECT_TRUE(IsEqualIID(IidOf<IUnknown>(), IID_IUnknown));
  EXPECT_TRUE(IsEqualIID(IidOf<IClassFactory>(), IID_IClassFactory));
  constexpr GUID parsed = MakeGuid("00000001-0000-0000-c000-000000000046");
  static_assert(parsed.Data1 == 1 && parsed.Data4[0] == 0xC0 && parsed.Data4[7] == 0x46);
}

TEST(CritSecTest, LockKeepsThreadsApartAndNests) {
  CritSec cs;
  long long total = 0;  // guarded by cs alone
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        CritSecLock lock(cs);
        const long long seen = total;
        // The nested lock sits between the read and the write. If it blocked its own thread the
        // test would hang, and if the outer lock let another thread in, two threads could store
        // the same value and the total would fall short of 20000.
        CritSecLock nested(cs);
        total = seen + 1;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(total, 4 * 5000);
}

}  // namespace
}  // namespace rob::test
