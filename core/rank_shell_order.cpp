#include "core/rank_shell_order.h"

#include <algorithm>
#include <cstddef>

// One pass of the Shell sort is an insertion sort of each chain of positions a gap apart, and an
// insertion sort that swaps only on "greater" is stable. So a pass leaves every chain holding its
// own elements in (rank, position) order: walking all elements once in that order and dealing
// each to the next free place of its chain gives the pass's result. Only elements of equal rank
// can change their order in that walk between passes; they are sorted again by position.
std::vector<int32_t> ShellSortOrderByRank(const std::vector<int32_t>& ranks) {
  const int32_t n = int32_t(ranks.size());
  std::vector<int32_t> byRank(static_cast<size_t>(n)), position(static_cast<size_t>(n));
  {
    std::vector<int32_t> start(static_cast<size_t>(n) + 1, 0);
    for (int32_t r : ranks) ++start[size_t(r) + 1];
    for (int32_t r = 0; r < n; ++r) start[size_t(r) + 1] += start[size_t(r)];
    for (int32_t e = 0; e < n; ++e) byRank[size_t(start[size_t(ranks[size_t(e)])]++)] = e;
  }
  std::vector<std::pair<int32_t, int32_t>> ties;  // runs of equal rank in byRank: start, end
  for (int32_t k = 0; k < n;) {
    int32_t end = k + 1;
    while (end < n && ranks[size_t(byRank[size_t(end)])] == ranks[size_t(byRank[size_t(k)])]) ++end;
    if (end - k > 1) ties.emplace_back(k, end);
    k = end;
  }
  for (int32_t e = 0; e < n; ++e) position[size_t(e)] = e;
  int32_t a = 1;
  while (a < n) a = 3 * a + 1;
  std::vector<uint32_t> dealt;
  for (int32_t gap = a / 3; gap >= 1; gap /= 3) {
    const auto g = uint32_t(gap);
    dealt.assign(g, 0);
    for (int32_t e : byRank) {
      const uint32_t chain = uint32_t(position[size_t(e)]) % g;
      position[size_t(e)] = int32_t(chain + g * dealt[chain]++);
    }
    for (const auto& [from, to] : ties)
      std::sort(byRank.begin() + from, byRank.begin() + to,
                [&](int32_t x, int32_t y) { return position[size_t(x)] < position[size_t(y)]; });
  }
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t e = 0; e < n; ++e) order[size_t(position[size_t(e)])] = e;
  return order;
}
