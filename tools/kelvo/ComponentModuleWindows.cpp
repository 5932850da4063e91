/*
 * Registration succeeds without doing anything, and the module path is empty.
 */
#include "tools/kelvo/ComponentModule.h"

namespace rob::kelvo {

HRESULT RegisterComponentModule() { return S_OK; }
std::string ComponentModulePath() { return {}; }

}  // namespace rob::kelvo
