/*
 * Keeps apart two kinds of result that are tested differently: an HRESULT carries failure in its
 * top bit, so a failure is negative, while an LSTATUS is a plain number where 0 alone means
 * success. MAKE_HRESULT packs severity, facility and code into one value, and the three macros
 * after it take them out again. HRESULT_FROM_WIN32 turns a registry error into an HRESULT, a step
 * needed before FAILED can recognise it.
 */
#pragma once
// Result codes: HRESULT with the platform's standard values, and the registry's
// Win32 error numbers (LSTATUS).
#include "rob/linux/base_types.h"

typedef int32_t HRESULT;
typedef LONG LSTATUS;

// S_FALSE is 1 and so passes as success; comparing with S_OK instead would treat it as an error.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

#define SEVERITY_SUCCESS 0
#define SEVERITY_ERROR 1
#define FACILITY_NULL 0
#define FACILITY_RPC 1
#define FACILITY_DISPATCH 2
#define FACILITY_ITF 4
#define FACILITY_WIN32 7
// The fields are not masked, so a code above 0xFFFF would run into the facility. MAKE_HRESULT(1,
// 4, 0x200) gives 0x80040200, the value of SELFREG_E_TYPELIB.
#define MAKE_HRESULT(sev, fac, code) \
  static_cast<HRESULT>((static_cast<uint32_t>(sev) << 31) | (static_cast<uint32_t>(fac) << 16) | static_cast<uint32_t>(code))
#define HRESULT_CODE(hr) (static_cast<uint32_t>(hr) & 0xFFFF)
#define HRESULT_FACILITY(hr) ((static_cast<uint32_t>(hr) >> 16) & 0x1FFF)
#define HRESULT_SEVERITY(hr) ((static_cast<uint32_t>(hr) >> 31) & 0x1)

// Win32 error numbers that the registry and the loader report.
#define ERROR_SUCCESS 0
#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_OUTOFMEMORY 14
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BAD_PATHNAME 161
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_NOACCESS 998
#define ERROR_KEY_DELETED 1018

// A Win32 error number as an HRESULT (0 and negative values pass unchanged).
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t error) {
  // Error 5 becomes 0x80070005, which is E_ACCESSDENIED. Because negative values pass through, a
  // failed HRESULT is not wrapped a second time.
  return static_cast<HRESULT>(error) <= 0
             ? static_cast<HRESULT>(error)
             : static_cast<HRESULT>((error & 0x0000FFFFu) | (uint32_t{FACILITY_WIN32} << 16) | 0x80000000u);
}

// The u is pasted onto the argument itself, so the argument must be a bare literal, not a named
// constant.
#define ROB_HR(value) static_cast<HRESULT>(value##u)
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL ROB_HR(0x80004001)
#define E_NOINTERFACE ROB_HR(0x80004002)
#define E_POINTER ROB_HR(0x80004003)
#define E_ABORT ROB_HR(0x80004004)
#define E_FAIL ROB_HR(0x80004005)
#define E_UNEXPECTED ROB_HR(0x8000FFFF)
#define E_ACCESSDENIED ROB_HR(0x80070005)
#define E_HANDLE ROB_HR(0x80070006)
#define E_OUTOFMEMORY ROB_HR(0x8007000E)
#define E_INVALIDARG ROB_HR(0x80070057)

#define RPC_E_CHANGED_MODE ROB_HR(0x80010106)
#define DISP_E_TYPEMISMATCH ROB_HR(0x80020005)
#define DISP_E_BADVARTYPE ROB_HR(0x80020008)
#define DISP_E_OVERFLOW ROB_HR(0x8002000A)
#define TYPE_E_LIBNOTREGISTERED ROB_HR(0x8002801D)
#define TYPE_E_CANTLOADLIBRARY ROB_HR(0x80029C4A)
#define CLASS_E_NOAGGREGATION ROB_HR(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ROB_HR(0x80040111)
#define REGDB_E_READREGDB ROB_HR(0x80040150)
#define REGDB_E_WRITEREGDB ROB_HR(0x80040151)
#define REGDB_E_KEYMISSING ROB_HR(0x80040152)
#define REGDB_E_CLASSNOTREG ROB_HR(0x80040154)
#define REGDB_E_IIDNOTREG ROB_HR(0x80040155)
#define SELFREG_E_TYPELIB ROB_HR(0x80040200)
#define SELFREG_E_CLASS ROB_HR(0x80040201)
#define CO_E_NOTINITIALIZED ROB_HR(0x800401F0)
#define CO_E_CLASSSTRING ROB_HR(0x800401F3)
#define CO_E_IIDSTRING ROB_HR(0x800401F4)
#define CO_E_DLLNOTFOUND ROB_HR(0x800401F8)
#define CO_E_ERRORINDLL ROB_HR(0x800401F9)
#define CO_E_OBJNOTREG ROB_HR(0x800401FB)
