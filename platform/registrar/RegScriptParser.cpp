// Recursive descent over the tokens of a registration script (grammar in
// RegScript.h). The first error ends the parse. Keys nest at most kMaxKeyDepth
// deep: the descent uses the stack for every level, and a script, like any
// outside input, must not be able to exhaust it.
#include <array>

#include "platform/registrar/RegScript.h"
#include "platform/registrar/RegScriptLexer.h"

namespace rob::registrar {
namespace {

// One accepted spelling of a root. Each root is listed in a short and a long form, and the array
// length is written out, so another spelling needs a larger count as well or the build fails.
struct RootName {
  std::wstring_view name;
  RegRoot root;
};
constexpr std::array<RootName, 6> kRootNames{{
    {L"HKCR", RegRoot::ClassesRoot},
    {L"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
    {L"HKCU", RegRoot::CurrentUser},
    {L"HKEY_CURRENT_USER", RegRoot::CurrentUser},
    {L"HKLM", RegRoot::LocalMachine},
    {L"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
}};

constexpr std::wstring_view kForceRemove = L"ForceRemove";
constexpr std::wstring_view kNoRemove = L"NoRemove";
constexpr std::wstring_view kNamedValue = L"val";
constexpr std::wstring_view kStringType = L"s";
constexpr const wchar_t* kTooDeep = L"keys nested deeper than 64 levels";
static_assert(kMaxKeyDepth == 64, "the message names the limit");

// Works with one token of lookahead: token_ is the next token not yet consumed, and ok_ goes from
// true to false at the first error and never back.
class Parser {
 public:
  // Loads the first token, so Run can look at token_ at once. If that token is already Bad, ok_ is
  // false and Run returns the error without entering its loop.
  explicit Parser(std::wstring_view text) : lexer_(text) { Advance(); }

  // A text with no tokens gives a script with no roots, which is a success. After an error the
  // roots gathered so far are dropped and only the error is returned.
  RegScriptParseResult Run() {
    RegScript script;
    while (ok_ && token_.kind != RegTokenKind::End) {
      RegRootBlock block;
      if (!ParseRoot(block)) break;
      script.roots.push_back(std::move(block));
    }
    if (!ok_) return {std::nullopt, error_};
    return {std::move(script), {}};
  }

 private:
  // Lexer errors become parse errors here, so the loops need to test only ok_ and not the Bad
  // kind.
  void Advance() {
    token_ = lexer_.Next();
    if (token_.kind == RegTokenKind::Bad) Fail(token_.text);
  }

  // Keeps the first error. After "val" and an unterminated quote, Advance records the lexer's
  // message, and the "expected a name" that ParseName then reports is ignored. The result is false
  // so that callers can return it directly.
  bool Fail(std::wstring what) {
    if (ok_) error_ = {token_.offset, std::move(what)};
    ok_ = false;
    return false;
  }

  // Quoted text never matches, so a key whose name equals a keyword can be written in quotes.
  bool IsWord(std::wstring_view word) const { return token_.kind == RegTokenKind::Word && SameWord(token_.text, word); }

  bool Expect(RegTokenKind kind, const wchar_t* what) {
    if (!ok_) return false;
    if (token_.kind != kind) return Fail(what);
    Advance();
    // Not simply true: the expected token was there, but the one after it may be Bad.
    return ok_;
  }

  bool ParseRoot(RegRootBlock& block) {
    if (token_.kind != RegTokenKind::Word) return Fail(L"expected a registry root");
    bool known = false;
    for (const RootName& r : kRootNames) {
      if (SameWord(token_.text, r.name)) {
        block.root = r.root;
        known = true;
      }
    }
    if (!known) return Fail(L"unknown registry root");
    Advance();
    if (!Expect(RegTokenKind::Open, L"expected '{' after the registry root")) return false;
    // End does not stop this loop, but ParseName rejects it inside ParseKey, so an unclosed block
    // fails instead of looping forever.
    while (ok_ && token_.kind != RegTokenKind::Close) {
      RegKey key;
      if (!ParseKey(key, 1)) return false;
      block.keys.push_back(std::move(key));
    }
    return Expect(RegTokenKind::Close, L"expected '}'");
  }

  // name: a bare word (not a brace) or a quoted text.
  bool ParseName(std::wstring& name) {
    if (token_.kind != RegTokenKind::Word && token_.kind != RegTokenKind::Quoted) return Fail(L"expected a name");
    name = token_.text;
    Advance();
    return ok_;
  }

  // "= s 'text'"
  bool ParseStringValue(std::wstring& text) {
    if (!Expect(RegTokenKind::Equals, L"expected '='")) return false;
    if (!IsWord(kStringType)) return Fail(L"only string values ('s') are supported");
    Advance();
    if (token_.kind != RegTokenKind::Quoted) return Fail(L"expected a quoted value");
    text = token_.text;
    Advance();
    return ok_;
  }

  // depth: the key's level below its root, 1 for the root's own keys.
  bool ParseKey(RegKey& key, std::size_t depth) {
    // Tested before anything is consumed or any deeper call is made: level 64 is accepted, level
    // 65 fails, and the error offset is that of the token that starts the too deep key.
    if (depth > kMaxKeyDepth) return Fail(kTooDeep);
    // At most one keyword is taken; a second one in a row is read as the key's name.
    if (IsWord(kForceRemove)) {
      key.disposition = KeyDisposition::ForceRemove;
      Advance();
    } else if (IsWord(kNoRemove)) {
      key.disposition = KeyDisposition::NoRemove;
      Advance();
    }
    if (!ParseName(key.name)) return false;
    if (token_.kind == RegTokenKind::Equals) {
      std::wstring text;
      if (!ParseStringValue(text)) return false;
      key.defaultValue = std::move(text);
    }
    if (token_.kind != RegTokenKind::Open) return ok_;
    Advance();
    while (ok_ && token_.kind != RegTokenKind::Close) {
      if (token_.kind == RegTokenKind::End) return Fail(L"missing '}'");
      // Tested before subkeys, since ParseKey would take a bare "val" as a key name.
      if (IsWord(kNamedValue)) {
        Advance();
        RegNamedValue value;
        if (!ParseName(value.name) || !ParseStringValue(value.text)) return false;
        key.values.push_back(std::move(value));
        continue;
      }
      RegKey sub;
      if (!ParseKey(sub, depth + 1)) return false;
      key.subkeys.push_back(std::move(sub));
    }
    // The loop also ends when ok_ is false; Expect then returns false and leaves the recorded
    // error alone.
    return Expect(RegTokenKind::Close, L"expected '}'");
  }

  RegScriptLexer lexer_;
  RegToken token_;
  bool ok_ = true;
  RegScriptError error_;
};

}  // namespace

// Names and values are copied out of the tokens into strings, so the result does not refer to
// text.
RegScriptParseResult ParseRegScript(std::wstring_view text) { return Parser(text).Run(); }

std::optional<std::wstring> WidenScriptText(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative and pass the range test below;
    // the unsigned value is 233 and is refused.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return std::nullopt;
    wide.push_back(static_cast<wchar_t>(byte));
  }
  return wide;
}

}  // namespace rob::registrar
