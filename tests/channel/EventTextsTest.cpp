// The texts of the controller's events and state replies, word for word.
#include <gtest/gtest.h>

#include "channel/EventTexts.h"

namespace rob::vc {
namespace {

// One event word and info word with the full text they must produce.
struct ExecutionEventCase {
  ExecutionEventWord event;
  ExecutionInfoWord info;
  const wchar_t* text;
};

class ExecutionEventTextTest : public ::testing::TestWithParam<ExecutionEventCase> {};

TEST_P(ExecutionEventTextTest, NamesTheTaskAndTheWords) {
  const ExecutionEventCase& c = GetParam();
  // The number and the task name stay fixed, so a failing case points to the event word or the
  // info word. The left side is a std::wstring, so the comparison is by content and not by
  // pointer.
  EXPECT_EQ(ExecutionEventText(7, L"T_ROB1", c.event, c.info), c.text);
}

// With None the text ends after the event word, with no trailing space. The words on the wire
// often differ from the enumerator names: AtBeginning gives PASTBOSMTS and Motion gives STEPWISE.
// Renaming an enumerator must therefore leave these texts alone. No name generator is passed, so
// gtest numbers the cases from 0 in this order.
INSTANTIATE_TEST_SUITE_P(
    Words, ExecutionEventTextTest,
    ::testing::Values(
        ExecutionEventCase{ExecutionEventWord::Start, ExecutionInfoWord::None, L"7 T_ROB1 START"},
        ExecutionEventCase{ExecutionEventWord::Restart, ExecutionInfoWord::EventRoutine, L"7 T_ROB1 RESTART EVENTRTN"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::StopInstruction, L"7 T_ROB1 STOP STOPINSTR"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Exit, L"7 T_ROB1 STOP EXIT"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Ready, L"7 T_ROB1 STOP READY"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::UserRoutineReady, L"7 T_ROB1 STOP READY_USERPC"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Step, L"7 T_ROB1 STOP STEP"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Break, L"7 T_ROB1 STOP BREAK"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Stop, L"7 T_ROB1 STOP STOP"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Error, L"7 T_ROB1 STOP ERROR"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::AtBeginning, L"7 T_ROB1 STOP PASTBOSMTS"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::AtStructure, L"7 T_ROB1 STOP STRUCTSMT"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::EventRoutineReady, L"7 T_ROB1 STOP READY_SHELF"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Motion, L"7 T_ROB1 STOP STEPWISE"},
        ExecutionEventCase{ExecutionEventWord::Stop, ExecutionInfoWord::Undo, L"7 T_ROB1 STOP UNDO"},
        ExecutionEventCase{ExecutionEventWord::RegainStart, ExecutionInfoWord::None, L"7 T_ROB1 REGAIN_START"},
        ExecutionEventCase{ExecutionEventWord::RegainReady, ExecutionInfoWord::None, L"7 T_ROB1 REGAIN_READY"}));

TEST(EventTexts, StateRepliesSayOnOrOff) {
  EXPECT_EQ(CycleOnText(true), L"-CycleOn On");
  EXPECT_EQ(CycleOnText(false), L"-CycleOn Off");
  EXPECT_EQ(SyncStateText(true), L"-SyncState On");
  EXPECT_EQ(SyncStateText(false), L"-SyncState Off");
}

TEST(EventTexts, ExecStateChangeEndsEveryEntryWithASemicolon) {
  // The four states are sent as numbers: UnInitiated 0, Ready 1, Started 2 and Stopped 4. The list
  // is deliberately not in numeric order, so the text shows that entries keep the order they were
  // given in.
  const std::vector<TaskExecStateEntry> entries = {{L"T_ROB1", TaskExecState::Started},
                                                   {L"T_ROB2", TaskExecState::Stopped},
                                                   {L"T3", TaskExecState::Ready},
                                                   {L"T4", TaskExecState::UnInitiated}};
  EXPECT_EQ(ExecStateChangeText(entries), L"T_ROB1,2;T_ROB2,4;T3,1;T4,0;");
  EXPECT_EQ(ExecStateChange2Text(entries), ExecStateChangeText(entries));
  // No entries means an empty text, without even a lone semicolon.
  EXPECT_EQ(ExecStateChangeText({}), L"");
}

TEST(EventTexts, BuildLogChangeNamesTheTask) { EXPECT_EQ(BuildLogChangeText(L"T_ROB1"), L"-Task T_ROB1"); }

TEST(EventTexts, ChangeCountTextsOfEveryKind) {
  // The four numbers are printed as two pairs, so 5, 1, 9, 20 becomes 5,1;9,20 with a comma inside
  // a pair and a semicolon between them.
  const TextStretch before{5, 1, 9, 20};
  const TextStretch after{5, 1, 12, 3};
  EXPECT_EQ(ModuleChangeText(L"TASK1", 12, L"M1", 11, before, after, SoftwareLevel::Newest),
            L"-Type module -Task TASK1 -CC 12 -Module M1 -PrevCC 11 -PrevExt 5,1;9,20 -NewExt 5,1;12,3");
  // The same arguments at the older level: the previous count and both extents are dropped, and
  // the text stops after the module name.
  EXPECT_EQ(ModuleChangeText(L"TASK1", 12, L"M1", 11, before, after, SoftwareLevel::Older),
            L"-Type module -Task TASK1 -CC 12 -Module M1");
  // This count is above 2147483647, so it would come out negative if the text were built from a
  // signed 32-bit number.
  EXPECT_EQ(TaskStructuralChangeText(L"TASK1", 4000000000u), L"-Type struc -Task TASK1 -CC 4000000000");
  EXPECT_EQ(ProgramLoadText(L"TASK1", 40), L"-Type prog -Task TASK1 -CC 40");
}

}  // namespace
}  // namespace rob::vc
