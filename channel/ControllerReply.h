#pragma once
// A controller's answer to one request: its result code and its text (the reply,
// or the refusal), and how a refusal of the code table becomes one.
#include <string>
#include <string_view>

#include "channel/ControllerCodes.h"
#include "rob/platform.h"

namespace rob::vc {

struct Reply {
  HRESULT hr = S_OK;
  std::wstring text;
};

// An absent text (a null BSTR) shows as an empty one in a message.
inline CountedText Counted(std::wstring_view text) {
  return text.data() ? CountedText{text.data(), text.size()} : CountedText{L"", 0};
}

template <class... Args>
Reply Refuse(const CodedMessage<Args...>& entry, const Args&... args) {
  return Reply{entry.code, CodedText(entry, args...)};
}

}  // namespace rob::vc
