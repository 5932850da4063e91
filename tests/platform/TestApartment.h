#pragma once
// Joins the multithreaded apartment for the life of a test's worker thread.
#include "rob/platform.h"

namespace rob::test {

class ThreadApartment {
 public:
  ThreadApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ThreadApartment(const ThreadApartment&) = delete;
  ThreadApartment& operator=(const ThreadApartment&) = delete;
  ~ThreadApartment() {
    if (joined_) CoUninitialize();
  }

 private:
  bool joined_;
};

}  // namespace rob::test
