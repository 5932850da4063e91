// kelvo modpos list and kelvo modpos all against this test's virtual
// controller: the table and the JSON list, both ways of sending; a modification
// with each option, and a refusal printing the failing task with a failure exit
// code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/EndToEndFixture.h"
#include "tests/tools/KelvoRun.h"
#include "tools/kelvo/Commands.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

using nlohmann::json;

// An empty part is found in every text, so the part passed must be the words that matter.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The bool parameter chooses the way of sending: true adds --async to each command line. Both ways
// must give the same output and exit codes, so no test looks at the parameter itself.
class ModPosCommandTest : public EndToEndTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Replaces the fixture's modules with one per task, each with one span and a change count of 0.
  // The tests rely on this order: index 0 is T_ROB1's MainModule and index 1 is T_ROB2's Cell.
  void SetUp() override {
    EndToEndTest::SetUp();
    controller->ClearModules();
    ASSERT_TRUE(controller->AddModule(rob::vc::ModuleInfo{L"T_ROB1", L"MainModule", {{12, 5, 12, 40}}, 0, false}));
    ASSERT_TRUE(controller->AddModule(rob::vc::ModuleInfo{L"T_ROB2", L"Cell", {{3, 1, 9, 17}}, 0, false}));
  }
  // kelvo --url <this test's controller> [--async] args...
  KelvoRun Kelvo(std::vector<std::string> args) {
    // Both insertions go to the front, so the later one ends up first: {"modpos", "list"} becomes
    // --url, the address, --async, modpos, list.
    if (GetParam()) args.insert(args.begin(), "--async");
    args.insert(args.begin(), {"--url", Narrow(url)});
    return RunKelvoWith(std::move(args));
  }
  // The index follows the order of the AddModule calls in SetUp and must be 0 or 1.
  std::uint32_t ChangeCountOf(std::size_t module) { return controller->Modules()[module].changeCount; }
};

TEST_P(ModPosCommandTest, ListsTaskModuleAndSpan) {
  const KelvoRun table = Kelvo({"modpos", "list"});
  ASSERT_EQ(kExitOk, table.code) << table.err;
  // The whole output is compared, so the column widths count too: T_ROB1 has 6 characters and two
  // blanks follow it, which puts MODULE 8 characters after the start of TASK.
  EXPECT_EQ("Modifiable positions of " + Narrow(url) +
                ": 2 places\n"
                "  TASK    MODULE      SPAN\n"
                "  T_ROB1  MainModule  12,5-12,40\n"
                "  T_ROB2  Cell        3,1-9,17\n",
            table.out);

  const KelvoRun listed = Kelvo({"modpos", "list", "--json"});
  ASSERT_EQ(kExitOk, listed.code) << listed.err;
  const json doc = listed.Json();
  EXPECT_EQ(Narrow(url), doc["url"]);
  ASSERT_EQ(2u, doc["places"].size());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // Index 1 is Cell, the module added second.
  EXPECT_EQ((json{{"task", "T_ROB2"},
                  {"module", "Cell"},
                  {"span", {{"start", {{"line", 3}, {"col", 1}}}, {"end", {{"line", 9}, {"col", 17}}}}}}),
            doc["places"][1]);

  controller->ClearModules();
  const KelvoRun none = Kelvo({"modpos", "list", "--json"});
  ASSERT_EQ(kExitOk, none.code) << none.err;
  // No places is a success with an empty array, which does not compare equal to a null or missing
  // entry.
  EXPECT_EQ(json::array(), none.Json()["places"]);
}

TEST_P(ModPosCommandTest, ModifiesAllAndEachOptionDecidesWhatRefuses) {
  // Both obstacles stay in place for the whole test: a position out of limits in T_ROB2 and a
  // deactivated unit in T_ROB1. Only the options differ from run to run, so they alone decide
  // which task refuses.
  ASSERT_TRUE(controller->SetPositionOutOfLimits(L"T_ROB2", L"Cell", true));
  controller->SetMechanicalUnitActive(L"T_ROB1", false);

  // Limits are checked by default: T_ROB2 refuses.
  KelvoRun run = Kelvo({"modpos", "all"});
  // T_ROB1's deactivated unit does not matter here, because --only-active-units is not given.
  EXPECT_EQ(kExitFailed, run.code);
  EXPECT_TRUE(Contains(run.out, "the modification failed in task T_ROB2")) << run.out;
  EXPECT_TRUE(Contains(run.err, "0xC0048440")) << run.err;
  EXPECT_TRUE(Contains(run.err, "-ErrorTask T_ROB2 Position out of limits in module Cell")) << run.err;
  EXPECT_EQ(0u, ChangeCountOf(1));

  // Only active units: T_ROB1's deactivated unit refuses first.
  run = Kelvo({"modpos", "all", "--no-limit-check", "--only-active-units", "--json"});
  EXPECT_EQ(kExitFailed, run.code);
  // With --json a refusal still writes a document to the output, while the message goes to the
  // error stream.
  const json refused = run.Json();
  EXPECT_EQ(false, refused["modified"]);
  EXPECT_EQ("T_ROB1", refused["errorTask"]);
  // The code is compared as hexadecimal text, not as a number.
  EXPECT_EQ("0xC0048441", refused["error"]["hr"]);
  EXPECT_TRUE(Contains(run.err, "in task T_ROB1")) << run.err;

  // Neither check: every module is modified.
  run = Kelvo({"modpos", "all", "--no-limit-check", "--json"});
  ASSERT_EQ(kExitOk, run.code) << run.err;
  EXPECT_EQ((json{{"url", Narrow(url)}, {"modified", true}}), run.Json());
  // Both counts go from 0 to exactly 1, so neither of the two refused runs above had changed a
  // module.
  EXPECT_EQ(1u, ChangeCountOf(0));
  EXPECT_EQ(1u, ChangeCountOf(1));

  run = Kelvo({"modpos", "all", "--no-limit-check"});
  ASSERT_EQ(kExitOk, run.code) << run.err;
  EXPECT_EQ("All positions modified on " + Narrow(url) + "\n", run.out);
  // Each successful run counts once more: MainModule goes from 1 to 2.
  EXPECT_EQ(2u, ChangeCountOf(0));
}

TEST_P(ModPosCommandTest, WithoutListOrAllTheCommandLineIsWrong) {
  EXPECT_EQ(kExitUsage, Kelvo({"modpos"}).code);
  // --no-limit-check belongs to modpos all; given to list it is a usage error and is not ignored.
  EXPECT_EQ(kExitUsage, Kelvo({"modpos", "list", "--no-limit-check"}).code);
}

// The suffix Sync or Async takes the place of the parameter's index in the test names.
INSTANTIATE_TEST_SUITE_P(Modes, ModPosCommandTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Async" : "Sync"); });

}  // namespace
}  // namespace rob::kelvo::testing
