// channel/README.md is the protocol reference for whoever writes a channel. These
// tests hold it in step with the component: every request row of the table in
// core/RequestWords.h has its section there, every subscription type its own
// with the kind the component passes, and no section documents a request that
// the component does not send. The checker itself is tried on small texts with
// each fault it must find.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/RequestWords.h"
#include "state/SubscriptionTypes.h"

namespace {

using rob::core::ChannelOperation;

// Reads the reference line by line into sections and compares these with lists drawn from the
// component's tables, giving one text for each disagreement. ComponentTables supplies the expected
// side and ReadReference the documented side; ReferenceProblems needs nothing else, so the same
// check runs on the real file and on short strings with a table of one request and one
// subscription. Headings are matched as whole lines, letter for letter, so a change to these
// constants or to a request word needs the same change in the reference.
constexpr std::string_view kRequestsPart = "## Requests the component sends";
constexpr std::string_view kSubscriptionsPart = "## Subscriptions the component opens";
// Takes the place of the verb in a subscription's heading, as in "Subscribe Cycle".
constexpr std::string_view kSubscribeWord = "Subscribe";

// What the component sends, as the reference must document it.
struct ExpectedRequest {
  std::string verb;
  std::string resource;
};
struct ExpectedSubscription {
  std::string resource;
  // Held as a number because the reference states it in digits, as in "**Kind** 1.".
  int kind;
};
struct Expected {
  std::vector<ExpectedRequest> requests;
  std::vector<ExpectedSubscription> subscriptions;
};

// The words are plain ASCII.
std::string Narrow(const wchar_t* text) {
  // Needs a non-null, zero-terminated text. Each character is cut down to one char, which keeps
  // ASCII intact but would garble anything wider and spoil the heading comparison.
  std::string s;
  for (; *text != L'\0'; ++text) s.push_back(static_cast<char>(*text));
  return s;
}

Expected ComponentTables() {
  Expected e;
  for (const rob::core::RequestRow& row : rob::core::kRequestRows) {
    // Rows with another operation are passed over, so they need no section under the requests;
    // subscriptions are taken from their own table below.
    if (row.operation == ChannelOperation::Request) e.requests.push_back({Narrow(row.verb), Narrow(row.resource)});
  }
  for (const rob::state::SubscriptionType& type : rob::state::kSubscriptionTypes) {
    e.subscriptions.push_back({Narrow(type.resource), static_cast<int>(type.kind)});
  }
  return e;
}

// One "### " section of a part: its heading and its lines outside code blocks,
// and whether a code block with at least one line follows its example mark.
struct Section {
  // The text after "### ", which must equal verb, space and resource, for example "GET PgmMem".
  std::string heading;
  std::vector<std::string> lines;
  // Kept apart from lines because the text of code blocks is not stored; this flag is all that
  // remains of it.
  bool exampleShown = false;
};
struct Reference {
  // Tells a missing part from one that is there but has no sections; the two give different
  // problems.
  bool hasRequestsPart = false;
  bool hasSubscriptionsPart = false;
  std::vector<Section> requests;
  std::vector<Section> subscriptions;
  // ReadReference puts every "### " heading from outside the two parts here, whatever it says.
  // Picking out those that name a request or subscription is left to ReferenceProblems, which
  // knows the tables.
  std::vector<std::string> stray;  // "### " headings outside the two parts that name a request
};

// substr stops at the end of the text, so a line shorter than the prefix, even an empty one,
// compares unequal and does not throw.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A small state machine over the lines: the current part, the open section, whether a code block
// is open, and whether the example mark has been seen. The tests run in a fixed order, code fences
// first, because a line inside a code block must not be taken for a heading or a mark.
Reference ReadReference(std::istream& in) {
  Reference ref;
  enum class Part { Other, Requests, Subscriptions } part = Part::Other;
  // Points into one of the vectors in ref. Adding a section may move the elements, but the pointer
  // is set anew from emplace_back at that moment, so the old address is not used again.
  Section* section = nullptr;
  bool inFence = false;
  bool afterExampleMark = false;
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed. With a carriage return left on, the part headings would
    // not equal their constants and a file with Windows line ends would seem to have no parts.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StartsWith(line, "```")) {
      // Opening and closing fences are handled alike, so "```text" opens a block and "```" closes
      // it. The fence itself is not counted as example text.
      inFence = !inFence;
      continue;
    }
    if (inFence) {
      // Needs an open section, the mark before the code, and a line that is not empty. A block
      // above the mark or one without content leaves the flag false.
      if (section != nullptr && afterExampleMark && !line.empty()) section->exampleShown = true;
      continue;
    }
    // The space in each prefix matters: "### " matches neither, because its third character is
    // another '#', and so it gets through to the section test below.
    if (StartsWith(line, "# ") || StartsWith(line, "## ")) {
      // Closes the open section, so text under the new heading is not added to the section before
      // it.
      section = nullptr;
      part = Part::Other;
      if (line == kRequestsPart) {
        part = Part::Requests;
        ref.hasRequestsPart = true;
      } else if (line == kSubscriptionsPart) {
        part = Part::Subscriptions;
        ref.hasSubscriptionsPart = true;
      }
      continue;
    }
    if (StartsWith(line, "### ")) {
      // Each section needs its own mark; without the reset, the mark of one section would let any
      // code in the next pass as its example.
      afterExampleMark = false;
      const std::string heading = line.substr(4);
      if (part == Part::Requests) {
        section = &ref.requests.emplace_back(Section{heading, {}});
      } else if (part == Part::Subscriptions) {
        section = &ref.subscriptions.emplace_back(Section{heading, {}});
      } else {
        // No section is open after a stray heading, so its body is ignored and cannot fill up an
        // earlier section.
        section = nullptr;
        ref.stray.push_back(heading);
      }
      continue;
    }
    if (section != nullptr) {
      // The mark line is stored too, because ReferenceProblems looks for "**Example**" among the
      // lines, separately from the flag.
      section->lines.push_back(line);
      if (StartsWith(line, "**Example**")) afterExampleMark = true;
    }
  }
  return ref;
}

bool HasLineStarting(const Section& s, std::string_view prefix) {
  return std::any_of(s.lines.begin(), s.lines.end(), [&](const std::string& l) { return StartsWith(l, prefix); });
}

// Every way in which the reference and the component's tables disagree, one text each.
std::vector<std::string> ReferenceProblems(const Reference& ref, const Expected& expected) {
  std::vector<std::string> problems;
  if (!ref.hasRequestsPart) problems.push_back("no part \"" + std::string(kRequestsPart) + "\"");
  if (!ref.hasSubscriptionsPart) problems.push_back("no part \"" + std::string(kSubscriptionsPart) + "\"");

  const auto countHeading = [](const std::vector<Section>& sections, const std::string& heading) {
    return std::count_if(sections.begin(), sections.end(), [&](const Section& s) { return s.heading == heading; });
  };
  for (const ExpectedRequest& r : expected.requests) {
    const std::string heading = r.verb + " " + r.resource;
    // Counts only within the requests part. A request described elsewhere is therefore reported
    // twice, as not documented here and as outside its part further down.
    const auto n = countHeading(ref.requests, heading);
    if (n == 0) problems.push_back("not documented: " + heading);
    if (n > 1) problems.push_back("documented twice: " + heading);
  }
  for (const ExpectedSubscription& s : expected.subscriptions) {
    const std::string heading = std::string(kSubscribeWord) + " " + s.resource;
    const auto n = countHeading(ref.subscriptions, heading);
    if (n == 0) problems.push_back("not documented: " + heading);
    if (n > 1) problems.push_back("documented twice: " + heading);
  }

  for (const Section& s : ref.requests) {
    const bool sent = std::any_of(expected.requests.begin(), expected.requests.end(), [&](const ExpectedRequest& r) {
      return s.heading == r.verb + " " + r.resource;
    });
    // An unknown request is still checked for its marks below, so a stale section that is also
    // incomplete gives several problems.
    if (!sent) problems.push_back("not sent by the component: " + s.heading);
    for (std::string_view mark : {"**Arguments**", "**Reply**", "**Example**"}) {
      if (!HasLineStarting(s, mark)) problems.push_back(s.heading + ": no " + std::string(mark));
    }
    // Independent of the mark: a section with "**Example**" but an empty block gets only this
    // problem, one with neither mark nor code gets this and the missing mark.
    if (!s.exampleShown) problems.push_back(s.heading + ": no example text");
  }
  for (const Section& s : ref.subscriptions) {
    const auto type = std::find_if(expected.subscriptions.begin(), expected.subscriptions.end(),
                                   [&](const ExpectedSubscription& e) {
                                     return s.heading == std::string(kSubscribeWord) + " " + e.resource;
                                   });
    if (type == expected.subscriptions.end()) {
      problems.push_back("not opened by the component: " + s.heading);
      // The kind to compare with comes from the table entry, and there is none here; going on
      // would dereference the end iterator.
      continue;
    }
    // The full stop after the number is part of the prefix, so a section for kind 1 that says
    // "**Kind** 12." does not match.
    if (!HasLineStarting(s, "**Kind** " + std::to_string(type->kind) + ".")) {
      problems.push_back(s.heading + ": not documented as kind " + std::to_string(type->kind));
    }
    for (std::string_view mark : {"**Event text**", "**Example**"}) {
      if (!HasLineStarting(s, mark)) problems.push_back(s.heading + ": no " + std::string(mark));
    }
    if (!s.exampleShown) problems.push_back(s.heading + ": no example text");
  }

  for (const std::string& heading : ref.stray) {
    const auto named = [&](const std::string& verb, const std::string& resource) {
      return heading == verb + " " + resource;
    };
    const bool request = std::any_of(expected.requests.begin(), expected.requests.end(),
                                     [&](const ExpectedRequest& r) { return named(r.verb, r.resource); });
    const bool subscription =
        std::any_of(expected.subscriptions.begin(), expected.subscriptions.end(),
                    [&](const ExpectedSubscription& e) { return named(std::string(kSubscribeWord), e.resource); });
    // Other "### " headings outside the two parts are allowed, so the rest of the document may use
    // that level freely.
    if (request || subscription) problems.push_back("outside its part: " + heading);
  }
  return problems;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

TEST(ProtocolReference, TheReadmeDocumentsExactlyWhatTheComponentSends) {
  std::ifstream in(ROB_PROTOCOL_REFERENCE);
  // Stops here because an unreadable file would look like an empty reference and bury the real
  // cause under a list of missing sections.
  ASSERT_TRUE(in.good()) << "cannot read " << ROB_PROTOCOL_REFERENCE;
  const Reference ref = ReadReference(in);
  const Expected expected = ComponentTables();
  // The tables are not empty, so an empty reference could not pass.
  ASSERT_FALSE(expected.requests.empty());
  // Checked apart from the requests, since one empty table would leave its half of the comparison
  // with nothing to demand.
  ASSERT_FALSE(expected.subscriptions.empty());
  const std::vector<std::string> problems = ReferenceProblems(ref, expected);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
  // Also catches a table that lists a request twice: one section satisfies both rows without a
  // problem, but the sizes are then 1 and 2.
  EXPECT_EQ(ref.requests.size(), expected.requests.size());
  EXPECT_EQ(ref.subscriptions.size(), expected.subscriptions.size());
}

// The checker on a small reference of one request and one subscription.
const Expected kSmallTables{{{"GET", "PgmMem"}}, {{"Cycle", 1}}};

// Starts with its heading and ends with a line feed, so that it can be joined to other sections or
// to itself, as the case DocumentedTwice does.
constexpr std::string_view kGoodRequest =
    "### GET PgmMem\n**Arguments** none.\n**Reply** text.\n**Example**\n```text\nGET PgmMem \"\"\n```\n";
constexpr std::string_view kGoodSubscription =
    "### Subscribe Cycle\n**Kind** 1. Cycle.\n**Event text** the cycle.\n**Example**\n```text\n2\n```\n";

// Puts the two parts around the given sections. The text in after follows a new top-level heading,
// which closes the subscriptions part, so any "### " heading in it counts as stray.
std::string SmallReference(std::string_view requests, std::string_view subscriptions, std::string_view after = "") {
  std::string text = "# Title\n";
  text += std::string(kRequestsPart) + "\n" + std::string(requests);
  text += std::string(kSubscriptionsPart) + "\n" + std::string(subscriptions);
  text += "# The virtual controller\n" + std::string(after);
  return text;
}

struct CheckerCase {
  const char* name;
  std::string text;
  // The complete list in the order in which ReferenceProblems gives it; an empty list means that
  // the text agrees with kSmallTables.
  std::vector<std::string> problems;
};

class ProtocolReferenceChecker : public ::testing::TestWithParam<CheckerCase> {};

TEST_P(ProtocolReferenceChecker, FindsWhatDisagrees) {
  const CheckerCase& c = GetParam();
  std::istringstream in(c.text);
  // Compares the lists as a whole, so a fault reported in addition to the expected one fails the
  // case just as a missed one does.
  EXPECT_EQ(ReferenceProblems(ReadReference(in), kSmallTables), c.problems) << c.text;
}

// Each text is complete except for the fault it tries, which keeps the expected list short:
// StaleRequest carries all its marks and an example, so only "not sent by the component" remains.
// Some single faults rightly show up twice. With "Get PgmMem" the table's GET has no section and
// the section has no table row. In HeadingInsideCodeIsNoSection, "GET PgmMem" appears only in code
// blocks, so it stays undocumented, and the second block counts as the example of SET PgmMem.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolReferenceChecker,
    ::testing::Values(
        CheckerCase{"Agreeing", SmallReference(kGoodRequest, kGoodSubscription), {}},
        CheckerCase{"WindowsLineEnds",
                    "## Requests the component sends\r\n### GET PgmMem\r\n**Arguments** a\r\n**Reply** b\r\n"
                    "**Example**\r\n```text\r\nx\r\n```\r\n## Subscriptions the component opens\r\n"
                    "### Subscribe Cycle\r\n**Kind** 1. c\r\n**Event text** d\r\n**Example**\r\n```\r\n2\r\n```\r\n",
                    {}},
        CheckerCase{"RequestMissing", SmallReference("", kGoodSubscription), {"not documented: GET PgmMem"}},
        CheckerCase{"SubscriptionMissing", SmallReference(kGoodRequest, ""), {"not documented: Subscribe Cycle"}},
        CheckerCase{"StaleRequest",
                    SmallReference(std::string(kGoodRequest) +
                                       "### SET PgmMem\n**Arguments** a\n**Reply** b\n**Example**\n```\nx\n```\n",
                                   kGoodSubscription),
                    {"not sent by the component: SET PgmMem"}},
        CheckerCase{"VerbInOtherCase",
                    SmallReference("### Get PgmMem\n**Arguments** a\n**Reply** b\n**Example**\n```\nx\n```\n",
                                   kGoodSubscription),
                    {"not documented: GET PgmMem", "not sent by the component: Get PgmMem"}},
        CheckerCase{"StaleSubscription",
                    SmallReference(kGoodRequest,
                                   std::string(kGoodSubscription) +
                                       "### Subscribe CycleSub\n**Kind** 1. x\n**Event text** t\n**Example**\n```\n2\n```\n"),
                    {"not opened by the component: Subscribe CycleSub"}},
        CheckerCase{"DocumentedTwice", SmallReference(std::string(kGoodRequest) + std::string(kGoodRequest),
                                                      kGoodSubscription),
                    {"documented twice: GET PgmMem"}},
        CheckerCase{"WrongKind",
                    SmallReference(kGoodRequest,
                                   "### Subscribe Cycle\n**Kind** 2. x\n**Event text** t\n**Example**\n```\n2\n```\n"),
                    {"Subscribe Cycle: not documented as kind 1"}},
        CheckerCase{"NoReplyText",
                    SmallReference("### GET PgmMem\n**Arguments** a\n**Example**\n```\nx\n```\n", kGoodSubscription),
                    {"GET PgmMem: no **Reply**"}},
        CheckerCase{"ExampleMarkWithoutText",
                    SmallReference("### GET PgmMem\n**Arguments** a\n**Reply** b\n**Example**\n```\n```\n",
                                   kGoodSubscription),
                    {"GET PgmMem: no example text"}},
        CheckerCase{"CodeBeforeTheExampleMarkIsNoExample",
                    SmallReference("### GET PgmMem\n**Arguments** a\n```\nx\n```\n**Reply** b\n**Example**\n",
                                   kGoodSubscription),
                    {"GET PgmMem: no example text"}},
        CheckerCase{"HeadingInsideCodeIsNoSection",
                    SmallReference("```\n### GET PgmMem\n```\n### SET PgmMem\n**Arguments** a\n**Reply** b\n"
                                   "**Example**\n```\n### GET PgmMem\n```\n",
                                   kGoodSubscription),
                    {"not documented: GET PgmMem", "not sent by the component: SET PgmMem"}},
        CheckerCase{"SectionOutsideItsPart",
                    SmallReference("", kGoodSubscription,
                                   "### GET PgmMem\n**Arguments** a\n**Reply** b\n**Example**\n```\nx\n```\n"),
                    {"not documented: GET PgmMem", "outside its part: GET PgmMem"}},
        CheckerCase{"NoParts", "# Title\n### GET PgmMem\n",
                    {"no part \"## Requests the component sends\"", "no part \"## Subscriptions the component opens\"",
                     "not documented: GET PgmMem", "not documented: Subscribe Cycle",
                     "outside its part: GET PgmMem"}}),
    [](const ::testing::TestParamInfo<CheckerCase>& info) { return std::string(info.param.name); });

}  // namespace
