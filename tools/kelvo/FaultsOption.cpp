/*
 * Reads a comma-separated list of faults into a FaultSettings. ParseFaults cuts one item at a time
 * off the front and matches it against the plain word, the share table and the two other numeric
 * settings, with Number checking each value's range. The first bad item ends the parse with
 * nullopt and, if the caller passed a string, a message. Empty text gives the default settings.
 */
#include "tools/kelvo/FaultsOption.h"

#include <charconv>

namespace rob::kelvo {

namespace {

// Pairs a word with the member it sets, so one loop serves all the per-mille shares.
struct ShareField {
  std::string_view name;
  unsigned rob::vc::FaultSettings::*field;
};
constexpr ShareField kShares[] = {
    {"fail", &rob::vc::FaultSettings::failPerMille},
    {"late", &rob::vc::FaultSettings::latePerMille},
    {"reorder", &rob::vc::FaultSettings::reorderPerMille},
    {"disconnect", &rob::vc::FaultSettings::disconnectPerMille},
    {"truncate", &rob::vc::FaultSettings::truncatePerMille},
    {"garble", &rob::vc::FaultSettings::garblePerMille},
    {"restart", &rob::vc::FaultSettings::restartPerMille},
};

std::optional<unsigned> Number(std::string_view digits, unsigned most) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be used up, so "5x" is refused, as are a sign and a number too large for
  // unsigned.
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || value > most) return std::nullopt;
  return value;
}

}  // namespace

std::optional<rob::vc::FaultSettings> ParseFaults(std::string_view text, std::string* error) {
  rob::vc::FaultSettings settings;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // From "fail=20,seed=7" this leaves "seed=7" for the next round.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item == "notext") {
      settings.withoutText = true;
      continue;
    }
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
    bool known = false;
    std::optional<unsigned> number;
    for (const ShareField& share : kShares) {
      if (name != share.name) continue;
      known = true;
      // A share goes up to 1000 per mille: fail=1000 is accepted, fail=1001 is not.
      if ((number = Number(value, 1000))) settings.*share.field = *number;
    }
    if (name == "late-ms") {
      known = true;
      if ((number = Number(value, 10000))) settings.lateBy = std::chrono::milliseconds(*number);
    } else if (name == "seed") {
      known = true;
      if ((number = Number(value, 0xFFFFFFFFu))) settings.seed = *number;
    }
    // A known name with a missing or out-of-range value is refused just like an unknown name.
    if (!known || !number) {
      if (error) *error = "not a fault: \"" + std::string(item) + "\" (fail=N late=N reorder=N disconnect=N truncate=N "
                          "garble=N restart=N per mille, late-ms=N, notext, seed=N)";
      return std::nullopt;
    }
  }
  return settings;
}

}  // namespace rob::kelvo
