#pragma once
// The cell every new virtual controller starts with: a few motion and non-motion
// tasks in every selection state, more of them than one default page holds.
#include <cstdint>
#include <span>

#include "channel/TaskPanel.h"

namespace rob::vc {

struct DefaultTask {
  const wchar_t* name;
  Selection selection;
  bool motion;
};

inline constexpr DefaultTask kDefaultTasks[] = {
    {L"T_ROB1", Selection::On, true},      {L"T_ROB2", Selection::Off, true},
    {L"T_PLC", Selection::On, false},      {L"T_SAFETY", Selection::NA, false},
    {L"T_VISION", Selection::Off, false},  {L"T_CONVEYOR", Selection::On, false},
    {L"T_GRIPPER", Selection::Off, false}, {L"T_LOGGER", Selection::Off, false},
};

inline constexpr std::uint32_t kDefaultPageSize = 5;       // what "-noelts 0" asks for
inline constexpr std::uint32_t kDefaultTotalMemory = 33554432;  // bytes of program memory
inline constexpr std::uint32_t kDefaultUsedMemory = 4718592;

}  // namespace rob::vc
