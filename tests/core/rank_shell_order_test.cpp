/*
 * Compares ShellSortOrderByRank, which works out an order from ranks alone, with the order that a
 * real ShellSort run leaves behind. A Shell sort is not stable, so the place of equal ranks
 * depends on its exact swaps, and a stable sort would not pass. Ranks builds repeatable input from
 * a layout and a seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "core/rank_shell_order.h"
#include "core/sorting.h"

namespace {

// What the Shell sort itself does with elements that compare by rank only.
std::vector<int32_t> ShellSorted(const std::vector<int32_t>& ranks) {
  // The comparison ignores the element number, which just travels along. Read in order after the
  // sort, these numbers are the expected result.
  std::vector<std::pair<int32_t, int32_t>> v;  // rank, element
  for (int32_t e = 0; e < int32_t(ranks.size()); ++e) v.emplace_back(ranks[size_t(e)], e);
  ShellSort(
      int32_t(v.size()), [&](int32_t i, int32_t j) { return v[size_t(i)].first - v[size_t(j)].first; },
      [&](int32_t i, int32_t j) { std::swap(v[size_t(i)], v[size_t(j)]); });
  std::vector<int32_t> order;
  for (const auto& p : v) order.push_back(p.second);
  return order;
}

// Dense ranks 0 .. distinct - 1, each used at least once when n allows, in the order given.
std::vector<int32_t> Ranks(int layout, int32_t n, int32_t distinct, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int32_t> r(static_cast<size_t>(n));
  // With n = 10 and distinct = 3 this gives 0 1 2 0 1 2 0 1 2 0, which the layout then rearranges.
  for (int32_t k = 0; k < n; ++k) r[size_t(k)] = k % distinct;
  switch (layout) {
    case 0: std::shuffle(r.begin(), r.end(), random); break;            // scattered
    // Sorting through reverse iterators leaves the largest rank first.
    case 1: std::sort(r.rbegin(), r.rend()); break;                     // descending runs of ties
    case 2: std::sort(r.begin(), r.end()); break;                       // already sorted
    default:                                                            // sorted, then a few swapped
      std::sort(r.begin(), r.end());
      for (int32_t k = 0; k < n / 10; ++k) std::swap(r[random() % size_t(n)], r[random() % size_t(n)]);
      break;
  }
  return r;
}

TEST(ShellSortOrderByRank, LeavesTiesWhereTheShellSortLeavesThem) {
  struct Case {
    int layout;
    int32_t n, distinct;
    uint32_t seed;
  };
  // A gap comes into use once there are more elements than the gap: 40 from 41 elements on, 9841
  // from 9842 on. The sizes 40, 41, 3280 and 9842 lie at such edges.
  const Case cases[] = {
      {0, 0, 1, 1},        {0, 1, 1, 1},       {0, 2, 1, 1},        {1, 2, 2, 1},
      {0, 10, 3, 2},       {1, 14, 14, 3},     {0, 14, 2, 4},       {0, 40, 40, 5},
      {0, 41, 7, 6},       {0, 200, 1, 7},     {1, 200, 5, 8},      {2, 300, 30, 9},
      {3, 300, 30, 10},    {0, 1000, 997, 11}, {0, 1000, 500, 12},  {3, 3280, 1100, 13},
      {0, 9842, 9800, 14}, {1, 9842, 3, 15},   {0, 30000, 29990, 16},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> ranks = Ranks(c.layout, c.n, c.distinct, c.seed);
    EXPECT_EQ(ShellSortOrderByRank(ranks), ShellSorted(ranks))
        << "layout " << c.layout << ", " << c.n << " elements, " << c.distinct << " ranks";
  }
}

}  // namespace
