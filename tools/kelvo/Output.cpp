/*
 * Formats what the commands print: text with a simulation label, JSON documents, failures, aligned
 * tables and file times. For simulated text output, the Output constructor puts a FirstLineLabel
 * buffer in front of the caller's stream, which inserts the label before the first newline; JSON
 * gets a "simulated" field through Marked instead. Failures go to the error stream, and in JSON
 * mode also to the output as a document. Finish has to be called once the output is complete,
 * because the destructor does not write a label that is still pending.
 */
#include "tools/kelvo/Output.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "tools/kelvo/ErrorText.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Characters, not bytes, of a UTF-8 text: what a column's width is made of.
std::size_t DisplayWidth(const std::string& text) {
  // In UTF-8, bytes of the form 10xxxxxx continue a character, so only the others are counted: "é"
  // is C3 A9 and has width 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

FirstLineLabel::~FirstLineLabel() = default;

// Covers text that never had a newline: the label and a newline are added at the end. If nothing
// was written, no label appears either.
void FirstLineLabel::Finish() {
  if (anything_ && !written_) {
    written_ = true;
    target_->sputn(label_.data(), static_cast<std::streamsize>(label_.size()));
    target_->sputc('\n');
  }
  target_->pubsync();
}

// Passes characters on and slips the label in ahead of the first newline, so "Task list\n" becomes
// "Task list (simulated)\n". An eof argument carries no character, and not_eof reports success for
// it.
FirstLineLabel::int_type FirstLineLabel::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  anything_ = true;
  if (!written_ && traits_type::to_char_type(c) == '\n') {
    // Set before the write, so a label that fails to go out is not attempted again at the next
    // newline.
    written_ = true;
    if (target_->sputn(label_.data(), static_cast<std::streamsize>(label_.size())) !=
        static_cast<std::streamsize>(label_.size())) {
      return traits_type::eof();
    }
  }
  return target_->sputc(traits_type::to_char_type(c));
}

// Flushing in the middle of the first line leaves the label pending, as the line's end is still to
// come.
int FirstLineLabel::sync() { return target_->pubsync(); }

Output::Output(std::ostream& out, std::ostream& err, OutputOptions options)
    : out_(out), err_(err), options_(options) {
  if (options_.simulated && !options_.json) {
    // The label buffer wraps the caller's buffer and must exist before the stream that writes
    // through it.
    label_ = std::make_unique<FirstLineLabel>(out_.rdbuf(), " (simulated)");
    labelled_ = std::make_unique<std::ostream>(label_.get());
  }
}

Output::~Output() = default;

void Output::Finish() {
  if (labelled_) {
    labelled_->flush();
    label_->Finish();
  }
}

// Adds the field to a copy. An array or a scalar has no place for it and is returned unmarked.
nlohmann::json Output::Marked(const nlohmann::json& document) const {
  if (!options_.simulated || !document.is_object()) return document;
  nlohmann::json marked = document;
  marked["simulated"] = true;
  return marked;
}

void Output::Document(const nlohmann::json& document) { out_ << Marked(document).dump(2) << '\n'; }

// One compact line per document, flushed by endl so that a reader of a running watch sees it at
// once.
void Output::Line(const nlohmann::json& document) { out_ << Marked(document).dump() << std::endl; }

void Output::Failure(const ComponentFailure& failure) {
  // Labelled here when the output has not said it yet.
  const bool label = labelled_ && !label_->Written();
  err_ << "kelvo: " << FailureLine(failure) << (label ? " (simulated)" : "") << '\n';
  if (!failure.hint.empty()) err_ << "kelvo: hint: " << failure.hint << '\n';
  if (options_.verbose) {
    const std::string trace = TraceText(SplitErrorText(failure.text).trace);
    if (!trace.empty()) err_ << "kelvo: trace: " << trace << '\n';
  }
  if (options_.json) Document({{"error", FailureJson(failure)}});
}

std::string FailureLine(const ComponentFailure& failure) {
  const std::string message = SplitErrorText(failure.text).message;
  return failure.step + " failed (" + HexCode(failure.hr) + "): " +
         (message.empty() ? std::string("no error message came with it") : message);
}

// Carries the split message and trace, and beside them the unsplit text, so nothing is lost if the
// split does not suit a script.
nlohmann::json FailureJson(const ComponentFailure& failure) {
  const ErrorText split = SplitErrorText(failure.text);
  nlohmann::json error = {{"step", failure.step},
                          {"hr", HexCode(failure.hr)},
                          {"message", split.message},
                          {"trace", split.trace},
                          {"text", failure.text}};
  if (!failure.hint.empty()) error["hint"] = failure.hint;
  return error;
}

// Measures the headers and rows first, then prints. Cells beyond the number of headers are
// dropped, and shorter rows are allowed.
void TextTable::Print(std::ostream& out, const std::string& indent) const {
  std::vector<std::size_t> widths(headers_.size(), 0);
  const auto measure = [&](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
  };
  measure(headers_);
  for (const auto& row : rows_) measure(row);
  const auto print = [&](const std::vector<std::string>& row) {
    std::string line = indent;
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      line += row[i];
      // Pads to the column width plus two blanks: in a column 6 wide, "T1" gets 6 - 2 + 2 = 6
      // blanks. The last cell is not padded.
      if (i + 1 < row.size()) line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);  // an empty last cell leaves no blanks behind
    out << line << '\n';
  };
  print(headers_);
  for (const auto& row : rows_) print(row);
}

nlohmann::json TasksJson(const std::vector<TaskRow>& tasks) {
  nlohmann::json list = nlohmann::json::array();
  for (const TaskRow& task : tasks) {
    list.push_back({{"name", Narrow(task.name)}, {"state", StateName(task.state)}, {"motion", task.motion}});
  }
  return list;
}

void PrintTasks(std::ostream& out, const std::vector<TaskRow>& tasks, const std::string& indent) {
  TextTable table({"#", "Task", "State", "Motion"});
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    table.Add({std::to_string(i + 1), Narrow(tasks[i].name), StateName(tasks[i].state), tasks[i].motion ? "yes" : "no"});
  }
  table.Print(out, indent);
}

std::string FileTimeText(const FILETIME& time) {
  using namespace std::chrono;
  using Ticks = duration<std::int64_t, std::ratio<1, 10000000>>;  // 100 ns
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // 1601-01-01, where file times count from, to 1970-01-01, where the system clock does.
  constexpr sys_days kFileTimeEpoch = year{1601} / January / 1;
  constexpr sys_days kLastDay = year{9999} / December / 31;
  // The last tick of 9999-12-31. Later values are printed as raw ticks, which keeps the year at
  // four digits and the cast to a signed count below in range.
  constexpr auto kLastTick = duration_cast<Ticks>(kLastDay - kFileTimeEpoch + days{1}) - Ticks{1};
  if (ticks > static_cast<std::uint64_t>(kLastTick.count())) {
    return std::to_string(ticks) + " (100 ns ticks since 1601)";
  }
  const sys_time<Ticks> instant = kFileTimeEpoch + Ticks{static_cast<std::int64_t>(ticks)};
  const sys_days day = floor<days>(instant);
  const year_month_day date{day};
  // Rounds down to milliseconds: 12345678 ticks are 1.2345678 s and print as
  // 1601-01-01T00:00:01.234Z.
  const hh_mm_ss clock{floor<milliseconds>(instant - day)};
  std::ostringstream text;
  // setw holds for the next item only and is repeated for each number, while setfill stays in
  // force.
  text << std::setfill('0') << std::setw(4) << static_cast<int>(date.year()) << '-' << std::setw(2)
       << static_cast<unsigned>(date.month()) << '-' << std::setw(2) << static_cast<unsigned>(date.day()) << 'T'
       << std::setw(2) << clock.hours().count() << ':' << std::setw(2) << clock.minutes().count() << ':'
       << std::setw(2) << clock.seconds().count() << '.' << std::setw(3) << clock.subseconds().count() << 'Z';
  return text.str();
}

}  // namespace rob::kelvo
