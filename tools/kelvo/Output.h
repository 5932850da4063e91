#pragma once
// What the commands print: human-readable lines and tables by default, JSON for
// scripts (--json). Failures go to the error stream, and in JSON mode also to
// the output as an "error" document.
//
// Against the simulator every output says so, whatever command made it: the
// first line of the human-readable output carries " (simulated)" once (a
// failure's line carries it when nothing was printed before it), and every
// JSON document (and every JSON line of a stream) carries "simulated": true. Commands get this by printing through Out(), Document()
// and Line().
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/Failure.h"

namespace rob::kelvo {

struct OutputOptions {
  bool json = false;
  bool verbose = false;    // failures also show the component's trace
  bool simulated = false;  // the controller is the built-in virtual controller
};

// Passes text on to another stream buffer and puts a label before the first
// line break that goes through it (or at the end, if none does).
class FirstLineLabel final : public std::streambuf {
 public:
  FirstLineLabel(std::streambuf* target, std::string label) : target_(target), label_(std::move(label)) {}
  ~FirstLineLabel() override;
  // Writes the label now if no line has ended yet.
  void Finish();
  // Whether the label has been written.
  bool Written() const { return written_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  std::streambuf* target_;
  std::string label_;
  bool written_ = false;
  bool anything_ = false;
};

class Output {
 public:
  Output(std::ostream& out, std::ostream& err, OutputOptions options);
  Output(std::ostream& out, std::ostream& err, bool json) : Output(out, err, OutputOptions{json, false, false}) {}
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool Json() const { return options_.json; }
  bool Verbose() const { return options_.verbose; }
  bool Simulated() const { return options_.simulated; }
  // The human-readable output (labelled when simulated).
  std::ostream& Out() { return labelled_ ? *labelled_ : out_; }
  std::ostream& Err() { return err_; }

  // One JSON document, indented.
  void Document(const nlohmann::json& document);
  // One JSON document on one line (a stream of them, one per event).
  void Line(const nlohmann::json& document);
  void Failure(const ComponentFailure& failure);
  // Ends the human-readable output (its label is written if no line ended).
  void Finish();

 private:
  nlohmann::json Marked(const nlohmann::json& document) const;

  std::ostream& out_;
  std::ostream& err_;
  OutputOptions options_;
  std::unique_ptr<FirstLineLabel> label_;
  std::unique_ptr<std::ostream> labelled_;
};

// A failure as one human-readable line: "STEP failed (0x...): message".
std::string FailureLine(const ComponentFailure& failure);
// A failure as the "error" member of a JSON document: step, hr, message,
// trace (the source locations), text (the whole error text) and hint.
nlohmann::json FailureJson(const ComponentFailure& failure);

// Columns aligned to their widest cell.
class TextTable {
 public:
  explicit TextTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
  void Add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  void Print(std::ostream& out, const std::string& indent = "") const;

 private:
  std::vector<std::string> headers_;
  std::vector<std::vector<std::string>> rows_;
};

nlohmann::json TasksJson(const std::vector<TaskRow>& tasks);
void PrintTasks(std::ostream& out, const std::vector<TaskRow>& tasks, const std::string& indent = "");

// "2024-05-01T12:00:00.123Z": a platform file time (100 ns since 1601) in UTC.
// Times past the year 9999 have no such form: their ticks are given instead.
std::string FileTimeText(const FILETIME& time);

}  // namespace rob::kelvo
