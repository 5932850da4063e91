/*
 * Counts the pages of a list and keeps the marks seen in a set, so that a repeated mark or an
 * overlong list ends in an exception.
 */
#include "tools/kelvo/PageGuard.h"

#include <string>

#include "tools/kelvo/Failure.h"

namespace rob::kelvo {

PageGuard::PageGuard(const char* step, ULONG firstMark, std::size_t pageLimit) : step_(step), pageLimit_(pageLimit) {
  // The first request's mark counts as seen: if it is 0 and page one answers 0, NextPage throws
  // "after 1 page".
  marks_.insert(firstMark);
}

void PageGuard::NextPage(ULONG mark) {
  ++pages_;
  if (!marks_.insert(mark).second) {
    throw ComponentFailure(step_, E_UNEXPECTED,
                           "the controller gave the mark " + std::to_string(mark) + " again after " +
                               std::to_string(pages_) + (pages_ == 1 ? " page" : " pages") +
                               " without a last page: the list would never end");
  }
  // With a limit of 3, the third page that is not the last throws even if its mark is new.
  if (pages_ >= pageLimit_) {
    throw ComponentFailure(step_, E_UNEXPECTED,
                           "the controller gave " + std::to_string(pages_) +
                               " pages without a last page: the list is given up");
  }
}

}  // namespace rob::kelvo
