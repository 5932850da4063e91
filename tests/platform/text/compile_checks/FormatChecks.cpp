// Each ROB_CHECK_... case is a call the compiler must refuse, with the named
// fault in its message; with ROB_CHECK_NONE the same calls, corrected, must
// compile. The build runs both (see CMakeLists.txt).
#include <cstdint>

#include "platform/text/Format.h"
#include "platform/text/Scan.h"

using namespace rob::text;

// Holds one faulty call per preprocessor branch, so that a build defining one ROB_CHECK_ macro
// fails for that fault alone. The last branch repeats the calls in a form the checks accept, which
// shows that the refusals come from the faults and not from the surroundings. The calls share the
// locals declared first, and the build outcome is what is tested.
int Checks() {
  std::int32_t i = 0;
  std::uint32_t u = 0;
  wchar_t name[32];
  wchar_t request[64];
  wchar_t message[kMessageCapacity];
  int r = 0;
#if defined(ROB_CHECK_SCAN_SIGNED_INTO_UNSIGNED)
  r += Scan(L"1", L"%d", &u);
#elif defined(ROB_CHECK_SCAN_64_BIT)
  std::uint64_t wide = 0;
  r += Scan(L"1", L"%lu", &wide);
#elif defined(ROB_CHECK_SCAN_ARRAY_TOO_SMALL)
  // name has 32 elements and %32[ needs 33 with the terminator.
  r += Scan(L"-task \"T\"", L"-task \"%32[^\"]\"", name);
#elif defined(ROB_CHECK_SCAN_POINTER_WITHOUT_CAPACITY)
  // Going through a pointer drops the array's size, which the check would otherwise have used.
  wchar_t* word = name;
  r += Scan(L"-ErrorTask T", L"-ErrorTask %s", word);
#elif defined(ROB_CHECK_SCAN_TOO_FEW)
  r += Scan(L"1 2", L"%d %d", &i);
#elif defined(ROB_CHECK_SCAN_UNKNOWN)
  r += Scan(L"1", L"%hd", &i);
#elif defined(ROB_CHECK_FORMAT_64_BIT)
  // The type decides, not the value: 1 would fit in 32 bits, but a 64-bit argument is still
  // refused.
  r += static_cast<int>(FormatInto(request, 64, L"-Key %lu", std::uint64_t{1}));
#elif defined(ROB_CHECK_FORMAT_SIGNED_FOR_UNSIGNED)
  r += static_cast<int>(FormatInto(request, 64, L"-mark %lu", -1));
#elif defined(ROB_CHECK_FORMAT_TOO_MANY)
  r += static_cast<int>(FormatMessageText(message, L"Bad cycle %d", 1, 2));
#elif defined(ROB_CHECK_FORMAT_UNKNOWN)
  r += static_cast<int>(FormatMessageText(message, L"%f", 1));
#else  // ROB_CHECK_NONE
  wchar_t word[33];
  r += Scan(L"1", L"%u", &u);
  r += Scan(L"1", L"%lu", &u);
  r += Scan(L"-task \"T\"", L"-task \"%32[^\"]\"", word);
  // The same array is accepted once its capacity is passed along with it.
  r += Scan(L"-ErrorTask T", L"-ErrorTask %s", WideBuffer{name, 32});
  r += Scan(L"1 2", L"%d %d", &i, &i);
  r += Scan(L"1", L"%d", &i);
  r += static_cast<int>(FormatInto(request, 64, L"-Key %lu", std::uint32_t{1}));
  r += static_cast<int>(FormatInto(request, 64, L"-mark %lu", 1u));
  r += static_cast<int>(FormatMessageText(message, L"Bad cycle %d", 1));
  r += static_cast<int>(FormatMessageText(message, L"%d", 1));
#endif
  return r;
}
