/* The proxy module's entry points, class object and self-registration, as the
   platform's proxy runtime builds them from the generated proxy files: regsvr32
   writes Interface\{iid}\ProxyStubClsid32 for every proxied interface and the
   module's class (below) with its InprocServer32. */
#define REGISTER_PROXY_DLL
#define PROXY_CLSID_IS {0x58afc047, 0x87e0, 0x4220, {0x85, 0x40, 0x96, 0x35, 0xd6, 0x06, 0x0b, 0x7c}}
#include "dlldata.c"
