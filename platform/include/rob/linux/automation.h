#pragma once
// Automation strings (BSTR) and tagged values (VARIANT).
//
// A BSTR points at its first character; the 32-bit byte count of the text sits
// immediately before it and a terminator follows it. The text may hold
// terminators of its own, and a null BSTR counts as the empty string.
#include "rob/linux/base_types.h"
#include "rob/linux/result_codes.h"
#include "rob/linux/unknown.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

extern "C" {
ROB_PLATFORM_API BSTR SysAllocString(const OLECHAR* psz);
// A null source gives a string of len zero characters.
ROB_PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* strIn, UINT len);
// len counts bytes; a null source gives len zero bytes.
ROB_PLATFORM_API BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
ROB_PLATFORM_API INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
ROB_PLATFORM_API INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
ROB_PLATFORM_API void SysFreeString(BSTR bstrString);
ROB_PLATFORM_API UINT SysStringLen(BSTR pbstr);
ROB_PLATFORM_API UINT SysStringByteLen(BSTR bstr);

ROB_PLATFORM_API HRESULT VarBstrCat(BSTR bstrLeft, BSTR bstrRight, LPBSTR pbstrResult);
// Returns one of VARCMP_LT, VARCMP_EQ, VARCMP_GT (a null BSTR equals the empty string).
ROB_PLATFORM_API HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags);
}

#define VARCMP_LT 0
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef VARIANT_BOOL _VARIANT_BOOL;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))
typedef LONG SCODE;
typedef double DATE;

enum VARENUM {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_RECORD = 36,
  VT_CLSID = 72,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xffff,
  VT_ILLEGALMASKED = 0x0fff,
  VT_TYPEMASK = 0x0fff
};

struct tagVARIANT;
typedef tagVARIANT VARIANT;
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef VARIANT* LPVARIANTARG;

// vt, three reserved words, then the value. The record pair makes the value as
// wide as two pointers, which gives the platform's size (16 or 24 bytes).
struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    VARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
    struct {
      PVOID pvRecord;
      PVOID pRecInfo;
    };
  };
};

extern "C" {
ROB_PLATFORM_API void VariantInit(VARIANTARG* pvarg);
// Frees what the value owns (a BSTR, a reference) and leaves VT_EMPTY; a
// by-reference value owns nothing. An unknown type gives DISP_E_BADVARTYPE.
ROB_PLATFORM_API HRESULT VariantClear(VARIANTARG* pvarg);
// Clears the destination, then copies: strings are duplicated, references
// counted, by-reference values copied as pointers.
ROB_PLATFORM_API HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
}
