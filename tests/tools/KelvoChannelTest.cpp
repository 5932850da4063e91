// kelvo against what the platform has registered as the controller channel, not
// the simulator: nothing at all, or a scripted channel registered in this
// process under the channel's identity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScriptedChannel.h"
#include "tests/tools/KelvoRun.h"
#include "tools/kelvo/ComponentHost.h"

namespace rob::kelvo::testing {
namespace {

using rob::testing::ChannelAnswer;
using rob::testing::ChannelOperation;
using rob::testing::ReplyData;
using rob::testing::ScriptedChannel;
using rob::testing::ScriptedChannelRegistration;

// Enters the apartment and registers nothing, so Init finds no channel class and fails with
// 0x80040154, COM's class-not-registered code. A command that needs a controller then exits with 3
// and a hint to give --simulate, while demo still succeeds. The scripted fixture further down is
// the counterpart: there Init gets through and the scripted reply decides the outcome.
class KelvoWithoutChannelTest : public ::testing::Test {
 protected:
  ComApartment apartment;
};

TEST_F(KelvoWithoutChannelTest, FailsWithASentenceThatNamesSimulate) {
  const KelvoRun run = RunKelvoWith({"--url", "/NOCHANNEL/KELVO", "pgmmem"});
  EXPECT_EQ(3, run.code);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(Contains(run.err, "kelvo: Init failed (0x80040154): Init - Could not connect to controller\n"))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "no controller channel is registered")) << run.err;
  EXPECT_TRUE(Contains(run.err, "give --simulate")) << run.err;

  const KelvoRun json = RunKelvoWith({"--url", "/NOCHANNEL/KELVO", "tasks", "--json"});
  EXPECT_EQ(3, json.code);
  const nlohmann::json error = json.Json()["error"];
  EXPECT_EQ("Init", error["step"]);
  EXPECT_TRUE(Contains(error["hint"], "--simulate")) << error;
  EXPECT_EQ(std::vector<std::string>{"RobKelvoImpl[210]"}, error["trace"]);
  // Without --simulate the key is left out altogether, not set to false.
  EXPECT_FALSE(json.Json().contains("simulated"));
}

TEST_F(KelvoWithoutChannelTest, DemoAlwaysSimulatesAndSaysSoFirst) {
  const KelvoRun run = RunKelvoWith({"--url", "/TOUR/KELVO", "demo"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::string first = run.out.substr(0, run.out.find('\n'));
  EXPECT_TRUE(Contains(first, "simulated controller /TOUR/KELVO")) << first;
  EXPECT_TRUE(Contains(run.out, "Done: T_ROB1 is On again")) << run.out;

  const KelvoRun json = RunKelvoWith({"demo", "--json"});
  ASSERT_EQ(0, json.code) << json.err;
  EXPECT_EQ(true, json.Json()["simulated"]);
}

// The tab ends the header, and one task element follows it. The 5 in the header is the mark that
// the error text of the test below quotes.
constexpr wchar_t kPageText[] = L"-noelts,all,mark,cc 1,0,5,3\t-task \"T1\" -state On -motion TRUE -change FALSE ";

class KelvoScriptedChannelTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
  // channel that was not registered.
  void SetUp() override { ASSERT_EQ(S_OK, registration.result()); }

  // Counts only the recorded calls whose operation is Request, so other channel traffic does not
  // disturb the page count.
  std::size_t Requests() const {
    std::size_t requests = 0;
    for (const auto& call : channel->Calls()) requests += call.operation == ChannelOperation::Request ? 1 : 0;
    return requests;
  }

  // The order of these members matters: registration is built from channel.get(), so channel must
  // come first. Destruction runs in reverse, so the registration ends while the channel and the
  // apartment still exist.
  ComApartment apartment;
  rob::ComPtr<ScriptedChannel> channel = ScriptedChannel::Make();
  ScriptedChannelRegistration registration{channel.get()};
};

// A controller that gives the same reply to every request: a task panel page
// that is never the last, with a mark that never moves on.
TEST_F(KelvoScriptedChannelTest, SameReplyToEveryPageRequestEndsTheListWithAnError) {
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(kPageText)));
  for (const bool async : {false, true}) {
    // The same channel serves both passes; without this the asynchronous pass would also count the
    // two requests of the synchronous one.
    channel->ClearCalls();
    std::vector<std::string> args = {"--url", "/C1/KELVO", "tasks"};
    if (async) args.insert(args.begin(), "--async");
    const KelvoRun run = RunKelvoWith(args);
    EXPECT_EQ(1, run.code) << run.err;
    // The first page was readable, yet none of its tasks may be printed: a list that cannot be
    // completed gives only the error.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(Contains(run.err, "GetTaskPanel failed")) << run.err;
    EXPECT_TRUE(Contains(run.err, "the controller gave the mark 5 again")) << run.err;
    // The first page, then its mark once more: that request would repeat forever.
    EXPECT_EQ(2u, Requests());
  }
}

TEST_F(KelvoScriptedChannelTest, OutputOfARegisteredChannelIsNotLabelledSimulated) {
  channel->SetAnswer(ChannelAnswer::Reply(S_OK, ReplyData::Text(L"-tot_mem 1000 -used_mem 250")));
  const KelvoRun table = RunKelvoWith({"--url", "/C1/KELVO", "pgmmem"});
  ASSERT_EQ(0, table.code) << table.err;
  EXPECT_TRUE(Contains(table.out, "Program memory of /C1/KELVO\n")) << table.out;
  EXPECT_FALSE(Contains(table.out, "simulated")) << table.out;

  const KelvoRun json = RunKelvoWith({"--url", "/C1/KELVO", "pgmmem", "--json"});
  ASSERT_EQ(0, json.code) << json.err;
  EXPECT_EQ(1000u, json.Json()["total"]);
  EXPECT_FALSE(json.Json().contains("simulated"));
}

}  // namespace
}  // namespace rob::kelvo::testing
