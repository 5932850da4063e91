#pragma once
// Splits a registration script into its tokens: words, quoted texts, "=", and
// the braces that open and close a block of keys.
#include <cstddef>
#include <string>
#include <string_view>

namespace rob::registrar {

enum class RegTokenKind { Word, Quoted, Equals, Open, Close, End, Bad };

struct RegToken {
  RegTokenKind kind = RegTokenKind::End;
  std::wstring text;       // the word, or the quoted text without its quotes
  std::size_t offset = 0;  // where the token starts in the script
};

class RegScriptLexer {
 public:
  explicit RegScriptLexer(std::wstring_view text) : text_(text) {}
  // The next token; End at the end of the text, Bad for an unterminated quote.
  RegToken Next();

 private:
  void SkipSpace();
  RegToken ReadQuoted();
  RegToken ReadWord();

  std::wstring_view text_;
  std::size_t pos_ = 0;
};

// Words are compared without regard to the case of 7-bit letters, as keywords
// and root names are.
bool SameWord(std::wstring_view a, std::wstring_view b);

}  // namespace rob::registrar
