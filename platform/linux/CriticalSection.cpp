// Critical sections: recursive mutexes, entered again by the thread that holds them.
#include "rob/platform.h"

namespace {

bool MakeRecursive(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0) return false;
  // The type must be set before the mutex is made, since the mutex takes it from attr at that
  // moment; a default mutex could block a thread that enters twice.
  const bool made = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutex_init(mutex, &attr) == 0;
  // The finished mutex no longer depends on attr, so attr goes on success and failure alike.
  pthread_mutexattr_destroy(&attr);
  return made;
}

}  // namespace

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { MakeRecursive(&lpCriticalSection->mutex); }

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD) {
  return MakeRecursive(&lpCriticalSection->mutex) ? TRUE : FALSE;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_lock(&lpCriticalSection->mutex); }

// Does not wait. The thread that already holds the lock also gets TRUE, and each TRUE needs its
// own LeaveCriticalSection.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return pthread_mutex_trylock(&lpCriticalSection->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_unlock(&lpCriticalSection->mutex); }

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { pthread_mutex_destroy(&lpCriticalSection->mutex); }

}  // extern "C"
