#pragma once
// What the commands print: human-readable lines and tables by default, JSON for
// scripts (--json). Failures go to the error stream, and in JSON mode also to
// the output as an "error" document.
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/kelvo/ComponentCalls.h"
#include "tools/kelvo/Failure.h"

namespace rob::kelvo {

class Output {
 public:
  Output(std::ostream& out, std::ostream& err, bool json) : out_(out), err_(err), json_(json) {}

  bool Json() const { return json_; }
  std::ostream& Out() { return out_; }
  std::ostream& Err() { return err_; }

  // One JSON document, indented.
  void Document(const nlohmann::json& document);
  // One JSON document on one line (a stream of them, one per event).
  void Line(const nlohmann::json& document);
  void Failure(const ComponentFailure& failure);

 private:
  std::ostream& out_;
  std::ostream& err_;
  bool json_;
};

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
std::string FileTimeText(const FILETIME& time);

}  // namespace rob::kelvo
