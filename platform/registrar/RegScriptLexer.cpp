#include "platform/registrar/RegScriptLexer.h"

namespace rob::registrar {
namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f' || c == L'\v'; }

// A word ends at white space, at "=" and at a quote.
bool EndsWord(wchar_t c) { return IsSpace(c) || c == L'=' || c == L'\''; }

wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

}  // namespace

bool SameWord(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

void RegScriptLexer::SkipSpace() {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
}

RegToken RegScriptLexer::Next() {
  SkipSpace();
  if (pos_ >= text_.size()) return {RegTokenKind::End, {}, pos_};
  const wchar_t c = text_[pos_];
  if (c == L'=') return {RegTokenKind::Equals, {}, pos_++};
  if (c == L'\'') return ReadQuoted();
  // A brace is a token of its own only when it stands alone; "{guid}" is a word.
  const bool alone = pos_ + 1 >= text_.size() || IsSpace(text_[pos_ + 1]);
  if (alone && c == L'{') return {RegTokenKind::Open, {}, pos_++};
  if (alone && c == L'}') return {RegTokenKind::Close, {}, pos_++};
  return ReadWord();
}

RegToken RegScriptLexer::ReadQuoted() {
  RegToken token{RegTokenKind::Quoted, {}, pos_};
  ++pos_;  // the opening quote
  while (pos_ < text_.size()) {
    const wchar_t c = text_[pos_++];
    if (c != L'\'') {
      token.text.push_back(c);
      continue;
    }
    // Two quotes stand for one quote inside the text.
    if (pos_ < text_.size() && text_[pos_] == L'\'') {
      token.text.push_back(L'\'');
      ++pos_;
      continue;
    }
    return token;
  }
  return {RegTokenKind::Bad, L"unterminated quoted text", token.offset};
}

RegToken RegScriptLexer::ReadWord() {
  RegToken token{RegTokenKind::Word, {}, pos_};
  while (pos_ < text_.size() && !EndsWord(text_[pos_])) token.text.push_back(text_[pos_++]);
  return token;
}

}  // namespace rob::registrar
