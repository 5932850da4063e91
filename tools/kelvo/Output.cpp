#include "tools/kelvo/Output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "tools/kelvo/Text.h"

namespace rob::kelvo {

namespace {

// Characters, not bytes, of a UTF-8 text: what a column's width is made of.
std::size_t DisplayWidth(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

void Output::Document(const nlohmann::json& document) { out_ << document.dump(2) << '\n'; }

void Output::Line(const nlohmann::json& document) { out_ << document.dump() << std::endl; }

void Output::Failure(const ComponentFailure& failure) {
  err_ << "kelvo: " << failure.step << " failed (" << HexCode(failure.hr)
       << "): " << (failure.text.empty() ? "no error text came with it" : failure.text) << '\n';
  if (json_) {
    Document({{"error", {{"step", failure.step}, {"hr", HexCode(failure.hr)}, {"text", failure.text}}}});
  }
}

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
  const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr std::uint64_t kTicksPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  const std::int64_t seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
  const auto millis = static_cast<unsigned>((ticks % kTicksPerSecond) / 10000);
  const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const std::int64_t secondOfDay = seconds - days * 86400;
  int year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02u:%02u:%02u.%03uZ", year, month, day,
                static_cast<unsigned>(secondOfDay / 3600), static_cast<unsigned>(secondOfDay / 60 % 60),
                static_cast<unsigned>(secondOfDay % 60), millis);
  return text;
}

}  // namespace rob::kelvo
