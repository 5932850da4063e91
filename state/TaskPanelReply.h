#pragma once
// The task panel reply: a header, then one element per task.
//
//   -noelts,all,mark,cc <count>,<all>,<mark>,<change count>⇥<element>⇥<element>...
//   element: -task "<name>" -state <On|Off|NA> -motion <TRUE|FALSE> [-change <TRUE|FALSE>]
//
// Objects of class version 6 and later read the "-change" field, earlier ones
// do not. An empty reply stands for an empty page. The readers write the
// last-error text of the object they are given and return its code.
#include <cstddef>

#include "core/RobObjectBase.h"
#include "enum/RobEnumArray.h"
#include "enum/RobEnumInstances.h"
#include "rob/platform.h"
#include "robkelvo/RobRecords.h"

namespace rob::state {

using TaskPanelRecords = rob::RobEnumArray<RobTaskPanelItem, rob::_RobCopyRobTaskPanel>;

struct TaskPanelHeader {
  LONG count;        // elements in this page
  LONG all;          // non-zero when the page completes the list
  ULONG mark;        // the controller's position for the next page
  ULONG changeCount; // goes to the first number of the cursor
};

enum class TaskPanelElementFormat {
  WithoutChange,  // class versions 1 to 5
  WithChange,     // class version 6 and later: the "-change" field
};

constexpr TaskPanelElementFormat ElementFormatOf(LONG classVersion) noexcept {
  return classVersion >= 6 ? TaskPanelElementFormat::WithChange : TaskPanelElementFormat::WithoutChange;
}

// Makes the string of one task name (null when memory runs out). The decoder
// takes it as a parameter so that a test can make the n-th name fail.
using TaskNameAllocator = BSTR (*)(const wchar_t* name, UINT length) noexcept;
BSTR AllocateTaskName(const wchar_t* name, UINT length) noexcept;

// Reads the header of text (null counts as empty). An empty text is an empty,
// complete page at markOnEntry.
HRESULT ReadTaskPanelHeader(CRobObjectBase& reporter, const wchar_t* text, ULONG markOnEntry,
                            TaskPanelHeader& header) noexcept;

// The number of characters of text up to its first terminator: no reply can
// hold more elements than that.
std::size_t TextLengthBound(const wchar_t* text) noexcept;

// Reads the wanted elements of text into records (cleared on entry, sized at
// least min(wanted, TextLengthBound(text))). On failure the records already
// filled stay in records, which frees them. *pUserChange is written once the
// element list is found: 1, then the change field of every element read
// (WithChange).
HRESULT ReadTaskPanelElements(CRobObjectBase& reporter, const wchar_t* text, TaskPanelElementFormat format,
                              LONG wanted, TaskPanelRecords& records, LONG* pUserChange,
                              TaskNameAllocator allocate) noexcept;

}  // namespace rob::state
