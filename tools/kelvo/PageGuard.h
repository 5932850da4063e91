#pragma once
// Whatever a controller answers, a paging command ends. A list is read page
// after page until a page says it is the last; a controller that never says so,
// or whose mark does not move on, would keep the client asking forever. The
// guard sees the mark of every page that is not the last and refuses the list
// (ComponentFailure, exit 1) when a mark comes again (the next request would
// repeat one already made) or when the list runs past its page limit.
//
//   PageGuard guard("GetTaskPanel", ret.mark);
//   for (;;) { ...read a page into ret...; if (ret.bLast) break; guard.NextPage(ret.mark); }
#include <cstddef>
#include <unordered_set>

#include "rob/platform.h"

namespace rob::kelvo {

class PageGuard {
 public:
  // More pages than any controller's list needs.
  static constexpr std::size_t kDefaultPageLimit = 10000;

  // firstMark: the mark of the first request.
  PageGuard(const char* step, ULONG firstMark, std::size_t pageLimit = kDefaultPageLimit);

  // After a page that was not the last, with the mark it gave for the next
  // request; throws ComponentFailure when the list would not end.
  void NextPage(ULONG mark);

  std::size_t Pages() const { return pages_; }

 private:
  const char* step_;
  std::size_t pageLimit_;
  std::size_t pages_ = 0;
  std::unordered_set<ULONG> marks_;
};

}  // namespace rob::kelvo
