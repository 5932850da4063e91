// The kelvo symbol commands (search, symbol, params, components) and --cell, run
// in this process with streams of their own: their tables, --json read back,
// every page, the asynchronous mode, and their failures with exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/tools/EndToEndFixture.h"
#include "tests/tools/KelvoRun.h"
#include "tools/kelvo/Kelvo.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

using nlohmann::json;

class SymbolCommandTest : public EndToEndTest {
 protected:
  // The address goes in front of the command, so the arguments of each test read as they would be
  // typed after it.
  KelvoRun Kelvo(std::vector<std::string> args) {
    args.insert(args.begin(), {"--url", Narrow(url)});
    return RunKelvoWith(std::move(args));
  }
  // Keeps the order of the symbols, so comparing the result also checks the order of the output.
  // An entry whose url is not a string throws and fails the test.
  static std::vector<std::string> Urls(const json& symbols) {
    std::vector<std::string> urls;
    for (const json& s : symbols) urls.push_back(s["url"].get<std::string>());
    return urls;
  }
};

TEST_F(SymbolCommandTest, SearchPrintsATableOverEveryPage) {
  // With one symbol per page the two matches need two pages. Finding both in the table shows that
  // the command goes on after the first page.
  const KelvoRun run = Kelvo({"search", "^reg", "--recursive", "--page", "1"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, ": 2 in 2 pages")) << run.out;
  EXPECT_TRUE(Contains(run.out, "NAME")) << run.out;
  EXPECT_TRUE(Contains(run.out, "reg1  variable  KELVO/T_ROB1/MainModule/reg1  num")) << run.out;
  EXPECT_TRUE(Contains(run.out, "KELVO/T_ROB2/MainModule/reg1")) << run.out;
}

struct SearchCase {
  const char* name;
  // What follows "--json search" on the command line.
  std::vector<std::string> args;
  // The exact result in its order; a symbol too many fails as well as a missing one.
  std::vector<std::string> urls;
};

class SymbolSearchCommandTest : public SymbolCommandTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SymbolSearchCommandTest, FindsWhatTheOptionsSelect) {
  std::vector<std::string> args{"--json", "search"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const KelvoRun run = Kelvo(args);
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(GetParam().urls, Urls(json::parse(run.out)["symbols"]));
}

// Repeated --kind options add up: task and module together find T_ROB1's three modules. A type can
// be given by name (pos) or by URL (KELVO/toolframe). In KELVO/pos the pattern ^[a-z]$ matches
// names of a single letter, which gives x, y and z. Finding nothing is a success with an empty
// list.
INSTANTIATE_TEST_SUITE_P(
    Options, SymbolSearchCommandTest,
    ::testing::Values(
        SearchCase{"Kinds", {"--kind", "task", "--kind", "module", "--in", "KELVO/T_ROB1"},
                   {"KELVO/T_ROB1/MainModule", "KELVO/T_ROB1/Utility", "KELVO/T_ROB1/BASE"}},
        SearchCase{"TypeByName", {"--type", "pos", "--kind", "data", "--in", "KELVO/T_ROB1", "--recursive"},
                   {"KELVO/T_ROB1/MainModule/kOffsets", "KELVO/T_ROB1/MainModule/pHome"}},
        SearchCase{"TypeByUrl", {"--type", "KELVO/toolframe", "--in", "KELVO/T_ROB1", "--recursive"},
                   {"KELVO/T_ROB1/MainModule/pGripper", "KELVO/T_ROB1/MainModule/MoveTo/tool",
                    "KELVO/T_ROB1/BASE/toolDefault"}},
        SearchCase{"Key", {"--key", "7", "--recursive"},
                   {"KELVO/T_ROB1/MainModule/OnStop", "KELVO/T_PLC/PlcIO/OnSignal"}},
        SearchCase{"PatternInBlock", {"^[a-z]$", "--in", "KELVO/pos"}, {"KELVO/pos/x", "KELVO/pos/y", "KELVO/pos/z"}},
        SearchCase{"NothingFound", {"^nosuch", "--recursive"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SymbolCommandTest, SymbolShowsEveryProperty) {
  const KelvoRun run = Kelvo({"symbol", "KELVO/T_ROB1/MainModule/Area"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(Contains(run.out, "Area: function KELVO/T_ROB1/MainModule/Area")) << run.out;
  // The line break belongs to the expected text, so 2 is not found in a longer number such as 20.
  EXPECT_TRUE(Contains(run.out, "  parameters: 2\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "  dataType: num\n")) << run.out;
  const KelvoRun asJson = Kelvo({"--json", "--async", "symbol", "KELVO/T_ROB1/MainModule/counter"});
  ASSERT_EQ(0, asJson.code) << asJson.err;
  const json symbol = json::parse(asJson.out)["symbol"];
  EXPECT_EQ("variable", symbol["kind"]);
  // The property is the number 1 in the JSON, not true.
  EXPECT_EQ(1, symbol["properties"]["taskVariable"]);
}

TEST_F(SymbolCommandTest, ParamsAndComponents) {
  // Five parameters at two per page make three pages: 2, 2 and 1.
  const KelvoRun params = Kelvo({"--json", "params", "KELVO/T_ROB1/MainModule/MoveTo", "--page", "2"});
  ASSERT_EQ(0, params.code) << params.err;
  const json p = json::parse(params.out);
  EXPECT_EQ(3, p["pages"]);
  // The parameters of all three pages in one list; fast and slow are entries of their own.
  EXPECT_EQ((std::vector<std::string>{"KELVO/T_ROB1/MainModule/MoveTo/target", "KELVO/T_ROB1/MainModule/MoveTo/fast",
                                      "KELVO/T_ROB1/MainModule/MoveTo/slow", "KELVO/T_ROB1/MainModule/MoveTo/moved",
                                      "KELVO/T_ROB1/MainModule/MoveTo/tool"}),
            Urls(p["parameters"]));
  const KelvoRun components = Kelvo({"--async", "components", "KELVO/T_ROB1/MainModule/partdata"});
  ASSERT_EQ(0, components.code) << components.err;
  EXPECT_TRUE(Contains(components.out, "KELVO/T_ROB1/MainModule/partdata: 3 components")) << components.out;
  // The blanks are part of the comparison, so this checks the column widths along with the type
  // and the offset.
  EXPECT_TRUE(Contains(components.out, "home   pos        offset 88")) << components.out;
}

TEST_F(SymbolCommandTest, RefusalsAreFailures) {
  // The error line shows the component's message; --verbose adds the trace.
  const KelvoRun unknown = Kelvo({"--verbose", "symbol", "KELVO/T_ROB1/Nothing"});
  EXPECT_EQ(1, unknown.code);
  EXPECT_TRUE(Contains(unknown.err, "Unknown symbol KELVO/T_ROB1/Nothing\n")) << unknown.err;
  EXPECT_TRUE(Contains(unknown.err, "RobSymbolSearchImpl[160]")) << unknown.err;
  // A blank would split the URL into options: the component refuses it before sending.
  const KelvoRun blank = Kelvo({"--verbose", "params", "KELVO/T_ROB1 -SymTyp 1"});
  EXPECT_EQ(1, blank.code);
  EXPECT_TRUE(Contains(blank.err, "GetRoutineParameters. Invalid symbol url\n")) << blank.err;
  EXPECT_TRUE(Contains(blank.err, "RobSymbolSearchImpl[248]")) << blank.err;
  // The pattern holds one double quote, which is refused as an invalid regular expression.
  const KelvoRun quote = Kelvo({"search", "a\"b"});
  EXPECT_EQ(1, quote.code);
  EXPECT_TRUE(Contains(quote.err, "Invalid regular expression")) << quote.err;
  // widget is no kind of symbol; this is found in the command line itself, so the code is 2 and
  // not 1.
  EXPECT_EQ(2, Kelvo({"search", "--kind", "widget"}).code);
}

TEST_F(SymbolCommandTest, CellFileGivesTheProgram) {
  const std::string path = ::testing::TempDir() + "kelvo_cell.json";
  {
    // The stream lives in a block of its own, so the file is written out and closed before the
    // command reads it.
    std::ofstream file(path);
    file << R"({"tasks": [{"name": "T_WELD", "modules": [{"name": "Weld", "routines": [
      {"kind": "procedure", "name": "Seam", "parameters": [{"name": "len", "type": "num"}]}]}]}]})";
  }
  // --simulate and --cell work together: the program searched is the one from the file.
  const KelvoRun run = Kelvo({"--simulate", "--cell", path, "--json", "search", "--kind", "procedure", "--recursive"});
  ASSERT_EQ(0, run.code) << run.err;
  // The cell's own procedure, and the controller's.
  EXPECT_EQ((std::vector<std::string>{"KELVO/Delay", "KELVO/T_WELD/Weld/Seam"}), Urls(json::parse(run.out)["symbols"]));
  {
    // Opening the stream again empties the file, so nothing of the first cell remains.
    std::ofstream file(path);
    file << R"({"tasks": [{"name": "9bad"}]})";
  }
  const KelvoRun bad = Kelvo({"--simulate", "--cell", path, "search"});
  // The cell file is rejected with code 1, as a failure and not as a usage error: the command line
  // is right, only the file's content is not.
  EXPECT_EQ(1, bad.code);
  EXPECT_TRUE(Contains(bad.err, "not a name")) << bad.err;
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rob::kelvo::testing
