#pragma once
// The argument string of one request, built piece by piece on the stack. Texts
// that outgrow the stack buffer (a long symbol URL, say) move to the heap rather
// than being cut, so the controller always receives exactly the text that was
// built. Nothing here throws: when memory runs out the text is marked failed and
// the request is not sent.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/Format.h"
#include "rob/owners.h"

namespace rob::core {

class ArgumentText {
 public:
  static constexpr std::size_t kInlineCapacity = 1000;  // characters, terminator included

  ArgumentText() noexcept { inline_[0] = L'\0'; }
  ArgumentText(const ArgumentText&) = delete;
  ArgumentText& operator=(const ArgumentText&) = delete;

  void Append(std::wstring_view piece) noexcept;

  // Appends the formatted text (printf rules; a null %s adds nothing).
  template <class... Args>
  void AppendFormat(rob::text::RequestFormat<Args...> format, const Args&... args) noexcept {
    const std::size_t length = rob::text::FormattedLength(format, args...);
    if (wchar_t* at = Extend(length)) rob::text::FormatInto(at, length + 1, format, args...);
  }

  // The request carries no argument string at all (a null string) rather than an
  // empty one.
  void SendAsNull() noexcept { null_ = true; }

  bool failed() const noexcept { return failed_; }
  bool null() const noexcept { return null_; }
  std::wstring_view view() const noexcept { return {data(), length_}; }

  // The string handed to the channel: null when SendAsNull, else a new BSTR (null
  // when memory ran out; the caller tells the two apart with null()).
  rob::Bstr ToBstr() const noexcept;

 private:
  const wchar_t* data() const noexcept { return onHeap_ ? overflow_.c_str() : inline_; }
  // Makes room for count more characters and a terminator; returns where they go
  // (null on failure) and counts them as part of the text.
  wchar_t* Extend(std::size_t count) noexcept;

  wchar_t inline_[kInlineCapacity];
  std::wstring overflow_;  // holds the text once it has outgrown inline_
  std::size_t length_ = 0;
  bool onHeap_ = false;
  bool null_ = false;
  bool failed_ = false;
};

}  // namespace rob::core
