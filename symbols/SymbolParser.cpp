// ParseSymbol and its steps: every field of a symbol is read by the rows of the
// kind table, into a record that is handed over only when the whole symbol has
// been read; a failure releases what was made and leaves the cursor alone.
#include "symbols/SymbolParser.h"

#include <cstring>
#include <string_view>
#include <type_traits>

#include "symbols/SymbolBlock.h"
#include "symbols/SymbolFieldReader.h"
#include "symbols/SymbolKinds.h"

namespace rob::symbols {
namespace {

// The parts of a symbol, as bits of the output value.
constexpr int kOutputName = 1;
constexpr int kOutputUrl = 2;
constexpr int kOutputKind = 4;
constexpr int kOutputProps = 8;

// The cursor must point into a text that ends at end (both null: no text).
bool ValidRange(const wchar_t* const* cursor, const wchar_t* end) noexcept {
  return (*cursor == nullptr) == (end == nullptr) && !(end < *cursor);
}

HRESULT ReadWordString(const SymbolMemory& memory, SymbolFieldReader& reader, std::size_t maxLength,
                       BSTR& out) noexcept {
  std::wstring_view word;
  if (!reader.Word(maxLength, word)) return E_INVALIDARG;
  out = memory.allocString(word.data(), static_cast<UINT>(word.size()));
  return out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadKind(SymbolFieldReader& reader, RobSymbolType& type) noexcept {
  type = RobSymbolType_NoSymbol;
  std::wstring_view code;
  if (!reader.Word(kMaxKindCodeLength, code)) return E_INVALIDARG;
  const SymbolKind* kind = KindOfCode(code);
  if (!kind) return E_INVALIDARG;
  type = kind->type;
  return S_OK;
}

// One row of a kind into the block.
HRESULT ReadRow(const SymbolMemory& memory, SymbolFieldReader& reader, const SymbolFieldRow& row,
                void* block) noexcept {
  switch (row.syntax) {
    case FieldSyntax::Integer: {
      std::int32_t value = 0;
      if (!reader.Integer(value)) return E_INVALIDARG;
      StoreAt<std::int32_t>(block, row.offset, value);
      return S_OK;
    }
    case FieldSyntax::Short: {
      std::int32_t value = 0;
      if (!reader.Integer(value)) return E_INVALIDARG;
      StoreAt<SHORT>(block, row.offset, static_cast<SHORT>(static_cast<std::uint16_t>(value)));
      return S_OK;
    }
    case FieldSyntax::Unsigned: {
      std::uint32_t value = 0;
      if (!reader.Unsigned(value)) return E_INVALIDARG;
      StoreAt<std::uint32_t>(block, row.offset, value);
      return S_OK;
    }
    case FieldSyntax::Text: {
      std::wstring_view text;
      if (!reader.Text(text)) return E_INVALIDARG;
      // An empty text gives an empty string, never null.
      const BSTR s = memory.allocString(text.data(), static_cast<UINT>(text.size()));
      if (!s) return E_OUTOFMEMORY;
      StoreAt<BSTR>(block, row.offset, s);
      return S_OK;
    }
    case FieldSyntax::Skip: {
      std::wstring_view ignored;
      return reader.Text(ignored) ? S_OK : E_INVALIDARG;
    }
    case FieldSyntax::Checked: {
      std::int32_t ignored = 0;
      return reader.Integer(ignored) ? S_OK : E_INVALIDARG;
    }
    case FieldSyntax::Dimensions: {
      // The record has room for three; any other count is not an array we can hold.
      const SHORT count = LoadAt<SHORT>(block, row.countOffset);
      if (count < 0 || count > kMaxDimensions) return E_INVALIDARG;
      for (SHORT i = 0; i < count; ++i) {
        std::int32_t size = 0;
        if (!reader.Integer(size)) return E_INVALIDARG;
        StoreAt<LONG>(block, row.offset + i * sizeof(LONG), size);
      }
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// The property step for either union: Props is RobSymbolPropertiesEx or ...Ex2.
template <class Props>
HRESULT ReadProperties(const SymbolMemory& memory, int output, int level, SymbolFieldReader& reader,
                       Props& props) noexcept {
  using Union = std::remove_pointer_t<decltype(props.pProps)>;
  constexpr SymbolForm kForm = std::is_same_v<Union, RobSymbolProperties> ? kFirstForm : kSecondForm;
  props.pProps = nullptr;
  props.named = 0;
  if (!(output & kOutputProps)) return S_OK;
  // Properties without a kind (bit 4 clear, or a Type that is none of the
  // fifteen) cannot be read: no block is made.
  const SymbolKind* kind = KindOfType(props.Type);
  if (!kind) return E_INVALIDARG;

  void* block = memory.allocBlock(sizeof(Union));
  if (!block) return E_OUTOFMEMORY;
  std::memset(block, 0, sizeof(Union));  // refcount, a Label's dummy and absent fields are 0

  SymbolFieldReader at = reader;
  std::int32_t named = 0;
  HRESULT hr = at.Integer(named) ? S_OK : E_INVALIDARG;
  const int effectiveLevel = level < 0 ? 0 : level;
  for (const SymbolFieldRow& row : kind->rows) {
    if (FAILED(hr)) break;
    if (row.For(kForm) && row.SentAt(effectiveLevel)) hr = ReadRow(memory, at, row, block);
  }
  if (FAILED(hr)) {
    FreeOwnedStrings(memory, kind, block);
    memory.freeBlock(block);
    return hr;
  }
  props.named = named;
  props.pProps = static_cast<Union*>(block);
  reader = at;
  return S_OK;
}

template <class Props>
HRESULT ParsePropertiesAt(const SymbolMemory& memory, int output, int level, const wchar_t** cursor,
                          const wchar_t* end, Props* props) noexcept {
  if (!cursor || !props) return E_POINTER;
  if (!ValidRange(cursor, end)) {
    props->pProps = nullptr;
    props->named = 0;
    return E_INVALIDARG;
  }
  SymbolFieldReader reader(*cursor, end);
  const HRESULT hr = ReadProperties(memory, output, level, reader, *props);
  if (SUCCEEDED(hr)) *cursor = reader.Position();
  return hr;
}

template <class Props>
void ReleasePropertiesOf(const SymbolMemory& memory, Props* props) noexcept {
  if (!props) return;
  FreeBlock(memory, props->Type, props->pProps);
  props->pProps = nullptr;
}

}  // namespace
}  // namespace rob::symbols

using namespace rob::symbols;

HRESULT CRobSymbolUtils::ParseSymbol(int output, int level, const wchar_t** cursor, const wchar_t* end,
                                     RobSymbol* symbol) const noexcept {
  if (!cursor || !symbol) return E_POINTER;
  *symbol = RobSymbol{};
  if (!ValidRange(cursor, end)) return E_INVALIDARG;
  SymbolFieldReader reader(*cursor, end);
  RobSymbol parsed{};
  HRESULT hr = S_OK;
  if (output & kOutputName) hr = ReadWordString(*memory_, reader, kMaxNameLength, parsed.name);
  if (SUCCEEDED(hr) && (output & kOutputUrl)) {
    hr = ReadWordString(*memory_, reader, kMaxUrlLength, parsed.symbolURL);
  }
  if (SUCCEEDED(hr) && (output & kOutputKind)) hr = ReadKind(reader, parsed.props.Type);
  if (SUCCEEDED(hr)) hr = ReadProperties(*memory_, output, level, reader, parsed.props);
  if (FAILED(hr)) {
    ReleaseSymbol(&parsed);
    return hr;
  }
  *symbol = parsed;
  *cursor = reader.Position();
  return S_OK;
}

HRESULT CRobSymbolUtils::ParseSymbolKind(int output, const wchar_t** cursor, const wchar_t* end,
                                         RobSymbolType* type) const noexcept {
  if (!cursor || !type) return E_POINTER;
  *type = RobSymbolType_NoSymbol;
  if (!ValidRange(cursor, end)) return E_INVALIDARG;
  if (!(output & kOutputKind)) return S_OK;
  SymbolFieldReader reader(*cursor, end);
  const HRESULT hr = ReadKind(reader, *type);
  if (SUCCEEDED(hr)) *cursor = reader.Position();
  return hr;
}

HRESULT CRobSymbolUtils::ParseSymbolProperties(int output, int level, const wchar_t** cursor, const wchar_t* end,
                                               RobSymbolPropertiesEx* props) const noexcept {
  return ParsePropertiesAt(*memory_, output, level, cursor, end, props);
}

HRESULT CRobSymbolUtils::ParseSymbolProperties(int output, int level, const wchar_t** cursor, const wchar_t* end,
                                               RobSymbolPropertiesEx2* props) const noexcept {
  return ParsePropertiesAt(*memory_, output, level, cursor, end, props);
}

void CRobSymbolUtils::ReleaseSymbol(RobSymbol* symbol) const noexcept {
  if (!symbol) return;
  memory_->freeString(symbol->symbolURL);
  symbol->symbolURL = nullptr;
  memory_->freeString(symbol->name);
  symbol->name = nullptr;
  ReleasePropertiesOf(*memory_, &symbol->props);
}

void CRobSymbolUtils::ReleaseProperties(RobSymbolPropertiesEx* props) const noexcept {
  ReleasePropertiesOf(*memory_, props);
}

void CRobSymbolUtils::ReleaseProperties(RobSymbolPropertiesEx2* props) const noexcept {
  ReleasePropertiesOf(*memory_, props);
}
