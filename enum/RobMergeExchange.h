#pragma once
// Batcher's merge-exchange sort (Knuth, The Art of Computer Programming, vol. 3,
// Algorithm 5.2.2M). It compares a fixed network of index pairs that depends on
// the count alone, works in place and allocates nothing. The caller supplies
// whether the pair (i, j), i < j, is out of order and how to exchange it.
#include <cstddef>

namespace rob {

template <class OutOfOrder, class Exchange>
void RobMergeExchange(std::size_t n, OutOfOrder&& outOfOrder, Exchange&& exchange) {
  if (n < 2) return;
  // p := 2^(t-1), t the smallest integer with 2^t >= n.
  std::size_t top = 1;
  while (top * 2 < n) top *= 2;
  for (std::size_t p = top; p > 0; p /= 2) {
    std::size_t q = top;
    std::size_t r = 0;
    std::size_t d = p;
    for (;;) {
      for (std::size_t i = 0; i + d < n; ++i) {
        if ((i & p) == r && outOfOrder(i, i + d)) exchange(i, i + d);
      }
      if (q == p) break;
      d = q - p;
      q /= 2;
      r = p;
    }
  }
}

}  // namespace rob
