// The registered module as Windows client code reaches it with the platform's
// own idioms: __uuidof and IID_PPV_ARGS on the public headers' interfaces, a raw
// pointer, WRL's ComPtr and _com_ptr_t. Built in the Windows lanes only.
#include <comdef.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rob/owners.h"
#include "robkelvo/RobKelvo.h"
#include "tests/include/PublicInterfaceList.h"

// comdef.h brings _com_ptr_t with its own error handler (_com_issue_error throws
// _com_error), so no comsupp library is needed.
_COM_SMARTPTR_TYPEDEF(IRobKelvo3, __uuidof(IRobKelvo3));
_COM_SMARTPTR_TYPEDEF(IRobHelperBase, __uuidof(IRobHelperBase));

namespace rob::shell::testing {
namespace {

bool Same(const IID& a, const IID& b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

// ---- __uuidof against the IID_ constants ----------------------------------------

struct PlatformIdentity {
  const char* name;
  const IID* constant;  // IID_<name>
  const IID* uuidof;    // __uuidof(name)
};

void PrintTo(const PlatformIdentity& row, std::ostream* os) { *os << row.name; }

#define ROB_PLATFORM_IDENTITY_ROW(Itf) PlatformIdentity{#Itf, &IID_##Itf, &__uuidof(Itf)},
const std::vector<PlatformIdentity> kPlatformIdentities = {ROB_EACH_PUBLIC_INTERFACE(ROB_PLATFORM_IDENTITY_ROW)};
#undef ROB_PLATFORM_IDENTITY_ROW

class UuidOfTest : public ::testing::TestWithParam<PlatformIdentity> {};

TEST_P(UuidOfTest, IsTheIidConstant) {
  EXPECT_TRUE(Same(*GetParam().constant, *GetParam().uuidof)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(EveryPublicInterface, UuidOfTest, ::testing::ValuesIn(kPlatformIdentities),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Creation and use, one way of holding the pointers per case ----------------

// Creates a RobKelvo6 object the way the case's client code would, and hands out
// its IRobKelvo3 and IRobHelperBase with one reference each.
struct CreationIdiom {
  const char* name;
  HRESULT (*create)(IRobKelvo3** kelvo, IRobHelperBase** helper);
};

void PrintTo(const CreationIdiom& idiom, std::ostream* os) { *os << idiom.name; }

// A raw pointer: IID_PPV_ARGS into IRobKelvo*, then QueryInterface by __uuidof.
HRESULT CreateIntoRawPointers(IRobKelvo3** kelvo, IRobHelperBase** helper) {
  IRobKelvo* first = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_RobKelvo6, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&first));
  if (FAILED(hr)) return hr;
  hr = first->QueryInterface(__uuidof(IRobKelvo3), reinterpret_cast<void**>(kelvo));
  if (SUCCEEDED(hr)) hr = first->QueryInterface(IID_PPV_ARGS(helper));
  first->Release();
  if (FAILED(hr) && *kelvo) {
    (*kelvo)->Release();
    *kelvo = nullptr;
  }
  return hr;
}

// WRL's ComPtr: IID_PPV_ARGS on the ComPtr itself, and As.
HRESULT CreateIntoWrlComPtr(IRobKelvo3** kelvo, IRobHelperBase** helper) {
  Microsoft::WRL::ComPtr<IRobKelvo3> created;
  HRESULT hr = CoCreateInstance(CLSID_RobKelvo6, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&created));
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<IRobHelperBase> base;
  hr = created.As(&base);
  if (FAILED(hr)) return hr;
  *kelvo = created.Detach();
  *helper = base.Detach();
  return S_OK;
}

// _com_ptr_t: CreateInstance by class identity, QueryInterface by assignment.
HRESULT CreateIntoComPtrT(IRobKelvo3** kelvo, IRobHelperBase** helper) {
  IRobKelvo3Ptr created;
  const HRESULT hr = created.CreateInstance(CLSID_RobKelvo6, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  IRobHelperBasePtr base = created;  // an interface not answered leaves it null
  if (!base) return E_NOINTERFACE;
  *kelvo = created.Detach();
  *helper = base.Detach();
  return S_OK;
}

const CreationIdiom kIdioms[] = {
    {"RawPointer", CreateIntoRawPointers},
    {"WrlComPtr", CreateIntoWrlComPtr},
    {"ComPtrT", CreateIntoComPtrT},
};

class CreationIdiomTest : public ::testing::TestWithParam<CreationIdiom> {};

TEST_P(CreationIdiomTest, ReachesTheObjectAndItsLastErrorText) {
  IRobKelvo3* rawKelvo = nullptr;
  IRobHelperBase* rawHelper = nullptr;
  ASSERT_EQ(GetParam().create(&rawKelvo, &rawHelper), S_OK);
  auto kelvo = rob::ComPtr<IRobKelvo3>::Attach(rawKelvo);
  auto helper = rob::ComPtr<IRobHelperBase>::Attach(rawHelper);
  ASSERT_TRUE(kelvo && helper);

  // One object: both answer the same identity.
  rob::ComPtr<IUnknown> kelvoIdentity, helperIdentity;
  ASSERT_EQ(kelvo.As(kelvoIdentity), S_OK);
  ASSERT_EQ(helper.As(helperIdentity), S_OK);
  EXPECT_EQ(kelvoIdentity.get(), helperIdentity.get());

  rob::Bstr url(L"/NOKELVO");
  EXPECT_EQ(kelvo->Init(url.get()), E_INVALIDARG);
  rob::Bstr text;
  ASSERT_EQ(helper->GetLastErrorInfo(text.out()), S_OK);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::wstring(text.get()), L"Init. Invalid URL: /NOKELVO:RobKelvoImpl[179]; ");
}

INSTANTIATE_TEST_SUITE_P(EachIdiom, CreationIdiomTest, ::testing::ValuesIn(kIdioms),
                         [](const auto& info) { return std::string(info.param.name); });

// __uuidof names the interface that was asked for: the first class does not
// answer IRobKelvo3, the sixth answers it on its IRobKelvo pointer.
TEST(UuidOfQuery, AsksForTheNamedInterface) {
  Microsoft::WRL::ComPtr<IRobKelvo3> kelvo3;
  EXPECT_EQ(CoCreateInstance(CLSID_RobKelvo, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&kelvo3)), E_NOINTERFACE);
  EXPECT_EQ(kelvo3.Get(), nullptr);

  Microsoft::WRL::ComPtr<IRobKelvo> kelvo;
  ASSERT_EQ(CoCreateInstance(CLSID_RobKelvo6, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&kelvo)), S_OK);
  void* queried = nullptr;
  ASSERT_EQ(kelvo->QueryInterface(__uuidof(IRobKelvo3), &queried), S_OK);
  EXPECT_EQ(queried, static_cast<void*>(kelvo.Get()));
  static_cast<IUnknown*>(queried)->Release();
  EXPECT_EQ(kelvo->QueryInterface(__uuidof(IRobExecution3), &queried), S_OK);
  static_cast<IUnknown*>(queried)->Release();
  EXPECT_EQ(kelvo->QueryInterface(__uuidof(IRobControllerChannel), &queried), E_NOINTERFACE);
  EXPECT_EQ(queried, nullptr);
}

}  // namespace
}  // namespace rob::shell::testing
