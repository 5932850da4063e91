#pragma once
// Critical sections (recursive, like the platform's) and atomic operations on
// 32-bit values.
#include <pthread.h>

#include "rob/linux/base_types.h"

typedef struct _RTL_CRITICAL_SECTION {
  pthread_mutex_t mutex;
} RTL_CRITICAL_SECTION, CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

extern "C" {
ROB_PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// The spin count is accepted and ignored; FALSE when the lock cannot be made.
ROB_PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
ROB_PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ROB_PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ROB_PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ROB_PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
}

// Full barriers, as on the platform. Increment and decrement return the new
// value; exchange and compare-exchange return the old one.
inline LONG InterlockedIncrement(LONG volatile* addend) {
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
  return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
