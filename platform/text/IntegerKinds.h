#pragma once
// Which C++ integer types stand for the 32-bit numbers of the controller's
// texts. A field that the system calls long or unsigned long is always 32
// bits: int32_t/uint32_t, the platform's LONG/ULONG (long on Windows, where
// long is 32 bits) or plain int/unsigned. A 64-bit long never qualifies, so a
// 64-bit value cannot slip into a %ld or %lu field.
#include <type_traits>

namespace rob::text {

template <class T>
inline constexpr bool kIsCharacterType =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, bool>;

// Exactly 32 bits: what a scan stores into.
template <class T>
inline constexpr bool kIsSigned32 = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 4 &&
                                    !kIsCharacterType<std::remove_cv_t<T>>;
template <class T>
inline constexpr bool kIsUnsigned32 = std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) == 4 &&
                                      !kIsCharacterType<std::remove_cv_t<T>>;

// At most 32 bits: what the formatter accepts by value (a short widens losslessly).
template <class T>
inline constexpr bool kIsSignedUpTo32 = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= 4 &&
                                        !kIsCharacterType<std::remove_cv_t<T>>;
template <class T>
inline constexpr bool kIsUnsignedUpTo32 = std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) <= 4 &&
                                          !kIsCharacterType<std::remove_cv_t<T>>;

}  // namespace rob::text
