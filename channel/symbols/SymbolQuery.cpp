/*
 * Answers a request for one symbol's properties and a paged symbol search, both over a program
 * model that is only read. A search runs in fixed stages: the argument text becomes a Query,
 * Search resolves what can still be refused (the pattern and the start block), the candidates are
 * listed and filtered, and one page of the matches is written out. A refusal at either of the
 * first two stages ends the request with that reply. Nothing is kept between requests: the mark is
 * an index into the match list, which is rebuilt each time, so successive pages fit together only
 * while the model and the options stay the same.
 */
#include "channel/symbols/SymbolQuery.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "channel/ControllerReply.h"
#include "channel/RequestArgs.h"
#include "channel/TextBuilder.h"
#include "channel/symbols/SymbolCodes.h"
#include "channel/symbols/SymbolText.h"

namespace rob::vc {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What a search asks for, as the controller reads its argument text.
struct Query {
  std::uint32_t mark = 0;
  std::int32_t count = 0;
  std::int32_t view = 1;
  // Without a value the search starts at the top level of the model.
  std::optional<std::wstring> block;
  bool recursive = false;
  std::int32_t output = 7;
  bool aliasEqualToBase = false;
  std::int32_t predefined = 3;   // 1 built-in, 2 installed
  std::int32_t visibility = 3;   // 1 local, 2 global
  std::int32_t persistence = 3;  // 1 read-write, 2 read-only
  std::int32_t variables = 7;    // the persistence bits, 4 loop variables
  bool onlyUsed = false;
  std::optional<std::wstring> regExp;
  std::uint32_t kinds = kEveryKind;
  std::optional<std::wstring> dataType;  // by name
  std::optional<std::wstring> typeUrl;   // by URL
  std::optional<std::uint32_t> key;
};

// Reads the argument text word by word; a quoted value runs to the next quote.
class ArgsReader {
 public:
  // Only a view is held, and the words handed out point into the same text, so the argument text
  // must outlive them.
  explicit ArgsReader(std::wstring_view args) : rest_(args) {}

  bool AtEnd() {
    SkipBlanks();
    return rest_.empty();
  }
  std::optional<std::wstring_view> Word() {
    SkipBlanks();
    std::size_t n = 0;
    while (n < rest_.size() && !IsBlank(rest_[n])) ++n;
    // Blanks have been skipped, so a length of zero means the text is used up.
    if (n == 0) return std::nullopt;
    const std::wstring_view word = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return word;
  }
  std::optional<std::wstring_view> Quoted() {
    SkipBlanks();
    if (rest_.empty() || rest_.front() != L'"') return std::nullopt;
    const std::size_t close = rest_.find(L'"', 1);
    if (close == std::wstring_view::npos) return std::nullopt;
    // For "ab" with its quotes, close is 3: the value is the 2 characters from index 1, and 4
    // characters are then dropped. An empty pair of quotes gives an empty value, which is not the
    // same as no value.
    const std::wstring_view value = rest_.substr(1, close - 1);
    rest_.remove_prefix(close + 1);
    if (!rest_.empty() && !IsBlank(rest_.front())) return std::nullopt;  // "a"b is no value
    return value;
  }

 private:
  void SkipBlanks() {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  }
  std::wstring_view rest_;
};

enum class ValueKind { None, Number, Position, Word, Quoted };

struct OptionSpec {
  const wchar_t* name;
  ValueKind value;
  std::int32_t lowest;
  std::int32_t highest;
};
constexpr std::int32_t kAny = 0x7FFFFFFF;
// The limits are checked for Number options only. The key is listed as a Word because it is read
// as an unsigned number, which the signed limits could not cover.
constexpr OptionSpec kOptions[] = {
    {L"-View", ValueKind::Number, 1, 3},       {L"-Pos", ValueKind::Position, 0, 0},
    {L"-URL", ValueKind::Word, 0, 0},          {L"-Stack", ValueKind::Number, 0, kAny},
    {L"-Recursive", ValueKind::None, 0, 0},    {L"-Output", ValueKind::Number, 0, 15},
    {L"-EqAli", ValueKind::None, 0, 0},        {L"-EqRef", ValueKind::None, 0, 0},
    {L"-PdfCat", ValueKind::Number, 0, 3},     {L"-Visi", ValueKind::Number, 0, 3},
    {L"-PerTyp", ValueKind::Number, 0, 3},     {L"-VarTyp", ValueKind::Number, 0, 7},
    {L"-OnlyUsed", ValueKind::None, 0, 0},     {L"-RegExp", ValueKind::Quoted, 0, 0},
    {L"-SymTyp", ValueKind::Number, 0, 32767}, {L"-DatTyp", ValueKind::Quoted, 0, 0},
    {L"-TypURL", ValueKind::Quoted, 0, 0},     {L"-Key", ValueKind::Word, 0, 0},
    {L"-Source", ValueKind::Number, -0x7FFFFFFF - 1, kAny},
};

// Stores one option's value; the value has been read and checked.
void Store(Query& q, std::wstring_view name, std::int32_t number, std::wstring_view text) {
  if (name == L"-View") q.view = number;
  else if (name == L"-URL") q.block = std::wstring(text);
  else if (name == L"-Recursive") q.recursive = true;
  else if (name == L"-Output") q.output = number;
  else if (name == L"-EqAli") q.aliasEqualToBase = true;
  else if (name == L"-PdfCat") q.predefined = number;
  else if (name == L"-Visi") q.visibility = number;
  else if (name == L"-PerTyp") q.persistence = number;
  else if (name == L"-VarTyp") q.variables = number;
  else if (name == L"-OnlyUsed") q.onlyUsed = true;
  else if (name == L"-RegExp") q.regExp = std::wstring(text);
  else if (name == L"-SymTyp") q.kinds = static_cast<std::uint32_t>(number);
  else if (name == L"-DatTyp") q.dataType = std::wstring(text);
  else if (name == L"-TypURL") q.typeUrl = std::wstring(text);
  // -Pos, -Stack, -EqRef and -Source are taken and have no effect here: the
  // model has no program text, no execution stack and no reference contexts.
}

// Reads the whole argument text, or says why not.
std::optional<Reply> ReadQuery(std::wstring_view args, Query& q) {
  const auto bad = [&] { return Refuse(kBadArguments, Counted(L"SearchSymbols"), Counted(args)); };
  if (args.find(L'\0') != std::wstring_view::npos) return bad();
  ArgsReader reader(args);
  const auto mark = reader.Word();
  const auto count = reader.Word();
  const auto markValue = mark ? ReadSigned32(*mark) : std::nullopt;
  const auto countValue = count ? ReadSigned32(*count) : std::nullopt;
  if (!markValue || !countValue || *countValue < -1) return bad();
  // A mark sent as -1 becomes 4294967295, which the paging later clamps to the end of the matches.
  q.mark = static_cast<std::uint32_t>(*markValue);  // sent signed, meant unsigned
  q.count = *countValue;
  while (!reader.AtEnd()) {
    // AtEnd has just skipped the blanks and found text left, so Word must have a value here.
    const std::wstring_view name = *reader.Word();
    const auto known = std::find_if(std::begin(kOptions), std::end(kOptions),
                                   [&](const OptionSpec& s) { return name == s.name; });
    if (known == std::end(kOptions)) return Refuse(kUnknownOption, Counted(name));
    std::int32_t number = 0;
    std::optional<std::wstring_view> text;
    switch (known->value) {
      // An option without a value gets an empty but present text, so that the missing-value check
      // below lets it through.
      case ValueKind::None: text = std::wstring_view(); break;
      case ValueKind::Quoted: text = reader.Quoted(); break;
      case ValueKind::Word: text = reader.Word(); break;
      case ValueKind::Number:
      case ValueKind::Position: text = reader.Word(); break;
    }
    if (!text) return bad();
    if (known->value == ValueKind::Number) {
      const auto value = ReadSigned32(*text);
      if (!value) return bad();
      if (*value < known->lowest || *value > known->highest) return Refuse(kBadOptionValue, Counted(name), Counted(*text));
      number = *value;
    } else if (known->value == ValueKind::Position) {
      // The position is only checked for its form, two signed numbers around a comma: 12,5 is
      // accepted, 12 alone is refused.
      const std::size_t comma = text->find(L',');
      if (comma == std::wstring_view::npos || !ReadSigned32(text->substr(0, comma)) ||
          !ReadSigned32(text->substr(comma + 1))) {
        return bad();
      }
    } else if (name == L"-Key") {
      const auto value = ReadUnsigned32(*text);
      if (!value) return bad();
      q.key = *value;
    }
    Store(q, name, number, *text);
  }
  return std::nullopt;
}

// Keeps references to the model and the query, so both must outlive it. Prepare has to succeed
// before Matches is called: without it the pattern and the start block would be ignored and the
// search would run from the top level.
class Search {
 public:
  Search(const ProgramModel& model, const Query& q) : model_(model), q_(q) {}

  std::optional<Reply> Prepare() {
    if (q_.regExp && !q_.regExp->empty()) {
      // The regex constructor reports a malformed pattern by throwing; catching it here turns it
      // into a refusal of the request.
      try {
        pattern_.emplace(*q_.regExp, std::regex_constants::ECMAScript);
      } catch (const std::regex_error&) {
        return Refuse(kBadRegularExpression, Counted(*q_.regExp));
      }
    }
    if (q_.block) {
      block_ = model_.IndexOf(*q_.block);
      if (block_ == kNoParent) return Refuse(kUnknownSymbol, Counted(*q_.block));
    }
    return std::nullopt;
  }

  // Collects every match, not just one page, because the mark counts matches and the reply must
  // say whether more follow.
  std::vector<std::size_t> Matches() const {
    std::vector<std::size_t> found;
    for (std::size_t i : Candidates()) {
      if (Passes(model_.At(i))) found.push_back(i);
    }
    return found;
  }

 private:
  const std::vector<std::size_t>& MembersOf(std::size_t block) const {
    return block == kNoParent ? model_.TopLevel() : model_.At(block).members;
  }
  // Lists each member directly before its own members, depth first. Pages depend on this order,
  // since marks are positions in the resulting list.
  void AddTree(std::size_t block, std::vector<std::size_t>& out) const {
    for (std::size_t m : MembersOf(block)) {
      out.push_back(m);
      AddTree(m, out);
    }
  }
  // The block's members (all below it when recursive); for the scope and stack
  // views also the members of every block around it, inner ones first.
  std::vector<std::size_t> Candidates() const {
    std::vector<std::size_t> out;
    if (q_.recursive) {
      AddTree(block_, out);
    } else {
      out = MembersOf(block_);
    }
    // For a routine in a module this adds the module's members, then those of each block further
    // out, ending with the top level. Only direct members of the outer blocks are added, even when
    // the search is recursive. At the top level there is no outer block, and kNoParent must not be
    // used as an index.
    if (q_.view != 1 && block_ != kNoParent) {
      for (std::size_t outer = model_.At(block_).parent;; outer = model_.At(outer).parent) {
        for (std::size_t m : MembersOf(outer)) {
          if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
        }
        if (outer == kNoParent) break;
      }
    }
    return out;
  }

  static bool HasKey(SymbolKind k) {
    return (Bit(k) & (Bit(SymbolKind::Atomic) | Bit(SymbolKind::Record) | Bit(SymbolKind::Alias) |
                      Bit(SymbolKind::Function) | Bit(SymbolKind::Procedure) | Bit(SymbolKind::Trap))) != 0;
  }
  static bool IsData(SymbolKind k) {
    return k == SymbolKind::Constant || k == SymbolKind::Variable || k == SymbolKind::Persistent;
  }
  // Parameters, components, modules and tasks are exempt from the visibility filter and pass
  // whatever its value.
  static bool HasVisibility(SymbolKind k) {
    return (Bit(k) & (Bit(SymbolKind::Parameter) | Bit(SymbolKind::RecordComponent) | Bit(SymbolKind::Module) |
                      Bit(SymbolKind::Task))) == 0;
  }

  // The symbol's data type, or with -EqAli any alias on the way to its base.
  bool TypeMatches(const ProgramSymbol& s) const {
    // If data has alias type A, A stands for B and B for num, then num matches only with -EqAli;
    // without it just A is compared. When both a name and a URL are asked for, either one is
    // enough. The walk ends at a type that is no alias, so alias chains must not form a cycle.
    for (std::size_t t = s.type; t != kNoParent;) {
      const ProgramSymbol& type = model_.At(t);
      if (q_.dataType && !q_.dataType->empty() && type.name == *q_.dataType) return true;
      if (q_.typeUrl && !q_.typeUrl->empty() && type.url == *q_.typeUrl) return true;
      if (!q_.aliasEqualToBase || type.kind != SymbolKind::Alias) break;
      t = type.type;
    }
    return false;
  }

  // A symbol must pass every filter. Filters for a property that its kind does not have let it
  // through, except the key and type filters, which reject it.
  bool Passes(const ProgramSymbol& s) const {
    if ((Bit(s.kind) & q_.kinds) == 0) return false;
    // The pattern may match anywhere in the name and is case-sensitive; a whole-name match needs ^
    // and $ in the pattern.
    if (pattern_ && !std::regex_search(s.name, *pattern_)) return false;
    // An empty type name or URL counts as no filter, not as a search for symbols without a type.
    const bool byType = (q_.dataType && !q_.dataType->empty()) || (q_.typeUrl && !q_.typeUrl->empty());
    if (byType && !TypeMatches(s)) return false;
    if (q_.key && !(HasKey(s.kind) && static_cast<std::uint32_t>(s.key) == *q_.key)) return false;
    // Loaded symbols are not touched by this option: a value of 0 leaves only them.
    if (s.storage == Storage::Builtin && (q_.predefined & 1) == 0) return false;
    if (s.storage == Storage::Installed && (q_.predefined & 2) == 0) return false;
    if (HasVisibility(s.kind) && (q_.visibility & (s.local ? 1 : 2)) == 0) return false;
    // Applies to constants and variables as well as persistents: 1 keeps the writable ones, 2 the
    // read-only ones, 0 none.
    if (IsData(s.kind) && (q_.persistence & (s.readonly ? 2 : 1)) == 0) return false;
    if (s.kind == SymbolKind::For && (q_.variables & 4) == 0) return false;
    if (q_.onlyUsed && !s.used) return false;
    return true;
  }

  const ProgramModel& model_;
  const Query& q_;
  std::optional<std::wregex> pattern_;
  std::size_t block_ = kNoParent;
};

}  // namespace

// Yields only 0 or 2, although the symbol text also distinguishes level 1.
int SymbolFormatLevel(SoftwareLevel level) { return level >= SoftwareLevel::Newest ? 2 : 0; }

Reply AnswerSymbolProperties(const ProgramModel& model, std::wstring_view args, int level) {
  const std::wstring_view url = Trimmed(args);
  const ProgramSymbol* symbol = model.Find(url);
  if (symbol == nullptr) return Refuse(kUnknownSymbol, Counted(url));
  Reply reply;
  if (level > 0) AppendFormatted(reply.text, L"#%d;", static_cast<std::int32_t>(level));
  // 12 is 4 + 8: the kind code and the properties, without the name and URL.
  AppendSymbolText(reply.text, model, *symbol, 12, level);
  return reply;
}

Reply AnswerSearchSymbols(const ProgramModel& model, std::wstring_view args, int level,
                          std::uint32_t defaultPageSize) {
  Query q;
  if (std::optional<Reply> refused = ReadQuery(args, q)) return *refused;
  Search search(model, q);
  if (std::optional<Reply> refused = search.Prepare()) return *refused;
  const std::vector<std::size_t> found = search.Matches();

  // With 25 matches, mark 20 and count 10, start is 20, n is 5 and next is 25, so the page is
  // flagged as the last. Clamping the mark keeps the subtraction below from wrapping; a mark past
  // the end gives an empty last page.
  const std::size_t start = std::min<std::size_t>(q.mark, found.size());
  // In the last branch the count is positive, since ReadQuery refuses values below -1, so its
  // conversion to unsigned keeps the value.
  const std::size_t wanted = q.count == -1 ? found.size() : q.count == 0 ? defaultPageSize : q.count;
  const std::size_t n = std::min(wanted, found.size() - start);
  const std::size_t next = start + n;
  Reply reply;
  AppendFormatted(reply.text, L"%d;%u;%u;%d;", q.output, static_cast<std::uint32_t>(next),
                  static_cast<std::uint32_t>(n), next >= found.size() ? 1 : 0);
  // Output 0 yields the header alone, without the level prefix, yet its counts are still those of
  // the requested page.
  if (q.output == 0) return reply;
  if (level > 0) AppendFormatted(reply.text, L"#%d;", static_cast<std::int32_t>(level));
  for (std::size_t i = start; i < next; ++i) AppendSymbolText(reply.text, model, model.At(found[i]), q.output, level);
  return reply;
}

}  // namespace rob::vc
