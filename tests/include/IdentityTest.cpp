// Every identity of the system is its own: no two interfaces, classes or the type
// library share a GUID, and none collides with the platform's base interfaces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GuidText.h"
#include "PublicInterfaceList.h"
#include "core/RobBaseInterface.h"
#include "enum/RobEnumInternal.h"
#include "robkelvo/RobKelvo.h"
#include "robkelvo/RobVirtualController.h"

namespace rob::api_test {
namespace {

struct Identity {
  const char* name;
  GUID guid;
};

#define ROB_IID(Itf) Identity{#Itf, rob::IidOf<Itf>()},
#define ROB_GUID(Name) Identity{#Name, Name},

const std::vector<Identity>& AllIdentities() {
  static const std::vector<Identity> ids = {
      ROB_EACH_PUBLIC_INTERFACE(ROB_IID) ROB_IID(IRobBase) ROB_IID(IRobEnumInternal)
      ROB_GUID(CLSID_RobKelvo) ROB_GUID(CLSID_RobKelvo2) ROB_GUID(CLSID_RobKelvo3) ROB_GUID(CLSID_RobKelvo4)
      ROB_GUID(CLSID_RobKelvo5) ROB_GUID(CLSID_RobKelvo6) ROB_GUID(CLSID_RobControllerChannel)
      ROB_GUID(CLSID_RobVirtualController) ROB_GUID(LIBID_ROBKELVOLib) ROB_IID(IUnknown) ROB_IID(IClassFactory)};
  return ids;
}

bool Same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

TEST(Identities, AreAllDistinct) {
  const auto& ids = AllIdentities();
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j)
      EXPECT_FALSE(Same(ids[i].guid, ids[j].guid)) << ids[i].name << " and " << ids[j].name << " share "
                                                   << GuidText(ids[i].guid);
}

// Freshly chosen identities are random ones (version 4, variant 10xx); a typed
// or copied value rarely is.
TEST(Identities, OfTheSystemAreRandomGuids) {
  for (const Identity& id : AllIdentities()) {
    if (std::string(id.name) == "IUnknown" || std::string(id.name) == "IClassFactory") continue;
    EXPECT_EQ(id.guid.Data3 >> 12, 4) << id.name;
    EXPECT_EQ(id.guid.Data4[0] >> 6, 2) << id.name;
  }
}

TEST(Identities, AreReadFromTheirTextFieldByField) {
  EXPECT_EQ(GuidText(rob::IidOf<IRobResultSink>()), "7ea6f11c-1940-41e5-8ed3-0d5e04ae45db");
  EXPECT_EQ(rob::IidOf<IRobResultSink>().Data1, 0x7ea6f11cu);
  EXPECT_EQ(rob::IidOf<IRobResultSink>().Data4[7], 0xdb);
}

}  // namespace
}  // namespace rob::api_test
