/*
 * Turns the argument text of an execution request into a typed value, or into nullopt as soon as
 * one part does not fit. The text is split at blanks, and a reader walks the words from left to
 * right: keywords must match, choices are looked up in tables, and counts are range-checked. Each
 * request reader also demands that no word is left over, so extra text refuses the whole request.
 * Words are compared exactly, case included. The split words are views into the caller's text,
 * which must stay alive while they are read.
 */
#include "channel/ExecutionArgs.h"

#include <cstddef>
#include <vector>

#include "channel/RequestArgs.h"

namespace rob::vc {

namespace {

template <class Value>
struct Word {
  std::wstring_view text;
  Value value;
};

constexpr Word<RegainMode> kRegainWords[] = {{L"Enter", RegainMode::Enter},
                                             {L"Regain", RegainMode::Regain},
                                             {L"Clear", RegainMode::Clear},
                                             {L"EnterConsume", RegainMode::EnterConsume}};
// The lookup compares exact spellings, so the accepted word is "Continous"; "Continuous" finds no
// row.
constexpr Word<ExecMode> kExecModeWords[] = {
    {L"Continous", ExecMode::Continuous}, {L"StepIn", ExecMode::StepIn},     {L"StepOver", ExecMode::StepOver},
    {L"StepOutOf", ExecMode::StepOut},    {L"StepBack", ExecMode::StepBack}, {L"StepLast", ExecMode::StepLast},
    {L"StepWise", ExecMode::StepWise}};
constexpr Word<bool> kConditionWords[] = {{L"None", false}, {L"CallChain", true}};
constexpr Word<StopMode> kStopModeWords[] = {
    {L"Cycle", StopMode::Cycle}, {L"Instruction", StopMode::Instruction}, {L"Stop", StopMode::Stop}};
constexpr Word<HoldToRunCommand> kHoldToRunWords[] = {{L"pressed", HoldToRunCommand::Pressed},
                                                      {L"held", HoldToRunCommand::Held},
                                                      {L"released", HoldToRunCommand::Released}};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

// The words of the text between blanks. An embedded terminator is part of a
// word, so it never matches.
std::vector<std::wstring_view> WordsOf(std::wstring_view args) {
  std::vector<std::wstring_view> words;
  std::size_t i = 0;
  while (i < args.size()) {
    while (i < args.size() && IsBlank(args[i])) ++i;
    const std::size_t start = i;
    while (i < args.size() && !IsBlank(args[i])) ++i;
    // Blanks at the end of the text bring the outer loop here with start at the end and nothing
    // behind it; the test keeps that empty word out. " a  b " gives just "a" and "b".
    if (i > start) words.push_back(args.substr(start, i - start));
  }
  return words;
}

template <class Value, std::size_t N>
std::optional<Value> Find(const Word<Value> (&table)[N], std::wstring_view word) {
  for (const Word<Value>& entry : table) {
    if (entry.text == word) return entry.value;
  }
  return std::nullopt;
}

// Reads the words one after another; every read that does not fit fails the whole text.
class WordReader {
 public:
  explicit WordReader(std::wstring_view args) : words_(WordsOf(args)) {}

  // Moves on only when the word matches. A mismatch leaves the position alone, which is what lets
  // an optional flag be tried and passed over.
  bool Keyword(std::wstring_view keyword) {
    if (at_ >= words_.size() || words_[at_] != keyword) return false;
    ++at_;
    return true;
  }
  template <class Value, std::size_t N>
  std::optional<Value> Choose(const Word<Value> (&table)[N]) {
    if (at_ >= words_.size()) return std::nullopt;
    std::optional<Value> value = Find(table, words_[at_]);
    if (value) ++at_;
    return value;
  }
  std::optional<std::wstring_view> Next() {
    if (at_ >= words_.size()) return std::nullopt;
    return words_[at_++];
  }
  bool Done() const { return at_ == words_.size(); }

 private:
  std::vector<std::wstring_view> words_;
  std::size_t at_ = 0;
};

std::optional<std::uint32_t> ReadCount(std::wstring_view word) {
  const std::optional<std::uint32_t> count = ReadUnsigned32(word);
  // The limit itself is allowed: 32767 passes and 32768 is refused. 0 passes as well, and
  // ExecutionModel::Start ends such a run at once.
  if (!count || *count > kMaxCycleCount) return std::nullopt;
  return count;
}

// "Once" is not among the words here, unlike in ReadCycleSetting; a start asks for a single pass
// with the count 1.
std::optional<CycleChoice> ReadStartCycle(std::wstring_view word, SoftwareLevel level) {
  if (word == L"Forever") return CycleChoice{CycleChoice::Kind::Forever, 0};
  if (word == L"AsIs") return CycleChoice{CycleChoice::Kind::AsIs, 0};
  // Undefined keeps the controller's own cycle, like AsIs; older levels do not know the word.
  if (word == L"Undefined" && level >= SoftwareLevel::Newest) return CycleChoice{CycleChoice::Kind::AsIs, 0};
  if (const std::optional<std::uint32_t> count = ReadCount(word)) return CycleChoice{CycleChoice::Kind::Count, *count};
  return std::nullopt;
}

}  // namespace

std::optional<StartRequest> ReadStartRequest(std::wstring_view args, SoftwareLevel level) {
  WordReader reader(args);
  StartRequest request;
  if (!reader.Keyword(L"-RegainMode")) return std::nullopt;
  const auto regain = reader.Choose(kRegainWords);
  if (!regain || !reader.Keyword(L"-ExecMode")) return std::nullopt;
  const auto mode = reader.Choose(kExecModeWords);
  if (!mode || !reader.Keyword(L"-Cycle")) return std::nullopt;
  const auto cycleWord = reader.Next();
  if (!cycleWord) return std::nullopt;
  const auto cycle = ReadStartCycle(*cycleWord, level);
  if (!cycle || !reader.Keyword(L"-Condition")) return std::nullopt;
  const auto condition = reader.Choose(kConditionWords);
  // This tests whether a word was found, not the flag itself: "None" gives an optional that holds
  // false and must go on.
  if (!condition) return std::nullopt;
  request.regain = *regain;
  request.mode = *mode;
  request.cycle = *cycle;
  request.callChainCheck = *condition;
  // The flags are optional but their order is fixed. If "-AllTasksByTSP" comes first, this read
  // fails without moving on, the next one takes that word, and the "-StopAtBreakPoint" behind it
  // is left over, so Done refuses the text.
  request.stopAtBreakpoint = reader.Keyword(L"-StopAtBreakPoint");
  request.allTasks = reader.Keyword(L"-AllTasksByTSP");
  if (!reader.Done()) return std::nullopt;
  return request;
}

std::optional<StopRequest> ReadStopRequest(std::wstring_view args) {
  WordReader reader(args);
  if (!reader.Keyword(L"-StopMode")) return std::nullopt;
  const auto mode = reader.Choose(kStopModeWords);
  if (!mode) return std::nullopt;
  // Building the request also reads the optional flag, so it has to come before the Done check.
  StopRequest request{*mode, reader.Keyword(L"-AllTasksByTSP")};
  if (!reader.Done()) return std::nullopt;
  return request;
}

std::optional<CycleChoice> ReadCycleSetting(std::wstring_view args) {
  WordReader reader(args);
  const auto word = reader.Next();
  // Exactly one word is accepted; an empty text and a second word are both refused before the word
  // is interpreted.
  if (!word || !reader.Done()) return std::nullopt;
  // "Once" and "1" give the same choice, so nothing later can tell them apart.
  if (*word == L"Once") return CycleChoice{CycleChoice::Kind::Count, 1};
  if (*word == L"Forever") return CycleChoice{CycleChoice::Kind::Forever, 0};
  if (const std::optional<std::uint32_t> count = ReadCount(*word)) return CycleChoice{CycleChoice::Kind::Count, *count};
  return std::nullopt;
}

std::optional<HoldToRunCommand> ReadHoldToRunCommand(std::wstring_view args) {
  WordReader reader(args);
  if (!reader.Keyword(L"-cmd")) return std::nullopt;
  const auto command = reader.Choose(kHoldToRunWords);
  if (!command || !reader.Done()) return std::nullopt;
  return command;
}

}  // namespace rob::vc
