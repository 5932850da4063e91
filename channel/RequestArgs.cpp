#include "channel/RequestArgs.h"

#include <algorithm>
#include <cwctype>

#include "platform/text/Scan.h"

namespace rob::vc {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

// The scanner reads up to a terminator; arguments may hold embedded ones (a
// BSTR is counted), which then must not be cut off silently.
bool HasEmbeddedTerminator(std::wstring_view args) { return args.find(L'\0') != std::wstring_view::npos; }

// The rest after a scan that consumed `used` characters: blanks only.
bool RestIsBlank(std::wstring_view args, std::int32_t used) {
  return used >= 0 && static_cast<std::size_t>(used) <= args.size() && IsBlankArgs(args.substr(used));
}

// Words that the selection accepts, indexed like Selection.
struct SelectionWord {
  const wchar_t* word;
  Selection selection;
};
constexpr SelectionWord kSelectionWords[] = {{L"On", Selection::On}, {L"Off", Selection::Off}};

}  // namespace

bool IsBlankArgs(std::wstring_view args) { return std::all_of(args.begin(), args.end(), IsBlank); }

std::optional<std::uint32_t> ReadUnsigned32(std::wstring_view digits) {
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<std::int32_t> ReadSigned32(std::wstring_view digits) {
  const bool negative = !digits.empty() && digits.front() == L'-';
  const std::optional<std::uint32_t> magnitude = ReadUnsigned32(negative ? digits.substr(1) : digits);
  if (!magnitude) return std::nullopt;
  if (negative) {
    if (*magnitude > 0x80000000u) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
  }
  if (*magnitude > 0x7FFFFFFFu) return std::nullopt;
  return static_cast<std::int32_t>(*magnitude);
}

std::optional<PageRequest> ReadPageRequest(std::wstring_view args) {
  if (HasEmbeddedTerminator(args)) return std::nullopt;
  const std::wstring text(args);
  // One character more than the widest number, so that a longer one is seen.
  wchar_t mark[12] = {};
  wchar_t noElts[13] = {};
  std::int32_t used = -1;
  if (rob::text::Scan(text.c_str(), L" -mark %11[0-9] -noelts %12[-0-9]%n", mark, noElts, &used) != 2) {
    return std::nullopt;
  }
  if (!RestIsBlank(args, used)) return std::nullopt;
  const std::optional<std::uint32_t> markValue = ReadUnsigned32(mark);
  const std::optional<std::int32_t> noEltsValue = ReadSigned32(noElts);
  if (!markValue || !noEltsValue || *noEltsValue < -1) return std::nullopt;
  return PageRequest{*markValue, *noEltsValue};
}

std::optional<SelectionRequest> ReadSelectionRequest(std::wstring_view args) {
  if (HasEmbeddedTerminator(args)) return std::nullopt;
  const std::wstring text(args);
  std::int32_t nameStart = -1;
  rob::text::Scan(text.c_str(), L" -task \"%n", &nameStart);
  if (nameStart < 0) return std::nullopt;
  // The name runs to the next quote; it may be empty, and the controller judges
  // whether such a task exists.
  const std::size_t nameEnd = args.find(L'"', static_cast<std::size_t>(nameStart));
  if (nameEnd == std::wstring_view::npos) return std::nullopt;
  SelectionRequest request;
  request.task.assign(args.substr(nameStart, nameEnd - nameStart));
  if (request.task.size() > TaskPanel::kMaxNameLength) return std::nullopt;

  const std::wstring rest(args.substr(nameEnd + 1));
  wchar_t word[5] = {};
  std::int32_t used = -1;
  if (rob::text::Scan(rest.c_str(), L" -state %4s%n", word, &used) != 1) return std::nullopt;
  if (!RestIsBlank(rest, used)) return std::nullopt;
  const std::wstring_view stateWord(word);
  const auto it = std::find_if(std::begin(kSelectionWords), std::end(kSelectionWords),
                               [&](const SelectionWord& w) { return stateWord == w.word; });
  if (it == std::end(kSelectionWords)) return std::nullopt;
  request.selection = it->selection;
  return request;
}

}  // namespace rob::vc
