/* The proxy runtime's IUnknown operations of a proxy, which the generated proxy
   vtables name. The runtime library (rpcrt4) exports them; the toolchain's
   headers do not declare them. */
#pragma once
#include <unknwn.h>

HRESULT STDMETHODCALLTYPE IUnknown_QueryInterface_Proxy(IUnknown* This, REFIID riid, void** ppvObject);
ULONG STDMETHODCALLTYPE IUnknown_AddRef_Proxy(IUnknown* This);
ULONG STDMETHODCALLTYPE IUnknown_Release_Proxy(IUnknown* This);
